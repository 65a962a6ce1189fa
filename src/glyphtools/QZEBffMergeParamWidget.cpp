/*
 * Collects everything a merge needs into one parameter record and shows such a record in the form.
 * buildForm() creates the named widgets first; the constructor then hands the font and glyph
 * controls to a selector, numbers the adjustment buttons and connects every source of change to
 * tellParameter(). getParameter() reads the record from the widgets, and showParameter() writes it
 * back with the change signals blocked, so that showing a value is not reported as an edit by the
 * user.
 */
#include "glyphtools/QZEBffMergeParamWidget.h"

#include "datatree/QZEBffValidator.h"
#include "glyphview/QZEBffCharSelector.h"
#include "glyphview/QZEBffCharWidget.h"
#include "glyphview/displayHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The context is the form's object name, not the class name; translations are looked up under it,
// and the text itself is returned when there is none.
QString formText(const char* text)
{
    return QCoreApplication::translate("QZEBffMergeSetup", text);
}

// The widget is made without a parent. It gets one when the layout that holds it is installed on a
// box or on the panel, so each widget made here has to be put into a layout.
template <class W, class... Args>
W* named(const char* name, Args&&... args)
{
    auto* widget = new W(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Takes over a finished layout: setLayout() makes the box its owner and the parent of the widgets
// in it, nested rows included. The layout must therefore not belong to another widget yet.
QGroupBox* group(const char* name, const char* title, QLayout* layout)
{
    auto* box = named<QGroupBox>(name, formText(title));
    layout->setContentsMargins(6, 0, 6, 6);
    box->setLayout(layout);
    return box;
}

} // namespace

QZEBffMergeParamWidget::QZEBffMergeParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QZEBParameterWidget<QZEBffFuncCharMergeParameter>(parent, flags)
{
    // Has to come first: the selector and the button group below take widgets that exist only
    // after this call, and findChild() finds them by the object names given there.
    buildForm();
    selector = new QZEBffCharSelector(this, fontCombo, fontIndexCombo, findChild<QPushButton*>("m_font_button"),
                                      preview, findChild<QScrollBar*>("m_gid_scroll"),
                                      findChild<QLineEdit*>("m_gid_edit"), findChild<QLineEdit*>("m_code_edit"));
    adjustments = new QButtonGroup(this);
    // The index becomes the button id and so the adjustment value stored in the parameter: 0 is
    // "LSB / LSB", 4 "Center Width", 6 "Numeric:". The order differs from the form, where "LSB /
    // RSB" (2) stands before "RSB / RSB" (1).
    static const char* const radios[] = {"m_lsblsb_radio", "m_rsbrsb_radio",    "m_lsbrsb_radio",   "m_rsblsb_radio",
                                         "m_width_radio",  "m_totalwidth_radio", "m_numeric_radio"};
    for (int id = 0; id < 7; ++id)
        adjustments->addButton(findChild<QRadioButton*>(QString::fromLatin1(radios[id])), id);
    validator = new QZEBffValidator(this, QZEBffValidator::Short, QZEBffValidator::Decimal, 4);
    for (QLineEdit* edit : {xEdit, yEdit, yOffsetEdit}) {
        edit->setValidator(validator);
        connect(edit, &QLineEdit::editingFinished, this, &QZEBffMergeParamWidget::tellParameter);
    }
    // The font, font index and glyph controls have no connection to tellParameter() of their own;
    // their changes arrive through this one signal.
    connect(selector, &QZEBffCharSelector::selChanged, this, &QZEBffMergeParamWidget::tellParameter);
    // buttonClicked() comes once for a click. toggled() would also come for the button that loses
    // its check, and for checks set by code.
    connect(adjustments, &QButtonGroup::buttonClicked, this, &QZEBffMergeParamWidget::tellParameter);
    connect(keepWidth, &QCheckBox::toggled, this, &QZEBffMergeParamWidget::tellParameter);
    connect(findChild<QPushButton*>("m_exec_button"), &QPushButton::clicked, this,
            &QZEBGraphicsEditorFunctionWidget::executeFunction);
}

void QZEBffMergeParamWidget::buildForm()
{
    setObjectName(QStringLiteral("QZEBffMergeSetup"));
    setWindowTitle(formText("Form"));
    resize(252, 494);
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("vboxLayout"));
    column->setContentsMargins(6, 6, 6, 6);

    auto* fontColumn = new QVBoxLayout;
    fontCombo = named<QComboBox>("m_font_combo");
    fontColumn->addWidget(fontCombo);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(named<QPushButton>("m_font_button", formText("Open Fonts ...")));
    fontRow->addStretch(1);
    fontIndexCombo = named<QComboBox>("m_fontindex_combo");
    fontRow->addWidget(fontIndexCombo);
    fontColumn->addLayout(fontRow);
    column->addWidget(group("m_font_groupbox", "Font", fontColumn));

    auto* glyphColumn = new QVBoxLayout;
    auto* previewRow = new QHBoxLayout;
    preview = named<QZEBffCharWidget>("m_gid_charwidget");
    preview->setMinimumSize(120, 120);
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setFrameShadow(QFrame::Raised);
    previewRow->addWidget(preview);
    previewRow->addWidget(named<QScrollBar>("m_gid_scroll", Qt::Vertical));
    glyphColumn->addLayout(previewRow);
    auto* glyphGrid = new QGridLayout;
    glyphGrid->setSpacing(2);
    glyphGrid->addWidget(named<QLabel>("m_gid_label", formText("Glyph Index (GID):")), 0, 0);
    glyphGrid->addWidget(named<QLineEdit>("m_gid_edit"), 0, 1);
    glyphGrid->addWidget(named<QLabel>("m_code_label", formText("Unicode:")), 1, 0);
    glyphGrid->addWidget(named<QLineEdit>("m_code_edit"), 1, 1);
    glyphColumn->addLayout(glyphGrid);
    column->addWidget(group("m_gid_groupbox", "Glyph", glyphColumn));

    auto* adjustGrid = new QGridLayout;
    adjustGrid->setSpacing(2);
    // Checked from the start, so checkedId() gives 0 and not -1 before the user has chosen.
    auto* lsblsb = named<QRadioButton>("m_lsblsb_radio", formText("LSB / LSB"));
    lsblsb->setChecked(true);
    adjustGrid->addWidget(lsblsb, 0, 0);
    adjustGrid->addWidget(named<QRadioButton>("m_lsbrsb_radio", formText("LSB / RSB")), 0, 1);
    adjustGrid->addWidget(named<QRadioButton>("m_rsbrsb_radio", formText("RSB / RSB")), 1, 0);
    adjustGrid->addWidget(named<QRadioButton>("m_rsblsb_radio", formText("RSB / LSB")), 1, 1);
    adjustGrid->addWidget(named<QRadioButton>("m_width_radio", formText("Center Width")), 2, 0);
    adjustGrid->addWidget(named<QRadioButton>("m_totalwidth_radio", formText("Center Total Width")), 2, 1);
    // The numeric choice and its two fields share one row across both grid columns. The radio
    // button still excludes the other six, as all seven join one button group in the constructor.
    auto* numericRow = new QHBoxLayout;
    numericRow->addWidget(named<QRadioButton>("m_numeric_radio", formText("Numeric:")));
    numericRow->addWidget(named<QLabel>("m_x_label", formText("X")));
    xEdit = named<QLineEdit>("m_x_edit");
    numericRow->addWidget(xEdit);
    numericRow->addWidget(named<QLabel>("m_y_label", formText("Y")));
    yEdit = named<QLineEdit>("m_y_edit");
    numericRow->addWidget(yEdit);
    adjustGrid->addLayout(numericRow, 3, 0, 1, 2);
    column->addWidget(group("m_adjustment_groupbox", "Adjustment", adjustGrid));

    auto* optionColumn = new QVBoxLayout;
    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(named<QLabel>("m_yoffset_label", formText("y-Offset")));
    yOffsetEdit = named<QLineEdit>("m_yoffset_edit");
    offsetRow->addWidget(yOffsetEdit);
    optionColumn->addLayout(offsetRow);
    keepWidth = named<QCheckBox>("m_keepwidth_checkbox", formText("Keep Character Width"));
    optionColumn->addWidget(keepWidth);
    column->addWidget(group("m_options_groupbox", "Options", optionColumn));

    column->addWidget(named<QPushButton>("m_exec_button", formText("Execute Merge")));
}

void QZEBffMergeParamWidget::getParameter(QZEBffFuncCharMergeParameter& p)
{
    // The font index below has three cases: with a file and an empty font list it is 0; with
    // neither it is -1, the current index of an empty combo box; with a filled list it is the
    // selected row, for example 2 for the third font.
    p.file = fileOfCombo(fontCombo, -1);
    // The font list names the fonts of a collection only; a single font is
    // font 0.
    p.fontIndex = fontIndexCombo->count() == 0 && p.file ? 0 : fontIndexCombo->currentIndex();
    p.glyphIndex = preview->charIndex;
    // The id given in the constructor, or -1 if no button is checked.
    p.adjustment = adjustments->checkedId();
    p.keepWidth = keepWidth->isChecked() ? 1 : 0;
    p.yOffset = validator->textToInteger(yOffsetEdit->text());
    p.x = validator->textToInteger(xEdit->text());
    p.y = validator->textToInteger(yEdit->text());
}

void QZEBffMergeParamWidget::showParameter(const QZEBffFuncCharMergeParameter& p)
{
    {
        // Only the selector's own signals are blocked; the combo boxes keep sending theirs. File,
        // font and glyph are set in this order because a font index has a meaning only within a
        // file, and a glyph index only within a font.
        const QSignalBlocker quiet(selector);
        selectFileInCombo(fontCombo, p.file.data());
        // An empty list has no row to select; getParameter() reads that case as font 0 when a file
        // is set.
        if (fontIndexCombo->count() > 0)
            fontIndexCombo->setCurrentIndex(p.fontIndex);
        selector->setGid(int(p.glyphIndex));
    }
    {
        const QSignalBlocker quiet(adjustments);
        // An adjustment without a button, such as -1 or 7, leaves the present choice as it is.
        if (QAbstractButton* button = adjustments->button(p.adjustment))
            button->setChecked(true);
    }
    {
        // toggled() also fires when code changes the box, so without the blocker tellParameter()
        // would run in the middle of the update, before the three number fields below hold their
        // new values.
        const QSignalBlocker quiet(keepWidth);
        keepWidth->setChecked(p.keepWidth != 0);
    }
    const std::pair<QLineEdit*, int32_t> edits[] = {{yOffsetEdit, p.yOffset}, {xEdit, p.x}, {yEdit, p.y}};
    // One loop serves all three number fields, each blocked only while its own text is set.
    for (const auto& [edit, value] : edits) {
        const QSignalBlocker quiet(edit);
        edit->setText(validator->integerToText(value));
    }
}
