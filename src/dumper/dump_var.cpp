#include "dumper/dump_var.h"

#include "dumper/dump_aat.h"
#include "dumper/dump_featname.h"

namespace {

const uint32_t kFvarTag = 0x66766172;
const uint32_t kGvarTag = 0x67766172;
const uint32_t kCvarTag = 0x63766172;

// Coordinate width in bytes: the bytes per entry divided among the axes.
uint32_t coordinateWidth(int32_t bytes, uint16_t axisCount)
{
    if (axisCount == 0 || bytes <= 0)
        return 0;
    return static_cast<uint32_t>(bytes) / axisCount;
}

// Reads `count` coordinates of `width` bytes. Widths other than 1, 2 and 4
// have no number form: they are stepped over and held as 0.
bool readCoordinates(SfntCursor& c, uint64_t count, uint32_t width, std::vector<int32_t>& out)
{
    if (!c.has(count * width))
        return false;
    out.resize(static_cast<size_t>(count));
    for (auto& v : out) {
        switch (width) {
        case 1: v = c.s8(); break;
        case 2: v = c.s16(); break;
        case 4: v = c.s32(); break;
        default: v = 0; c.skip(width); break;
        }
    }
    return c.ok();
}

DumpResult decodeFvar(const SfntCursor& table, FvarTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.offsetToData = c.u16();
    t.countSizePairs = c.u16();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    if (t.countSizePairs == 0)
        return DUMP_OK;
    t.axisCount = c.u16();
    t.axisSize = c.u16();
    if (t.countSizePairs >= 2) {
        t.tupleCount = c.u16();
        t.tupleSize = c.u16();
    }
    if (t.countSizePairs >= 3) {
        t.instanceCount = c.u16();
        t.instanceSize = c.u16();
    }
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;

    SfntCursor d = table.at(t.offsetToData);
    // Axis records are read 20 bytes each, whatever axisSize says.
    if (!d.has(uint64_t(t.axisCount) * 20))
        return DUMP_ERR_BAD_DATA;
    t.axes.resize(t.axisCount);
    for (FvarAxis& a : t.axes) {
        a.axisTag = d.u32();
        a.minValue = d.s32();
        a.defaultValue = d.s32();
        a.maxValue = d.s32();
        a.flags = d.u16();
        a.nameID = d.u16();
    }
    if (t.tupleCount) {
        const uint32_t width = coordinateWidth(t.tupleSize, t.axisCount);
        if (!readCoordinates(d, uint64_t(t.axisCount) * t.tupleCount, width, t.tuples))
            return DUMP_ERR_BAD_DATA;
    }
    if (t.instanceCount) {
        const uint32_t width = coordinateWidth(int32_t(t.instanceSize) - 2, t.axisCount);
        // Each instance takes at least its 2-byte name ID.
        if (!d.has(uint64_t(t.instanceCount) * 2))
            return DUMP_ERR_BAD_DATA;
        t.instances.resize(t.instanceCount);
        for (FvarInstance& inst : t.instances) {
            inst.nameID = d.u16();
            if (!readCoordinates(d, t.axisCount, width, inst.coordinates))
                return DUMP_ERR_BAD_DATA;
        }
    }
    return d.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
}

DumpResult decodeGvar(const SfntCursor& table, GvarTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.flags = c.u16();
    t.glyphCount = c.u16();
    t.indexShift = c.u16();
    t.baseOffsetCount = c.u16();
    if (!c.ok() || !c.has(uint64_t(t.baseOffsetCount) * 4))
        return DUMP_ERR_BAD_DATA;
    t.baseOffsets.resize(t.baseOffsetCount);
    for (auto& o : t.baseOffsets)
        o = c.s32();
    // glyphCount + 1 in 16 bits, as the table counts it.
    const uint16_t offsetCount = static_cast<uint16_t>(t.glyphCount + 1);
    if (t.baseOffsetCount < offsetCount) {
        if (!c.has(uint64_t(offsetCount) * 2))
            return DUMP_ERR_BAD_DATA;
        t.offsets.resize(offsetCount);
        for (auto& o : t.offsets)
            o = c.u16();
    }
    return c.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
}

DumpResult decodeCvar(const SfntCursor& table, CvarTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.cvtCount = c.u16();
    t.variationCount = c.u16();
    if (!c.ok() || !c.has(uint64_t(t.variationCount) * 4))
        return DUMP_ERR_BAD_DATA;
    t.tuples.resize(t.variationCount);
    for (CvarTuple& tuple : t.tuples) {
        tuple.tupleSize = c.u16();
        tuple.tupleIndex = c.u16();
        if (!c.has(tuple.tupleSize))
            return DUMP_ERR_BAD_DATA;
        tuple.data.resize(tuple.tupleSize);
        c.bytes(tuple.data.data(), tuple.tupleSize);
    }
    return c.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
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
    out.linef("   TupleCount:     %6d", t.tupleCount);
    out.linef("   TupleSize:      %6d", t.tupleSize);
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
            out.linef("   AxisTag:          %c%c%c%c", static_cast<char>(a.axisTag >> 24),
                      static_cast<char>(a.axisTag >> 16), static_cast<char>(a.axisTag >> 8),
                      static_cast<char>(a.axisTag));
            out.linef("   MinValue:            %6.4f", dumpFixed(a.minValue));
            out.linef("   DefaultValue:        %6.4f", dumpFixed(a.defaultValue));
            out.linef("   MaxValue:            %6.4f", dumpFixed(a.maxValue));
            out.linef("   Flags (hex):    %6x", a.flags);
            std::string name;
            findNameString(font, a.nameID, &name);
            if (name.empty())
                out.linef("   NameID:         %6d (unknown)", a.nameID);
            else
                out.linef("   NameID:         %6d (%s)", a.nameID, name.c_str());
            out.blank();
        }
    }
    out.blank(2);

    if (t.tupleCount) {
        out.line("   Font variations tuple array");
        out.line("   ---------------------------");
        out.blank();
        for (size_t k = 0; k < t.tuples.size(); ++k) {
            const size_t tuple = k / t.axisCount;
            if (tuple > 0 && k % t.axisCount == 0)
                out.blank();
            out.linef("   coordinate[%3d] (hex): %6x (shortFrac)", static_cast<int>(tuple),
                      static_cast<unsigned>(t.tuples[k]));
        }
    }
    if (t.instanceCount) {
        out.line("   Font instance array");
        out.line("   -------------------");
        out.blank();
        for (size_t i = 0; i < t.instances.size(); ++i) {
            const FvarInstance& inst = t.instances[i];
            out.linef("   %3d FontInstance", static_cast<int>(i + 1));
            out.line("   ----------------");
            out.blank();
            std::string name;
            findNameString(font, inst.nameID, &name);
            if (name.empty())
                out.linef("   NameID:    %6d (unknown)", inst.nameID);
            else
                out.linef("   NameID:    %6d (%s)", inst.nameID, name.c_str());
            out.line("   Entry:    Coordinate (hex):");
            out.line("   --------------------------");
            out.blank();
            for (size_t k = 0; k < inst.coordinates.size(); ++k)
                out.linef("  %6d        %6x (shortFrac)", static_cast<int>(k),
                          static_cast<unsigned>(inst.coordinates[k]));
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
    out.linef("   Flags (hex):     %6x", t.flags);
    out.linef("   GlyphCount:      %6d", t.glyphCount);
    out.linef("   IndexShift:      %6d", t.indexShift);
    out.linef("   BaseOffsetCount: %6d", t.baseOffsetCount);
    out.blank();
    if (t.baseOffsetCount) {
        out.line("   Glyph offset arrays");
        out.line("   -------------------");
        out.blank();
        out.line("   Entry:    BaseOffset:");
        out.line("   ---------------------");
        out.blank();
        for (size_t i = 0; i < t.baseOffsets.size(); ++i)
            out.linef("  %6d        %6d", static_cast<int>(i), static_cast<int>(t.baseOffsets[i]));
    }
    if (!t.offsets.empty()) {
        out.line("   Entry:    Offset:");
        out.line("   -----------------");
        out.blank();
        for (size_t i = 0; i < t.offsets.size(); ++i)
            out.linef("  %6d        %6d", static_cast<int>(i), t.offsets[i]);
    }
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
