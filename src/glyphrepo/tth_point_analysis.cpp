/*
 * Turns a glyph's hint table and outline into a word of mark bits per description point, then
 * answers from those bits which points an instruction writer may align or start from in x or y.
 * The order of calls matters: the check proves that hint values can index the points, the init
 * step sizes the shared arrays and pairs each contour's first and closing points, and only then
 * may the analysis run. The matching, candidate and class queries read the marks that the analysis
 * and the mark setters leave behind.
 */
#include "glyphrepo/tth_point_analysis.h"

#include "glyphrepo/tth_generate.h"
#include "outline/geo_primitives.h"

#include <cmath>
#include <new>

namespace {

int32_t contourFirst(const PXB_GLYPH_DESC* d, uint32_t c)
{
    return c ? d->end_points[c - 1] + 1 : 0;
}

constexpr uint16_t kAnchoredMarks = TTH_MARK_X | TTH_MARK_Y | TTH_MARK_CVT_PENDING;
constexpr int16_t kControlPoint = 14;

bool fixedPoint(const TthGlyphState* s, int32_t i)
{
    // A control kind in the low four bits or any class 1 or pending CVT mark makes a point fixed.
    // Class 2 and pair marks do not.
    return (s->description->kinds[i] & 0xF) == kControlPoint || (s->marks[i] & kAnchoredMarks);
}

bool sharesAxis(const PXB_GLYPH_DESC* d, int32_t a, int32_t b)
{
    return d->x[a] == d->x[b] || d->y[a] == d->y[b];
}

void mergeEnds(TthGlyphState* s, int32_t first, int32_t end)
{
    // Both ends are one TrueType point, so a mark found on either must show on both before a pass
    // reads them.
    uint16_t both = s->marks[first] | s->marks[end];
    s->marks[first] = s->marks[end] = both;
}

void markFromHints(TthGlyphState* s)
{
    const PXB_GLYPH_DESC* d = s->description;
    for (int r = 0; r < PXB_HINT_TABLE_RECORDS; ++r) {
        const TthHintRecord& rec = d->hint_table[r];
        const int width = tthHintValuesPerEntry(rec.type);
        for (int e = 0; e < rec.count && width; ++e) {
            // The values index the marks with no range test here, so the table must have passed
            // tthCheckDescription.
            const int16_t* v = rec.values + e * width;
            switch (rec.type) {
            case TTH_HINT_Y_MARK: s->marks[v[0]] |= TTH_MARK_Y; break;
            case TTH_HINT_X_MARK: s->marks[v[0]] |= TTH_MARK_X; break;
            case TTH_HINT_X_CLASS2: s->marks[v[0]] |= TTH_MARK_X_CLASS2; break;
            case TTH_HINT_Y_CVT_ANCHOR: s->marks[v[0]] |= TTH_MARK_CVT_PENDING; break;
            case TTH_HINT_Y_CLASS2: s->marks[v[0]] |= TTH_MARK_Y_CLASS2; break;
            // Only the target of a single link is marked; its reference, v[1], stays as it was.
            case TTH_HINT_Y_SINGLE_LINK: s->marks[v[0]] |= TTH_MARK_Y | TTH_MARK_SINGLE_TARGET; break;
            case TTH_HINT_X_SINGLE_LINK: s->marks[v[0]] |= TTH_MARK_X | TTH_MARK_SINGLE_TARGET; break;
            case TTH_HINT_PAIR:
                s->marks[v[0]] |= TTH_MARK_PAIR_Y;
                s->marks[v[1]] |= TTH_MARK_PAIR_X;
                break;
            default: break;
            }
        }
    }
}

// Points that lie (within 1.5 units) on the line of their neighbours carry no
// shape of their own: interpolation places them well enough.
void markWeightless(TthGlyphState* s, int32_t first, int32_t end)
{
    const PXB_GLYPH_DESC* d = s->description;
    for (int32_t i = first; i < end; ++i) {
        // The first step handles the closing point in place of the first one, so that it gets
        // neighbours on both sides. In a contour 0..4, i = 0 tests point 4 between 3 and 1, and i
        // = 3 tests 3 between 2 and 4. Point 0 gets its result from the later mergeEnds.
        const int32_t cur = i == first ? end : i;
        const int32_t prev = i == first ? end - 1 : i - 1;
        const int32_t next = i + 1;
        float dist = 0;
        if (!fixedPoint(s, cur)) {
            // Sharing an exact x or y with a neighbour that is not fixed keeps the point's weight:
            // 2.0 lies above the 1.5 limit below.
            if (!fixedPoint(s, prev) && sharesAxis(d, prev, cur))
                dist = 2.0f;
            else if (!fixedPoint(s, next) && sharesAxis(d, next, cur))
                dist = 2.0f;
            else {
                float ux = 0, uy = 0;
                linedist_(&d->x[cur], &d->y[cur], &d->x[prev], &d->y[prev], &d->x[next], &d->y[next], &dist, &ux,
                          &uy);
                dist = std::fabs(dist);
            }
        }
        // Hinted and control points count as weightless too: the hints or
        // their neighbours place them.
        if (dist < 1.5f)
            s->marks[cur] |= TTH_MARK_WEIGHTLESS;
    }
}

void markPairRuns(TthGlyphState* s, int32_t first, int32_t end)
{
    constexpr uint16_t pairMarks = TTH_MARK_PAIR_X | TTH_MARK_PAIR_Y;
    int32_t held = -1;
    uint16_t heldMarks = 0;
    for (int32_t i = first; i <= end; ++i) {
        const uint16_t m = s->marks[i];
        if (!(m & pairMarks))
            continue;
        // A run closes when a first-of-pair and a second-of-pair mark meet, in either order. With
        // PAIR_Y on point 3 and PAIR_X on 6, points 3 to 6 are all marked, and the search starts
        // afresh at 7. Two marks of the same sort do not close; the later one replaces the held
        // one.
        const bool closes = held >= 0 && (((m & TTH_MARK_PAIR_X) && (heldMarks & TTH_MARK_PAIR_Y)) ||
                                          ((m & TTH_MARK_PAIR_Y) && (heldMarks & TTH_MARK_PAIR_X)));
        if (closes) {
            for (int32_t j = held; j <= i; ++j)
                s->marks[j] |= TTH_MARK_PAIR_RUN;
            held = -1;
            heldMarks = 0;
        } else {
            held = i;
            heldMarks = m;
        }
    }
}

void markRunBounds(TthGlyphState* s, int32_t first, int32_t end)
{
    // Starting from the closing point's state handles a run that crosses the contour's start. In
    // 0..8 with 7, 8, 0 and 1 weightless, point 2 becomes RUN_AFTER and point 6 RUN_BEFORE.
    bool inRun = s->marks[end] & TTH_MARK_WEIGHTLESS;
    for (int32_t i = first + 1; i <= end; ++i) {
        const bool weightless = s->marks[i] & TTH_MARK_WEIGHTLESS;
        if (inRun && !weightless) {
            s->marks[i] |= TTH_MARK_RUN_AFTER;
            inRun = false;
        } else if (!inRun && weightless) {
            s->marks[i - 1] |= TTH_MARK_RUN_BEFORE;
            inRun = true;
        }
    }
}

} // namespace

int16_t tthCheckDescription(const PXB_HINT_SET* hintSet, const PXB_GLYPH_DESC* d)
{
    if (!hintSet || !d || hintSet->stem_count < 0 || hintSet->height_count < 0 || !hintSet->items)
        return TTH_ERR_BAD_HINTS;
    const int64_t n = d->point_count;
    if (n > 0 && (!d->kinds || !d->x || !d->y))
        return TTH_ERR_BAD_HINTS;
    if (d->contour_count) {
        if (!d->end_points || d->contour_count > uint32_t(n))
            return TTH_ERR_BAD_HINTS;
        // Starting at -1 lets the first contour end at point 0, and the strict increase gives each
        // contour at least one point.
        int64_t previous = -1;
        for (uint32_t c = 0; c < d->contour_count; ++c) {
            if (d->end_points[c] <= previous || d->end_points[c] >= n)
                return TTH_ERR_BAD_HINTS;
            previous = d->end_points[c];
        }
    }
    if (d->zone_set && (d->zone_set->height_count < 0 || (d->zone_set->height_count && !d->zone_set->heights)))
        return TTH_ERR_BAD_HINTS;
    if (!d->hint_table)
        return TTH_OK;
    for (int r = 0; r < PXB_HINT_TABLE_RECORDS; ++r) {
        const TthHintRecord& rec = d->hint_table[r];
        const int width = tthHintValuesPerEntry(rec.type);
        if (!width)
            continue;
        if (rec.count < 0 || (rec.count && !rec.values))
            return TTH_ERR_BAD_HINTS;
        // Bit k stands for value k of an entry. A Y link has mask 0x3, so its target and reference
        // are range-checked and its stem is not.
        const unsigned fields = tthHintPointFields(rec.type);
        for (int e = 0; e < rec.count; ++e)
            for (int k = 0; k < width; ++k)
                if ((fields >> k & 1) && (rec.values[e * width + k] < 0 || rec.values[e * width + k] >= n))
                    return TTH_ERR_BAD_HINTS;
    }
    return TTH_OK;
}

bool tthGlyphStateInit(TthGlyphState* s, const PXB_HINT_SET* hintSet, PXB_GLYPH_DESC* d)
{
    s->hintSet = hintSet;
    s->description = d;
    s->pointCount = int32_t(d->point_count);
    s->zoneCount = d->zone_set ? d->zone_set->height_count : 0;
    s->zoneHeights = d->zone_set ? d->zone_set->heights : nullptr;
    try {
        s->marks.assign(size_t(s->pointCount), 0);
        s->twin.resize(size_t(s->pointCount));
        s->closing.assign(size_t(s->pointCount), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Each point begins as its own twin, which lets the mark setters write through twin without a
    // test.
    for (int32_t i = 0; i < s->pointCount; ++i)
        s->twin[i] = i;
    for (uint32_t c = 0; c < d->contour_count; ++c) {
        const int32_t first = contourFirst(d, c), end = d->end_points[c];
        s->twin[first] = end;
        s->twin[end] = first;
        s->closing[end] = 1;
    }
    return true;
}

void tthAnalyzePoints(TthGlyphState* s)
{
    const PXB_GLYPH_DESC* d = s->description;
    // Without contours, with a single point or without a hint table, the marks stay as they are.
    if (!d->contour_count || d->end_points[d->contour_count - 1] == 0 || !d->hint_table)
        return;
    // Marks are only added from here on, so a repeated analysis needs tthClearPointMarks first or
    // old marks remain.
    markFromHints(s);
    for (uint32_t c = 0; c < d->contour_count; ++c) {
        const int32_t first = contourFirst(d, c), end = d->end_points[c];
        mergeEnds(s, first, end);
        // The closing point repeats the first, so a difference of 3 means at least three distinct
        // points.
        if (end - first >= 3)
            markWeightless(s, first, end);
        // markWeightless writes the closing point but not the first; this copies the result over,
        // and markRunBounds relies on the two agreeing.
        mergeEnds(s, first, end);
    }
    for (uint32_t c = 0; c < d->contour_count; ++c) {
        const int32_t first = contourFirst(d, c), end = d->end_points[c];
        if (end - first >= 3)
            markPairRuns(s, first, end);
        mergeEnds(s, first, end);
    }
    for (uint32_t c = 0; c < d->contour_count; ++c) {
        const int32_t first = contourFirst(d, c), end = d->end_points[c];
        if (end - first >= 3)
            markRunBounds(s, first, end);
        mergeEnds(s, first, end);
    }
}

void tthClearPointMarks(TthGlyphState* s)
{
    std::fill(s->marks.begin(), s->marks.end(), 0);
}

void tthSetMark(TthGlyphState* s, int32_t point, uint16_t mark)
{
    s->marks[point] |= mark;
    s->marks[s->twin[point]] |= mark;
}

void tthClearMark(TthGlyphState* s, int32_t point, uint16_t mark)
{
    s->marks[point] &= uint16_t(~mark);
    s->marks[s->twin[point]] &= uint16_t(~mark);
}

float tthCoordinate(const TthGlyphState* s, int direction, int32_t point)
{
    return direction == TTH_DIRECTION_X ? s->description->x[point] : s->description->y[point];
}

bool tthPointMatches(const TthGlyphState* s, int direction, int32_t point, float coordinate)
{
    const bool y = direction == TTH_DIRECTION_Y;
    const uint16_t m = s->marks[point];
    const uint16_t classOne = y ? TTH_MARK_Y : TTH_MARK_X;
    const uint16_t excluded = y ? (TTH_MARK_PAIR_X | TTH_MARK_Y_CLASS2) : (TTH_MARK_PAIR_Y | TTH_MARK_X_CLASS2);
    const uint16_t ownPair = y ? TTH_MARK_PAIR_Y : TTH_MARK_PAIR_X;
    if (tthCoordinate(s, direction, point) != coordinate)
        return false;
    // Rejects a control point only while it has no marks at all, since any mark bit makes the
    // combined value differ from 14.
    if (uint16_t(s->description->kinds[point] | m) == kControlPoint)
        return false;
    // Hinted points are weightless too, so class 1 in this direction lets them through. A type 6
    // point can match in y, but a type 9 target is turned away by its single-target mark.
    if ((m & TTH_MARK_WEIGHTLESS) && (!(m & classOne) || (m & TTH_MARK_SINGLE_TARGET)))
        return false;
    if (m & excluded)
        return false;
    // Inside a pair run only the pair point of this direction may match: the first point in y, the
    // second in x.
    if ((m & TTH_MARK_PAIR_RUN) && !(m & ownPair))
        return false;
    return true;
}

bool tthIsCandidate(const TthGlyphState* s, int direction, int32_t point)
{
    const bool y = direction == TTH_DIRECTION_Y;
    const uint16_t m = s->marks[point];
    const bool inPairRun = m & TTH_MARK_PAIR_RUN;
    // Outside pair runs, a point that has weight or borders a weightless run qualifies without any
    // hint.
    if (!inPairRun && ((m & (TTH_MARK_RUN_BEFORE | TTH_MARK_RUN_AFTER)) || !(m & TTH_MARK_WEIGHTLESS)))
        return true;
    if (m & (y ? TTH_MARK_PAIR_Y : TTH_MARK_PAIR_X))
        return true;
    const uint16_t classOne = y ? TTH_MARK_Y : TTH_MARK_X;
    const uint16_t classTwo = y ? TTH_MARK_Y_CLASS2 : TTH_MARK_X_CLASS2;
    // What is left outside pair runs is weightless and needs a hint of its own: class 2, or class
    // 1 that is not a single-link target. Inside a run nothing more qualifies.
    return !inPairRun && ((m & classTwo) || ((m & classOne) && !(m & TTH_MARK_SINGLE_TARGET)));
}

int tthPointClass(const TthGlyphState* s, int direction, int32_t point)
{
    const bool y = direction == TTH_DIRECTION_Y;
    const uint16_t m = s->marks[point];
    // Class 1 wins when a point carries both classes. A pending CVT mark alone gives 0.
    if (m & (y ? TTH_MARK_Y : TTH_MARK_X))
        return 1;
    if (m & (y ? TTH_MARK_Y_CLASS2 : TTH_MARK_X_CLASS2))
        return 2;
    return 0;
}

TthHintRecord* tthFirstRecord(const PXB_GLYPH_DESC* d, uint16_t type)
{
    if (!d->hint_table)
        return nullptr;
    for (int r = 0; r < PXB_HINT_TABLE_RECORDS; ++r)
        if (d->hint_table[r].type == type)
            return &d->hint_table[r];
    return nullptr;
}
