/*
 * Turns TrueType outlines into absolute points and writes them as text, glyph by glyph. dumpGlyph
 * finds the bytes through 'loca'; dumpGlyphData then prints them and gathers coordinates in one
 * Points buffer, where a simple glyph is decoded directly and a composite adds its components one
 * after another, shifting them into place. Both ways end in ExtIntGlyphPoints, and the matching
 * and printing code relies on its entry layout, in which a closing entry follows every contour.
 * dumpAllGlyphs reaches the same path through dumpGlyph, so it closes its own file first.
 */
#include "dumper/dump_glyph.h"

#include "dumper/dump_head.h"
#include "dumper/dump_program.h"
#include "sfnt/sfnt_head.h"

#include <cstdio>
#include <vector>

int btest(int value, int bit)
{
    if (bit < 0 || bit > 15) {
        std::fprintf(stderr, "btest : Bad bitnumber : %ld\n", static_cast<long>(bit));
        return 0;
    }
    return (value >> bit) & 1;
}

void alignToFour(uint32_t* value)
{
    *value = static_cast<uint32_t>(SfntPad4(*value));
}

// End points 3 and 6 give 7 points and 9 entries: 0 to 3 with closing entry 4, then 5 to 7 with
// closing entry 8, so the result is 8. The cursor comes by value, so the caller's keeps its
// position. On -1 the flags may already be partly written.
int32_t ExtIntGlyphPoints(SfntCursor glyph, uint8_t* flags, uint32_t flagCapacity, int16_t* codes, float* x,
                          float* y, uint32_t entryCapacity)
{
    const int16_t contours = glyph.s16();
    if (!glyph.ok())
        return -1;
    if (contours <= 0)
        return 0;
    glyph.skip(8);
    std::vector<uint16_t> ends(static_cast<size_t>(contours));
    for (int16_t c = 0; c < contours; ++c) {
        ends[c] = glyph.u16();
        // End points must rise: every contour holds at least one point.
        if (c > 0 && ends[c] <= ends[c - 1])
            return -1;
    }
    // Read as signed, so a stored length above 32767 turns negative and is refused. The flags
    // start right behind the instructions.
    const int16_t instructionLength = glyph.s16();
    if (!glyph.ok() || instructionLength < 0 || !glyph.skip(static_cast<uint16_t>(instructionLength)))
        return -1;
    // End points rise, so the last one gives the point count. The sum is 32 bits wide because an
    // end point of 65535 means 65536 points.
    const uint32_t points = uint32_t(ends[contours - 1]) + 1;
    if (points > flagCapacity || points + uint32_t(contours) > entryCapacity)
        return -1;

    // k grows on every turn even when the bytes run out, so the loop ends and the ok() test after
    // the coordinates reports the failure.
    for (uint32_t k = 0; k < points;) {
        const uint8_t f = glyph.u8();
        flags[k++] = f;
        // Bit 3 says a repeat count follows: a count of 3 yields four equal flags. The test on k
        // cuts a repeat that would run past the last point.
        if (btest(f, 3)) {
            for (uint8_t r = glyph.u8(); r > 0 && k < points; --r)
                flags[k++] = f;
        }
    }
    // Deltas first, in point order, then made absolute.
    std::vector<float> px(points), py(points);
    // Bit 1 marks a one-byte delta whose sign is bit 4, set for plus: a byte of 20 with bit 4
    // clear is -20. Without bit 1, a set bit 4 means no change and takes no bytes. All x deltas
    // precede the first y delta, hence two loops.
    for (uint32_t k = 0; k < points; ++k) {
        const uint8_t f = flags[k];
        if (btest(f, 1))
            px[k] = btest(f, 4) ? glyph.u8() : -float(glyph.u8());
        else
            px[k] = btest(f, 4) ? 0.0f : float(glyph.s16());
    }
    for (uint32_t k = 0; k < points; ++k) {
        const uint8_t f = flags[k];
        if (btest(f, 2))
            py[k] = btest(f, 5) ? glyph.u8() : -float(glyph.u8());
        else
            py[k] = btest(f, 5) ? 0.0f : float(glyph.s16());
    }
    if (!glyph.ok())
        return -1;
    // Deltas run on across contour borders, so one sum covers the whole glyph: 100, -20, 5 become
    // 100, 80, 85.
    for (uint32_t k = 1; k < points; ++k) {
        px[k] += px[k - 1];
        py[k] += py[k - 1];
    }
    // Entries: each contour's points, then its closing entry.
    uint32_t e = 0, first = 0;
    for (int16_t c = 0; c < contours; ++c) {
        const uint32_t start = e;
        for (uint32_t k = first; k <= ends[c]; ++k, ++e) {
            codes[e] = btest(flags[k], 0) ? GLYPH_POINT_ON : GLYPH_POINT_OFF;
            x[e] = px[k];
            y[e] = py[k];
        }
        // Copied before the start entry's code is replaced below, so a closing entry keeps its
        // on-curve or off-curve code and a search for GLYPH_POINT_START finds only real contour
        // starts.
        codes[e] = codes[start];
        x[e] = x[start];
        y[e] = y[start];
        ++e;
        codes[start] = GLYPH_POINT_START;
        first = uint32_t(ends[c]) + 1;
    }
    return static_cast<int32_t>(e - 1);
}

bool dumpGlyphLocation(const SfntTableEntry* loca, int16_t indexToLocFormat, uint32_t glyfLength, uint32_t glyph,
                       uint32_t* start, uint32_t* end)
{
    SfntCursor c(loca->data, loca->length);
    if (indexToLocFormat == 1) {
        c.seek(uint64_t(glyph) * 4);
        *start = c.u32();
        *end = c.u32();
    } else {
        // Short offsets are stored halved: glyph 5 reads the words at bytes 10 and 12, and a
        // stored 300 means offset 600. Every format other than 1 is read this way.
        c.seek(uint64_t(glyph) * 2);
        *start = uint32_t(c.u16()) * 2;
        *end = uint32_t(c.u16()) * 2;
    }
    // Equal offsets pass, as they mean an empty glyph. The outputs are written even when this is
    // false.
    return c.ok() && *start <= *end && *end <= glyfLength;
}

namespace {

const char* const kBanner = "   ****************************************";

// Point numbers are 16-bit: no glyph, composite or not, can number more
// points. A composite whose components would go beyond is cut there, with a
// note, rather than let a hostile glyph of many large components claim
// gigabytes.
constexpr uint32_t kMaxGlyphPoints = 65536;

struct GlyphSource {
    const SfntTableEntry* loca;
    const SfntTableEntry* glyf;
    int16_t indexToLocFormat;
};

// The entries of the glyph data listing (all components of a composite
// together), grown as each glyph needs them.
struct Points {
    // Indexed by point and overwritten by each component, while the other arrays are indexed by
    // entry and keep the earlier components.
    std::vector<uint8_t> flags;
    std::vector<int16_t> codes;
    std::vector<float> x;
    std::vector<float> y;
};

// Points and contours of a simple glyph from its end points; false for a
// composite glyph, one without contours or one cut short.
bool simpleGlyphSize(SfntCursor glyph, uint32_t* points, uint32_t* contours)
{
    const int16_t count = glyph.s16();
    if (!glyph.ok() || count <= 0)
        return false;
    // Passes the bounding box and all end points but the last: 8 + 4 bytes for three contours.
    glyph.skip(8 + 2 * (uint32_t(count) - 1));
    const uint16_t lastPoint = glyph.u16();
    if (!glyph.ok())
        return false;
    *points = uint32_t(lastPoint) + 1;
    *contours = uint32_t(count);
    return true;
}

// Decodes a simple glyph into the entries from `start` on, making room for
// them; the index of its last entry relative to start, or -1 when it has no
// entries or cannot be read.
int32_t decodeInto(SfntCursor glyph, Points& p, uint32_t start)
{
    uint32_t points = 0, contours = 0;
    if (!simpleGlyphSize(glyph, &points, &contours))
        return -1;
    const uint32_t entries = points + contours;
    if (p.flags.size() < points)
        p.flags.resize(points);
    // The vectors only grow, and a component that fails to decode leaves its entries behind for
    // the next to overwrite. Their size is therefore not the number of valid entries; callers
    // track the last index themselves.
    if (p.codes.size() < start + entries) {
        p.codes.resize(start + entries);
        p.x.resize(start + entries);
        p.y.resize(start + entries);
    }
    const int32_t last = ExtIntGlyphPoints(glyph, p.flags.data(), points, p.codes.data() + start, p.x.data() + start,
                                           p.y.data() + start, entries);
    return last > 0 ? last : -1;
}

const char* pointLabel(int16_t code)
{
    switch (code) {
    case GLYPH_POINT_START: return "START_POINT  ";
    case GLYPH_POINT_ON: return "CORNER_POINT ";
    default: return "CURVE_POINT  ";
    }
}

// Entry of point number `number` counted from entry `from` (closing entries
// skipped) within entries from..to; false when the number names no point.
bool matchPoint(const Points& p, int32_t from, int32_t to, int32_t number, float* px, float* py)
{
    // The candidate moves up by one for each closing entry passed. With contours of 4 and 3
    // points, number 5 starts at entry 5, passes closing entry 4 and becomes entry 6, the second
    // point of the second contour.
    int32_t candidate = from + number;
    int32_t contourStart = from;
    while (contourStart <= to) {
        int32_t contourEnd = contourStart + 1;
        while (contourEnd <= to && p.codes[contourEnd] != GLYPH_POINT_START)
            ++contourEnd;
        const int32_t closing = contourEnd - 1;
        // A negative number stays below every contourStart and ends in false.
        if (candidate >= contourStart && candidate < closing) {
            *px = p.x[candidate];
            *py = p.y[candidate];
            return true;
        }
        ++candidate;
        contourStart = contourEnd;
    }
    return false;
}

// Decodes component glyph `index` into the entries from `start`; the number
// of entries it added (0 for an empty, composite or unreadable glyph). The
// points placed so far grow by the component's; a component that would take
// them past kMaxGlyphPoints is not placed and sets `overflow`.
int32_t placeComponent(const GlyphSource& src, uint16_t index, Points& p, int32_t start, uint32_t* placedPoints,
                       bool* overflow)
{
    uint32_t from = 0, to = 0;
    if (!dumpGlyphLocation(src.loca, src.indexToLocFormat, src.glyf->length, index, &from, &to) || from == to)
        return 0;
    const SfntCursor glyph(src.glyf->data + from, to - from);
    uint32_t points = 0, contours = 0;
    // A component that is itself composite is refused here, so components never recurse.
    if (!simpleGlyphSize(glyph, &points, &contours))
        return 0;
    // placedPoints never exceeds the limit, so the subtraction cannot wrap. With 65000 points
    // placed, 536 more still fit and 537 set the overflow.
    if (points > kMaxGlyphPoints - *placedPoints) {
        *overflow = true;
        return 0;
    }
    const int32_t last = decodeInto(glyph, p, static_cast<uint32_t>(start));
    if (last <= 0)
        return 0;
    *placedPoints += points;
    return last + 1;
}

// Body of one glyph's listing; N is the index of the last entry.
void dumpGlyphData(const GlyphSource& src, SfntCursor glyph, DumpFile& out)
{
    Points p;
    int32_t last = 0;
    const int16_t contours = glyph.s16();
    glyph.skip(8);

    if (contours >= 0) {
        for (int16_t c = 0; c < contours; ++c)
            out.linef("   EndPtsOfContours[%6d]:  %6d", int(c), int(glyph.s16()));
        const int16_t instructionLength = glyph.s16();
        out.blank();
        out.linef("   InstructionLength [bytes]: %6d", int(instructionLength));
        out.blank();
        out.line("   Instructions:");
        out.line("   -------------");
        out.blank();
        // A negative length counts as 0, and the call below also limits it to the bytes that
        // remain.
        const uint32_t length = instructionLength > 0 ? uint32_t(instructionLength) : 0;
        dumpInstructionItems(out, glyph.peek(0), glyph.remaining() < length ? uint32_t(glyph.remaining()) : length,
                             true);
        out.endLine();
        out.blank();
        // Decoding needs a fresh cursor, since this one has moved past the header. Without
        // contours or with a malformed outline, last stays 0 and no points are listed.
        last = decodeInto(SfntCursor(glyph.data(), glyph.size()), p, 0);
        if (last < 0)
            last = 0;
    } else {
        out.line("   Composite character");
        out.line("   -------------------");
        out.blank();
        bool placed = false;
        bool overflow = false;
        uint32_t placedPoints = 0;
        // Declared outside the loop because the loop condition and the instruction test after it
        // both read the last record's flags.
        uint16_t flags = 0;
        do {
            flags = glyph.u16();
            const uint16_t index = glyph.u16();
            int32_t arg1, arg2;
            if (flags & 0x0001) {
                arg1 = glyph.s16();
                arg2 = glyph.s16();
            } else {
                arg1 = glyph.s8();
                arg2 = glyph.s8();
            }
            if (!glyph.ok())
                break;
            out.linef("   Flags[hex]:           %6x", unsigned(flags));
            out.linef("   Index:                %6d", int(index));
            out.linef("   Argument 1:           %6d", arg1);
            out.linef("   Argument 2:           %6d", arg2);
            out.blank();
            out.line(flags & 0x0002 ? "   Arguments are values !" : "   Arguments are points !");
            out.blank();
            if (flags & 0x0200) {
                out.linef("   Use metrics of index: %6d", int(index));
                out.blank();
            }
            // One, two or four 16-bit values follow the arguments and must be passed to reach the
            // next record.
            if (flags & 0x0008) {
                out.line("   Scale this part !");
                out.blank();
                glyph.skip(2);
            } else if (flags & 0x0040) {
                out.line("   Scale this part in x and y !");
                out.blank();
                glyph.skip(4);
            } else if (flags & 0x0080) {
                out.line("   Use 2x2 matrix for this part !");
                out.blank();
                glyph.skip(8);
            }
            // In a do-while, continue goes to the closing condition, so later records are still
            // printed while their points are left out.
            if (overflow)
                continue;
            const int32_t start = placed ? last + 1 : 0;
            const int32_t added = placeComponent(src, index, p, start, &placedPoints, &overflow);
            if (overflow) {
                out.line("   More than 65536 points: the points of this and later components are not listed !");
                out.blank();
            }
            if (added == 0)
                continue;
            const int32_t end = start + added - 1;
            if (flags & 0x0002) {
                for (int32_t i = start; i <= end; ++i) {
                    p.x[i] += float(arg1);
                    p.y[i] += float(arg2);
                }
            } else if (placed) {
                // Shifts the component so that its point arg2 lands on point arg1 of the parts
                // already placed: with x1 = 500 and x2 = 120, every x rises by 380. If either
                // number names no point, the component keeps its own coordinates.
                float x1, y1, x2, y2;
                if (matchPoint(p, 0, start - 1, arg1, &x1, &y1) && matchPoint(p, start, end, arg2, &x2, &y2)) {
                    for (int32_t i = start; i <= end; ++i) {
                        p.x[i] += x1 - x2;
                        p.y[i] += y1 - y2;
                    }
                }
            }
            last = end;
            placed = true;
        } while ((flags & 0x0020) && glyph.ok());
        if ((flags & 0x0100) && glyph.ok()) {
            const uint16_t length = glyph.u16();
            out.blank();
            out.linef("   InstructionLength [bytes]: %6d", int(length));
            out.blank();
            out.line("   Instructions:");
            out.line("   -------------");
            out.blank();
            dumpInstructionItems(out, glyph.peek(0), glyph.remaining() < length ? uint32_t(glyph.remaining()) : length,
                                 true);
        }
    }

    out.endLine();
    out.line("   -------------------------------");
    out.line("   Absolute Character Coordinates:");
    out.line("   -------------------------------");
    out.blank();
    out.line("   Index:      Label:                X:           Y:");
    out.line("   -----------------------------------------------------");
    out.blank();
    // k counts the closing entries passed, so i - k is the point number. With contours of 3 and 2
    // points, entry 3 closes the first, and entry 4 is printed as point 3.
    int k = 0;
    out.linef("   %3d. Contour:", 1);
    out.line("   -------------");
    // Entry last is the final closing entry; stopping before it also keeps i + 1 within the
    // entries.
    for (int32_t i = 0; i < last;) {
        if (i != 0 && p.codes[i + 1] == GLYPH_POINT_START) {
            ++i;
            ++k;
            out.blank();
            out.linef("   %3d. Contour:", k + 1);
            out.line("   -------------");
        }
        out.linef("   %4d          %s    %8.2f    %8.2f", i - k, pointLabel(p.codes[i]), double(p.x[i]), double(p.y[i]));
        ++i;
    }
}

} // namespace

DumpResult dumpGlyph(SfntFont* font, const char* dumpPath, uint16_t glyph)
{
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.setFlush(false);
    int16_t indexToLocFormat = 0;
    const DumpResult rc = dumpIndexToLocFormat(font, &indexToLocFormat);
    if (rc != DUMP_OK)
        return rc;
    // 'loca' is looked up first, so a font lacking both tables reports DUMP_NO_LOCA.
    GlyphSource src{dumpFindTable(font, SFNT_TAG('l', 'o', 'c', 'a')), nullptr, indexToLocFormat};
    if (!src.loca)
        return DUMP_NO_LOCA;
    src.glyf = dumpFindTable(font, SFNT_TAG('g', 'l', 'y', 'f'));
    if (!src.glyf)
        return DUMP_NO_GLYF;
    uint32_t start = 0, end = 0;
    if (!dumpGlyphLocation(src.loca, indexToLocFormat, src.glyf->length, glyph, &start, &end))
        return DUMP_ERR_BAD_DATA;
    if (start == end) {
        out.line(kBanner);
        out.linef("   ******* glyph [%6d] is empty ********", int(glyph));
        out.line(kBanner);
        out.blank(2);
    } else {
        out.blank();
        out.line(kBanner);
        out.linef("   ************ glyph [%6d] ************", int(glyph));
        out.line(kBanner);
        out.blank();
        dumpGlyphData(src, SfntCursor(src.glyf->data + start, end - start), out);
        out.blank(3);
    }
    return out.close();
}

DumpResult dumpAllGlyphs(SfntFont* font, const char* dumpPath)
{
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.setFlush(false);
    uint16_t numGlyphs = 0;
    const DumpResult rc = dumpNumGlyphs(font, &numGlyphs);
    if (rc != DUMP_OK)
        return rc;
    out.line(kBanner);
    out.line("   ********* List of all Glyphs ***********");
    out.line(kBanner);
    out.blank();
    const DumpResult closed = out.close();
    // The results of dumpGlyph are not kept, so a glyph that cannot be located does not end the
    // listing. The cast loses nothing, as g stays below a 16-bit count.
    for (uint32_t g = 0; g < numGlyphs && !dumpPathStopped(dumpPath); ++g)
        dumpGlyph(font, dumpPath, static_cast<uint16_t>(g));
    return closed;
}
