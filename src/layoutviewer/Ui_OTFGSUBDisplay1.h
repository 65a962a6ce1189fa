// The designer form of the glyph pair substitution sub-view: two glyph
// cells side by side, each in a group box with its own scroll bar.
#pragma once

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QScrollBar;
class QVBoxLayout;
class QWidget;
class QZEBffCharWidget;

class Ui_OTFGSUBDisplay1
{
public:
    QVBoxLayout* vboxLayout = nullptr;
    QLabel* m_title_label = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QGroupBox* m_charGroup1 = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QZEBffCharWidget* m_CharWidget1 = nullptr;
    QScrollBar* m_scrollBar1 = nullptr;
    QGroupBox* m_charGroup2 = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    QHBoxLayout* hboxLayout2 = nullptr;
    QZEBffCharWidget* m_CharWidget2 = nullptr;
    QScrollBar* m_scrollBar2 = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFGSUBDisplay1 : public Ui_OTFGSUBDisplay1
{
};
} // namespace Ui
