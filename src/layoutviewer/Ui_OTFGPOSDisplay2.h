// The designer form of the textual attachment sub-view: the title with the
// size box, above the glyph text area.
#pragma once

class QHBoxLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class QZEBffTextScrollArea;

class Ui_OTFGPOSDisplay2
{
public:
    QVBoxLayout* vboxLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QLabel* m_title_label = nullptr;
    QLabel* m_ppem_label = nullptr;
    QSpinBox* m_ppem_spinbox = nullptr;
    QZEBffTextScrollArea* m_textarea = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFGPOSDisplay2 : public Ui_OTFGPOSDisplay2
{
};
} // namespace Ui
