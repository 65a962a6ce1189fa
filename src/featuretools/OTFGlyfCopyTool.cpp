/*
 * Keeps two parallel sides, source and target, in step with the user's choice and hands both to
 * CopyGlyph. A choice runs down a chain: from the font combo to updateSourceTTCCombo or
 * updateTargetTTCCombo, then to updateSourceScroll or updateTargetScroll, which set the main node
 * pointer and the glyph range, and last to showSourceGlyph or showTargetGlyph, which fill cell,
 * scroll bar and fields. The later steps read the main node pointers, so the chain must run in
 * that order. The copy takes its glyph indices from the cells, not from the index fields.
 */
#include "featuretools/OTFGlyfCopyTool.h"

#include "app/QZEBDialogs.h"
#include "app/QZEBSettings.h"
#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffXNode.h"
#include "featuretools/glyphCopy.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphview/QZEBffCharStyle.h"
#include "glyphview/QZEBffOpenFiles.h"
#include "glyphview/displayHelpers.h"
#include "sfnt/sfnt_fieldpaths.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// Validator types and modes (QZEBffValidator).
constexpr int kTypeUShort = 10;
constexpr int kTypeULong = 17;
constexpr int kModeDecimal = 1;
constexpr int kModeHexadecimal = 2;
constexpr unsigned kFieldLength = 4;
// Margin around the glyph in the cells, per cent.
constexpr int kCellZoom = 10;

// The cast runs only after the node test; a file of another kind gives null, which the callers
// treat as no font chosen.
QZEBffOTF* fontFile(QZEBffFile* file)
{
    return QZEBffOTF::isFontFileNode(file) ? static_cast<QZEBffOTF*>(file) : nullptr;
}

// Whether a font has a Unicode subtable for the whole repertoire.
bool hasFullRepertoire(QZEBffOTFMainNode* main)
{
    if (!main)
        return false;
    // Walks List#0, List#1 and so on; the first index without a readable platformID ends the list.
    for (unsigned i = 0;; ++i) {
        const QByteArray row = "cmap/List#" + QByteArray::number(i);
        bool ok = false;
        const int platform = QZEBff::integerAt(main, (row + "/platformID").constData(), &ok);
        if (!ok)
            return false;
        const int encoding = QZEBff::integerAt(main, (row + "/encodingID").constData());
        // These are the OpenType pairs for Unicode beyond U+FFFF. A font with only platform 3,
        // encoding 1 runs to the end of the list and gives false.
        if ((platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6)))
            return true;
    }
}

// Shows glyph g in one side's cell, scroll bar and index field. Only what
// differs is set, with its signals blocked so that the change does not come
// back as a new selection.
void showGlyphIn(QZEBffCharWidget* cell, QScrollBar* scroll, QLineEdit* gidEdit, const QZEBffValidator* gidValidator,
                 unsigned g)
{
    if (g != cell->charIndex) {
        const QSignalBlocker blocker(cell);
        cell->setCharInfo(g);
    }
    if (int(g) != scroll->value()) {
        const QSignalBlocker blocker(scroll);
        scroll->setValue(int(g));
    }
    const QString text = gidValidator->integerToText(int(g));
    if (text != gidEdit->text()) {
        const QSignalBlocker blocker(gidEdit);
        gidEdit->setText(text);
    }
}

} // namespace

OTFGlyfCopyTool::OTFGlyfCopyTool(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    syncSettings(false);
    // Both code fields share this validator, as both index fields share the next one.
    m_unicode_validator = new QZEBffValidator(this, kTypeUShort, kModeHexadecimal, kFieldLength);
    m_gid_validator = new QZEBffValidator(this, kTypeUShort, kModeDecimal, kFieldLength);
    setWindowTitle(QCoreApplication::applicationName() + QLatin1Char(' ') + tr("Glyph Copy Tool"));
    m_source_charwidget->setZoomIndex(kCellZoom);
    m_target_charwidget->setZoomIndex(kCellZoom);
    // A cell starts drawing nothing: the two cells show the glyphs' images,
    // smoothed, in their boxes.
    for (QZEBffCharWidget* cell : {m_source_charwidget, m_target_charwidget})
        cell->setShowFlags(ShowImage | ShowCharBox | ShowAntialiased | ShowGrayScale);
    m_source_gid_edit->setValidator(m_gid_validator);
    m_target_gid_edit->setValidator(m_gid_validator);
    m_source_unicode_edit->setValidator(m_unicode_validator);
    m_target_unicode_edit->setValidator(m_unicode_validator);

    connect(m_copy_button, &QPushButton::clicked, this, &OTFGlyfCopyTool::apply);
    connect(m_same_as_source_checkbox, &QCheckBox::toggled, this, &OTFGlyfCopyTool::fitTargetToSourceFont);
    connect(m_source_gid_edit, &QLineEdit::editingFinished, this, &OTFGlyfCopyTool::selectSourceGID);
    connect(m_source_unicode_edit, &QLineEdit::editingFinished, this, &OTFGlyfCopyTool::selectSourceUnicode);
    connect(m_target_gid_edit, &QLineEdit::editingFinished, this, &OTFGlyfCopyTool::selectTargetGID);
    connect(m_target_unicode_edit, &QLineEdit::editingFinished, this, &OTFGlyfCopyTool::selectTargetUnicode);
    // QCoreApplication itself declares no fileNodesChanged, so the signal is looked up by name at
    // run time and connected only if the application's own class has it.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("fileNodesChanged()") >= 0)
            connect(app, SIGNAL(fileNodesChanged()), this, SLOT(updateFontCombos()));
    connect(m_source_font_combo, &QComboBox::currentIndexChanged, this, &OTFGlyfCopyTool::updateSourceTTCCombo);
    connect(m_target_font_combo, &QComboBox::currentIndexChanged, this, &OTFGlyfCopyTool::updateTargetTTCCombo);
    // activated comes only from a choice by the user, unlike currentIndexChanged. Code that sets
    // or refills these two combos must therefore call the scroll update itself.
    connect(m_source_ttc_combo, &QComboBox::activated, this, &OTFGlyfCopyTool::updateSourceScroll);
    connect(m_target_ttc_combo, &QComboBox::activated, this, &OTFGlyfCopyTool::updateTargetScroll);
    connect(m_source_scroll, &QScrollBar::valueChanged, this, &OTFGlyfCopyTool::updateSourceCharWidget);
    connect(m_target_scroll, &QScrollBar::valueChanged, this, &OTFGlyfCopyTool::updateTargetCharWidget);
    connect(m_supersede_checkbox, &QCheckBox::toggled, this, &OTFGlyfCopyTool::updateSupersedeMode);
    connectOpenFileButton(m_open_button);

    // Runs after the connections and fills both sides for the first time, since the main node
    // pointers are still null here.
    updateFontCombos();
    updateSupersedeMode(m_supersede_checkbox->isChecked());
}

OTFGlyfCopyTool::~OTFGlyfCopyTool() = default;

void OTFGlyfCopyTool::syncSettings(bool save)
{
    QZEBSettings::syncGeometry(QStringLiteral("/tool/glyfcopy/geometry"), this, save);
}

QZEBffOTF* OTFGlyfCopyTool::sourceFile() const
{
    return fontFile(fileOfCombo(m_source_font_combo, -1));
}

QZEBffOTF* OTFGlyfCopyTool::targetFile() const
{
    return fontFile(fileOfCombo(m_target_font_combo, -1));
}

int OTFGlyfCopyTool::sourceFontIndex() const
{
    // An empty combo has the current index -1, which counts as font 0.
    return std::max(0, m_source_ttc_combo->currentIndex());
}

int OTFGlyfCopyTool::targetFontIndex() const
{
    return std::max(0, m_target_ttc_combo->currentIndex());
}

int OTFGlyfCopyTool::sourceGidValue() const
{
    return m_gid_validator->textToInteger(m_source_gid_edit->text());
}

int OTFGlyfCopyTool::targetGidValue() const
{
    return m_gid_validator->textToInteger(m_target_gid_edit->text());
}

unsigned OTFGlyfCopyTool::sourceUnicodeValue() const
{
    return unsigned(m_unicode_validator->textToInteger(m_source_unicode_edit->text()));
}

unsigned OTFGlyfCopyTool::targetUnicodeValue() const
{
    return unsigned(m_unicode_validator->textToInteger(m_target_unicode_edit->text()));
}

void OTFGlyfCopyTool::setSourceUnicodeText(unsigned code)
{
    const QSignalBlocker blocker(m_source_unicode_edit);
    // Code 0 stands for "no code" and shows as an empty field.
    m_source_unicode_edit->setText(code ? m_unicode_validator->integerToText(int(code)) : QString());
}

void OTFGlyfCopyTool::setTargetUnicodeText(unsigned code)
{
    const QSignalBlocker blocker(m_target_unicode_edit);
    m_target_unicode_edit->setText(code ? m_unicode_validator->integerToText(int(code)) : QString());
}

void OTFGlyfCopyTool::followCodeWidth(QZEBffOTFMainNode* main)
{
    m_unicode_validator->setType(hasFullRepertoire(main) ? kTypeULong : kTypeUShort);
}

void OTFGlyfCopyTool::updateFontCombos()
{
    updateFileCombo(m_source_font_combo);
    updateFileCombo(m_target_font_combo);
    // currentIndexChanged stays silent when the index is the same although another file may now
    // stand behind it, so both chains are run by hand. The source goes first because the target
    // may copy its indices.
    updateSourceTTCCombo(m_source_font_combo->currentIndex());
    updateTargetTTCCombo(m_target_font_combo->currentIndex());
    fitTargetToSourceFont(m_same_as_source_checkbox->isChecked());
}

void OTFGlyfCopyTool::updateSourceTTCCombo(int entry)
{
    fillFontIndexCombo(m_source_ttc_combo, nullptr, fileOfCombo(m_source_font_combo, entry), 0);
    // Filling the combo does not emit activated, so the glyph range is brought up to date here.
    updateSourceScroll(m_source_ttc_combo->currentIndex());
    fitTargetToSourceFont(m_same_as_source_checkbox->isChecked());
}

void OTFGlyfCopyTool::updateTargetTTCCombo(int entry)
{
    fillFontIndexCombo(m_target_ttc_combo, nullptr, fileOfCombo(m_target_font_combo, entry), 0);
    updateTargetScroll(m_target_ttc_combo->currentIndex());
}

void OTFGlyfCopyTool::fitTargetToSourceFont(bool on)
{
    if (on) {
        // The font must be set before the collection index: a changed font index runs
        // updateTargetTTCCombo, which refills the index combo and would undo a choice made
        // earlier.
        m_target_font_combo->setCurrentIndex(m_source_font_combo->currentIndex());
        m_target_ttc_combo->setCurrentIndex(m_source_ttc_combo->currentIndex());
        // setCurrentIndex does not emit activated, so the target's main node and range are renewed
        // explicitly.
        updateTargetScroll(m_source_ttc_combo->currentIndex());
        m_target_font_combo->setEnabled(false);
        m_target_ttc_combo->setEnabled(false);
    } else {
        m_target_font_combo->setEnabled(true);
        updateTargetTTCCombo(m_target_font_combo->currentIndex());
    }
}

void OTFGlyfCopyTool::updateSourceScroll(int fontIndex)
{
    // Read before anything changes, so that the same glyph index is shown again in the new font as
    // far as its range allows.
    const int remembered = sourceGidValue();
    fontIndex = std::max(0, fontIndex);
    QZEBffOTF* file = sourceFile();
    const int count = file ? file->glyphCount(unsigned(fontIndex)) : 0;
    // Set before showSourceGlyph and updateMessageLine below, which both read it.
    m_source_main_node = file ? QZEBffOTF::mainNodeOf(file, fontIndex) : nullptr;
    followCodeWidth(m_source_main_node);
    m_source_charwidget->setFontInfo(file, uint(fontIndex));
    {
        // Lowering the maximum can clamp the value and emit valueChanged, which would show a glyph
        // halfway through the update. showSourceGlyph sets the value afterwards: a remembered
        // index 900 in a font of 500 glyphs becomes 499.
        const QSignalBlocker blocker(m_source_scroll);
        m_source_scroll->setMaximum(std::max(0, count - 1));
    }
    watchFile(file, SLOT(watchSourceFormat(const char*)));
    showSourceGlyph(remembered, true);
    fitTargetToSourceFont(m_same_as_source_checkbox->isChecked() && m_target_font_combo->isEnabled());
    updateMessageLine();
}

void OTFGlyfCopyTool::updateTargetScroll(int fontIndex)
{
    // Must be read first: the new maximum and the call of updateTargetCharWidget below can both
    // rewrite the index field. The remembered index is shown last and so wins.
    const int remembered = targetGidValue();
    fontIndex = std::max(0, fontIndex);
    QZEBffOTF* file = targetFile();
    const int count = file ? file->glyphCount(unsigned(fontIndex)) : 0;
    m_target_main_node = file ? QZEBffOTF::mainNodeOf(file, fontIndex) : nullptr;
    followCodeWidth(m_target_main_node);
    m_target_charwidget->setFontInfo(file, uint(fontIndex));
    m_target_scroll->setMaximum(std::max(0, count - 1));
    watchFile(file, SLOT(watchTargetFormat(const char*)));
    if (count > 0)
        updateTargetCharWidget(m_target_scroll->value());
    showTargetGlyph(remembered, true);
    updateMessageLine();
}

// The text starts empty and is set in any case, so a warning about an earlier pair of fonts
// disappears once the sizes agree or one is unknown. Source 2048 and target 1000 give 2.048, shown
// as 2.05.
void OTFGlyfCopyTool::updateMessageLine()
{
    bool sourceOk = false;
    bool targetOk = false;
    const int sourceUnits =
        m_source_main_node ? QZEBff::integerAt(m_source_main_node, SfntPath::kHeadUnitsPerEm, &sourceOk) : 0;
    const int targetUnits =
        m_target_main_node ? QZEBff::integerAt(m_target_main_node, SfntPath::kHeadUnitsPerEm, &targetOk) : 0;
    QString text;
    // A broken 'head' with 0 units per em gives no size to compare.
    if (sourceOk && targetOk && sourceUnits > 0 && targetUnits > 0 && sourceUnits != targetUnits)
        text = tr("Units per em differ (source %1, target %2): the glyph is copied unscaled, at %3 times "
                  "its size.")
                   .arg(sourceUnits)
                   .arg(targetUnits)
                   .arg(double(sourceUnits) / double(targetUnits), 0, 'g', 3);
    m_message_label->setText(text);
}

// Leaves the slot connected to one file at most. The file watched before is not remembered, so the
// slot is taken off every open file first, which also prevents a double connection when the same
// file is chosen again. Only the given slot is removed; the other side may be watching the same
// file.
void OTFGlyfCopyTool::watchFile(QZEBffOTF* file, const char* slot)
{
    for (QZEBffFile* open : QZEBffOpenFiles::files())
        if (open)
            disconnect(open, SIGNAL(formatChanged(const char*)), this, slot);
    if (file)
        connect(file, SIGNAL(formatChanged(const char*)), this, slot);
}

void OTFGlyfCopyTool::showSourceGlyph(int index, bool updateCode)
{
    // -1 means that no glyph was found and shows glyph 0. Larger indices stop at the last glyph:
    // 700 with a maximum of 499 shows 499.
    unsigned g = index == -1 ? 0u : unsigned(index);
    g = std::min(g, unsigned(m_source_scroll->maximum()));
    showGlyphIn(m_source_charwidget, m_source_scroll, m_source_gid_edit, m_gid_validator, g);
    // selectSourceUnicode passes false, because codeOfGlyph could replace the typed code by
    // another one of the same glyph, or by none.
    if (updateCode)
        setSourceUnicodeText(m_source_main_node ? m_source_main_node->codeOfGlyph(g) : 0);
}

// Differs from the source side in that the cell may stay where it is. When superseding, a typed
// code without a glyph must not move the selection off a glyph that has no code yet, so that the
// code can be given to that glyph. Example: glyph 57 has no code and U+20AC is typed but unmapped;
// index is -1, all four conditions are false, and 57 stays selected for the copy.
void OTFGlyfCopyTool::showTargetGlyph(int index, bool updateCode)
{
    // Taken before showGlyphIn changes the cell.
    const unsigned shown = m_target_charwidget->charIndex;
    const bool shownHasCode =
        m_target_main_node && shown != unsigned(-1) && m_target_main_node->codeOfGlyph(shown) != 0;
    const bool follows = updateCode || (index != -1 && unsigned(index) <= unsigned(m_target_scroll->maximum())) ||
                         shownHasCode || !m_supersede_checkbox->isChecked();
    unsigned g = index == -1 ? 0u : unsigned(index);
    g = std::min(g, unsigned(m_target_scroll->maximum()));
    if (follows)
        showGlyphIn(m_target_charwidget, m_target_scroll, m_target_gid_edit, m_gid_validator, g);
    // updateCode also forces follows, so a code written here belongs to the glyph now shown.
    if (updateCode)
        setTargetUnicodeText(m_target_main_node ? m_target_main_node->codeOfGlyph(g) : 0);
}

void OTFGlyfCopyTool::selectSourceGID()
{
    showSourceGlyph(sourceGidValue(), true);
}

void OTFGlyfCopyTool::selectSourceUnicode()
{
    const unsigned code = sourceUnicodeValue();
    // Without a font the index is -1, just as for an unmapped code, and glyph 0 is shown. The
    // typed code is then written back to the field.
    showSourceGlyph(m_source_main_node ? m_source_main_node->glyphOfCode(code) : -1, false);
    setSourceUnicodeText(code);
}

void OTFGlyfCopyTool::selectTargetGID()
{
    showTargetGlyph(targetGidValue(), true);
}

void OTFGlyfCopyTool::selectTargetUnicode()
{
    const unsigned code = targetUnicodeValue();
    showTargetGlyph(m_target_main_node ? m_target_main_node->glyphOfCode(code) : -1, false);
    setTargetUnicodeText(code);
}

void OTFGlyfCopyTool::updateSourceCharWidget(int value)
{
    showSourceGlyph(value < 0 ? -1 : value, true);
}

void OTFGlyfCopyTool::updateTargetCharWidget(int value)
{
    showTargetGlyph(value < 0 ? -1 : value, true);
}

void OTFGlyfCopyTool::updateSupersedeMode(bool on)
{
    if (on) {
        m_target_gid_label->setText(tr("Target Glyph Index (GID):"));
        m_copy_button->setText(tr("Supersede Target Glyph by Source Glyph"));
        return;
    }
    m_target_gid_label->setText(tr("Glyph Index (GID) Selector:"));
    m_copy_button->setText(tr("Append Source Glyph to Target Font"));
    // Superseding may have held the cell on a glyph without a code. Appending lets the cell follow
    // the code, so the typed code is looked up again.
    if (targetUnicodeValue() != 0)
        selectTargetUnicode();
}

void OTFGlyfCopyTool::watchSourceFormat(const char*)
{
}

void OTFGlyfCopyTool::watchTargetFormat(const char*)
{
}

void OTFGlyfCopyTool::apply()
{
    QZEBffOTF* source = sourceFile();
    QZEBffOTF* target = targetFile();
    QZEBffXNode sourceHandle(source);
    QZEBffXNode targetHandle(target);
    const bool supersede = m_supersede_checkbox->isChecked();
    // -1 in place of a glyph index asks for the source glyph to be appended.
    const int targetGid = supersede ? int(m_target_charwidget->charIndex) : -1;
    const QString error =
        CopyGlyph(sourceHandle, unsigned(sourceFontIndex()), targetHandle, unsigned(targetFontIndex()),
                  int(m_source_charwidget->charIndex), targetGid, targetUnicodeValue(),
                  m_copy_instructions_checkbox->isChecked(), true);
    if (!error.isEmpty()) {
        const QString text = tr("[ERROR] Glyph Copy Tool failure : %1.").arg(error);
        QZEBMessageBoxRequest box;
        box.icon = QMessageBox::Warning;
        box.parent = this;
        box.title = tr("Glyph Copy Tool");
        box.text = text;
        QZEBDialogs::messageBox(box);
        postMessage(text, true);
    } else if (target && target->changedFlag) {
        if (m_save_target_checkbox->isChecked()) {
            QZEBMessageBoxRequest question;
            question.icon = QMessageBox::Question;
            question.parent = this;
            question.title = tr("Glyph Copy Tool");
            question.text = tr("Save changes to file \"%1\"?").arg(target->filePath);
            question.buttons = QMessageBox::Yes | QMessageBox::No;
            question.defaultButton = QMessageBox::No;
            if (QZEBDialogs::messageBox(question) == QMessageBox::Yes)
                target->store();
        }
        // Tested again because store may have run in between. The warning comes when saving was
        // not ticked, was declined, or left the flag set.
        if (target->changedFlag) {
            const QString text = tr("[WARNING] Glyph display may fail because target font has not been saved.");
            QZEBMessageBoxRequest box;
            box.icon = QMessageBox::Warning;
            box.parent = this;
            box.title = tr("Glyph Copy Tool");
            box.text = text;
            QZEBDialogs::messageBox(box);
            postMessage(text, true);
        }
    }
    // Reads the glyph count anew, which an append has raised, and keeps the index in the field.
    updateTargetScroll(m_target_ttc_combo->currentIndex());
    // Needs the new maximum from the line above: 500 glyphs end at 499, and after an append the
    // bar goes to 500, whose valueChanged shows the new glyph.
    if (!supersede)
        m_target_scroll->setValue(m_target_scroll->maximum());
    // When both sides show the same font, the source's range and cell are out of date as well.
    if (source && source == target && m_source_ttc_combo->currentIndex() == m_target_ttc_combo->currentIndex())
        updateSourceScroll(m_source_ttc_combo->currentIndex());
}
