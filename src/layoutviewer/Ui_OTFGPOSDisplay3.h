// The designer form of the single adjustment sub-view: the shared adjustment form
// with a glyph text view, whose two lines are the glyph as it is and the glyph with its value record applied as its preview.
#pragma once

#include "layoutviewer/Ui_OTFAdjustmentForm.h"

class QZEBffTextView;

class Ui_OTFGPOSDisplay3 : public virtual Ui_OTFAdjustmentForm
{
public:
    QZEBffTextView* m_text_view = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFGPOSDisplay3 : public Ui_OTFGPOSDisplay3
{
};
} // namespace Ui
