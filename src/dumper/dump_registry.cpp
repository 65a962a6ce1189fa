/*
 * Maps a table tag to the routine that lists it and runs that routine in the setting it needs. A
 * linear search finds the row, and the row's fields choose one of three paths: a glyph-range call,
 * a plain call, or a call made while the shared glyph names are filled. A budget object is set up
 * before the choice and lives until the routine has returned, so it covers whichever path is
 * taken. A new table needs only a row here, unless it calls for another kind of setup.
 */
#include "dumper/dump_registry.h"

#include "dumper/dump_basetab.h"
#include "dumper/dump_bsln.h"
#include "dumper/dump_budget.h"
#include "dumper/dump_cmap.h"
#include "dumper/dump_ebdt.h"
#include "dumper/dump_fdsc.h"
#include "dumper/dump_feat.h"
#include "dumper/dump_gdef.h"
#include "dumper/dump_gpos.h"
#include "dumper/dump_gsub.h"
#include "dumper/dump_hdmx.h"
#include "dumper/dump_head.h"
#include "dumper/dump_just.h"
#include "dumper/dump_kern.h"
#include "dumper/dump_lcar.h"
#include "dumper/dump_mort.h"
#include "dumper/dump_name.h"
#include "dumper/dump_opbd.h"
#include "dumper/dump_os2.h"
#include "dumper/dump_program.h"
#include "dumper/dump_prop.h"
#include "dumper/dump_shortchar.h"
#include "dumper/dump_trak.h"
#include "dumper/dump_var.h"
#include "dumper/dump_vdmx.h"
#include "dumper/dump_vert.h"
#include "sfnt/sfnt_cursor.h"

namespace {

// Packs four characters with the first in the highest byte: "prop" gives 0x70726F70. The array
// reference takes exactly four characters plus the terminator, so a shorter tag must be written
// with its blank, as in "cvt ", or it does not compile. The uint8_t casts keep a negative char
// from spreading its sign over the higher bytes.
constexpr uint32_t tag(const char (&t)[5])
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8)
         | uint8_t(t[3]);
}

// A row sets exactly one of the two routine pointers, because dumpTableListing calls routine
// without a null check once glyphRange is null. The last field matters only for rows with a plain
// routine, since the glyph-range path returns before it is read. Rows stand in ascending tag
// order, capitals first, but the search does not depend on it.
const DumpListing kListings[] = {
    {tag("BASE"), dumpBASETable, nullptr, false},
    {tag("EBDT"), nullptr, dumpEBDTTable, false},
    {tag("EBLC"), dumpEBLCTable, nullptr, false},
    {tag("GDEF"), dumpGDEFTable, nullptr, true},
    {tag("GPOS"), dumpGPOSTable, nullptr, true},
    {tag("GSUB"), dumpGSUBTable, nullptr, true},
    {tag("LTSH"), dumpLTSHTable, nullptr, false},
    {tag("OS/2"), dumpOS2Table, nullptr, false},
    {tag("VDMX"), dumpVDMXTable, nullptr, false},
    {tag("VORG"), dumpVORGTable, nullptr, false},
    {tag("bsln"), dumpBslnTable, nullptr, false},
    {tag("cmap"), dumpCmapTable, nullptr, false},
    {tag("cvar"), dumpCvarTable, nullptr, false},
    {tag("cvt "), dumpCvtTable, nullptr, false},
    {tag("fdsc"), dumpFdscTable, nullptr, false},
    {tag("feat"), dumpFeatTable, nullptr, false},
    {tag("fpgm"), dumpFpgmTable, nullptr, false},
    {tag("fvar"), dumpFvarTable, nullptr, false},
    {tag("gasp"), dumpGaspTable, nullptr, false},
    {tag("glyf"), dumpShortCharacterListing, nullptr, false},
    {tag("gvar"), dumpGvarTable, nullptr, false},
    {tag("hdmx"), dumpHdmxTable, nullptr, false},
    {tag("head"), dumpHeadTable, nullptr, false},
    {tag("hhea"), dumpHheaTable, nullptr, false},
    {tag("hmtx"), dumpHmtxTable, nullptr, false},
    {tag("just"), dumpJustTable, nullptr, false},
    {tag("kern"), dumpKernTable, nullptr, false},
    {tag("lcar"), dumpLcarTable, nullptr, false},
    {tag("loca"), dumpLocaTable, nullptr, false},
    {tag("maxp"), dumpMaxpTable, nullptr, false},
    {tag("mort"), dumpMortTable, nullptr, false},
    {tag("name"), dumpNameTable, nullptr, false},
    {tag("opbd"), dumpOpbdTable, nullptr, false},
    {tag("post"), dumpPostTable, nullptr, false},
    {tag("prep"), dumpPrepTable, nullptr, false},
    {tag("prop"), dumpPropTable, nullptr, false},
    {tag("trak"), dumpTrakTable, nullptr, false},
    {tag("vhea"), dumpVheaTable, nullptr, false},
    {tag("vmtx"), dumpVmtxTable, nullptr, false},
};

// The font's glyph count from 'maxp'; 0 without one.
int32_t fontGlyphCount(SfntFont* font)
{
    const SfntTableEntry* maxp = dumpFindTable(font, tag("maxp"));
    if (!maxp)
        return 0;
    SfntCursor c(maxp->data, maxp->length);
    // The glyph count follows the 4-byte version. A table too short to hold both fails the cursor
    // check and counts as 0 glyphs.
    c.skip(4);
    const uint16_t numGlyphs = c.u16();
    return c.ok() ? numGlyphs : 0;
}

// The glyph name table lives for one listing only, and is freed however the
// listing ends (a failed fill leaves a table allocated too).
struct GlyphNamesForOneListing {
    GlyphNamesForOneListing() = default;
    ~GlyphNamesForOneListing() { freeDumpGlyphNames(); }
    // A copy would free the shared names a second time, and the first of the two destructors would
    // do so while the listing may still use them. Declaring the copy constructor, even as deleted,
    // removes the implicit default one, hence the explicit default above.
    GlyphNamesForOneListing(const GlyphNamesForOneListing&) = delete;
    GlyphNamesForOneListing& operator=(const GlyphNamesForOneListing&) = delete;
};

} // namespace

// The pointer refers to static storage, so the caller frees nothing. count must not be null: it is
// written without a check.
const DumpListing* dumpListings(int* count)
{
    *count = static_cast<int>(sizeof kListings / sizeof kListings[0]);
    return kListings;
}

const DumpListing* dumpListingForTag(uint32_t t)
{
    for (const DumpListing& l : kListings) {
        if (l.tag == t)
            return &l;
    }
    return nullptr;
}

DumpResult dumpTableListing(SfntFont* font, uint32_t t, const char* dumpPath, DumpGlyphNameSource nameSource,
                            void* nameContext)
{
    const DumpListing* listing = dumpListingForTag(t);
    if (!listing)
        return DUMP_ERR_BAD_INDEX;
    // Must stay a named local: its scope has to enclose the listing call in each return below.
    DumpListingBudget budget(font, t, dumpPath);
    // With 300 glyphs in 'maxp' the range passed is 0 to 300. Without a usable 'maxp' it is 0 to
    // 0, and the routine is still called.
    if (listing->glyphRange)
        return listing->glyphRange(font, dumpPath, 0, fontGlyphCount(font));
    if (!listing->glyphNames)
        return listing->routine(font, dumpPath);
    // Declared before the fill so that the early return on a failed fill also runs the destructor.
    // After a good fill, the return value is computed first and the names are freed afterwards.
    const GlyphNamesForOneListing names;
    if (int16_t r = fillDumpGlyphNamesFrom(nameSource, nameContext))
        return r;
    return listing->routine(font, dumpPath);
}
