/*
 * Prints the embedded bitmap tables as text, with each set pixel drawn as an asterisk and each
 * clear one as a dot. Both tables are decoded together: 'EBLC' gives strikes, index subtables and
 * image positions, and 'EBDT' gives the bytes at those positions. Control runs from a strike to
 * its index subtables, then to an image cut from the 'EBDT' copy, its metrics and its rows of
 * pixels. Index formats 1 and 5 are drawn, and others get a one-line notice. The decoded tables
 * must outlive the drawing, because a DumpImage only points into them.
 */
#include "dumper/dump_ebdt.h"

#include "sfnt/sfnt_ebdt.h"
#include "sfnt/sfnt_records.h"

#include <cstring>

namespace {

const char* const kBanner44 = "   ********************************************";

// The bytes of 'EBDT' from table position pos on (position 4 is the first
// byte of the copy after the version); empty outside the copy.
DumpImage imageAt(const SfntEbdt* ebdt, uint64_t pos)
{
    // The test for pos below 4 has to come before the subtraction, which is unsigned and would
    // otherwise wrap to a huge offset.
    if (!ebdt || !ebdt->data || pos < 4 || pos - 4 >= ebdt->size)
        return {nullptr, 0};
    // The size runs to the end of the table copy, not to the end of one image. The metrics decide
    // how many bits are drawn; this size only bounds the reads. With a copy of 100 bytes, position
    // 24 gives the bytes from index 20 and a size of 80.
    return {ebdt->data + (pos - 4), ebdt->size - (pos - 4)};
}

// The metrics in front of an image of the format: small ones (1, 2, 8) fill
// the horizontal fields, big ones (6, 7, 9) all; formats without them
// (5 keeps them in the index subtable) give zeros.
BigGlyphMetrics metricsAt(DumpImage image, uint16_t imageFormat)
{
    const uint32_t size = SfntEbdtMetricsSize(imageFormat);
    // Starting from zeros matters twice: small metrics leave the vertical fields at 0, and metrics
    // cut short by the end of the table read as 0 from the cut on.
    uint8_t b[8] = {};
    if (image.data && size)
        std::memcpy(b, image.data, image.size < size ? static_cast<size_t>(image.size) : size);
    BigGlyphMetrics m;
    m.height = b[0];
    m.width = b[1];
    // Bearings are signed, so byte 0xFE becomes -2; height, width and advances stay unsigned.
    m.horiBearingX = static_cast<int8_t>(b[2]);
    m.horiBearingY = static_cast<int8_t>(b[3]);
    m.horiAdvance = b[4];
    m.vertBearingX = static_cast<int8_t>(b[5]);
    m.vertBearingY = static_cast<int8_t>(b[6]);
    m.vertAdvance = b[7];
    return m;
}

// Skips n bytes, here the metrics, to reach the pixels. When nothing is left the result is the
// empty image, which draws as clear pixels.
DumpImage after(DumpImage image, uint64_t n)
{
    if (!image.data || n >= image.size)
        return {nullptr, 0};
    return {image.data + n, image.size - n};
}

void glyphMetricsLines(const BigGlyphMetrics& m, DumpFile& out)
{
    out.linef("             height           %8d", int(m.height));
    out.linef("             width            %8d", int(m.width));
    out.linef("             horiBearingX     %8d", int(m.horiBearingX));
    out.linef("             horiBearingY     %8d", int(m.horiBearingY));
    out.linef("             horiAdvance      %8d", int(m.horiAdvance));
    out.linef("             vertBearingX     %8d", int(m.vertBearingX));
    out.linef("             vertBearingY     %8d", int(m.vertBearingY));
    out.linef("             vertAdvance      %8d", int(m.vertAdvance));
}

// Formats aligned to 8 bits start each row on a new byte; in the others a row begins at the bit
// after the last one of the row before.
void drawImage(DumpImage image, uint16_t imageFormat, const BigGlyphMetrics& m, DumpFile& out)
{
    if (SfntEbdtImageAlignment(imageFormat) == 8)
        dumpByteAlignedBitmap(image, m.width, m.height, out);
    else
        dumpBitAlignedBitmap(image, m.width, m.height, out);
}

// Values ten to a line; the first of a line in its own format.
template <typename Value>
void valueRows(DumpFile& out, uint64_t count, const char* firstFormat, Value value)
{
    // k is the column from 1 to 10. After the tenth value it is set to 0 and the increment makes
    // it 1 again, so the next value takes the first format. Twelve values give a row of ten and a
    // row of two.
    int k = 1;
    for (uint64_t i = 0; i < count; ++i) {
        out.piecef(k == 1 ? firstFormat : " %6d", static_cast<int>(value(i)));
        if (k == 10) {
            out.endLine();
            k = 0;
        }
        ++k;
    }
    out.blank(2);
}

// Glyph count of an index subtable's range: last - first + 1 (0 when the
// range is reversed; the decoder refuses such tables).
uint32_t rangeGlyphs(const EblcIndexSubTableArray& a)
{
    // Widening before adding 1 keeps the full range 0 to 65535 at 65536 glyphs instead of wrapping
    // to 0.
    return a.lastGlyphIndex >= a.firstGlyphIndex ? uint32_t(a.lastGlyphIndex - a.firstGlyphIndex) + 1 : 0;
}

// Lists one index subtable and draws its images. Format 1 has an offset per glyph and reads
// metrics in front of each image; format 5 has one image size and one set of metrics for all its
// glyphs. A format 1 or 5 subtable without its decoded data falls through to the notice.
void listIndexSubTable(const EblcIndexSubTableArray& a, const EblcIndexSubTable& t, const SfntEbdt* ebdt,
                       DumpFile& out)
{
    if (t.indexFormat == 1 && t.offsets32) {
        const uint32_t glyphs = rangeGlyphs(a);
        out.line("             Offsets:        ");
        // The offset array has one entry more than the range has glyphs, the last marking where
        // the final image ends. Glyphs 10 to 12 therefore list four offsets, while the loop below
        // draws three images.
        valueRows(out, glyphs + 1, "             %6d", [&](uint64_t i) { return t.offsets32[i]; });
        for (uint32_t k = 0; k < glyphs; ++k) {
            out.linef(" %6d", static_cast<int>(t.offsets32[k]));
            // Adding in 64 bits keeps two large offsets from wrapping round to a position inside
            // the table; a sum past the end gives an empty image.
            const DumpImage at = imageAt(ebdt, uint64_t(t.imageDataOffset) + t.offsets32[k]);
            const BigGlyphMetrics m = metricsAt(at, t.imageFormat);
            out.linef("          GlyphID (test)      %8d", static_cast<int>(a.firstGlyphIndex + k));
            glyphMetricsLines(m, out);
            drawImage(after(at, SfntEbdtMetricsSize(t.imageFormat)), t.imageFormat, m, out);
        }
    } else if (t.indexFormat == 5 && t.format5) {
        const EblcIndexFormat5& f = *t.format5;
        out.linef("             image size       %8d", static_cast<int>(f.imageSize));
        glyphMetricsLines(f.bigMetrics, out);
        out.linef("             numGlyphs        %8d", static_cast<int>(f.numGlyphs));
        out.blank();
        // Caps the stored glyph count at one more than the range holds, so a large numGlyphs
        // cannot drive the loops. For glyphs 10 to 14 room is 6, and a numGlyphs of 1000 lists 6
        // codes.
        const uint64_t room = uint64_t(rangeGlyphs(a)) + 1;
        const uint64_t codes = f.glyphCodeArray ? (f.numGlyphs < room ? f.numGlyphs : room) : 0;
        out.line("             Glyph Codes:        ");
        valueRows(out, codes, "           %6d", [&](uint64_t i) { return f.glyphCodeArray[i]; });
        for (uint64_t k = 0; k < codes; ++k) {
            out.linef(" %6d", int(f.glyphCodeArray[k]));
            // Images lie back to back at a fixed size: with an image size of 32, the third code (k
            // = 2) starts 64 bytes after the image data offset. The metrics come from the
            // subtable, so no bytes are skipped before the pixels.
            drawImage(imageAt(ebdt, uint64_t(t.imageDataOffset) + k * f.imageSize), t.imageFormat, f.bigMetrics, out);
        }
        out.endLine();
        out.blank();
    } else {
        out.line("       Unimplemented Index Format !!!");
    }
}

// Decodes both tables: 0, 44, 45 or a decoder's code.
DumpResult decodeBoth(SfntFont* font, EblcTable** eblc, SfntEbdt** ebdt)
{
    // 'EBLC' is looked up and decoded first, so a font lacking both tables reports the missing
    // 'EBLC'. If a later step fails, the decoded 'EBLC' stays with the caller's holder.
    const SfntTableEntry* eblcEntry = dumpFindTable(font, SFNT_TAG('E', 'B', 'L', 'C'));
    if (!eblcEntry)
        return DUMP_NO_EBLC;
    DumpResult rc = ExtIntEblcTable(eblcEntry->data, eblcEntry->length, eblc);
    if (rc != DUMP_OK)
        return rc;
    const SfntTableEntry* ebdtEntry = dumpFindTable(font, SFNT_TAG('E', 'B', 'D', 'T'));
    if (!ebdtEntry)
        return DUMP_NO_EBDT;
    return SfntExtIntEbdt(ebdtEntry->data, ebdt, ebdtEntry->length);
}

// Both tables decoded, and freed with the holder.
struct DecodedBitmaps {
    // The two holders must stay declared above rc. Members are built in declaration order, and the
    // initializer of rc writes into both holders.
    SfntEblcTableHolder eblc;
    SfntEbdtHolder ebdt;
    DumpResult rc;

    explicit DecodedBitmaps(SfntFont* font) : rc(decodeBoth(font, eblc.out(), ebdt.out())) {}

    // Opens the dump once both tables decoded: 0, or the result to return.
    DumpResult open(DumpFile& out, const char* dumpPath) const
    {
        if (rc != DUMP_OK)
            return rc;
        return out.open(dumpPath) ? DumpResult(DUMP_OK) : DumpResult(DUMP_ERR_OPEN);
    }
};

void ebdtBanner(DumpFile& out)
{
    out.line(kBanner44);
    out.line("   **'EBDT' - embedded Bitmap Data Table     **");
    out.line(kBanner44);
    out.blank();
}

void strikeHeading(uint32_t i, DumpFile& out)
{
    out.blank();
    out.linef("   strike number %6d", static_cast<int>(i + 1));
    out.line("   --------------------");
    out.blank();
}

} // namespace

// Bits count from 1. Bit 10 gives byte (10 - 1) / 8 = 1 and shift 7 - 9 % 8 = 6, the second
// highest bit of the second byte. Bit 0 and bits past the end give 0.
void dumpBitmapBit(DumpImage image, uint32_t n, int* flag)
{
    const uint64_t byte = (uint64_t(n) - 1) / 8;
    if (n == 0 || !image.data || byte >= image.size) {
        *flag = 0;
        return;
    }
    *flag = (image.data[byte] >> (7 - (n - 1) % 8)) & 1;
}

namespace {

// Walks the pixels row by row with one running bit number, one bit to a pixel. The indent for the
// next row is written after every row, the last included, so the output ends inside a started line
// that the next writer continues or ends.
void drawBitmap(DumpImage image, uint8_t width, uint8_t height, bool byteAligned, DumpFile& out)
{
    out.endLine();
    out.piece("                ");
    uint32_t n = 1;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            int set = 0;
            dumpBitmapBit(image, n++, &set);
            out.piece(set ? "*" : ".");
        }
        // Skips the padding at the end of a row: width 10 skips 6 bits, and width 16 skips none
        // because the outer remainder turns 8 into 0.
        if (byteAligned)
            n += (8 - width % 8) % 8;
        out.endLine();
        out.piece("                ");
    }
}

} // namespace

void dumpBitAlignedBitmap(DumpImage image, uint8_t width, uint8_t height, DumpFile& out)
{
    drawBitmap(image, width, height, false, out);
}

void dumpByteAlignedBitmap(DumpImage image, uint8_t width, uint8_t height, DumpFile& out)
{
    drawBitmap(image, width, height, true, out);
}

void dumpSbitLineMetrics(const SbitLineMetrics& m, DumpFile& out)
{
    out.linef("           ascender:                 %8d", int(m.ascender));
    out.linef("           descender:                %8d", int(m.descender));
    out.linef("           widthMax:                 %8d", int(m.widthMax));
    out.linef("           caretSlopeNumerator:      %8d", int(m.caretSlopeNumerator));
    out.linef("           caretSlopeDenominator:    %8d", int(m.caretSlopeDenominator));
    out.linef("           caretOffset:              %8d", int(m.caretOffset));
    out.linef("           minOriginSB:              %8d", int(m.minOriginSB));
    out.linef("           minAdvanceSB:             %8d", int(m.minAdvanceSB));
    out.linef("           maxBeforeBL:              %8d", int(m.maxBeforeBL));
    out.linef("           minAfterBL:               %8d", int(m.minAfterBL));
    out.linef("           pad1:                     %8d", int(m.pad1));
    out.linef("           pad2:                     %8d", int(m.pad2));
}

// Prints a strike in two passes, first the glyph ranges and then the subtables with their images.
// Entry j of one array belongs to entry j of the other, and ebdt may be null, which leaves the
// images empty.
void dumpBitmapSizeTable(const EblcBitmapSizeTable& s, const SfntEbdt* ebdt, DumpFile& out)
{
    out.linef("       indexSubTableArrayOffset:     %8d", static_cast<int>(s.indexSubTableArrayOffset));
    out.linef("       indexTableSize:               %8d", static_cast<int>(s.indexTablesSize));
    out.linef("       NumberOfIndexSubTables:       %8d", static_cast<int>(s.numberOfIndexSubTables));
    out.linef("       colorRef:                     %8d", static_cast<int>(s.colorRef));
    out.line("       horizontal line metrics:");
    dumpSbitLineMetrics(s.hori, out);
    out.line("       vertical line metrics:");
    dumpSbitLineMetrics(s.vert, out);
    out.linef("       startGlyphIndex:              %8d", int(s.startGlyphIndex));
    out.linef("       endGlyphIndex:                %8d", int(s.endGlyphIndex));
    out.linef("       horizontal pixels per em:     %8d", int(s.ppemX));
    out.linef("       vertical pixels per em:       %8d", int(s.ppemY));
    out.linef("       bitDepth:                     %8d", int(s.bitDepth));
    out.linef("       flags:                        %8d", int(s.flags));
    out.blank();
    out.line("       List Of Index Sub Table Arrays:");
    out.blank();
    out.line("             #  firstGlyph  lastGlyph  AddOffset");
    out.line("           -------------------------------------");
    // Both arrays are needed together, so if either is absent the count becomes 0 and the two
    // lists stay empty.
    const uint32_t n = (s.indexSubTableArray && s.indexSubTables) ? s.numberOfIndexSubTables : 0;
    for (uint32_t j = 0; j < n; ++j) {
        const EblcIndexSubTableArray& a = s.indexSubTableArray[j];
        out.linef("          %4d      %6d     %6d     %6d", static_cast<int>(j + 1), int(a.firstGlyphIndex),
                  int(a.lastGlyphIndex), static_cast<int>(a.additionalOffsetToIndexSubtable));
    }
    out.line(" ");
    out.line("       List Of Index Sub Tables:");
    for (uint32_t j = 0; j < n; ++j) {
        const EblcIndexSubTable& t = s.indexSubTables[j];
        out.blank();
        out.linef("             %d. Index Sub Table", static_cast<int>(j + 1));
        out.line("             -------------------------------");
        out.linef("             Index Format:                %d", int(t.indexFormat));
        out.linef("             Image Format:                %d", int(t.imageFormat));
        out.linef("             Image Data Offset:           %d", static_cast<int>(t.imageDataOffset));
        out.blank();
        listIndexSubTable(s.indexSubTableArray[j], t, ebdt, out);
    }
}

// Draws one glyph from every subtable of the strike that has it. The search does not stop at a
// match, so a glyph found twice is drawn twice; one that is not found leaves just the pixel sizes
// and any notices about other index formats.
void dumpEBDTGlyphOfStrike(const EblcBitmapSizeTable& s, const SfntEbdt* ebdt, uint16_t glyph, DumpFile& out)
{
    out.linef("       horizontal pixels per em:     %8d", int(s.ppemX));
    out.linef("       vertical pixels per em:       %8d", int(s.ppemY));
    const uint32_t n = (s.indexSubTableArray && s.indexSubTables) ? s.numberOfIndexSubTables : 0;
    for (uint32_t j = 0; j < n; ++j) {
        const EblcIndexSubTableArray& a = s.indexSubTableArray[j];
        const EblcIndexSubTable& t = s.indexSubTables[j];
        if (t.indexFormat == 1 && t.offsets32) {
            if (glyph < a.firstGlyphIndex || glyph > a.lastGlyphIndex)
                continue;
            // The range test above makes this difference a valid index: glyph 12 in a range
            // starting at 10 uses offset 2.
            const uint32_t k = glyph - a.firstGlyphIndex;
            const DumpImage at = imageAt(ebdt, uint64_t(t.imageDataOffset) + t.offsets32[k]);
            const BigGlyphMetrics m = metricsAt(at, t.imageFormat);
            glyphMetricsLines(m, out);
            drawImage(after(at, SfntEbdtMetricsSize(t.imageFormat)), t.imageFormat, m, out);
        } else if (t.indexFormat == 5 && t.format5) {
            const EblcIndexFormat5& f = *t.format5;
            const uint64_t room = uint64_t(rangeGlyphs(a)) + 1;
            const uint64_t codes = f.glyphCodeArray ? (f.numGlyphs < room ? f.numGlyphs : room) : 0;
            for (uint64_t k = 0; k < codes; ++k) {
                // The place in the code array, not the glyph id, selects the image. With codes 10,
                // 13, 20 and an image size of 32, glyph 13 is found at k = 1 and its image starts
                // 32 bytes in.
                if (f.glyphCodeArray[k] != glyph)
                    continue;
                out.linef("             image size       %8d", static_cast<int>(f.imageSize));
                glyphMetricsLines(f.bigMetrics, out);
                out.linef(" %6d", int(f.glyphCodeArray[k]));
                drawImage(imageAt(ebdt, uint64_t(t.imageDataOffset) + k * f.imageSize), t.imageFormat, f.bigMetrics,
                          out);
                out.endLine();
            }
        } else {
            out.line("       Unimplemented Index Format !!!");
        }
    }
}

DumpResult dumpEBLCTable(SfntFont* font, const char* dumpPath)
{
    const DecodedBitmaps d(font);
    // After a failed decode this pointer may not be used; it is first read below, once open has
    // returned 0.
    const EblcTable* eblc = d.eblc.get();
    DumpFile out;
    if (DumpResult rc = d.open(out, dumpPath))
        return rc;
    out.line(kBanner44);
    out.line("   **'EBLC' - embedded Bitmap Location Table **");
    out.line("   **'EBDT' - embedded Bitmap Data Table     **");
    out.line(kBanner44);
    out.blank();
    out.line("   Embedded Bitmap Location Table header");
    out.line("   -------------------------------------");
    out.blank();
    out.linef("   Version  :               %6.4f", dumpFixed(static_cast<int32_t>(eblc->version)));
    out.linef("   # strikes:               %6d", static_cast<int>(eblc->numSizes));
    out.blank();
    for (uint32_t i = 0; eblc->sizes && i < eblc->numSizes; ++i) {
        strikeHeading(i, out);
        dumpBitmapSizeTable(eblc->sizes[i], d.ebdt.get(), out);
    }
    return out.close();
}

// Opens the dump before decoding, unlike the other two listings, so that a decoding failure can be
// written into it. If the file cannot be opened, nothing is decoded.
DumpResult dumpEBDTTable(SfntFont* font, const char* dumpPath, int32_t firstGlyph, int32_t endGlyph)
{
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    const DecodedBitmaps d(font);
    const EblcTable* eblc = d.eblc.get();
    const DumpResult rc = d.rc;
    if (rc == DUMP_OK) {
        ebdtBanner(out);
        for (uint32_t i = 0; eblc->sizes && i < eblc->numSizes; ++i) {
            strikeHeading(i, out);
            // The 32-bit counter lets endGlyph be 65536, which takes in glyph 65535; a 16-bit
            // counter could never reach that bound. An empty range prints the strike headings
            // alone.
            for (int32_t g = firstGlyph; g < endGlyph; ++g) {
                out.line("      *****************************************");
                out.linef("      ************ glyph [%6d] *************", static_cast<int>(g));
                out.line("      *****************************************");
                out.blank();
                dumpEBDTGlyphOfStrike(eblc->sizes[i], d.ebdt.get(), static_cast<uint16_t>(g), out);
                out.endLine();
            }
        }
    } else if (rc > 0 && rc < DUMP_MESSAGE_COUNT) {
        out.line(ttdumpMessages[rc]);
    }
    // Closing comes before the choice of result, so the message case is closed too. A decoding
    // code takes precedence over a failure to close.
    const DumpResult closed = out.close();
    // The failure is reported to the caller as well as written to the file.
    return rc != DUMP_OK ? rc : closed;
}

// Decodes first and opens second, so a missing or refused table returns its code without starting
// a dump. Each strike gets its heading even when it lacks the glyph.
DumpResult dumpEBDTGlyph(SfntFont* font, const char* dumpPath, uint16_t glyph)
{
    const DecodedBitmaps d(font);
    DumpFile out;
    if (DumpResult rc = d.open(out, dumpPath))
        return rc;
    ebdtBanner(out);
    for (uint32_t i = 0; d.eblc->sizes && i < d.eblc->numSizes; ++i) {
        strikeHeading(i, out);
        dumpEBDTGlyphOfStrike(d.eblc->sizes[i], d.ebdt.get(), glyph, out);
    }
    return out.close();
}
