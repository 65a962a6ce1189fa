/*
 * Writes text listings of 'head', 'hhea', 'hmtx', 'maxp' and 'loca', and supplies single header
 * fields to listings that cannot be read without them. The field readers share one template that
 * finds, decodes and frees a table around the copy of one value. 'hmtx' takes its two counts from
 * 'hhea' and 'maxp', and 'loca' takes its entry width from 'head', so those fields are fetched
 * before the dependent table is read. A missing table, a refused table and an output that cannot
 * be opened each return their own code.
 */
#include "dumper/dump_head.h"

#include "sfnt/sfnt_cursor.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_metrics.h"
#include "sfnt/sfnt_records.h"

#include <ctime>

namespace {

const uint32_t kHead = SFNT_TAG('h', 'e', 'a', 'd');
const uint32_t kHhea = SFNT_TAG('h', 'h', 'e', 'a');
const uint32_t kHmtx = SFNT_TAG('h', 'm', 't', 'x');
const uint32_t kMaxp = SFNT_TAG('m', 'a', 'x', 'p');
const uint32_t kLoca = SFNT_TAG('l', 'o', 'c', 'a');

// Decodes the table of the given tag with decode(data, length, &record),
// takes one field through field(record) and frees the record.
template <typename Record, typename Field, typename Decode, typename Free, typename Take>
DumpResult readHeaderField(SfntFont* font, uint32_t tag, DumpResult missing, Field* value, Decode decode, Free release,
                           Take take)
{
    // The lookup result is tested before any decoding, so a missing table returns the caller's own
    // code and there is no record to release.
    const SfntTableEntry* entry = dumpFindTable(font, tag);
    if (!entry)
        return missing;
    Record* record = nullptr;
    const DumpResult rc = decode(entry->data, entry->length, &record);
    // The caller's value is written only here, so after a failure it still holds what it held
    // before the call.
    if (rc == DUMP_OK && record)
        *value = take(*record);
    // Runs after a failed decode as well, because a decoder may leave a partial record behind. It
    // must stay after take, which reads the field out of the record.
    release(&record);
    return rc;
}

} // namespace

// Fetches the field that tells dumpLocaTable whether 'loca' entries are 2 or 4 bytes wide; 'loca'
// itself does not say.
DumpResult dumpIndexToLocFormat(SfntFont* font, int16_t* indexToLocFormat)
{
    return readHeaderField<SfntHead>(font, kHead, DUMP_NO_HEAD, indexToLocFormat, SfntExtIntHead, SfntFreeHead,
                                     [](const SfntHead& h) { return h.indexToLocFormat; });
}

// Fetches how many glyphs have an advance width of their own. dumpHmtxTable needs it both to
// decode 'hmtx' and to choose the form of each row.
DumpResult dumpNumberOfHMetrics(SfntFont* font, uint16_t* numberOfHMetrics)
{
    return readHeaderField<SfntHhea>(font, kHhea, DUMP_NO_HHEA, numberOfHMetrics, SfntExtIntHhea, SfntFreeHhea,
                                     [](const SfntHhea& h) { return h.numberLongMetrics; });
}

// Vertical counterpart of dumpNumberOfHMetrics, with the same rules for failure: the count is
// written only when 'vhea' is present and decodes.
DumpResult dumpNumberOfVMetrics(SfntFont* font, uint16_t* numberOfVMetrics)
{
    return readHeaderField<SfntVhea>(font, SFNT_TAG('v', 'h', 'e', 'a'), DUMP_NO_VHEA, numberOfVMetrics,
                                     SfntExtIntVhea, SfntFreeVhea,
                                     [](const SfntVhea& v) { return v.numberOfLongVerMetrics; });
}

// Fetches the glyph count that sizes the rows of 'hmtx' and the width arrays of 'hdmx'. The lambda
// puts the arguments into the order the template calls with.
DumpResult dumpNumGlyphs(SfntFont* font, uint16_t* numGlyphs)
{
    // The 'maxp' decoder takes the length last.
    return readHeaderField<SfntMaxp>(
        font, kMaxp, DUMP_NO_MAXP, numGlyphs,
        [](const uint8_t* data, uint32_t length, SfntMaxp** maxp) { return SfntExtIntMaxp(data, maxp, length); },
        SfntFreeMaxp, [](const SfntMaxp& m) { return m.numGlyphs; });
}

// The returned text belongs to the C library and is overwritten by the next ctime call, so it must
// be used before another date is converted, and never freed. It is given in the local time zone,
// so the same font can list differently on two machines.
const char* dumpHeadDateText(uint32_t secondsSince1904)
{
    // Seconds from 1904-01-01 to 1970-01-01, taken in 32-bit arithmetic as a
    // signed count of seconds since 1970.
    const int32_t unixSeconds = static_cast<int32_t>(secondsSince1904 - 2082844800u);
    // An input of 2082844800 becomes 0, the start of 1970. An input of 0 becomes -2082844800, the
    // start of 1904, so dates before 1970 depend on the value being signed before it is widened to
    // time_t.
    const time_t t = unixSeconds;
    const char* text = std::ctime(&t);
    // ctime gives null for a time it cannot convert. The fixed text also ends with a line end,
    // since the caller adds none.
    return text ? text : "(date out of range)\n";
}

// The output is opened before the table is decoded, so a table the decoder refuses returns its
// code with dumpPath already opened.
DumpResult dumpHeadTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, kHead);
    if (!entry)
        return DUMP_NO_HEAD;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    SfntHeadHolder head;
    const DumpResult rc = SfntExtIntHead(entry->data, entry->length, head.out());
    if (rc != DUMP_OK)
        return rc;
    out.banner("   ********* 'head' - font header *********");
    out.offsetLength(entry);
    out.linef("   Version:               %6.4f", dumpFixed(head->version));
    out.linef("   FontRevision:          %6.4f", dumpFixed(head->fontRevision));
    // The casts to unsigned long match the l in the format; a 32-bit value passed as it is would
    // not match where long is 64 bits.
    out.linef("   CheckSumAdjustment:  %08lX", static_cast<unsigned long>(head->checkSumAdjustment));
    out.linef("   MagicNumber:         %08lX", static_cast<unsigned long>(head->magicNumber));
    out.linef("   Flags:                   %04X", unsigned(head->flags));
    out.linef("   UnitsPerEm:             %5d", int(head->unitsPerEm));
    // The ctime text ends with its own line end.
    out.linef("   Created:             %08lx", static_cast<unsigned long>(head->created));
    out.piecef("        %s", dumpHeadDateText(head->created));
    out.linef("   Modified:            %08lx", static_cast<unsigned long>(head->modified));
    // The first date has already been written by now, so it does no harm that this call reuses the
    // same ctime buffer. Fetching both texts before printing would show one date twice.
    out.piecef("        %s", dumpHeadDateText(head->modified));
    out.linef("   XMin:                  %6d", int(head->xMin));
    out.linef("   XMax:                  %6d", int(head->xMax));
    out.linef("   YMin:                  %6d", int(head->yMin));
    out.linef("   YMax:                  %6d", int(head->yMax));
    out.linef("   MacStyle:           %9d", int(head->macStyle));
    out.linef("   LowestRecPPEM:      %9d", int(head->lowestRecPPEM));
    out.linef("   FontDirectionHint:  %9d", int(head->fontDirectionHint));
    out.linef("   IndexToLocFormat:   %9d", int(head->indexToLocFormat));
    out.linef("   GlyphDataFormat:    %9d", int(head->glyphDataFormat));
    out.blank(2);
    return out.close();
}

// Follows the same order as dumpHeadTable, with the output opened before the decode.
DumpResult dumpHheaTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, kHhea);
    if (!entry)
        return DUMP_NO_HHEA;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    SfntHheaHolder hhea;
    // The decoder's own code is passed on, so that a short table is not
    // reported as a file that cannot be opened.
    const DumpResult rc = SfntExtIntHhea(entry->data, entry->length, hhea.out());
    if (rc != DUMP_OK)
        return rc;
    out.banner("   ****** 'hhea' - horizontal header ******");
    out.offsetLength(entry);
    out.linef("   Version:                 %6.4f", dumpFixed(hhea->version));
    out.linef("   Ascender:                %6d", int(hhea->ascender));
    out.linef("   Descender:               %6d", int(hhea->descender));
    out.linef("   LineGap:                 %6d", int(hhea->lineGap));
    out.linef("   AdvanceWidthMax:         %6d", int(hhea->advanceWidthMax));
    out.linef("   MinLeftSideBearing:      %6d", int(hhea->minLeftSideBearing));
    out.linef("   MinRightSideBearing:     %6d", int(hhea->minRightSideBearing));
    out.linef("   XMaxExtend:              %6d", int(hhea->xMaxExtent));
    out.linef("   CaretSlopeRise:          %6d", int(hhea->caretSlopeRise));
    out.linef("   CaretSlopeRun:           %6d", int(hhea->caretSlopeRun));
    out.linef("   MaxInterCharExpansion:   %6d", int(hhea->maxInterCharExpansion));
    out.linef("   MaxInterCharCompression: %6d", int(hhea->maxInterCharCompression));
    out.linef("   SpaceCharMax:            %6d", int(hhea->spaceCharMax));
    out.linef("   SpaceCharMin:            %6d", int(hhea->spaceCharMin));
    // The cast to 16 unsigned bits comes before the widening to int, so a field with all bits set
    // lists as 65535 and not as -1.
    out.linef("   SlopRatio:               %6d", int(static_cast<uint16_t>(hhea->slopRatio)));
    out.linef("   MetricDataFormat:        %6d", int(hhea->metricDataFormat));
    // This is the count dumpNumberOfHMetrics returns, so it tells where the ditto rows begin in
    // the 'hmtx' listing.
    out.linef("   NumberLongMetrics:       %6d", int(hhea->numberLongMetrics));
    out.blank(2);
    return out.close();
}

// Needs 'hmtx', 'hhea' and 'maxp' together. They are tested in that order, which decides the code
// returned when more than one is missing.
DumpResult dumpHmtxTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* hmtxEntry = dumpFindTable(font, kHmtx);
    if (!hmtxEntry)
        return DUMP_NO_HMTX;
    uint16_t numberOfHMetrics = 0;
    DumpResult rc = dumpNumberOfHMetrics(font, &numberOfHMetrics);
    if (rc != DUMP_OK)
        return rc;
    uint16_t numGlyphs = 0;
    rc = dumpNumGlyphs(font, &numGlyphs);
    if (rc != DUMP_OK)
        return rc;
    SfntHmtxHolder metrics;
    // Both counts must be known here, as they set how the bytes divide into full metrics and bare
    // side bearings. The output is opened only after this succeeds, so a failure returns before
    // dumpPath is opened.
    rc = SfntExtIntHmtx(hmtxEntry->data, hmtxEntry->length, numGlyphs, numberOfHMetrics, metrics.out());
    if (rc != DUMP_OK)
        return rc;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   ***** 'hmtx' - horizontal metrics ******");
    out.offsetLength(hmtxEntry);
    out.line("   index  advanceWidth  leftSideBearing");
    out.line("   ------------------------------------");
    out.blank();
    for (uint32_t i = 0; i < numGlyphs; ++i) {
        // Only the first numberOfHMetrics glyphs store a width; later ones share the last stored
        // width and keep just a side bearing. With 5 glyphs and 3 metrics, rows 0 to 2 show a
        // width and rows 3 and 4 the ditto mark.
        if (i < numberOfHMetrics)
            out.linef("   %6d  %6d    %6d", int(i), int(metrics[i].advanceWidth), int(metrics[i].lsb));
        else
            out.linef("   %6d     \"   %6d", int(i), int(metrics[i].lsb));  // ditto mark for the width
    }
    out.blank();
    return out.close();
}

// Decodes before opening the output, unlike the 'head' and 'hhea' listings, so a refused table
// returns before dumpPath is opened.
DumpResult dumpMaxpTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, kMaxp);
    if (!entry)
        return DUMP_NO_MAXP;
    SfntMaxpHolder maxp;
    const DumpResult rc = SfntExtIntMaxp(entry->data, maxp.out(), entry->length);
    if (rc != DUMP_OK)
        return rc;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   ******* 'maxp' - maximum profile *******");
    out.offsetLength(entry);
    out.linef("   Version:               %6.4f", dumpFixed(maxp->version));
    out.linef("   NumGlyphs:             %6d", int(maxp->numGlyphs));
    out.linef("   MaxPoints:             %6d", int(maxp->maxPoints));
    out.linef("   MaxContours:           %6d", int(maxp->maxContours));
    out.linef("   MaxCompositePoints:    %6d", int(maxp->maxCompositePoints));
    out.linef("   MaxCompositeContours:  %6d", int(maxp->maxCompositeContours));
    out.linef("   MaxZones:              %6d", int(maxp->maxZones));
    out.linef("   MaxTwilightPoints:     %6d", int(maxp->maxTwilightPoints));
    out.linef("   MaxStorage:            %6d", int(maxp->maxStorage));
    out.linef("   MaxFunctionDefs:       %6d", int(maxp->maxFunctionDefs));
    out.linef("   MaxInstructionDefs:    %6d", int(maxp->maxInstructionDefs));
    out.linef("   MaxStackElements:      %6d", int(maxp->maxStackElements));
    out.linef("   MaxSizeOfInstructions: %6d", int(maxp->maxSizeOfInstructions));
    out.linef("   MaxComponentElements:  %6d", int(maxp->maxComponentElements));
    out.linef("   MaxComponentDepth:     %6d", int(maxp->maxComponentDepth));
    out.blank();
    out.blank();
    return out.close();
}

// 'head' is read before 'loca' is even looked for, so a font lacking both returns DUMP_NO_HEAD.
DumpResult dumpLocaTable(SfntFont* font, const char* dumpPath)
{
    int16_t indexToLocFormat = 0;
    const DumpResult rc = dumpIndexToLocFormat(font, &indexToLocFormat);
    if (rc != DUMP_OK)
        return rc;
    const SfntTableEntry* entry = dumpFindTable(font, kLoca);
    if (!entry)
        return DUMP_NO_LOCA;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   ****** 'loca' - Index to Location ******");
    out.offsetLength(entry);

    // Only format 1 selects 4-byte entries; any other value is read as the short form.
    const uint32_t entrySize = indexToLocFormat == 1 ? 4 : 2;
    // Counted in 32 bits, so that a long 'loca' of 65536 entries is listed
    // whole rather than as 0 locations.
    const uint32_t n = entry->length / entrySize;
    out.linef("   %d locations:", static_cast<int>(n));
    out.line("   -------------");
    out.blank();
    // The cursor moves on by one entry per pass. As n is rounded down, the reads stay inside the
    // table and odd bytes at its end are not listed.
    SfntCursor loca(entry->data, entry->length);
    for (uint32_t i = 0; i < n; ++i) {
        // Short entries store half the real offset: a stored 300 is listed as 600. Widening before
        // the doubling keeps large values whole, up to 65535 * 2 = 131070.
        const uint32_t offset = entrySize == 4 ? loca.u32() : uint32_t(loca.u16()) * 2;
        out.piecef("   %5d->%6ld", static_cast<int>(i), static_cast<long>(offset));
        // Puts five locations on a line: entries 4, 9, 14 and so on end one.
        if (i % 5 == 4)
            out.endLine();
    }
    out.blank(3);
    return out.close();
}
