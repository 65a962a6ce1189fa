#include "algorithms/contouring_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace contouring_detail {

// Whether the chords a-b and c-d cross inside both (their ends excluded),
// and where.
bool chordscross(Point a, Point b, Point c, Point d, float* px, float* py)
{
    const double den = (double(b.x) - a.x) * (double(d.y) - c.y) - (double(b.y) - a.y) * (double(d.x) - c.x);
    if (den == 0)
        return false;
    const double t = ((double(c.x) - a.x) * (double(d.y) - c.y) - (double(c.y) - a.y) * (double(d.x) - c.x)) / den;
    const double u = ((double(c.x) - a.x) * (double(b.y) - a.y) - (double(c.y) - a.y) * (double(b.x) - a.x)) / den;
    if (t <= 0 || t >= 1 || u <= 0 || u >= 1)
        return false;
    if (px && py) {
        *px = float(a.x + t * (double(b.x) - a.x));
        *py = float(a.y + t * (double(b.y) - a.y));
    }
    return true;
}

// The point of the chord a-b nearest to p.
Point chordfoot(Point p, Point a, Point b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return {float(a.x + t * dx), float(a.y + t * dy)};
}

// The distance between the chords a-b and c-d.
double chordgap(Point a, Point b, Point c, Point d)
{
    if (chordscross(a, b, c, d))
        return 0;
    auto gap = [](Point p, Point q, Point r) {
        const Point f = chordfoot(p, q, r);
        return std::hypot(double(p.x) - f.x, double(p.y) - f.y);
    };
    return std::min({gap(a, c, d), gap(b, c, d), gap(c, a, b), gap(d, a, b)});
}

namespace {

// The ranges of a chord of a closed polyline (chord k runs from point k to
// the next).
struct ChordSpan {
    float left, right, bottom, top;
    int chord;
};

// Sorts spans by their left ends, spans with equal left ends in any order:
// the left ends of the chords along a polyline rise and fall in long runs
// (the lines between the x extremes), which are merged.
void cnsortspans(std::vector<ChordSpan>* spans)
{
    std::vector<ChordSpan>& s = *spans;
    const size_t n = s.size();
    std::vector<size_t> runs{0};
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        if (j < n && s[j].left < s[i].left) {
            while (j < n && s[j].left <= s[j - 1].left)
                ++j;
            std::reverse(s.begin() + long(i), s.begin() + long(j));
        } else {
            while (j < n && s[j].left >= s[j - 1].left)
                ++j;
        }
        runs.push_back(j);
        i = j;
    }
    if (runs.size() <= 2)
        return;
    auto byLeft = [](const ChordSpan& a, const ChordSpan& b) { return a.left < b.left; };
    std::vector<ChordSpan> merged(n);
    std::vector<size_t> next;
    while (runs.size() > 2) {
        next.assign(1, 0);
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const size_t lo = runs[r], mid = runs[r + 1], hi = r + 2 < runs.size() ? runs[r + 2] : mid;
            std::merge(s.begin() + long(lo), s.begin() + long(mid), s.begin() + long(mid), s.begin() + long(hi),
                       merged.begin() + long(lo), byLeft);
            next.push_back(hi);
        }
        s.swap(merged);
        runs.swap(next);
    }
}

} // namespace

// How many times the closed polyline crosses itself, counted up to limit,
// and the first chords found to cross (chord k runs from point k to the
// next): chords are compared in the order of their left ends while their x
// ranges overlap.
int cnlinecrossings(const std::vector<Point>& line, int limit, int* first, int* second)
{
    // A line that does not end at its start closes with a chord back to it.
    const bool open = line.size() > 2 && (line.front().x != line.back().x || line.front().y != line.back().y);
    const int chords = int(line.size()) - (open ? 0 : 1);
    if (chords < 3)
        return 0;
    auto at = [&](int i) { return line[size_t(i) < line.size() ? size_t(i) : 0]; };
    // Each chord's ranges are taken once and sorted with it; the sort sees
    // the same comparisons as a sort of the chord numbers by their left
    // ends, so chords with equal left ends keep the same order.
    std::vector<ChordSpan> spans(static_cast<size_t>(chords));
    auto span = [&](int k) {
        const Point p = at(k), q = at(k + 1);
        return ChordSpan{std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y), k};
    };
    bool ordered = true;
    for (int k = 0; k < chords; ++k) {
        spans[size_t(k)] = span(k);
        ordered = ordered && !std::isnan(at(k).x) && !std::isnan(at(k).y);
    }
    auto neighbours = [chords](int a, int b) {
        const int gap = std::abs(a - b);
        return gap <= 1 || gap == chords - 1;  // they share an end
    };
    // Most lines do not cross themselves. The sweep below compares the same
    // pairs of chords whatever the order of chords with equal left ends,
    // and only that order decides which of two such chords is tested
    // against the other: testing those both ways over a cheaper sort, a
    // line none of whose pairs crosses is one the sweep finds none in
    // (NaNs, which leave the order to the sort, aside).
    if (ordered) {
        cnsortspans(&spans);
        bool apart = true;
        for (size_t i = 0; i < spans.size() && apart; ++i) {
            const ChordSpan& si = spans[i];
            for (size_t j = i + 1; j < spans.size() && spans[j].left <= si.right; ++j) {
                const ChordSpan& sj = spans[j];
                if (sj.bottom > si.top || sj.top < si.bottom || neighbours(si.chord, sj.chord))
                    continue;
                const int a = si.chord, b = sj.chord;
                if (chordscross(at(a), at(a + 1), at(b), at(b + 1))
                    || (sj.left == si.left && chordscross(at(b), at(b + 1), at(a), at(a + 1)))) {
                    apart = false;
                    break;
                }
            }
        }
        if (apart)
            return 0;
        // The sweep sorts the chords from their own order.
        for (int k = 0; k < chords; ++k)
            spans[size_t(k)] = span(k);
    }
    std::sort(spans.begin(), spans.end(), [](const ChordSpan& a, const ChordSpan& b) { return a.left < b.left; });
    int found = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const int a = spans[i].chord;
        const float right = spans[i].right, bottom = spans[i].bottom, top = spans[i].top;
        for (size_t j = i + 1; j < spans.size() && spans[j].left <= right; ++j) {
            // Chords whose y ranges lie apart cannot cross, as those whose
            // x ranges do.
            if (spans[j].bottom > top || spans[j].top < bottom)
                continue;
            const int b = spans[j].chord;
            if (neighbours(a, b))
                continue;
            if (!chordscross(at(a), at(a + 1), at(b), at(b + 1)))
                continue;
            if (found == 0 && first && second) {
                *first = std::min(a, b);
                *second = std::max(a, b);
            }
            if (++found >= limit)
                return found;
        }
    }
    return found;
}

bool cnlinecrossing(const std::vector<Point>& line, int* first, int* second)
{
    return cnlinecrossings(line, 1, first, second) > 0;
}

bool cnlinecrosses(const std::vector<Point>& line)
{
    return cnlinecrossings(line, 1) > 0;
}

// The area a closed polyline encloses, and its length.
double cnarea(const std::vector<Point>& line)
{
    double area = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const Point p = line[i], q = line[(i + 1) % line.size()];
        area += double(p.x) * q.y - double(q.x) * p.y;
    }
    return 0.5 * std::fabs(area);
}

double cnperimeter(const std::vector<Point>& line)
{
    double perimeter = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const Point p = line[i], q = line[(i + 1) % line.size()];
        perimeter += std::hypot(double(q.x) - p.x, double(q.y) - p.y);
    }
    return perimeter;
}

// Twice the area of a closed polyline over its perimeter: its width on
// average, for a thin one.
double cnmeanwidth(const std::vector<Point>& line)
{
    const double perimeter = cnperimeter(line);
    return perimeter > 0 ? 2 * cnarea(line) / perimeter : 0.0;
}

} // namespace contouring_detail
