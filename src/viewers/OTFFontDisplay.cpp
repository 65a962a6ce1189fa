/*
 * Connects the controls of the font viewer to its glyph grid and keeps them in step when the file,
 * font or encoding changes. The grid holds the state, and the window reads it back from there, for
 * example to print. Check boxes and spin boxes act on the grid directly, while typed ranges pass
 * through takeSelection, which parses them and rewrites the field to show what was understood.
 * Refilling a combo can emit signals that change the grid, so the slots either block them or
 * depend on them, and the order of their calls matters.
 */
#include "viewers/OTFFontDisplay.h"

#include "app/QZEBSettings.h"
#include "app/postMessage.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphview/QZEBffFontWidget.h"
#include "glyphview/QZEBffPrintLayout.h"
#include "glyphview/displayHelpers.h"
#include "viewers/viewerSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

#include <string>
#include <vector>

namespace {

// Show-flag bits the printed grid forces: filled glyphs, no antialiasing.
constexpr int filledGlyphBit = 0x20000;
constexpr int antialiasingBit = 0x40000;

// The ranges as they were read, in hexadecimal wide enough for the largest
// end, behind the typed label: numbers are C literals, so "0400" is octal and
// the user only sees what that meant when the field says it back.
QString understoodText(const QString& label, ZEBIndexSelection& selection)
{
    // The selection must not be empty, because back() needs a range; takeSelection returns before
    // this call if nothing was read. The width follows the end of the last range: 0x7e gives 2
    // bytes, 0x1f600 gives 3.
    const uint32_t largest = selection.ranges().back().second;
    const int bytes = largest <= 0xffff ? 2 : largest <= 0xffffff ? 3 : 4;
    return (label.isEmpty() ? QString() : label + QLatin1Char(' ')) + QString::fromLatin1(selection.toString(bytes));
}

// The text up to the last ':' is a label and is not read. Only its last item
// (after its last ',') stays in the field as the label of what was read;
// items before it, such as the ranges of an earlier label, are returned in
// `skipped`, so that the field never shows ranges the grid does not have.
QString labelOf(const QString& typed, QString* skipped)
{
    skipped->clear();
    // For "Latin: 0x20-0x7e, Greek: 0x370-0x3ff" the last colon follows Greek. The text before it
    // splits at its last comma, so "Latin: 0x20-0x7e" is skipped and "Greek:" is returned, with
    // its colon.
    const qsizetype colon = typed.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    const QString before = typed.left(colon + 1);
    const qsizetype comma = before.lastIndexOf(QLatin1Char(','));
    // Without a comma the whole prefix is the label, and skipped stays empty, so the caller gives
    // no warning.
    if (comma < 0)
        return before.trimmed();
    *skipped = before.left(comma).trimmed();
    return before.mid(comma + 1).trimmed();
}

// A selection typed into a range combo. What was read replaces the typed text
// in the field and its history entry; a text without any range leaves both.
// Items that could not be read are named, since they change the grid not at all.
ZEBIndexSelection takeSelection(QComboBox* combo, const QString& what, const QString& text)
{
    ZEBIndexSelection selection;
    std::vector<std::string> unread;
    selection.fromString(text.toLocal8Bit().constData(), &unread);
    if (!unread.empty()) {
        QStringList items;
        for (const std::string& item : unread)
            items << QLatin1Char('"') + QString::fromLocal8Bit(item) + QLatin1Char('"');
        postMessage(OTFFontDisplay::tr("[WARNING] %1: could not read %2 (numbers as in C: 0x for hexadecimal, "
                                       "a leading 0 for octal).")
                        .arg(what, items.join(QStringLiteral(", "))),
                    true);
    }
    QString skipped;
    const QString label = labelOf(text, &skipped);
    if (!skipped.isEmpty())
        postMessage(OTFFontDisplay::tr("[WARNING] %1: the text up to the last \":\" is a label and is skipped, so "
                                       "\"%2\" was not read.")
                        .arg(what, skipped),
                    true);
    // The edits below would otherwise emit editTextChanged, and an emptied field would reset the
    // grid from inside this function. The caller passes the result to the grid once instead.
    const QSignalBlocker quiet(combo);
    // True if the typed text is itself the current history entry. Only then may the entry be
    // removed or renamed; otherwise the current index belongs to some other text.
    const bool entered = combo->currentIndex() >= 0 && combo->currentText() == text;
    if (selection.isEmpty()) {
        if (entered)
            combo->removeItem(combo->currentIndex());
        combo->setEditText(QString());
        return selection;
    }
    const QString understood = understoodText(label, selection);
    if (entered && understood != text) {
        const int same = combo->findText(understood);
        // The understood text may already be in the history. The typed entry is then dropped in
        // favour of the older one, which is looked up again because the removal shifts later
        // entries: with the typed text at 3 and its equal at 5, the equal moves to 4.
        if (same >= 0 && same != combo->currentIndex()) {
            combo->removeItem(combo->currentIndex());
            combo->setCurrentIndex(combo->findText(understood));
        } else {
            combo->setItemText(combo->currentIndex(), understood);
        }
    }
    combo->setEditText(understood);
    return selection;
}

} // namespace

OTFFontDisplay::OTFFontDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    // The saved options are restored before any signal is connected, so they reach the grid
    // together through pushViewOptions and not one by one.
    syncSettings(false);
    pushViewOptions();
    m_varselrange_combo->hide();

    QZEBffFontWidget* grid = m_fontwidget;
    connect(m_image_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowImage);
    connect(m_outline_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowOutline);
    connect(m_points_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowPoints);
    connect(m_numbers_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowNumbers);
    connect(m_fontbox_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowFontBox);
    // The hhea, typo and win boxes each drive two grid options, ascender and descender, so the
    // pairs are switched together here and in pushViewOptions.
    connect(m_hhea_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowAscender);
    connect(m_hhea_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowDescender);
    connect(m_typo_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowTypoAscender);
    connect(m_typo_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowTypoDescender);
    connect(m_win_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowWinAscender);
    connect(m_win_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowWinDescender);
    connect(m_gridfit_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowGridFit);
    connect(m_grayscale_checkbox, &QCheckBox::toggled, grid, &QZEBffFontWidget::setShowGrayScale);
    // currentIndexChanged also fires when code changes the index, which setFontIndex relies on.
    // The font combo uses activated, which only a user's choice emits, so filling it doesn't call
    // setFontIndex.
    connect(m_code_combo, &QComboBox::currentIndexChanged, this, &OTFFontDisplay::setCmapSubtable);
    connect(m_ttc_combo, &QComboBox::activated, this, &OTFFontDisplay::setFontIndex);
    connect(m_split_spinbox, &QSpinBox::valueChanged, grid, &QZEBffFontWidget::setColumns);
    connect(m_zoom_spinbox, &QSpinBox::valueChanged, grid, &QZEBffFontWidget::setZoomIndex);
    connect(grid, &QZEBffFontWidget::selectNode, this, &OTFFontDisplay::selectNode);
    connect(grid, &QZEBffFontWidget::takeNode, this, &OTFFontDisplay::takeNode);
    connect(m_button_print, &QPushButton::clicked, this, &OTFFontDisplay::print);
    // Each range combo needs two signals: editTextChanged catches the field being emptied, and
    // textActivated delivers a finished entry. Half-typed ranges leave the grid as it is.
    connect(m_coderange_combo, &QComboBox::editTextChanged, this, &OTFFontDisplay::setEmptyCodeSelection);
    connect(m_coderange_combo, &QComboBox::textActivated, this, &OTFFontDisplay::setCodeSelection);
    connect(m_varselrange_combo, &QComboBox::editTextChanged, this, &OTFFontDisplay::setEmptyVarselSelection);
    connect(m_varselrange_combo, &QComboBox::textActivated, this, &OTFFontDisplay::setVarselSelection);
}

OTFFontDisplay::~OTFFontDisplay() = default;

// Null if the grid has no file or its file is not a QZEBffOTF.
QZEBffOTF* OTFFontDisplay::otf() const
{
    return qobject_cast<QZEBffOTF*>(m_fontwidget->file);
}

uint OTFFontDisplay::fontIndex() const
{
    return m_fontwidget->fontIndex;
}

// Sends the state of all view controls explicitly, since toggled and valueChanged fire only on a
// change and a control still at its form default would never report itself.
void OTFFontDisplay::pushViewOptions()
{
    QZEBffFontWidget* grid = m_fontwidget;
    grid->setShowImage(m_image_checkbox->isChecked());
    grid->setShowOutline(m_outline_checkbox->isChecked());
    grid->setShowPoints(m_points_checkbox->isChecked());
    grid->setShowNumbers(m_numbers_checkbox->isChecked());
    grid->setShowFontBox(m_fontbox_checkbox->isChecked());
    grid->setShowAscender(m_hhea_checkbox->isChecked());
    grid->setShowDescender(m_hhea_checkbox->isChecked());
    grid->setShowTypoAscender(m_typo_checkbox->isChecked());
    grid->setShowTypoDescender(m_typo_checkbox->isChecked());
    grid->setShowWinAscender(m_win_checkbox->isChecked());
    grid->setShowWinDescender(m_win_checkbox->isChecked());
    grid->setShowGridFit(m_gridfit_checkbox->isChecked());
    grid->setShowGrayScale(m_grayscale_checkbox->isChecked());
    grid->setZoomIndex(m_zoom_spinbox->value());
    grid->setColumns(m_split_spinbox->value());
}

// Empties the fields and their histories without telling the grid, because the blocked signals
// keep the setEmpty slots from running.
void OTFFontDisplay::clearSelectionCombos()
{
    for (QComboBox* combo : {m_coderange_combo, m_varselrange_combo}) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->setEditText(QString());
    }
}

void OTFFontDisplay::setOTF(QZEBffOTF* file, uint fontIndex)
{
    setDisplayWindowTitle(this, tr("Font Viewer"), file);
    fillFontIndexCombo(m_ttc_combo, m_ttc_groupbox, file, int(fontIndex));
    {
        // The grid starts in glyph index order below, matching entry 0.
        const QSignalBlocker quiet(m_code_combo);
        FillEncodingCombo(m_code_combo, file, fontIndex, QString(), 0);
    }
    m_fontwidget->setFontInfo(file, fontIndex);
    clearSelectionCombos();
    // Glyph index order needs no variation selectors; setCmapSubtable shows the field again for an
    // encoding that has them.
    m_varselrange_combo->hide();
}

void OTFFontDisplay::setFontIndex(int fontIndex)
{
    // The grid must change font first, because the refill below can call setCmapSubtable, whose
    // index has to refer to the new font. The caption is also read before the refill replaces the
    // entries.
    m_fontwidget->setFontIndex(uint(fontIndex));
    const QString encoding = m_code_combo->currentText();
    // The grid went back to glyph index order, entry 0 after the refill; an
    // encoding of the same caption in the new font reaches the grid through
    // setCmapSubtable.
    FillEncodingCombo(m_code_combo, m_fontwidget->file, uint(fontIndex), encoding, 0);
    clearSelectionCombos();
    // Repeated here because setCmapSubtable doesn't run if the refill leaves the index unchanged.
    m_varselrange_combo->setVisible(m_fontwidget->selectorBytes != 0);
}

// Hides the QWidget slot of the same name. The grid is focused last, so keyboard input ends up
// there.
void OTFFontDisplay::setFocus()
{
    QWidget::setFocus(Qt::OtherFocusReason);
    m_fontwidget->setFocus(Qt::OtherFocusReason);
}

// Typed ranges are codes of the previous encoding, so their fields are emptied on a switch. The
// selector field appears only if the grid reports selector bytes for the new one.
void OTFFontDisplay::setCmapSubtable(int index)
{
    m_fontwidget->setCmapSubtable(index);
    clearSelectionCombos();
    m_varselrange_combo->setVisible(m_fontwidget->selectorBytes != 0);
}

void OTFFontDisplay::setEmptyCodeSelection(const QString& text)
{
    if (text.isEmpty())
        m_fontwidget->setCodeSelection(ZEBIndexSelection());
}

// A text without a readable range yields an empty selection, the same value the grid gets when the
// field is emptied.
void OTFFontDisplay::setCodeSelection(const QString& text)
{
    m_fontwidget->setCodeSelection(takeSelection(m_coderange_combo, tr("Code ranges"), text));
}

void OTFFontDisplay::setEmptyVarselSelection(const QString& text)
{
    if (text.isEmpty())
        m_fontwidget->setVarselSelection(ZEBIndexSelection());
}

void OTFFontDisplay::setVarselSelection(const QString& text)
{
    m_fontwidget->setVarselSelection(takeSelection(m_varselrange_combo, tr("Variation selector ranges"), text));
}

// Prints what the grid currently shows, but with its own copy of the flags: 0x40001 becomes
// 0x20001, filled and without antialiasing, while the grid on screen keeps its setting.
void OTFFontDisplay::print()
{
    const QZEBffFontWidget* grid = m_fontwidget;
    QZEBffPrintLayout layout;
    layout.printFontOverview(this, grid->file, grid->fontIndex, grid->encoding, m_coderange_combo->currentText(),
                             m_varselrange_combo->currentText(), (grid->showFlags | filledGlyphBit) & ~antialiasingBit,
                             grid->columns, grid->zoomIndex);
}

// One path serves both directions, so saving and restoring can't drift apart in their keys.
// Renaming a key, such as "/display/font/hhea", loses the value users have stored under it.
void OTFFontDisplay::syncSettings(bool save)
{
    const QString prefix = QStringLiteral("/display/font/");
    const std::pair<const char*, QCheckBox*> boxes[] = {
        {"image", m_image_checkbox},   {"outline", m_outline_checkbox}, {"points", m_points_checkbox},
        {"numbers", m_numbers_checkbox}, {"fontbox", m_fontbox_checkbox}, {"hhea", m_hhea_checkbox},
        {"typo", m_typo_checkbox},     {"win", m_win_checkbox},         {"gridfit", m_gridfit_checkbox},
        {"grayscale", m_grayscale_checkbox}};
    for (const auto& [key, box] : boxes)
        syncCheckBox(prefix + QLatin1String(key), box, save);
    syncSpinBox(prefix + QStringLiteral("zoom"), m_zoom_spinbox, save);
    syncSpinBox(prefix + QStringLiteral("split"), m_split_spinbox, save);
    QZEBSettings::syncGeometry(prefix + QStringLiteral("geometry"), this, save);
}

// Qt sends this event only when the viewer itself gains focus; its child widgets receive their
// own.
void OTFFontDisplay::focusInEvent(QFocusEvent* event)
{
    OTFDisplay::focusInEvent(event);
    emit focusChanged(true);
}

void OTFFontDisplay::focusOutEvent(QFocusEvent* event)
{
    OTFDisplay::focusOutEvent(event);
    emit focusChanged(false);
}
