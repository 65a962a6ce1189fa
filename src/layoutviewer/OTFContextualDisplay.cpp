#include "layoutviewer/OTFContextualDisplay.h"

#include "app/QZEBSettings.h"
#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphview/displayHelpers.h"
#include "layoutviewer/lookupEngine.h"
#include "sfnt/sfnt_glyphrun.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>

namespace {

const char* const kPpemKey = "/display/layout/context/ppem";
// Subtable format numbers that also serve as the kind in a ContextRecord; the range test in
// contextKind relies on them being consecutive.
constexpr int kGlyphBased = 1;
constexpr int kClassBased = 2;
constexpr int kCoverageBased = 3;

} // namespace

const QColor OTFContextualDisplay::appliedColour(0, 128, 32, 192);
const QColor OTFContextualDisplay::failedColour(255, 0, 0, 192);

// The settings are restored before the signals are connected, so setting the spin box here does
// not start a redraw while no lookup is bound. The glyph run is created once, reused for each
// context and freed in the destructor.
OTFContextualDisplay::OTFContextualDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFLookupDisplay(parent, flags), run(GlyphRunNew())
{
    setupUi(this);
    syncSettings(false);
    connect(m_text_scroll, &QScrollBar::valueChanged, this, &OTFContextualDisplay::setCurrentContext);
    connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFContextualDisplay::updateContextString);
}

OTFContextualDisplay::~OTFContextualDisplay()
{
    GlyphRunFree(&run);
}

// On restoring, the spin box's current value is passed as the default, so a missing key leaves the
// form's preset in place.
void OTFContextualDisplay::syncSettings(bool save)
{
    if (save)
        QZEBSettings::setValue(QLatin1String(kPpemKey), m_ppem_spinbox->value());
    else
        m_ppem_spinbox->setValue(QZEBSettings::value(QLatin1String(kPpemKey), m_ppem_spinbox->value()).toInt());
    OTFLookupDisplay::syncSettings(save);
}

bool OTFContextualDisplay::isLookupSupported() const
{
    return (tableKind == kGpos && (lookupType == 7 || lookupType == 8))
        || (tableKind == kGsub && (lookupType == 5 || lookupType == 6));
}

void OTFContextualDisplay::setLookup(QZEBffNode* list)
{
    OTFLookupDisplay::setLookup(list);
    m_title_label->setText(lookupCaption());
    collectContexts();
    resetIndexSlider(m_text_scroll, int(contexts.size()));
    // Called directly because the scroll bar emits valueChanged only when its value differs: going
    // from one lookup at context 0 to another at context 0 would otherwise leave the old context
    // on show.
    setCurrentContext(m_text_scroll->value());
    setVisible(qobject_cast<QZEBffList*>(subTableHandle.validate()) != nullptr);
}

// Returns the format itself when it is 1 to 3 and 0 otherwise, so format 4 gives 0 and ends in the
// warning of collectContexts.
int OTFContextualDisplay::contextKind(int subTableIndex)
{
    const int format = subTableFormat(unsigned(subTableIndex));
    return format >= kGlyphBased && format <= kCoverageBased ? format : 0;
}

void OTFContextualDisplay::collectContexts()
{
    contexts.clear();
    auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
    const int n = subtables ? int(subtables->count()) : 0;
    // Subtables visited and contexts listed take from one allowance the
    // table's size sets; the note on glyph-based subtables comes once.
    const size_t allowance = LayoutViewEntryAllowance(shownTableLength());
    bool glyphBasedNoted = false;
    // The index counts the subtables visited, so subtables that add no context use up the
    // allowance too. With an allowance of 10 and 20 rules in subtable 0, ten rules are listed and
    // the loop ends at subtable 1, since 1 + 10 is not below 10.
    for (int i = 0; i < n && size_t(i) + contexts.size() < allowance; ++i) {
        const int kind = contextKind(i);
        const int format = subTableFormat(unsigned(i));
        if (kind == kGlyphBased) {
            if (!glyphBasedNoted)
                postMessage(tr("[NOTE] Glyph based (chaining) contextual lookup not yet supported."), true);
            glyphBasedNoted = true;
        } else if (kind == kClassBased) {
            subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
            QZEBffNode* rules = subtables && subtables->selectElement(unsigned(i))
                ? subtables->findNode((QByteArray(tableKindName()) + "/ClassRules").constData())
                : nullptr;
            auto* list = qobject_cast<QZEBffList*>(rules);
            // A subtable whose rule list cannot be found leaves the list null and simply adds no
            // contexts.
            for (int r = 0; list && r < int(list->count()) && size_t(i) + contexts.size() < allowance; ++r)
                contexts.push_back({i, format, r, kClassBased});
        } else if (kind == kCoverageBased) {
            contexts.push_back({i, format, -1, kCoverageBased});
        } else {
            postMessage(tr("[WARNING] Unknown Context type in %1 Lookup #%2 Subtable #%3")
                            .arg(tableKind == kGpos ? QStringLiteral("GPOS") : QStringLiteral("GSUB"))
                            .arg(lookupIndex)
                            .arg(i),
                        true);
        }
    }
    // No context counts as current after the list is rebuilt, so setCurrentContext does not take
    // an equal index in the new list for the one already shown.
    currentContext = -1;
}

// The steps depend on their order: the rows are read through the handles, and the combo boxes and
// preview are filled from the rows.
void OTFContextualDisplay::setCurrentContext(int k)
{
    if (k == currentContext)
        return;
    // An index outside the list becomes -1 and still runs through all the steps, which empties the
    // handles, rows and preview of the previous context.
    if (k < 0 || size_t(k) >= contexts.size())
        k = -1;
    currentContext = k;
    updateSubtitle();
    bindContextHandles();
    gatherContextRows();
    fillGlyphCombos();
    updateContextString();
}

void OTFContextualDisplay::updateSubtitle()
{
    if (currentContext < 0) {
        m_subtitle_label->setText(tr("Subtable information not available."));
        return;
    }
    const ContextRecord& c = contexts[size_t(currentContext)];
    QString text = QStringLiteral("%1#%2, %3 %4 ")
                       .arg(QStringLiteral("SubTable"))
                       .arg(c.subTableIndex)
                       .arg(QLatin1String(formatFieldName()))
                       .arg(c.format);
    if (c.kind == kGlyphBased)
        text += tr("(glyph index based).");
    else if (c.kind == kClassBased)
        text += tr("(glyph class based), %1#%2.").arg(QStringLiteral("ClassRules")).arg(c.ruleIndex);
    else if (c.kind == kCoverageBased)
        text += tr("(glyph coverage based).");
    else
        text += tr("(unknown context type).");
    if (previewLeftOut > 0)
        text += PreviewCutNote(previewLeftOut);
    m_subtitle_label->setText(text);
}

const char* OTFContextualDisplay::ruleNodeName() const
{
    // The chaining types are GPOS 8 and GSUB 6; the rule node's name in the data tree depends on
    // this.
    const bool chaining = (tableKind == kGpos && lookupType == 8) || (tableKind == kGsub && lookupType == 6);
    return chaining ? "ChainContextRule" : "ContextRule";
}

void OTFContextualDisplay::bindContextHandles()
{
    // All handles are emptied first because no kind of context sets every one: a coverage-based
    // context has no class definitions, and must not keep those of a class-based context shown
    // before it.
    for (QZEBffXNode* h : {&coverageHandle, &backtrackClassDefHandle, &inputClassDefHandle, &lookaheadClassDefHandle,
                           &backtrackHandle, &inputHandle, &lookaheadHandle, &lookupRecordsHandle})
        h->setNode(nullptr);
    if (currentContext < 0)
        return;
    const ContextRecord& c = contexts[size_t(currentContext)];
    const QByteArray kind(tableKindName());
    const auto bind = [&](QZEBffXNode& handle, const QByteArray& path) {
        // Every lookup below selects the subtable (and rule) again: binding
        // one handle may load other elements of the lists on the way.
        auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
        QZEBffNode* node = subtables && subtables->selectElement(unsigned(c.subTableIndex))
            ? subtables->findNode(path.constData())
            : nullptr;
        handle.setNode(node);
    };
    if (c.kind == kClassBased) {
        // Rule 3 of a chaining lookup gives the table name followed by
        // /ClassRules#3/ChainContextRule, to which the name of each sequence is added.
        const QByteArray rule = kind + "/ClassRules#" + QByteArray::number(c.ruleIndex) + '/' + ruleNodeName();
        bind(backtrackHandle, rule + "/Backtrack");
        bind(inputHandle, rule + "/Input");
        bind(lookaheadHandle, rule + "/Lookahead");
        bind(lookupRecordsHandle, rule + "/Lookup");
        bind(coverageHandle, kind + "/Coverage");
        bind(backtrackClassDefHandle, kind + "/BacktrackClassDef");
        bind(inputClassDefHandle, kind + "/InputClassDef");
        bind(lookaheadClassDefHandle, kind + "/LookaheadClassDef");
    } else if (c.kind == kCoverageBased) {
        bind(backtrackHandle, kind + "/Backtrack");
        bind(inputHandle, kind + "/Input");
        bind(lookaheadHandle, kind + "/Lookahead");
        bind(lookupRecordsHandle, kind + "/Lookup");
    }
}

void OTFContextualDisplay::gatherContextRows()
{
    backtrackRows.clear();
    inputRows.clear();
    lookaheadRows.clear();
    if (currentContext < 0)
        return;
    // Stands in for the coverage argument of the context sequences. Only the input gets the real
    // one, because in OpenType the subtable's coverage table restricts the first input glyph.
    QZEBffXNode none;
    if (contexts[size_t(currentContext)].kind == kClassBased) {
        CollectRuleClassGlyphs(backtrackRows, backtrackHandle, backtrackClassDefHandle, none, true);
        CollectRuleClassGlyphs(inputRows, inputHandle, inputClassDefHandle, coverageHandle, false);
        CollectRuleClassGlyphs(lookaheadRows, lookaheadHandle, lookaheadClassDefHandle, none, false);
    } else {
        CollectGlyphRows(backtrackRows, backtrackHandle, true);
        CollectGlyphRows(inputRows, inputHandle, false);
        CollectGlyphRows(lookaheadRows, lookaheadHandle, false);
    }
}

void OTFContextualDisplay::fillGlyphCombos()
{
    QZEBffNode* font = qobject_cast<QZEBffOTFMainNode*>(fontHandle.validate());
    // A sequence that is missing or has no position offers nothing to
    // choose: its box is hidden.
    const auto shown = [](const QZEBffXNode& h, const GlyphRows& rows) {
        return !h.isEmpty() && !h.path().isEmpty() && !rows.empty() ? &rows : nullptr;
    };
    // SLOT names are matched as text at run time, so renaming a select slot or changing its
    // parameters still compiles but breaks the connection. The signature here has to agree with
    // the header.
    FillGlyphComboRows(shown(backtrackHandle, backtrackRows), this, SLOT(selectBacktrackGlyph(int, int)),
                       m_backtrack_groupbox, font, true);
    FillGlyphComboRows(shown(inputHandle, inputRows), this, SLOT(selectInputGlyph(int, int)), m_input_groupbox, font,
                       false);
    FillGlyphComboRows(shown(lookaheadHandle, lookaheadRows), this, SLOT(selectLookaheadGlyph(int, int)),
                       m_lookahead_groupbox, font, false);
}

void OTFContextualDisplay::updateContextString()
{
    const int b = int(backtrackRows.size());
    const int i = int(inputRows.size());
    setGlyphCount(0, b + i + int(lookaheadRows.size()));
    showRows(0, 0, contextColour, backtrackRows);
    showRows(0, b, inputColour, inputRows);
    showRows(0, b + i, contextColour, lookaheadRows);
    showResult(applyContextLookups());
}

// Places the lookahead after the run's present length, not after the input count, since a
// substitution can change the number of glyphs. If 3 input glyphs become 1 after 2 backtrack
// glyphs, the lookahead starts at column 3.
void OTFContextualDisplay::showResult(bool applied)
{
    const int b = int(backtrackRows.size());
    const int r = int(GlyphRunLength(run));
    setGlyphCount(1, b + r + int(lookaheadRows.size()));
    showRows(1, 0, contextColour, backtrackRows);
    showRun(1, b, applied ? appliedColour : failedColour);
    showRows(1, b + r, contextColour, lookaheadRows);
    render();
}

bool OTFContextualDisplay::applyContextLookups()
{
    const int b = int(backtrackRows.size());
    // The returned length bounds the loop, not the requested one.
    const uint32_t n = GlyphRunSetLength(run, uint32_t(inputRows.size()));
    for (uint32_t i = 0; i < n; ++i) {
        const size_t column = size_t(b) + i;
        GlyphRunSetGlyph(run, i, column < lines[0].size() ? lines[0][column].glyph : -1);
        // The run still holds the positions of its previous use, so they are zeroed before the
        // records are applied again.
        GlyphRunSetPosition(run, i, 0, 0, 0, 0);
    }
    return ApplyLookupRecordArray(lookupHandle, lookupRecordsHandle, run, 0);
}

// The column is the same in both lines because the backtrack comes first. The lookups are not
// applied again, as the run is loaded from the input glyphs alone.
void OTFContextualDisplay::selectBacktrackGlyph(int row, int index)
{
    const int glyph = GlyphRowsAt(row, index, backtrackRows);
    showGlyph(0, row, contextColour, glyph);
    showGlyph(1, row, contextColour, glyph);
    render();
}

void OTFContextualDisplay::selectLookaheadGlyph(int row, int index)
{
    const int glyph = GlyphRowsAt(row, index, lookaheadRows);
    const int b = int(backtrackRows.size());
    showGlyph(0, b + int(inputRows.size()) + row, contextColour, glyph);
    showGlyph(1, b + int(GlyphRunLength(run)) + row, contextColour, glyph);
    render();
}

void OTFContextualDisplay::selectInputGlyph(int row, int index)
{
    showGlyph(0, int(backtrackRows.size()) + row, inputColour, GlyphRowsAt(row, index, inputRows));
    showResult(applyContextLookups());
}

void OTFContextualDisplay::setGlyphCount(int line, int count)
{
    // Shrinking matters as much as growing: it drops the tail a longer context or run left behind.
    lines[line].resize(size_t(count));
}

// Replaces the whole entry, so a glyph shown without position values also loses any adjustment
// held in that column. A negative column is ignored, and one past the end extends the line.
void OTFContextualDisplay::showGlyph(int line, int column, const QColor& colour, int glyph, int xPlacement,
                                     int yPlacement, int xAdvance, int yAdvance)
{
    if (column < 0)
        return;
    if (size_t(column) >= lines[line].size())
        lines[line].resize(size_t(column) + 1);
    lines[line][size_t(column)] = {glyph, colour, xPlacement, yPlacement, xAdvance, yAdvance};
}

void OTFContextualDisplay::showRows(int line, int firstColumn, const QColor& colour, const GlyphRows& rows)
{
    // A row stands for one position and shows its first glyph; an empty row becomes -1 and keeps
    // its column, so the positions after it do not shift.
    for (size_t r = 0; r < rows.size(); ++r)
        showGlyph(line, firstColumn + int(r), colour, rows[r].empty() ? -1 : int(rows[r].front()));
}

void OTFContextualDisplay::showRun(int line, int firstColumn, const QColor& colour)
{
    for (uint32_t i = 0; i < GlyphRunLength(run); ++i) {
        int16_t xp = 0, yp = 0, xa = 0, ya = 0;
        GlyphRunPosition(run, i, &xp, &yp, &xa, &ya);
        showGlyph(line, firstColumn + int(i), colour, GlyphRunGlyph(run, i), xp, yp, xa, ya);
    }
}

// Lays both lines out afresh at the current size, line 1 one font box
// height below line 0.
void OTFContextualDisplay::render()
{
    const size_t leftOut =
        DrawPreviewLines(m_text_view, fontHandle.validate(), m_ppem_spinbox->value(), showFlags, lines, fontBoxHeight);
    // The subtitle carries the note on glyphs left out, a count known only after drawing, so it is
    // written again when that count changes.
    if (leftOut != previewLeftOut) {
        previewLeftOut = leftOut;
        updateSubtitle();
    }
}
