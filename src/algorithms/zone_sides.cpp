// Zone chains and the side of the other contour each zone end leaves on:
// the zones along every contour are listed, zones overlapping on a contour
// form chains of two, and every zone end is marked inside or outside the
// other contour and with the direction in which the result continues.
#include "algorithms/boundary_trace.h"

#include "algorithms/element_intersection.h"
#include "algorithms/intersection_search.h"
#include "algorithms/point_in_contour.h"
#include "algorithms/set_phases.h"

#include <cmath>
#include <cstdlib>

namespace {

// A corner direction is taken from the first point at least this far away.
const float CORNER_REACH_SQ = 0.0025f;
// A contour that turns back on itself closer than this leaves the zone end
// undecided.
const float TURN_BACK = 0.1f;
// Zone ends this close to an element's end lie at its vertex.
const float AT_VERTEX = 0.05f;
// This is a length of 0.01 squared. An element whose ends lie closer together gives no usable
// direction, so sideclass_ treats it as a vertex.
const float DEGENERATE_SQ = 0.0001f;

// Positive when b points counterclockwise of a, with y upwards; for unit vectors it is the sine of
// the angle between them.
float cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// Marks the direction of the result at a zone end: a lower end turns
// negative when the result lies behind it, an upper end when it lies ahead.
void markDirection(BoundaryTrace& bt, int row, int s, int p)
{
    // Working from the magnitude lets a second marking replace the first instead of toggling it.
    // With p = 0 the type stays positive.
    int& t = bt.type(row, s);
    int a = std::abs(t);
    if (isZoneLowerEnd(a))
        t = p > 0 ? -a : a;
    else if (isZoneUpperEnd(a))
        t = p < 0 ? -a : a;
}

// Signed value v (inside -1, outside +1) as the row's end code, keeping how
// far the end had been moved.
void setSide(BoundaryTrace& bt, int row, int s, int f, int v)
{
    // The code changes form here, from f * 10 plus a digit to plus or minus f, with 3 used when f
    // is 0. So f = 2 with v = -1 gives -2, and f = 0 with v = 1 gives 3.
    bt.code(row, s) = (v < 0 ? -1 : 1) * (f != 0 ? f : 3);
    const int o = 3 - s;
    const int co = bt.contour(row, o);
    // markDirection looks only at the sign of this product, so csense and sgn each reverse the
    // direction when negative.
    markDirection(bt, row, s, bt.st.csense(co) * (v < 0 ? -1 : 1) * bt.od.sgn[std::size_t(s)]);
}

} // namespace

// Builds the zone lists that sideprobe_ walks, so it has to run first. Zone numbers run on across
// the contours of a set because n refers to the running count in nzl; czlfst and czllst hold each
// contour's range. A status of 1 leaves the lists partly filled.
void zonechain_(BoundaryTrace& bt, int* status)
{
    *status = 0;
    const ElementStore& st = bt.st;
    for (int s = 1; s <= 2; ++s) {
        for (int c = st.firstContour(s); c <= st.setend[std::size_t(s)]; ++c) {
            const int p1 = bt.od.cipfst(c), pl = bt.od.ciplst(c);
            if (p1 <= 0)
                continue;
            // 1: zones running over the contour's start.
            int depth = 0, w = p1 - 1;
            // A zone whose upper end is not behind its lower end runs over the contour's start.
            // depth counts such zones and w keeps the furthest of their upper ends; if there are
            // none, w stays p1 - 1 and the listing starts at p1.
            for (int j = p1; j <= pl; ++j) {
                int r = bt.rowAt(j, s);
                if (!isZoneLowerEnd(bt.type(r, s)))
                    continue;
                int up = bt.od.ipgpos(bt.group(r, s), 2, s);
                if (up <= j) {
                    ++depth;
                    if (up > w)
                        w = up;
                }
            }
            // 2: the first place where no zone is open.
            if (w >= p1) {
                // The zones over the start count as open already. If positions 1 to 4 hold lower
                // B, upper A, upper B, lower A, depth starts at 1 and goes 2, 1, 0, so w becomes 3
                // and the listing visits 4, 1, 2, 3. Starting anywhere else would split the chain
                // of A and B.
                int j = p1;
                for (;; ++j) {
                    if (j > pl) {
                        *status = 1;
                        return;
                    }
                    int t = bt.type(bt.rowAt(j, s), s);
                    if (isZoneLowerEnd(t))
                        ++depth;
                    else if (isZoneUpperEnd(t))
                        --depth;
                    if (depth <= 0)
                        break;
                }
                w = j;
            }
            // 3: the zones from there round the contour.
            depth = 0;
            bt.czlfst(c) = 0;
            for (int step = 0; step < pl - p1 + 1; ++step) {
                int j = w + 1 + step;
                if (j > pl)
                    j -= pl - p1 + 1;
                int r = bt.rowAt(j, s);
                int t = bt.type(r, s);
                int g = bt.group(r, s);
                int& n = bt.nzl[std::size_t(s)];
                if (isZoneLowerEnd(t)) {
                    ++depth;
                    if (n >= TRACE_ZONES) {
                        *status = 1;
                        return;
                    }
                    ++n;
                    if (depth == 1) {
                        bt.zlgrp(n, s) = g;
                        bt.zlopen(n, s) = 1;
                    } else {
                        // A predecessor that is already negative belongs to a chain, so a third
                        // zone joining it is refused here.
                        if (n - 1 < 1 || bt.zlgrp(n - 1, s) < 0 || bt.czlfst(c) == 0) {
                            *status = 1;
                            return;
                        }
                        // A negative group marks a chained zone: overlapping groups 5 and 7 are
                        // stored as -5 and -7, the first with zlopen 1, the second with 0.
                        bt.zlgrp(n - 1, s) = -bt.zlgrp(n - 1, s);
                        bt.zlgrp(n, s) = -g;
                        bt.zlopen(n, s) = 0;
                        ++bt.zlchain[std::size_t(s)];
                    }
                    bt.zlclose(n, s) = 0;
                    if (bt.czlfst(c) == 0)
                        bt.czlfst(c) = n;
                    bt.czllst(c) = n;
                } else if (isZoneUpperEnd(t) && depth > 0) {
                    --depth;
                    // With two zones open, the upper end may belong to the latest zone or the one
                    // before, so the group decides. zlclose is 1 for the zone that ends the chain.
                    // If 5 opens, 7 opens, 7 closes and 5 closes, zone 7 has both zlopen and
                    // zlclose 0, which is how sideprobe_ recognises a nested zone.
                    int k = n;
                    if (std::abs(bt.zlgrp(k, s)) != g && k - 1 >= bt.czlfst(c))
                        --k;
                    bt.zlclose(k, s) = depth == 0 ? 1 : 0;
                }
            }
        }
    }
}

// Gives the unit directions in which the contour arrives at (index 0) and leaves (index 1) the
// start vertex of element e, both pointing along the contour. Short straight elements are skipped
// until a point far enough away is found. When flag is 1 the directions may be unset.
void cornertan_(BoundaryTrace& bt, const int* pc, const int* pe, float tx[2], float ty[2], int* flag)
{
    const ElementStore& st = bt.st;
    const int e = *pe;
    (void)pc;
    *flag = 0;
    const float qx = st.elx(e), qy = st.ely(e);
    auto arc_tangent = [&](int k, float x, float y, float* dx, float* dy) {
        // The tangent is the radius vector turned by a quarter, counterclockwise for a positive
        // elr and clockwise otherwise.
        float sigma = st.elr(k) > 0 ? 1.0f : -1.0f;
        *dx = sigma * -(y - st.elcy(k));
        *dy = sigma * (x - st.elcx(k));
    };
    for (int dir = 0; dir < 2; ++dir) {
        float dx = 0, dy = 0;
        bool found = false;
        int k = dir == 0 ? bt.previousElement(e) : e;
        while (!found) {
            if (dir == 0) {
                // Having come back to e without finding a distant point means that the contour
                // offers no direction here.
                if (k == e) {
                    *flag = 1;
                    return;
                }
                int after = bt.nextElement(k);
                // An arc ends the search whatever its length, since its tangent follows from the
                // centre and needs no distant point.
                if (isArcKind(st.elkind(k))) {
                    arc_tangent(k, st.elx(after), st.ely(after), &dx, &dy);
                    found = true;
                } else {
                    float x = st.elx(k), y = st.ely(k);
                    if ((x - qx) * (x - qx) + (y - qy) * (y - qy) >= CORNER_REACH_SQ) {
                        dx = qx - x;
                        dy = qy - y;
                        found = true;
                    }
                }
                if (!found)
                    k = bt.previousElement(k);
            } else {
                if (isArcKind(st.elkind(k))) {
                    arc_tangent(k, st.elx(k), st.ely(k), &dx, &dy);
                    found = true;
                } else {
                    int after = bt.nextElement(k);
                    float x = st.elx(after), y = st.ely(after);
                    if ((x - qx) * (x - qx) + (y - qy) * (y - qy) >= CORNER_REACH_SQ) {
                        dx = x - qx;
                        dy = y - qy;
                        found = true;
                    }
                    if (!found) {
                        k = after;
                        if (k == e) {
                            *flag = 1;
                            return;
                        }
                    }
                }
            }
        }
        float len = std::sqrt(dx * dx + dy * dy);
        if (len > 0) {
            dx /= len;
            dy /= len;
        }
        tx[dir] = dx;
        ty[dir] = dy;
    }
}

namespace {

// Side of the point (x, y) at the vertex that starts element e of contour co:
// +1 or -1; 0 when the contour turns back on itself there.
int cornerSide(BoundaryTrace& bt, int co, int e, float x, float y)
{
    float tx[2] = {}, ty[2] = {};
    int flag;
    cornertan_(bt, &co, &e, tx, ty, &flag);
    // The whole contour is too small for a direction. The sign follows carea because sideclass_
    // flips it again for a negative area, so the zone end always comes out as outside.
    if (flag)
        return bt.st.carea(co) < 0 ? -1 : 1;
    // a points from the vertex back along the arriving side and b along the leaving side, so the
    // two span the corner.
    float ax = -tx[0], ay = -ty[0], bx = tx[1], by = ty[1];
    float k = cross(ax, ay, bx, by);
    if (ax * bx + ay * by >= 0 && std::fabs(k) <= TURN_BACK)
        return 0;
    float wx = x - bt.st.elx(e), wy = y - bt.st.ely(e);
    float sa = cross(ax, ay, wx, wy), sb = cross(bx, by, wx, wy);
    // For k > 0 the contour turns right and the narrow wedge between a and b lies on its right,
    // hence +1 inside the wedge. Arriving east and leaving south gives a = (-1, 0), b = (0, -1)
    // and k = 1; an offset of (-1, -1) has sa = 1 and sb = -1, so the result is 1. For a left turn
    // the wedge is on the left and gives -1.
    if (k > 0)
        return sa > 0 && sb < 0 ? 1 : -1;
    return sa < 0 && sb > 0 ? -1 : 1;
}

} // namespace

// Settles the zone ends whose side follows from the local geometry and leaves the others with a
// last digit of 0 for sideprobe_. It must run once only, because setSide overwrites the codes it
// reads. Within the loop v is -1 for left and +1 for right of the other contour's direction of
// travel.
void sideclass_(BoundaryTrace& bt)
{
    const ElementStore& st = bt.st;
    for (int s = 1; s <= 2; ++s) {
        const int o = 3 - s;
        for (int n = 1; n <= bt.tb.nip; ++n) {
            int t = std::abs(bt.type(n, s));
            if (!isZoneLowerEnd(t) && !isZoneUpperEnd(t))
                continue;
            const int co = bt.contour(n, o), eo = bt.element(n, o);
            const int E = bt.code(n, s), d = E % 10, f = E / 10;
            const float x = bt.px(n, s), y = bt.py(n, s);
            int v = 0;
            // The two edge codes are compared whole, before the last digit is looked at on its
            // own.
            if (E == SECT_END_LEFT_EDGE) {
                v = -1;
            } else if (E == SECT_END_RIGHT_EDGE) {
                v = 1;
            } else if (d == 0) {
                continue;
            } else if (d == SECT_END_START_CAP) {
                v = cornerSide(bt, co, eo, x, y);
            } else if (d == SECT_END_END_CAP) {
                v = cornerSide(bt, co, bt.nextElement(eo), x, y);
            } else {
                const int e1 = bt.nextElement(eo);
                const float p0x = st.elx(eo), p0y = st.ely(eo), p1x = st.elx(e1), p1y = st.ely(e1);
                if ((p1x - p0x) * (p1x - p0x) + (p1y - p0y) * (p1y - p0y) < DEGENERATE_SQ) {
                    v = cornerSide(bt, co, eo, x, y);
                } else if (isArcKind(st.elkind(eo))) {
                    const float sigma = st.elr(eo) > 0 ? 1.0f : -1.0f, rho = std::fabs(st.elr(eo));
                    const float cx = st.elcx(eo), cy = st.elcy(eo), wx = x - cx, wy = y - cy;
                    // The cross product with the unit radius to an arc end measures how far the
                    // point is past that end, along the tangent. Within 0.05 of either end the
                    // neighbouring element matters too, so the corner test takes over. In between,
                    // being outside the circle means right of a counterclockwise arc and left of a
                    // clockwise one.
                    if (sigma * cross((p1x - cx) / rho, (p1y - cy) / rho, wx, wy) > -AT_VERTEX)
                        v = cornerSide(bt, co, e1, x, y);
                    else if (sigma * cross((p0x - cx) / rho, (p0y - cy) / rho, wx, wy) < AT_VERTEX)
                        v = cornerSide(bt, co, eo, x, y);
                    else
                        v = sigma * (wx * wx + wy * wy - rho * rho) >= 0 ? 1 : -1;
                } else {
                    // For an element from (0, 0) to (10, 0) and the point (4, 0.2), 6 remain to
                    // the end and 4 lie behind, so no vertex is near; the cross product is 0.2 and
                    // v becomes -1, left.
                    float len = std::sqrt((p1x - p0x) * (p1x - p0x) + (p1y - p0y) * (p1y - p0y));
                    float ux = (p1x - p0x) / len, uy = (p1y - p0y) / len;
                    if ((p1x - x) * ux + (p1y - y) * uy < AT_VERTEX)
                        v = cornerSide(bt, co, e1, x, y);
                    else if ((x - p0x) * ux + (y - p0y) * uy < AT_VERTEX)
                        v = cornerSide(bt, co, eo, x, y);
                    else
                        v = (y - p0y) * ux - (x - p0x) * uy > 0 ? -1 : 1;
                }
            }
            // The corner folds back on itself, so the end is handed to sideprobe_ with last digit
            // 0: f = 2 is stored as 20.
            if (v == 0) {
                bt.code(n, s) = f * 10;
                continue;
            }
            // Left is inside for a contour of positive area; a negative area swaps the two.
            int io = st.carea(co) < 0 ? -v : v;
            setSide(bt, n, s, f, io);
        }
    }
}

// Picks a point on the contour of set s between two zone ends, going from own to found in the
// given direction, to be tested against the other contour. It keeps away from both ends where it
// can, as the side is hard to tell there.
void zonesample_(BoundaryTrace& bt, int s, int own, int found, bool forwards, bool own_at_vertex,
                 bool found_at_vertex, float* x, float* y)
{
    const ElementStore& st = bt.st;
    const int e1 = bt.element(own, s), e2 = bt.element(found, s);
    const int c = st.contourOf(e1);
    const int count = st.lastElement(c) - st.firstElement(c) + 1;
    // Counts the element steps from own to found round the contour. With elements 1 to 10, going
    // forwards from 9 to 2 gives -7 + 10 = 3.
    int n = forwards ? e2 - e1 : e1 - e2;
    if (n < 0)
        n += count;
    if (n > 3)
        n = 3;
    const float dir = forwards ? 1.0f : -1.0f;
    auto mid = [&](float ax, float ay, float bx, float by, int e) {
        // Going backwards swaps the end points of the arc, so its radius must change sign to
        // describe the same piece.
        float r = st.elr(e) * dir;
        int kind = st.elkind(e);
        elmid_(&ax, &ay, &bx, &by, &r, &kind, x, y);
    };
    const float ox = bt.px(own, s), oy = bt.py(own, s), fx = bt.px(found, s), fy = bt.py(found, s);
    if (n == 0) {
        mid(ox, oy, fx, fy, e1);
    } else if (n == 1) {
        // The vertex the two elements share.
        const int later = forwards ? e2 : e1;
        // If just one end sits at this vertex, the vertex is no better than that end, so the
        // middle of the piece towards the other end is used.
        const float vx = st.elx(later), vy = st.ely(later);
        if (own_at_vertex && !found_at_vertex)
            mid(vx, vy, fx, fy, e2);
        else if (found_at_vertex && !own_at_vertex)
            mid(ox, oy, vx, vy, e1);
        else {
            *x = vx;
            *y = vy;
        }
    } else if (n == 2) {
        // The end points are taken in contour order whichever way the walk goes, so the radius
        // keeps its sign here.
        const int between = forwards ? bt.nextElement(e1) : bt.previousElement(e1);
        const int after = bt.nextElement(between);
        float ax = st.elx(between), ay = st.ely(between), bx = st.elx(after), by = st.ely(after);
        float r = st.elr(between);
        int kind = st.elkind(between);
        elmid_(&ax, &ay, &bx, &by, &r, &kind, x, y);
    } else {
        // This vertex has at least one whole element between it and either zone end.
        const int e = bt.previousElement(forwards ? e2 : e1);
        *x = st.elx(e);
        *y = st.ely(e);
    }
}

// Decides the ends that sideclass_ left open, using the neighbouring zone on the same contour. It
// needs the lists of zonechain_ and the codes of sideclass_; ends settled here can serve later
// ones in the same pass.
void sideprobe_(BoundaryTrace& bt, int* status)
{
    *status = 0;
    for (int s = 1; s <= 2; ++s) {
        const int o = 3 - s;
        for (int k = 1; k <= bt.nzl[std::size_t(s)]; ++k) {
            const int g = std::abs(bt.zlgrp(k, s));
            if (std::abs(bt.type(bt.endRow(g, 1, s), s)) != SECT_ZONE_LOWER)
                continue;
            for (int w = 1; w <= 2; ++w) {
                const int r = bt.endRow(g, w, s);
                if (bt.code(r, s) % 10 != 0)
                    continue;
                const int f = std::abs(bt.code(r, s)) / 10;
                const int cs = bt.contour(r, s), co = bt.contour(r, o);
                // 1: the partner of a chained zone must meet another contour.
                if (bt.zlgrp(k, s) < 0) {
                    // In a chain of two, the zone with zlopen 1 comes first, so its partner
                    // follows it; otherwise the partner precedes it.
                    int partner = bt.zlopen(k, s) == 1 ? k + 1 : k - 1;
                    if (partner >= 1 && partner <= bt.nzl[std::size_t(s)]) {
                        int pr = bt.endRow(std::abs(bt.zlgrp(partner, s)), 1, s);
                        if (bt.contour(pr, o) == co) {
                            *status = 1;
                            return;
                        }
                    }
                }
                // 2: the next zone along the contour facing this end on co.
                const bool forwards = w == 2;
                const int lo = bt.czlfst(cs), hi = bt.czllst(cs);
                int found = 0, found_row = 0;
                int j = k;
                // An upper end looks ahead for a lower end, a lower end looks back for an upper
                // one. The hi - lo + 1 steps wrap within the contour's own zones and come to k
                // itself last.
                for (int step = 0; step <= hi - lo && found == 0; ++step) {
                    j += forwards ? 1 : -1;
                    if (j > hi)
                        j = lo;
                    if (j < lo)
                        j = hi;
                    int gj = std::abs(bt.zlgrp(j, s));
                    int fr = bt.endRow(gj, forwards ? 1 : 2, s);
                    if (bt.contour(fr, o) == co) {
                        found = j;
                        found_row = fr;
                    }
                }
                if (found == 0) {
                    found = k;
                    found_row = bt.endRow(g, forwards ? 1 : 2, s);
                }
                // Going backwards, a nested zone is met before the one enclosing it, although the
                // enclosing zone's upper end is nearer. That end is taken if it also faces co.
                if (!forwards && bt.zlopen(found, s) == 0 && bt.zlclose(found, s) == 0 && found - 1 >= lo) {
                    int fr = bt.endRow(std::abs(bt.zlgrp(found - 1, s)), 2, s);
                    if (bt.contour(fr, o) == co) {
                        found = found - 1;
                        found_row = fr;
                    }
                }
                // 3: the side value.
                int v;
                // An unchained neighbour that is already decided passes on its side, as the
                // stretch between the two ends is taken to stay on one side of co. Otherwise a
                // point of that stretch is tested.
                if (bt.zlgrp(found, s) > 0 && bt.code(found_row, s) % 10 != 0) {
                    v = bt.code(found_row, s) < 0 ? -1 : 1;
                } else {
                    bool own_at = forwards ? f == 2 : f == 1;
                    bool found_at = std::abs(bt.code(found_row, s)) == (forwards ? 1 : 2);
                    float x, y;
                    zonesample_(bt, s, r, found_row, forwards, own_at, found_at, &x, &y);
                    int cc = co;
                    ptinel_(bt.st, &x, &y, &cc, &v);
                }
                setSide(bt, r, s, f, v < 0 ? -1 : 1);
            }
        }
    }
}
