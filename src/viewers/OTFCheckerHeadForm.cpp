/*
 * Builds the checker's "Header" page in code: three group boxes stacked in one vertical layout.
 * fieldRow makes each label and edit pair, checkButton the button below them, and both hand the
 * widgets back for the members of Ui_OTFCheckerHead. setupUi creates everything without text, then
 * calls retranslateUi for the captions and connects slots by name last.
 */
#include "viewers/OTFCheckerHeadForm.h"

#include "viewers/OTFForm.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Shared by the edits and the "Check" buttons, so that they come out equally wide.
constexpr int fieldWidth = 80;
// For layouts nested in a group: the group's own margins already give the distance to the frame,
// and further ones would add up.
const QMargins none(0, 0, 0, 0);
const QMargins groupMargins(6, 0, 6, 6);

// Returns a new item on each call, since an item belongs to the one layout it is added to, which
// then deletes it.
QSpacerItem* horizontalSpacer()
{
    return new QSpacerItem(4, 4, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// A row of a label and an 80-pixel edit added to column.
void fieldRow(QWidget* group, QVBoxLayout* column, const char* labelName, QLabel** label, const char* editName,
              QLineEdit** edit, bool spaced)
{
    // The label and edit pointers are out parameters that point at members of the form class; they
    // are filled here so that the page can reach the widgets later.
    auto* row = OTFForm::hbox("row", 6, &none);
    *label = OTFForm::make<QLabel>(group, labelName);
    *edit = OTFForm::make<QLineEdit>(group, editName);
    // A fixed policy together with equal minimum and maximum widths keeps the edit at fieldWidth
    // when the window grows; the spacers take up the extra room.
    OTFForm::setPolicy(*edit, QSizePolicy::Fixed, QSizePolicy::Fixed);
    (*edit)->setMinimumSize(fieldWidth, 0);
    (*edit)->setMaximumSize(fieldWidth, QWIDGETSIZE_MAX);
    row->addWidget(*label);
    // In a group with a single column the spacer pushes the edit to the right edge. Groups with
    // two columns pass false, because one spacer between the columns does that work.
    if (spaced)
        row->addItem(horizontalSpacer());
    row->addWidget(*edit);
    column->addLayout(row);
}

// The spacer in front moves the button to the right. Callers pass the group's outer layout after
// its rows were added, which puts the button at the bottom.
QPushButton* checkButton(QWidget* group, QVBoxLayout* column, const char* name)
{
    auto* row = OTFForm::hbox("buttonRow", 6, &none);
    row->addItem(horizontalSpacer());
    auto* button = OTFForm::make<QPushButton>(group, name);
    button->setMinimumSize(fieldWidth, 0);
    button->setMaximumSize(fieldWidth, QWIDGETSIZE_MAX);
    row->addWidget(button);
    column->addLayout(row);
    return button;
}

} // namespace

// The order counts: the groups appear from top to bottom as they are added, and retranslateUi
// dereferences every label, group and button, so all of them must exist by then.
void Ui_OTFCheckerHead::setupUi(QWidget* form)
{
    // A name that the caller has already given the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OTFCheckerHead"));
    form->resize(580, 472);
    const QMargins outer(6, 6, 6, 6);
    vboxLayout = OTFForm::vboxOn(form, "vboxLayout", 2, &outer);

    m_styleGroupBox = OTFForm::make<QGroupBox>(form, "m_styleGroupBox");
    auto* style = OTFForm::vboxOn(m_styleGroupBox, "vboxLayout1", 2, &groupMargins);
    // A layout of its own for the rows, with 6 pixels between them, inside the group's layout,
    // which places the button below.
    auto* styleRows = OTFForm::vbox("vboxLayout2", 6, &none);
    style->addLayout(styleRows);
    fieldRow(m_styleGroupBox, styleRows, "m_fsSelectionLabel", &m_fsSelectionLabel, "m_fsSelectionEdit",
             &m_fsSelectionEdit, true);
    fieldRow(m_styleGroupBox, styleRows, "m_usWeightClassLabel", &m_usWeightClassLabel, "m_usWeightClassEdit",
             &m_usWeightClassEdit, true);
    fieldRow(m_styleGroupBox, styleRows, "m_macStyleLabel", &m_macStyleLabel, "m_macStyleEdit", &m_macStyleEdit, true);
    m_wsCheckButton = checkButton(m_styleGroupBox, style, "m_wsCheckButton");
    vboxLayout->addWidget(m_styleGroupBox);

    m_fontMetricsGroupBox = OTFForm::make<QGroupBox>(form, "m_fontMetricsGroupBox");
    auto* metrics = OTFForm::vboxOn(m_fontMetricsGroupBox, "vboxLayout3", 2, &groupMargins);
    // Ascender values go to the left column and descender values to the right in the same order,
    // so that each pair stands on one line. A row added to one side needs its counterpart on the
    // other.
    auto* metricColumns = OTFForm::hbox("hboxLayout4", 6, &none);
    metrics->addLayout(metricColumns);
    auto* left = OTFForm::vbox("vboxLayout4", 6, &none);
    auto* right = OTFForm::vbox("vboxLayout5", 6, &none);
    metricColumns->addLayout(left);
    metricColumns->addItem(horizontalSpacer());
    metricColumns->addLayout(right);
    QWidget* fm = m_fontMetricsGroupBox;
    fieldRow(fm, left, "m_ascenderLabel", &m_ascenderLabel, "m_ascenderEdit", &m_ascenderEdit, false);
    fieldRow(fm, left, "m_sTypoAscenderLabel", &m_sTypoAscenderLabel, "m_sTypoAscenderEdit", &m_sTypoAscenderEdit,
             false);
    fieldRow(fm, left, "m_usWinAscentLabel", &m_usWinAscentLabel, "m_usWinAscentEdit", &m_usWinAscentEdit, false);
    fieldRow(fm, right, "m_descenderLabel", &m_descenderLabel, "m_descenderEdit", &m_descenderEdit, false);
    fieldRow(fm, right, "m_sTypoDescenderLabel", &m_sTypoDescenderLabel, "m_sTypoDescenderEdit",
             &m_sTypoDescenderEdit, false);
    fieldRow(fm, right, "m_usWinDescentLabel", &m_usWinDescentLabel, "m_usWinDescentEdit", &m_usWinDescentEdit,
             false);
    m_fmCheckButton = checkButton(fm, metrics, "m_fmCheckButton");
    vboxLayout->addWidget(m_fontMetricsGroupBox);

    m_ItalicAngleGroupBox = OTFForm::make<QGroupBox>(form, "m_ItalicAngleGroupBox");
    QWidget* it = m_ItalicAngleGroupBox;
    auto* italic = OTFForm::vboxOn(it, "vboxLayout6", 2, &groupMargins);
    auto* italicColumns = OTFForm::hbox("hboxLayout12", 6, &none);
    italic->addLayout(italicColumns);
    auto* italicLeft = OTFForm::vbox("vboxLayout7", 6, &none);
    auto* italicRight = OTFForm::vbox("vboxLayout8", 6, &none);
    italicColumns->addLayout(italicLeft);
    italicColumns->addItem(horizontalSpacer());
    italicColumns->addLayout(italicRight);
    fieldRow(it, italicLeft, "m_post_italicAngle_label", &m_post_italicAngle_label, "m_post_italicAngle_edit",
             &m_post_italicAngle_edit, false);
    fieldRow(it, italicLeft, "m_hhea_caretSlopeRise_label", &m_hhea_caretSlopeRise_label,
             "m_hhea_caretSlopeRise_edit", &m_hhea_caretSlopeRise_edit, false);
    fieldRow(it, italicLeft, "m_hhea_caretSlopeRun_label", &m_hhea_caretSlopeRun_label, "m_hhea_caretSlopeRun_edit",
             &m_hhea_caretSlopeRun_edit, false);
    // Fills the place beside the italicAngle row. Without it the 'vhea' rise and run would sit one
    // line higher than the 'hhea' values they belong next to.
    italicRight->addItem(new QSpacerItem(4, 23, QSizePolicy::Minimum, QSizePolicy::Fixed));
    fieldRow(it, italicRight, "m_vhea_caretSlopeRise_label", &m_vhea_caretSlopeRise_label,
             "m_vhea_caretSlopeRise_edit", &m_vhea_caretSlopeRise_edit, false);
    fieldRow(it, italicRight, "m_vhea_caretSlopeRun_label", &m_vhea_caretSlopeRun_label,
             "m_vhea_caretSlopeRun_edit", &m_vhea_caretSlopeRun_edit, false);
    m_itCheckButton = checkButton(it, italic, "m_itCheckButton");
    vboxLayout->addWidget(m_ItalicAngleGroupBox);

    QFont headFont(QStringLiteral("Sans Serif"), 9);
    // Lets Qt pick another sans serif face where the named family is not installed.
    headFont.setStyleHint(QFont::SansSerif);
    // These four label the values that the checks start from; the other rows are targets or just
    // shown.
    for (QLabel* label : {m_fsSelectionLabel, m_ascenderLabel, m_descenderLabel, m_post_italicAngle_label})
        label->setFont(headFont);

    retranslateUi(form);
    // Finds children by object name, so it has to follow their creation. The "Check" buttons do
    // not depend on it: the page connects them itself.
    QMetaObject::connectSlotsByName(form);
}

// Sets texts and nothing else, so it can run again after a change of language, but not before
// setupUi has created the widgets.
void Ui_OTFCheckerHead::retranslateUi(QWidget* form)
{
    // The form class is no QObject and has no tr of its own. The context string must match the one
    // in the translation files, or the texts stay untranslated.
    auto tr = [](const char* text) { return QCoreApplication::translate("OTFCheckerHead", text); };
    form->setWindowTitle(tr("Form"));
    // The checks read the three group titles back as their names in reports and log messages, so a
    // new title changes those too.
    m_styleGroupBox->setTitle(tr("Weight and Style"));
    m_fontMetricsGroupBox->setTitle(tr("Font Metrics"));
    m_ItalicAngleGroupBox->setTitle(tr("Italic Angle"));
    // valueCaption builds the same wording from a field path for the change report; a new style of
    // label should be followed there.
    m_fsSelectionLabel->setText(tr("'OS/2' table : fsSelection"));
    m_usWeightClassLabel->setText(tr("'OS/2' table : usWeightClass"));
    m_macStyleLabel->setText(tr("'head' table : macStyle"));
    m_ascenderLabel->setText(tr("'hhea' table : ascender"));
    m_sTypoAscenderLabel->setText(tr("'OS/2' table : sTypoAscender"));
    m_usWinAscentLabel->setText(tr("'OS/2' table : usWinAscent"));
    m_descenderLabel->setText(tr("'hhea' table : descender"));
    m_sTypoDescenderLabel->setText(tr("'OS/2' table : sTypoDescender"));
    m_usWinDescentLabel->setText(tr("'OS/2' table : usWinDescent"));
    m_post_italicAngle_label->setText(tr("'post' table : italicAngle"));
    m_hhea_caretSlopeRise_label->setText(tr("'hhea' table : caretSlopeRise"));
    m_hhea_caretSlopeRun_label->setText(tr("'hhea' table : caretSlopeRun"));
    m_vhea_caretSlopeRise_label->setText(tr("'vhea' table : caretSlopeRise"));
    m_vhea_caretSlopeRun_label->setText(tr("'vhea' table : caretSlopeRun"));
    for (QPushButton* button : {m_wsCheckButton, m_fmCheckButton, m_itCheckButton})
        button->setText(tr("Check"));
}
