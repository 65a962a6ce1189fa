#include "algorithms/point_in_contour.h"

#include "algorithms/element_store.h"

#include <algorithm>
#include <cmath>

namespace {

const float TOLERANCE = 0.05f;  // half width of the band about the point's vertical line
const float CENTRE_SQ = 1.0f;   // a point this close (squared) to an arc's centre follows the centre rule

// Where the start of the current element lies: left of the band, right of
// it, or in the band entered from the left or from the right.
enum State { LEFT_OF_BAND = 1, RIGHT_OF_BAND = 2, IN_FROM_LEFT = 3, IN_FROM_RIGHT = 4 };

class RayWalk {
public:
    RayWalk(const ElementStore& s, float x, float y)
        : s_(s), x_(x), y_(y), xl_(x - TOLERANCE), xr_(x + TOLERANCE), yl_(y - TOLERANCE), yh_(y + TOLERANCE)
    {
    }
    // +1, -1 or 0.
    int classify(int c);

private:
    static bool isArc(int kind)
    {
        // The kinds the store holds need no division.
        return kind == ELEMENT_ARC || kind == ELEMENT_ARC + ELEMENT_NEAR_OTHER_SET
            || (kind != ELEMENT_LINE && kind != ELEMENT_LINE + ELEMENT_NEAR_OTHER_SET
                && kind % ELEMENT_NEAR_OTHER_SET == ELEMENT_ARC);
    }
    // Whether an arc from y py to y qy about a centre at y cy passes the
    // point of its circle nearest the band from the left (or the right).
    static bool passesSide(bool left, float py, float qy, float cy, float r)
    {
        return left ? (py < qy ? (py <= cy && cy <= qy && r >= 0) : (qy <= cy && cy <= py && r <= 0))
                    : (py < qy ? (py <= cy && cy <= qy && r <= 0) : (qy <= cy && cy <= py && r >= 0));
    }
    // Walks from the current element over the elements that begin and end
    // on the band's left (or right) side and, arcs, never reach their
    // circle's point nearest the band: step changes nothing for those. Stops
    // at the first element step has work for, with current its number and
    // q, qx, qy its end (step i of the walk); true when the walk ends first.
    template <bool Left>
    bool passQuiet(int last, int n, int& i, int& current, int& q, float& qx, float& qy) const
    {
        float py = py_, cy = cy_, r = r_;
        bool arc = arc_;
        while (!(Left ? qx > xl_ : qx < xr_) && !(arc && passesSide(Left, py, qy, cy, r))) {
            current = q;
            if (++i > n)
                return true;
            py = qy;
            arc = isArc(s_.elkind(current));
            cy = s_.elcy(current);
            r = s_.elr(current);
            if (++q > last)
                q -= n;
            qx = s_.elx(q);
            qy = s_.ely(q);
        }
        return false;
    }
    // The element that starts at point k becomes the current one.
    void take(int k)
    {
        px_ = s_.elx(k);
        py_ = s_.ely(k);
        arc_ = isArc(s_.elkind(k));
        cx_ = s_.elcx(k);
        cy_ = s_.elcy(k);
        r_ = s_.elr(k);
        rho_ = std::fabs(r_);
        measured_ = false;
    }
    // The point's distance from the arc's centre, taken when a rule needs
    // it: most elements pass the band far off.
    void measure()
    {
        if (measured_)
            return;
        dsq_ = (x_ - cx_) * (x_ - cx_) + (y_ - cy_) * (y_ - cy_);
        d_ = std::sqrt(dsq_);
        measured_ = true;
    }
    bool passesTop() const { return (px_ < x_ && r_ < 0) || (x_ < px_ && r_ > 0); }
    bool passesBottom() const { return (px_ < x_ && r_ > 0) || (x_ < px_ && r_ < 0); }
    bool yBetween(float a, float b) const { return std::min(a, b) <= y_ && y_ <= std::max(a, b); }
    void count() { ++count_; }

    // The rules; each returns true when the point lies on the contour.
    bool step(float qx, float qy);
    bool bulge(float qy);
    bool crossing(float qx, float qy);
    bool entering(float qx, float qy);
    bool lineInBand(float qx, float qy);
    bool arcInBand(float qx, float qy);
    bool lineDistance(float qx, float qy, bool within_y_range) const;

    const ElementStore& s_;
    const float x_, y_, xl_, xr_, yl_, yh_;
    int state_ = LEFT_OF_BAND;
    int count_ = 0;
    float px_ = 0, py_ = 0;
    bool arc_ = false;
    float cx_ = 0, cy_ = 0, r_ = 0, rho_ = 0, dsq_ = 0, d_ = 0;
    bool measured_ = false;
};

bool RayWalk::lineDistance(float qx, float qy, bool within_y_range) const
{
    if (within_y_range && !yBetween(py_, qy))
        return false;
    float dx = qx - px_, dy = qy - py_, len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0))
        return false;
    float ux = dx / len, uy = dy / len;
    float s = (y_ - py_) * ux - (x_ - px_) * uy;
    return std::fabs(s) < TOLERANCE;
}

// c: both ends on one side of the band, the arc reaching into it.
bool RayWalk::bulge(float qy)
{
    measure();
    if (std::min(py_, qy) <= yh_ && std::max(py_, qy) >= yl_ && d_ <= rho_ + TOLERANCE) {
        if (d_ > rho_ - TOLERANCE)
            return true;
        count();
    }
    return false;
}

// d: the element runs from one side of the band to the other.
bool RayWalk::crossing(float qx, float qy)
{
    if (!arc_) {
        if (std::max(py_, qy) < yl_)
            return false;
        if (std::min(py_, qy) >= yh_) {
            count();
            return false;
        }
        float yi = py_ + (x_ - px_) / (qx - px_) * (qy - py_);
        if (y_ < yi)
            count();
        return lineDistance(qx, qy, false);
    }
    if (cy_ + rho_ < yl_)
        return false;
    if (cy_ - rho_ >= yh_) {
        count();
        return false;
    }
    measure();
    if (dsq_ < CENTRE_SQ || d_ < rho_ - TOLERANCE) {
        if (passesTop())
            count();
    } else if (d_ < rho_ + TOLERANCE) {
        if (y_ > cy_)
            return passesTop();
        if (passesBottom())
            return true;
        count();
    } else {
        float yi = py_ + (x_ - px_) / (qx - px_) * (qy - py_);
        if (y_ < yi)
            count();
    }
    return false;
}

// e: the element ends in the band; the state has just been set.
bool RayWalk::entering(float qx, float qy)
{
    if (yl_ < qy && qy < yh_)
        return true;
    if (!arc_)
        return lineDistance(qx, qy, true);
    measure();
    if (dsq_ < CENTRE_SQ || d_ > rho_ + TOLERANCE)
        return false;
    if (d_ < rho_ - TOLERANCE) {
        if (py_ < qy) {
            if (py_ <= y_ && y_ <= qy && passesBottom())
                state_ = 7 - state_;
        } else if (qy <= y_ && y_ <= py_ && passesTop()) {
            count();
            state_ = 7 - state_;
        }
        return false;
    }
    // On the circle: the arc's start decides on which side it meets the
    // point's vertical line.
    if (cx_ >= xr_) {
        if (r_ > 0 ? qy <= y_ : y_ <= qy)
            return px_ >= x_ || (r_ > 0 ? y_ <= cy_ : y_ >= cy_);
    } else if (cx_ <= xl_) {
        if (r_ > 0 ? y_ <= qy : qy <= y_)
            return px_ <= x_ || (r_ > 0 ? y_ >= cy_ : y_ <= cy_);
    }
    return false;
}

// f and g: a line from a point in the band.
bool RayWalk::lineInBand(float qx, float qy)
{
    bool stays = state_ == IN_FROM_LEFT ? (xl_ < qx && qx < xr_) : (xl_ < qx && qx <= xr_);
    if (stays) {
        if (py_ > y_)
            return !(qy >= yh_);
        if (py_ < y_)
            return !(qy <= yl_);
        return false;
    }
    bool to_right = state_ == IN_FROM_LEFT ? qx >= xr_ : qx > xr_;
    if (to_right) {
        if (state_ == IN_FROM_LEFT && y_ < py_)
            count();
        state_ = RIGHT_OF_BAND;
    } else {
        if (state_ == IN_FROM_RIGHT && y_ < py_)
            count();
        state_ = LEFT_OF_BAND;
    }
    return lineDistance(qx, qy, true);
}

// i: an arc from a point in the band.
bool RayWalk::arcInBand(float qx, float qy)
{
    measure();
    if (qx <= xl_ || qx >= xr_) {
        bool right = qx > x_;
        if (dsq_ >= CENTRE_SQ && d_ <= rho_ + TOLERANCE) {
            if (d_ < rho_ - TOLERANCE) {
                bool up = py_ < qy;
                bool turns_back = up ? (right ? r_ <= 0 : r_ >= 0) : (right ? r_ >= 0 : r_ <= 0);
                if (yBetween(py_, qy) && turns_back) {
                    bool skip = ((right && state_ == IN_FROM_LEFT) || (!right && state_ == IN_FROM_RIGHT)) && py_ > y_;
                    if (!skip)
                        count();
                    state_ = right ? RIGHT_OF_BAND : LEFT_OF_BAND;
                    return false;
                }
            } else {
                if (cx_ >= xr_) {
                    if (r_ > 0 ? y_ <= py_ : py_ <= y_) {
                        if (qx >= x_ || (r_ > 0 ? y_ >= cy_ : y_ <= cy_))
                            return true;
                    }
                } else if (cx_ <= xl_) {
                    if (r_ > 0 ? py_ <= y_ : y_ <= py_) {
                        if (qx <= x_ || (r_ > 0 ? y_ <= cy_ : y_ >= cy_))
                            return true;
                    }
                }
            }
        }
        if (right) {
            if (state_ != IN_FROM_RIGHT && y_ < py_)
                count();
            state_ = RIGHT_OF_BAND;
        } else {
            if (state_ != IN_FROM_LEFT && y_ < py_)
                count();
            state_ = LEFT_OF_BAND;
        }
        return false;
    }
    if (yl_ < qy && qy < yh_)
        return true;
    if (!yBetween(py_, qy))
        return false;
    if (double(d_) <= double(rho_) - double(TOLERANCE)) {
        if (state_ == IN_FROM_RIGHT && (py_ <= qy || r_ >= 0) && (qy <= py_ || r_ <= 0)) {
            state_ = IN_FROM_LEFT;
            if (y_ < py_)
                count();
        } else if (state_ == IN_FROM_LEFT && (py_ <= qy || r_ <= 0) && (qy <= py_ || r_ >= 0)) {
            state_ = IN_FROM_RIGHT;
            if (y_ < py_)
                count();
        }
        return false;
    }
    return true;
}

bool RayWalk::step(float qx, float qy)
{
    switch (state_) {
    case LEFT_OF_BAND:
        if (qx > xr_) {
            state_ = RIGHT_OF_BAND;
            return crossing(qx, qy);
        }
        if (qx > xl_) {
            state_ = IN_FROM_LEFT;
            return entering(qx, qy);
        }
        if (arc_ && passesSide(true, py_, qy, cy_, r_) && cx_ + rho_ >= xl_)
            return bulge(qy);
        return false;
    case RIGHT_OF_BAND:
        if (qx < xl_) {
            state_ = LEFT_OF_BAND;
            return crossing(qx, qy);
        }
        if (qx < xr_) {
            state_ = IN_FROM_RIGHT;
            return entering(qx, qy);
        }
        if (arc_ && passesSide(false, py_, qy, cy_, r_) && cx_ - rho_ <= xr_)
            return bulge(qy);
        return false;
    default:
        return arc_ ? arcInBand(qx, qy) : lineInBand(qx, qy);
    }
}

int RayWalk::classify(int c)
{
    const int first = s_.firstElement(c), last = s_.lastElement(c);
    // Start from a point outside the band: the last point when it is, so
    // that the walk runs over the points in order.
    int start = 0;
    if (s_.elx(last) < xl_ || s_.elx(last) > xr_) {
        start = last;
    } else {
        for (int k = first; k < last && start == 0; ++k)
            if (s_.elx(k) < xl_ || s_.elx(k) > xr_)
                start = k;
    }
    if (start == 0)
        return 0;
    state_ = s_.elx(start) < xl_ ? LEFT_OF_BAND : RIGHT_OF_BAND;
    take(start);
    const int n = last - first + 1;
    int current = start;
    for (int i = 1; i <= n; ++i) {
        int q = start + i;
        if (q > last)
            q -= n;
        float qx = s_.elx(q), qy = s_.ely(q);
        if (state_ == LEFT_OF_BAND || state_ == RIGHT_OF_BAND) {
            // Most elements begin and end on one side of the band, and all
            // but a few arcs among them never reach the circle's point
            // nearest the band: of those only the ends, kinds, centres'
            // heights and radii are read.
            const int taken = current;
            const bool done = state_ == LEFT_OF_BAND ? passQuiet<true>(last, n, i, current, q, qx, qy)
                                                     : passQuiet<false>(last, n, i, current, q, qx, qy);
            if (done)
                return count_ % 2 == 1 ? -1 : 1;
            if (current != taken)
                take(current);
        }
        if (step(qx, qy))
            return 0;
        take(q);
        current = q;
    }
    return count_ % 2 == 1 ? -1 : 1;
}

} // namespace

void ptinel_(const ElementStore& store, const float* x, const float* y, const int* c, int* res)
{
    *res = 1;
    if (*c < 1 || *c > store.nc)
        return;
    *res = RayWalk(store, *x, *y).classify(*c);
}
