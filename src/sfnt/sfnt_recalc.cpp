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

struct GlyphSums {
    int32_t contours = 0;
    int32_t points = 0;
    int32_t instructions = 0;
    int32_t components = 0;
    int32_t composites = 0;
    int16_t box[4] = {0, 0, 0, 0};
};

struct Walker {
    const uint8_t* glyf;
    uint32_t glyfLength;
    const uint32_t* loca;
    uint32_t numGlyphs;
    std::vector<uint8_t>& marks;

    void walk(uint32_t g, GlyphSums& sums, int depth)
    {
        bool top = depth == 0;
        if (g < numGlyphs)
            marks[g] = 1;
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (g < numGlyphs && loca[g + 1] <= glyfLength && loca[g] <= loca[g + 1] && loca[g + 1] - loca[g] > 10) {
            bytes = glyf + loca[g];
            length = loca[g + 1] - loca[g];
        }
        if (top && bytes)
            SfntGlyfBoundingBox(bytes, length, &sums.box[0], &sums.box[1], &sums.box[2], &sums.box[3]);
        if (top && bytes) {
            uint16_t n = 0;
            SfntGlyfInstructions(bytes, length, &n);
            sums.instructions = n;
        }
        int16_t contours = SfntGlyfNumberOfContours(bytes, length);
        if (bytes && contours > 0) {
            sums.contours += contours;
            sums.points += int32_t(SfntGlyfNumberOfPoints(bytes, length));
        } else if (bytes && contours < 0) {
            ++sums.composites;
            uint32_t count = SfntGlyfComponentCount(bytes, length);
            for (uint32_t i = 0; i < count; ++i) {
                uint16_t component = SfntGlyfComponentGlyph(SfntGlyfComponent(bytes, length, i));
                if (component < numGlyphs && marks[component])
                    continue;  // a cycle
                if (depth + 1 >= kMaxDepth)
                    continue;
                walk(component, sums, depth + 1);
                if (top)
                    ++sums.components;
            }
        }
        if (g < numGlyphs)
            marks[g] = 0;
    }
};

} // namespace

const char* SfntRecalcName(int k)
{
    return k >= 0 && k < SFNT_RECALC_COUNT ? kValues[k].name : nullptr;
}

void SfntRecalcInit(int32_t* values, int32_t* glyphs)
{
    for (int k = 0; k < SFNT_RECALC_COUNT; ++k) {
        values[k] = kValues[k].initial;
        glyphs[k] = -1;
    }
}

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

SfntResult SfntRecalcMetrics(int32_t* values, int32_t* glyphs, const uint8_t* glyf, uint32_t glyfLength,
                             const uint32_t* loca, uint32_t locaCount, const SfntHmtxMetric* horizontal,
                             const SfntVerticalMetric* vertical)
{
    SfntRecalcInit(values, glyphs);
    uint32_t numGlyphs = locaCount ? locaCount - 1 : 0;
    if (!loca || !glyf)
        numGlyphs = 0;
    std::vector<uint8_t> marks;
    try {
        marks.assign(numGlyphs ? numGlyphs : 1, 0);
    } catch (...) {
        return SFNT_ERR_MEMORY;
    }
    Walker walker{glyf, glyfLength, loca, numGlyphs, marks};
    for (uint32_t g = 0; g < numGlyphs; ++g) {
        GlyphSums s;
        walker.walk(g, s, 0);
        int32_t id = int32_t(g);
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
            int32_t a = horizontal[g].advanceWidth, l = horizontal[g].lsb;
            SfntRecalcMax(values, glyphs, SFNT_RECALC_ADVANCE_WIDTH_MAX, a, id);
            SfntRecalcMin(values, glyphs, SFNT_RECALC_MIN_LSB, l, id);
            SfntRecalcMin(values, glyphs, SFNT_RECALC_MIN_RSB, a + xMin - l - xMax, id);
            SfntRecalcMax(values, glyphs, SFNT_RECALC_X_MAX_EXTENT, l + xMax - xMin, id);
        }
        if (vertical) {
            int32_t a = vertical[g].advanceHeight, t = vertical[g].topSideBearing;
            SfntRecalcMax(values, glyphs, SFNT_RECALC_ADVANCE_HEIGHT_MAX, a, id);
            SfntRecalcMin(values, glyphs, SFNT_RECALC_MIN_TSB, t, id);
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
    for (int k = 0; k < SFNT_RECALC_COUNT; ++k)
        SfntDiagnostic("%24s | %16ld | %16ld\n", kValues[k].name, long(values[k]), long(glyphs[k]));
}

void SfntPrintRecalcDiffs(const int32_t* values, const int32_t* glyphs, const int32_t* stored)
{
    SfntDiagnostic(" name                    |      value       |      value       |        GID\n");
    SfntDiagnostic("-------------------------|------------------|------------------|------------------\n");
    for (int k = 0; k < SFNT_RECALC_COUNT; ++k)
        if (values[k] != stored[k])
            SfntDiagnostic("%24s | %16ld | %16ld | %16d\n", kValues[k].name, long(values[k]), long(stored[k]),
                        int(glyphs[k]));
}
