// The designer form of the pair adjustment sub-view: the shared adjustment form
// with a glyph text area as its preview.
#pragma once

#include "layoutviewer/Ui_OTFAdjustmentForm.h"

class QZEBffTextScrollArea;

class Ui_OTFGPOSDisplay1 : public virtual Ui_OTFAdjustmentForm
{
public:
    QZEBffTextScrollArea* m_textarea = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFGPOSDisplay1 : public Ui_OTFGPOSDisplay1
{
};
} // namespace Ui
