// The designer form of the pair adjustment sub-view: on the left the caption,
// the subtitle and the preview with the scroll bar that steps through the
// adjustments; on the right the size and writing direction box and one box
// per glyph of the pair with its glyph (or class) and value record fields.
#pragma once

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class QZEBffTextScrollArea;

class Ui_OTFGPOSDisplay1
{
public:
    QHBoxLayout* hboxLayout = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QLabel* m_title_label = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QLabel* m_subtitle_label = nullptr;
    QZEBffTextScrollArea* m_textarea = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    QGroupBox* m_direction_group = nullptr;
    QVBoxLayout* vboxLayout3 = nullptr;
    QHBoxLayout* hboxLayout2 = nullptr;
    QLabel* m_ppem_label = nullptr;
    QSpinBox* m_ppem_spinbox = nullptr;
    QRadioButton* m_hor_radio = nullptr;
    QRadioButton* m_ver_radio = nullptr;
    QSpacerItem* spacerItem = nullptr;
    QGroupBox* m_glyph1_group = nullptr;
    QVBoxLayout* vboxLayout4 = nullptr;
    QComboBox* m_glyph1_combo = nullptr;
    QHBoxLayout* hboxLayout3 = nullptr;
    QLabel* m_glyph1_label = nullptr;
    QLineEdit* m_glyph1_edit = nullptr;
    QHBoxLayout* hboxLayout4 = nullptr;
    QLabel* m_xplc1_label = nullptr;
    QLineEdit* m_xplc1_edit = nullptr;
    QHBoxLayout* hboxLayout5 = nullptr;
    QLabel* m_yplc1_label = nullptr;
    QLineEdit* m_yplc1_edit = nullptr;
    QHBoxLayout* hboxLayout6 = nullptr;
    QLabel* m_xadv1_label = nullptr;
    QLineEdit* m_xadv1_edit = nullptr;
    QHBoxLayout* hboxLayout7 = nullptr;
    QLabel* m_yadv1_label = nullptr;
    QLineEdit* m_yadv1_edit = nullptr;
    QGroupBox* m_glyph2_group = nullptr;
    QVBoxLayout* vboxLayout5 = nullptr;
    QComboBox* m_glyph2_combo = nullptr;
    QHBoxLayout* hboxLayout8 = nullptr;
    QLabel* m_glyph2_label = nullptr;
    QLineEdit* m_glyph2_edit = nullptr;
    QHBoxLayout* hboxLayout9 = nullptr;
    QLabel* m_xplc2_label = nullptr;
    QLineEdit* m_xplc2_edit = nullptr;
    QHBoxLayout* hboxLayout10 = nullptr;
    QLabel* m_yplc2_label = nullptr;
    QLineEdit* m_yplc2_edit = nullptr;
    QHBoxLayout* hboxLayout11 = nullptr;
    QLabel* m_xadv2_label = nullptr;
    QLineEdit* m_xadv2_edit = nullptr;
    QHBoxLayout* hboxLayout12 = nullptr;
    QLabel* m_yadv2_label = nullptr;
    QLineEdit* m_yadv2_edit = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFGPOSDisplay1 : public Ui_OTFGPOSDisplay1
{
};
} // namespace Ui
