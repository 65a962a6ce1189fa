/*
 * Decodes and lists the 'fvar', 'gvar' and 'cvar' tables. Each has a decoder that turns bytes into
 * a record of vectors, a printer that reads that record, and a public entry that passes both to
 * dumpDecodedTable. The decoders compare counts and sizes with the bytes at hand before they
 * allocate, and the printers rely on the vector sizes that result. Only the 'fvar' listing needs
 * the font, to show the text behind name IDs.
 */
#include "dumper/dump_var.h"

#include "dumper/dump_aat.h"
#include "dumper/dump_featname.h"

namespace {

const uint32_t kFvarTag = 0x66766172;
const uint32_t kGvarTag = 0x67766172;
const uint32_t kCvarTag = 0x63766172;

// gvar flags: glyph variation data offsets are 32-bit (else 16-bit halves).
constexpr uint16_t kGvarLongOffsets = 0x0001;

// An axis record is 20 bytes; an instance record a name ID, flags and a
// Fixed per axis, then optionally a PostScript name ID.
constexpr uint32_t kAxisRecordSize = 20;

DumpResult decodeFvar(const SfntCursor& table, FvarTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.offsetToData = c.u16();
    t.countSizePairs = c.u16();
    t.axisCount = c.u16();
    t.axisSize = c.u16();
    t.instanceCount = c.u16();
    t.instanceSize = c.u16();
    // One test after the eight reads covers them all; nothing read so far has been used as a size
    // or an offset.
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    // Records are stepped over by their stated sizes, so that later versions
    // with longer records still read; shorter ones cannot hold the fields.
    const uint32_t instanceFields = 4 + 4 * uint32_t(t.axisCount);
    // With 2 axes an instance needs 4 + 4 * 2 = 12 bytes, so an instanceSize of 11 is refused, 12
    // passes and 14 also leaves room for the PostScript name ID. A size is tested only when its
    // count is nonzero, because otherwise it is never used to step.
    if ((t.axisCount && t.axisSize < kAxisRecordSize) || (t.instanceCount && t.instanceSize < instanceFields))
        return DUMP_ERR_BAD_DATA;
    // The sum is formed in 64 bits, since two products near 65535 * 65535 do not fit together in
    // 32. Once it passes, every axis and instance record lies inside the table.
    const uint64_t axesBytes = uint64_t(t.axisCount) * t.axisSize;
    const uint64_t instanceBytes = uint64_t(t.instanceCount) * t.instanceSize;
    if (uint64_t(t.offsetToData) + axesBytes + instanceBytes > table.size())
        return DUMP_ERR_BAD_DATA;

    t.axes.resize(t.axisCount);
    for (uint32_t i = 0; i < t.axisCount; ++i) {
        // Each record gets a fresh cursor at its own start, so extra bytes at the end of a longer
        // record are skipped. The reads below take exactly the 20 bytes that axisSize was checked
        // to cover.
        SfntCursor a = table.at(t.offsetToData + uint64_t(i) * t.axisSize);
        FvarAxis& axis = t.axes[i];
        axis.axisTag = a.u32();
        axis.minValue = a.s32();
        axis.defaultValue = a.s32();
        axis.maxValue = a.s32();
        axis.flags = a.u16();
        axis.nameID = a.u16();
    }
    // The header has no offset for the instances; they follow the last axis record directly. With
    // offsetToData 16 and 2 axes of 20 bytes they start at 56.
    const uint64_t instancesAt = t.offsetToData + axesBytes;
    t.instances.resize(t.instanceCount);
    for (uint32_t i = 0; i < t.instanceCount; ++i) {
        SfntCursor r = table.at(instancesAt + uint64_t(i) * t.instanceSize);
        FvarInstance& inst = t.instances[i];
        inst.nameID = r.u16();
        inst.flags = r.u16();
        // The coordinates of all instances together cannot outgrow the table: instanceSize covers
        // 4 bytes per axis, and the records do not overlap.
        inst.coordinates.resize(t.axisCount);
        for (int32_t& v : inst.coordinates)
            v = r.s32();
        // Nothing in the record flags the optional ID. Its presence follows from instanceSize
        // alone, and so is the same for every instance.
        inst.hasPostScriptNameID = t.instanceSize >= instanceFields + 2;
        if (inst.hasPostScriptNameID)
            inst.postScriptNameID = r.u16();
        if (!r.ok())
            return DUMP_ERR_BAD_DATA;
    }
    return DUMP_OK;
}

DumpResult decodeGvar(const SfntCursor& table, GvarTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.axisCount = c.u16();
    t.sharedTupleCount = c.u16();
    t.sharedTuplesOffset = c.u32();
    t.glyphCount = c.u16();
    t.flags = c.u16();
    t.dataArrayOffset = c.u32();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    const bool longOffsets = (t.flags & kGvarLongOffsets) != 0;
    // There is one offset more than there are glyphs, the last one marking the end of the last
    // glyph's data. For 100 glyphs the array takes 202 bytes in the short form and 404 in the long
    // form.
    const uint64_t offsetCount = uint64_t(t.glyphCount) + 1;
    if (!c.has(offsetCount * (longOffsets ? 4 : 2)))
        return DUMP_ERR_BAD_DATA;
    t.offsets.resize(static_cast<size_t>(offsetCount));
    // The array follows the header directly, so the header's cursor simply reads on. Short entries
    // hold half the offset and are doubled here: a stored 16 becomes 32. Users of the record thus
    // see byte offsets in both forms.
    for (uint32_t& o : t.offsets)
        o = longOffsets ? c.u32() : uint32_t(c.u16()) * 2;

    const uint64_t coordinates = uint64_t(t.sharedTupleCount) * t.axisCount;
    SfntCursor shared = table.at(t.sharedTuplesOffset);
    // With no tuples or no axes the offset is not checked, as nothing will be read there.
    // Otherwise the 2 bytes per coordinate must fit before the array is allocated.
    if (coordinates && !shared.has(coordinates * 2))
        return DUMP_ERR_BAD_DATA;
    // The tuples lie in one flat array: the coordinate of axis a in tuple i is at i * axisCount +
    // a.
    t.sharedTuples.resize(static_cast<size_t>(coordinates));
    for (int16_t& v : t.sharedTuples)
        v = shared.s16();
    return c.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
}

DumpResult decodeCvar(const SfntCursor& table, CvarTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.cvtCount = c.u16();
    t.variationCount = c.u16();
    // Every tuple has at least its 4 bytes of size and index, so this bounds the resize below. It
    // does not yet account for the data bytes.
    if (!c.ok() || !c.has(uint64_t(t.variationCount) * 4))
        return DUMP_ERR_BAD_DATA;
    t.tuples.resize(t.variationCount);
    for (CvarTuple& tuple : t.tuples) {
        tuple.tupleSize = c.u16();
        tuple.tupleIndex = c.u16();
        // The data follows its own size and index, and the next tuple starts right after it. The
        // size is checked before the buffer is allocated.
        if (!c.has(tuple.tupleSize))
            return DUMP_ERR_BAD_DATA;
        tuple.data.resize(tuple.tupleSize);
        c.bytes(tuple.data.data(), tuple.tupleSize);
    }
    // The check on the count covered only the tuple headers, so data of earlier tuples can use up
    // the room of later ones. With 2 tuples in 8 bytes, a first tupleSize of 4 leaves nothing for
    // the second header; such a read past the end is reported here at the latest.
    return c.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
}

// "   NameID:" lines: the ID and its text, or "(unknown)" without one.
void nameLine(DumpFile& out, SfntFont* font, const char* label, uint16_t nameID)
{
    std::string name;
    // The outcome is judged by the text alone: a name that is present but empty is also listed as
    // unknown.
    findNameString(font, nameID, &name);
    if (name.empty())
        out.linef("%s%6d (unknown)", label, nameID);
    else
        out.linef("%s%6d (%s)", label, nameID, name.c_str());
}

void listFvar(DumpFile& out, const SfntTableEntry& entry, const FvarTable& t, SfntFont* font)
{
    out.banner("   **** 'fvar' - font variations table ****");
    out.offsetLength(&entry);
    out.line("   Font variations table header");
    out.line("   ----------------------------");
    out.blank();
    out.linef("   Version:             %6.4f", dumpFixed(t.version));
    out.linef("   OffsetToData:   %6d", t.offsetToData);
    out.linef("   CountSizePairs: %6d", t.countSizePairs);
    out.linef("   AxisCount:      %6d", t.axisCount);
    out.linef("   AxisSize:       %6d", t.axisSize);
    out.linef("   InstanceCount:  %6d", t.instanceCount);
    out.linef("   InstanceSize:   %6d", t.instanceSize);
    out.blank(2);

    if (t.axisCount) {
        out.line("   Font variations axis records");
        out.line("   ----------------------------");
        out.blank();
        for (size_t i = 0; i < t.axes.size(); ++i) {
            const FvarAxis& a = t.axes[i];
            out.linef("   %3d. Record:", static_cast<int>(i + 1));
            out.line("   ------------");
            out.blank();
            // The tag is printed as four characters, high byte first: 0x77676874 gives "wght".
            out.linef("   AxisTag:          %c%c%c%c", static_cast<char>(a.axisTag >> 24),
                      static_cast<char>(a.axisTag >> 16), static_cast<char>(a.axisTag >> 8),
                      static_cast<char>(a.axisTag));
            out.linef("   MinValue:            %6.4f", dumpFixed(a.minValue));
            out.linef("   DefaultValue:        %6.4f", dumpFixed(a.defaultValue));
            out.linef("   MaxValue:            %6.4f", dumpFixed(a.maxValue));
            out.linef("   Flags (hex):    %6x", a.flags);
            nameLine(out, font, "   NameID:         ", a.nameID);
            out.blank();
        }
    }
    out.blank(2);

    if (t.instanceCount) {
        out.line("   Font instance array");
        out.line("   -------------------");
        out.blank();
        for (size_t i = 0; i < t.instances.size(); ++i) {
            const FvarInstance& inst = t.instances[i];
            out.linef("   %3d FontInstance", static_cast<int>(i + 1));
            out.line("   ----------------");
            out.blank();
            nameLine(out, font, "   NameID:    ", inst.nameID);
            out.linef("   Flags (hex): %6x", inst.flags);
            // The line is left out when the records are too short for the ID, rather than showing
            // the default 0 as if it had been read.
            if (inst.hasPostScriptNameID)
                nameLine(out, font, "   PSNameID:  ", inst.postScriptNameID);
            out.line("   Entry:    Coordinate (hex):");
            out.line("   --------------------------");
            out.blank();
            // Entries count from 0 in the order of the axis records, while the records themselves
            // are numbered from 1. Each value appears raw and as a Fixed: 0x00010000 is listed as
            // 10000 and 1.0000. The cast gives %x the unsigned argument it needs, so -1.0 shows as
            // ffff0000.
            for (size_t k = 0; k < inst.coordinates.size(); ++k)
                out.linef("  %6d        %8x (Fixed %.4f)", static_cast<int>(k),
                          static_cast<unsigned>(inst.coordinates[k]), dumpFixed(inst.coordinates[k]));
        }
    }
}

void listGvar(DumpFile& out, const SfntTableEntry& entry, const GvarTable& t)
{
    out.banner("   *** 'gvar' - glyph variations table ****");
    out.offsetLength(&entry);
    out.line("   Glyph variations table header");
    out.line("   -----------------------------");
    out.blank();
    out.linef("   Version:              %6.4f", dumpFixed(t.version));
    out.linef("   AxisCount:       %6d", t.axisCount);
    out.linef("   SharedTuples:    %6d (Offset = %u)", t.sharedTupleCount, t.sharedTuplesOffset);
    out.linef("   GlyphCount:      %6d", t.glyphCount);
    out.linef("   Flags (hex):     %6x", t.flags);
    out.linef("   DataArrayOffset: %6u", t.dataArrayOffset);
    out.blank();
    // A filled array also means that axisCount is not zero, which the division and remainder below
    // depend on.
    if (!t.sharedTuples.empty()) {
        out.line("   Shared tuple array");
        out.line("   ------------------");
        out.blank();
        for (size_t k = 0; k < t.sharedTuples.size(); ++k) {
            // Splits the flat index back into tuples. With 3 axes, k = 7 belongs to tuple 2, and a
            // blank line goes before k = 3 and k = 6, but not before the first tuple.
            const size_t tuple = k / t.axisCount;
            if (tuple > 0 && k % t.axisCount == 0)
                out.blank();
            // Sign-extended: a negative coordinate shows eight digits.
            out.linef("   coordinate[%3d] (hex): %6x (shortFrac)", static_cast<int>(tuple),
                      static_cast<unsigned>(int32_t(t.sharedTuples[k])));
        }
        out.blank();
    }
    out.line("   Glyph offset array");
    out.line("   ------------------");
    out.blank();
    out.line("   Entry:    Offset:");
    out.line("   -----------------");
    out.blank();
    // Prints glyphCount + 1 rows. Glyph i has its data between entries i and i + 1, counted from
    // dataArrayOffset, so two equal neighbours mean a glyph without variations. The data itself is
    // not decoded.
    for (size_t i = 0; i < t.offsets.size(); ++i)
        out.linef("  %6d        %6u", static_cast<int>(i), t.offsets[i]);
}

void listCvar(DumpFile& out, const SfntTableEntry& entry, const CvarTable& t)
{
    out.banner("   **** 'cvar' - CVT variations table *****");
    out.offsetLength(&entry);
    out.line(" CVT variations table header");
    out.line(" ---------------------------");
    out.blank();
    out.linef("   Version:         %6.4f", dumpFixed(t.version));
    out.linef("   CvtCount:        %6d", t.cvtCount);
    out.linef("   VariationCount:  %6d", t.variationCount);
    out.blank();
    out.line(" CVT variation array");
    out.line(" -------------------");
    out.blank();
    // The first column is the index of the tuple, from 0, and not a count. Only the size and index
    // of each tuple are listed; the data bytes kept in the record are not.
    if (t.variationCount) {
        out.line("   VariationCount:    tupleSize:   TupleIndex:");
        out.line("   -------------------------------------------");
        for (size_t i = 0; i < t.tuples.size(); ++i)
            out.linef("   %6d           %6d          %6d", static_cast<int>(i), t.tuples[i].tupleSize,
                      t.tuples[i].tupleIndex);
        out.blank();
    }
}

} // namespace

DumpResult ExtIntFvarTable(const uint8_t* bytes, uint32_t length, FvarTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeFvar);
}

DumpResult ExtIntGvarTable(const uint8_t* bytes, uint32_t length, GvarTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeGvar);
}

DumpResult ExtIntCvarTable(const uint8_t* bytes, uint32_t length, CvarTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeCvar);
}

void freeFvarTable(FvarTable** table) { dumpFreeRecord(table); }
void freeGvarTable(GvarTable** table) { dumpFreeRecord(table); }
void freeCvarTable(CvarTable** table) { dumpFreeRecord(table); }

DumpResult dumpFvarTable(SfntFont* font, const char* dumpPath)
{
    // The callback is handed the entry and the record but no font, so the font is captured for the
    // name lookups. The 'gvar' and 'cvar' callbacks print no names and capture nothing.
    return dumpDecodedTable(font, dumpPath, kFvarTag, DUMP_NO_FVAR, ExtIntFvarTable, freeFvarTable,
                            [font](DumpFile& out, const SfntTableEntry& entry, const FvarTable& table) {
                                listFvar(out, entry, table, font);
                                out.blank();
                            });
}

DumpResult dumpGvarTable(SfntFont* font, const char* dumpPath)
{
    return dumpDecodedTable(font, dumpPath, kGvarTag, DUMP_NO_GVAR, ExtIntGvarTable, freeGvarTable,
                            [](DumpFile& out, const SfntTableEntry& entry, const GvarTable& table) {
                                listGvar(out, entry, table);
                                out.blank();
                            });
}

DumpResult dumpCvarTable(SfntFont* font, const char* dumpPath)
{
    return dumpDecodedTable(font, dumpPath, kCvarTag, DUMP_NO_CVAR, ExtIntCvarTable, freeCvarTable,
                            [](DumpFile& out, const SfntTableEntry& entry, const CvarTable& table) {
                                listCvar(out, entry, table);
                                out.blank();
                            });
}
