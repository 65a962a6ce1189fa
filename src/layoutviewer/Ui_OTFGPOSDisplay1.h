// The designer form of the pair adjustment sub-view: caption and subtitle,
// the preview with the scroll bar that steps through the adjustments, the
// writing direction and size box, and one box per glyph of the pair with
// its glyph (or class) and value record fields.
#pragma once

class QComboBox;
class QGridLayout;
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
    QVBoxLayout* vboxLayout = nullptr;
    QLabel* m_title_label = nullptr;
    QLabel* m_subtitle_label = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QZEBffTextScrollArea* m_textarea = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QGroupBox* m_direction_group = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* m_ppem_label = nullptr;
    QSpinBox* m_ppem_spinbox = nullptr;
    QRadioButton* m_hor_radio = nullptr;
    QRadioButton* m_ver_radio = nullptr;
    QGroupBox* m_glyph1_group = nullptr;
    QGridLayout* gridLayout1 = nullptr;
    QComboBox* m_glyph1_combo = nullptr;
    QLabel* m_glyph1_label = nullptr;
    QLineEdit* m_glyph1_edit = nullptr;
    QLabel* m_xplc1_label = nullptr;
    QLineEdit* m_xplc1_edit = nullptr;
    QLabel* m_yplc1_label = nullptr;
    QLineEdit* m_yplc1_edit = nullptr;
    QLabel* m_xadv1_label = nullptr;
    QLineEdit* m_xadv1_edit = nullptr;
    QLabel* m_yadv1_label = nullptr;
    QLineEdit* m_yadv1_edit = nullptr;
    QGroupBox* m_glyph2_group = nullptr;
    QGridLayout* gridLayout2 = nullptr;
    QComboBox* m_glyph2_combo = nullptr;
    QLabel* m_glyph2_label = nullptr;
    QLineEdit* m_glyph2_edit = nullptr;
    QLabel* m_xplc2_label = nullptr;
    QLineEdit* m_xplc2_edit = nullptr;
    QLabel* m_yplc2_label = nullptr;
    QLineEdit* m_yplc2_edit = nullptr;
    QLabel* m_xadv2_label = nullptr;
    QLineEdit* m_xadv2_edit = nullptr;
    QLabel* m_yadv2_label = nullptr;
    QLineEdit* m_yadv2_edit = nullptr;
    QSpacerItem* spacerItem = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFGPOSDisplay1 : public Ui_OTFGPOSDisplay1
{
};
} // namespace Ui
