// The widgets of an adjustment sub-view's form that the shared adjustment
// logic reads and writes. The single and pair adjustment forms differ only
// in their preview widget and name these widgets alike; `of` takes them
// from either form once it is built.
#pragma once

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QSpinBox;

struct OTFAdjustmentFields {
    QLabel* m_title_label = nullptr;
    QLabel* m_subtitle_label = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QSpinBox* m_ppem_spinbox = nullptr;
    QRadioButton* m_hor_radio = nullptr;
    QRadioButton* m_ver_radio = nullptr;
    QGroupBox* m_glyph2_group = nullptr;
    QComboBox* m_glyph1_combo = nullptr;
    QComboBox* m_glyph2_combo = nullptr;
    QLabel* m_glyph1_label = nullptr;
    QLabel* m_glyph2_label = nullptr;
    QLineEdit* m_glyph1_edit = nullptr;
    QLineEdit* m_glyph2_edit = nullptr;
    QLabel* m_xplc1_label = nullptr;
    QLabel* m_yplc1_label = nullptr;
    QLabel* m_xadv1_label = nullptr;
    QLabel* m_yadv1_label = nullptr;
    QLabel* m_xplc2_label = nullptr;
    QLabel* m_yplc2_label = nullptr;
    QLabel* m_xadv2_label = nullptr;
    QLabel* m_yadv2_label = nullptr;
    QLineEdit* m_xplc1_edit = nullptr;
    QLineEdit* m_yplc1_edit = nullptr;
    QLineEdit* m_xadv1_edit = nullptr;
    QLineEdit* m_yadv1_edit = nullptr;
    QLineEdit* m_xplc2_edit = nullptr;
    QLineEdit* m_yplc2_edit = nullptr;
    QLineEdit* m_xadv2_edit = nullptr;
    QLineEdit* m_yadv2_edit = nullptr;

    template <class Form>
    static OTFAdjustmentFields of(const Form& f)
    {
        return {f.m_title_label,  f.m_subtitle_label, f.m_scrollBar,   f.m_ppem_spinbox, f.m_hor_radio,
                f.m_ver_radio,    f.m_glyph2_group,   f.m_glyph1_combo, f.m_glyph2_combo, f.m_glyph1_label,
                f.m_glyph2_label, f.m_glyph1_edit,    f.m_glyph2_edit,  f.m_xplc1_label,  f.m_yplc1_label,
                f.m_xadv1_label,  f.m_yadv1_label,    f.m_xplc2_label,  f.m_yplc2_label,  f.m_xadv2_label,
                f.m_yadv2_label,  f.m_xplc1_edit,     f.m_yplc1_edit,   f.m_xadv1_edit,   f.m_yadv1_edit,
                f.m_xplc2_edit,   f.m_yplc2_edit,     f.m_xadv2_edit,   f.m_yadv2_edit};
    }
};
