#include "algorithms/sordan_conversion.h"
#include "algorithms/point_kinds.h"

#include "outline/angles.h"
#include "outline/bezier_fit.h"
#include "outline/geo_primitives.h"
#include "outline/point_arrays.h"
#include "outline/pxb_contour.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const float DEGREE = 0.0174532905f;

// Parameters near a corner stay this close to the segment's ends.
const float START_MARGIN = 0.12f;
const float END_MARGIN = 0.88f;
// A segment whose end tangents and inflection tangent differ by less than
// this is taken as straight.
const float STRAIGHTNESS = 0.1f;

// Longest chord between the curve points of a contouring segment (internal
// units, 15000 a unit of em): the offset's tangents are estimated from its
// points, and a long chord beside the short ones of a round corner or a
// sharp bend lets the estimate, and the fitted offset, stray.
const float CONTOURING_LONGEST_CHORD = 1000;
// Largest distance of a contouring segment's curve from a chord between its
// curve points (internal units): the fit rebuilds the curve between offset
// points from their tangents, and where a long chord bows far from the
// curve those tangents and the fitted offset stray (DejaVu Sans U+267C).
const float CONTOURING_LARGEST_SAGITTA = 8;

// Longest chord and largest sagitta between the curve points of a hidden-
// lines segment (internal units). The element builder joins curve points by
// arcs through their tangents, or by a line where no sound arc pair exists;
// where the halfway-angle walk leaves a long gap (a long, gently bowed stroke
// whose turning gathers at its end) that line strayed ten units of a
// 1000-unit em from the curve, and the combination cut the other glyph there.
const float HIDDEN_LINES_LONGEST_CHORD = 1000;
const float HIDDEN_LINES_LARGEST_SAGITTA = 2;

// Header value holding the number of points.
const int HEADER_POINT_COUNT = 7;


enum : int { MAX_PARAMETERS = 100 };

// The parameters of one segment, in rising order; a full list takes no more.
class ParameterList {
public:
    explicit ParameterList(int capacity) : capacity_(std::clamp(capacity, 1, int(MAX_PARAMETERS))) {}
    int count() const { return count_; }
    // t(p), from 1.
    float operator[](int p) const { return values_[size_t(p - 1)]; }
    float& operator[](int p) { return values_[size_t(p - 1)]; }
    void clear() { count_ = 0; }
    bool full() const { return count_ >= capacity_; }
    // Inserts value as t(p), shifting t(p..count) up; false when full.
    bool insert(int p, float value)
    {
        if (full() || p < 1 || p > count_ + 1)
            return false;
        for (int q = count_; q >= p; --q)
            values_[size_t(q)] = values_[size_t(q - 1)];
        values_[size_t(p - 1)] = value;
        ++count_;
        return true;
    }
    bool append(float value) { return insert(count_ + 1, value); }

private:
    std::array<float, MAX_PARAMETERS> values_{};
    int capacity_;
    int count_ = 0;
};

// The points first .. last of one contour of the input, checked to lie
// inside the count points the caller handed over.
struct ContourSpan {
    int first;
    int last;
};

// The unsigned angle between the direction arriving at point i and the one
// leaving point j (as ptangle_, read only inside the contour): a vanished
// direction between two controls is taken from one point further; pi when a
// direction vanishes all the same.
float spanTurningAngle(const int16_t* kinds, const float* x, const float* y, ContourSpan span, int i, int j)
{
    const float straight_back = 3.1415925f;
    if (i - 1 < span.first || j + 1 > span.last)
        return straight_back;
    const int16_t* K = kinds - 1;
    const float* X = x - 1;
    const float* Y = y - 1;
    float d1x = X[i] - X[i - 1], d1y = Y[i] - Y[i - 1];
    float d2x = X[j + 1] - X[j], d2y = Y[j + 1] - Y[j];
    if (d1x == 0 && d1y == 0 && i - 2 >= span.first && K[i - 1] == KIND_CURVE && K[i - 2] == KIND_CURVE) {
        d1x = X[i] - X[i - 2];
        d1y = Y[i] - Y[i - 2];
    }
    if (d2x == 0 && d2y == 0 && j + 2 <= span.last && K[j + 1] == KIND_CURVE && K[j + 2] == KIND_CURVE) {
        d2x = X[j + 2] - X[j];
        d2y = Y[j + 2] - Y[j];
    }
    if ((d1x == 0 && d1y == 0) || (d2x == 0 && d2y == 0))
        return straight_back;
    return std::fabs(std::atan2(d1x * d2y - d1y * d2x, d1x * d2x + d1y * d2y));
}

// Everything one conversion reads and writes; the routines below are its
// named steps.
class Conversion {
public:
    Conversion(const SORDAN_TUNING& tuning, const float* scale, int16_t* kinds, float* x, float* y, int16_t* out_kinds,
               float* out_x, float* out_y, const int* capacity, int* out_count, int* status)
        : tuning_(tuning), scale_(scale), kinds_(kinds), x_(x), y_(y), outKinds_(out_kinds), outX_(out_x),
          outY_(out_y), capacity_(capacity), outCount_(out_count), status_(status), t_(tuning.parameter_capacity)
    {
    }

    void convertContour(ContourSpan span);

private:
    int16_t kind(int i) const { return kinds_[i - 1]; }
    bool failed() const { return *status_ != 0; }

    void append(int kind, int i) { appendAt(kind, x_[i - 1], y_[i - 1]); }
    void appendAt(int kind, float px, float py)
    {
        if (failed())
            return;
        addpoint_(capacity_, scale_, &kind, &px, &py, outCount_, outKinds_, outX_, outY_, status_);
    }
    int16_t lastAppendedKind() const
    {
        int n = *outCount_;
        return (n >= 1 && n <= *capacity_) ? outKinds_[n - 1] : 0;
    }

    // A cubic segment starts at j when its first control follows and its end
    // lies inside the contour.
    bool cubicAt(int j) const { return j + 3 <= span_.last && kind(j + 1) == KIND_CURVE; }

    float turningAngle(int i, int j) const;
    float closingTurn() const { return turningAngle(span_.last, span_.first); }
    // The tangent angle of segment j at t. One segment's conversion asks for
    // the same few parameters again (its ends, the ends of neighbouring
    // gaps), and its points do not change meanwhile, so the last answers are
    // kept until the next segment (convertSegment forgets them).
    float tangentAngle(int j, float t) const
    {
        const uint32_t bits = std::bit_cast<uint32_t>(t);
        for (const AngleMemo& m : angles_)
            if (m.segment == j && m.bits == bits)
                return m.angle;
        float angle;
        beztanang_(x_, y_, &j, &t, &angle);
        angles_[nextAngle_] = {j, bits, angle};
        nextAngle_ = (nextAngle_ + 1) % angles_.size();
        return angle;
    }
    void forgetAngles() const
    {
        for (AngleMemo& m : angles_)
            m.segment = -1;
    }
    // The turn of segment j, measured on 101 tangents: a segment is asked
    // for it as itself, as the next one and as the one before, so the last
    // few answers are kept (the input does not change during a conversion).
    float totalTurn(int j) const
    {
        for (const TurnMemo& m : turns_)
            if (m.segment == j)
                return m.turn;
        float total;
        bezturn_(x_, y_, &j, &total);
        turns_[nextTurn_] = {j, total};
        nextTurn_ = (nextTurn_ + 1) % turns_.size();
        return total;
    }
    float parameterAtAngle(int j, float lo, float hi, float turn, float target) const
    {
        float t;
        beztangt_(x_, y_, &j, &t, &lo, &hi, &turn, &target);
        return t;
    }
    // A curve point of the segment being halved, taken when first needed.
    struct GapEnd {
        float x, y;
        bool known;
    };
    void curvePoint(int j, float t, GapEnd& p) const
    {
        if (!p.known) {
            bezpoint_(x_, y_, &j, &t, &p.x, &p.y);
            p.known = true;
        }
    }
    // Whether the chord between the curve points a at t0 and b at t1 is
    // longer than the tuning's chord limit, or bows further than its sagitta
    // limit from the curve halfway between them; mid gets the halfway point
    // where it is measured.
    bool chordTooLong(int j, float t0, float t1, GapEnd& a, GapEnd& b, GapEnd& mid) const
    {
        curvePoint(j, t0, a);
        curvePoint(j, t1, b);
        const float x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
        const double dx = double(x1) - x0, dy = double(y1) - y0, length = std::sqrt(dx * dx + dy * dy);
        if (length > tuning_.longest_chord)
            return true;
        if (tuning_.largest_sagitta <= 0 || length == 0)
            return false;
        curvePoint(j, (t0 + t1) / 2, mid);
        const float xm = mid.x, ym = mid.y;
        return std::fabs((double(xm) - x0) * dy - (double(ym) - y0) * dx) > tuning_.largest_sagitta * length;
    }
    bool inflectionOf(int j, float* t) const
    {
        int found = 0;
        *t = 0;
        bezinfl_(x_, y_, &j, &found, t);
        return found == 1;
    }

    bool snapIsDegenerate(int j);
    void convertSegment(int j, int* carried_s);
    void setFirstPartParameters(int j, float a0, float turn, float t_end);
    void fillGaps(int j, float gap);
    void halveWideGaps(int j, float gap);

    const SORDAN_TUNING& tuning_;
    const float* scale_;
    int16_t* kinds_;
    float* x_;
    float* y_;
    int16_t* outKinds_;
    float* outX_;
    float* outY_;
    const int* capacity_;
    int* outCount_;
    int* status_;
    ContourSpan span_{0, 0};
    ParameterList t_;
    // The turning angle at the end of the segment just converted, for the
    // kind of the point that ends its run.
    float endTurn_ = 0;
    struct TurnMemo {
        int segment;
        float turn;
    };
    mutable std::array<TurnMemo, 4> turns_{{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}};
    mutable size_t nextTurn_ = 0;
    struct AngleMemo {
        int segment = -1;
        uint32_t bits = 0;  // of the parameter
        float angle = 0;
    };
    mutable std::array<AngleMemo, 4> angles_{};
    mutable size_t nextAngle_ = 0;
};

float Conversion::turningAngle(int i, int j) const
{
    return spanTurningAngle(kinds_, x_, y_, span_, i, j);
}

// Snaps the controls of the segment at j; true when its end then equals its
// start, so that it is dropped. A dropped first segment hands the contour's
// start on to its end point.
bool Conversion::snapIsDegenerate(int j)
{
    float* X = x_ - 1;
    float* Y = y_ - 1;
    bezsnap_(&j, &X[j], &Y[j], &X[j + 1], &Y[j + 1], &X[j + 2], &Y[j + 2], &X[j + 3], &Y[j + 3]);
    if (X[j + 3] != X[j] || Y[j + 3] != Y[j])
        return false;
    if (kind(j) == KIND_START) {
        kinds_[j + 3 - 1] = KIND_START;
        span_.first = j + 3;
    }
    return true;
}

// Step i: m - 1 parameters where the tangent has turned by equal steps up to
// t_end, or evenly spaced ones when the turning is never met; one in the
// middle for a segment that turns little.
void Conversion::setFirstPartParameters(int j, float a0, float turn, float t_end)
{
    int m = nint_(std::fabs(turn) / tuning_.step_angle);
    // A segment cannot ask for more points than its list holds.
    m = std::min(m, MAX_PARAMETERS + 1);
    t_.clear();
    if (m > 2) {
        bool even = false;
        for (int k = 1; k <= m - 1 && !t_.full(); ++k) {
            float t = parameterAtAngle(j, 0, t_end, turn, a0 + float(k) * turn / float(m));
            if (t <= 0 || t >= t_end)
                even = true;
            t_.append(t);
        }
        if (even)
            for (int k = 1; k <= t_.count(); ++k)
                t_[k] = float(k) * t_end / float(m);
    } else {
        t_.append(t_end / 2);
    }
}

// Walks the gaps between 0, the parameters and 1, and splits every gap wider
// than the largest allowed at the parameter whose tangent angle lies halfway.
void Conversion::fillGaps(int j, float gap)
{
    for (int p = 1; p <= t_.count() + 1; ++p) {
        int c = t_.count();
        float left = p == 1 ? 0.0f : t_[p - 1];
        float right = p == c + 1 ? 1.0f : t_[p];
        bool wide = p == c + 1 ? t_[c] < 1 - gap : right - left > gap;
        if (!wide || t_.full())
            continue;
        float a_left = tangentAngle(j, left);
        float a_right = tangentAngle(j, right);
        float turn = angle_diff(a_right, a_left);
        t_.insert(p, parameterAtAngle(j, left, right, turn, a_left + turn / 2));
    }
    halveWideGaps(j, gap);
}

void Conversion::halveWideGaps(int j, float gap)
{
    // The walk of fillGaps never looks back at the gap left of a point it
    // inserted, and where the turning gathers at one end of a segment the
    // halfway angle lies near that end: a gap of half the segment or more
    // can remain. Contouring estimates the offset's tangents from these
    // points, and a chord that long (or longer than the tuning allows) lets
    // the estimate and the fitted offset stray from the curve, so a tuning
    // with a chord limit halves what remains until every gap is within the
    // parameter bound, the chord limit and the sagitta limit. Each round
    // halves every gap still too wide once, so that a list that fills up
    // leaves its last wide gaps spread over the segment rather than all at
    // its end.
    if (tuning_.longest_chord <= 0)
        return;
    // settled[p - 1] marks gap p (between parameters p - 1 and p) as tested
    // and within the bounds: only the halves of a split gap are tested again.
    // ends[p] is the curve point at parameter p (0 and count + 1 standing
    // for 0 and 1): neighbouring gaps share their ends, and a split gap's
    // halfway parameter, where its bow was measured, is the one inserted,
    // so each curve point is taken once (bezpoint_ reads nothing that the
    // halving changes).
    const int count0 = t_.count();
    std::array<char, MAX_PARAMETERS + 1> settled;
    std::array<GapEnd, MAX_PARAMETERS + 2> ends;
    std::fill(settled.begin(), settled.begin() + (count0 + 1), 0);
    for (int p = 0; p <= count0 + 1; ++p)
        ends[size_t(p)].known = false;
    for (bool halved = true; halved && !t_.full();) {
        halved = false;
        for (int p = 1; p <= t_.count() + 1 && !t_.full();) {
            if (settled[size_t(p - 1)]) {
                ++p;
                continue;
            }
            const int c = t_.count();
            float left = p == 1 ? 0.0f : t_[p - 1];
            float right = p == c + 1 ? 1.0f : t_[p];
            GapEnd mid{0, 0, false};
            if (right - left > gap || chordTooLong(j, left, right, ends[size_t(p - 1)], ends[size_t(p)], mid)) {
                t_.insert(p, (left + right) / 2);
                std::copy_backward(settled.begin() + (p - 1), settled.begin() + (c + 1), settled.begin() + (c + 2));
                settled[size_t(p - 1)] = 0;
                std::copy_backward(ends.begin() + p, ends.begin() + (c + 2), ends.begin() + (c + 3));
                ends[size_t(p)] = mid;
                halved = true;
                p += 2;
            } else {
                settled[size_t(p - 1)] = 1;
                ++p;
            }
        }
    }
}

// Steps d to l for the cubic segment at j, which has been snapped and is not
// degenerate; carried_s is the S-flag handed from the previous segment of
// the run.
void Conversion::convertSegment(int j, int* carried_s)
{
    const int f = span_.first;
    const int l = span_.last;
    forgetAngles();

    // d: inflection.
    float t_inflection = 0;
    bool inflection = inflectionOf(j, &t_inflection);
    float a_inflection = inflection ? tangentAngle(j, t_inflection) : 0;

    // e: the kind of point j.
    int point_kind;
    if (j == f) {
        point_kind = KIND_START;
    } else {
        float phi = turningAngle(j, j);
        if ((!inflection && phi > tuning_.corner_angle) || (inflection && phi > 0))
            point_kind = KIND_CORNER;
        else
            point_kind = lastAppendedKind() == KIND_CURVE ? KIND_CURVE : KIND_TANGENT;
    }
    append(point_kind, j);

    // f: the junction at the segment's end and the segment that follows it.
    const int e = j + 3;
    float dummy;
    int next = e < l ? e : f;
    bool next_cubic = cubicAt(next);
    bool end_inflection = false;
    endTurn_ = e < l ? turningAngle(e, e) : closingTurn();
    if (next_cubic)
        end_inflection = inflectionOf(next, &dummy);

    // g: end tangents.
    float a0 = tangentAngle(j, 0);
    float a1 = tangentAngle(j, 1);

    t_.clear();
    bool single_point = false;
    // h: a nearly straight segment with an inflection gets one point there.
    if (tuning_.straight_inflection && inflection && std::fabs(angle_diff(a1, a0)) < STRAIGHTNESS
        && std::fabs(angle_diff(a_inflection, a0)) < STRAIGHTNESS
        && std::fabs(angle_diff(a_inflection, a1)) < STRAIGHTNESS
        && (point_kind == KIND_CORNER || endTurn_ > tuning_.corner_angle)) {
        t_.append(t_inflection);
        single_point = true;
        // Nearly straight is not straight: an inflected stroke edge of half
        // an em bows a few units to either side of its chords, and the
        // offset fitted through its ends and that one point strayed as far.
        // Its halves are held to the chord limits as any curve is.
        halveWideGaps(j, 1.0f);
    }

    int s_flag = 0;
    if (!single_point) {
        // i: the first part, up to the inflection or the end.
        float turn = inflection ? angle_diff(a_inflection, a0) : totalTurn(j);
        float t_end = inflection ? t_inflection : 1.0f;
        if (!inflection && !end_inflection && next_cubic) {
            float next_turn = totalTurn(next);
            end_inflection = next_turn * turn < 0;
        }
        setFirstPartParameters(j, a0, turn, t_end);
        int m = nint_(std::fabs(turn) / tuning_.step_angle);

        // j: refinements. An S-shaped junction at the start counts as a corner.
        if (*carried_s == 0 && !inflection && j > f && j - 3 >= f && kind(j - 1) == KIND_CURVE
            && point_kind == KIND_CURVE)
            s_flag = totalTurn(j - 3) * turn < 0 ? 1 : 0;
        if ((point_kind == KIND_START || point_kind == KIND_CORNER || s_flag == 1) && t_[1] > START_MARGIN)
            t_.insert(1, std::min(t_[1] / 2, START_MARGIN));
        if (inflection) {
            t_.append(t_inflection);
            float turn2 = angle_diff(a1, a_inflection);
            int m2 = std::max(nint_(std::fabs(turn2) / tuning_.step_angle), 2);
            m2 = std::min(m2, MAX_PARAMETERS + 1);
            for (int k = 1; k <= m2 - 1 && !t_.full(); ++k)
                t_.append(parameterAtAngle(j, t_inflection, 1, turn2, a_inflection + float(k) * turn2 / float(m2)));
        }
        if ((endTurn_ > tuning_.corner_angle || end_inflection) && t_[t_.count()] < END_MARGIN)
            t_.append(std::max((t_[t_.count()] + 1) / 2, END_MARGIN));
        fillGaps(j, m > 3 ? 1.0f / float(m) : tuning_.largest_gap);
    }

    // k: the curve points of the segment.
    for (int p = 1; p <= t_.count() && !failed(); ++p) {
        float t = t_[p], px, py;
        bezpoint_(x_, y_, &j, &t, &px, &py);
        appendAt(KIND_CURVE, px, py);
    }
    // l: the next segment starts with the inflection flag of this one.
    *carried_s = inflection ? 1 : 0;
}

void Conversion::convertContour(ContourSpan span)
{
    span_ = span;
    const int l = span_.last;
    const int out_start = *outCount_ + 1;

    int j = span_.first;
    while (j < l && !failed()) {
        if (!cubicAt(j)) {
            // a: a straight segment starts at j (a control run that overruns
            // the contour is read as straight as well).
            append(j == span_.first ? KIND_START : KIND_CORNER, j);
            ++j;
            continue;
        }
        // b: a run of cubic segments.
        int carried_s = 0;
        bool run_open = true;
        while (run_open && !failed()) {
            // c: snap, and drop a segment that collapsed onto its start.
            if (snapIsDegenerate(j)) {
                j += 3;
                if (j >= l || !cubicAt(j)) {
                    if (j < l) {
                        append(kind(j) == KIND_START ? KIND_START : KIND_CORNER, j);
                        ++j;
                    }
                    run_open = false;
                }
                continue;
            }
            convertSegment(j, &carried_s);
            j += 3;
            if (j >= l || cubicAt(j))
                run_open = j < l;
            else {
                append(endTurn_ <= tuning_.corner_angle ? KIND_TANGENT : KIND_CORNER, j);
                ++j;
                run_open = false;
            }
        }
    }
    if (failed())
        return;
    // 4: the closing point. A contour of which nothing remained gets none
    // either, so that no stray point joins the contour before it.
    if (*outCount_ < out_start)
        return;
    const int f = span_.first;
    int closing = KIND_CORNER;
    bool cubic_before = kind(l - 1) == KIND_CURVE;
    bool cubic_after = kind(f + 1) == KIND_CURVE;
    if ((cubic_before || cubic_after) && closingTurn() <= tuning_.corner_angle)
        closing = (cubic_before && cubic_after) ? KIND_CURVE : KIND_TANGENT;
    append(closing, l);
}

// The contours of a table that lie inside the count input points, each of
// more than one point. The table is walked once, each contour starting
// behind the one before (as getcont_ counts them), so that a long table
// costs no more than its length.
std::vector<ContourSpan> contourSpans(const int16_t* table, int count)
{
    const int contours = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    std::vector<ContourSpan> spans;
    int first = 1;
    for (int c = 1; c <= contours; ++c) {
        int points = uint16_t(table[CONTOUR_TABLE_HEAD + CONTOUR_WORDS * (c - 1) + 5]);
        int last = first + points - 1;
        if (first > count || last > count)
            break;
        if (last > first)
            spans.push_back({first, last});
        first = last + 1;
    }
    return spans;
}

// The alternative conversion: curve points spread by arc length.
const float LENGTH_CORNER_ANGLE = 0.17f;
// Chords summed for the length of a cubic.
const int LENGTH_CHORDS = 100;
// The first and last curve points of a long segment keep this distance
// (in length) from its ends.
const float LENGTH_END_DISTANCE = 20;
// The end distance is used when it is below this fraction of the length.
const float LENGTH_END_FRACTION = 0.1f;
// One curve point per this much length, between the fewest and the most.
const float LENGTH_PER_POINT = 500;
const float LENGTH_FEWEST = 2;
const float LENGTH_MOST = 9;

float bezlen(const float* x, const float* y, int j)
{
    double length = 0;
    float px = x[j - 1], py = y[j - 1];
    for (int k = 1; k <= LENGTH_CHORDS; ++k) {
        const float t = float(k) / LENGTH_CHORDS;
        float qx, qy;
        bezpoint_(x, y, &j, &t, &qx, &qy);
        length += std::hypot(double(qx) - px, double(qy) - py);
        px = qx;
        py = qy;
    }
    return float(length);
}

// The parameters of a segment of the given length, in rising order.
void lengthParameters(float length, std::vector<float>& t)
{
    t.clear();
    const float r = length > 0 ? LENGTH_END_DISTANCE / length : 1.0f;
    const float q = std::clamp(length / LENGTH_PER_POINT, LENGTH_FEWEST, LENGTH_MOST);
    const bool near_ends = r < LENGTH_END_FRACTION;
    const float h = near_ends ? (1 - 2 * r) / (q + 1) : 1 / (q + 1);
    const int m = nint_(q);
    if (near_ends) {
        for (int i = 0; i <= m; ++i)
            t.push_back(r + float(i) * h);
        t.push_back(1 - r);
    } else {
        for (int i = 1; i <= m; ++i)
            t.push_back(float(i) * h);
    }
}

// One contour of betoxqlen_.
void convertByLength(ContourSpan span, const float* scale, int16_t* kinds, float* x, float* y, int16_t* out_kinds,
                     float* out_x, float* out_y, const int* capacity, int* out_count, int* status)
{
    const int f = span.first, l = span.last;
    const int16_t* K = kinds - 1;
    float* X = x - 1;
    float* Y = y - 1;
    auto append = [&](int kind, float px, float py) {
        if (*status == 0)
            addpoint_(capacity, scale, &kind, &px, &py, out_count, out_kinds, out_x, out_y, status);
    };
    auto turn = [&](int i, int j) { return spanTurningAngle(kinds, x, y, span, i, j); };
    auto cubicAt = [&](int j) { return j + 3 <= l && K[j + 1] == KIND_CURVE; };
    std::vector<float> t;
    int j = f;
    while (j < l && *status == 0) {
        if (!cubicAt(j)) {
            append(j == f ? KIND_START : KIND_CORNER, X[j], Y[j]);
            ++j;
            continue;
        }
        for (;;) {
            bezsnap_(&j, &X[j], &Y[j], &X[j + 1], &Y[j + 1], &X[j + 2], &Y[j + 2], &X[j + 3], &Y[j + 3]);
            int kind = KIND_START;
            if (j != f)
                kind = turn(j, j) > LENGTH_CORNER_ANGLE ? KIND_CORNER
                       : K[j - 1] != KIND_CURVE        ? KIND_TANGENT
                                                       : KIND_CURVE;
            append(kind, X[j], Y[j]);
            const int e = j + 3;
            const float end_turn = e < l ? turn(e, e) : turn(l, f);
            lengthParameters(bezlen(x, y, j), t);
            for (float p : t) {
                float px, py;
                bezpoint_(x, y, &j, &p, &px, &py);
                append(KIND_CURVE, px, py);
            }
            j = e;
            if (j >= l || *status != 0)
                break;
            if (!cubicAt(j)) {
                append(end_turn <= LENGTH_CORNER_ANGLE ? KIND_TANGENT : KIND_CORNER, X[j], Y[j]);
                ++j;
                break;
            }
        }
    }
    const bool cubic_before = K[l - 1] == KIND_CURVE, cubic_after = K[f + 1] == KIND_CURVE;
    int closing = KIND_CORNER;
    if ((cubic_before || cubic_after) && turn(l, f) <= LENGTH_CORNER_ANGLE)
        closing = cubic_before && cubic_after ? KIND_CURVE : KIND_TANGENT;
    append(closing, X[l], Y[l]);
}

} // namespace

const SORDAN_TUNING SORDAN_CONTOURING{10 * DEGREE, 30 * DEGREE, true, 0.3f, true, 20, CONTOURING_LONGEST_CHORD,
                                      CONTOURING_LARGEST_SAGITTA};
const SORDAN_TUNING SORDAN_HIDDEN_LINES{-0.1f * DEGREE, 15 * DEGREE, false, 0.1f, false, 20, HIDDEN_LINES_LONGEST_CHORD,
                                        HIDDEN_LINES_LARGEST_SAGITTA};
const SORDAN_TUNING SORDAN_DISCONNECTOR{-0.1f * DEGREE, 10 * DEGREE, false, 0.1f, false, 100, 0, 0};

void sordan_convert(const SORDAN_TUNING& tuning, const int16_t* table, const float* scale, int16_t* kinds, float* x,
                    float* y, int count, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity,
                    int* out_count, int* status)
{
    *out_count = 0;
    *status = 0;
    Conversion conversion(tuning, scale, kinds, x, y, out_kinds, out_x, out_y, capacity, out_count, status);

    std::vector<int> out_starts;
    for (ContourSpan span : contourSpans(table, count)) {
        if (*status != 0)
            break;
        const int last = span.last;
        // 2: a small closed contour without area makes no output.
        if (last - span.first <= 4) {
            float area;
            int open;
            contarea_(x, y, &span.first, &span.last, &area, &open);
            if (open == 0 && area == 0)
                continue;
        }
        out_starts.push_back(*out_count + 1);
        conversion.convertContour(span);
    }
    // 5: each contour starts at a corner, or else at a tangent point.
    if (*status != 0 || !tuning.start_at_corner || *out_count <= 1)
        return;
    for (size_t s = 0; s < out_starts.size(); ++s) {
        int f = out_starts[s];
        int l = s + 1 < out_starts.size() ? out_starts[s + 1] - 1 : *out_count;
        if (l > f)
            startcorner_(&f, &l, out_kinds, out_x, out_y);
    }
}

void betoxqhl_(const int16_t* table, const float* scale, int16_t* kinds, float* x, float* y, const int* count,
               int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count, int* status)
{
    sordan_convert(SORDAN_HIDDEN_LINES, table, scale, kinds, x, y, *count, out_kinds, out_x, out_y, capacity,
                   out_count, status);
}

void betoxqnostpcor_(const int16_t* table, const float* scale, int16_t* kinds, float* x, float* y, const int* count,
                     int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count,
                     int* status)
{
    sordan_convert(SORDAN_DISCONNECTOR, table, scale, kinds, x, y, *count, out_kinds, out_x, out_y, capacity,
                   out_count, status);
}

void betoxqlen_(const int16_t* table, const float* scale, int16_t* kinds, float* x, float* y, const int* count,
                int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* out_count, int* status)
{
    *out_count = 0;
    *status = 0;
    for (ContourSpan span : contourSpans(table, *count)) {
        if (*status != 0)
            break;
        convertByLength(span, scale, kinds, x, y, out_kinds, out_x, out_y, capacity, out_count, status);
    }
}

void cnaltconv_(float* header, int16_t* table, const int* table_size, float* scale, int16_t* kinds, float* x,
                float* y, int16_t* out_kinds, float* out_x, float* out_y, const int* capacity, int* status)
{
    *scale = 1.0f;
    const float points = header[HEADER_POINT_COUNT];
    const int count = points >= 0 && points <= float(*capacity) ? int(points) : 0;
    int out_count = 0;
    betoxqlen_(table, scale, kinds, x, y, &count, out_kinds, out_x, out_y, capacity, &out_count, status);
    if (*status != 0)
        return;
    qdmxq_(out_kinds, out_x, out_y, &out_count, table, table_size, status);
    header[HEADER_POINT_COUNT] = float(out_count);
}
