// The form of the font viewer: encoding and range combos above the glyph
// grid, the collection selector, the view toggles with their two spin boxes
// and the print button on the right.
#pragma once

#include <QCoreApplication>

// Forward declarations are enough because the form holds nothing but pointers; code that calls
// into a widget must include its Qt header itself.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class QZEBffFontWidget;

// The members start out null, so a window must run setupUi before it touches them. The class has
// no destructor and deletes nothing: in Qt a widget belongs to its parent widget.
class Ui_OTFFontDisplay
{
public:
    QHBoxLayout* hboxLayout = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QGroupBox* m_code_gid_groupbox = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QComboBox* m_code_combo = nullptr;
    QComboBox* m_coderange_combo = nullptr;
    QComboBox* m_varselrange_combo = nullptr;
    QZEBffFontWidget* m_fontwidget = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QGroupBox* m_ttc_groupbox = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    QComboBox* m_ttc_combo = nullptr;
    QGroupBox* m_show_groupbox = nullptr;
    QVBoxLayout* vboxLayout3 = nullptr;
    QCheckBox* m_image_checkbox = nullptr;
    QCheckBox* m_outline_checkbox = nullptr;
    QCheckBox* m_points_checkbox = nullptr;
    QCheckBox* m_numbers_checkbox = nullptr;
    QCheckBox* m_fontbox_checkbox = nullptr;
    QCheckBox* m_hhea_checkbox = nullptr;
    QCheckBox* m_typo_checkbox = nullptr;
    QCheckBox* m_win_checkbox = nullptr;
    QCheckBox* m_gridfit_checkbox = nullptr;
    QCheckBox* m_grayscale_checkbox = nullptr;
    QHBoxLayout* hboxLayout2 = nullptr;
    QLabel* m_zoom_label = nullptr;
    QSpinBox* m_zoom_spinbox = nullptr;
    QHBoxLayout* hboxLayout3 = nullptr;
    QLabel* m_split_label = nullptr;
    QSpinBox* m_split_spinbox = nullptr;
    // A spacer is a layout item, not a QObject, so it has no parent and belongs to the layout it
    // is added to.
    QSpacerItem* spacerItem = nullptr;
    QPushButton* m_button_print = nullptr;

    void setupUi(QWidget* window);
    void retranslateUi(QWidget* window);
};

namespace Ui {
// Adds no members; it gives the form the Ui:: name that Qt window classes customarily use.
class OTFFontDisplay : public Ui_OTFFontDisplay
{
};
} // namespace Ui
