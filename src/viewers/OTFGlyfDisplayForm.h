// The form of the glyph viewer: collection and code selectors, the hidden
// glyph number row of the mapping edit, the glyph with the row scroll bar
// and the encoding group on the left; view toggles, bounding box, metrics
// and the print button on the right.
#pragma once

// Forward declarations are enough because the form holds only pointers. Code that calls a widget
// has to include that widget's header itself.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class QZEBffCharScrollArea;
class QZEBffCodeWidget;

// The members are public so that the viewer, which inherits the form, uses them like its own. They
// are null until setupUi has run. The class deletes nothing: widgets and layouts belong to their
// Qt parents, so the pointers must not be used once the window's children are gone.
class Ui_OTFGlyfDisplay
{
public:
    // The numbers in the layout names follow the order of creation, not the position: this one
    // spans the window, vboxLayout is its left column and vboxLayout4 its right.
    QHBoxLayout* hboxLayout = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QGroupBox* m_ttc_groupbox = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QComboBox* m_ttc_combo = nullptr;
    QGroupBox* m_codegid_groupbox = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    QHBoxLayout* hboxLayout2 = nullptr;
    QComboBox* m_code_combo = nullptr;
    QLineEdit* m_code_edit = nullptr;
    QLineEdit* m_varsel_edit = nullptr;
    QHBoxLayout* hboxLayout3 = nullptr;
    QLabel* m_glyph_label = nullptr;
    QSpinBox* m_gidSpinBox = nullptr;
    QPushButton* m_button_map = nullptr;
    QHBoxLayout* hboxLayout4 = nullptr;
    QZEBffCharScrollArea* m_CharScroll = nullptr;
    QScrollBar* m_codeScroll = nullptr;
    QGroupBox* m_encoding_groupbox = nullptr;
    QVBoxLayout* vboxLayout3 = nullptr;
    QHBoxLayout* hboxLayout5 = nullptr;
    QLabel* m_psname_label = nullptr;
    QLineEdit* m_psname_edit = nullptr;
    QZEBffCodeWidget* m_CodeWidget = nullptr;
    QVBoxLayout* vboxLayout4 = nullptr;
    QGroupBox* m_showGroupBox = nullptr;
    QVBoxLayout* vboxLayout5 = nullptr;
    QCheckBox* m_image_checkbox = nullptr;
    QCheckBox* m_outline_checkbox = nullptr;
    QCheckBox* m_points_checkbox = nullptr;
    QCheckBox* m_numbers_checkbox = nullptr;
    QCheckBox* m_fontbox_checkbox = nullptr;
    QCheckBox* m_hhea_checkbox = nullptr;
    QCheckBox* m_typo_checkbox = nullptr;
    QCheckBox* m_win_checkbox = nullptr;
    QCheckBox* m_hinting_checkbox = nullptr;
    QCheckBox* m_gridfit_checkbox = nullptr;
    QCheckBox* m_grayscale_checkbox = nullptr;
    QHBoxLayout* hboxLayout6 = nullptr;
    QVBoxLayout* vboxLayout6 = nullptr;
    QLabel* m_ppem_label = nullptr;
    QLabel* m_zoom_label = nullptr;
    QVBoxLayout* vboxLayout7 = nullptr;
    QSpinBox* m_ppem_spinbox = nullptr;
    QSpinBox* m_zoom_spinbox = nullptr;
    // A spacer is neither a widget nor a QObject; the layout it was added to owns and deletes it.
    QSpacerItem* spacerItem = nullptr;
    QGroupBox* m_bboxGroupBox = nullptr;
    QVBoxLayout* vboxLayout8 = nullptr;
    // From here on each row is a set of layout, label and edit, filled together by one infoRow
    // call.
    QHBoxLayout* hboxLayout7 = nullptr;
    QLabel* m_xmin_label = nullptr;
    QLineEdit* m_xmin_edit = nullptr;
    QHBoxLayout* hboxLayout8 = nullptr;
    QLabel* m_ymin_label = nullptr;
    QLineEdit* m_ymin_edit = nullptr;
    QHBoxLayout* hboxLayout9 = nullptr;
    QLabel* m_xmax_label = nullptr;
    QLineEdit* m_xmax_edit = nullptr;
    QHBoxLayout* hboxLayout10 = nullptr;
    QLabel* m_ymax_label = nullptr;
    QLineEdit* m_ymax_edit = nullptr;
    QGroupBox* m_metricsGroupBox = nullptr;
    QVBoxLayout* vboxLayout9 = nullptr;
    QHBoxLayout* hboxLayout11 = nullptr;
    QLabel* m_lsb_label = nullptr;
    QLineEdit* m_lsb_edit = nullptr;
    QHBoxLayout* hboxLayout12 = nullptr;
    QLabel* m_advw_label = nullptr;
    QLineEdit* m_advw_edit = nullptr;
    QHBoxLayout* hboxLayout13 = nullptr;
    QLabel* m_tsb_label = nullptr;
    QLineEdit* m_tsb_edit = nullptr;
    QHBoxLayout* hboxLayout14 = nullptr;
    QLabel* m_advh_label = nullptr;
    QLineEdit* m_advh_edit = nullptr;
    QPushButton* m_button_print = nullptr;

    // Call once, before anything else touches the members.
    void setupUi(QWidget* window);
    // Needs the widgets made by setupUi and may be repeated whenever the language changes.
    void retranslateUi(QWidget* window);
};

namespace Ui {
// Adds nothing but a name: the namespace lets form and viewer both be called OTFGlyfDisplay
// without a clash.
class OTFGlyfDisplay : public Ui_OTFGlyfDisplay
{
};
} // namespace Ui
