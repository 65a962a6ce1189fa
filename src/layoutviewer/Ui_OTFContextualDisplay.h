// The designer form of the contextual lookup sub-view: title, subtitle and
// the two-line preview with the scroll bar that steps through the contexts
// on the left; the size box and the backtrack, input and lookahead boxes
// for the glyph combo rows on the right.
#pragma once

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QScrollBar;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class QZEBffTextView;

class Ui_OTFContextualDisplay
{
public:
    QHBoxLayout* hboxLayout = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QLabel* m_title_label = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QLabel* m_subtitle_label = nullptr;
    QZEBffTextView* m_text_view = nullptr;
    QScrollBar* m_text_scroll = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    QGroupBox* m_zoom_group = nullptr;
    QVBoxLayout* vboxLayout3 = nullptr;
    QSpinBox* m_ppem_spinbox = nullptr;
    QSpacerItem* spacerItem = nullptr;
    QGroupBox* m_backtrack_groupbox = nullptr;
    QGridLayout* gridLayout = nullptr;
    QGroupBox* m_input_groupbox = nullptr;
    QGridLayout* gridLayout1 = nullptr;
    QGroupBox* m_lookahead_groupbox = nullptr;
    QGridLayout* gridLayout2 = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFContextualDisplay : public Ui_OTFContextualDisplay
{
};
} // namespace Ui
