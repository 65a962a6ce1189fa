// The designer form of the mark attachment sub-view: the picture beside a
// column with the size box, the mark glyph box and the base (ligature,
// second mark) glyph box, each with its anchor coordinates.
#pragma once

class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class QZEBffTextView;

class Ui_OTFGPOSDisplay4
{
public:
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QZEBffTextView* m_text_view = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QGroupBox* m_zoom_group = nullptr;
    QVBoxLayout* _2 = nullptr;
    QSpinBox* m_ppem_spin = nullptr;
    QGroupBox* m_mark_group = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QComboBox* m_mark_combo = nullptr;
    QFrame* line_2 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* m_xmark_label = nullptr;
    QLineEdit* m_xmark_edit = nullptr;
    QLabel* m_ymark_label = nullptr;
    QLineEdit* m_ymark_edit = nullptr;
    QGroupBox* m_base_group = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QComboBox* m_base_combo = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* m_component_label = nullptr;
    QSpinBox* m_component_spin = nullptr;
    QFrame* line = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* m_xbase_label = nullptr;
    QLineEdit* m_xbase_edit = nullptr;
    QLabel* m_ybase_label = nullptr;
    QLineEdit* m_ybase_edit = nullptr;
    QSpacerItem* spacerItem = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFGPOSDisplay4 : public Ui_OTFGPOSDisplay4
{
};
} // namespace Ui
