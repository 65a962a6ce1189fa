/*
 * Recomputes the summary values of a font, such as maxPoints, xMin or advanceWidthMax, from its
 * glyph outlines and metrics. SfntRecalcMetrics resets two parallel arrays, then has a Walker add
 * up each glyph and feeds the sums to SfntRecalcMax and SfntRecalcMin. One array holds the extreme
 * values, the other the glyph that set each of them. The print functions show these results, alone
 * or next to stored values. Both arrays, and the table of names and starting values, are indexed
 * by the SFNT_RECALC constants and hold SFNT_RECALC_COUNT entries.
 */
#include "sfnt/sfnt_recalc.h"

#include "sfnt/sfnt_glyf.h"
#include "sfnt/sfnt_diagnostics.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct RecalcValue {
    const char* name;
    int32_t initial;
};

// The order must follow the SFNT_RECALC constants. Minima start at INT32_MAX and signed maxima at
// INT32_MIN, so that the first glyph replaces them; counts start at 0. SfntRecalcMetrics does not
// compute maxZones to maxStackElements, which keep their 0.
const RecalcValue kValues[SFNT_RECALC_COUNT] = {
    {"maxPoints", 0}, {"maxContours", 0}, {"maxCompositePoints", 0}, {"maxCompositeContours", 0},
    {"maxZones", 0}, {"maxTwilightPoints", 0}, {"maxStorage", 0}, {"maxFunctionDefs", 0},
    {"maxInstructionDefs", 0}, {"maxStackElements", 0}, {"maxSizeOfInstructions", 0}, {"maxComponents", 0},
    {"maxComponentRecursion", 0}, {"xMin", INT32_MAX}, {"yMin", INT32_MAX}, {"xMax", INT32_MIN},
    {"yMax", INT32_MIN}, {"advanceWidthMax", INT32_MIN}, {"minLeftSideBearing", INT32_MAX},
    {"minRightSideBearing", INT32_MAX}, {"xMaxExtent", INT32_MIN}, {"advanceHeightMax", INT32_MIN},
    {"minTopSideBearing", INT32_MAX}, {"minBottomSideBearing", INT32_MAX}, {"yMaxExtent", INT32_MIN},
};

// Composite nesting deeper than this is not followed (hostile fonts chain
// glyphs to exhaust the stack).
constexpr int kMaxDepth = 64;

// The sums of one glyph as the font-wide maxima need them. Contours, points and composites cover
// everything below the glyph; instructions, components and the box (xMin, yMin, xMax, yMax) are
// its own.
struct GlyphSums {
    int32_t contours = 0;
    int32_t points = 0;
    int32_t instructions = 0;
    int32_t components = 0;
    int32_t composites = 0;
    int16_t box[4] = {0, 0, 0, 0};
};

// Glyphs that use the same component many times, nested, reach values far
// beyond what 'maxp' can hold: sums stop at the largest 16-bit value, the
// format's limit (a composite's points are numbered in 16 bits).
constexpr int32_t kCountLimit = 0xFFFF;

// Adds in 64 bits before capping, so 60000 + 10000 gives 65535. As each partial sum is capped,
// repeated additions cannot overflow either.
int32_t saturatedSum(int32_t a, int32_t b)
{
    int64_t sum = int64_t(a) + b;
    return sum > kCountLimit ? kCountLimit : int32_t(sum);
}

// What a glyph contributes where it is used as a component.
struct Subtree {
    int32_t contours = 0;
    int32_t points = 0;
    // Composite glyphs in the subtree, the glyph itself included, counted once for each use.
    int32_t composites = 0;
};

// kWalking marks the glyphs on the path from the top down to the current one, which is how a
// component that leads back to its user is recognised.
enum : uint8_t { kUnwalked = 0, kWalking = 1, kWalked = 2 };

// Borrows the font data and the two vectors from SfntRecalcMetrics and must not outlive them. loca
// needs numGlyphs + 1 entries, state and memo one for each glyph.
struct Walker {
    const uint8_t* glyf;
    uint32_t glyfLength;
    const uint32_t* loca;
    uint32_t numGlyphs;
    // Each glyph is walked once and its sums kept: a chain of glyphs each
    // built from two copies of the next would otherwise take 2^depth steps.
    std::vector<uint8_t>& state;
    std::vector<Subtree>& memo;

    const uint8_t* glyphBytes(uint32_t g, uint32_t* length) const
    {
        *length = 0;
        // The offsets must ascend and stay within the table. A glyph of 10 bytes or less holds no
        // more than the glyph header, so it counts as empty, as does one with equal offsets.
        if (g < numGlyphs && loca[g + 1] <= glyfLength && loca[g] <= loca[g + 1] && loca[g + 1] - loca[g] > 10) {
            *length = loca[g + 1] - loca[g];
            return glyf + loca[g];
        }
        return nullptr;
    }

    // Adds up a glyph and its components recursively. A simple glyph gives its own counts; a
    // composite gives the sum of its components, so two components of 4 and 8 points make 12. A
    // glyph number outside the font contributes nothing.
    Subtree walk(uint32_t g, int depth)
    {
        if (g >= numGlyphs)
            return {};
        if (state[g] == kWalked)
            return memo[g];
        // Must be set before the components are visited, or a glyph that contains itself would
        // recurse until the depth limit.
        state[g] = kWalking;
        Subtree sums;
        uint32_t length = 0;
        const uint8_t* bytes = glyphBytes(g, &length);
        int16_t contours = SfntGlyfNumberOfContours(bytes, length);
        if (bytes && contours > 0) {
            sums.contours = contours;
            sums.points = saturatedSum(0, int32_t(SfntGlyfNumberOfPoints(bytes, length)));
        } else if (bytes && contours < 0) {
            sums.composites = 1;
            uint32_t count = SfntGlyfComponentCount(bytes, length);
            for (uint32_t i = 0; i < count; ++i) {
                uint16_t component = SfntGlyfComponentGlyph(SfntGlyfComponent(bytes, length, i));
                if (component < numGlyphs && state[component] == kWalking)
                    continue;  // a cycle
                // The top glyph has depth 0, so components are followed down to depth 63 and
                // deeper ones add nothing.
                if (depth + 1 >= kMaxDepth)
                    continue;
                Subtree c = walk(component, depth + 1);
                sums.contours = saturatedSum(sums.contours, c.contours);
                sums.points = saturatedSum(sums.points, c.points);
                sums.composites = saturatedSum(sums.composites, c.composites);
            }
        }
        // Stored for empty glyphs as well, so these are not examined again.
        state[g] = kWalked;
        memo[g] = sums;
        return sums;
    }

    // The glyph's own values: its subtree, and what counts at the top only.
    GlyphSums top(uint32_t g)
    {
        GlyphSums sums;
        uint32_t length = 0;
        const uint8_t* bytes = glyphBytes(g, &length);
        if (bytes) {
            SfntGlyfBoundingBox(bytes, length, &sums.box[0], &sums.box[1], &sums.box[2], &sums.box[3]);
            uint16_t n = 0;
            SfntGlyfInstructions(bytes, length, &n);
            sums.instructions = n;
        }
        // Uses the memo when an earlier glyph already contained this one, so the total work does
        // not depend on the order of the glyphs.
        Subtree s = walk(g, 0);
        sums.contours = s.contours;
        sums.points = s.points;
        sums.composites = s.composites;
        // Every component but the glyph itself is walked at the top.
        if (bytes && SfntGlyfNumberOfContours(bytes, length) < 0) {
            uint32_t count = SfntGlyfComponentCount(bytes, length);
            for (uint32_t i = 0; i < count; ++i)
                if (SfntGlyfComponentGlyph(SfntGlyfComponent(bytes, length, i)) != g)
                    ++sums.components;
        }
        return sums;
    }
};

} // namespace

const char* SfntRecalcName(int k)
{
    return k >= 0 && k < SFNT_RECALC_COUNT ? kValues[k].name : nullptr;
}

// A glyph of -1 means that no glyph has set the value. It remains for a count that never rises
// above 0.
void SfntRecalcInit(int32_t* values, int32_t* glyphs)
{
    for (int k = 0; k < SFNT_RECALC_COUNT; ++k) {
        values[k] = kValues[k].initial;
        glyphs[k] = -1;
    }
}

// The comparison is strict, so among glyphs with equal values the first one stays recorded.
// SfntRecalcMin follows the same rule.
void SfntRecalcMax(int32_t* values, int32_t* glyphs, int k, int32_t value, int32_t glyph)
{
    if (value > values[k]) {
        values[k] = value;
        glyphs[k] = glyph;
    }
}

void SfntRecalcMin(int32_t* values, int32_t* glyphs, int k, int32_t value, int32_t glyph)
{
    if (value < values[k]) {
        values[k] = value;
        glyphs[k] = glyph;
    }
}

// horizontal and vertical may be null, which leaves their values at the starting point; otherwise
// they need an entry for each glyph. Without glyf or loca no glyph is visited and the result is
// SFNT_OK with the starting values.
SfntResult SfntRecalcMetrics(int32_t* values, int32_t* glyphs, const uint8_t* glyf, uint32_t glyfLength,
                             const uint32_t* loca, uint32_t locaCount, const SfntHmtxMetric* horizontal,
                             const SfntVerticalMetric* vertical)
{
    SfntRecalcInit(values, glyphs);
    // loca has one more entry than there are glyphs, as the last one marks the end of the final
    // glyph.
    uint32_t numGlyphs = locaCount ? locaCount - 1 : 0;
    if (!loca || !glyf)
        numGlyphs = 0;
    std::vector<uint8_t> state;
    std::vector<Subtree> memo;
    // Turns an allocation failure into an error code, so that no exception reaches the caller. The
    // output arrays are already reset by then.
    try {
        state.assign(numGlyphs ? numGlyphs : 1, kUnwalked);
        memo.assign(numGlyphs ? numGlyphs : 1, Subtree{});
    } catch (...) {
        return SFNT_ERR_MEMORY;
    }
    Walker walker{glyf, glyfLength, loca, numGlyphs, state, memo};
    for (uint32_t g = 0; g < numGlyphs; ++g) {
        GlyphSums s = walker.top(g);
        int32_t id = int32_t(g);
        // A composite counts itself, so this separates the two kinds. Each glyph feeds only one
        // group: a composite with many points raises maxCompositePoints but not maxPoints.
        if (s.composites > 0) {
            SfntRecalcMax(values, glyphs, SFNT_RECALC_MAX_COMPOSITE_CONTOURS, s.contours, id);
            SfntRecalcMax(values, glyphs, SFNT_RECALC_MAX_COMPOSITE_POINTS, s.points, id);
            SfntRecalcMax(values, glyphs, SFNT_RECALC_MAX_COMPONENTS, s.components, id);
            SfntRecalcMax(values, glyphs, SFNT_RECALC_MAX_COMPONENT_RECURSION, s.composites, id);
        } else {
            SfntRecalcMax(values, glyphs, SFNT_RECALC_MAX_CONTOURS, s.contours, id);
            SfntRecalcMax(values, glyphs, SFNT_RECALC_MAX_POINTS, s.points, id);
        }
        int32_t xMin = s.box[0], yMin = s.box[1], xMax = s.box[2], yMax = s.box[3];
        SfntRecalcMax(values, glyphs, SFNT_RECALC_MAX_SIZE_OF_INSTRUCTIONS, s.instructions, id);
        SfntRecalcMin(values, glyphs, SFNT_RECALC_X_MIN, xMin, id);
        SfntRecalcMin(values, glyphs, SFNT_RECALC_Y_MIN, yMin, id);
        SfntRecalcMax(values, glyphs, SFNT_RECALC_X_MAX, xMax, id);
        SfntRecalcMax(values, glyphs, SFNT_RECALC_Y_MAX, yMax, id);
        if (horizontal) {
            // Widened to 32 bits so that the sums below cannot overflow.
            int32_t a = horizontal[g].advanceWidth, l = horizontal[g].lsb;
            SfntRecalcMax(values, glyphs, SFNT_RECALC_ADVANCE_WIDTH_MAX, a, id);
            SfntRecalcMin(values, glyphs, SFNT_RECALC_MIN_LSB, l, id);
            // The right bearing is what the advance leaves after the left bearing and the
            // outline's width. Advance 600, bearing 50 and a box from 50 to 550 give 600 + 50 - 50
            // - 550 = 50, and an extent of 50 + 550 - 50 = 550.
            SfntRecalcMin(values, glyphs, SFNT_RECALC_MIN_RSB, a + xMin - l - xMax, id);
            SfntRecalcMax(values, glyphs, SFNT_RECALC_X_MAX_EXTENT, l + xMax - xMin, id);
        }
        if (vertical) {
            int32_t a = vertical[g].advanceHeight, t = vertical[g].topSideBearing;
            SfntRecalcMax(values, glyphs, SFNT_RECALC_ADVANCE_HEIGHT_MAX, a, id);
            SfntRecalcMin(values, glyphs, SFNT_RECALC_MIN_TSB, t, id);
            // The same calculation along the vertical axis: advance 1000, top bearing 100 and a
            // box from -200 to 700 leave 0 at the bottom.
            SfntRecalcMin(values, glyphs, SFNT_RECALC_MIN_BSB, a + yMin - t - yMax, id);
            SfntRecalcMax(values, glyphs, SFNT_RECALC_Y_MAX_EXTENT, t + yMax - yMin, id);
        }
    }
    return SFNT_OK;
}

void SfntPrintRecalcTable(const int32_t* values, const int32_t* glyphs)
{
    SfntDiagnostic(" name                    |      value       |        GID\n");
    SfntDiagnostic("-------------------------|------------------|------------------\n");
    // The casts to long match the %ld conversions, whatever type int32_t is on the platform.
    for (int k = 0; k < SFNT_RECALC_COUNT; ++k)
        SfntDiagnostic("%24s | %16ld | %16ld\n", kValues[k].name, long(values[k]), long(glyphs[k]));
}

// Prints a row only where the recomputed and the stored value differ, the recomputed one first.
// stored must use the same order as values. Equal arrays give just the two heading lines.
void SfntPrintRecalcDiffs(const int32_t* values, const int32_t* glyphs, const int32_t* stored)
{
    SfntDiagnostic(" name                    |      value       |      value       |        GID\n");
    SfntDiagnostic("-------------------------|------------------|------------------|------------------\n");
    for (int k = 0; k < SFNT_RECALC_COUNT; ++k)
        if (values[k] != stored[k])
            SfntDiagnostic("%24s | %16ld | %16ld | %16d\n", kValues[k].name, long(values[k]), long(stored[k]),
                        int(glyphs[k]));
}
