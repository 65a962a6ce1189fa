/*
 * Turns the glyph records behind font table nodes into plain vectors of glyph ids, and shows such
 * vectors in combo boxes or as drawn preview lines. The collecting functions copy the ids out of
 * the records, so the widgets filled from them hold no pointer into a table. No state is kept here
 * between calls: a grid's row widgets are found again by object name on each refill. Each combo
 * carries its row number as id, which with an item index leads back to the glyph through
 * GlyphRowsAt over the same rows.
 */
#include "layoutviewer/lookupViewSupport.h"

#include "datatree/QZEBffXNode.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphview/displayHelpers.h"
#include "grapheditor/QZEBffTextView.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabList.h"
#include "sfnt/sfnt_glyphrun.h"
#include "sfnt/sfnt_layoutlists.h"
#include "widgets/QZEBIDComboBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {

// Low bits of an OpenType ValueFormat; the device table bits from 0x0010 up are not tested here.
constexpr int kXPlacement = 0x0001;
constexpr int kYPlacement = 0x0002;
constexpr int kXAdvance = 0x0004;
constexpr int kYAdvance = 0x0008;

// The cast to Record is unchecked, so the caller must name the type the node really holds. Null
// comes back when the validated node is not a QZEBffOTFTabList or has no record.
template <class Record>
Record* recordOf(QZEBffXNode& handle)
{
    auto* list = qobject_cast<QZEBffOTFTabList*>(handle.validate());
    return list ? static_cast<Record*>(list->intern()) : nullptr;
}

} // namespace

void FillGlyphCombo(QComboBox* combo, const GlyphList& glyphs, QZEBffNode* fontMain, uint32_t* currentGid,
                    bool append, bool keepCurrent)
{
    if (!combo)
        return;
    // Read before clear(), which would lose it.
    const QString previous = combo->currentText();
    if (!append)
        combo->clear();
    if (auto* main = qobject_cast<QZEBffOTFMainNode*>(fontMain)) {
        for (uint32_t gid : glyphs) {
            QString name;
            main->glyphNameInfo(name, gid, false);
            // Several unnamed glyphs can share this text, so the id in the user data is what tells
            // items apart.
            combo->addItem(name.isEmpty() ? QStringLiteral(".unknown.") : name, QVariant::fromValue(gid));
        }
    }
    if (keepCurrent) {
        // The match is by name, so among equal names the first item wins; case counts because "a"
        // and "A" are different glyphs. If the name is gone, the current item is left as the
        // refill set it.
        const int found = combo->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0)
            combo->setCurrentIndex(found);
    }
    if (currentGid)
        *currentGid = combo->currentIndex() >= 0 ? combo->currentData().toUInt() : 0xFFFFFFFFu;
    // A single item offers no choice, so the box is disabled then as well as when empty.
    combo->setEnabled(combo->count() > 1);
}

void FillListGlyphCombo(QComboBox* combo, QZEBffNode* list, const char* field, bool append, bool keepCurrent)
{
    std::vector<unsigned> values;
    collectListValues(values, list, field, false);
    const GlyphList glyphs(values.begin(), values.end());
    FillGlyphCombo(combo, glyphs, QZEBffOTF::mainNodeOf(list, 0), nullptr, append, keepCurrent);
}

// Null rows hide the container, while an empty vector leaves it visible with all its rows hidden.
void FillGlyphComboRows(const GlyphRows* rows, QObject* receiver, const char* slot, QWidget* container,
                        QZEBffNode* fontMain, bool reverseNumbering)
{
    auto* grid = container ? qobject_cast<QGridLayout*>(container->layout()) : nullptr;
    if (grid) {
        const int n = rows ? int(rows->size()) : 0;
        for (int r = 0; r < n; ++r) {
            const QString labelName = QStringLiteral("label%1").arg(r);
            auto* label = container->findChild<QLabel*>(labelName);
            if (!label) {
                label = new QLabel();
                label->setObjectName(labelName);
                label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                grid->addWidget(label, r, 0);
            }
            // Only the label is reversed: with three rows the labels read 2, 1, 0 while the combo
            // ids stay 0, 1, 2.
            label->setText(QString::number(reverseNumbering ? n - 1 - r : r));
            const QString comboName = QStringLiteral("combo%1").arg(r);
            auto* combo = container->findChild<QZEBIDComboBox*>(comboName);
            if (!combo) {
                combo = new QZEBIDComboBox();
                combo->setObjectName(comboName);
                combo->id = r;
                // Connected only on creation, since connecting a reused combo again would run the
                // slot twice per signal. A reused combo therefore keeps the receiver and slot of
                // the call that made it.
                QObject::connect(combo, SIGNAL(activated(int, int)), receiver, slot);
                QObject::connect(combo, SIGNAL(highlighted(int, int)), receiver, slot);
                grid->addWidget(combo, r, 1);
            }
            // Lets the box resize to the new names during the refill; the policy restored
            // afterwards would by itself settle the size at the first showing.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            FillGlyphCombo(combo, (*rows)[size_t(r)], fontMain, nullptr, false, false);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
            label->show();
            combo->show();
        }
        // Rows are created from 0 upwards without gaps and never deleted, so the first number with
        // neither widget ends the surplus. Going from five rows to three hides rows 3 and 4.
        for (int r = n;; ++r) {
            auto* label = container->findChild<QLabel*>(QStringLiteral("label%1").arg(r));
            auto* combo = container->findChild<QZEBIDComboBox*>(QStringLiteral("combo%1").arg(r));
            if (!label && !combo)
                break;
            if (label)
                label->hide();
            if (combo) {
                combo->clear();
                combo->hide();
            }
        }
    }
    if (container)
        container->setVisible(rows != nullptr);
}

int GlyphRowsAt(int row, int index, const GlyphRows& rows)
{
    if (row < 0 || index < 0 || size_t(row) >= rows.size() || size_t(index) >= rows[size_t(row)].size())
        return -1;
    return int(rows[size_t(row)][size_t(index)]);
}

bool CollectClassGlyphs(GlyphList& out, uint32_t classValue, QZEBffXNode& classDef, QZEBffXNode& coverage)
{
    out.clear();
    const auto* classes = recordOf<GlyphClassDefinitionLayoutIndexListList>(classDef);
    const auto* covered = recordOf<CoverageIndexList>(coverage);
    if (!classes)
        return false;
    // Tested before the range check, which would reject this value, but after the null check, so a
    // missing class definition still fails.
    if (classValue == kNoGlyphClass)
        return true;
    if (classValue >= classes->Count || !classes->Rows)
        return false;
    const CoverageIndexList& row = classes->Rows[classValue];
    // Without a coverage record every glyph of the class passes. A class with no glyph array gives
    // an empty list and still counts as success.
    for (uint16_t i = 0; row.Glyphs && i < row.Count; ++i)
        if (!covered || GlyphListIndexOf(covered, row.Glyphs[i]) >= 0)
            out.push_back(row.Glyphs[i]);
    return true;
}

bool CollectGlyphRows(GlyphRows& out, QZEBffXNode& lists, bool reverse)
{
    out.clear();
    const auto* record = recordOf<GlyphClassDefinitionLayoutIndexListList>(lists);
    if (!record)
        return false;
    out.resize(record->Count);
    for (uint16_t i = 0; record->Rows && i < record->Count; ++i) {
        // With four rows in reverse, i = 0 reads row 3 and i = 3 reads row 0.
        const CoverageIndexList& row = record->Rows[reverse ? record->Count - 1 - i : i];
        out[i].assign(row.Glyphs, row.Glyphs ? row.Glyphs + row.Count : row.Glyphs);
    }
    return true;
}

// On failure the loop stops at the offending class, and out keeps its full size with the remaining
// rows empty.
bool CollectRuleClassGlyphs(GlyphRows& out, QZEBffXNode& classSequence, QZEBffXNode& classDef,
                            QZEBffXNode& coverage, bool reverse)
{
    out.clear();
    const auto* sequence = recordOf<CoverageIndexList>(classSequence);
    if (!sequence)
        return false;
    // Copied: reading the class definition may rebind the sequence's node.
    const std::vector<uint16_t> classes(sequence->Glyphs, sequence->Glyphs ? sequence->Glyphs + sequence->Count
                                                                           : sequence->Glyphs);
    out.resize(classes.size());
    bool ok = true;
    QZEBffXNode none;
    for (size_t i = 0; ok && i < classes.size(); ++i) {
        const size_t p = reverse ? classes.size() - 1 - i : i;
        // The coverage follows the sequence position, not the output row: with three classes in
        // reverse, position 0 lands in out[2], and that row is the filtered one.
        ok = CollectClassGlyphs(out[i], classes[p], classDef, p == 0 ? coverage : none);
    }
    return ok;
}

void ShowValueFormatWidgets(int valueFormat, QWidget* xPlacement, QWidget* yPlacement, QWidget* xAdvance,
                            QWidget* yAdvance)
{
    const std::pair<QWidget*, int> fields[] = {
        {xPlacement, kXPlacement}, {yPlacement, kYPlacement}, {xAdvance, kXAdvance}, {yAdvance, kYAdvance}};
    // A format of 0x0005 shows the x placement and x advance widgets and hides the other two.
    for (const auto& [widget, bit] : fields)
        if (widget)
            widget->setVisible((valueFormat & bit) != 0);
}

QString PreviewCutNote(size_t leftOut)
{
    return QCoreApplication::translate("OTFLookupDisplay", " - the preview shows the first %1 glyphs of a line; %2 "
                                                           "more are left out.")
        .arg(kMaxPreviewGlyphs)
        .arg(qulonglong(leftOut));
}

size_t LayoutViewEntryAllowance(uint64_t tableLength)
{
    constexpr uint64_t kBaseEntries = 4096;
    // A table of 10000 bytes allows 4096 + 5000 = 9096 entries; the cap is 16777216. Halving
    // before the addition keeps the sum from overflowing.
    return size_t(std::min<uint64_t>(kBaseEntries + tableLength / 2, uint64_t(1) << 24));
}

size_t DrawPreviewLines(QZEBffTextView* view, QZEBffNode* fontMain, double ppem, int showFlags,
                        const std::vector<PreviewLine>& lines, double lineStep)
{
    if (!view)
        return 0;
    size_t leftOut = 0;
    QZEBffFile* file = fontMain ? fontMain->fileNode() : nullptr;
    const uint fontIndex = fontMain ? uint(QZEBffOTF::fontIndexOf(fontMain)) : 0;
    // A font without a glyph box (all zero) would stack the lines on one
    // another: they stand one em apart then.
    const double step = lineStep > 0 ? lineStep : 1.0;
    view->beginUpdate();
    view->setLineCount(int(lines.size()));
    for (size_t line = 0; line < lines.size(); ++line) {
        const PreviewLine& glyphs = lines[line];
        const size_t shown = std::min(glyphs.size(), kMaxPreviewGlyphs);
        // A line of 300 glyphs shows 256 and adds 44 here. Glyphs skipped below because
        // prepareGlyphChange refuses them are not counted.
        leftOut += glyphs.size() - shown;
        view->setGlyphCount(int(line), int(shown));
        // Placing a line makes its first glyph: an empty line stays empty.
        if (!glyphs.empty())
            view->setLinePosition(int(line), 0, double(line) * step * ppem);
        for (size_t column = 0; column < shown; ++column) {
            if (!view->prepareGlyphChange(int(line), int(column)))
                continue;
            const PreviewGlyph& g = glyphs[column];
            view->setGlyph(int(line), int(column), file, fontIndex, g.glyph, ppem, ppem, g.xPlacement, g.yPlacement,
                           g.xAdvance, g.yAdvance, showFlags, g.colour, 0);
            view->commitGlyphChange(int(line), int(column));
        }
    }
    view->endUpdate();
    view->showSceneStart();
    return leftOut;
}
