/*
 * Writes one line per glyph, joining data from several tables: the character code from 'cmap', the
 * advance and left bearing from 'hmtx', and the outline counts and box from 'glyf', located
 * through 'loca'. Values taken from other tables come first, because the glyph count and metric
 * count are needed to decode 'hmtx' and the offset format to read 'loca'. These lookups and
 * decodes are finished before the file is opened, so their errors return without a partial
 * listing. Only 'cmap' may be absent; one that is present but fails to decode still ends the
 * listing.
 */
#include "dumper/dump_shortchar.h"

#include "dumper/dump_cmap.h"
#include "sfnt/sfnt_records.h"
#include "dumper/dump_glyph.h"
#include "dumper/dump_head.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_metrics.h"

#include <vector>

namespace {

// Room for one glyph's entries (points plus contours).
constexpr uint32_t kFlagRoom = 1024;
// The code, x and y arrays share this size, and it is the room passed to the point decoder for
// them; change them together.
constexpr uint32_t kEntryRoom = 504;

// Points plus contours of a simple glyph too large for the work arrays,
// taken from its last end point.
int32_t entriesFromEndPoints(SfntCursor glyph, int16_t contours)
{
    // The glyph header is 10 bytes, five 16-bit values, and the end points follow at 2 bytes each.
    // For 2 contours the last one is at 10 + 2 = 12; if it reads 7, there are 8 points, and the
    // result is 8 + 2 = 10. contours must be at least 1, or the offset would point before the end
    // points.
    glyph.seek(10 + 2 * uint64_t(contours - 1));
    const uint16_t lastEnd = glyph.u16();
    return glyph.ok() ? int32_t(lastEnd) + 1 + contours : 0;
}

// Keeps the decoded tables alive for the whole glyph loop. No return path releases them by hand;
// that is left to the holders.
struct Decoded {
    SfntCmapRawHolder cmap;
    SfntHmtxHolder metrics;
};

} // namespace

DumpResult dumpShortCharacterListing(SfntFont* font, const char* dumpPath)
{
    Decoded d;
    bool hasFormat4 = false;
    if (const SfntTableEntry* cmapEntry = dumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'))) {
        const DumpResult rc = ExtIntCmapTable(cmapEntry->data, cmapEntry->length, d.cmap.out());
        if (rc != DUMP_OK)
            return rc;
        // One format 4 record is enough. Without it the loop below never asks for a character
        // code.
        for (uint16_t i = 0; i < d.cmap->numTables; ++i)
            hasFormat4 = hasFormat4 || d.cmap->records[i].format == 4;
    }

    int16_t indexToLocFormat = 0;
    DumpResult rc = dumpIndexToLocFormat(font, &indexToLocFormat);
    if (rc != DUMP_OK)
        return rc;

    uint16_t numberOfHMetrics = 0;
    rc = dumpNumberOfHMetrics(font, &numberOfHMetrics);
    if (rc != DUMP_OK)
        return rc;

    uint16_t numGlyphs = 0;
    rc = dumpNumGlyphs(font, &numGlyphs);
    if (rc != DUMP_OK)
        return rc;

    const SfntTableEntry* hmtxEntry = dumpFindTable(font, SFNT_TAG('h', 'm', 't', 'x'));
    if (!hmtxEntry)
        return DUMP_NO_HMTX;
    // Decoded for numGlyphs glyphs, the same bound as the glyph loop, which indexes the metrics by
    // glyph without a further check.
    rc = SfntExtIntHmtx(hmtxEntry->data, hmtxEntry->length, numGlyphs, numberOfHMetrics, d.metrics.out());
    if (rc != DUMP_OK)
        return rc;

    const SfntTableEntry* loca = dumpFindTable(font, SFNT_TAG('l', 'o', 'c', 'a'));
    if (!loca)
        return DUMP_NO_LOCA;
    const SfntTableEntry* glyf = dumpFindTable(font, SFNT_TAG('g', 'l', 'y', 'f'));
    if (!glyf)
        return DUMP_NO_GLYF;

    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   ******** Short character listing *******");
    out.line("   index Unicode   contours  #digs  totw   lsb   rsb   xmin   xmax   ymin   ymax");
    out.line("   -----------------------------------------------------------------------------");
    out.blank();

    // The work arrays are allocated once and reused, so after a glyph they hold leftovers; only
    // the count returned for the current glyph has meaning.
    std::vector<uint8_t> flags(kFlagRoom);
    std::vector<int16_t> codes(kEntryRoom);
    std::vector<float> x(kEntryRoom), y(kEntryRoom);
    for (uint32_t g = 0; g < numGlyphs; ++g) {
        int16_t contours = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        int32_t entries = 0;
        uint32_t start = 0, end = 0;
        // A glyph whose offsets leave 'loca' or 'glyf' is listed as empty.
        if (dumpGlyphLocation(loca, indexToLocFormat, glyf->length, g, &start, &end) && start != end) {
            // The cursor covers just this glyph's bytes, so reads cannot run on into the next
            // glyph.
            SfntCursor glyph(glyf->data + start, end - start);
            contours = glyph.s16();
            xMin = glyph.s16();
            yMin = glyph.s16();
            xMax = glyph.s16();
            yMax = glyph.s16();
            // Only simple glyphs have end points to count. For zero or negative contour counts
            // entries stays 0, though the box from the header is still listed.
            if (contours > 0) {
                // Needs a fresh cursor at the glyph's start, since the one above has moved past
                // the header. The result is the index of the last entry: 9 means 10 entries. A
                // negative result means the points were not decoded, and the count is then taken
                // from the end points.
                const int32_t last = ExtIntGlyphPoints(SfntCursor(glyf->data + start, end - start), flags.data(),
                                                       kFlagRoom, codes.data(), x.data(), y.data(), kEntryRoom);
                entries = last >= 0 ? last + 1
                                    : entriesFromEndPoints(SfntCursor(glyf->data + start, end - start), contours);
            }
        }
        const uint16_t advance = d.metrics[g].advanceWidth;
        const int16_t lsb = d.metrics[g].lsb;
        // What remains of the advance after the left bearing and the box width: 600 - 50 - (520 -
        // 50) = 80. It is negative when the outline reaches beyond the advance.
        const int16_t rsb = static_cast<int16_t>(advance - lsb - (xMax - xMin));
        // Entries count points plus contours, so 10 entries with 2 contours give 8 points.
        const int16_t digs = static_cast<int16_t>(entries - contours);
        // No Unicode value (glyph 0, no 'cmap', no format 4) is listed as 0.
        uint32_t unicode = 0;
        if (hasFormat4 && g != 0)
            unicode = cmapGlyphToCode(d.cmap.get(), static_cast<uint16_t>(g));
        out.linef("  %5d %8d  %8d  %5d  %5d %5d %5d %6d %6d %6d %6d", static_cast<int>(g), static_cast<int>(unicode),
                  int(contours), int(digs), int(advance), int(lsb), int(rsb), int(xMin), int(xMax), int(yMin),
                  int(yMax));
    }
    return out.close();
}
