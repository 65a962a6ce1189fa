// Zone status, chained zones and switch codes: which zones the result passes
// through, one zone of a chain where both would switch, the order of the two
// zones of a chain along the contour, and the codes at the rows where the
// result changes from one contour to the other.
#include "algorithms/boundary_trace.h"

#include "algorithms/element_intersection.h"
#include "algorithms/intersection_search.h"
#include "algorithms/point_in_contour.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Chain ends closer than this along the contour are one place.
const float CHAIN_GAP = 0.2f;
// Pairs of switch ends nearer than this (squared) need no further search.
const float NEAR_PAIR_SQ = 1.0f;

// The ones digit is the kind of switch (0 none, 1 or 2 as grpstat_ sets them); the tens and
// hundreds digits hold the ends chosen on sides 1 and 2. Status 121 has kind 1, end 2 on side 1
// and end 1 on side 2.
int baseStatus(int status)
{
    return status % 10;
}

// The decimal digit of side s in a group status.
int sideDigit(int status, int s)
{
    // p is 10 for side 1 and 100 for side 2, so 121 gives 121 % 100 / 10 = 2 for side 1 and 121 %
    // 1000 / 100 = 1 for side 2. A 0 means no end has been chosen there.
    int p = 1;
    for (int i = 0; i < s; ++i)
        p *= 10;
    return (status % (p * 10)) / p;
}

// Records the end chosen for a chained group on side s as that side's
// digit. A group chained to neighbours on both of its ends is chosen for
// twice; the first choice stands, since adding both would give a digit that
// names no end.
void addSideChoice(int& status, int s, int choice)
{
    // The choice must be 1 (lower end) or 2 (upper end): a 2 on side 1 turns status 1 into 21, on
    // side 2 into 201.
    if (sideDigit(status, s) == 0)
        status += choice * (s == 1 ? 10 : 100);
}

// Builds the code from the end taken on the row's own side (ws) and on the opposite side (wo).
// Swapping the arguments gives the partner's code: lower with upper is 22, seen from the other
// side it is 23.
int switchType(int ws, int wo)
{
    return ws == 1 ? (wo == 1 ? 21 : 22) : (wo == 1 ? 23 : 24);
}

} // namespace

// Writes v[0] to the lower and v[1] to the upper end of the group on both sides. Only the
// magnitude of a type changes; its sign is carried over because later steps still read it. A
// nonzero clear also sets the status to 0, which makes chainorder_ and switchcode_ pass the group
// by.
void setcodes_(BoundaryTrace& bt, const int* pg, const int v[2], const int* clear)
{
    const int g = *pg;
    if (!bt.validGroup(g))
        return;
    for (int s = 1; s <= 2; ++s)
        for (int w = 1; w <= 2; ++w) {
            int pos = bt.od.ipgpos(g, w, s);
            // A position outside 1 to nip names no row, so that end is left alone while the others
            // are still written.
            if (pos < 1 || pos > bt.tb.nip)
                continue;
            int& t = bt.type(bt.rowAt(pos, s), s);
            t = typeSign(t) * v[w - 1];
        }
    if (*clear != 0)
        bt.grpstat(g) = 0;
}

// Sets each group's status from the signs of its end types: 1 when both ends on side 1 have the
// same sign, 2 when side 1 goes from negative to positive and the lower end on side 2 is negative
// too, otherwise 0. It has to run before the chain steps, which add digits to these values or
// clear them, since it starts every group again from 0.
void grpstat_(BoundaryTrace& bt)
{
    for (int g = 1; g <= bt.nipg; ++g) {
        bt.grpstat(g) = 0;
        const int p = bt.od.ipgpos(g, 1, 1);
        if (p <= 0 || p > bt.tb.nip)
            continue;
        const int r = bt.rowAt(p, 1);
        const int t = bt.type(r, 1);
        // The lower row must still carry a lower-end type and belong to this group; otherwise the
        // group keeps status 0.
        if ((std::abs(t) != SECT_CLEAN_LOWER && std::abs(t) != SECT_ZONE_LOWER) || bt.group(r, 1) != g)
            continue;
        const int pu = bt.od.ipgpos(g, 2, 1);
        if (pu <= 0 || pu > bt.tb.nip)
            continue;
        const int u = bt.type(bt.rowAt(pu, 1), 1);
        if (typeSign(u) == typeSign(t)) {
            bt.grpstat(g) = 1;
        } else if (t < 0 && u > 0) {
            // Types -, + on side 1 are not enough for status 2: the lower end on side 2 must be
            // negative as well, or the status stays 0.
            const int p2 = bt.od.ipgpos(g, 1, 2);
            if (p2 >= 1 && p2 <= bt.tb.nip && bt.type(bt.rowAt(p2, 2), 2) < 0)
                bt.grpstat(g) = 2;
        }
    }
}

// Tells how two contours nest by walking up the parents: 2 when b encloses a, 1 when a encloses b,
// 0 when neither does. Both walks begin at the parent, so a contour compared with itself gives 0.
void nestrel_(BoundaryTrace& bt, const int* a, const int* b, int* res)
{
    *res = 0;
    // The counter n bounds the walk, so parent links that form a loop cannot hang it.
    for (int c = bt.st.cparent(*a), n = 0; c != 0 && n <= ELEMENT_CONTOUR_CAPACITY; c = bt.st.cparent(c), ++n)
        if (c == *b) {
            *res = 2;
            return;
        }
    for (int c = bt.st.cparent(*b), n = 0; c != 0 && n <= ELEMENT_CONTOUR_CAPACITY; c = bt.st.cparent(c), ++n)
        if (c == *a) {
            *res = 1;
            return;
        }
}

// Finds a sign for chained entry k, which the callers combine with the sign of its code. It looks
// backwards along the contour for the zone that last ended on the same opposite contour, then uses
// that zone's end code or tests a point of the stretch between the two against that contour.
void chainprobe_(BoundaryTrace& bt, const int* ps, const int* pk, int* res)
{
    const int s = *ps, k = *pk, o = 3 - s;
    const int g = std::abs(bt.zlgrp(k, s));
    const int r0 = bt.endRow(g, 1, s);
    const int cs = bt.contour(r0, s), co = bt.contour(r0, o);
    const int lo = bt.czlfst(cs), hi = bt.czllst(cs);
    int found = 0, found_row = 0, j = k;
    // Goes backwards round the contour's entries and wraps from the first to the last. With
    // entries 3 to 5 and k = 4 it visits 3, 5 and then 4, so k itself is tried last.
    for (int step = 0; step <= hi - lo && found == 0; ++step) {
        --j;
        if (j < lo)
            j = hi;
        int fr = bt.endRow(std::abs(bt.zlgrp(j, s)), 2, s);
        if (bt.contour(fr, o) == co) {
            found = j;
            found_row = fr;
        }
    }
    // No entry ends on the opposite contour, so the upper end of k's own group serves.
    if (found == 0) {
        found = k;
        found_row = bt.endRow(g, 2, s);
    }
    // An entry that is neither open nor closed gives way to the one before it, provided that lies
    // on the same contour and also ends on co. This step does not wrap past lo.
    if (bt.zlopen(found, s) == 0 && bt.zlclose(found, s) == 0 && found - 1 >= lo) {
        int fr = bt.endRow(std::abs(bt.zlgrp(found - 1, s)), 2, s);
        if (bt.contour(fr, o) == co) {
            found = found - 1;
            found_row = fr;
        }
    }
    // A positive group number lets the sign of the end code answer directly; a negative one needs
    // the point test below.
    if (bt.zlgrp(found, s) > 0) {
        *res = bt.code(found_row, s) < 0 ? -1 : 1;
        return;
    }
    float x, y;
    zonesample_(bt, s, r0, found_row, false, std::abs(bt.code(r0, s)) == 1, std::abs(bt.code(found_row, s)) == 2, &x,
                &y);
    // ptinel_ takes the contour by address, so it gets a copy of co; its result is returned
    // unchanged.
    int c = co;
    ptinel_(bt.st, &x, &y, &c, res);
}

// Takes out zones before the switch codes are set: all zones of a contour whose switch count is
// negative, and one of two chained zones where the signs of their codes and the nesting of the
// opposite contours call for it. A zone taken out gets its codes on both sides and status 0.
void chainpick_(BoundaryTrace& bt)
{
    static const int TAKEN_OUT[2] = {TRACE_TAKEN_OUT_LOWER, TRACE_TAKEN_OUT_UPPER};
    const int clear = 1;
    const ElementStore& st = bt.st;
    for (int s = 1; s <= 2; ++s) {
        const int o = 3 - s;
        for (int c = st.firstContour(s); c <= st.setend[std::size_t(s)]; ++c) {
            if (bt.czlfst(c) <= 0)
                continue;
            if (bt.cswcnt(c) < 0) {
                for (int k = bt.czlfst(c); k <= bt.czllst(c); ++k) {
                    int g = std::abs(bt.zlgrp(k, s));
                    setcodes_(bt, &g, TAKEN_OUT, &clear);
                }
                continue;
            }
            if (bt.zlchain[std::size_t(s)] == 0)
                continue;
            for (int k = bt.czlfst(c); k < bt.czllst(c); ++k) {
                // A chained pair is an entry with zlopen 1 followed by one with zlopen 0, both
                // with negative group numbers. An entry cannot be the second of one pair and the
                // first of the next, so pairs never overlap.
                if (bt.zlgrp(k, s) >= 0 || bt.zlopen(k, s) != 1 || bt.zlgrp(k + 1, s) >= 0 || bt.zlopen(k + 1, s) != 0)
                    continue;
                int g1 = -bt.zlgrp(k, s), g2 = -bt.zlgrp(k + 1, s);
                // Status 1 on either zone keeps both here; chainorder_ deals with such pairs.
                if (baseStatus(bt.grpstat(g1)) == 1 || baseStatus(bt.grpstat(g2)) == 1)
                    continue;
                int r1 = bt.endRow(g1, 1, s), r2 = bt.endRow(g2, 1, s);
                int e1 = bt.code(r1, s), e2 = bt.code(r2, s);
                int o1 = bt.contour(r1, o), o2 = bt.contour(r2, o);
                int out = 0;
                if (o1 == o2) {
                    // On one opposite contour, codes of the same sign leave both zones in place.
                    // Otherwise the probe decides: a result that agrees in sign with e1 takes out
                    // the second zone, anything else the first.
                    if (e1 * e2 <= 0) {
                        int f;
                        chainprobe_(bt, &s, &k, &f);
                        out = f * e1 > 0 ? g2 : g1;
                    }
                } else {
                    int r;
                    nestrel_(bt, &o1, &o2, &r);
                    // For contours that do not nest, opposite signs call for a removal, as on a
                    // single contour. Once one encloses the other the test turns round and equal
                    // signs do: with o1 around o2 (r = 1) and both codes positive, g2 goes.
                    if (r == 0) {
                        if (e1 * e2 <= 0)
                            out = e1 < 0 ? g2 : g1;
                    } else if (e1 * e2 >= 0) {
                        out = (e1 > 0 && r == 1) || (e1 < 0 && r == 2) ? g2 : g1;
                    }
                }
                if (out != 0)
                    setcodes_(bt, &out, TAKEN_OUT, &clear);
            }
        }
    }
}

// Answers 1 when the lower ends (mode 1) or upper ends (mode 2) of two groups are truly apart
// along side s: more than CHAIN_GAP, and the end in question not inside the other group. Mode 1
// tests the lower end of ga against gb, mode 2 the upper end of gb against ga, so the order of the
// groups matters.
void chainends_(BoundaryTrace& bt, const int* ga, const int* gb, const int* ps, const int* mode, int* res)
{
    const int s = *ps;
    int alo = bt.od.ipgpos(*ga, 1, s), ahi = bt.od.ipgpos(*ga, 2, s);
    int blo = bt.od.ipgpos(*gb, 1, s), bhi = bt.od.ipgpos(*gb, 2, s);
    *res = 0;
    float d;
    if (*mode == 1) {
        // A group whose lower position exceeds its upper one runs past the contour's start, so
        // inside then means after the lower or before the upper. With gb from 9 to 2, position 10
        // is inside and 5 is not.
        if (blo <= bhi ? (blo < alo && alo < bhi) : (blo < alo || alo < bhi))
            return;
        contdist_(bt, &alo, &blo, &s, &d);
    } else {
        if (alo <= ahi ? (alo < bhi && bhi < ahi) : (alo < bhi || bhi < ahi))
            return;
        contdist_(bt, &ahi, &bhi, &s, &d);
    }
    *res = d > CHAIN_GAP ? 1 : 0;
}

// Deals the positions held by a chained pair out again, so that all rows of the chosen zone come
// first. With k at 3 and 5, k + 1 at 4 and 6 and pick 2, zone k + 1 gets 3 and 4 and zone k gets 5
// and 6.
void chainseq_(BoundaryTrace& bt, const int* ps, const int* pk, const int* pick)
{
    const int s = *ps, k = *pk;
    struct Item {
        int row, group, w, pos;
    };
    std::vector<Item> items;
    const int entries[2] = {*pick == 2 ? k + 1 : k, *pick == 2 ? k : k + 1};
    for (int e : entries) {
        const int g = std::abs(bt.zlgrp(e, s));
        const int lo = bt.od.ipgpos(g, 1, s);
        const int rl = bt.rowAt(lo, s);
        items.push_back({rl, g, 1, lo});
        // A clean lower end may be followed by a row with a group of its own, the row switchcode_
        // marks as the crossing. It has to move along with its zone, between the two ends.
        if (std::abs(bt.type(rl, s)) == SECT_CLEAN_LOWER && rl < bt.tb.nip) {
            const int cg = bt.group(rl + 1, s);
            if (bt.validGroup(cg))
                items.push_back({rl + 1, cg, 1, bt.od.ipgpos(cg, 1, s)});
        }
        const int hi = bt.od.ipgpos(g, 2, s);
        items.push_back({bt.rowAt(hi, s), g, 2, hi});
    }
    // The start is read before any position is rewritten; the loop at the end changes the value it
    // comes from.
    const int from = bt.od.ipgpos(std::abs(bt.zlgrp(k, s)), 1, s);
    std::vector<int> positions;
    for (const Item& it : items)
        positions.push_back(it.pos);
    // Positions before the start belong to a pair that runs past the contour's start, so they are
    // lifted above the rest: from 8, the positions 1, 2, 8, 9 sort as 8, 9, 1, 2.
    auto round_key = [&](int p) { return p < from ? p + 2 * INTERSECTION_ROWS : p; };
    std::sort(positions.begin(), positions.end(), [&](int a, int b) { return round_key(a) < round_key(b); });
    // ipord and ipgpos are inverse to each other and must change together, or rowAt and endRow
    // would disagree about the row of an end.
    for (std::size_t i = 0; i < items.size(); ++i) {
        bt.od.ipord(positions[i], s) = items[i].row;
        bt.od.ipgpos(items[i].group, items[i].w, s) = positions[i];
    }
}

// Orders the two zones of each chained pair that both still have a status, and records in each
// status which end the switch should use. pick 1 leaves zone k first, 2 puts k + 1 first. It must
// run before switchcode_, which reads the digits.
void chainorder_(BoundaryTrace& bt)
{
    for (int s = 1; s <= 2; ++s) {
        if (bt.zlchain[std::size_t(s)] == 0)
            continue;
        const int o = 3 - s;
        for (int k = 1; k < bt.nzl[std::size_t(s)]; ++k) {
            if (bt.zlgrp(k, s) >= 0 || bt.zlopen(k, s) != 1 || bt.zlgrp(k + 1, s) >= 0 || bt.zlopen(k + 1, s) != 0)
                continue;
            int g1 = -bt.zlgrp(k, s), g2 = -bt.zlgrp(k + 1, s);
            if (bt.grpstat(g1) <= 0 || bt.grpstat(g2) <= 0)
                continue;
            int r1 = bt.endRow(g1, 1, s), r2 = bt.endRow(g2, 1, s);
            int e1 = bt.code(r1, s), e2 = bt.code(r2, s);
            int o1 = bt.contour(r1, o), o2 = bt.contour(r2, o);
            int st1 = baseStatus(bt.grpstat(g1)), st2 = baseStatus(bt.grpstat(g2));
            int pick = 1;
            const int one = 1, two = 2;
            int res;
            // Two zones of status 2 are ordered by place alone: k + 1 goes first when the upper
            // end of k lies outside it and clearly apart from its upper end.
            if (st1 == 2 && st2 == 2) {
                chainends_(bt, &g2, &g1, &s, &two, &res);
                pick = res == 1 ? 2 : 1;
            } else if (o1 == o2) {
                if (st1 == 2 || st2 == 2) {
                    pick = (st1 == 1 && e1 * e2 > 0) || (st2 == 1 && e1 * e2 < 0) ? 2 : 1;
                } else {
                    // Both zones have status 1 here, so the probe settles it: a sign opposite to
                    // that of e1 puts k + 1 first.
                    int f;
                    chainprobe_(bt, &s, &k, &f);
                    pick = e1 * f < 0 ? 2 : 1;
                }
            } else {
                int r;
                nestrel_(bt, &o1, &o2, &r);
                const bool has2 = st1 == 2 || st2 == 2;
                // From here the opposite contours differ, and the sign that reverses the pair
                // depends on whether they nest and which is the outer one.
                if (r == 0) {
                    pick = has2 ? ((st1 == 1 && e1 > 0) || (st2 == 1 && e2 < 0) ? 2 : 1) : (e1 > 0 ? 2 : 1);
                } else if (has2) {
                    if (r == 2)
                        pick = (st1 == 1 && e1 > 0) || (st2 == 1 && e2 > 0) ? 2 : 1;
                    else
                        pick = (st1 == 1 && e1 < 0) || (st2 == 1 && e2 < 0) ? 2 : 1;
                } else {
                    pick = (r == 1 && e1 < 0) || (r == 2 && e2 > 0) ? 2 : 1;
                }
            }
            // The first zone of the pair switches at its lower end and the second at its upper
            // end, so the digit is pick for g1 and 3 - pick for g2. A status 2 zone must first
            // show that this end stands clear of its neighbour.
            if (st1 == 2) {
                if (pick == 1)
                    chainends_(bt, &g1, &g2, &s, &one, &res);
                else
                    chainends_(bt, &g2, &g1, &s, &two, &res);
                // The end coincides with the neighbour's or lies inside it, so the group loses its
                // status and gets no switch code.
                if (res == 0)
                    bt.grpstat(g1) = 0;
                else
                    addSideChoice(bt.grpstat(g1), s, pick);
            } else {
                addSideChoice(bt.grpstat(g1), s, pick);
            }
            if (st2 == 2) {
                if (pick == 1)
                    chainends_(bt, &g1, &g2, &s, &two, &res);
                else
                    chainends_(bt, &g2, &g1, &s, &one, &res);
                if (res == 0)
                    bt.grpstat(g2) = 0;
                else
                    addSideChoice(bt.grpstat(g2), s, 3 - pick);
            } else {
                addSideChoice(bt.grpstat(g2), s, 3 - pick);
            }
            // The positions change last, because the chainends_ calls above compare the ends where
            // they stood before.
            chainseq_(bt, &s, &k, pick == 2 ? &two : &one);
        }
    }
}

// Turns the final statuses into codes on the rows and counts the switches of both contours: two
// for status 2, one for the others.
void switchcode_(BoundaryTrace& bt)
{
    static const int STATUS_TWO_SAME[2] = {22, 23};
    static const int STATUS_TWO_CROSSED[2] = {21, 24};
    const int no_clear = 0;
    for (int g = 1; g <= bt.nipg; ++g) {
        const int status = bt.grpstat(g);
        if (status <= 0)
            continue;
        const int rA = bt.endRow(g, 1, 1), rB = bt.endRow(g, 1, 2);
        const int cA = bt.contour(rA, 1), cB = bt.contour(rB, 2);
        const int eA = bt.code(rA, 1), eB = bt.code(rB, 2);
        if (baseStatus(status) == 2) {
            // Only the sign counts: codes of opposite sign on contours with areas of opposite sign
            // give a positive product, hence 22 at the lower and 23 at the upper ends of both
            // sides.
            float prod = float(eA * eB) * bt.st.carea(cA) * bt.st.carea(cB);
            setcodes_(bt, &g, prod > 0 ? STATUS_TWO_SAME : STATUS_TWO_CROSSED, &no_clear);
            bt.cswcnt(cA) += 2;
            bt.cswcnt(cB) += 2;
            continue;
        }
        if (std::abs(bt.type(rA, 1)) == SECT_CLEAN_LOWER) {
            if (rA < bt.tb.nip) {
                bt.type(rA + 1, 1) = typeSign(bt.type(rA, 1)) * TRACE_SWITCH_CROSSING;
                bt.type(rA + 1, 2) = typeSign(bt.type(rB, 2)) * TRACE_SWITCH_CROSSING;
            }
        } else {
            // A touching zone the result passes through: the pair of ends,
            // one on each side, nearest to each other.
            int first[3], second[3];
            int ws[3];
            for (int s = 1; s <= 2; ++s) {
                const int lower = bt.endRow(g, 1, s);
                // The sign of the lower end's type names the preferred end of each side. A digit
                // from chainorder_ replaces it as the first end to try, but ws keeps the original
                // for the filter below.
                ws[s] = bt.type(lower, s) > 0 ? 2 : 1;
                first[s] = ws[s];
                const int digit = sideDigit(status, s);
                if (status != 1 && (digit == 1 || digit == 2))
                    first[s] = digit;
                second[s] = 3 - first[s];
            }
            // The pairs go from both first choices to both second choices, so the early exits
            // favour the ends already chosen.
            const int pairs[4][2] = {{first[1], first[2]}, {first[1], second[2]}, {second[1], first[2]},
                                     {second[1], second[2]}};
            int A = first[1], B = first[2];
            float best = -1;
            for (int i = 0; i < 4; ++i) {
                const int a = pairs[i][0], b = pairs[i][1];
                if (i == 3 && best >= 0 && best < NEAR_PAIR_SQ)
                    break;
                // A pair must include the preferred end of at least one side, even where a digit
                // has changed the first choice.
                if (a != ws[1] && b != ws[2])
                    continue;
                const int ra = bt.endRow(g, a, 1), rb = bt.endRow(g, b, 2);
                const float dx = bt.px(ra, 1) - bt.px(rb, 2), dy = bt.py(ra, 1) - bt.py(rb, 2);
                const float d = dx * dx + dy * dy;
                // On equal distances the later pair wins.
                if (best < 0 || d <= best) {
                    best = d;
                    A = a;
                    B = b;
                }
                // First choices less than one unit apart are taken at once, even if another pair
                // lies closer.
                if (i == 0 && d < NEAR_PAIR_SQ)
                    break;
            }
            const int ra = bt.endRow(g, A, 1), rb = bt.endRow(g, B, 2);
            // The arguments are swapped for side 2, so the two codes describe the same pair: A = 1
            // and B = 2 give 22 on side 1 and 23 on side 2.
            bt.type(ra, 1) = typeSign(bt.type(ra, 1)) * switchType(A, B);
            bt.type(rb, 2) = typeSign(bt.type(rb, 2)) * switchType(B, A);
        }
        ++bt.cswcnt(cA);
        ++bt.cswcnt(cB);
    }
}
