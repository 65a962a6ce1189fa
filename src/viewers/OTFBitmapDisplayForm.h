// The form of the bitmap viewer: the glyph with the strike scroll bar above
// the glyph metrics on the left; the collection selector and the view
// controls (table pair, strike, glyph index, zoom, outline) on the right.
#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QSpinBox;
class QWidget;
class QZEBffCharWidget;

class Ui_OTFBitmapDisplay
{
public:
    QZEBffCharWidget* m_CharWidget = nullptr;
    QScrollBar* m_strike_scroll = nullptr;
    QGroupBox* m_glyphmetrics_groupbox = nullptr;
    QLabel* m_width_label = nullptr;
    QLineEdit* m_width_edit = nullptr;
    QLabel* m_horiBearingX_label = nullptr;
    QLineEdit* m_horiBearingX_edit = nullptr;
    QLabel* m_vertBearingX_label = nullptr;
    QLineEdit* m_vertBearingX_edit = nullptr;
    QLabel* m_height_label = nullptr;
    QLineEdit* m_height_edit = nullptr;
    QLabel* m_horiBearingY_label = nullptr;
    QLineEdit* m_horiBearingY_edit = nullptr;
    QLabel* m_vertBearingY_label = nullptr;
    QLineEdit* m_vertBearingY_edit = nullptr;
    QLabel* m_horiAdvance_label = nullptr;
    QLineEdit* m_horiAdvance_edit = nullptr;
    QLabel* m_vertAdvance_label = nullptr;
    QLineEdit* m_vertAdvance_edit = nullptr;
    QGroupBox* m_ttc_groupbox = nullptr;
    QComboBox* m_ttc_combo = nullptr;
    QGroupBox* m_view_groupbox = nullptr;
    QLabel* m_ebdtbdat_label = nullptr;
    QComboBox* m_ebdtbdat_combo = nullptr;
    QLabel* m_size_label = nullptr;
    QComboBox* m_size_combo = nullptr;
    QLabel* m_gid_label = nullptr;
    QSpinBox* m_gid_spinbox = nullptr;
    QLabel* m_zoom_label = nullptr;
    QSpinBox* m_zoom_spinbox = nullptr;
    QCheckBox* m_outline_checkbox = nullptr;

    void setupUi(QWidget* window);
    void retranslateUi(QWidget* window);
};

namespace Ui {
class OTFBitmapDisplay : public Ui_OTFBitmapDisplay
{
};
} // namespace Ui
