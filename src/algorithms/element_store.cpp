/*
 * Stores contours as runs of line and arc elements numbered from 1, where each element keeps only
 * its start and takes the next one's start as its end, wrapping round at the contour's last.
 * Elements are appended into room reserved beforehand, then sealed by closing the contour; lookup,
 * area and end points rely on those recorded ends. Dividing into two sets comes last, since it
 * works on the count of closed contours.
 */
#include "algorithms/element_store.h"

#include "outline/geo_primitives.h"

#include <cmath>

namespace {

const double TWO_PI = 6.283185307179586;

} // namespace

void ElementStore::clear()
{
    // The arrays keep their size for the next fill. lastContour_ can stay stale because contourOf
    // checks it against the current ends.
    ne = 0;
    nc = 0;
    setend = {};
    setcase = 3;
    cend_[0] = 0;
}

void ElementStore::reserveElements(int elements)
{
    if (elements <= capacity())
        return;
    const size_t n = size_t(elements);
    for (auto* v : {&elx_, &ely_, &elcx_, &elcy_, &elr_})
        v->resize(n);
    elkind_.resize(n);
    elpkind_.resize(n);
}

int ElementStore::add(int kind, float x, float y, float centre_x, float centre_y, float radius, int point_kind)
{
    // A full store returns 1 and changes nothing; it does not grow here.
    if (ne >= capacity())
        return 1;
    ++ne;
    elx(ne) = x;
    ely(ne) = y;
    elcx(ne) = centre_x;
    elcy(ne) = centre_y;
    elr(ne) = radius;
    elkind(ne) = kind;
    elpkind(ne) = point_kind;
    return 0;
}

int ElementStore::addLine(float x, float y, int point_kind)
{
    return add(ELEMENT_LINE, x, y, 0, 0, 0, point_kind);
}

int ElementStore::addArc(float x, float y, float centre_x, float centre_y, float radius, int point_kind)
{
    return add(ELEMENT_ARC, x, y, centre_x, centre_y, radius, point_kind);
}

int ElementStore::closeContour()
{
    // Refusing an empty contour keeps the ends strictly rising, which contourOf depends on.
    if (nc >= ELEMENT_CONTOUR_CAPACITY || ne <= cend(nc))
        return 1;
    ++nc;
    cend(nc) = ne;
    return 0;
}

int ElementStore::contourOf(int k) const
{
    if (k < 1 || k > cend(nc))
        return 0;
    // The walks over the elements ask for them in order: the contour of the
    // last answer mostly holds k too. The contours' ends rise strictly, so
    // it is the one the search below would find.
    const int last = lastContour_;
    if (last >= 1 && last <= nc && cend(last - 1) < k && k <= cend(last))
        return last;
    // Finds the first contour whose end reaches k: with ends 4, 7, 12 and k = 5, hi drops to 2,
    // then lo rises to 2.
    int lo = 1, hi = nc;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (cend(mid) < k)
            lo = mid + 1;
        else
            hi = mid;
    }
    lastContour_ = lo;
    return lo;
}

void ElementStore::endPoint(int k, float* x, float* y) const
{
    int c = contourOf(k);
    int next = (c == 0 || k < lastElement(c)) ? k + 1 : firstElement(c);
    // The newest element of an unclosed contour has no successor, so it ends at its own start.
    if (next > ne)
        next = k;
    *x = elx(next);
    *y = ely(next);
}

double ElementStore::contourArea(int c) const
{
    if (c < 1 || c > nc)
        return 0;
    double area = 0;
    for (int k = firstElement(c); k <= lastElement(c); ++k) {
        float ex, ey;
        endPoint(k, &ex, &ey);
        double sx = elx(k), sy = ely(k);
        area += (sx * ey - double(ex) * sy) / 2;
        // The remainder drops a near-other-set mark, so marked arcs still count.
        if (elkind(k) % ELEMENT_NEAR_OTHER_SET != ELEMENT_ARC)
            continue;
        // The circular segment between the chord and the arc, swept in the
        // arc's own sense: it widens a counter-clockwise arc's contour and
        // narrows a clockwise one's.
        double cx = elcx(k), cy = elcy(k), r = elr(k);
        double a0 = std::atan2(sy - cy, sx - cx), a1 = std::atan2(ey - cy, ex - cx);
        double sweep = r > 0 ? a1 - a0 : a0 - a1;
        // The difference may be negative and fmod keeps the sign, hence the added turns: -3π/2
        // becomes π/2. Coinciding ends give 0, not a full circle.
        sweep = std::fmod(sweep + 2 * TWO_PI, TWO_PI);
        double segment = r * r / 2 * (sweep - std::sin(sweep));
        area += r > 0 ? segment : -segment;
    }
    return area;
}

void ElementStore::elementBox(int k, bool arc, float* xmin, float* xmax, float* ymin, float* ymax) const
{
    float x1 = elx(k), y1 = ely(k), x2, y2;
    endPoint(k, &x2, &y2);
    *xmin = fminOrdered(x1, x2);
    *xmax = fmaxOrdered(x1, x2);
    *ymin = fminOrdered(y1, y2);
    *ymax = fmaxOrdered(y1, y2);
    if (!arc)
        return;
    float cx = elcx(k), cy = elcy(k), r = std::fabs(elr(k));
    bool counter_clockwise = elr(k) > 0;
    // Ends on opposite sides of the centre mean the arc passes its top or bottom, and direction
    // tells which: counter-clockwise from (3, 4) to (-3, 4) about the origin raises ymax to 5.
    int sx = x1 >= cx ? 1 : -1, ex = x2 >= cx ? 1 : -1;
    if (sx == 1 && ex == -1) {
        if (counter_clockwise)
            *ymax = cy + r;
        else
            *ymin = cy - r;
    } else if (sx == -1 && ex == 1) {
        if (counter_clockwise)
            *ymin = cy - r;
        else
            *ymax = cy + r;
    }
    int sy = y1 >= cy ? 1 : -1, ey = y2 >= cy ? 1 : -1;
    if (sy == 1 && ey == -1) {
        if (counter_clockwise)
            *xmin = cx - r;
        else
            *xmax = cx + r;
    } else if (sy == -1 && ey == 1) {
        if (counter_clockwise)
            *xmax = cx + r;
        else
            *xmin = cx - r;
    }
}

void ElementStore::divideSets(int set1_last)
{
    setend[1] = set1_last < 0 ? 0 : set1_last > nc ? nc : set1_last;
    setend[2] = nc;
    bool empty1 = setend[1] == 0, empty2 = setend[2] == setend[1];
    // 0 means both sets hold contours, 1 or 2 names the only empty set, 3 means both are empty.
    setcase = empty1 && empty2 ? 3 : empty1 ? 1 : empty2 ? 2 : 0;
}
