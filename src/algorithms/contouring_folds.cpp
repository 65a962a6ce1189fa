#include "algorithms/contouring_folds.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/contouring_rewrite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace contouring_detail {

namespace {

// Where a stroke is a little narrower than twice the distance, or a ring
// pinches to nothing, what loop removal leaves can end in a fold: the
// contour runs out to a tip and back along itself, its sides closer than a
// unit, and their fitted and rounded curves cross. FoldCut cuts such folds
// off, one contour at a time:
// - A tip is a point where the contour turns back (its chords open by less
//   than CN_FOLD_ANGLE) and whose nearer neighbour lies within the width of
//   the other chord's line; or two points closer than the width (the two
//   mitres at the end of a stroke a little wider than twice the distance)
//   where the chords on either side of them turn back so.
// - From a tip both sides are walked back, point by point, while the next
//   point of one side lies within the width of the other side.
// - What they enclose is cut off by a straight chord between two corners
//   where the sides lie the width apart; the cut lies within half of the
//   width of the sides' distance.
// A contour whose cut would cross its other side keeps its folds. One that
// is all fold, thinner than the width from end to end, is a sliver the
// offset leaves where a stroke is just twice the distance wide: it is left
// out when it is thinner than half of the width on average, else its tips
// are cut at half of the width, or it stays as it is.
class FoldCut {
public:
    FoldCut(const int16_t* kinds, const float* x, const float* y) : kinds_(kinds), x_(x), y_(y) {}

    // Appends the contour start .. end (its closing copy of the start
    // included) to the output, cut at width; returns whether it changed.
    bool contour(int start, int end, float width, std::vector<int16_t>* kinds, std::vector<Point>* points);

private:
    // Ring positions (any integer) to point indices.
    int at(int r) const { return start_ + ((r % m_) + m_) % m_; }
    size_t slot(int r) const { return size_t(at(r) - start_); }
    Point pt(int r) const { return {x_[at(r)], y_[at(r)]}; }
    static double apart(Point p, Point q) { return std::hypot(double(p.x) - q.x, double(p.y) - q.y); }
    // The point of the chord r - s nearest to p.
    Point foot(Point p, int r, int s) const;
    // The distance of p from the chords of one side, from ring position
    // from towards the tip in steps of step, at most CN_FOLD_CHORDS of them.
    double sideGap(Point p, int from, int step, int tip) const;
    bool isTip(int r, float w) const;
    // Whether the chord r - (r + 1) is straight: neither end a curve point.
    bool straight(int r) const
    {
        auto curved = [&](int q) { return kinds_[at(q)] == KIND_CURVE || kinds_[at(q)] == KIND_TANGENT; };
        return !curved(r) && !curved(r + 1);
    }
    // The two points r, r + 1 make a blunt tip.
    bool isBluntTip(int r, float w) const;
    // One pass over the tips at width w; false when a walk finds the
    // contour all fold.
    bool cutTips(float w);
    void placeCut(int a, int b, int tip, float w);

    const int16_t* kinds_;
    const float* x_;
    const float* y_;
    int start_ = 0, m_ = 0;
    std::vector<char> keep_, corner_;
    std::vector<std::vector<Point>> added_;  // corners that follow a kept point
};

Point FoldCut::foot(Point p, int r, int s) const
{
    return chordfoot(p, pt(r), pt(s));
}

double FoldCut::sideGap(Point p, int from, int step, int tip) const
{
    double g = std::numeric_limits<double>::max();
    for (int q = from, k = 0; q != tip && k < CN_FOLD_CHORDS; q += step, ++k)
        g = std::min(g, apart(p, foot(p, q, q + step)));
    return g;
}

bool FoldCut::isTip(int r, float w) const
{
    if (!keep_[slot(r - 1)] || !keep_[slot(r)] || !keep_[slot(r + 1)])
        return false;
    const Point a = pt(r - 1), b = pt(r), c = pt(r + 1);
    const double ux = double(a.x) - b.x, uy = double(a.y) - b.y, vx = double(c.x) - b.x, vy = double(c.y) - b.y;
    // Chords that do not turn back more than a right angle open by a cosine
    // of at most 0, whatever their lengths: most points go without them.
    const double dot = ux * vx + uy * vy;
    if (dot <= 0)
        return false;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0 || dot / (lu * lv) < std::cos(CN_FOLD_ANGLE))
        return false;
    return std::fabs(ux * vy - uy * vx) / std::max(lu, lv) < w;
}

bool FoldCut::isBluntTip(int r, float w) const
{
    if (!keep_[slot(r - 1)] || !keep_[slot(r)] || !keep_[slot(r + 1)] || !keep_[slot(r + 2)])
        return false;
    // Straight sides stay straight in the fit and cannot cross there: only
    // curved ones make the tip a fold (a straight sliver the width of two
    // distances stays, as the reference keeps it).
    auto curved = [&](int q) { return kinds_[at(q)] == KIND_CURVE || kinds_[at(q)] == KIND_TANGENT; };
    if (!curved(r - 1) || !curved(r + 2))
        return false;
    const Point a = pt(r - 1), b = pt(r), c = pt(r + 1), d = pt(r + 2);
    const double ux = double(a.x) - b.x, uy = double(a.y) - b.y, vx = double(d.x) - c.x, vy = double(d.y) - c.y;
    const double dot = ux * vx + uy * vy;
    if (dot <= 0 || apart(b, c) >= w)
        return false;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0 || dot / (lu * lv) < std::cos(CN_FOLD_ANGLE))
        return false;
    // The nearer of the two neighbours lies within the width of the other
    // side's chord.
    const Point near = lu <= lv ? a : d;
    const Point f = lu <= lv ? foot(a, r + 1, r + 2) : foot(d, r - 1, r);
    return apart(near, f) < w;
}

bool FoldCut::cutTips(float w)
{
    keep_.assign(size_t(m_), 1);
    corner_.assign(size_t(m_), 0);
    added_.assign(size_t(m_), {});
    int kept = m_;
    for (int r = 0; r < m_ && m_ >= 8; ++r) {
        const bool tip = isTip(r, w), blunt = !tip && isBluntTip(r, w);
        if (!tip && !blunt)
            continue;
        // a and b are the last points of the two sides that stay. Each step
        // cuts one point, and a walk stops at a point an earlier cut took.
        // A side does not walk on along a straight chord: the fit keeps it
        // straight, so it cannot cross the other side, and cutting it away
        // left the other side of a straight sliver alone (a bar a unit
        // more than twice the distance wide, 30 in, kept one side of its
        // sliver and a chord from the tip back to the bar's far end, 7.75
        // units too close to the bar's edge).
        int a = r - 1, b = blunt ? r + 2 : r + 1, cut = blunt ? 2 : 1;
        while (kept - cut > 4) {
            const double da = sideGap(pt(a), b + 1, -1, r), db = sideGap(pt(b), a - 1, 1, r);
            if (da < w && (da <= db || db >= w) && keep_[slot(a - 1)] && !straight(a - 1))
                --a;
            else if (db < w && keep_[slot(b + 1)] && !straight(b))
                ++b;
            else
                break;
            ++cut;
        }
        if (kept - cut <= 4 || b - a >= m_)
            return false;
        for (int q = a + 1; q < b; ++q)
            keep_[slot(q)] = 0;
        placeCut(a, b, r, w);
        kept -= cut;
    }
    return true;
}

// The cut between the kept ends a and b: on the side whose last chord is
// shorter, the point where the distance from the other side reaches w (in
// proportion between the chord's ends); on the other side the nearest
// point of its last chord. A side that reaches the cut along a long chord (a
// straight edge beside a curve that slowly leaves it) is so cut across from
// the curve, not at its far end.
void FoldCut::placeCut(int a, int b, int tip, float w)
{
    const bool alongB = apart(pt(b), pt(b - 1)) <= apart(pt(a), pt(a + 1));
    const int inner = alongB ? b - 1 : a + 1, outer = alongB ? b : a;
    auto gapToOther = [&](int r) {
        return alongB ? sideGap(pt(r), a - 1, 1, tip) : sideGap(pt(r), b + 1, -1, tip);
    };
    const double d0 = gapToOther(inner), d1 = gapToOther(outer);
    const double t = d1 > d0 ? std::clamp((w - d0) / (d1 - d0), 0.0, 1.0) : 1.0;
    const Point p0 = pt(inner), p1 = pt(outer);
    const Point q{float(p0.x + t * (double(p1.x) - p0.x)), float(p0.y + t * (double(p1.y) - p0.y))};
    const Point f = alongB ? foot(q, a, a + 1) : foot(q, b, b - 1);
    const Point endA = alongB ? f : q, endB = alongB ? q : f;
    std::vector<Point>& added = added_[slot(a)];
    if (apart(endA, pt(a)) > CN_JOIN_DISTANCE)
        added.push_back(endA);
    else
        corner_[slot(a)] = 1;
    if (apart(endB, pt(b)) > CN_JOIN_DISTANCE)
        added.push_back(endB);
    else
        corner_[slot(b)] = 1;
}

bool FoldCut::contour(int start, int end, float width, std::vector<int16_t>* kinds, std::vector<Point>* points)
{
    start_ = start;
    const bool closes = end - start > 1 && x_[end - 1] == x_[start] && y_[end - 1] == y_[start];
    m_ = (closes ? end - 1 : end) - start;
    if (!cutTips(width)) {
        std::vector<Point> ring;
        for (int r = 0; r < m_; ++r)
            ring.push_back(pt(r));
        if (cnmeanwidth(ring) < width / 2)
            return true;  // left out
        if (!cutTips(width / 2))
            keep_.assign(size_t(m_), 1);
    }
    bool cut = std::find(keep_.begin(), keep_.end(), 0) != keep_.end();
    // The cut contour starts at its first kept point; it keeps its folds
    // when a cut crosses its other side, that is when the cut contour
    // crosses itself more often than the contour did (which can cross
    // itself elsewhere: the hook of Linux Libertine's U+0191 15 in, beside
    // the fold at its serif).
    int first = 0;
    if (cut) {
        while (!keep_[size_t(first)])
            ++first;
        std::vector<Point> line, whole;
        for (int r = first; r < first + m_; ++r)
            if (keep_[slot(r)]) {
                line.push_back(pt(r));
                line.insert(line.end(), added_[slot(r)].begin(), added_[slot(r)].end());
            }
        const int crossings = cnlinecrossings(line, CN_CUT_CROSSINGS);
        if (crossings > 0) {
            for (int r = 0; r < m_; ++r)
                whole.push_back(pt(r));
            if (crossings >= CN_CUT_CROSSINGS || crossings > cnlinecrossings(whole, CN_CUT_CROSSINGS)) {
                cut = false;
                first = 0;
            }
        }
    }
    for (int r = first; r < first + m_; ++r) {
        if (cut && !keep_[slot(r)])
            continue;
        const bool cornered = cut && corner_[slot(r)];
        kinds->push_back(r == first ? int16_t(KIND_START) : cornered ? int16_t(KIND_CORNER) : kinds_[at(r)]);
        points->push_back(pt(r));
        if (cut)
            for (const Point& p : added_[slot(r)]) {
                kinds->push_back(KIND_CORNER);
                points->push_back(p);
            }
    }
    if (closes) {
        const bool cornered = cut && corner_[size_t(first)];
        kinds->push_back(first == 0 && !cornered ? kinds_[end - 1] : int16_t(KIND_CORNER));
        points->push_back(pt(first));
    }
    return cut;
}

} // namespace

// The fold cut over every contour.
void cnfolds(int16_t* kinds, float* x, float* y, int* n, int capacity, float width)
{
    FoldCut folds(kinds, x, y);
    cnrewrite(kinds, x, y, n, capacity, [&](int start, int end, std::vector<int16_t>* k, std::vector<Point>* p) {
        return folds.contour(start, end, width, k, p);
    });
}

} // namespace contouring_detail
