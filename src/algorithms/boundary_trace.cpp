/*
 * Resets the tracing state, runs the steps of the overlap removal in their fixed order, and holds
 * the last two: joining switch rows into closed paths and judging the contours that are kept or
 * dropped whole. The steps share one BoundaryTrace, whose table rows carry a signed type per side;
 * its sign gives the direction to walk and its magnitude tells whether the result turns there.
 * restrace_ uses these types up by marking them, so wholecont_ must come after it and appends to
 * the same result list. A failing step ends the run with a nonzero status and leaves the lists
 * partly filled.
 */
#include "algorithms/boundary_trace.h"

#include "algorithms/element_intersection.h"
#include "algorithms/intersection_search.h"
#include "algorithms/point_in_contour.h"

#include <cstdlib>
#include <vector>

namespace {

// The sign is ignored. A switch already passed has TRACE_USED added to its magnitude, so 20 .. 24
// become 30 .. 34 and no longer count.
bool isSwitch(int type)
{
    int t = std::abs(type);
    return t >= TRACE_SWITCH_CROSSING && t <= TRACE_SWITCH_LAST;
}

} // namespace

int& BoundaryTrace::type(int r, int s)
{
    return tb.row(r).ipd[s - 1];
}

int& BoundaryTrace::code(int r, int s)
{
    return tb.row(r).ipe[s - 1];
}

int& BoundaryTrace::group(int r, int s)
{
    return s == 1 ? tb.row(r).ipg : tb.row(r).ipg2;
}

int BoundaryTrace::element(int r, int s) const
{
    return tb.row(r).ipel[s - 1];
}

int BoundaryTrace::contour(int r, int s) const
{
    return tb.row(r).ipcn[s - 1];
}

float BoundaryTrace::px(int r, int s) const
{
    return tb.row(r).ipx[s - 1];
}

float BoundaryTrace::py(int r, int s) const
{
    return tb.row(r).ipy[s - 1];
}

float BoundaryTrace::dist(int r, int s) const
{
    return tb.row(r).ipt[s - 1];
}

// Wraps within the contour of e: after its last element comes its first.
int BoundaryTrace::nextElement(int e) const
{
    int c = st.contourOf(e);
    return e >= st.lastElement(c) ? st.firstElement(c) : e + 1;
}

int BoundaryTrace::previousElement(int e) const
{
    int c = st.contourOf(e);
    return e <= st.firstElement(c) ? st.lastElement(c) : e - 1;
}

void bndtrace_(BoundaryTrace& bt, int* status)
{
    *status = 0;
    // Needed even when the table has no rows, because wholecont_ reads od.sgn for contours that
    // meet nothing.
    operationSigns(bt.st.hlop, bt.od);
    for (int c = 0; c <= ELEMENT_CONTOUR_CAPACITY; ++c) {
        bt.cswcnt(c) = bt.cencl(c) = bt.czlfst(c) = bt.czllst(c) = 0;
        if (c >= 1)
            bt.od.cipfst(c) = bt.od.ciplst(c) = 0;
    }
    bt.ntr = bt.nres = bt.nrow = 0;
    bt.nzl = {};
    bt.zlchain = {};
    bt.nipg = 0;
    const int nip = bt.tb.nip;
    for (int r = 1; r <= nip; ++r)
        for (int s = 1; s <= 2; ++s)
            if (bt.group(r, s) > bt.nipg)
                bt.nipg = bt.group(r, s);
    // Group numbers index tables of TRACE_GROUPS entries, so a larger one must stop the run before
    // any step uses it.
    if (bt.nipg > TRACE_GROUPS) {
        *status = 1;
        return;
    }
    if (nip > 0) {
        orderRows(bt.st, bt.tb, bt.od);
        // Zone merging per pair of contours that meet, the set-2 contours in
        // the order they first appear along the set-1 contour.
        std::vector<int> partners;
        for (int c1 = 1; c1 <= bt.st.setend[1]; ++c1) {
            // A first position of 0, as set in the reset above, means that the contour has no
            // rows.
            if (bt.od.cipfst(c1) == 0)
                continue;
            partners.clear();
            for (int j = bt.od.cipfst(c1); j <= bt.od.ciplst(c1); ++j) {
                int c2 = bt.contour(bt.rowAt(j, 1), 2);
                bool seen = false;
                for (int p : partners)
                    seen = seen || p == c2;
                if (!seen)
                    partners.push_back(c2);
            }
            for (int c2 : partners) {
                zonemerge_(bt, &c1, &c2, status);
                if (*status != 0) {
                    *status = 1;
                    return;
                }
            }
        }
        zonechain_(bt, status);
        if (*status != 0)
            return;
        sideclass_(bt);
        sideprobe_(bt, status);
        if (*status != 0)
            return;
        grpstat_(bt);
        chainpick_(bt);
        chainorder_(bt);
        switchcode_(bt);
        restrace_(bt, status);
        if (*status != 0)
            return;
    }
    // The whole contours are appended behind the traced paths. Up to ntr, resend holds the last
    // resrow index of a path; beyond ntr it holds a contour number. Paths of 4 and 2 rows followed
    // by contour 3 give 4, 6, 3.
    bt.nres = bt.ntr;
    wholecont_(bt, status);
    if (*status != 0)
        *status = 1;
}

void restrace_(BoundaryTrace& bt, int* status)
{
    *status = 0;
    const int nip = bt.tb.nip;
    int k = 1;
    while (true) {
        int start = 0;
        // Looks along side 1 only, since a path enters and leaves both sides and so can be found
        // from either. Switches of finished paths are skipped by their used mark.
        for (int p = k; p <= nip && start == 0; ++p)
            if (isSwitch(bt.type(bt.rowAt(p, 1), 1)))
                start = p;
        if (start == 0)
            return;
        int side = 1, r = bt.rowAt(start, 1);
        bool closed = false;
        while (!closed) {
            // Record the switch row and cross to the other side.
            if (bt.nrow >= TRACE_RESULT_ROWS) {
                *status = 1;
                return;
            }
            bt.resrow(++bt.nrow) = r;
            int t = std::abs(bt.type(r, side));
            // The mark is added in the direction of the sign, so that the sign survives: -22
            // becomes -32.
            bt.type(r, side) += typeSign(bt.type(r, side)) * TRACE_USED;
            const int g = bt.group(r, side);
            // Types 22 and 24 stand at end 2 of their group, the other switch types at end 1. The
            // same end is looked up on the other side.
            const int w = t == 22 || t == 24 ? 2 : 1;
            side = 3 - side;
            if (!bt.validGroup(g)) {
                *status = 1;
                return;
            }
            const int pos0 = bt.od.ipgpos(g, w, side);
            // rowAt would answer a bad position with the first row, and the path would silently go
            // on from there.
            if (pos0 < 1 || pos0 > nip) {
                *status = 1;
                return;
            }
            const int other = bt.rowAt(pos0, side);
            const int dir = typeSign(bt.type(other, side));
            // The partner row must be an unused switch too. This also stops a path from entering a
            // row that an earlier step has passed.
            if (!isSwitch(bt.type(other, side))) {
                *status = 1;
                return;
            }
            bt.type(other, side) += dir * TRACE_USED;
            // Walk this side's contour to the next switch row.
            const int c = bt.contour(other, side);
            const int lo = bt.od.cipfst(c), hi = bt.od.ciplst(c);
            int pos = pos0;
            bool found = false;
            // Allows one full lap and one step more: rows 5 to 8 give at most 5 steps. Without the
            // limit, a contour with no further switch would be circled forever.
            for (int steps = 0; steps <= hi - lo + 1 && !found; ++steps) {
                pos += dir;
                if (pos > hi)
                    pos = lo;
                if (pos < lo)
                    pos = hi;
                // Must come before the type test: the starting row is already marked as used on
                // side 1, and the test below would take it for a failure.
                if (side == 1 && pos == start) {
                    if (bt.ntr >= TRACE_RESULTS) {
                        *status = 1;
                        return;
                    }
                    bt.resend(++bt.ntr) = bt.nrow;
                    // Positions up to start hold no unused switch on side 1 any more, so the next
                    // search can begin behind it.
                    k = start + 1;
                    closed = found = true;
                    break;
                }
                int q = bt.rowAt(pos, side);
                int tq = std::abs(bt.type(q, side));
                if (tq < TRACE_SWITCH_CROSSING)
                    continue;
                // A used switch other than the start means that the path runs into one already
                // traced.
                if (tq > TRACE_SWITCH_LAST) {
                    *status = 1;
                    return;
                }
                r = q;
                found = true;
            }
            if (!found) {
                // No switch row ahead: the codes do not close a path.
                *status = 1;
                return;
            }
        }
    }
}

namespace {

// Whether the box of contour c lies within the box (largest x, smallest x,
// largest y, smallest y).
bool boxWithin(const ElementStore& st, int c, float xmax, float xmin, float ymax, float ymin)
{
    return st.cxmax(c) <= xmax && st.cxmin(c) >= xmin && st.cymax(c) <= ymax && st.cymin(c) >= ymin;
}

// The contour of the other set that most closely encloses contour c, which
// meets nothing of that set.
int enclosingContour(BoundaryTrace& bt, int c, int o)
{
    const ElementStore& st = bt.st;
    // A contour reaching beyond the box of the whole other set cannot lie inside one of its
    // contours.
    if (!boxWithin(st, c, st.setbox(o, 1), st.setbox(o, 2), st.setbox(o, 3), st.setbox(o, 4)))
        return 0;
    // The box is shrunk by one unit per side, so a slightly smaller enclosing box still passes:
    // with c reaching x = 500, a contour reaching 499 is tried and one reaching 498 is not.
    const float xmax = st.cxmax(c) - 1, xmin = st.cxmin(c) + 1, ymax = st.cymax(c) - 1, ymin = st.cymin(c) + 1;
    float x = st.elx(st.lastElement(c)), y = st.ely(st.lastElement(c));
    int p = 0;
    // Goes down the nesting one level at a time, from the contours whose parent is 0 to the
    // children of the last one found. The bound ends the walk even if the parent links form a
    // circle.
    for (int depth = 0; depth <= ELEMENT_CONTOUR_CAPACITY; ++depth) {
        int next = 0;
        for (int b = st.firstContour(o); b <= st.setend[std::size_t(o)] && next == 0; ++b) {
            if (st.cparent(b) != p || st.cxmax(b) < xmax || st.cxmin(b) > xmin || st.cymax(b) < ymax
                || st.cymin(b) > ymin)
                continue;
            int res;
            ptinel_(st, &x, &y, &b, &res);
            // Only a result of 1 rules the contour out; any other answer counts as enclosing.
            if (res != 1)
                next = b;
        }
        if (next == 0)
            break;
        p = next;
    }
    return p;
}

} // namespace

void wholecont_(BoundaryTrace& bt, int* status)
{
    *status = 0;
    ElementStore& st = bt.st;
    const int L = st.nlayer + 1;
    const int op = st.hlop;
    for (int s = 1; s <= 2; ++s) {
        const int o = 3 - s;
        const bool other_empty = st.setend[std::size_t(o)] < st.firstContour(o);
        for (int c = st.firstContour(s); c <= st.setend[std::size_t(s)]; ++c) {
            bool keep = false;
            // With nothing on the other side, the sign of the operation for this set decides
            // alone.
            if (other_empty) {
                keep = bt.od.sgn[std::size_t(s)] == 1;
            } else if (bt.cswcnt(c) == -1) {
                keep = true;
            } else if (bt.cswcnt(c) != 0) {
                // Any other nonzero mark keeps the contour out of the whole list.
                continue;
            } else if (bt.tb.nip > 0 && bt.czlfst(c) > 0) {
                // A touching zone the result does not pass through decides.
                bool decided = false;
                // The first zone of this type decides, in either direction: the positive type
                // drops the contour, the negative one keeps it.
                for (int k = bt.czlfst(c); k <= bt.czllst(c) && !decided; ++k) {
                    int g = std::abs(bt.zlgrp(k, s));
                    int r = bt.endRow(g, 1, s);
                    int co = bt.contour(r, o);
                    if (bt.type(r, s) == SECT_ZONE_LOWER) {
                        decided = true;
                    } else if (bt.type(r, s) == -SECT_ZONE_LOWER) {
                        decided = keep = true;
                        bt.cencl(c) = bt.code(r, s) < 1 ? co : st.cparent(co);
                    }
                }
                if (!decided) {
                    // No zone decided directly, so the zones of the first chain are weighed. in
                    // and out are the contours chosen by nestrel_ among those the contour runs
                    // inside and outside of; din and dout are their verdicts, where a value below
                    // 1 means keep.
                    int in = 0, out = 0, din = 0, dout = 0;
                    for (int k = bt.czlfst(c); k <= bt.czllst(c); ++k) {
                        int g = std::abs(bt.zlgrp(k, s));
                        int r = bt.endRow(g, 1, s);
                        int co = bt.contour(r, o);
                        bool last = k == bt.czllst(c);
                        bool new_chain = !last && bt.zlopen(k + 1, s) == 1 && bt.zlgrp(k + 1, s) < 0;
                        int next_co = last ? 0 : bt.contour(bt.endRow(std::abs(bt.zlgrp(k + 1, s)), 1, s), o);
                        int D;
                        bool inside;
                        bool probed = false;
                        if (last || new_chain || next_co != co) {
                            D = bt.type(r, s);
                            inside = bt.code(r, s) < 1;
                        } else {
                            // Two neighbouring zones on the same contour: the stretch between them
                            // is probed instead of reading the row. For f = -1 and a sense of 1, a
                            // sign of 1 gives D = 1 and drops the contour, while a sign of -1
                            // gives D = -1 and keeps it.
                            int f, kn = k + 1;
                            chainprobe_(bt, &s, &kn, &f);
                            D = -f * st.csense(co) * bt.od.sgn[std::size_t(s)];
                            inside = f < 0;
                            probed = true;
                        }
                        int rel = 0;
                        if (inside) {
                            if (in != 0)
                                nestrel_(bt, &co, &in, &rel);
                            if (in == 0 || rel == 2) {
                                in = co;
                                din = D;
                            }
                        } else {
                            if (out != 0)
                                nestrel_(bt, &co, &out, &rel);
                            if (out == 0 || rel == 1) {
                                out = co;
                                dout = D;
                            }
                        }
                        if (last || new_chain || probed)
                            break;
                    }
                    // An enclosing contour outranks those merely touched from outside. Without
                    // one, the contour shares the surroundings of out, hence the parent of out.
                    if (in == 0) {
                        keep = out != 0 && dout < 1;
                        if (keep)
                            bt.cencl(c) = st.cparent(out);
                    } else {
                        keep = din < 1;
                        if (keep)
                            bt.cencl(c) = in;
                    }
                }
            } else {
                // No zones: the contour lies wholly inside or outside the
                // other set, and its enclosing contour there decides.
                int p = enclosingContour(bt, c, o);
                bt.cencl(c) = p;
                // v is -1 inside a contour of sense 1 and 1 otherwise, including when nothing
                // encloses the contour.
                int v = p != 0 && st.csense(p) == 1 ? -1 : 1;
                if (p != 0) {
                    // Layers can reverse the verdict. Equal senses compare the two layers directly
                    // and unequal ones compare their sum with L; the two difference operations
                    // swap these tests. With nlayer = 3, L is 4, so layers 1 and 2 pass the sum
                    // test and layers 2 and 2 do not.
                    const bool same = st.csense(p) == st.csense(c);
                    bool flip;
                    if (op == OVERLAP_ONE_MINUS_TWO || op == OVERLAP_TWO_MINUS_ONE)
                        flip = same ? st.clayer(c) + st.clayer(p) < L : st.clayer(p) < st.clayer(c);
                    else
                        flip = same ? st.clayer(p) < st.clayer(c) : st.clayer(c) + st.clayer(p) < L;
                    if (flip)
                        v = -v;
                }
                // Dropped only when the product is -1: v = -1 with a sign of 1 goes, v = -1 with a
                // sign of -1 stays.
                keep = v * bt.od.sgn[std::size_t(s)] != -1;
            }
            if (!keep)
                continue;
            if (bt.nres >= TRACE_RESULTS) {
                *status = 1;
                return;
            }
            bt.resend(++bt.nres) = c;
        }
    }
}
