/*
 * Lists the 'VDMX' and 'gasp' tables through dumpListTable, which is given a decoder, a free
 * function and a printing callback for each. The 'VDMX' decoder is here and builds a record of
 * plain allocated arrays, released by freeVdmxTable; 'gasp' uses the decoder and free function of
 * the sfnt code. Decoder and free function depend on each other: counts are stored only after
 * their arrays exist, so a record left half built can still be freed.
 */
#include "dumper/dump_vdmx.h"

#include "sfnt/sfnt_cursor.h"
#include "sfnt/sfnt_cvtgasp.h"

#include <cstdlib>

DumpResult ExtIntVdmxTable(const uint8_t* bytes, uint32_t length, VdmxTable** vdmx)
{
    *vdmx = static_cast<VdmxTable*>(SfntCalloc(sizeof(VdmxTable)));
    if (!*vdmx)
        return DUMP_ERR_MEMORY;
    // The record already hangs on *vdmx at this point, so the error returns below need no cleanup
    // of their own; the caller frees what was built.
    VdmxTable* t = *vdmx;
    SfntCursor c(bytes, length);
    t->version = c.u16();
    t->numRecs = c.u16();
    const uint16_t numRatios = c.u16();
    // Each ratio accounts for 6 bytes: 4 in the ratio array and 2 in the offset array behind it.
    // For 3 ratios that is 12 + 6 = 18 bytes.
    if (!c.ok() || !c.has(uint64_t(numRatios) * 6))
        return DUMP_ERR_BAD_DATA;
    // Asking for at least one element keeps a table without ratios from making a zero-size
    // request, whose null result would look like lack of memory.
    const size_t n = numRatios ? numRatios : 1;
    t->ratios = static_cast<VdmxRatio*>(SfntCalloc(sizeof(VdmxRatio) * n));
    t->offsets = static_cast<uint16_t*>(SfntCalloc(sizeof(uint16_t) * n));
    t->groups = static_cast<VdmxGroup*>(SfntCalloc(sizeof(VdmxGroup) * n));
    if (!t->ratios || !t->offsets || !t->groups)
        return DUMP_ERR_MEMORY;
    // Set only now because freeVdmxTable uses it as the bound for walking groups.
    t->numRatios = numRatios;
    for (uint16_t i = 0; i < numRatios; ++i) {
        t->ratios[i].bCharSet = c.u8();
        t->ratios[i].xRatio = c.u8();
        t->ratios[i].yStartRatio = c.u8();
        t->ratios[i].yEndRatio = c.u8();
    }
    for (uint16_t i = 0; i < numRatios; ++i)
        t->offsets[i] = c.u16();
    for (uint16_t i = 0; i < numRatios; ++i) {
        // Group offsets count from the start of the table. A separate cursor reads each group, and
        // ratios with the same offset get separate entries, so that each array is freed exactly
        // once.
        SfntCursor g = c.at(t->offsets[i]);
        VdmxGroup& group = t->groups[i];
        const uint16_t recs = g.u16();
        group.startsz = g.u8();
        group.endsz = g.u8();
        // A record takes 6 bytes, three 16-bit values, so 10 records need 60 bytes after the
        // group's 4-byte header.
        if (!g.ok() || !g.has(uint64_t(recs) * 6))
            return DUMP_ERR_BAD_DATA;
        group.entries = static_cast<VdmxEntry*>(SfntCalloc(sizeof(VdmxEntry) * (recs ? recs : 1)));
        if (!group.entries)
            return DUMP_ERR_MEMORY;
        // Stored after the allocation, so that recs never promises entries that are not there.
        group.recs = recs;
        for (uint16_t k = 0; k < recs; ++k) {
            group.entries[k].yPelHeight = g.u16();
            group.entries[k].yMax = g.s16();
            group.entries[k].yMin = g.s16();
        }
    }
    return DUMP_OK;
}

void freeVdmxTable(VdmxTable** vdmx)
{
    if (!vdmx || !*vdmx)
        return;
    VdmxTable* t = *vdmx;
    // The entries go first, as their pointers live in the groups array. After a decode that
    // stopped early, groups not reached still have null entries, which free accepts.
    for (uint16_t i = 0; t->groups && i < t->numRatios; ++i)
        std::free(t->groups[i].entries);
    std::free(t->groups);
    std::free(t->offsets);
    std::free(t->ratios);
    std::free(t);
    *vdmx = nullptr;
}

DumpResult dumpVDMXTable(SfntFont* font, const char* dumpPath)
{
    return dumpListTable(
        font, dumpPath, SFNT_TAG('V', 'D', 'M', 'X'), DUMP_NO_VDMX, ExtIntVdmxTable, freeVdmxTable, true,
        [](DumpFile& out, const SfntTableEntry& entry, const VdmxTable& vdmx) {
            out.banner("   *** 'VDMX' - vertical device metrics ***");
            out.offsetLength(&entry);
            out.linef("   Version:   %6d", int(vdmx.version));
            out.linef("   NumRecs:   %6d", int(vdmx.numRecs));
            out.linef("   NumRatios: %6d", int(vdmx.numRatios));
            out.blank();
            out.line("   bCharSet   xRatio   yStartRatio   yEndRatio");
            out.line("   -------------------------------------------");
            for (uint16_t i = 0; i < vdmx.numRatios; ++i) {
                const VdmxRatio& r = vdmx.ratios[i];
                out.linef("    %3d        %3d      %3d           %3d", int(r.bCharSet), int(r.xRatio), int(r.yStartRatio),
                          int(r.yEndRatio));
            }
            out.blank();
            // Group i belongs to ratio i of the list above. Ratios that share an offset show the
            // same group again under each number.
            for (uint16_t i = 0; i < vdmx.numRatios; ++i) {
                const VdmxGroup& g = vdmx.groups[i];
                out.line("  **************");
                out.linef("  *  group %3d *", int(i));
                out.line("  **************");
                out.blank();
                out.linef("   Offset: %d\n", int(vdmx.offsets[i]));
                out.linef("   recs: %5d  starz: %3d  endz: %3d", int(g.recs), int(g.startsz), int(g.endsz));
                out.blank();
                out.line("   record   yPelHeight   yMax   yMin");
                out.line("   ---------------------------------");
                for (uint16_t k = 0; k < g.recs; ++k)
                    out.linef("    %3d      %3d          %3d    %3d", int(k), int(g.entries[k].yPelHeight),
                              int(g.entries[k].yMax), int(g.entries[k].yMin));
                out.blank(2);
            }
            out.blank(2);
        });
}

DumpResult dumpGaspTable(SfntFont* font, const char* dumpPath)
{
    return dumpListTable(
        font, dumpPath, SFNT_TAG('g', 'a', 's', 'p'), DUMP_NO_GASP, SfntExtIntGasp, SfntFreeGasp, true,
        [](DumpFile& out, const SfntTableEntry& entry, const SfntGasp& gasp) {
            out.banner("   * 'gasp' - Greyscale Table        *");
            out.offsetLength(&entry);
            out.linef("   Version:            %6d", int(gasp.version));
            out.linef("   Number of Ranges:   %6d", int(gasp.numRanges));
            // Without a range array only the header lines are printed. The behaviour is a set of
            // bits shown in decimal: gridfitting (1) with grey smoothing (2) appears as 3.
            for (uint16_t i = 0; gasp.ranges && i < gasp.numRanges; ++i) {
                out.linef("   RangeMaxPPeM:       %6d", int(gasp.ranges[i].rangeMaxPPEM));
                out.linef("   Behaviour   :       %6d", int(gasp.ranges[i].rangeGaspBehaviour));
            }
            out.blank();
        });
}
