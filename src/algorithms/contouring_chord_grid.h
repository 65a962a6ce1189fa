// Chords filed by grid cells, for the near-chord look-ups of the repairs.
#pragma once

#include "algorithms/contouring_geometry.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace contouring_detail {

// Chords filed by the square cells of a grid they pass, so that a point
// finds the chords within margin of it in the few cells around it without
// walking all of them. The filing is one sorted list; the cell is at least
// twice the margin and grows with the chords' mean length, so that a chord
// is filed in a few cells.
class ChordGrid {
public:
    ChordGrid(const std::vector<std::pair<Point, Point>>& chords, double cell, double margin);

    // Calls visit(k) for every chord that may lie within margin of p; a
    // chord can come more than once.
    template <class Visit>
    void near(Point p, Visit visit) const
    {
        box(p, p, margin_, [&](int64_t key) {
            for (int k : filed(key))
                visit(k);
        });
    }
    // Calls visit(k) for every chord that may lie within margin of the chord
    // a-b; a chord can come more than once.
    template <class Visit>
    void along(Point a, Point b, Visit visit) const
    {
        walk(a, b, margin_ + cell_ / 4, [&](int64_t key) {
            for (int k : filed(key))
                visit(k);
        });
    }

private:
    static int64_t pack(int64_t col, int64_t row) { return (col << 32) ^ (row & 0xffffffff); }
    std::span<const int> filed(int64_t key) const;
    // Calls f with the key of every cell that the box of a and b, grown by
    // grow, covers.
    // The columns and rows of the cells the box of a and b, grown by grow,
    // covers.
    struct CellSpan {
        int64_t c0, c1, r0, r1;
        bool holds(int64_t c, int64_t r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
    };
    CellSpan span(Point a, Point b, double grow) const
    {
        return {int64_t(std::floor((std::min(a.x, b.x) - grow) / cell_)),
                int64_t(std::floor((std::max(a.x, b.x) + grow) / cell_)),
                int64_t(std::floor((std::min(a.y, b.y) - grow) / cell_)),
                int64_t(std::floor((std::max(a.y, b.y) + grow) / cell_))};
    }
    template <class F>
    void box(Point a, Point b, double grow, F f) const
    {
        const CellSpan s = span(a, b, grow);
        for (int64_t c = s.c0; c <= s.c1; ++c)
            for (int64_t r = s.r0; r <= s.r1; ++r)
                f(pack(c, r));
    }
    // Calls f with the key of every cell within grow of the points of a-b
    // at steps of half a cell: with grow a quarter of a cell, every cell the
    // chord passes. With once, each cell comes once: the points step
    // monotonically along both axes (every rounding on the way is
    // monotone), so the bounds of their spans do too, and the steps whose
    // span holds a cell are a run; a cell the step before held came then.
    // (Coordinates that are not numbers can bring a cell twice, which
    // finds the same chord twice.)
    template <class F>
    void walk(Point a, Point b, double grow, F f, bool once = false) const
    {
        const double l = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        const int steps = int(std::ceil(2 * l / cell_));
        CellSpan before{1, 0, 1, 0};  // holds nothing
        for (int i = 0; i <= steps; ++i) {
            const double t = steps > 0 ? double(i) / steps : 0.0;
            const Point p{float(a.x + t * (double(b.x) - a.x)), float(a.y + t * (double(b.y) - a.y))};
            const CellSpan s = span(p, p, grow);
            for (int64_t c = s.c0; c <= s.c1; ++c)
                for (int64_t r = s.r0; r <= s.r1; ++r)
                    if (!once || !before.holds(c, r))
                        f(pack(c, r));
            before = s;
        }
    }

    static int64_t column(int64_t key) { return key >> 32; }
    static int64_t row(int64_t key) { return int64_t(int32_t(uint32_t(key & 0xffffffff))); }

    double cell_ = 1, margin_ = 0;
    // The filing, sorted by cell (each cell's chords in their order):
    // keys_[i] holds chords_[i]. Where the cells the chords pass span a
    // table of modest size, starts_ gives each cell of it its first entry
    // (and the next cell's first entry its end), so that a look-up is an
    // index, not a search; keys_ is then left empty.
    std::vector<int64_t> keys_;
    std::vector<int> chords_;
    std::vector<int> starts_;
    int64_t col0_ = 0, row0_ = 0, cols_ = 0, rows_ = 0;
};

// The table of a grid has at most this many cells, or a few per filed chord
// where there are more: beyond it (chords spread far apart) the filing is
// searched.

// Where two parts of one contour come within a unit of each other (a neck
// where a ring is just twice the distance wide, or a channel where two
// outward offsets nearly meet) and no tip lies between them, the fold cut
// does not reach them: both sides keep the distance, but their fitted curves
// cross once rounded to whole units. NeckWidening pushes the two sides of
// such a neck apart to width, one contour at a time:
// - A chord is near another when the two lie within width of each other,
//   their bulges included, and more than CN_NECK_ARC widths apart along the
//   contour. The curve points lie far apart on gentle curves, so the chords
//   of a neck are first split, on the arc that the neighbouring points give
//   them, into pieces shorter than half of width.
// - Every point closer than width to a far part of the contour then moves
//   away from it by half of what is missing: two sides with points facing
//   each other end width apart.
// The region changes by a strip narrower than width, neck and channel stay
// open and the number of contours stays. A contour whose widened line would
// cross itself stays as it was.
// A squared distance this much beyond the square of another is surely the
// larger distance, whatever the rounding of either.
const double CN_SQUARE_MARGIN = 1.0 + 1e-9;

// Boxes are grown by this much more (internal units), so that rounding in
// the box test cannot lose a pair the gap test would take.
const double CN_BOX_SLACK = 1.0;

} // namespace contouring_detail
