/*
 * Builds the widget tree of the glyph viewer by hand and puts the captions on it through Qt's
 * translator. setupUi works from the outside in: each layout or group box exists before the
 * widgets that go into it, and each one is stored in a public member of the form. Two columns
 * share the window, glyph and codes on the left, view options and numbers on the right. Once the
 * tree is complete setupUi calls retranslateUi for the texts and then connects slots by object
 * name, so both steps rely on everything before them.
 */
#include "viewers/OTFGlyfDisplayForm.h"

#include "glyphview/QZEBffCharScrollArea.h"
#include "viewers/OTFForm.h"
#include "viewers/QZEBffCodeWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Qt's own default maximum, so passing it leaves one direction open while the other is capped.
constexpr int unlimited = QWIDGETSIZE_MAX;
// Width limit in pixels, shared by the eight number edits of the bounding box and metrics groups,
// which keeps the right column narrow.
constexpr int infoEditWidth = 52;

// A row of a label and a narrow edit in a group's column.
void infoRow(QWidget* group, QVBoxLayout* column, QHBoxLayout** row, const char* rowName, QLabel** label,
             const char* labelName, QLineEdit** edit, const char* editName)
{
    // The three results go back through pointers to pointers because they are members of the form,
    // which must stay reachable after the call.
    const QMargins none(0, 0, 0, 0);
    *row = OTFForm::hbox(rowName, 2, &none);
    // The row may join the column while still empty: label and edit get the group as parent on
    // creation, so the layout only has to place them.
    column->addLayout(*row);
    *label = OTFForm::make<QLabel>(group, labelName);
    *edit = OTFForm::make<QLineEdit>(group, editName);
    // Preferred width with the cap below lets the edit shrink in a tight row but never grow past
    // 52 pixels.
    OTFForm::setPolicy(*edit, QSizePolicy::Preferred, QSizePolicy::Fixed);
    (*edit)->setMaximumSize(infoEditWidth, unlimited);
    (*row)->addWidget(*label);
    (*row)->addWidget(*edit);
}

} // namespace

// Expects a window that has no layout yet, since a QWidget accepts only one, and is meant to run
// once: a second call would create another set of children and overwrite the pointers to the
// first. Widgets are created in the order they appear on screen, and as no tab order is set, the
// Tab key follows that order of creation.
void Ui_OTFGlyfDisplay::setupUi(QWidget* window)
{
    // A name given by the caller is kept; only a nameless window gets the default.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("OTFGlyfDisplay"));
    // The start size equals the minimum, so the window opens at its smallest and can only be
    // enlarged.
    window->resize(540, 660);
    window->setMinimumSize(540, 660);
    window->setMaximumSize(unlimited, unlimited);

    const QMargins outer(6, 6, 6, 6);
    const QMargins none(0, 0, 0, 0);
    // No top margin is needed, as a group box already keeps its title clear of its contents.
    const QMargins group(6, 0, 6, 6);
    // Only this outermost layout carries the 6 pixel border. The nested layouts use zero margins,
    // otherwise the border would be added again at each level.
    hboxLayout = OTFForm::hboxOn(window, "hboxLayout", 2, &outer);
    vboxLayout = OTFForm::vbox("vboxLayout", 2, &none);
    hboxLayout->addLayout(vboxLayout);
    hboxLayout1 = OTFForm::hbox("hboxLayout1", 2, &none);
    vboxLayout->addLayout(hboxLayout1);
    m_ttc_groupbox = OTFForm::make<QGroupBox>(window, "m_ttc_groupbox");
    OTFForm::setPolicy(m_ttc_groupbox, QSizePolicy::Minimum, QSizePolicy::Fixed, 1);
    hboxLayout1->addWidget(m_ttc_groupbox);
    vboxLayout1 = OTFForm::vboxOn(m_ttc_groupbox, "vboxLayout1", 2, &group);
    m_ttc_combo = OTFForm::make<QComboBox>(m_ttc_groupbox, "m_ttc_combo");
    OTFForm::setPolicy(m_ttc_combo, QSizePolicy::Minimum, QSizePolicy::Fixed);
    vboxLayout1->addWidget(m_ttc_combo);
    m_codegid_groupbox = OTFForm::make<QGroupBox>(window, "m_codegid_groupbox");
    OTFForm::setPolicy(m_codegid_groupbox, QSizePolicy::Minimum, QSizePolicy::Fixed, 3);
    hboxLayout1->addWidget(m_codegid_groupbox);
    vboxLayout2 = OTFForm::vboxOn(m_codegid_groupbox, "vboxLayout2", 2, &group);
    hboxLayout2 = OTFForm::hbox("hboxLayout2", 2, &none);
    vboxLayout2->addLayout(hboxLayout2);
    m_code_combo = OTFForm::make<QComboBox>(m_codegid_groupbox, "m_code_combo");
    OTFForm::setPolicy(m_code_combo, QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_code_edit = OTFForm::make<QLineEdit>(m_codegid_groupbox, "m_code_edit");
    OTFForm::setPolicy(m_code_edit, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Equal minimum and maximum pin the width to 90 pixels whatever size the style suggests.
    m_code_edit->setMinimumSize(90, 0);
    m_code_edit->setMaximumSize(90, unlimited);
    m_varsel_edit = OTFForm::make<QLineEdit>(m_codegid_groupbox, "m_varsel_edit");
    OTFForm::setPolicy(m_varsel_edit, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Here only the upper limit is set: the Fixed policy uses the edit's size hint, cut to 80
    // pixels where the hint is wider.
    m_varsel_edit->setMaximumSize(80, 80);
    hboxLayout2->addWidget(m_code_combo);
    hboxLayout2->addWidget(m_code_edit);
    hboxLayout2->addWidget(m_varsel_edit);

    hboxLayout3 = OTFForm::hbox("hboxLayout3", 2, &none);
    vboxLayout->addLayout(hboxLayout3);
    // The glyph number row is laid out like any other; the form makes no call to hide it, so its
    // visibility is up to the user of the form.
    m_glyph_label = OTFForm::make<QLabel>(window, "m_glyph_label");
    OTFForm::setPolicy(m_glyph_label, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    // No range is given, so Qt's default of 0 to 99 holds until the user of the form sets one. The
    // range has to come before the value: setValue(300) on the default range would show 99.
    m_gidSpinBox = OTFForm::make<QSpinBox>(window, "m_gidSpinBox");
    OTFForm::setPolicy(m_gidSpinBox, QSizePolicy::Minimum, QSizePolicy::Fixed, 3);
    m_button_map = OTFForm::make<QPushButton>(window, "m_button_map");
    OTFForm::setPolicy(m_button_map, QSizePolicy::Minimum, QSizePolicy::Fixed, 1);
    hboxLayout3->addWidget(m_glyph_label);
    hboxLayout3->addWidget(m_gidSpinBox);
    hboxLayout3->addWidget(m_button_map);

    hboxLayout4 = OTFForm::hbox("hboxLayout4", 2, &none);
    vboxLayout->addLayout(hboxLayout4);
    m_CharScroll = OTFForm::make<QZEBffCharScrollArea>(window, "m_CharScroll");
    // The glyph view takes the spare space in both directions when the window grows.
    OTFForm::setPolicy(m_CharScroll, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_CharScroll->setFocusPolicy(Qt::StrongFocus);
    m_CharScroll->setFrameShape(QFrame::StyledPanel);
    m_CharScroll->setFrameShadow(QFrame::Raised);
    m_codeScroll = OTFForm::make<QScrollBar>(window, "m_codeScroll");
    // Fixed width and ignored height: the bar's own height hint does not count, so it follows the
    // height of the row, which the glyph view determines.
    OTFForm::setPolicy(m_codeScroll, QSizePolicy::Fixed, QSizePolicy::Ignored);
    // A QScrollBar refuses focus by default; without this the arrow and page keys would not reach
    // it.
    m_codeScroll->setFocusPolicy(Qt::StrongFocus);
    // Turning a scroll bar swaps its width and height policies only while none was set explicitly,
    // so the policy above survives this call.
    m_codeScroll->setOrientation(Qt::Vertical);
    hboxLayout4->addWidget(m_CharScroll);
    hboxLayout4->addWidget(m_codeScroll);

    m_encoding_groupbox = OTFForm::make<QGroupBox>(window, "m_encoding_groupbox");
    OTFForm::setPolicy(m_encoding_groupbox, QSizePolicy::Preferred, QSizePolicy::Preferred);
    vboxLayout->addWidget(m_encoding_groupbox);
    vboxLayout3 = OTFForm::vboxOn(m_encoding_groupbox, "vboxLayout3", 2, &group);
    hboxLayout5 = OTFForm::hbox("hboxLayout5", 2, &none);
    vboxLayout3->addLayout(hboxLayout5);
    m_psname_label = OTFForm::make<QLabel>(m_encoding_groupbox, "m_psname_label");
    m_psname_edit = OTFForm::make<QLineEdit>(m_encoding_groupbox, "m_psname_edit");
    hboxLayout5->addWidget(m_psname_label);
    hboxLayout5->addWidget(m_psname_edit);
    // Created without the make helper, so parent and object name are given by hand; the parent
    // makes the group box its owner.
    m_CodeWidget = new QZEBffCodeWidget(m_encoding_groupbox);
    m_CodeWidget->setObjectName(QStringLiteral("m_CodeWidget"));
    m_CodeWidget->setFrameShape(QFrame::NoFrame);
    m_CodeWidget->setFrameShadow(QFrame::Raised);
    vboxLayout3->addWidget(m_CodeWidget);

    vboxLayout4 = OTFForm::vbox("vboxLayout4", 2, &none);
    hboxLayout->addLayout(vboxLayout4);
    m_showGroupBox = OTFForm::make<QGroupBox>(window, "m_showGroupBox");
    vboxLayout4->addWidget(m_showGroupBox);
    vboxLayout5 = OTFForm::vboxOn(m_showGroupBox, "vboxLayout5", 2, &group);
    QWidget* show = m_showGroupBox;
    // Image, font box, hhea lines and grayscale start switched on, the other seven toggles off.
    m_image_checkbox = OTFForm::checkBox(show, "m_image_checkbox", true);
    m_outline_checkbox = OTFForm::checkBox(show, "m_outline_checkbox", false);
    m_points_checkbox = OTFForm::checkBox(show, "m_points_checkbox", false);
    m_numbers_checkbox = OTFForm::checkBox(show, "m_numbers_checkbox", false);
    m_fontbox_checkbox = OTFForm::checkBox(show, "m_fontbox_checkbox", true);
    m_hhea_checkbox = OTFForm::checkBox(show, "m_hhea_checkbox", true);
    m_typo_checkbox = OTFForm::checkBox(show, "m_typo_checkbox", false);
    m_win_checkbox = OTFForm::checkBox(show, "m_win_checkbox", false);
    m_hinting_checkbox = OTFForm::checkBox(show, "m_hinting_checkbox", false);
    m_gridfit_checkbox = OTFForm::checkBox(show, "m_gridfit_checkbox", false);
    m_grayscale_checkbox = OTFForm::checkBox(show, "m_grayscale_checkbox", true);
    // The list gives the order from top to bottom. A new toggle must be added here too, or it
    // would be a child of the group without a place in its layout and sit in the corner over the
    // others.
    for (QCheckBox* box : {m_image_checkbox, m_outline_checkbox, m_points_checkbox, m_numbers_checkbox,
                           m_fontbox_checkbox, m_hhea_checkbox, m_typo_checkbox, m_win_checkbox, m_hinting_checkbox,
                           m_gridfit_checkbox, m_grayscale_checkbox})
        vboxLayout5->addWidget(box);
    // Labels and spin boxes form two columns side by side, not two rows. They line up only while
    // both columns hold the same number of entries in the same order.
    hboxLayout6 = OTFForm::hbox("hboxLayout6", 2, &none);
    vboxLayout5->addLayout(hboxLayout6);
    vboxLayout6 = OTFForm::vbox("vboxLayout6", 2, &none);
    hboxLayout6->addLayout(vboxLayout6);
    m_ppem_label = OTFForm::make<QLabel>(show, "m_ppem_label");
    m_zoom_label = OTFForm::make<QLabel>(show, "m_zoom_label");
    vboxLayout6->addWidget(m_ppem_label);
    vboxLayout6->addWidget(m_zoom_label);
    vboxLayout7 = OTFForm::vbox("vboxLayout7", 2, &none);
    hboxLayout6->addLayout(vboxLayout7);
    // Arguments are minimum, maximum, step and start value: one step up from 160 gives 168, and a
    // step down from 8 stops at 4 instead of 0. Values between the steps can be typed.
    m_ppem_spinbox = OTFForm::spinBox(show, "m_ppem_spinbox", 4, 4000, 8, 160);
    m_zoom_spinbox = OTFForm::spinBox(show, "m_zoom_spinbox", 1, 10000, 5, 100);
    for (QSpinBox* box : {m_ppem_spinbox, m_zoom_spinbox}) {
        OTFForm::setPolicy(box, QSizePolicy::Preferred, QSizePolicy::Fixed);
        vboxLayout7->addWidget(box);
    }

    // Soaks up the spare height, so the view group stays at the top and the groups below it at the
    // bottom of the column.
    spacerItem = new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vboxLayout4->addItem(spacerItem);

    m_bboxGroupBox = OTFForm::make<QGroupBox>(window, "m_bboxGroupBox");
    vboxLayout4->addWidget(m_bboxGroupBox);
    vboxLayout8 = OTFForm::vboxOn(m_bboxGroupBox, "vboxLayout8", 2, &group);
    // The string passed with each member must match its name, as lookups by object name see only
    // the string.
    infoRow(m_bboxGroupBox, vboxLayout8, &hboxLayout7, "hboxLayout7", &m_xmin_label, "m_xmin_label", &m_xmin_edit,
            "m_xmin_edit");
    infoRow(m_bboxGroupBox, vboxLayout8, &hboxLayout8, "hboxLayout8", &m_ymin_label, "m_ymin_label", &m_ymin_edit,
            "m_ymin_edit");
    infoRow(m_bboxGroupBox, vboxLayout8, &hboxLayout9, "hboxLayout9", &m_xmax_label, "m_xmax_label", &m_xmax_edit,
            "m_xmax_edit");
    infoRow(m_bboxGroupBox, vboxLayout8, &hboxLayout10, "hboxLayout10", &m_ymax_label, "m_ymax_label", &m_ymax_edit,
            "m_ymax_edit");
    m_metricsGroupBox = OTFForm::make<QGroupBox>(window, "m_metricsGroupBox");
    vboxLayout4->addWidget(m_metricsGroupBox);
    vboxLayout9 = OTFForm::vboxOn(m_metricsGroupBox, "vboxLayout9", 2, &group);
    infoRow(m_metricsGroupBox, vboxLayout9, &hboxLayout11, "hboxLayout11", &m_lsb_label, "m_lsb_label", &m_lsb_edit,
            "m_lsb_edit");
    infoRow(m_metricsGroupBox, vboxLayout9, &hboxLayout12, "hboxLayout12", &m_advw_label, "m_advw_label", &m_advw_edit,
            "m_advw_edit");
    infoRow(m_metricsGroupBox, vboxLayout9, &hboxLayout13, "hboxLayout13", &m_tsb_label, "m_tsb_label", &m_tsb_edit,
            "m_tsb_edit");
    infoRow(m_metricsGroupBox, vboxLayout9, &hboxLayout14, "hboxLayout14", &m_advh_label, "m_advh_label", &m_advh_edit,
            "m_advh_edit");
    m_button_print = OTFForm::make<QPushButton>(window, "m_button_print");
    vboxLayout4->addWidget(m_button_print);

    // Must follow the creation of all widgets, since it uses their pointers without a null check.
    retranslateUi(window);
    // Finds slots named on_object_signal by the object names given above, so it has to come last,
    // and renaming an object silently disconnects such a slot.
    QMetaObject::connectSlotsByName(window);
}

// Sets fixed captions only and creates nothing, so it can run again after a change of language;
// the contents of edits, combo boxes and spin boxes stay as they are. setupUi must have run
// before.
void Ui_OTFGlyfDisplay::retranslateUi(QWidget* window)
{
    // The form is no QObject and has no tr of its own. The context string is part of the lookup
    // key: if it differs from the one in the translation files, the English text comes back.
    auto tr = [](const char* text) { return QCoreApplication::translate("OTFGlyfDisplay", text); };
    window->setWindowTitle(tr("OTFGlyfDisplay"));
    m_ttc_groupbox->setTitle(tr("TTC Selector"));
    m_codegid_groupbox->setTitle(tr("Glyph Set and Code Selector"));
    m_glyph_label->setText(tr("GID:"));
    m_button_map->setText(tr("Enter"));
    m_encoding_groupbox->setTitle(tr("Glyph Encoding Editor"));
    m_psname_label->setText(tr("PostScript Name:"));
    m_showGroupBox->setTitle(tr("View"));
    m_image_checkbox->setText(tr("Image"));
    m_outline_checkbox->setText(tr("Outline"));
    m_points_checkbox->setText(tr("Points"));
    m_numbers_checkbox->setText(tr("Indices"));
    m_fontbox_checkbox->setText(tr("Box"));
    m_hhea_checkbox->setText(tr("hhea asc/dsc"));
    m_typo_checkbox->setText(tr("typo asc/dsc"));
    m_win_checkbox->setText(tr("win asc/dsc"));
    m_hinting_checkbox->setText(tr("Hints"));
    m_gridfit_checkbox->setText(tr("Gridfit"));
    m_grayscale_checkbox->setText(tr("Grayscale"));
    m_ppem_label->setText(tr("ppem:"));
    m_zoom_label->setText(tr("Zoom:"));
    m_bboxGroupBox->setTitle(tr("Bounding Box"));
    m_xmin_label->setText(tr("xMin:"));
    m_ymin_label->setText(tr("yMin:"));
    m_xmax_label->setText(tr("xMax:"));
    m_ymax_label->setText(tr("yMax:"));
    m_metricsGroupBox->setTitle(tr("Metrics Editor"));
    m_lsb_label->setText(tr("LSB:"));
    m_advw_label->setText(tr("ADW:"));
    m_tsb_label->setText(tr("TSB:"));
    m_advh_label->setText(tr("ADH:"));
    m_button_print->setText(tr("Print ..."));
}
