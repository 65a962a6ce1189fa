/*
 * Builds the font viewer's window in two columns: the encoding and range combos above the glyph
 * grid on the left, the font selector, view options and print button on the right. setupUi creates
 * the parts from the outside in, because a layout or child needs its parent first, and sets the
 * captions last. The states given to the controls here are starting values; OTFFontDisplay
 * restores the saved options over them and then passes them to the grid.
 */
#include "viewers/OTFFontDisplayForm.h"

#include "glyphview/QZEBffFontWidget.h"
#include "viewers/OTFForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

void Ui_OTFFontDisplay::setupUi(QWidget* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("OTFFontDisplay"));
    window->resize(480, 480);
    // The minimum equals the starting size, so the window can grow but not shrink below it.
    window->setMinimumSize(480, 480);
    OTFForm::setPolicy(window, QSizePolicy::Preferred, QSizePolicy::Preferred);

    // The order is left, top, right, bottom: group contents get no margin at the top and 6 pixels
    // on the other sides.
    const QMargins groupMargins(6, 0, 6, 6);
    const QMargins none(0, 0, 0, 0);
    hboxLayout = OTFForm::hboxOn(window, "hboxLayout");
    vboxLayout = OTFForm::vbox("vboxLayout", 2);
    hboxLayout->addLayout(vboxLayout);
    m_code_gid_groupbox = OTFForm::make<QGroupBox>(window, "m_code_gid_groupbox");
    vboxLayout->addWidget(m_code_gid_groupbox);
    hboxLayout1 = OTFForm::hboxOn(m_code_gid_groupbox, "hboxLayout1", 2, &groupMargins);
    m_code_combo = OTFForm::make<QComboBox>(m_code_gid_groupbox, "m_code_combo");
    m_coderange_combo = OTFForm::make<QComboBox>(m_code_gid_groupbox, "m_coderange_combo");
    m_varselrange_combo = OTFForm::make<QComboBox>(m_code_gid_groupbox, "m_varselrange_combo");
    // Both range combos must be editable, since ranges are typed into them and editTextChanged
    // comes only from an editable combo.
    m_coderange_combo->setEditable(true);
    m_varselrange_combo->setEditable(true);
    // The three share one policy. A hidden widget takes no room in a layout, so the other two
    // widen while the selector combo is hidden.
    for (QComboBox* combo : {m_code_combo, m_coderange_combo, m_varselrange_combo}) {
        OTFForm::setPolicy(combo, QSizePolicy::Minimum, QSizePolicy::Fixed, 1);
        hboxLayout1->addWidget(combo);
    }
    m_fontwidget = OTFForm::make<QZEBffFontWidget>(window, "m_fontwidget");
    // The grid asks for all the space it can get, so enlarging the window mainly enlarges the
    // grid.
    OTFForm::setPolicy(m_fontwidget, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_fontwidget->setFrameShape(QFrame::StyledPanel);
    m_fontwidget->setFrameShadow(QFrame::Raised);
    vboxLayout->addWidget(m_fontwidget);

    vboxLayout1 = OTFForm::vbox("vboxLayout1", 2, &none);
    hboxLayout->addLayout(vboxLayout1);
    m_ttc_groupbox = OTFForm::make<QGroupBox>(window, "m_ttc_groupbox");
    vboxLayout1->addWidget(m_ttc_groupbox);
    vboxLayout2 = OTFForm::vboxOn(m_ttc_groupbox, "vboxLayout2", 2, &groupMargins);
    m_ttc_combo = OTFForm::make<QComboBox>(m_ttc_groupbox, "m_ttc_combo");
    vboxLayout2->addWidget(m_ttc_combo);

    m_show_groupbox = OTFForm::make<QGroupBox>(window, "m_show_groupbox");
    vboxLayout1->addWidget(m_show_groupbox);
    vboxLayout3 = OTFForm::vboxOn(m_show_groupbox, "vboxLayout3", 2, &groupMargins);
    QWidget* show = m_show_groupbox;
    m_image_checkbox = OTFForm::checkBox(show, "m_image_checkbox", true);
    m_outline_checkbox = OTFForm::checkBox(show, "m_outline_checkbox", false);
    m_points_checkbox = OTFForm::checkBox(show, "m_points_checkbox", false);
    m_numbers_checkbox = OTFForm::checkBox(show, "m_numbers_checkbox", false);
    m_fontbox_checkbox = OTFForm::checkBox(show, "m_fontbox_checkbox", true);
    m_hhea_checkbox = OTFForm::checkBox(show, "m_hhea_checkbox", false);
    m_typo_checkbox = OTFForm::checkBox(show, "m_typo_checkbox", false);
    m_win_checkbox = OTFForm::checkBox(show, "m_win_checkbox", false);
    m_gridfit_checkbox = OTFForm::checkBox(show, "m_gridfit_checkbox", false);
    m_grayscale_checkbox = OTFForm::checkBox(show, "m_grayscale_checkbox", true);
    // The order of this list is the order of the boxes from top to bottom.
    for (QCheckBox* box : {m_image_checkbox, m_outline_checkbox, m_points_checkbox, m_numbers_checkbox,
                           m_fontbox_checkbox, m_hhea_checkbox, m_typo_checkbox, m_win_checkbox, m_gridfit_checkbox,
                           m_grayscale_checkbox})
        vboxLayout3->addWidget(box);
    hboxLayout2 = OTFForm::hbox("hboxLayout2", 2, &none);
    vboxLayout3->addLayout(hboxLayout2);
    m_zoom_label = OTFForm::make<QLabel>(show, "m_zoom_label");
    // This value goes to the grid's setZoomIndex, although its caption reads "Dist:".
    m_zoom_spinbox = OTFForm::spinBox(show, "m_zoom_spinbox", -20, 80, 5, 5);
    hboxLayout2->addWidget(m_zoom_label);
    hboxLayout2->addWidget(m_zoom_spinbox);
    hboxLayout3 = OTFForm::hbox("hboxLayout3", 2, &none);
    vboxLayout3->addLayout(hboxLayout3);
    m_split_label = OTFForm::make<QLabel>(show, "m_split_label");
    // The value becomes the grid's column count, so the lower bound of 1 keeps it from reaching
    // zero.
    m_split_spinbox = OTFForm::spinBox(show, "m_split_spinbox", 1, 42, 1, 8);
    hboxLayout3->addWidget(m_split_label);
    hboxLayout3->addWidget(m_split_spinbox);

    // The spacer absorbs the spare height of the right column, which keeps the groups at the top
    // and the print button at the bottom.
    spacerItem = new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vboxLayout1->addItem(spacerItem);
    m_button_print = OTFForm::make<QPushButton>(window, "m_button_print");
    vboxLayout1->addWidget(m_button_print);

    // Both calls need the finished widgets: the first writes through their pointers, the second
    // searches the children by object name.
    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

// Sets fixed captions only; combo entries come from the viewer when it fills them. Calling it on a
// viewer with a file open also puts the plain title back in place of the one set by setOTF.
void Ui_OTFFontDisplay::retranslateUi(QWidget* window)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("OTFFontDisplay", text); };
    window->setWindowTitle(tr("Form"));
    m_code_gid_groupbox->setTitle(tr("Glyph Set and Code Ranges"));
    m_ttc_groupbox->setTitle(tr("TTC Selector"));
    m_show_groupbox->setTitle(tr("View"));
    m_image_checkbox->setText(tr("Image"));
    m_outline_checkbox->setText(tr("Outline"));
    m_points_checkbox->setText(tr("Points"));
    m_numbers_checkbox->setText(tr("Indices"));
    m_fontbox_checkbox->setText(tr("Box"));
    m_hhea_checkbox->setText(tr("hhea asc/dsc"));
    m_typo_checkbox->setText(tr("typo asc/dsc"));
    m_win_checkbox->setText(tr("win asc/dsc"));
    m_gridfit_checkbox->setText(tr("Gridfit"));
    m_grayscale_checkbox->setText(tr("Grayscale"));
    m_zoom_label->setText(tr("Dist:"));
    m_split_label->setText(tr("Split:"));
    m_button_print->setText(tr("Print..."));
}
