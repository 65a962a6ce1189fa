#include "algorithms/contouring_unite.h"
#include "algorithms/box_grid.h"
#include "algorithms/contouring_constants.h"
#include "algorithms/contouring_merge.h"
#include "algorithms/contouring_nest.h"
#include "algorithms/element_store.h"
#include "algorithms/point_kinds.h"
#include "outline/outline_algorithm_entries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace contouring_detail {

// How many chords of equal parameter steps draw the cubic p0..p3 within
// flatness of it: m such chords stray from the curve by at most 3/4 of the
// larger second difference of its points over m squared. Not rounded to a
// bound: callers clamp or refuse.
double cncubicchords(Point p0, Point p1, Point p2, Point p3, double flatness)
{
    auto second = [](Point a, Point b, Point c) {
        return std::hypot(double(a.x) - 2.0 * b.x + c.x, double(a.y) - 2.0 * b.y + c.y);
    };
    const double bend = std::max(second(p0, p1, p2), second(p1, p2, p3));
    return std::ceil(std::sqrt(0.75 * bend / flatness));
}

namespace {

// The chords of every contour of a cubic outline, each within
// CN_APART_FLATNESS of its curve, with the contour each belongs to. False
// when a contour is not a plain run of lines and cubic segments.
bool cnoutlinechords(const int16_t* table, const int16_t* kinds, const float* x, const float* y, int n,
                     std::vector<std::pair<Point, Point>>* chords, std::vector<int>* owner)
{
    const int contours = cntablecount(table);
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &first, &last, &st);
        if (st || first < 1 || last > n || last < first)
            return false;
        const int f = first - 1, l = last - 1;
        // Past the last point the contour closes at its first.
        auto at = [&](int i) { return i > l ? Point{x[f], y[f]} : Point{x[i], y[i]}; };
        for (int i = f; i <= l;) {
            if (kinds[i] == KIND_CONTROL)
                return false;
            const Point p0 = at(i);
            if (i == l || kinds[i + 1] != KIND_CONTROL) {
                chords->emplace_back(p0, at(i + 1));
                owner->push_back(c);
                ++i;
                continue;
            }
            // A cubic: two controls, then an on-curve end (the first point
            // past the last).
            if (i + 2 > l || kinds[i + 2] != KIND_CONTROL || (i + 3 <= l && kinds[i + 3] == KIND_CONTROL))
                return false;
            const Point p1 = at(i + 1), p2 = at(i + 2), p3 = at(i + 3);
            const double need = cncubicchords(p0, p1, p2, p3, CN_APART_FLATNESS);
            if (!(need <= CN_APART_STEPS))
                return false;
            const int m = std::max(1, int(need));
            Point previous = p0;
            for (int k = 1; k <= m; ++k) {
                const double t = double(k) / m, u = 1 - t;
                const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                const Point q = k == m ? p3
                                       : Point{float(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x),
                                               float(b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y)};
                chords->emplace_back(previous, q);
                owner->push_back(c);
                previous = q;
            }
            i += 3;
        }
    }
    return true;
}

bool boxesmeet(const GridBox& p, const GridBox& q)
{
    return !(p.x1 < q.x0 || q.x1 < p.x0 || p.y1 < q.y0 || q.y1 < p.y0);
}

// Whether p lies inside the closed polyline of the chords from..to - 1.
bool cninsidechords(const std::vector<std::pair<Point, Point>>& chords, size_t from, size_t to, Point p)
{
    bool inside = false;
    for (size_t k = from; k < to; ++k) {
        const auto [a, b] = chords[k];
        if ((a.y > p.y) != (b.y > p.y)
            && p.x < a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y))
            inside = !inside;
    }
    return inside;
}

// Calls f(contour, its direction, the first outer contour's direction,
// whether its depth makes it a hole, its number of points) for every
// contour of the table.
template <typename F>
void forcontourdirections(const int16_t* table, F f)
{
    int outerDirection = 0;
    const int contours = cntablecount(table);
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &first, &last, &st);
        if (outerDirection == 0 && depth == 0)
            outerDirection = direction;
        f(c, direction, outerDirection, depth % 2 != 0, last - first + 1);
    }
}

// The contours of a cubic outline that a union of it can change (involved[c]
// set, for contour c of the table): those that come within CN_APART_GAP of
// another, and those inside one of them (its holes, a shape over it). Every
// other contour lies apart from all the others and outside every contour
// that meets another, so the union keeps it as it is. Returns how many
// contours meet another, or -1 when the outline is not one of lines and
// cubic segments. near, where given, receives which contours come within
// CN_APART_GAP of another.
int cnunioncontours(const int16_t* table, const int16_t* kinds, const float* x, const float* y, int n,
                    std::vector<char>* involved, std::vector<char>* near = nullptr)
{
    std::vector<std::pair<Point, Point>> chords;
    std::vector<int> owner;
    if (!cnoutlinechords(table, kinds, x, y, n, &chords, &owner))
        return -1;
    const int contours = cntablecount(table);
    std::vector<char> meets(size_t(contours) + 1, 0);
    // Chords nearer than margin have boxes that meet once each box grows by
    // half of it.
    const float half = float(CN_APART_GAP / 2 + CN_APART_FLATNESS);
    std::vector<GridBox> boxes;
    boxes.reserve(chords.size());
    std::vector<GridBox> contourBoxes(size_t(contours) + 1, GridBox{INFINITY, -INFINITY, INFINITY, -INFINITY});
    for (size_t k = 0; k < chords.size(); ++k) {
        const auto [a, b] = chords[k];
        const GridBox box{std::min(a.x, b.x) - half, std::max(a.x, b.x) + half, std::min(a.y, b.y) - half,
                          std::max(a.y, b.y) + half};
        boxes.push_back(box);
        GridBox& c = contourBoxes[size_t(owner[k])];
        c = {std::min(c.x0, box.x0), std::max(c.x1, box.x1), std::min(c.y0, box.y0), std::max(c.y1, box.y1)};
    }
    // Only chords that reach into the box of another contour can come near
    // it: most chords of a glyph lie where no other contour's box reaches.
    std::vector<int> reaching;
    BoxGrid contourGrid(contourBoxes.data() + 1, contours, 1);
    // A chord's box lies within its contour's, so the boxes it meets are
    // among those that meet its contour's: each contour's list of them is
    // found once, not once for every chord. A box with a NaN in it lies
    // within none and is searched for as it stands.
    std::vector<int> aroundStart(size_t(contours) + 2, 0), around;
    for (int c = 1; c <= contours; ++c) {
        for (int m : contourGrid.near(contourBoxes[size_t(c)], 1, contours))
            if (m != c && boxesmeet(contourBoxes[size_t(c)], contourBoxes[size_t(m)]))
                around.push_back(m);
        aroundStart[size_t(c) + 1] = int(around.size());
    }
    auto hasNaN = [](const GridBox& b) {
        return std::isnan(b.x0) || std::isnan(b.x1) || std::isnan(b.y0) || std::isnan(b.y1);
    };
    for (size_t k = 0; k < chords.size(); ++k) {
        const GridBox& box = boxes[k];
        const int o = owner[k];
        bool reaches = false;
        if (hasNaN(box)) {
            for (int c : contourGrid.near(box, 1, contours))
                reaches = reaches || (c != o && boxesmeet(box, contourBoxes[size_t(c)]));
        } else {
            for (int j = aroundStart[size_t(o)]; j < aroundStart[size_t(o) + 1] && !reaches; ++j)
                reaches = boxesmeet(box, contourBoxes[size_t(around[size_t(j)])]);
        }
        if (reaches)
            reaching.push_back(int(k));
    }
    std::vector<GridBox> reachingBoxes;
    reachingBoxes.reserve(reaching.size());
    for (int k : reaching)
        reachingBoxes.push_back(boxes[size_t(k)]);
    BoxGrid grid(reachingBoxes.data(), int(reachingBoxes.size()), 0);
    const int last = int(reaching.size()) - 1;
    for (int r = 0; r < last; ++r) {
        const int k = reaching[size_t(r)];
        for (int q : grid.near(reachingBoxes[size_t(r)], r + 1, last)) {
            const int j = reaching[size_t(q)];
            const int ck = owner[size_t(k)], cj = owner[size_t(j)];
            if (ck == cj || (meets[size_t(ck)] && meets[size_t(cj)]) || !boxesmeet(boxes[size_t(k)], boxes[size_t(j)]))
                continue;
            const auto [a, b] = chords[size_t(k)];
            const auto [c, d] = chords[size_t(j)];
            if (chordgap(a, b, c, d) < 2 * half)
                meets[size_t(ck)] = meets[size_t(cj)] = 1;
        }
    }
    if (near)
        *near = meets;
    // A contour that runs the way its depth does not call for is a shape
    // laid over the one around it, not its hole, and the union takes it in
    // (a stroke drawn inside another): it counts as meeting its encloser.
    forcontourdirections(table, [&](int c, int direction, int outerDirection, bool holeDepth, int) {
        if (direction == 0 || outerDirection == 0 || holeDepth == (direction == outerDirection))
            meets[size_t(c)] = 1;
    });
    // A contour apart from every other lies wholly inside or outside each:
    // one of its points tells. One that holds a contour of the union
    // changes with it too (the ring around a stroke over another).
    std::vector<size_t> firstChord(size_t(contours) + 2, chords.size());
    for (size_t k = chords.size(); k-- > 0;)
        firstChord[size_t(owner[k])] = k;
    for (int c = contours; c >= 1; --c)
        firstChord[size_t(c)] = std::min(firstChord[size_t(c)], firstChord[size_t(c) + 1]);
    auto within = [](const GridBox& p, const GridBox& q) {
        return q.x0 <= p.x0 && p.x1 <= q.x1 && q.y0 <= p.y0 && p.y1 <= q.y1;
    };
    involved->assign(size_t(contours) + 1, 0);
    int meeting = 0;
    for (int c = 1; c <= contours; ++c) {
        meeting += meets[size_t(c)];
        bool in = meets[size_t(c)];
        const size_t at = firstChord[size_t(c)];
        auto holds = [&](int outer, int inner) {
            const size_t from = firstChord[size_t(outer)], to = firstChord[size_t(outer) + 1];
            const size_t point = firstChord[size_t(inner)];
            return within(contourBoxes[size_t(inner)], contourBoxes[size_t(outer)]) && point < chords.size()
                   && cninsidechords(chords, from, to, chords[point].first);
        };
        for (int m = 1; m <= contours && !in && at < firstChord[size_t(c) + 1]; ++m)
            in = m != c && meets[size_t(m)] && (holds(m, c) || holds(c, m));
        (*involved)[size_t(c)] = in;
    }
    return meeting;
}

} // namespace

bool cnshapeslaidover(const int16_t* table, const int16_t* kinds, const float* x, const float* y, int n)
{
    std::vector<char> misdirected(size_t(cntablecount(table)) + 1, 0);
    bool any = false;
    // A contour of fewer than three points fills nothing, whichever way it
    // is said to run (DejaVu Sans' dotted letters hold one of a point).
    forcontourdirections(table, [&](int c, int direction, int outerDirection, bool holeDepth, int points) {
        misdirected[size_t(c)] = points >= 3 && direction != 0 && outerDirection != 0
                                 && holeDepth == (direction == outerDirection);
        any = any || misdirected[size_t(c)];
    });
    if (!any)
        return false;
    std::vector<char> involved, near;
    if (cnunioncontours(table, kinds, x, y, n, &involved, &near) < 0)
        return false;
    for (size_t c = 1; c < misdirected.size(); ++c)
        if (misdirected[c] && near[c])
            return true;
    return false;
}

// The inward pass shrinks every outer contour on its own and subtracts only
// holes, so of two outer contours that overlap (a cedilla drawn into its c)
// each would shrink inside the other, and the junction would fall apart.
// Before a set shrinks the outline, overlapping outer contours are united by
// the overlap package, as the Hidden Lines tool unites them. Only the
// contours a union can change go to it, with the others behind what it
// returns: it would hand them back refitted, at the cost of the whole
// conversion, and where no contour comes near another (the strokes of an
// ideograph reach over one another's boxes everywhere) the outline is its
// own union. A union that fails or does not fit leaves the outline as it
// was. A shape laid over another contour goes to the union before an
// outward set too, so that it grows with the contour it lies in. Returns
// whether the outer contours now lie apart.
bool cnunite(int16_t* kinds, float* x, float* y, int* n, int16_t* table, int tableSize)
{
    if (!cnoutersmeet(table, x, y, *n) && !cnshapeslaidover(table, kinds, x, y, *n))
        return true;
    const int contours = cntablecount(table);
    std::vector<int16_t> inKinds(kinds, kinds + *n), apartKinds;
    std::vector<float> inX(x, x + *n), inY(y, y + *n), apartX, apartY;
    std::vector<char> involvedContours;
    const int meeting = cnunioncontours(table, kinds, x, y, *n, &involvedContours);
    if (meeting == 0)
        return true;
    if (meeting > 0) {
        inKinds.clear(), inX.clear(), inY.clear();
        for (int c = 1; c <= contours; ++c) {
            const bool involved = involvedContours[size_t(c)];
            int direction = 0, depth = 0, first = 0, last = 0, st = 0;
            getcont_(table, &c, &direction, &depth, &first, &last, &st);
            auto& k = involved ? inKinds : apartKinds;
            auto& px = involved ? inX : apartX;
            auto& py = involved ? inY : apartY;
            k.insert(k.end(), kinds + first - 1, kinds + last);
            px.insert(px.end(), x + first - 1, x + last);
            py.insert(py.end(), y + first - 1, y + last);
        }
    }
    const int capacity = CN_WORK;
    // The package writes its output and work arrays before it reads them,
    // and reads a contour table only up to its last contour: none of them
    // is cleared, and the tables are copied as far as they reach.
    auto room = [](size_t size) { return std::make_unique_for_overwrite<float[]>(size); };
    auto kindRoom = [](size_t size) { return std::make_unique_for_overwrite<int16_t[]>(size); };
    auto outKinds = kindRoom(CN_WORK), workKinds = kindRoom(CN_WORK), workTable = kindRoom(size_t(tableSize));
    auto outX = room(CN_WORK), outY = room(CN_WORK), workX = room(CN_WORK), workY = room(CN_WORK);
    std::unique_ptr<float[]> wk[6];
    for (auto& w : wk)
        w = room(CN_WORK);
    auto tableWords = [tableSize](const int16_t* t) { return std::clamp(contour_get_split(t), 0, tableSize); };
    auto inTable = kindRoom(size_t(tableSize));
    int count = int(inKinds.size()), status = 0;
    // Without contours left apart the outline's own table serves.
    if (apartKinds.empty()) {
        std::copy(table, table + tableWords(table), inTable.get());
    } else if (cnnest(false, inKinds.data(), inX.data(), inY.data(), count, inTable.get(), tableSize) != 0) {
        return false;
    }
    const int inContours = cntablecount(inTable.get());
    const float tolerance = CN_UNION_TOLERANCE;
    const int operation = OVERLAP_UNION;
    hiddenlines_(inTable.get(), inKinds.data(), inX.data(), inY.data(), &count, &inContours, outKinds.get(),
                 outX.get(), outY.get(), &capacity, workTable.get(), &tableSize, workKinds.get(), workX.get(),
                 workY.get(), &capacity, wk[0].get(), wk[1].get(), wk[2].get(), wk[3].get(), wk[4].get(),
                 wk[5].get(), &tolerance, &operation, &status);
    if (status != 0 || count < 2 || count > CN_WORK)
        return false;
    // The package marks smooth joins as tangent points, which the glue
    // never hands to contouring: they become plain on-curve points.
    std::replace(outKinds.get(), outKinds.get() + count, int16_t(KIND_TANGENT), int16_t(KIND_CORNER));
    // The package finds a crossing once for each contour, and the hair-thin
    // edge between the two finds would be offset into a spike.
    cnmergenear(outKinds.get(), outX.get(), outY.get(), &count, CN_UNION_MERGE);
    cnflatseg_(&count, outKinds.get(), outX.get(), outY.get());
    if (count + int(apartKinds.size()) > CN_WORK)
        return false;
    std::copy(apartKinds.begin(), apartKinds.end(), outKinds.get() + count);
    std::copy(apartX.begin(), apartX.end(), outX.get() + count);
    std::copy(apartY.begin(), apartY.end(), outY.get() + count);
    count += int(apartKinds.size());
    if (cnnest(false, outKinds.get(), outX.get(), outY.get(), count, workTable.get(), tableSize) != 0)
        return false;
    std::copy(outKinds.get(), outKinds.get() + count, kinds);
    std::copy(outX.get(), outX.get() + count, x);
    std::copy(outY.get(), outY.get() + count, y);
    std::copy(workTable.get(), workTable.get() + tableWords(workTable.get()), table);
    *n = count;
    return true;
}

} // namespace contouring_detail
