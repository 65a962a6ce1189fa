/*
 * Prepares the contours of both sets in an element store for the search for their meeting points,
 * with all results written back into the store. The box pass comes first: the area pass takes each
 * contour's box centre as its origin, and the nesting pass uses the boxes to rule out contours
 * before the costlier point tests. Nesting is then settled by testing points of one contour
 * against another, moving to further points while the answer is "on the contour". Parents, senses
 * and layers follow once the depths of a whole set are known.
 */
#include "algorithms/set_phases.h"

#include "algorithms/element_store.h"
#include "algorithms/point_in_contour.h"

#include <algorithm>
#include <cmath>

namespace {

// Start value for inverted boxes: the largest sides begin at minus this and the smallest at plus
// this, so the first real box replaces all four.
const float EMPTY_BOX = 1e20f;
const float SET_MARGIN = 1.0f;
// A test point closer than this to the end of the piece it halves has not
// left the other contour: the two run together.
const float BISECTION_LIMIT = 1.0f;
const int BISECTION_STEPS = 200;

} // namespace

void setboxes_(ElementStore& store, ELEMENT_BOXES* boxes)
{
    // One slot more than the element count lets element numbers index the lists directly. Boxes of
    // an earlier call may survive the resize, so only arc tells whether an entry is valid.
    if (boxes) {
        const std::size_t n = std::size_t(std::max(store.ne, 0)) + 1;
        boxes->box.resize(n);
        boxes->arc.assign(n, -1);
    }
    for (int s = 1; s <= 2; ++s) {
        int first = store.firstContour(s), last = store.setend[std::size_t(s)];
        if (last < first)
            continue;
        float set[4] = {-EMPTY_BOX, EMPTY_BOX, -EMPTY_BOX, EMPTY_BOX};
        // Set 1 is handled first, so its box, margin included, is already stored when the elements
        // of set 2 are compared with it.
        const bool mark = s == 2 && store.setcase != 1;
        float set1[4] = {store.setbox(1, 1), store.setbox(1, 2), store.setbox(1, 3), store.setbox(1, 4)};
        for (int c = first; c <= last; ++c) {
            float box[4] = {-EMPTY_BOX, EMPTY_BOX, -EMPTY_BOX, EMPTY_BOX};
            for (int k = store.firstElement(c); k <= store.lastElement(c); ++k) {
                float e[4];
                const bool arc = isArcKind(store.elkind(k));
                store.elementBox(k, arc, &e[1], &e[0], &e[3], &e[2]);
                if (boxes && k >= 0 && std::size_t(k) < boxes->arc.size()) {
                    std::copy_n(e, 4, boxes->box[std::size_t(k)].begin());
                    boxes->arc[std::size_t(k)] = arc ? 1 : 0;
                }
                box[0] = std::max(box[0], e[0]);
                box[1] = std::min(box[1], e[1]);
                box[2] = std::max(box[2], e[2]);
                box[3] = std::min(box[3], e[3]);
                // The kind test keeps the mark from being added twice to an element that already
                // carries it.
                if (mark && store.elkind(k) < ELEMENT_NEAR_OTHER_SET && boxesOverlap(e, set1))
                    store.elkind(k) += ELEMENT_NEAR_OTHER_SET;
            }
            store.cxmax(c) = box[0];
            store.cxmin(c) = box[1];
            store.cymax(c) = box[2];
            store.cymin(c) = box[3];
            set[0] = std::max(set[0], box[0]);
            set[1] = std::min(set[1], box[1]);
            set[2] = std::max(set[2], box[2]);
            set[3] = std::min(set[3], box[3]);
        }
        store.setbox(s, 1) = set[0] + SET_MARGIN;
        store.setbox(s, 2) = set[1] - SET_MARGIN;
        store.setbox(s, 3) = set[2] + SET_MARGIN;
        store.setbox(s, 4) = set[3] - SET_MARGIN;
    }
}

void setareas_(ElementStore& store, const std::vector<char>* only)
{
    if (store.setcase != 0)
        return;
    for (int c = 1; c <= store.setend[2]; ++c) {
        // Contours beyond the end of the list count as not selected.
        if (only && (std::size_t(c) >= only->size() || !(*only)[std::size_t(c)]))
            continue;
        // Measuring from the box centre keeps the products small, so less precision is lost for
        // contours far from the origin.
        double mx = (double(store.cxmax(c)) + store.cxmin(c)) / 2, my = (double(store.cymax(c)) + store.cymin(c)) / 2;
        double sum = 0;
        int first = store.firstElement(c), last = store.lastElement(c);
        for (int k = first; k <= last; ++k) {
            // The first round takes the closing pair: elements 5 to 7 give the pairs 7-5, 5-6 and
            // 6-7.
            int start = k == first ? last : k - 1;
            int end = k == first ? first : k;
            // The pair runs from the start of element `start` to the start of
            // the element after it.
            double px = store.elx(start), py = store.ely(start), qx = store.elx(end), qy = store.ely(end);
            sum += (px - mx) * (qy - my) - (py - my) * (qx - mx);
            if (!isArcKind(store.elkind(start)))
                continue;
            double cx = store.elcx(start), cy = store.elcy(start), r = store.elr(start);
            // w is r squared times the sine of the arc's angle, so the term added below is twice
            // the area between chord and arc, negative for a clockwise arc. From (1, 0) to (0, 1)
            // about the origin, w is 1 and 0.571 is added. The arcsine covers at most a quarter
            // turn.
            double w = (px - cx) * (qy - cy) - (py - cy) * (qx - cx);
            double t = r * r;
            if (t <= 0)
                continue;
            // An arc whose ends stray from its circle may not push the sine
            // beyond 1.
            sum += t * std::asin(std::clamp(w / t, -1.0, 1.0)) - w;
        }
        store.carea(c) = float(sum);
    }
}

void elmid_(const float* x0, const float* y0, const float* x1, const float* y1, const float* r, const int* kind,
            float* mx, float* my)
{
    *mx = (*x0 + *x1) / 2;
    *my = (*y0 + *y1) / 2;
    if (*kind != ELEMENT_ARC && *kind != ELEMENT_ARC + ELEMENT_NEAR_OTHER_SET)
        return;
    float dx = *x1 - *x0, dy = *y1 - *y0, sq = dx * dx + dy * dy;
    // Ends this close give no usable chord direction, and the division by the length below could
    // be by zero.
    if (sq < 1e-7f)
        return;
    float c = std::sqrt(sq), ux = dx / c, uy = dy / c;
    // The chord's middle moves by the arc's height, to the right of the direction of travel for a
    // positive radius. From (0, 0) to (6, 0) with radius 5, rad is 64, t is 5 - 4 = 1 and the
    // result is (3, -1). A chord as long as the diameter or longer moves by the full radius.
    float rad = 4 * *r * *r - sq;
    float t = std::fabs(*r) - (rad > 0 ? std::sqrt(rad) / 2 : 0);
    t = std::copysign(t, *r);
    *mx += t * uy;
    *my -= t * ux;
}

namespace {

// Where contour c lies against contour d: -1 inside, +1 outside; 0 when no
// point of c off d can be found. The test point is the middle of c's
// second-to-last element, then the first element start off d, then points
// halving c's longest element towards its start.
int nestingSide(const ElementStore& s, int c, int d)
{
    const int first = s.firstElement(c), last = s.lastElement(c);
    int e = last - 1 >= first ? last - 1 : last;
    float ex, ey, mx, my, r = s.elr(e);
    int kind = s.elkind(e);
    s.endPoint(e, &ex, &ey);
    float sx = s.elx(e), sy = s.ely(e);
    elmid_(&sx, &sy, &ex, &ey, &r, &kind, &mx, &my);
    int res;
    ptinel_(s, &mx, &my, &d, &res);
    if (res != 0)
        return res;
    for (int k = first; k <= last; ++k) {
        float px = s.elx(k), py = s.ely(k);
        ptinel_(s, &px, &py, &d, &res);
        if (res != 0)
            return res;
    }
    int longest = first;
    float best = -1;
    for (int k = first; k <= last; ++k) {
        float qx, qy;
        s.endPoint(k, &qx, &qy);
        float sq = (qx - s.elx(k)) * (qx - s.elx(k)) + (qy - s.ely(k)) * (qy - s.ely(k));
        // Starting from -1 lets even an element of zero length be chosen.
        if (sq > best) {
            best = sq;
            longest = k;
        }
    }
    float qx, qy;
    s.endPoint(longest, &qx, &qy);
    r = s.elr(longest);
    kind = s.elkind(longest);
    float lx = s.elx(longest), ly = s.ely(longest);
    // The start and radius stay fixed while the end moves to the last midpoint, so the points stay
    // on the element. On a line of length 8 they lie 4, 2 and 1 from the start; the next step of
    // 0.5 gives up.
    for (int step = 0; step < BISECTION_STEPS; ++step) {
        elmid_(&lx, &ly, &qx, &qy, &r, &kind, &mx, &my);
        if (std::hypot(mx - qx, my - qy) < BISECTION_LIMIT)
            return 0;
        ptinel_(s, &mx, &my, &d, &res);
        if (res != 0)
            return res;
        qx = mx;
        qy = my;
    }
    return 0;
}

} // namespace

void setnest_(ElementStore& store, int* status)
{
    *status = 0;
    const int nlayer = store.nlayer >= 1 ? store.nlayer : 1;
    for (int s = 1; s <= 2; ++s) {
        const int first = store.firstContour(s), last = store.setend[std::size_t(s)];
        for (int c = first; c <= last; ++c) {
            store.cdepth(c) = 0;
            store.cparent(c) = 0;
            for (int d = first; d <= last; ++d) {
                // Only a contour whose box encloses c's box, give or take the margin, can contain
                // c.
                if (d == c || store.cxmax(d) < store.cxmax(c) - SET_MARGIN || store.cxmin(d) > store.cxmin(c) + SET_MARGIN
                    || store.cymax(d) < store.cymax(c) - SET_MARGIN || store.cymin(d) > store.cymin(c) + SET_MARGIN)
                    continue;
                int side = nestingSide(store, c, d);
                if (side == 0) {
                    *status = 1;
                    return;
                }
                if (side < 0) {
                    // Tested before the depth grows, so that cinside is not written past its
                    // capacity.
                    if (store.cdepth(c) >= ELEMENT_NESTING_CAPACITY) {
                        *status = 1;
                        return;
                    }
                    ++store.cdepth(c);
                    store.cinside(store.cdepth(c), c) = d;
                }
            }
        }
        // A second pass, because choosing a parent needs the final depths of the containing
        // contours.
        for (int c = first; c <= last; ++c) {
            int depth = store.cdepth(c);
            // The innermost container is itself one level less deep: at depth 3, with containers
            // of depths 0, 1 and 2, the last is the parent. At depth 0 the parent stays 0.
            for (int j = 1; j <= depth && store.cparent(c) == 0; ++j)
                if (store.cdepth(store.cinside(j, c)) >= depth - 1)
                    store.cparent(c) = store.cinside(j, c);
            // The sense flips after every nlayer depths, and layers count from 1 to nlayer within
            // each group. With two layers, depths 0 to 3 give senses 1, 1, -1, -1 and layers 1, 2,
            // 1, 2.
            store.csense(c) = (depth / nlayer) % 2 == 0 ? 1 : -1;
            int layer = (depth + 1) % nlayer;
            store.clayer(c) = layer == 0 ? nlayer : layer;
        }
    }
}
