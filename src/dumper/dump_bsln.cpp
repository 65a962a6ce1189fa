/*
 * Decodes a 'bsln' table into a BslnTable and prints it. dumpBslnTable gives dumpDecodedTable the
 * tag, the code for a missing table, the decode and free routines and a printer, which calls
 * listBsln on the decoded record. The header and default baseline are printed for every format,
 * the delta array for format 0.
 */
#include "dumper/dump_bsln.h"

#include "dumper/dump_aat.h"


namespace {

const uint32_t kBslnTag = 0x62736C6E;

// Indexed by the format number, so a caller has to check that the format is at most 3 first.
const char* const kFormatNames[4] = {
    "Distance-based, no mapping",
    "Distance-based, with mapping",
    "Control point-based, no mapping",
    "Control point-based, with mapping",
};

// Covers the 32 baseline slots. Slots without a name, such as 5 or 20, get the unassigned text,
// and 32 or more gives "unknown", so any value read from a font is accepted.
const char* baselineName(uint32_t index)
{
    switch (index) {
    case 0: return "Roman baseline";
    case 1: return "Ideographic centered baseline";
    case 2: return "Ideographic low baseline";
    case 3: return "Hanging baseline";
    case 4: return "Math baseline";
    case 16: return "Centered vertical baseline";
    case 17: return "Offset vertical baseline";
    default: return index < 32 ? "Currently unassigned horizontal baseline" : "unknown";
    }
}

void listBsln(DumpFile& out, const SfntTableEntry& entry, const BslnTable& bsln)
{
    out.banner("   ******** 'bsln' - basline table ********");
    out.offsetLength(&entry);
    out.line("   Baseline table header");
    out.line("   ---------------------");
    out.blank();
    out.linef("   Version:        %6.2f", dumpFixed(bsln.version));
    if (bsln.format <= 3)
        out.linef("   Format:         %6d ('%s')", bsln.format, kFormatNames[bsln.format]);
    else
        out.linef("   Format:         %6d ('unknown')", bsln.format);
    out.blank();
    out.line("   Default Baseline");
    out.line("   ----------------");
    out.blank();
    out.linef("   %6d  (%s)", bsln.defaultBaseline, baselineName(bsln.defaultBaseline));
    out.blank(2);
    out.line("   Distance-based data");
    out.line("   -------------------");
    out.blank();
    if (bsln.format == 0) {
        out.line("   Delta array (Format0Parts)");
        out.line("   --------------------------");
        out.blank();
        out.line("   Deltas[i]:    Value:    Basline description:");
        out.line("   --------------------------------------------");
        out.blank();
        for (uint32_t i = 0; i < 32; ++i)
            out.linef("   %4d          %5d      %s", static_cast<int>(i), bsln.deltas[i], baselineName(i));
        out.blank();
    } else {
        out.blank();
        out.linef("   Basline Table Format %d not implemeted yet !", bsln.format);
        out.blank();
    }
}

// Reads through a copy of the cursor, in table order. The header takes 8 bytes and formats 0 and 1
// another 64 for the deltas, so those need 72 bytes. For other formats the deltas keep their
// zeros. Success is tested once, after the last read.
DumpResult decodeBsln(const SfntCursor& table, BslnTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.format = c.u16();
    t.defaultBaseline = c.u16();
    if (t.format == 0 || t.format == 1) {
        for (auto& d : t.deltas)
            d = c.u16();
    }
    return c.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
}

} // namespace

// A record obtained here is released with freeBslnTable.
DumpResult ExtIntBslnTable(const uint8_t* bytes, uint32_t length, BslnTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeBsln);
}

void freeBslnTable(BslnTable** table)
{
    dumpFreeRecord(table);
}

DumpResult dumpBslnTable(SfntFont* font, const char* dumpPath)
{
    return dumpDecodedTable(font, dumpPath, kBslnTag, DUMP_NO_BSLN, ExtIntBslnTable, freeBslnTable,
                            [&](DumpFile& out, const SfntTableEntry& entry, const BslnTable& table) {
                                listBsln(out, entry, table);
                            });
}
