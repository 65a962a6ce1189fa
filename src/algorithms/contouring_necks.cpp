#include "algorithms/contouring_necks.h"
#include "algorithms/contouring_chord_grid.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/contouring_rewrite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace contouring_detail {

namespace {

// The box of a chord, grown, in the sweep that finds the near chords.
struct ChordBox {
    double x0, x1, y0, y1;
    int chord;
};

class NeckWidening {
public:
    // Appends the contour start .. end (its closing copy of the start
    // included) to the output, widened to width; returns whether it changed.
    bool contour(int start, int end, float width, const int16_t* kinds, const float* x, const float* y,
                 std::vector<int16_t>* outKinds, std::vector<Point>* outPoints);

private:
    int m() const { return int(ring_.size()); }
    Point pt(int r) const { return ring_[size_t(((r % m()) + m()) % m())]; }
    void measure();
    // The distance along the contour between ring positions a and b, the
    // shorter way round.
    double along(int a, int b) const;
    bool far(int a, int b, double reach) const { return along(a, b) > reach && along(a, (b + 1) % m()) > reach; }
    // The signed curvature of the circle through ring points r - 1, r and
    // r + 1.
    double curvature(int r) const;
    // The sagitta of chord k on the circle through its ends and a curve
    // point next to it, positive when it bows to the left (curvatures_ must
    // hold the ring's curvatures).
    double bulge(int k) const;
    // The grid of the ring's chords.
    ChordGrid index(double cell, double margin) const;
    void split(const std::vector<char>& near, float width);
    // A run of ring points closer than a width to a far part of the ring,
    // [begin, end) counted on past the end of the ring: whether some lead
    // into a tip, and whether its sides touch along more than a width.
    struct NeckRun {
        int begin, end;
        bool tipward, stretch;
    };
    // Cuts the first stretch the contour runs along twice out of it, and
    // appends what lies beyond its two ends as two contours, each widened;
    // returns whether it cut.
    bool cutStretch(const std::vector<NeckRun>& runs, const std::vector<int>& fromChord, float width,
                    std::vector<int16_t>* outKinds, std::vector<Point>* outPoints);

    std::vector<Point> ring_;
    std::vector<int16_t> kind_;
    std::vector<double> arc_;         // length from the start to each ring point
    std::vector<double> chord_;       // length of each chord, from its point on
    std::vector<double> curvatures_;  // at each curve point, 0 elsewhere
    std::vector<int> added_;          // the chord a split point lies on, or -1
    double perimeter_ = 0;
    int depth_ = 0;  // stretches cut on the way to the contour at hand
};

void NeckWidening::measure()
{
    arc_.resize(ring_.size());
    chord_.resize(ring_.size());
    perimeter_ = 0;
    for (int r = 0; r < m(); ++r) {
        arc_[size_t(r)] = perimeter_;
        const Point p = pt(r), q = pt(r + 1);
        chord_[size_t(r)] = std::hypot(double(q.x) - p.x, double(q.y) - p.y);
        perimeter_ += chord_[size_t(r)];
    }
}

double NeckWidening::along(int a, int b) const
{
    const double d = std::fabs(arc_[size_t(a)] - arc_[size_t(b)]);
    return std::min(d, perimeter_ - d);
}

double NeckWidening::curvature(int r) const
{
    const Point a = pt(r - 1), b = pt(r), c = pt(r + 1);
    const double cross = (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
    // The sides from a to b and from b to c are chords r - 1 and r.
    const double ab = chord_[size_t((r - 1 + m()) % m())], bc = chord_[size_t(r % m())];
    const double ca = std::hypot(double(a.x) - c.x, double(a.y) - c.y);
    return ab > 0 && bc > 0 && ca > 0 ? 2 * cross / (ab * bc * ca) : 0.0;
}

double NeckWidening::bulge(int k) const
{
    const double l = chord_[size_t(k)];
    double sum = 0;
    int count = 0;
    if (kind_[size_t(k)] == KIND_CURVE) {
        sum += curvatures_[size_t(k)];
        ++count;
    }
    if (kind_[size_t((k + 1) % m())] == KIND_CURVE) {
        sum += curvatures_[size_t((k + 1) % m())];
        ++count;
    }
    // A chord on a circle turning left bows to the right of it.
    const double kappa = count > 0 ? sum / count : 0.0;
    return std::clamp(-kappa * l * l / 8, -l / 4, l / 4);
}

ChordGrid NeckWidening::index(double cell, double margin) const
{
    std::vector<std::pair<Point, Point>> chords;
    chords.reserve(ring_.size());
    for (int k = 0; k < m(); ++k)
        chords.push_back({pt(k), pt(k + 1)});
    return ChordGrid(chords, cell, margin);
}

// Splits every near chord longer than half of width on its arc.
void NeckWidening::split(const std::vector<char>& near, float width)
{
    std::vector<Point> ring;
    std::vector<int16_t> kinds;
    added_.clear();
    for (int k = 0; k < m(); ++k) {
        ring.push_back(pt(k));
        kinds.push_back(kind_[size_t(k)]);
        added_.push_back(-1);
        const Point a = pt(k), b = pt(k + 1);
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l = std::hypot(dx, dy);
        if (!near[size_t(k)] || l <= width / 2)
            continue;
        const int pieces = std::min(int(std::ceil(2 * l / width)), CN_NECK_PIECES);
        const double h = bulge(k);
        for (int i = 1; i < pieces; ++i) {
            const double s = double(i) / pieces, off = 4 * h * s * (1 - s) / l;
            ring.push_back({float(a.x + s * dx - off * dy), float(a.y + s * dy + off * dx)});
            kinds.push_back(KIND_CURVE);
            added_.push_back(k);
        }
    }
    ring_ = std::move(ring);
    kind_ = std::move(kinds);
    measure();
}

bool NeckWidening::contour(int start, int end, float width, const int16_t* kinds, const float* x, const float* y,
                           std::vector<int16_t>* outKinds, std::vector<Point>* outPoints)
{
    auto keep = [&] {
        for (int i = start; i < end; ++i) {
            outKinds->push_back(kinds[i]);
            outPoints->push_back({x[i], y[i]});
        }
        return false;
    };
    const bool closes = end - start > 1 && x[end - 1] == x[start] && y[end - 1] == y[start];
    const int count = (closes ? end - 1 : end) - start;
    if (count < 8 || width <= 0)
        return keep();
    ring_.resize(size_t(count));
    kind_.assign(kinds + start, kinds + start + count);
    for (int r = 0; r < count; ++r)
        ring_[size_t(r)] = {x[start + r], y[start + r]};
    measure();
    // A sliver, thin from end to end, is left to the fold cut and the fit.
    const double reach = CN_NECK_ARC * width;
    // The mean width as cnmeanwidth() gives it: measure() summed the same
    // chord lengths in the same order.
    if (perimeter_ < 4 * reach || (perimeter_ > 0 ? 2 * cnarea(ring_) / perimeter_ : 0.0) < 2 * width)
        return keep();

    // The near chords, their bulges included; each curve point's curvature
    // serves the chords either side of it.
    curvatures_.resize(ring_.size());
    for (int r = 0; r < m(); ++r)
        curvatures_[size_t(r)] = kind_[size_t(r)] == KIND_CURVE ? curvature(r) : 0.0;
    std::vector<double> bulges(ring_.size());
    for (int k = 0; k < m(); ++k)
        bulges[size_t(k)] = bulge(k);
    // Two chords can only be near where their boxes, each grown by half of
    // width and its own bulge, overlap: a sweep over the boxes sorted by
    // their left sides finds those pairs (most contours have none, and a
    // grid grown by the largest bulge of the contour had to visit many).
    std::vector<ChordBox> boxes(ring_.size());
    for (int k = 0; k < m(); ++k) {
        const Point a = pt(k), b = pt(k + 1);
        const double grow = width / 2 + std::fabs(bulges[size_t(k)]) + CN_BOX_SLACK;
        boxes[size_t(k)] = {std::min(a.x, b.x) - grow, std::max(a.x, b.x) + grow, std::min(a.y, b.y) - grow,
                            std::max(a.y, b.y) + grow, k};
    }
    std::sort(boxes.begin(), boxes.end(), [](const ChordBox& p, const ChordBox& q) {
        return p.x0 < q.x0 || (p.x0 == q.x0 && p.chord < q.chord);
    });
    std::vector<char> near(ring_.size(), 0);
    bool any = false;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t l = i + 1; l < boxes.size() && boxes[l].x0 <= boxes[i].x1; ++l) {
            if (boxes[l].y0 > boxes[i].y1 || boxes[l].y1 < boxes[i].y0)
                continue;
            const int k = boxes[i].chord, j = boxes[l].chord;
            if (!far(k, j, reach) || !far(j, k, reach))
                continue;
            // Judged from either chord, as the gap of their ends to the
            // other need not be the same both ways in floats.
            const double limit = width + std::fabs(bulges[size_t(k)]) + std::fabs(bulges[size_t(j)]);
            if (chordgap(pt(k), pt(k + 1), pt(j), pt(j + 1)) < limit ||
                chordgap(pt(j), pt(j + 1), pt(k), pt(k + 1)) < limit) {
                near[size_t(k)] = near[size_t(j)] = 1;
                any = true;
            }
        }
    if (!any)
        return keep();

    // The pushes, measured on the split chords. A run of points closer than
    // width to the contour beyond their own neighbourhood is a neck when
    // each of them is near a far part; where some are near a part close by
    // along the contour, the run leads into a tip or a sharp corner, which
    // stays.
    split(near, width);
    const ChordGrid grid = index(4 * width, width);
    const double own = CN_NECK_OWN * width;
    std::vector<double> gaps(ring_.size(), width);
    std::vector<Point> from(ring_.size());
    std::vector<int> fromChord(ring_.size(), -1);
    std::vector<char> tipward(ring_.size(), 0);
    for (int r = 0; r < m(); ++r) {
        const Point p = pt(r);
        grid.near(p, [&](int k) {
            if (!far(r, k, own))
                return;
            const Point f = chordfoot(p, pt(k), pt(k + 1));
            const double g = std::hypot(double(p.x) - f.x, double(p.y) - f.y);
            if (g < gaps[size_t(r)]) {
                gaps[size_t(r)] = g;
                from[size_t(r)] = f;
                fromChord[size_t(r)] = k;
                tipward[size_t(r)] = !far(r, k, reach);
            }
        });
    }
    int first = 0;
    while (first < m() && gaps[size_t(first)] < width)
        ++first;
    if (first == m())
        return keep();

    // The runs of points closer than width to a far part, counted on from
    // first (which is not in one). Sides that touch along more than a width
    // form a stretch the contour runs along twice (the bar between the bowls
    // of Linux Libertine's three.superior 15 in): they cannot be pushed
    // apart, since which side is which cannot be told; sides that touch at
    // a point (a pinch, its braceleft 15 in) can.
    std::vector<NeckRun> runs;
    for (int r = first + 1; r <= first + m();) {
        if (gaps[size_t(r % m())] >= width) {
            ++r;
            continue;
        }
        NeckRun run{r, r, false, false};
        int touchFirst = -1, touchLast = -1;
        for (; gaps[size_t(run.end % m())] < width; ++run.end) {
            const size_t q = size_t(run.end % m());
            run.tipward = run.tipward || tipward[q];
            if (gaps[q] <= CN_NECK_TOUCH * width) {
                touchFirst = touchFirst < 0 ? run.end : touchFirst;
                touchLast = run.end;
            }
        }
        if (touchFirst >= 0) {
            const Point a = pt(touchFirst), b = pt(touchLast);
            run.stretch = std::hypot(double(b.x) - a.x, double(b.y) - a.y) > width;
        }
        runs.push_back(run);
        r = run.end;
    }
    if (depth_ < CN_NECK_CUTS && cutStretch(runs, fromChord, width, outKinds, outPoints))
        return true;

    std::vector<Point> moved = ring_;
    bool changed = false;
    for (const NeckRun& run : runs) {
        if (run.tipward || run.stretch)
            continue;
        for (int r = run.begin; r < run.end; ++r) {
            const size_t q = size_t(r % m());
            const Point p = ring_[q], f = from[q];
            const double gap = gaps[q];
            if (gap <= 0)
                continue;
            const double push = (width - gap) / 2 / gap;
            moved[q] = {float(p.x + push * (double(p.x) - f.x)), float(p.y + push * (double(p.y) - f.y))};
            changed = true;
        }
    }
    if (!changed)
        return keep();
    // The split points of a chord none of whose points moved go again: the
    // fit would draw a straight chord through them as a curve.
    std::vector<char> chordMoved(size_t(count), 0);
    for (int r = 0; r < m(); ++r)
        if (added_[size_t(r)] >= 0 && (moved[size_t(r)].x != ring_[size_t(r)].x || moved[size_t(r)].y != ring_[size_t(r)].y))
            chordMoved[size_t(added_[size_t(r)])] = 1;
    std::vector<int16_t> widenedKinds;
    std::vector<Point> widened;
    for (int r = 0; r < m(); ++r)
        if (added_[size_t(r)] < 0 || chordMoved[size_t(added_[size_t(r)])]) {
            widenedKinds.push_back(kind_[size_t(r)]);
            widened.push_back(moved[size_t(r)]);
        }
    if (cnlinecrosses(widened))
        return keep();
    outKinds->insert(outKinds->end(), widenedKinds.begin(), widenedKinds.end());
    outPoints->insert(outPoints->end(), widened.begin(), widened.end());
    if (closes) {
        outKinds->push_back(kinds[end - 1]);
        outPoints->push_back(widened.front());
    }
    return true;
}

bool NeckWidening::cutStretch(const std::vector<NeckRun>& runs, const std::vector<int>& fromChord, float width,
                              std::vector<int16_t>* outKinds, std::vector<Point>* outPoints)
{
    auto runOf = [&](int r) {
        for (size_t i = 0; i < runs.size(); ++i)
            for (int q = runs[i].begin; q < runs[i].end; ++q)
                if (q % m() == r % m())
                    return int(i);
        return -1;
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].stretch)
            continue;
        const int mid = (runs[i].begin + runs[i].end) / 2;
        const int other = fromChord[size_t(mid % m())] < 0 ? -1 : runOf(fromChord[size_t(mid % m())]);
        if (other < 0 || size_t(other) == i || !runs[size_t(other)].stretch)
            continue;
        // The two sides go; what lies beyond each end of the stretch closes
        // with a chord across that end, where the sides lie a width apart.
        const NeckRun& a = runs[std::min(i, size_t(other))];
        const NeckRun& b = runs[std::max(i, size_t(other))];
        const std::pair<int, int> pieces[] = {{a.end, b.begin}, {b.end, a.begin + m()}};
        std::vector<std::vector<int16_t>> pieceKinds(2);
        std::vector<std::vector<Point>> piecePoints(2);
        for (int k = 0; k < 2; ++k) {
            const auto [from, to] = pieces[k];
            for (int q = from; q < to; ++q) {
                const size_t r = size_t(q % m());
                // Split points go again, as where nothing moved.
                if (added_[r] >= 0 && q != from && q != to - 1)
                    continue;
                const bool end = q == from || q == to - 1;
                pieceKinds[size_t(k)].push_back(end || kind_[r] == KIND_START ? int16_t(KIND_CORNER) : kind_[r]);
                piecePoints[size_t(k)].push_back(ring_[r]);
            }
            if (piecePoints[size_t(k)].size() < 3 || cnlinecrosses(piecePoints[size_t(k)]))
                return false;
            pieceKinds[size_t(k)].front() = KIND_START;
            pieceKinds[size_t(k)].push_back(KIND_CORNER);
            piecePoints[size_t(k)].push_back(piecePoints[size_t(k)].front());
        }
        // Each piece is widened on its own, and may hold a stretch again.
        ++depth_;
        for (int k = 0; k < 2; ++k) {
            std::vector<float> px, py;
            for (const Point& p : piecePoints[size_t(k)]) {
                px.push_back(p.x);
                py.push_back(p.y);
            }
            contour(0, int(px.size()), width, pieceKinds[size_t(k)].data(), px.data(), py.data(), outKinds, outPoints);
        }
        --depth_;
        return true;
    }
    return false;
}

} // namespace

// The neck widening over every contour.
void cnnecks(int16_t* kinds, float* x, float* y, int* n, int capacity, float width)
{
    NeckWidening necks;
    cnrewrite(kinds, x, y, n, capacity, [&](int start, int end, std::vector<int16_t>* k, std::vector<Point>* p) {
        return necks.contour(start, end, width, kinds, x, y, k, p);
    });
}

} // namespace contouring_detail
