#include "outline/segment_match.h"

#include "outline/bezier_fit.h"
#include "outline/pxb_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

void conic_to_cubic_controls(float px, float py, float qx, float qy, float ex, float ey, float* c1x, float* c1y,
                             float* c2x, float* c2y)
{
    if ((ex - px) * (qy - py) - (ey - py) * (qx - px) == 0) {
        *c1x = *c2x = (px + ex) / 2;
        *c1y = *c2y = (py + ey) / 2;
        return;
    }
    const float f = 0.6666667f;
    *c1x = px + f * (qx - px);
    *c1y = py + f * (qy - py);
    *c2x = ex + f * (qx - ex);
    *c2y = ey + f * (qy - ey);
}

int conic2bezier_contour(const int16_t* kinds, const float* x, const float* y, int first, int last,
                         int16_t* out_kinds, float* out_x, float* out_y, int* out_count)
{
    int& n = *out_count;
    auto put = [&](int kind, float px, float py) {
        out_kinds[n] = int16_t(kind);
        out_x[n] = px;
        out_y[n] = py;
        ++n;
    };
    put(kinds[first], x[first], y[first]);
    float px = x[first], py = y[first];
    for (int i = first + 1; i <= last; ++i) {
        if (kinds[i] == PXB_KIND_ON || i == last) {
            put(13, x[i], y[i]);
            px = x[i];
            py = y[i];
            continue;
        }
        // A control: with the next point it makes a quadratic segment.
        int e = i + 1;
        float c1x, c1y, c2x, c2y;
        conic_to_cubic_controls(px, py, x[i], y[i], x[e], y[e], &c1x, &c1y, &c2x, &c2y);
        put(14, c1x, c1y);
        put(14, c2x, c2y);
        put(13, x[e], y[e]);
        px = x[e];
        py = y[e];
        i = e;
    }
    return 0;
}

int conic2bezier(const int16_t* kinds, const float* x, const float* y, int count, int16_t* out_kinds,
                 float* out_x, float* out_y, int* out_count, int)
{
    for (int i = 0; i < count; ++i) {
        if (kinds[i] != PXB_KIND_START)
            continue;
        int end = i + 1;
        while (end < count && kinds[end] != PXB_KIND_START)
            ++end;
        --end;
        conic2bezier_contour(kinds, x, y, i, end, out_kinds, out_x, out_y, out_count);
        i = end;
    }
    return 0;
}

int next_contour_range(int count, const int16_t* kinds, int from, int* first, int* last)
{
    int f = from < 0 ? 0 : from;
    while (f < count && kinds[f] != PXB_KIND_START)
        ++f;
    if (f >= count)
        return 0;
    int l = f + 1;
    while (l < count && kinds[l] != PXB_KIND_START)
        ++l;
    *first = f;
    *last = l - 1;
    return 1;
}

namespace {

// A curve segment holds its control points between its ends: two for a
// cubic (BE_SEGMENT), one for a quadratic (QQ_SEGMENT).
template <class Segment>
constexpr int kControls = 0;
template <>
constexpr int kControls<BE_SEGMENT> = 2;
template <>
constexpr int kControls<QQ_SEGMENT> = 1;

void setControls(BE_SEGMENT& s, const float* x, const float* y, int i)
{
    s.xc1 = x[i + 1];
    s.yc1 = y[i + 1];
    s.xc2 = x[i + 2];
    s.yc2 = y[i + 2];
}

void setControls(QQ_SEGMENT& s, const float* x, const float* y, int i)
{
    s.xc = x[i + 1];
    s.yc = y[i + 1];
}

// The segments of the contour first..last; a curve cut short by the
// contour's end is taken as a line to the next point.
template <class Segment>
Segment* contourSegments(Segment* list, int first, int last, const int16_t* kinds, const float* x, const float* y)
{
    constexpr int step = kControls<Segment> + 1;
    Segment* start = list;
    for (int i = first; i < last;) {
        Segment s{};
        s.xa = x[i];
        s.ya = y[i];
        if (kinds[i + 1] == PXB_KIND_ON || i + step > last) {
            s.type = SEG_LINE;
            s.xe = x[i + 1];
            s.ye = y[i + 1];
            i += 1;
        } else {
            s.type = SEG_CURVE;
            setControls(s, x, y, i);
            s.xe = x[i + step];
            s.ye = y[i + step];
            i += step;
        }
        *list++ = s;
    }
    if (list > start) {
        start->flags |= SEG_FIRST;
        (list - 1)->flags |= SEG_LAST;
    }
    return list;
}

template <class Segment>
Segment* outlineSegments(Segment* list, int count, const int16_t* kinds, const float* x, const float* y)
{
    int first, last, from = 0;
    while (next_contour_range(count, kinds, from, &first, &last)) {
        list = contourSegments(list, first, last, kinds, x, y);
        from = last + 1;
    }
    return list;
}

} // namespace

BE_SEGMENT* be_contour_segments(BE_SEGMENT* list, int first, int last, const int16_t* kinds, const float* x,
                                const float* y)
{
    return contourSegments(list, first, last, kinds, x, y);
}

BE_SEGMENT* be_segments(BE_SEGMENT* list, int count, const int16_t* kinds, const float* x, const float* y)
{
    return outlineSegments(list, count, kinds, x, y);
}

QQ_SEGMENT* qq_contour_segments(QQ_SEGMENT* list, int first, int last, const int16_t* kinds, const float* x,
                                const float* y)
{
    return contourSegments(list, first, last, kinds, x, y);
}

QQ_SEGMENT* qq_segments(QQ_SEGMENT* list, int count, const int16_t* kinds, const float* x, const float* y)
{
    return outlineSegments(list, count, kinds, x, y);
}

int compare_segments(const BE_SEGMENT* a, const BE_SEGMENT* b)
{
    auto near = [](float p, float q) { return std::fabs(p - q) < 1; };
    if (near(a->xa, b->xa) && near(a->ya, b->ya) && near(a->xe, b->xe) && near(a->ye, b->ye) && near(a->xc1, b->xc1)
        && near(a->yc1, b->yc1) && near(a->xc2, b->xc2) && near(a->yc2, b->yc2))
        return 1;
    if (near(a->xa, b->xe) && near(a->ya, b->ye) && near(a->xe, b->xa) && near(a->ye, b->ya) && near(a->xc1, b->xc2)
        && near(a->yc1, b->yc2) && near(a->xc2, b->xc1) && near(a->yc2, b->yc1))
        return -1;
    return 0;
}

namespace {

// The copy's segments filed by the whole unit their start and their end x
// lie in: a segment that compare_segments matches, one way or the other,
// has its start or its end less than a unit from the result's start x, so
// in the unit of that x or one beside it. The candidates come in the order
// of the copy, where the first match wins.
class SegmentsByX {
public:
    SegmentsByX(const BE_SEGMENT* copy, int count)
    {
        for (int c = 0; c < count; ++c) {
            file(copy[c].xa, c);
            if (unitOf(copy[c].xe) != unitOf(copy[c].xa))
                file(copy[c].xe, c);
        }
    }
    const std::vector<int>& near(float x)
    {
        found_.clear();
        if (!std::isfinite(x))
            return found_;  // nothing is less than a unit from it
        const int64_t u = unitOf(x);
        for (int64_t k = u - 1; k <= u + 1; ++k) {
            const auto at = filed_.find(k);
            if (at != filed_.end())
                found_.insert(found_.end(), at->second.begin(), at->second.end());
        }
        std::sort(found_.begin(), found_.end());
        found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
        return found_;
    }

private:
    // Finite values only; beyond the range of the key they share its ends.
    static int64_t unitOf(float x)
    {
        const double f = std::floor(double(x));
        return f < -4e18 ? int64_t(-4e18) : f > 4e18 ? int64_t(4e18) : int64_t(f);
    }
    void file(float x, int c)
    {
        if (std::isfinite(x))
            filed_[unitOf(x)].push_back(c);
    }
    std::unordered_map<int64_t, std::vector<int>> filed_;
    std::vector<int> found_;
};

} // namespace

namespace {

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y}; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double length(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Largest distance, in the caller's unit, of the quadratic pieces that stand
// for a cubic curve of the result from that curve.
constexpr double QUADRATIC_PIECE_TOLERANCE = 0.25;
// At most so many pieces a curve: the curves of a fitted result need two or
// three, and only a wild one (coordinates far out) would ask for more.
constexpr int MOST_QUADRATIC_PIECES = 32;

// The cubic a0 a1 a2 a3 at t, and its derivative.
Vec cubicAt(const Vec c[4], double t)
{
    const double u = 1 - t;
    return (u * u * u) * c[0] + (3 * u * u * t) * c[1] + (3 * u * t * t) * c[2] + (t * t * t) * c[3];
}
Vec cubicSlope(const Vec c[4], double t)
{
    const double u = 1 - t;
    return (3 * u * u) * (c[1] - c[0]) + (6 * u * t) * (c[2] - c[1]) + (3 * t * t) * (c[3] - c[2]);
}

// Writes the controls and ends of `pieces` quadratic pieces of equal
// parameter steps that follow the cubic c; false where a piece would stray
// from it by more than the tolerance once its control lies on the cubic's
// own direction at the cubic's ends (the first piece's start, the last
// piece's end).
bool placeQuadraticPieces(const Vec c[4], int pieces, float* out_x, float* out_y)
{
    const double third = length(c[3] - 3.0 * c[2] + 3.0 * c[1] - c[0]);
    const double h = 1.0 / pieces;
    // Each piece strays from the cubic by at most this with the control
    // below, and moving the control by v moves the quadratic by at most
    // |v| / 2.
    const double pieceBound = std::sqrt(3.0) / 36 * third * h * h * h;
    // The cubic's own directions at its ends; a control lying on its end
    // point (a curve out of a tip) leaves the direction to the next one.
    const Vec startDirection = length(c[1] - c[0]) > 1e-9 ? c[1] - c[0] : c[2] - c[0];
    const Vec endDirection = length(c[3] - c[2]) > 1e-9 ? c[3] - c[2] : c[3] - c[1];
    bool within = true;
    Vec a = c[0], slopeA = cubicSlope(c, 0);
    for (int k = 0; k < pieces; ++k) {
        const double t1 = k + 1 == pieces ? 1.0 : (k + 1) * h;
        const Vec e = k + 1 == pieces ? c[3] : cubicAt(c, t1), slopeE = cubicSlope(c, t1);
        const Vec b = a + (h / 3) * slopeA, d = e - (h / 3) * slopeE;
        Vec q = 0.25 * (3.0 * (b + d) - a - e);
        // The crossing of the piece's end tangents keeps the curve smooth
        // where two pieces meet, where it lies close enough to that
        // control. A piece that leaves or reaches a control lying on its
        // end point (a curve out of a tip) takes its direction there from
        // the next control.
        const Vec ta = k == 0 ? startDirection : length(b - a) > 1e-9 ? b - a : d - a;
        const Vec te = k + 1 == pieces ? endDirection : length(e - d) > 1e-9 ? e - d : e - b;
        const double den = cross(ta, te);
        bool onTangents = false;
        if (den != 0 && std::isfinite(den)) {
            // The crossing a + s ta = e + u te lies ahead of the piece's
            // start and behind its end.
            const double s = cross(e - a, te) / den, u = cross(e - a, ta) / den;
            const Vec p = a + s * ta;
            if (s > 0 && u < 0 && pieceBound + 0.5 * length(p - q) <= QUADRATIC_PIECE_TOLERANCE) {
                q = p;
                onTangents = true;
            }
        }
        // Otherwise an end piece's control moves onto the cubic's own
        // direction (the one piece of a curve cannot lie on both).
        auto onto = [&](Vec from, Vec direction, bool forward) {
            const double dd = direction.x * direction.x + direction.y * direction.y;
            if (!(dd > 0) || !std::isfinite(dd))
                return;
            const double s = ((q.x - from.x) * direction.x + (q.y - from.y) * direction.y) / dd;
            const Vec p = from + s * direction;
            if ((forward ? s > 0 : s < 0) && pieceBound + 0.5 * length(p - q) <= QUADRATIC_PIECE_TOLERANCE)
                q = p;
            else
                within = false;
        };
        if (!onTangents) {
            if (pieces == 1)
                within = false;
            else if (k == 0)
                onto(a, startDirection, true);
            else if (k + 1 == pieces)
                onto(e, endDirection, false);
        }
        out_x[2 * k] = float(q.x);
        out_y[2 * k] = float(q.y);
        out_x[2 * k + 1] = float(e.x);
        out_y[2 * k + 1] = float(e.y);
        a = e;
        slopeA = slopeE;
    }
    return within;
}

} // namespace

int cubic_as_quadratics(float xa, float ya, float xc1, float yc1, float xc2, float yc2, float xe, float ye,
                        float* out_x, float* out_y)
{
    const Vec c[4] = {{xa, ya}, {xc1, yc1}, {xc2, yc2}, {xe, ye}};
    // A cubic whose controls lie on its chord is that chord: the offset
    // writes a line beside a tip so, its controls on its start. Split into
    // pieces, the first piece's control fell behind the tip, and the piece
    // ran back across the other side.
    const Vec chord = c[3] - c[0];
    const double span = length(chord);
    auto onChord = [&](Vec p) {
        const Vec v = p - c[0];
        const double along = v.x * chord.x + v.y * chord.y;
        return std::fabs(cross(v, chord)) <= 1e-3 * span && along >= 0 && along <= span * span;
    };
    if (span > 0 && onChord(c[1]) && onChord(c[2])) {
        out_x[0] = float((double(xa) + xe) / 2);
        out_y[0] = float((double(ya) + ye) / 2);
        out_x[1] = xe;
        out_y[1] = ye;
        return 1;
    }
    // A quadratic whose control is (3 (c1 + c2) - a - e) / 4 strays from
    // the cubic by at most sqrt(3) / 36 of its third difference, which
    // shrinks with the cube of the pieces' number.
    const double third = length(c[3] - 3.0 * c[2] + 3.0 * c[1] - c[0]);
    const double bound = std::sqrt(3.0) / 36 * third / QUADRATIC_PIECE_TOLERANCE;
    int pieces = 1;
    if (!std::isfinite(bound))
        pieces = 1;
    else if (bound > 1)
        pieces = int(std::min(double(MOST_QUADRATIC_PIECES), std::ceil(std::cbrt(bound) - 1e-9)));
    // The first piece leaves the cubic's start along the cubic's own
    // direction there, and the last reaches its end so: at a tip of the
    // offset (a hole's sharp end, where the contour turns back along the
    // line it came by) a piece that left a few degrees off crossed that
    // line by a few hundredths of a unit. Where that direction costs more
    // than the tolerance, the curve takes more pieces.
    for (;; ++pieces) {
        if (placeQuadraticPieces(c, pieces, out_x, out_y) || pieces >= MOST_QUADRATIC_PIECES)
            break;
    }
    out_x[2 * pieces - 1] = xe;
    out_y[2 * pieces - 1] = ye;
    return pieces;
}

int match_segments(const BE_SEGMENT* result, int result_count, const BE_SEGMENT* copy, const QQ_SEGMENT* quad,
                   int copy_count, QQ_SEGMENT* out, bool* matched)
{
    SegmentsByX byX(copy, copy_count);
    for (int r = 0; r < result_count; ++r) {
        const BE_SEGMENT& rs = result[r];
        QQ_SEGMENT o{};
        int found = 0;
        const std::vector<int>& candidates = byX.near(rs.xa);
        for (size_t k = 0; k < candidates.size() && !found; ++k) {
            const int c = candidates[k];
            found = compare_segments(&rs, &copy[c]);
            if (found == 1) {
                o = quad[c];
            } else if (found == -1) {
                o = quad[c];
                std::swap(o.xa, o.xe);
                std::swap(o.ya, o.ye);
            }
        }
        if (!found) {
            o.type = rs.type;
            o.xa = rs.xa;
            o.ya = rs.ya;
            o.xe = rs.xe;
            o.ye = rs.ye;
            if (rs.type == SEG_CURVE) {
                float px[2] = {rs.xa, rs.xe}, py[2] = {rs.ya, rs.ye};
                float t0x = rs.xc1 - rs.xa, t0y = rs.yc1 - rs.ya, t1x = rs.xe - rs.xc2, t1y = rs.ye - rs.yc2;
                int16_t flag = 0;
                if (!tangent_intersection(1, px, py, &t0x, &t0y, &t1x, &t1y, &o.xc, &o.yc, &flag)) {
                    o.xc = (rs.xa + rs.xe) / 2;
                    o.yc = (rs.ya + rs.ye) / 2;
                }
            }
        }
        o.flags = rs.flags;
        out[r] = o;
        if (matched)
            matched[r] = found != 0;
    }
    return result_count;
}

void print_be_segments(const char* title, const BE_SEGMENT* list, int count)
{
    for (int i = 0; i < count; ++i) {
        const BE_SEGMENT& s = list[i];
        const char* type = s.type == SEG_LINE ? "LINE" : s.type == SEG_CURVE ? "CURVE" : "unknown";
        std::printf("%s BE Segement %d of %d, type %s\n", title, i, count, type);
        std::printf("    bs->xa  /   bs->ya  %f %f\n", double(s.xa), double(s.ya));
        if (s.type == SEG_CURVE) {
            std::printf("    bs->xc1 /   bs->yc1 %f %f\n", double(s.xc1), double(s.yc1));
            std::printf("    bs->xc2 /   bs->yc2 %f %f\n", double(s.xc2), double(s.yc2));
        }
        std::printf("    bs->xe  /   bs->ye  %f %f\n", double(s.xe), double(s.ye));
    }
}

void print_qq_segments(const char* title, const QQ_SEGMENT* list, int count)
{
    for (int i = 0; i < count; ++i) {
        const QQ_SEGMENT& s = list[i];
        const char* type = s.type == SEG_LINE ? "LINE" : s.type == SEG_CURVE ? "CURVE" : "unknown";
        std::printf("%s QQ Segement %d of %d, type %s\n", title, i, count, type);
        std::printf("    qs->xa  /   qs->ya  %f %f\n", double(s.xa), double(s.ya));
        if (s.type == SEG_CURVE)
            std::printf("    qs->xc  /   qs->yc  %f %f\n", double(s.xc), double(s.yc));
        std::printf("    qs->xe  /   qs->ye  %f %f\n", double(s.xe), double(s.ye));
    }
}

int segmatch(const int* result_count, const int16_t* result_kinds, const float* result_x, const float* result_y,
             const int* quad_count, const int16_t* quad_kinds, const float* quad_x, const float* quad_y,
             const int* cubic_count, const int16_t* cubic_kinds, const float* cubic_x, const float* cubic_y,
             int* out_count, int16_t* out_kinds, float* out_x, float* out_y, int out_capacity)
{
    std::vector<BE_SEGMENT> result(size_t(*result_count > 0 ? *result_count : 1));
    std::vector<BE_SEGMENT> copy(size_t(*cubic_count > 0 ? *cubic_count : 1));
    std::vector<QQ_SEGMENT> quad(size_t(*quad_count > 0 ? *quad_count : 1));
    int nr = int(be_segments(result.data(), *result_count, result_kinds, result_x, result_y) - result.data());
    int nc = int(be_segments(copy.data(), *cubic_count, cubic_kinds, cubic_x, cubic_y) - copy.data());
    int nq = int(qq_segments(quad.data(), *quad_count, quad_kinds, quad_x, quad_y) - quad.data());
    std::vector<QQ_SEGMENT> out(size_t(nr > 0 ? nr : 1));
    std::unique_ptr<bool[]> matched(new bool[size_t(nr > 0 ? nr : 1)]());
    match_segments(result.data(), nr, copy.data(), quad.data(), std::min(nc, nq), out.data(), matched.get());
    float px[2 * MOST_QUADRATIC_PIECES], py[2 * MOST_QUADRATIC_PIECES];
    int n = 0;
    auto put = [&](int16_t kind, float px, float py) {
        if (n >= out_capacity)
            return false;
        out_kinds[n] = kind;
        out_x[n] = px;
        out_y[n] = py;
        ++n;
        return true;
    };
    float sx = 0, sy = 0;
    bool start = true;
    bool fits = true;
    for (int i = 0; i < nr && fits; ++i) {
        const QQ_SEGMENT& s = out[size_t(i)];
        // A line of no length after the end that closed its contour (the
        // result repeats its closing point) would open a contour of one
        // point.
        if (start && i > 0 && !(s.flags & SEG_FIRST) && s.type == SEG_LINE && s.xa == s.xe && s.ya == s.ye
            && std::fabs(s.xe - sx) < 1 && std::fabs(s.ye - sy) < 1)
            continue;
        if (start || (s.flags & SEG_FIRST)) {
            sx = s.xa;
            sy = s.ya;
            fits = put(12, sx, sy);
            start = false;
        }
        if (fits && s.type != SEG_LINE) {
            // A curve of the result that is none of the input's comes as
            // quadratic pieces that follow it: the one quadratic through
            // the crossing of its end tangents strayed from an S-shaped or
            // long curve by many units.
            const BE_SEGMENT& r = result[size_t(i)];
            const int pieces = matched[size_t(i)] || r.type != SEG_CURVE
                                   ? 0
                                   : cubic_as_quadratics(r.xa, r.ya, r.xc1, r.yc1, r.xc2, r.yc2, r.xe, r.ye, px, py);
            for (int k = 0; k + 1 < pieces && fits; ++k)
                fits = put(14, px[2 * k], py[2 * k]) && put(13, px[2 * k + 1], py[2 * k + 1]);
            if (fits)
                fits = pieces > 0 ? put(14, px[2 * pieces - 2], py[2 * pieces - 2]) : put(14, s.xc, s.yc);
        }
        if (!fits)
            break;
        // An end within a unit of the contour's start closes it exactly.
        if (std::fabs(s.xe - sx) < 1 && std::fabs(s.ye - sy) < 1) {
            fits = put(13, sx, sy);
            start = true;
        } else {
            fits = put(13, s.xe, s.ye);
        }
    }
    *out_count = n;
    return fits ? 0 : 1;
}
