// The bodies of 'GPOS' lookup blocks: single and pair adjustment, cursive and
// mark attachment; the contextual records go to the shared writer.
#include "featuretools/feaWriter.h"
#include "featuretools/feaWriterRecords.h"

#include "sfnt/sfnt_layout.h"

#include <map>
#include <set>

namespace {

// Delta values per packed word, by DeltaFormat 1 to 3.
int deltaBits(uint16_t format)
{
    return format == 1 ? 2 : format == 2 ? 4 : format == 3 ? 8 : 0;
}

// The device text, " <device NULL>" for none or a form the syntax cannot
// carry (variation indices).
std::string deviceText(const DeviceTable* device)
{
    const int bits = device ? deltaBits(device->DeltaFormat) : 0;
    if (!bits || !device->DeltaValue || device->EndSize < device->StartSize)
        return "<device NULL>";
    const uint32_t words = SfntDeviceWordCount(device);
    const int perWord = 16 / bits;
    std::string text;
    for (uint32_t size = device->StartSize; size <= device->EndSize; ++size) {
        const uint32_t n = size - device->StartSize;
        if (n / uint32_t(perWord) >= words)
            break;
        const uint16_t word = device->DeltaValue[n / uint32_t(perWord)];
        const int shift = 16 - bits * int(n % uint32_t(perWord) + 1);
        int value = (word >> shift) & ((1 << bits) - 1);
        if (value >= (1 << (bits - 1)))
            value -= 1 << bits;
        if (value == 0)
            continue;
        text += text.empty() ? "" : ", ";
        text += std::to_string(size) + " " + std::to_string(value);
    }
    return text.empty() ? "<device NULL>" : "<device " + text + ">";
}

// Whether a device table is a variation index: the value varies with the
// font's axes, which a feature file of a font without its design space cannot
// say.
bool isVariationIndex(const DeviceTable* device)
{
    return device && device->DeltaFormat == DEVICE_VARIATION_INDEX;
}

// A value record in its full form, "<x y xAdvance yAdvance>" with the device
// tables when there are any.
void writeValue(FeaWriterContext& ctx, uint16_t format, const ValueCell* cell, const ValueDeviceList* devices)
{
    ValueRecord v{};
    if (cell && *cell)
        SfntUnpackValueRecord(&v, format, cell);
    std::fprintf(ctx.file, "<%d %d %d %d", v.XPlacement, v.YPlacement, v.XAdvance, v.YAdvance);
    const int16_t offsets[4] = {v.XPlaDevice, v.YPlaDevice, v.XAdvDevice, v.YAdvDevice};
    std::string devicesText;
    bool any = false;
    bool varies = false;
    for (int16_t offset : offsets) {
        const DeviceTable* device = offset ? SfntFindValueDevice(devices, uint16_t(offset)) : nullptr;
        const std::string text = deviceText(device);
        any = any || text != "<device NULL>";
        varies = varies || isVariationIndex(device);
        devicesText += " " + text;
    }
    ctx.variedValues += varies ? 1 : 0;
    if (any)
        std::fputs(devicesText.c_str(), ctx.file);
    std::fputs(">", ctx.file);
    if (any) {
        // Kept for fontTools, which takes it; makeotf's value records end
        // with the fourth number.
        ++ctx.fdkDeviceValues;
        std::fputs(" # makeotf takes no device tables in value records\n       ", ctx.file);
    }
}

bool isNullValue(uint16_t format, const ValueCell* cell)
{
    if (!format || !cell || !*cell)
        return true;
    ValueRecord v{};
    SfntUnpackValueRecord(&v, format, cell);
    return !v.XPlacement && !v.YPlacement && !v.XAdvance && !v.YAdvance && !v.XPlaDevice && !v.YPlaDevice &&
           !v.XAdvDevice && !v.YAdvDevice;
}

using Covered = std::set<uint16_t>;

// Both formats share the record: format 1 holds one value record for all
// covered glyphs, format 2 one per glyph.
void singlePos(const SinglePosSubtable* s, uint16_t format, FeaWriterContext& ctx, Covered& covered)
{
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(s->Coverage, ctx.glyphCount);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const size_t v = format == 1 ? 0 : i;
        if (!s->Values || v >= (format == 1 ? 1u : s->ValueCount))
            break;
        if (!covered.insert(glyphs[i]).second)
            continue;
        FeaStartRule(ctx, "    pos ");
        FeaWriteGlyph(ctx, glyphs[i]);
        writeValue(ctx, s->ValueFormat, &s->Values[v], &s->Devices);
        std::fputs(";\n", ctx.file);
    }
}

void pairPos1(const PairPosFormat1Subtable* s, FeaWriterContext& ctx)
{
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(s->Coverage, ctx.glyphCount);
    for (size_t i = 0; i < glyphs.size() && i < s->PairSetCount && s->PairSets && !FeaStopped(ctx); ++i) {
        const PairSetTable& set = s->PairSets[i];
        for (uint32_t j = 0; j < set.PairValueCount && set.PairValueRecords; ++j) {
            const PairValueRecord& pair = set.PairValueRecords[j];
            FeaStartRule(ctx, "    pos ");
            FeaWriteGlyph(ctx, glyphs[i]);
            if (s->ValueFormat2) {
                writeValue(ctx, s->ValueFormat1, pair.Value1, &set.Devices);
                std::fputs(" ", ctx.file);
                FeaWriteGlyph(ctx, pair.SecondGlyph);
                writeValue(ctx, s->ValueFormat2, pair.Value2, &set.Devices);
            } else {
                FeaWriteGlyph(ctx, pair.SecondGlyph);
                writeValue(ctx, s->ValueFormat1, pair.Value1, &set.Devices);
            }
            std::fputs(";\n", ctx.file);
        }
    }
}

void pairPos2(const PairPosFormat2Subtable* s, uint32_t lookupIndex, uint32_t subIndex, FeaWriterContext& ctx)
{
    const ExpandedClassDefinition c1 = ExpandClassDefinitionTable(s->ClassDef1Format, s->ClassDef1, ctx.glyphCount);
    const ExpandedClassDefinition c2 = ExpandClassDefinitionTable(s->ClassDef2Format, s->ClassDef2, ctx.glyphCount);
    // First glyphs: the covered glyphs of each class of ClassDef1.
    std::map<uint16_t, std::vector<uint16_t>> first;
    for (uint16_t g : ExpandCoverageTable(s->Coverage, ctx.glyphCount))
        first[FeaClassOf(c1, g)].push_back(g);
    std::set<uint16_t> defined2;
    const std::string prefix = "@pp_" + std::to_string(lookupIndex) + "_" + std::to_string(subIndex);
    // A second class for the zero rule of a first class whose rows are all
    // zero: one the subtable defines anyway, else the lowest with glyphs.
    auto zeroRowClass = [&]() -> int {
        if (!defined2.empty())
            return *defined2.begin();
        for (uint32_t b = 1; b < s->Class2Count; ++b)
            if (!FeaClassGlyphs(c2, uint16_t(b)).empty())
                return int(b);
        return s->Class2Count && !FeaClassGlyphs(c2, 0).empty() ? 0 : -1;
    };
    std::set<uint16_t> defined1;
    auto writeRule = [&](uint32_t a, uint32_t b, const Class2Record* record) {
        if (defined1.insert(uint16_t(a)).second)
            FeaWriteClassDefinition(ctx, prefix + "_first_" + std::to_string(a), first[uint16_t(a)]);
        if (defined2.insert(uint16_t(b)).second)
            FeaWriteClassDefinition(ctx, prefix + "_second_" + std::to_string(b), FeaClassGlyphs(c2, uint16_t(b)));
        FeaStartRule(ctx, "    pos ");
        std::fprintf(ctx.file, "%s_first_%u ", prefix.c_str(), unsigned(a));
        if (s->ValueFormat2) {
            writeValue(ctx, s->ValueFormat1, record ? &record->Value1 : nullptr, &s->Devices);
            std::fprintf(ctx.file, " %s_second_%u ", prefix.c_str(), unsigned(b));
            writeValue(ctx, s->ValueFormat2, record ? &record->Value2 : nullptr, &s->Devices);
        } else {
            std::fprintf(ctx.file, "%s_second_%u ", prefix.c_str(), unsigned(b));
            writeValue(ctx, s->ValueFormat1, record ? &record->Value1 : nullptr, &s->Devices);
        }
        std::fputs(";\n", ctx.file);
    };
    for (uint32_t a = 0; a < s->Class1Count && s->Class1Records && !FeaStopped(ctx); ++a) {
        auto it = first.find(uint16_t(a));
        if (it == first.end() || !s->Class1Records[a])
            continue;
        bool any = false;
        for (uint32_t b = 0; b < s->Class2Count; ++b) {
            const Class2Record& record = s->Class1Records[a][b];
            if (isNullValue(s->ValueFormat1, &record.Value1) && isNullValue(s->ValueFormat2, &record.Value2))
                continue;
            if (FeaClassGlyphs(c2, uint16_t(b)).empty())
                continue;
            writeRule(a, b, &record);
            any = true;
        }
        // A shaper applies the first subtable whose coverage holds the first
        // glyph, zeros and all, and goes no further: a first class whose rows
        // are all zero keeps its coverage with one zero rule, or a later
        // subtable would kern its pairs.
        const int zero = any ? -1 : zeroRowClass();
        if (zero >= 0)
            writeRule(a, uint32_t(zero), nullptr);
    }
}

void cursivePos(const CursivePosFormat1Subtable* s, FeaWriterContext& ctx, Covered& covered)
{
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(&s->Coverage, ctx.glyphCount);
    if (glyphs.size() != s->EntryExitCount)
        std::fprintf(ctx.file, "# Error: NumVals (%d) == pCPF1ST->EntryExitCount (%d) expected.\n", int(glyphs.size()),
                     int(s->EntryExitCount));
    for (size_t i = 0; i < glyphs.size() && i < s->EntryExitCount && s->EntryExitRecords; ++i) {
        const EntryExitRecord& r = s->EntryExitRecords[i];
        if (!covered.insert(glyphs[i]).second)
            continue;
        FeaStartRule(ctx, "    pos cursive ");
        FeaWriteGlyph(ctx, glyphs[i]);
        FeaWriteAnchor(ctx, &r.EntryAnchor, r.EntryAnchorOffset != 0);
        std::fputs(" ", ctx.file);
        FeaWriteAnchor(ctx, &r.ExitAnchor, r.ExitAnchorOffset != 0);
        std::fputs(";\n", ctx.file);
    }
}

std::string markClassName(uint32_t c, uint32_t lookupIndex, uint32_t subIndex, const FeaWriterContext& ctx)
{
    return "@MARKS_CLASS_" + std::to_string(c) + "_LUT" + std::to_string(lookupIndex) + "_SUB" +
           std::to_string(subIndex) + ctx.markClassSuffix;
}

// What a glyph attaches to: a base glyph, a mark (component 0) or a component
// of a ligature.
using AttachKey = std::pair<uint16_t, uint16_t>;

// The mark attachment subtables of one lookup. A shaper tries a lookup's
// subtables in order, and the first whose mark and base coverages hold the
// pair and that has an anchor for it places the mark. A compiler, though,
// builds one subtable of a block and takes a mark in one class only: a
// subtable that shares a mark or a base with an earlier one of its block
// opens a new block, and the pairs that an earlier subtable already places are left out
// of the later ones (their marks get classes of their own where the pairs
// left out differ from mark to mark).
struct MarkAttachState {
    std::set<uint16_t> blockMarks;                   // marks of the current block
    std::set<uint16_t> blockBases;                   // bases, marks or ligatures attached to in it
    std::map<uint16_t, std::set<AttachKey>> placed;  // pairs placed by earlier subtables
};

// One mark class of a subtable, split by the attachments an earlier
// subtable already places: subclass k holds the marks that share `skip`.
struct MarkSubclass {
    std::string name;
    std::set<AttachKey> skip;
};

struct SubtableMarks {
    std::map<uint32_t, std::vector<MarkSubclass>> classes; // by class value
    std::vector<std::pair<uint16_t, uint32_t>> marks;      // mark glyph and its class, first listing
};

// The markClass statements of a subtable's mark array. keys: the attachment
// keys that the subtable's bases, marks or ligature components offer.
SubtableMarks markClasses(const CoverageTable* coverage, const MarkArrayTable& array, uint32_t classCount,
                          uint32_t lookupIndex, uint32_t subIndex, const std::set<AttachKey>& keys,
                          FeaWriterContext& ctx, MarkAttachState& state)
{
    SubtableMarks out;
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(coverage, ctx.glyphCount);
    std::set<uint16_t> seen;
    for (uint32_t m = 0; m < array.MarkCount && m < glyphs.size() && array.MarkRecords; ++m)
        if (array.MarkRecords[m].Class < classCount && seen.insert(glyphs[m]).second)
            out.marks.emplace_back(glyphs[m], array.MarkRecords[m].Class);
    // The FDK's compiler also takes one statement per base (or mark, or
    // ligature) in a block: a subtable that attaches to one the block has
    // opens a further block as well.
    bool shared = false;
    for (const auto& [glyph, c] : out.marks)
        shared = shared || state.blockMarks.count(glyph);
    for (const AttachKey& key : keys)
        shared = shared || state.blockBases.count(key.first);
    if (shared && ctx.splitBlock) {
        ctx.splitBlock();
        state.blockMarks.clear();
        state.blockBases.clear();
    }
    for (const AttachKey& key : keys)
        state.blockBases.insert(key.first);
    for (uint32_t c = 0; c < classCount; ++c) {
        for (uint32_t m = 0; m < array.MarkCount && m < glyphs.size() && array.MarkRecords; ++m) {
            const MarkRecord& record = array.MarkRecords[m];
            if (record.Class != c || state.blockMarks.count(glyphs[m]))
                continue;
            state.blockMarks.insert(glyphs[m]);
            std::set<AttachKey> skip;
            if (auto it = state.placed.find(glyphs[m]); it != state.placed.end())
                for (const AttachKey& key : it->second)
                    if (keys.count(key))
                        skip.insert(key);
            std::vector<MarkSubclass>& subclasses = out.classes[c];
            size_t k = 0;
            while (k < subclasses.size() && subclasses[k].skip != skip)
                ++k;
            if (k == subclasses.size())
                subclasses.push_back(
                    {markClassName(c, lookupIndex, subIndex, ctx) + (k ? "_" + std::to_string(k) : ""), skip});
            std::fputs("    markClass [", ctx.file);
            FeaWriteGlyph(ctx, glyphs[m]);
            std::fputs("] ", ctx.file);
            FeaWriteAnchor(ctx, &record.MarkAnchor, true);
            std::fprintf(ctx.file, " %s;\n", subclasses[k].name.c_str());
        }
    }
    return out;
}

// The anchors " <anchor> mark @class" that key takes for class c; false when
// there are none.
bool writeClassAnchors(const SubtableMarks& marks, uint32_t c, const AnchorTable* anchor, const AttachKey& key,
                       FeaWriterContext& ctx, const char* lead)
{
    const auto it = marks.classes.find(c);
    if (it == marks.classes.end())
        return false;
    bool any = false;
    for (const MarkSubclass& subclass : it->second) {
        if (subclass.skip.count(key))
            continue; // an earlier subtable places these marks here
        std::fputs(lead, ctx.file);
        FeaWriteAnchor(ctx, anchor, true);
        std::fprintf(ctx.file, " mark %s", subclass.name.c_str());
        any = true;
    }
    return any;
}

// Whether writeClassAnchors writes anything for key and class c.
bool hasClassAnchors(const SubtableMarks& marks, uint32_t c, const AttachKey& key)
{
    const auto it = marks.classes.find(c);
    if (it == marks.classes.end())
        return false;
    for (const MarkSubclass& subclass : it->second)
        if (!subclass.skip.count(key))
            return true;
    return false;
}

// Records that the subtable places its marks of class c on key.
void notePlaced(const SubtableMarks& marks, uint32_t c, const AttachKey& key, MarkAttachState& state)
{
    for (const auto& [glyph, value] : marks.marks)
        if (value == c)
            state.placed[glyph].insert(key);
}

// Mark-to-base (type 4) and mark-to-mark (type 6).
void markToBase(const MarkBasePosFormat1Subtable* s, bool markToMark, uint32_t lookupIndex, uint32_t subIndex,
                FeaWriterContext& ctx, MarkAttachState& state)
{
    const std::vector<uint16_t> bases = ExpandCoverageTable(s->BaseCoverage, ctx.glyphCount);
    std::set<AttachKey> keys;
    for (uint16_t b : bases)
        keys.insert({b, 0});
    const SubtableMarks marks = markClasses(s->MarkCoverage, s->MAT, s->ClassCount, lookupIndex, subIndex, keys, ctx, state);
    std::set<uint16_t> done;
    std::vector<std::pair<uint32_t, AttachKey>> placed;
    for (uint32_t b = 0; b < s->BAT.BaseCount && b < bases.size() && s->BAT.BaseRecords && !FeaStopped(ctx); ++b) {
        const BaseAnchorRecord* row = s->BAT.BaseRecords[b];
        if (!row || !done.insert(bases[b]).second)
            continue;
        bool any = false;
        for (uint32_t c = 0; c < s->ClassCount; ++c) {
            if (!row[c].BaseAnchorOffset)
                continue; // no anchor: marks of this class do not attach here
            placed.push_back({c, {bases[b], 0}});
            any = any || hasClassAnchors(marks, c, {bases[b], 0});
        }
        if (!any)
            continue;
        FeaStartRule(ctx, markToMark ? "    pos mark " : "    pos base ");
        FeaWriteGlyph(ctx, bases[b]);
        for (uint32_t c = 0; c < s->ClassCount; ++c)
            if (row[c].BaseAnchorOffset)
                writeClassAnchors(marks, c, &row[c].BaseAnchor, {bases[b], 0}, ctx, "\n        ");
        std::fputs(";\n", ctx.file);
    }
    for (const auto& [c, key] : placed)
        notePlaced(marks, c, key, state);
}

void markToLigature(const MarkLigPosFormat1Subtable* s, uint32_t lookupIndex, uint32_t subIndex,
                    FeaWriterContext& ctx, MarkAttachState& state)
{
    std::fputs("\n", ctx.file);
    const std::vector<uint16_t> ligatures = ExpandCoverageTable(s->LigatureCoverage, ctx.glyphCount);
    std::set<AttachKey> keys;
    for (uint32_t i = 0; i < s->LArrT.LigCount && i < ligatures.size() && s->LArrT.LigatureAttaches; ++i)
        for (uint32_t k = 0; k < s->LArrT.LigatureAttaches[i].ComponentCount && k < 0xFFFF; ++k)
            keys.insert({ligatures[i], uint16_t(k)});
    const SubtableMarks marks = markClasses(s->MarkCoverage, s->MAT, s->ClassCount, lookupIndex, subIndex, keys, ctx, state);
    if (s->LArrT.LigCount != ligatures.size())
        std::fprintf(ctx.file, "# ERROR: Unexpected: pMLPF1S->LArrT.LigCount != num_vals_LigCoverage %d %d\n",
                     int(s->LArrT.LigCount), int(ligatures.size()));
    std::set<uint16_t> done;
    std::vector<std::pair<uint32_t, AttachKey>> placed;
    for (uint32_t i = 0; i < s->LArrT.LigCount && i < ligatures.size() && s->LArrT.LigatureAttaches && !FeaStopped(ctx);
         ++i) {
        const LigatureAttachTable& attach = s->LArrT.LigatureAttaches[i];
        if (!attach.ComponentCount || !attach.ComponentRecords || !done.insert(ligatures[i]).second)
            continue;
        // One rule for the ligature, its components in order.
        FeaStartRule(ctx, "    pos ligature ");
        FeaWriteGlyph(ctx, ligatures[i]);
        for (uint32_t k = 0; k < attach.ComponentCount && k < 0xFFFF; ++k) {
            const ComponentRecord& component = attach.ComponentRecords[k];
            if (k > 0)
                std::fputs("\n        ligComponent", ctx.file);
            bool any = false;
            for (uint32_t c = 0; c < s->ClassCount && component.LigatureAnchorOffsets && component.LigatureAnchors;
                 ++c) {
                if (!component.LigatureAnchorOffsets[c])
                    continue;
                const AttachKey key{ligatures[i], uint16_t(k)};
                any = writeClassAnchors(marks, c, &component.LigatureAnchors[c], key, ctx, " ") || any;
                placed.push_back({c, key});
            }
            if (!any)
                std::fputs(" <anchor NULL>", ctx.file);
        }
        std::fputs(";\n", ctx.file);
    }
    for (const auto& [c, key] : placed)
        notePlaced(marks, c, key, state);
}

} // namespace

void FeaWriteAnchor(FeaWriterContext& ctx, const AnchorTable* anchor, bool present)
{
    if (!present || !anchor) {
        std::fputs("<anchor NULL>", ctx.file);
        return;
    }
    std::fprintf(ctx.file, "<anchor %d %d", anchor->XCoordinate, anchor->YCoordinate);
    if (anchor->AnchorFormat == 2)
        std::fprintf(ctx.file, " contourpoint %u", unsigned(anchor->AnchorPoint));
    if (anchor->AnchorFormat == 3) {
        const DeviceTable* xDevice = anchor->XDeviceOffset ? anchor->XDevice : nullptr;
        const DeviceTable* yDevice = anchor->YDeviceOffset ? anchor->YDevice : nullptr;
        ctx.variedValues += isVariationIndex(xDevice) || isVariationIndex(yDevice) ? 1 : 0;
        const std::string x = deviceText(xDevice);
        const std::string y = deviceText(yDevice);
        if (x != "<device NULL>" || y != "<device NULL>") {
            std::fprintf(ctx.file, " %s %s>", x.c_str(), y.c_str());
            ++ctx.fdkDeviceAnchors;
            std::fputs(" # makeotf takes no device tables in anchors\n       ", ctx.file);
            return;
        }
    }
    std::fputs(">", ctx.file);
}

void FeaWriteDevice(FeaWriterContext& ctx, const DeviceTable* device)
{
    std::fprintf(ctx.file, " %s", deviceText(device).c_str());
}

namespace {

// The rules of the 'GPOS' format records; the contextual ones go to the
// shared writer.
struct GposWriter : FeaContextRulesWriter {
    using FeaContextRulesWriter::write;
    uint16_t lookupType;
    Covered& covered;
    MarkAttachState& marks;

    void write(const SinglePosSubtable& s) { singlePos(&s, at.format, at.ctx, covered); }
    void write(const PairPosFormat1Subtable& s) { pairPos1(&s, at.ctx); }
    void write(const PairPosFormat2Subtable& s) { pairPos2(&s, at.lookupIndex, at.subtableIndex, at.ctx); }
    void write(const CursivePosFormat1Subtable& s) { cursivePos(&s, at.ctx, covered); }
    void write(const MarkBasePosFormat1Subtable& s)
    {
        markToBase(&s, lookupType == GPOS_LOOKUP_MARK_TO_MARK, at.lookupIndex, at.subtableIndex, at.ctx, marks);
    }
    void write(const MarkLigPosFormat1Subtable& s) { markToLigature(&s, at.lookupIndex, at.subtableIndex, at.ctx, marks); }
    // Extension lookups are not unwrapped by the export.
    void write(const ExtensionFormat1Subtable&) { unknownType(); }

    // A subtable whose format has no record.
    void noRecord()
    {
        if (lookupType == GPOS_LOOKUP_PAIR)
            std::fputs("Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !\n", stderr);
        else if (lookupType == GPOS_LOOKUP_CONTEXT || lookupType == GPOS_LOOKUP_CHAINED_CONTEXT)
            FeaSkipContextSubtable(at);
        else if (lookupType < GPOS_LOOKUP_SINGLE || lookupType > GPOS_LOOKUP_EXTENSION)
            unknownType();
    }
    void unknownType() const
    {
        std::fprintf(stderr, "<dumpLookupTableGPOS2fea> unknown Lookup Type %d !\n", int(lookupType));
    }
};

} // namespace

void dumpLookupTableGPOS2fea(uint32_t lookupIndex, const LookupListTable& lookups, const LookupTable& lookup,
                             FeaWriterContext& ctx)
{
    Covered covered;
    MarkAttachState marks;
    bool classPairs = false;
    // A break needs rules before it in its block (the compiler refuses a
    // "subtable;" that opens one), and two breaks in a row mean one.
    uint64_t rulesAtBreak = ctx.rulesWritten;
    for (uint32_t j = 0; j < lookup.SubTableCount && lookup.SubTables && !FeaStopped(ctx); ++j) {
        const SubTableStruct& sub = lookup.SubTables[j];
        const uint16_t type = lookup.LookupType;
        // A compiler puts the glyph pairs of a pair lookup before all its
        // class pairs whatever the order of the rules, so a break only
        // separates class pair subtables; fontTools' compiler also splits off
        // the first class pair after a break that no class pair precedes,
        // which would let that pair's class 0 hide every later pair.
        const bool pairBreak = type == GPOS_LOOKUP_PAIR && sub.SubstFormat == 2 && classPairs;
        if (j > 0 && (pairBreak || type == GPOS_LOOKUP_CONTEXT || type == GPOS_LOOKUP_CHAINED_CONTEXT) &&
            ctx.rulesWritten != rulesAtBreak) {
            std::fputs(" subtable;\n", ctx.file);
            rulesAtBreak = ctx.rulesWritten;
        }
        const uint64_t rulesBefore = ctx.rulesWritten;
        if (!sub.Data) {
            ++ctx.skippedSubtables;
            std::fprintf(ctx.file, "# subtable %u of format %u was not decoded and is not exported\n", unsigned(j),
                         unsigned(sub.SubstFormat));
            continue;
        }
        const FeaContextAt at{FEA_TABLE_GPOS, lookupIndex, j, sub.SubstFormat, lookups, ctx};
        GposWriter writer{{at}, type, covered, marks};
        if (!FeaVisitRecord(writer, sfntlayout::LayoutTableKind::Gpos, type, sub))
            writer.noRecord();
        classPairs = classPairs || (type == GPOS_LOOKUP_PAIR && sub.SubstFormat == 2 && ctx.rulesWritten != rulesBefore);
    }
}
