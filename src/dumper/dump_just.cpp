/*
 * Decodes the 'just' table into nested records and lists them as text. The header leads to an
 * optional horizontal and an optional vertical category, and each category holds a class lookup,
 * width delta clusters and optional postcompensation actions. Decoding stops at the first bad part
 * and returns its code, and the listing code works from the decoded records without reading font
 * bytes again. Offsets in the header and in a category count from the start of the table, so the
 * table's cursor is handed down unmoved beside the cursors that advance.
 */
#include "dumper/dump_just.h"
#include "sfnt/sfnt_diagnostics.h"

#include <cstdio>

namespace {

const uint32_t kJustTag = 0x6A757374;

// The whole flag word is the index, so just the values 0 to 3 have a name; the test keeps larger
// ones from reading past the array.
const char* priorityName(uint16_t flags)
{
    static const char* const names[4] = {"Kashida priority", "White Space priority", "Inter-character priority",
                                         "Null priority"};
    return flags < 4 ? names[flags] : "unknown";
}

// Types 0 to 4 have a name. Other types are still decoded by their head and listed as unknown.
const char* actionTypeName(uint16_t type)
{
    static const char* const names[5] = {"Decomposition action", "Unconditional add glyph action",
                                         "Conditional add Glyph action", "Stretch glyph action",
                                         "Ductile glyph action"};
    return type < 5 ? names[type] : "unknown";
}

// Reads the action count and then each record, whose body depends on its type. The cursor is taken
// by value, so the caller's position does not move.
DumpResult decodeActions(SfntCursor c, JustPostcompensation& pc, bool horizontal)
{
    pc.actionCount = c.u32();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    // Only the horizontal category reports its count; apart from this message, both directions
    // decode alike.
    if (horizontal)
        SfntDiagnostic("pPCARecords->actionCount: %d\n", static_cast<int>(pc.actionCount));
    // Every record takes at least its 8-byte head, so the count is bounded by
    // the bytes that follow.
    if (pc.actionCount > c.remaining() / 8)
        return DUMP_ERR_BAD_DATA;
    pc.actions.resize(pc.actionCount);
    // Tracks where the current record starts, apart from how far its fields were read, because the
    // stored length decides where the next one begins.
    uint64_t start = c.pos();
    for (JustAction& a : pc.actions) {
        SfntCursor r = c.at(start);
        a.actionClass = r.u16();
        a.actionType = r.u16();
        a.actionLength = r.u32();
        // Type 0 carries two limits, an order and a counted glyph list. Type 1 carries one glyph
        // and type 2 three. For other types nothing beyond the 8-byte head is read and the glyph
        // list stays empty.
        if (a.actionType == 0) {
            a.lowerLimit = r.s32();
            a.upperLimit = r.s32();
            a.order = r.u16();
            const uint16_t decomposedCount = r.u16();
            // The count is checked against the bytes left before the list is sized, so a false
            // count cannot cause a needless allocation.
            if (!r.has(uint64_t(decomposedCount) * 2))
                return DUMP_ERR_BAD_DATA;
            a.glyphs.resize(decomposedCount);
        } else if (a.actionType == 1) {
            a.glyphs.resize(1);
        } else if (a.actionType == 2) {
            a.glyphs.resize(3);
        }
        for (auto& g : a.glyphs)
            g = r.u16();
        // One test after the glyph loop covers the head, the limits and the glyphs of this record.
        if (!r.ok())
            return DUMP_ERR_BAD_DATA;
        // The next record follows by the low 16 bits of the length; a length
        // shorter than the record head would read the same bytes again.
        const uint16_t step = static_cast<uint16_t>(a.actionLength);
        // A length of 0x00010010 moves on by 16, while 0x00010004 gives 4 and is refused. The last
        // record must pass too, although nothing follows it.
        if (step < 8)
            return DUMP_ERR_BAD_DATA;
        start += step;
    }
    return DUMP_OK;
}

// Reads the category head at the given offset, then the lookup that follows it, the clusters and
// the actions. The offsets inside the head are applied to the table, not to the category.
DumpResult decodeCategory(const SfntCursor& table, uint16_t offset, JustCategory& cat, bool horizontal)
{
    SfntCursor c = table.at(offset);
    cat.justClassTableOffset = c.u16();
    cat.wdcTableOffset = c.u16();
    cat.pcTableOffset = c.u16();
    cat.lookupFormat = c.u16();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    // The cursor stands just past the format word here, which was already read as part of the
    // category head. A result other than 0 is a failure and is passed on.
    if (DumpResult r = ExtIntLookupTable(c, cat.lookupFormat, 0, &cat.classLookup))
        return r;

    SfntCursor w = table.at(cat.wdcTableOffset);
    const uint32_t count = w.u32();
    // A cluster takes 24 bytes: a 4-byte class, four 4-byte limits and two 2-byte flag words. With
    // 50 bytes left, 2 clusters are accepted and 3 refused, before the vector is sized.
    if (!w.ok() || count > w.remaining() / 24)
        return DUMP_ERR_BAD_DATA;
    cat.clusters.resize(count);
    for (JustWidthDeltaCluster& k : cat.clusters) {
        k.justClass = w.u32();
        k.beforeGrowLimit = w.s32();
        k.beforeShrinkLimit = w.s32();
        k.afterGrowLimit = w.s32();
        k.afterShrinkLimit = w.s32();
        k.growFlags = w.u16();
        k.shrinkFlags = w.u16();
    }

    // An offset of 0 means there are no actions; the pointer then stays null, and dumpCategory
    // ends after the clusters.
    if (cat.pcTableOffset) {
        cat.postcompensation = std::make_unique<JustPostcompensation>();
        JustPostcompensation& pc = *cat.postcompensation;
        SfntCursor p = table.at(cat.pcTableOffset);
        pc.lookupFormat = p.u16();
        if (!p.ok())
            return DUMP_ERR_BAD_DATA;
        if (DumpResult r = ExtIntLookupTable(p, pc.lookupFormat, 0, &pc.lookup))
            return r;
        // The actions are read from where p stands once the lookup has been decoded, as no offset
        // of their own is stored.
        if (DumpResult r = decodeActions(p.at(p.pos()), pc, horizontal))
            return r;
    }
    return DUMP_OK;
}

DumpResult decodeJust(const SfntCursor& table, JustTable& just)
{
    // Works on a copy, so that table keeps its position for the offsets passed to decodeCategory.
    SfntCursor c = table;
    just.version = c.s32();
    just.format = c.u16();
    just.horizOffset = c.u16();
    just.vertOffset = c.u16();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    // An offset of 0 leaves the pointer null, which is how listJust knows to omit that direction.
    // A table with both offsets 0 is accepted and lists its header alone.
    if (just.horizOffset) {
        just.horizontal = std::make_unique<JustCategory>();
        if (DumpResult r = decodeCategory(table, just.horizOffset, *just.horizontal, true))
            return r;
    }
    if (just.vertOffset) {
        just.vertical = std::make_unique<JustCategory>();
        if (DumpResult r = decodeCategory(table, just.vertOffset, *just.vertical, false))
            return r;
    }
    return DUMP_OK;
}

// Lists one category in the order it was decoded. The direction changes only how cluster headings
// are laid out.
void dumpCategory(DumpFile& out, const char* dumpPath, const JustCategory& cat, bool horizontal)
{
    out.linef("   JustClassTableOffset:  %6d", cat.justClassTableOffset);
    out.linef("   WdcTableOffset:        %6d", cat.wdcTableOffset);
    out.linef("   PcTableOffset:         %6d", cat.pcTableOffset);
    out.linef("   LookupTable Format:    %6d", cat.lookupFormat);
    out.blank();
    dumpLookupTable(&out, dumpPath, cat.classLookup, 0);
    out.line("   Width Delta Clusters Subtable");
    out.line("   -----------------------------");
    out.blank();
    out.linef("   Number of WidthDeltaClusters:  %6d", static_cast<int>(cat.clusters.size()));
    out.blank();
    for (size_t i = 0; i < cat.clusters.size(); ++i) {
        const JustWidthDeltaCluster& k = cat.clusters[i];
        // The vertical form is one column wider, in both the number and the underline.
        if (horizontal) {
            out.linef("   %3d. Cluster:", static_cast<int>(i + 1));
            out.line("   -------------");
        } else {
            out.linef("   %4d. Cluster:", static_cast<int>(i + 1));
            out.line("   --------------");
        }
        out.blank();
        out.linef("   JustClass:          %6d", static_cast<int>(k.justClass));
        out.linef("   BeforeGrowLimit:    %6.2f", dumpFixed(k.beforeGrowLimit));
        out.linef("   BeforeShrinkLimit:  %6.2f", dumpFixed(k.beforeShrinkLimit));
        out.linef("   AfterGrowLimit:     %6.2f", dumpFixed(k.afterGrowLimit));
        out.linef("   AfterShrinkLimit:   %6.2f", dumpFixed(k.afterShrinkLimit));
        out.linef("   GrowFlags (hex):    %6x (%s)", k.growFlags, priorityName(k.growFlags));
        out.linef("   ShrinkFlags (hex):  %6x (%s)", k.shrinkFlags, priorityName(k.shrinkFlags));
    }
    if (!cat.postcompensation)
        return;
    const JustPostcompensation& pc = *cat.postcompensation;
    out.blank(2);
    out.line("   Postcomensation Subtable");
    out.line("   ------------------------");
    out.blank();
    dumpLookupTable(&out, dumpPath, pc.lookup, 0);
    out.line("   Postcompensation Action Records:");
    out.line("   --------------------------------");
    out.blank();
    out.linef("   ActionCount:     %6d", static_cast<int>(pc.actionCount));
    out.blank();
    for (size_t i = 0; i < pc.actions.size(); ++i) {
        const JustAction& a = pc.actions[i];
        out.linef("   %4d. Action:", static_cast<int>(i + 1));
        out.line("   -------------");
        out.blank();
        out.linef("   ActionClass:        %6d", a.actionClass);
        out.linef("   ActionType:         %6d (%s)", a.actionType, actionTypeName(a.actionType));
        out.linef("   ActionLength:       %6d", static_cast<int>(a.actionLength));
        // Only type 0 has further lines; the glyphs decoded for types 1 and 2 are not listed.
        if (a.actionType != 0)
            continue;
        out.linef("   LowerLimit:         %6.2f", dumpFixed(a.lowerLimit));
        out.linef("   UpperLimit:         %6.2f", dumpFixed(a.upperLimit));
        out.linef("   Order:              %6d", a.order);
        // The stored count is not kept as a field; the list was sized from it, so its size gives
        // the same number.
        out.linef("   DecomposedCount:    %6d", static_cast<int>(a.glyphs.size()));
        out.blank();
        out.line("   Glyphs Array:");
        out.line("   -------------");
        out.blank();
        for (uint16_t g : a.glyphs)
            out.linef("   %6d", g);
    }
}

void listJust(DumpFile& out, const SfntTableEntry& /*entry*/, const JustTable& just, const char* dumpPath)
{
    out.banner("   ***** 'just' - justification table *****");
    out.line("   Justification Table Header");
    out.line("   --------------------------");
    out.blank();
    out.linef("   Version:      %6.2f", dumpFixed(just.version));
    out.linef("   Format:       %6d", just.format);
    out.linef("   horizOffset:  %6d", just.horizOffset);
    out.linef("   vertOffset:   %6d", just.vertOffset);
    out.blank();
    if (just.horizontal) {
        out.line("   Horizontal Justification Header");
        out.line("   -------------------------------");
        out.blank();
        dumpCategory(out, dumpPath, *just.horizontal, true);
    }
    if (just.vertical) {
        out.line("   Vertical Justification Header");
        out.line("   -----------------------------");
        out.blank();
        dumpCategory(out, dumpPath, *just.vertical, false);
    }
    out.blank();
}

} // namespace

// Supplies decodeJust to the shared decoding helper, giving the 'just' decoder the bytes, length
// and output pointer form that dumpDecodedTable is called with.
DumpResult ExtIntJustTable(const uint8_t* bytes, uint32_t length, JustTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeJust);
}

void freeJustTable(JustTable** table)
{
    dumpFreeRecord(table);
}

DumpResult dumpJustTable(SfntFont* font, const char* dumpPath)
{
    // The decode, free and list steps are passed in as functions, with DUMP_NO_JUST as the code
    // for a missing table.
    return dumpDecodedTable(font, dumpPath, kJustTag, DUMP_NO_JUST, ExtIntJustTable, freeJustTable,
                            [&](DumpFile& out, const SfntTableEntry& entry, const JustTable& table) {
                                // dumpPath is captured because the callback's own parameters do
                                // not include it, and dumpLookupTable needs it further down.
                                listJust(out, entry, table, dumpPath);
                            });
}
