// The designer form of the substitution sub-view: the title across the top,
// the subtitle with the size box, the two-line preview and the scroll bar
// that steps through the substitutions.
#pragma once

class QHBoxLayout;
class QLabel;
class QScrollBar;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class QZEBffTextView;

class Ui_OTFGSUBDisplay4
{
public:
    QVBoxLayout* vboxLayout = nullptr;
    QLabel* m_title_label = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QLabel* m_subtitle_label = nullptr;
    QSpacerItem* spacerItem = nullptr;
    QLabel* m_ppem_label = nullptr;
    QSpinBox* m_ppem_spinbox = nullptr;
    QZEBffTextView* m_text_view = nullptr;
    QScrollBar* m_text_scroll = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFGSUBDisplay4 : public Ui_OTFGSUBDisplay4
{
};
} // namespace Ui
