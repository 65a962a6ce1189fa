/*
 * Turns contours whose curves are given as points on the curve back into cubic contours, reusing a
 * cubic reference outline wherever the points still follow it. Each contour is walked in order;
 * for a run of curve points the tangents and chords are computed first, then whole reference
 * segments are looked up and copied. A stretch without a match is cut from one reference segment
 * if possible, otherwise it is resampled, fitted with cubics and split at inflections. Everything
 * is appended to one output whose last point is the start of the next segment. The sample and fit
 * buffers are shared statics, so only one conversion may run at a time.
 */
#include "outline/sordan_backtobe.h"

#include "outline/bezier_fit.h"
#include "outline/fortran_array.h"
#include "outline/geo_primitives.h"
#include "outline/outline_search.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"
#include "outline/spline_tangents.h"

#include <algorithm>
#include <cmath>

namespace {

// Compared per axis and strictly by near, so the match area is an open square of 0.8 by 0.8 around
// the point, not a circle.
constexpr float POSITION_MATCH = 0.4f;
constexpr float TURN_LIMIT = 1.6580628f;    // 95 degrees
constexpr float CUT_END_MATCH = 1.0f;
// Limits how far the other end of a stretch may lie from the reference segment it is cut from, and
// is also the smallest tolerance with which the points in between are checked.
constexpr float CUT_FAR_END = 5.0f;
// The most chords a cut is drawn with when it is checked against the stretch.
constexpr int CUT_CHECK_CHORDS = 256;
constexpr float COORDINATE_SCALE = 1.0f;
// With a limit of 0 only controls that lie exactly on their chord count as flat, because
// controlsOnChord compares with <=.
constexpr float INFLECTION_LINE_LIMIT = 0.0f;

constexpr int KIND_START = PXB_KIND_START;
constexpr int KIND_CORNER = PXB_KIND_ON;
constexpr int KIND_CURVE = PXB_KIND_CONTROL;   // Sordan: curve point; cubic: control point
constexpr int KIND_SMOOTH = PXB_KIND_SMOOTH;  // Sordan: tangent point; cubic: smooth point

// A fitted stretch: its first point, 3 points per segment, and 3 more for
// every split at an inflection.
constexpr int STRETCH_POINTS = 6 * BACKTOBE_MAX_SAMPLES + 4;

// Samples of the stretch being fitted and its fitted points.
float sampleX[BACKTOBE_MAX_SAMPLES], sampleY[BACKTOBE_MAX_SAMPLES];
// Indexed like sampleX: the unit tangent at each sample, and in sampleStep the length from that
// sample to the next, 0 for the last one.
float sampleTX[BACKTOBE_MAX_SAMPLES], sampleTY[BACKTOBE_MAX_SAMPLES];
float sampleStep[BACKTOBE_MAX_SAMPLES];
int16_t fitKinds[STRETCH_POINTS];
float fitX[STRETCH_POINTS], fitY[STRETCH_POINTS];

bool onCurve(int kind) { return kind == KIND_START || kind == KIND_CORNER || kind == KIND_SMOOTH; }

bool near(float ax, float ay, float bx, float by, float tolerance)
{
    return std::fabs(ax - bx) < tolerance && std::fabs(ay - by) < tolerance;
}

// The table has a fixed head followed by CONTOUR_WORDS entries per contour, so the split position
// minus the head gives the count.
int contourCount(const int16_t* table) { return (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS; }

// First and last point of contour c (from 1) of a contour table.
bool contourOf(const int16_t* table, int c, int* first, int* last)
{
    int direction, depth, status;
    getcont_(table, &c, &direction, &depth, first, last, &status);
    return status == 0;
}

// The output of the contour being converted; every append is bounded by
// the capacity.
struct Output {
    // The arrays are indexed from 0 here, and count points at the caller's counter, so points
    // appended before a failure stay counted.
    int16_t* kinds;
    float* x;
    float* y;
    int capacity;
    int* count;

    bool room(int points) const { return *count + points <= capacity; }
    // Does not check the capacity itself: call room for the whole group of points first, so that a
    // segment is never half written.
    void put(int kind, float px, float py)
    {
        ++*count;
        kinds[*count - 1] = int16_t(kind);
        x[*count - 1] = px;
        y[*count - 1] = py;
    }
};

struct Input {
    int16_t* kinds;
    const float* x;
    const float* y;
};

struct Reference {
    const int16_t* table;
    const int16_t* kinds;
    const float* x;
    const float* y;
    const int* count;
};

// Filled per input point by splinetan_ for the current run: tx, ty hold the tangent at point k,
// chx, chy, chlen the direction and length of the chord from k to k+1. The next run may overwrite
// them.
struct Work {
    float *tx, *ty, *scratch, *chx, *chy, *chlen;
};

// Whether the points strictly between a and b lie within limit of the
// cubic from point a through the controls c1, c2 to end. Both ends of a
// stretch can lie on one reference segment while the stretch runs along
// another curve: a curve that crosses the segment and then crosses it again
// next to the corner the segment ends at.
bool followsCubic(int a, int b, const float* x, const float* y, const float* cx, const float* cy, float limit)
{
    auto X = f1(x);
    auto Y = f1(y);
    const double px[4] = {X[a], cx[0], cx[1], cx[2]}, py[4] = {Y[a], cy[0], cy[1], cy[2]};
    // Chords within a quarter of the limit of the curve: with second
    // differences d of the controls, a chord of parameter length h lies
    // within 3 d h^2 / 4 of it.
    const double d = std::max(std::hypot(px[0] - 2 * px[1] + px[2], py[0] - 2 * py[1] + py[2]),
                              std::hypot(px[1] - 2 * px[2] + px[3], py[1] - 2 * py[2] + py[3]));
    // Setting 3 d h^2 / 4 to limit / 4 gives 1 / h = sqrt(3 d / limit). With d = 60 and limit = 5
    // that is 6 chords, each within 1.25 of the curve. A straight, evenly spaced cubic has d = 0
    // and gets one chord.
    const int steps = std::clamp(int(std::ceil(std::sqrt(3 * d / limit))), 1, CUT_CHECK_CHORDS);
    double qx[CUT_CHECK_CHORDS + 1], qy[CUT_CHECK_CHORDS + 1];
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        qx[i] = w[0] * px[0] + w[1] * px[1] + w[2] * px[2] + w[3] * px[3];
        qy[i] = w[0] * py[0] + w[1] * py[1] + w[2] * py[2] + w[3] * py[3];
    }
    // For neighbouring points (b = a + 1) there is nothing between the ends and the cubic is
    // accepted.
    for (int k = a + 1; k < b; ++k) {
        bool near = false;
        for (int i = 0; i < steps && !near; ++i) {
            const double dx = qx[i + 1] - qx[i], dy = qy[i + 1] - qy[i], ex = X[k] - qx[i], ey = Y[k] - qy[i];
            const double sq = dx * dx + dy * dy;
            // The clamp keeps the nearest point on the chord itself; a chord of zero length is
            // treated as its start point, which avoids dividing by zero.
            const double t = sq > 0 ? std::clamp((ex * dx + ey * dy) / sq, 0.0, 1.0) : 0.0;
            near = std::hypot(ex - t * dx, ey - t * dy) <= limit;
        }
        if (!near)
            return false;
    }
    return true;
}

// Fits the unmatched stretch a..b (or cuts it from the reference) behind the
// last output point, which is point a.
void convertStretch(int a, int b, const Input& in, const Reference& ref, const Work& w, Output& out,
                    const float* tolerance, int* status)
{
    auto X = f1(in.x);
    auto Y = f1(in.y);
    int points = b - a + 1;
    // Each leg between two points adds one sample in its middle, so 5 points give 9 samples. This
    // must be tested before legsamples_ writes into the fixed buffers.
    if (2 * points - 1 > BACKTOBE_MAX_SAMPLES) {
        *status = 17;
        return;
    }
    int16_t cutKinds[3];
    float cutX[3], cutY[3];
    int found = 0;
    cutorig_(&X[a], &Y[a], &X[b], &Y[b], ref.table, ref.kinds, ref.x, ref.y, ref.count, cutKinds, cutX, cutY,
             &found);
    // A cut only guarantees that the two ends are near the reference segment. If a point in
    // between strays, the cut is dropped and the stretch is fitted below.
    if (found && followsCubic(a, b, in.x, in.y, cutX, cutY, std::max(*tolerance, CUT_FAR_END))) {
        if (!out.room(3)) {
            *status = 17;
            return;
        }
        for (int k = 0; k < 3; ++k)
            out.put(cutKinds[k], cutX[k], cutY[k]);
        return;
    }
    // m receives the sample count from legsamples_ and drives the fit; written then counts the
    // fitted points including the first one, which the output already holds.
    int m = 0;
    legsamples_(&a, &b, in.x, in.y, w.tx, w.ty, w.chx, w.chy, w.chlen, sampleX, sampleY, sampleTX, sampleTY,
                sampleStep, &m);
    int written = 0;
    fitsamples_(&m, sampleX, sampleY, sampleTX, sampleTY, sampleStep, tolerance, fitKinds, fitX, fitY, &written);
    // The first fitted point is the output's last point; it must survive
    // the compaction of removed controls.
    fitKinds[0] = *out.count > 0 ? out.kinds[*out.count - 1] : int16_t(KIND_CORNER);
    int room = out.capacity - *out.count;
    int splitStatus = 0;
    splitinfl_(&written, fitKinds, fitX, fitY, &room, &INFLECTION_LINE_LIMIT, &splitStatus);
    // Tested after the split because splitting can add points and flat controls can disappear; the
    // first point is not appended again, hence written - 1.
    if (!out.room(written - 1)) {
        *status = 17;
        return;
    }
    for (int k = 1; k < written; ++k)
        out.put(fitKinds[k], fitX[k], fitY[k]);
    // Reported only after the points are appended: when a split did not fit, the segments were
    // still copied whole, so the output curve is complete up to b.
    if (splitStatus)
        *status = splitStatus;
}

// The curve points s+1 .. e-1 between the points s and e.
void convertRun(int s, int e, const Input& in, const Reference& ref, const Work& w, Output& out,
                const float* tolerance, int* status)
{
    // a is the first point of the open unmatched stretch and b its last; a = 0 means none is open,
    // which works because points count from 1.
    int j = s, a = 0, b = 0;
    while (j < e) {
        int segment = 0, end = 0, direction = 1, split = 0;
        matchseg_(&j, &e, in.x, in.y, w.tx, w.ty, ref.table, ref.kinds, ref.x, ref.y, ref.count, &segment, &end,
                  &direction, &split);
        // A split only closes an open stretch. Without one, the point has to start a new stretch;
        // otherwise j would not move and the loop would not end.
        if (a == 0)
            split = 0;
        // Extends the stretch by the leg j..j+1. For s = 3, e = 6 and no match at all, a stays 3
        // while b goes 4, 5, 6, and the stretch 3..6 is converted after the loop.
        if (segment == 0 && !split) {
            if (a == 0)
                a = j;
            b = j + 1;
            ++j;
            continue;
        }
        // The stretch has to be written before the matched segment that follows it. When only a
        // split ended it, j stays put and the next pass opens a new stretch at the same point.
        if (a != 0) {
            convertStretch(a, b, in, ref, w, out, tolerance, status);
            a = 0;
            if (*status)
                return;
        }
        if (segment != 0) {
            if (!out.room(3)) {
                *status = 17;
                return;
            }
            auto RX = f1(ref.x);
            auto RY = f1(ref.y);
            // The direction walks the reference either way: for segment = 10 and direction = -1
            // the controls are points 9 and 8 and the end is point 7.
            out.put(KIND_CURVE, RX[segment + direction], RY[segment + direction]);
            out.put(KIND_CURVE, RX[segment + 2 * direction], RY[segment + 2 * direction]);
            out.put(KIND_CORNER, RX[segment + 3 * direction], RY[segment + 3 * direction]);
            // The end found is at least j + 1, so every match moves the loop forward.
            j = end;
        }
    }
    if (a != 0)
        convertStretch(a, b, in, ref, w, out, tolerance, status);
}

// Whether the controls c1 and c2 lie within limit of the chord from a to b.
bool controlsOnChord(const float* x, const float* y, int c1, int c2, int a, int b, float limit)
{
    float d1, d2, ux, uy;
    int outside;
    segdist_(&x[c1], &y[c1], &x[a], &y[a], &x[b], &y[b], &d1, &ux, &uy, &outside);
    segdist_(&x[c2], &y[c2], &x[a], &y[a], &x[b], &y[b], &d2, &ux, &uy, &outside);
    // Only the size of the distances counts, not the side of the chord; a distance equal to the
    // limit still passes.
    return std::fabs(d1) <= limit && std::fabs(d2) <= limit;
}

float tangentAngle(const float* tx, const float* ty, int i)
{
    return std::atan2(f1(ty)[i], f1(tx)[i]);
}

// The input point t of the run j+1 .. e within the match tolerance of
// reference point target; 0 when the tangent turns too far first.
int findSegmentEnd(int j, int e, const float* x, const float* y, const float* tx, const float* ty, float targetX,
                   float targetY)
{
    auto X = f1(x);
    auto Y = f1(y);
    float start = tangentAngle(tx, ty, j);
    // Position is tested before the turn, so the target may itself be a sharp corner. The turn is
    // measured against the tangent at j rather than the previous point, which stops the search
    // from following the outline round to a later point.
    for (int t = j + 1; t <= e; ++t) {
        if (near(X[t], Y[t], targetX, targetY, POSITION_MATCH))
            return t;
        float here = tangentAngle(tx, ty, t);
        if (std::fabs(angdiff_(&here, &start)) > TURN_LIMIT)
            return 0;
    }
    return 0;
}

} // namespace

// Converts all contours of the table one after another into the same output. With n of 1 or less
// it returns an empty output and leaves status as the caller set it. On an error it stops at that
// contour, and out_count still covers what was written before.
void backtobe_(const int* n, const int16_t* table, int16_t* kinds, const float* x, const float* y,
               const int16_t* ref_table, const int16_t* ref_kinds, const float* ref_x, const float* ref_y,
               const int* ref_count, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity,
               int* out_count, float* tx, float* ty, float* scratch, float* chx, float* chy, float* chlen,
               const float* tolerance, int* status)
{
    *out_count = 0;
    if (*n <= 1)
        return;
    *status = 0;
    int contours = contourCount(table);
    for (int c = 1; c <= contours; ++c) {
        int direction, depth, first, last, tableStatus;
        getcont_(table, &c, &direction, &depth, &first, &last, &tableStatus);
        // A contour reaching past the n given points would make the walk read beyond the arrays,
        // so it is refused with status 1.
        if (tableStatus || last > *n) {
            *status = 1;
            return;
        }
        if (direction == 0) {
            *status = 1;
            return;
        }
        backtobec_(&first, &last, kinds, x, y, ref_table, ref_kinds, ref_x, ref_y, ref_count, out_kinds, out_x,
                   out_y, capacity, out_count, tx, ty, scratch, chx, chy, chlen, tolerance, status);
        if (*status)
            return;
    }
}

// Appends one contour to the output; out_count is continued, not reset, so the caller must
// initialise it. The input kinds can be changed, since a lone curve point is rewritten as a
// corner.
void backtobec_(const int* first, const int* last, int16_t* kinds, const float* x, const float* y,
                const int16_t* ref_table, const int16_t* ref_kinds, const float* ref_x, const float* ref_y,
                const int* ref_count, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity,
                int* out_count, float* tx, float* ty, float* scratch, float* chx, float* chy, float* chlen,
                const float* tolerance, int* status)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    Input in{kinds, x, y};
    Reference ref{ref_table, ref_kinds, ref_x, ref_y, ref_count};
    Work w{tx, ty, scratch, chx, chy, chlen};
    Output out{out_kinds, out_x, out_y, *capacity, out_count};
    int f = *first, l = *last;
    bool haveStart = false;
    float startX = 0, startY = 0;
    int i = f;
    while (i <= l) {
        if (K[i] == KIND_CURVE) {
            // The run starts at the point before its first curve point, which is already in the
            // output, or at the contour's first point if there is none before it.
            int s = std::max(i - 1, f);
            while (i < l && K[i] == KIND_CURVE)
                ++i;
            // For kinds start, curve, curve, corner at points 1 to 4, s is 1 and e is 4. The scan
            // stops at l, so a run reaching the contour's end has its last curve point as e.
            int e = i;
            if (e <= s + 1) {
                // A lone curve point at the contour's end (or one with no
                // point before it) has no run to fit: it becomes a corner.
                K[i] = KIND_CORNER;
                continue;
            }
            // Must precede convertRun: matching reads the tangents and fitting reads both tangents
            // and chords of exactly this run.
            splinetan_(&s, &e, &f, &l, kinds, x, y, tx, ty, scratch, chx, chy, chlen);
            convertRun(s, e, in, ref, w, out, tolerance, status);
            if (*status)
                return;
            // convertRun has already written the end point of the run, so the walk goes on behind
            // it. If another curve point follows, e becomes the start of that next run.
            ++i;
            continue;
        }
        if (!out.room(1)) {
            *status = 17;
            return;
        }
        out.put(K[i] == KIND_START ? KIND_START : KIND_CORNER, X[i], Y[i]);
        if (K[i] == KIND_START) {
            haveStart = true;
            startX = X[i];
            startY = Y[i];
        }
        ++i;
    }
    // Matched segments end on reference coordinates, which may differ from the input by up to 0.4
    // per axis. Putting the exact start coordinates into the last point closes the contour without
    // a gap.
    if (haveStart && *out_count > 0) {
        out_x[*out_count - 1] = startX;
        out_y[*out_count - 1] = startY;
    }
}

// Looks for a reference segment that begins at input point j and ends at a later point of the run.
// segment is the reference index of its start (0 for none), end the input point reached, and
// direction -1 means the reference is read backwards. split reports, without a match, that a
// stretch should end at j.
void matchseg_(const int* j, const int* e, const float* x, const float* y, const float* tx, const float* ty,
               const int16_t* ref_table, const int16_t* ref_kinds, const float* ref_x, const float* ref_y,
               const int* ref_count, int* segment, int* end, int* direction, int* split)
{
    *segment = 0;
    *end = 0;
    *direction = 1;
    *split = 0;
    auto X = f1(x);
    auto Y = f1(y);
    auto RK = f1(ref_kinds);
    auto RX = f1(ref_x);
    auto RY = f1(ref_y);
    int rn = *ref_count;
    float px = X[*j], py = Y[*j];
    int k = 0, first = 0, last = 0;
    int contours = contourCount(ref_table);
    // Stops at the first contour with a hit, so first and last still describe that contour for the
    // wrap-around below. The first point in table order wins, not the nearest.
    for (int c = 1; c <= contours && k == 0; ++c) {
        if (!contourOf(ref_table, c, &first, &last))
            break;
        last = std::min(last, rn);
        for (int p = first; p <= last; ++p) {
            if (onCurve(RK[p]) && near(RX[p], RY[p], px, py, POSITION_MATCH)) {
                k = p;
                break;
            }
        }
    }
    if (k == 0)
        return;
    // The last point repeats the first, so neighbours skip over the repeated one. In a contour
    // 1..13, point 1 has the neighbours 2 and 12, and point 13 is followed by 2.
    int after = k < last ? k + 1 : (first + 1 <= last ? first + 1 : k);
    int before = k > first ? k - 1 : (last - 1 >= first ? last - 1 : k);
    // A curve joint whose two adjacent controls share nearly the same x or y is worth keeping as a
    // joint, even if neither of its segments matches.
    if (after != k && before != k && RK[after] == KIND_CURVE && RK[before] == KIND_CURVE &&
        (std::fabs(RX[after] - RX[before]) < POSITION_MATCH || std::fabs(RY[after] - RY[before]) < POSITION_MATCH))
        *split = 1;
    // Forward first: k + 1 and k + 2 are the controls and k + 3 the end, so all three must exist
    // in the reference.
    if (k < rn && k + 3 <= rn && RK[k + 1] == KIND_CURVE) {
        int t = findSegmentEnd(*j, *e, x, y, tx, ty, RX[k + 3], RY[k + 3]);
        if (t) {
            *segment = k;
            *end = t;
            *split = 0;
            return;
        }
    }
    // Going backwards from the start point means going back from its repeated copy: in a contour
    // 1..13, k = 1 becomes 13 and the segment ends at point 10.
    if (k == first)
        k = last;
    if (k > 3 && RK[k - 1] == KIND_CURVE) {
        int t = findSegmentEnd(*j, *e, x, y, tx, ty, RX[k - 3], RY[k - 3]);
        if (t) {
            *segment = k;
            *end = t;
            *direction = -1;
            *split = 0;
        }
    }
}

// Tries to take the stretch from a to b out of a single reference cubic that has an end near a or
// near b. On success it writes two controls and an end point, with a itself left out; otherwise
// found is 0 and the output arrays are untouched.
void cutorig_(const float* ax, const float* ay, const float* bx, const float* by, const int16_t* ref_table,
              const int16_t* ref_kinds, const float* ref_x, const float* ref_y, const int* ref_count,
              int16_t* out_kinds, float* out_x, float* out_y, int* found)
{
    *found = 0;
    auto RK = f1(ref_kinds);
    auto RX = f1(ref_x);
    auto RY = f1(ref_y);
    int rn = *ref_count;
    int contours = contourCount(ref_table);
    auto emit = [&](float c1x, float c1y, float c2x, float c2y, float ex, float ey) {
        out_kinds[0] = KIND_CURVE;
        out_kinds[1] = KIND_CURVE;
        out_kinds[2] = KIND_CORNER;
        out_x[0] = c1x;
        out_y[0] = c1y;
        out_x[1] = c2x;
        out_y[1] = c2y;
        out_x[2] = ex;
        out_y[2] = ey;
        *found = 1;
    };
    // pass 0: the stretch starts at a reference point; pass 1: it ends there.
    for (int pass = 0; pass < 2; ++pass) {
        float nearX = pass == 0 ? *ax : *bx, nearY = pass == 0 ? *ay : *by;
        float farX = pass == 0 ? *bx : *ax, farY = pass == 0 ? *by : *ay;
        for (int c = 1; c <= contours; ++c) {
            int first, last;
            if (!contourOf(ref_table, c, &first, &last))
                return;
            last = std::min(last, rn);
            for (int k = first; k <= last; ++k) {
                if (!onCurve(RK[k]) || !near(RX[k], RY[k], nearX, nearY, CUT_END_MATCH))
                    continue;
                // nearsegc_ counts contours and segment starts from 0, unlike the tables here,
                // hence c - 1 going in and seg + 1 coming out.
                int contour = c - 1, notFound = 1, seg = -1;
                float t = 0, distance = 0;
                nearsegc_(&contour, &rn, ref_kinds, ref_x, ref_y, &farX, &farY, &t, &seg, &distance, &notFound);
                if (notFound || distance >= CUT_FAR_END)
                    continue;
                int s = seg + 1;  // the segment's first point, from 1
                // A nearest segment that is a line has no controls to cut, and near the end of the
                // arrays the three following points must exist.
                if (s + 3 > rn || RK[s + 1] != KIND_CURVE)
                    continue;
                // The closing point stands for the start point it repeats.
                bool startsAtK = s == k || (k == first && s == last);
                bool endsAtK = s + 3 == k || (k == first && s + 3 == last);
                // The far end may be nearest to a segment that does not touch k; then no single
                // cut joins both ends, and the search goes on with the next reference point.
                if (!startsAtK && !endsAtK)
                    continue;
                float sx[5], sy[5];
                bezsplit_(&RX[s], &RY[s], &t, sx, sy);
                // sx: left control 1, left control 2, the point at t,
                // right control 1, right control 2.
                if (pass == 0) {
                    // Pass 0 leaves from k. Starting at k takes the left half as it stands; ending
                    // at k takes the right half backwards, so its controls swap. Either way the
                    // new end is the curve point at t, not b.
                    if (startsAtK)
                        emit(sx[0], sy[0], sx[1], sy[1], sx[2], sy[2]);
                    else
                        emit(sx[4], sy[4], sx[3], sy[3], sx[2], sy[2]);
                } else {
                    // Pass 1 arrives at k, so the halves run the other way: the left one is
                    // reversed and the right one kept. The end is set to b exactly, and the split
                    // point is implied by the output's last point.
                    if (startsAtK)
                        emit(sx[1], sy[1], sx[0], sy[0], *bx, *by);
                    else
                        emit(sx[3], sy[3], sx[4], sy[4], *bx, *by);
                }
                return;
            }
        }
    }
}

// Writes two samples per leg, the point itself and a point between it and the next, then point b.
// The middle sample is the joint of two arcs that meet parallel to the chord, or the chord's
// midpoint where such arcs do not fit.
void legsamples_(const int* a, const int* b, const float* x, const float* y, const float* tx, const float* ty,
                 const float* chx, const float* chy, const float* chlen, float* sx, float* sy, float* stx,
                 float* sty, float* step, int* count)
{
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    auto CX = f1(chx);
    auto CY = f1(chy);
    auto CL = f1(chlen);
    auto SX = f1(sx);
    auto SY = f1(sy);
    auto STX = f1(stx);
    auto STY = f1(sty);
    auto ST = f1(step);
    int A = *a, B = *b;
    for (int k = A; k < B; ++k) {
        // The legs of a = 3, b = 5 fill samples 1, 2 and 3, 4, and point 5 becomes sample 5.
        int p = 2 * (k - A) + 1, q = p + 1;
        SX[p] = X[k];
        SY[p] = Y[k];
        STX[p] = TX[k];
        STY[p] = TY[k];
        float ux = CX[k], uy = CY[k], L = CL[k];
        STX[q] = ux;
        STY[q] = uy;
        float sinA, sinB, cosC = 0, cosD = 0;
        int sign = 0;
        legcheck_(&ux, &uy, &TX[k], &TY[k], &TX[k + 1], &TY[k + 1], &sinA, &sinB, &cosC, &cosD, &sign);
        float r1 = 0, r2 = 0;
        bool biarc = false;
        // cosC = 1 means the start tangent runs along the chord; the ratio below would then divide
        // by zero.
        if (sign != 0 && cosC < 1) {
            // The arcs' offsets across the chord must cancel, which gives r1 / r2, and their
            // lengths along it must add up to L. With L = 10 and 30 degrees at both ends, r is 1
            // and both radii are 10 / (0.5 + 0.5) = 10.
            float r = (1 - cosD) / (1 - cosC);
            float denominator = r * sinA + sinB;
            if (denominator > 0) {
                r2 = L / denominator;
                r1 = r * r2;
                biarc = r1 >= 1 && r2 >= 1;
            }
        }
        // Used for straight legs, for tangents that allow no such pair of arcs, and when a radius
        // would be below 1; the chord is simply halved.
        if (!biarc) {
            SX[q] = 0.5f * (X[k] + X[k + 1]);
            SY[q] = 0.5f * (Y[k] + Y[k + 1]);
            ST[p] = 0.5f * L;
            ST[q] = 0.5f * L;
            continue;
        }
        float alpha0 = std::atan2(sinA, cosC), alpha1 = std::atan2(sinB, cosD);
        alpha0 = angnorm_(&alpha0);
        alpha1 = angnorm_(&alpha1);
        // Arc length is radius times angle: radius 10 over 30 degrees gives a step of about 5.24,
        // slightly more than half the chord of 10.
        ST[p] = r1 * alpha0;
        ST[q] = r2 * alpha1;
        // The signed radius picks the side of the centre along the normal (-TY, TX). The joint is
        // where the arc's tangent equals the chord direction: for the example above, bulging
        // upwards from (0, 0), the centre is (5, -8.66) and the joint (5, 1.34).
        float s1 = sign < 0 ? -r1 : r1;
        float centreX = X[k] - s1 * TY[k], centreY = Y[k] + s1 * TX[k];
        SX[q] = centreX + s1 * uy;
        SY[q] = centreY - s1 * ux;
    }
    int last = 2 * (B - A) + 1;
    SX[last] = X[B];
    SY[last] = Y[B];
    STX[last] = TX[B];
    STY[last] = TY[B];
    ST[last] = 0;
    *count = last;
}

// Fits the samples with as few tries as it can, longest first: each segment first aims at the last
// sample and is shortened until the error is within the tolerance. Each accepted segment covers at
// least one step, so at most 3 (m - 1) + 1 points are written.
void fitsamples_(const int* m, const float* sx, const float* sy, const float* stx, const float* sty,
                 const float* step, const float* tolerance, int16_t* out_kinds, float* out_x, float* out_y,
                 int* written)
{
    auto SX = f1(sx);
    auto SY = f1(sy);
    auto STX = f1(stx);
    auto STY = f1(sty);
    auto OK = f1(out_kinds);
    auto OX = f1(out_x);
    auto OY = f1(out_y);
    int M = *m;
    OX[1] = SX[1];
    OY[1] = SY[1];
    int q = 1;  // the last point written
    if (M < 2) {
        *written = 1;
        return;
    }
    int s = 1, e = M, tries = 1;
    // Retries with a half, a third, a quarter of what remains: for s = 1 and M = 21, e goes 21,
    // 11, 8, 6. It never drops below s + 1, so the loop ends at a pair of samples at the latest.
    auto shorten = [&]() {
        ++tries;
        e = e <= tries ? e - 1 : s + nint_(double(M - s) / tries);
        // Two samples always fit; coincident neighbours end the stretch.
        e = std::max(e, s + 1);
    };
    for (;;) {
        // Keeps the sample count within what one fit accepts, and avoids a segment that ends where
        // it starts, as on a closed loop, since that has no chord.
        while (e - s + 1 > BACKTOBE_MAX_SEGMENT_SAMPLES || (e > s + 1 && SX[e] == SX[s] && SY[e] == SY[s]))
            shorten();
        float error = 0;
        int n = e - s + 1;
        if (n == 2) {
            fit2_(&SX[s], &SY[s], &STX[s], &STY[s], &SX[e], &SY[e], &STX[e], &STY[e], &step[s - 1],
                  &COORDINATE_SCALE, &OX[q], &OY[q], &OK[q]);
        } else if (n == 3) {
            fit3_(&SX[s], &SY[s], &STX[s], &STY[s], &COORDINATE_SCALE, tolerance, &error, &OX[q], &OY[q], &OK[q]);
        } else {
            bezfit_(&n, &SX[s], &SY[s], &step[s - 1], &STX[s], &STY[s], &STX[e], &STY[e], &COORDINATE_SCALE,
                    tolerance, &error, &OX[q], &OY[q], &OK[q]);
        }
        // A pair is accepted without an error test because it cannot be shortened further. A
        // rejected fit needs no cleaning up: q has not moved, so the next try overwrites it.
        if (n == 2 || error <= *tolerance) {
            OK[q + 1] = KIND_CURVE;
            OK[q + 2] = KIND_CURVE;
            OK[q + 3] = KIND_SMOOTH;
            q += 3;
            if (e == M)
                break;
            // The next segment starts at the sample where this one ended and uses the same tangent
            // there, which is why the joint is marked smooth.
            s = e;
            e = M;
            tries = 1;
            continue;
        }
        shorten();
    }
    *written = q;
}

// Joins two points with one cubic whose controls lie on the end tangents, each a third of the
// curve's length away. Only elements 1 to 3 of the outputs are written; element 0 belongs to the
// preceding point.
void fit2_(const float* p0x, const float* p0y, const float* t0x, const float* t0y, const float* p1x,
           const float* p1y, const float* t1x, const float* t1y, const float* step, const float* scale,
           float* out_x, float* out_y, int16_t* out_kinds)
{
    float leg = *step / 3;
    float c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    auto place = [&]() {
        c1x = *p0x + *t0x * leg;
        c1y = *p0y + *t0y * leg;
        c2x = *p1x - *t1x * leg;
        c2y = *p1y - *t1y * leg;
    };
    place();
    // The length depends on the controls and the controls on the length, so it is measured again
    // with 8 chords three times. For a straight step of 12 the leg is 4 and stays 4.
    for (int round = 0; round < 3; ++round) {
        float px[4] = {*p0x, c1x, c2x, *p1x}, py[4] = {*p0y, c1y, c2y, *p1y};
        float length = 0, lastX = *p0x, lastY = *p0y;
        const int one = 1;
        for (int chord = 1; chord <= 8; ++chord) {
            float t = 0.125f * float(chord), qx, qy;
            bezpoint_(px, py, &one, &t, &qx, &qy);
            length += std::hypot(qx - lastX, qy - lastY);
            lastX = qx;
            lastY = qy;
        }
        leg = length / 3;
        place();
    }
    out_x[1] = c1x * *scale;
    out_y[1] = c1y * *scale;
    out_x[2] = c2x * *scale;
    out_y[2] = c2y * *scale;
    out_x[3] = *p1x * *scale;
    out_y[3] = *p1y * *scale;
    out_kinds[1] = KIND_CURVE;
    out_kinds[2] = KIND_CURVE;
    out_kinds[3] = KIND_SMOOTH;
}

// Three samples are too few for bezfit_ here, so one more is placed in each gap and five are
// fitted. The middle tangent only shapes the inserted samples; the fit itself gets the two outer
// tangents.
void fit3_(const float* sx, const float* sy, const float* stx, const float* sty, const float* scale,
           const float* tolerance, float* error, float* out_x, float* out_y, int16_t* out_kinds)
{
    float px[5], py[5], dist[4];
    px[0] = sx[0];
    py[0] = sy[0];
    px[2] = sx[1];
    py[2] = sy[1];
    px[4] = sx[2];
    py[4] = sy[2];
    midsample_(&sx[0], &sy[0], &stx[0], &sty[0], &sx[1], &sy[1], &stx[1], &sty[1], &px[1], &py[1], &dist[0],
               &dist[1]);
    midsample_(&sx[1], &sy[1], &stx[1], &sty[1], &sx[2], &sy[2], &stx[2], &sty[2], &px[3], &py[3], &dist[2],
               &dist[3]);
    const int n = 5;
    bezfit_(&n, px, py, dist, &stx[0], &sty[0], &stx[2], &sty[2], scale, tolerance, error, out_x, out_y,
            out_kinds);
}

// Finds a plausible curve point between two points with unit tangents, and its distances to both.
// Lines from each end, halfway between tangent and chord direction, meet there: for a chord of 10
// with tangents 30 degrees up and 30 degrees down, at (5, 1.34).
void midsample_(const float* p0x, const float* p0y, const float* t0x, const float* t0y, const float* p1x,
                const float* p1y, const float* t1x, const float* t1y, float* mx, float* my, float* d0, float* d1)
{
    float dx = *p1x - *p0x, dy = *p1y - *p0y;
    float L = std::hypot(dx, dy);
    if (L == 0) {
        *mx = *p0x;
        *my = *p0y;
        *d0 = 0;
        *d1 = 0;
        return;
    }
    float ux = dx / L, uy = dy / L;
    auto sBend = [&]() {
        *mx = 0.5f * (*p0x + *p1x) + (*t0x - *t1x) * L / 4;
        *my = 0.5f * (*p0y + *p1y) + (*t0y - *t1y) * L / 4;
    };
    // Cross products of the chord with each tangent. Equal signs mean that the curve leaves and
    // arrives on the same heading side, as an S does, and the two lines would not meet usefully
    // between the ends.
    float side0 = ux * *t0y - uy * *t0x, side1 = ux * *t1y - uy * *t1x;
    if (side0 * side1 > 0) {
        sBend();
    } else {
        // P0 + a (T0 + U) = P1 + b (T1 + U)
        float ax = *t0x + ux, ay = *t0y + uy, bx = *t1x + ux, by = *t1y + uy;
        // Zero when the lines are parallel, for instance when both tangents run along the chord;
        // the chord's midpoint is taken then.
        float den = ax * by - ay * bx;
        if (den == 0) {
            *mx = 0.5f * (*p0x + *p1x);
            *my = 0.5f * (*p0y + *p1y);
        } else {
            float a = (dx * by - dy * bx) / den;
            *mx = *p0x + a * ax;
            *my = *p0y + a * ay;
        }
    }
    // A crossing this close to an end would give two almost coincident samples, so it is replaced
    // too.
    float limit = L / 1024;
    // The S-bend sample does not depend on the previous one: once is enough
    // where the original loop repeated it.
    if (std::hypot(*mx - *p0x, *my - *p0y) < limit || std::hypot(*mx - *p1x, *my - *p1y) < limit)
        sBend();
    *d0 = std::hypot(*mx - *p0x, *my - *p0y);
    *d1 = std::hypot(*mx - *p1x, *my - *p1y);
}

// Splits each cubic that has an inflection into two at that point and removes the controls of flat
// pieces. Indexes count from 0; count goes in as the number of points and comes back as the new
// one.
void splitinfl_(int* count, int16_t* kinds, float* x, float* y, const int* room, const float* limit, int* status)
{
    // Work on a copy so that the splits can be written in order.
    static int16_t srcK[STRETCH_POINTS];
    static float srcX[STRETCH_POINTS], srcY[STRETCH_POINTS];
    int n = std::min(*count, STRETCH_POINTS);
    std::copy(kinds, kinds + n, srcK);
    std::copy(x, x + n, srcX);
    std::copy(y, y + n, srcY);
    int out = 1;  // points written (the first point stays where it is)
    bool stopped = false;
    auto put = [&](int kind, float px, float py) {
        kinds[out] = int16_t(kind);
        x[out] = px;
        y[out] = py;
        ++out;
    };
    // Kind 0 marks a control for removal by dropzero_, which leaves only the piece's end point, a
    // line. The test reads the output arrays, so the piece must already be written.
    auto straightIfFlat = [&](int c1, int c2, int a, int b) {
        if (controlsOnChord(x, y, c1, c2, a, b, *limit)) {
            kinds[c1] = 0;
            kinds[c2] = 0;
        }
    };
    for (int i = 0; i + 3 < n; i += 3) {
        int found = 0;
        float t = 0;
        if (!stopped) {
            int one = 1;
            bezinfl_(srcX + i, srcY + i, &one, &found, &t);
        }
        if (!found) {
            for (int k = 1; k <= 3; ++k)
                put(srcK[i + k], srcX[i + k], srcY[i + k]);
            continue;
        }
        // An inflection found on a flat segment needs no split; its controls are marked and the
        // end point stays.
        if (controlsOnChord(srcX, srcY, i + 1, i + 2, i, i + 3, *limit)) {
            put(0, srcX[i + 1], srcY[i + 1]);
            put(0, srcX[i + 2], srcY[i + 2]);
            put(srcK[i + 3], srcX[i + 3], srcY[i + 3]);
            continue;
        }
        // out - (i + 1) is the number of points added so far, and a split adds 3. With n = 7 a
        // first split needs room for 10 points, a second one for 13. The other test keeps the six
        // new points plus the unread rest within the buffers.
        if (*room < n + (out - (i + 1)) + 3 || out + 6 + (n - i - 4) > STRETCH_POINTS) {
            *status = 1;
            // The remaining segments are then copied unsplit, so the stretch stays whole although
            // status reports the shortage.
            stopped = true;
            for (int k = 1; k <= 3; ++k)
                put(srcK[i + k], srcX[i + k], srcY[i + k]);
            continue;
        }
        float hx[5], hy[5];
        bezsplit_(srcX + i, srcY + i, &t, hx, hy);
        int start = out - 1;
        put(KIND_CURVE, hx[0], hy[0]);
        put(KIND_CURVE, hx[1], hy[1]);
        put(KIND_CORNER, hx[2], hy[2]);
        int middle = out - 1;
        put(KIND_CURVE, hx[3], hy[3]);
        put(KIND_CURVE, hx[4], hy[4]);
        put(srcK[i + 3], srcX[i + 3], srcY[i + 3]);
        // Each half is tested against its own chord, since one can be flat while the whole was
        // not. This waits until both halves are written because the second test needs the final
        // end point.
        straightIfFlat(start + 1, start + 2, start, middle);
        straightIfFlat(middle + 1, middle + 2, middle, out - 1);
    }
    *count = out;
    // Runs once at the end, since removing points earlier would shift the indexes that the splits
    // rely on.
    dropzero_(count, kinds, x, y);
}
