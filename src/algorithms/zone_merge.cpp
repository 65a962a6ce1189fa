// Merging of the zones where one set-1 contour and one set-2 contour touch or
// run along each other: the intersection primitives report one zone per pair
// of elements, and zones that overlap or follow each other without a gap
// become one touching zone with one lower and one upper end on each contour.
#include "algorithms/boundary_trace.h"

#include "algorithms/element_intersection.h"
#include "algorithms/intersection_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Gap two zones may leave between them and still be one.
const float GAP = 0.1f;
// A merged end this close to another zone's end of a different element lies
// at the other contour's vertex.
const float VERTEX_REACH = 0.05f;
const float VERTEX_SNAP_SQ = 0.04f;

// One zone of the pair list seen on one side.
struct ZoneSide {
    int lo = 0, hi = 0;  // positions of its ends in the side's order
    int rlo = 0, rhi = 0;
    int e = 0;           // its element
    float tlo = 0, thi = 0;
    int locode = 0, hicode = 0;
    bool lomoved = false, himoved = false;
    int first = 0, last = 0;  // elements of its contour
};

ZoneSide zoneSide(BoundaryTrace& bt, int g, int s)
{
    ZoneSide z;
    z.lo = bt.od.ipgpos(g, 1, s);
    z.hi = bt.od.ipgpos(g, 2, s);
    z.rlo = bt.rowAt(z.lo, s);
    z.rhi = bt.rowAt(z.hi, s);
    z.e = bt.element(z.rlo, s);
    z.tlo = bt.dist(z.rlo, s);
    z.thi = bt.dist(z.rhi, s);
    z.locode = bt.code(z.rlo, s);
    z.hicode = bt.code(z.rhi, s);
    z.lomoved = z.locode > SECT_END_MOVED_TO_START;
    z.himoved = z.hicode > SECT_END_MOVED_TO_END;
    int c = bt.contour(z.rlo, s);
    z.first = bt.st.firstElement(c);
    z.last = bt.st.lastElement(c);
    return z;
}

struct Meet {
    bool meet = false, afirst = true, alast = false;
};

// Whether zones a and b meet on one side: overlap, or follow each other
// without a gap (across a shared vertex or the contour's start included).
Meet zonemeet(BoundaryTrace& bt, const ZoneSide& a, const ZoneSide& b, int s)
{
    Meet m;
    const int bhie = bt.element(b.rhi, s), bloe = bt.element(b.rlo, s);
    if (b.lo < a.lo) {
        if (a.hi <= b.hi) {
            m = {true, false, false};
        } else if (b.hi > a.lo) {
            m = {true, false, true};
        } else if (bhie == a.e) {
            if (!(b.thi < a.tlo - GAP))
                m = {true, false, true};
        } else if (bhie == a.e - 1 && a.lomoved && b.hicode >= SECT_END_MOVED_TO_END + 1) {
            m = {true, false, true};
        } else if (bhie == a.first && a.e == a.last && a.himoved && b.locode >= SECT_END_MOVED_TO_START) {
            m = {true, true, false};
        }
    } else {
        if (b.hi <= a.hi) {
            m = {true, true, true};
        } else if (b.lo < a.hi) {
            m = {true, true, false};
        } else if (bloe == a.e) {
            if (!(b.tlo > a.thi + GAP))
                m = {true, true, false};
        } else if (bloe == a.e + 1 && a.himoved && b.locode >= SECT_END_MOVED_TO_START + 1) {
            m = {true, true, false};
        } else if (bloe == a.last && a.e == a.first && a.lomoved && b.hicode >= SECT_END_MOVED_TO_END) {
            m = {true, false, true};
        }
    }
    return m;
}

float pointDistance(float ax, float ay, float bx, float by)
{
    float sq = (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
    return sq > 0.000001f ? std::sqrt(sq) : sq;
}

// Relabels every entry carrying label from with label to.
void relabel(BoundaryTrace& bt, int from, int to, int start = 1)
{
    for (int i = start; i <= bt.npz; ++i)
        if (bt.pz[std::size_t(i)].clu == from)
            bt.pz[std::size_t(i)].clu = to;
}

int entryOfGroup(const BoundaryTrace& bt, int g)
{
    for (int i = 1; i <= bt.npz; ++i)
        if (bt.pz[std::size_t(i)].grp == g)
            return i;
    return 0;
}

} // namespace

void contdist_(BoundaryTrace& bt, const int* p1, const int* p2, const int* side, float* dist)
{
    const int s = *side;
    const int r1 = bt.rowAt(*p1, s), r2 = bt.rowAt(*p2, s);
    const int e1 = bt.element(r1, s), e2 = bt.element(r2, s);
    if (e1 == e2 && *p1 <= *p2) {
        *dist = pointDistance(bt.px(r1, s), bt.py(r1, s), bt.px(r2, s), bt.py(r2, s));
        return;
    }
    const ElementStore& st = bt.st;
    int e = bt.nextElement(e1);
    float d = pointDistance(bt.px(r1, s), bt.py(r1, s), st.elx(e), st.ely(e));
    const int c = st.contourOf(e1);
    const int n = st.lastElement(c) - st.firstElement(c) + 1;
    for (int steps = 0; e != e2 && steps < n; ++steps) {
        int f = bt.nextElement(e);
        d += pointDistance(st.elx(e), st.ely(e), st.elx(f), st.ely(f));
        e = f;
    }
    *dist = d + bt.dist(r2, s);
}

namespace {

// Whether the lower end of entry a on side s starts its merged zone: the walk
// backwards along the contour finds no zone of the same cluster reaching it.
bool startsMergedZone(BoundaryTrace& bt, int a, int s, const ZoneSide& za, int other_contour)
{
    const int o = 3 - s;
    const int L = bt.pz[std::size_t(a)].clu;
    const int c = bt.contour(za.rlo, s);
    const int lo = bt.od.cipfst(c), hi = bt.od.ciplst(c);
    const float tlim = za.tlo - GAP;
    auto same_cluster = [&](int row) {
        int i = entryOfGroup(bt, bt.group(row, s));
        return i != 0 && bt.pz[std::size_t(i)].clu == L;
    };
    auto of_pair = [&](int row) { return bt.contour(row, o) == other_contour; };
    for (int p = za.lo - 1; p >= lo; --p) {
        int q = bt.rowAt(p, s);
        int e = bt.element(q, s);
        if (e == za.e) {
            if (isZoneLowerEnd(bt.type(q, s)) && of_pair(q) && same_cluster(q)) {
                int g = bt.group(q, s);
                int uhi = bt.od.ipgpos(g, 2, s);
                if (uhi > za.lo || bt.dist(bt.rowAt(uhi, s), s) > tlim)
                    return false;
            }
            continue;
        }
        if (!za.lomoved || e != za.e - 1)
            return true;
        if (isZoneUpperEnd(bt.type(q, s))) {
            if (bt.code(q, s) < SECT_END_MOVED_TO_END)
                return true;
            if (of_pair(q) && same_cluster(q))
                return false;
        }
    }
    if (za.lomoved && za.e == za.first) {
        // Across the contour's start: the rows of its last element.
        for (int p = hi; p > za.lo; --p) {
            int q = bt.rowAt(p, s);
            if (bt.element(q, s) != za.last)
                return true;
            if (!isZoneUpperEnd(bt.type(q, s)))
                continue;
            if (bt.code(q, s) < SECT_END_MOVED_TO_END)
                return true;
            if (of_pair(q)) {
                int i = entryOfGroup(bt, bt.group(q, s));
                if (i == 0 || bt.pz[std::size_t(i)].clu == L)
                    return false;
            }
        }
    }
    return true;
}

} // namespace

void zonemerge_(BoundaryTrace& bt, const int* pc1, const int* pc2, int* status)
{
    *status = 0;
    const int c1 = *pc1, c2 = *pc2;
    // 1: the pair list.
    bt.npz = 0;
    bool touching = false;
    for (int j = bt.od.cipfst(c1); j <= bt.od.ciplst(c1) && j >= 1; ++j) {
        int r = bt.rowAt(j, 1);
        int t = std::abs(bt.type(r, 1));
        if (bt.contour(r, 2) != c2 || (t != SECT_CLEAN_LOWER && t != SECT_ZONE_LOWER))
            continue;
        if (bt.npz >= TRACE_ZONES) {
            *status = 1;
            return;
        }
        int g = bt.group(r, 1);
        if (!bt.validGroup(g)) {
            *status = 1;
            return;
        }
        bt.pz[std::size_t(++bt.npz)] = BoundaryTrace::PairZone{};
        bt.pz[std::size_t(bt.npz)].grp = g;
        touching = touching || t == SECT_ZONE_LOWER;
    }
    if (!touching)
        return;
    const int n = bt.npz;
    auto P = [&](int i) -> BoundaryTrace::PairZone& { return bt.pz[std::size_t(i)]; };
    // The zones as the order left them, before any of their ends move.
    std::vector<ZoneSide> zones[2];
    for (int s = 1; s <= 2; ++s) {
        zones[s - 1].resize(std::size_t(n) + 1);
        for (int i = 1; i <= n; ++i)
            zones[s - 1][std::size_t(i)] = zoneSide(bt, P(i).grp, s);
    }
    auto zone = [&](int i, int s) { return zones[s - 1][std::size_t(i)]; };
    auto set_drops = [&](int a, int b, int s, const Meet& m) {
        (m.afirst ? P(b).dlo : P(a).dlo)[s - 1] = 1;
        (m.alast ? P(b).dhi : P(a).dhi)[s - 1] = 1;
    };
    // 2: zones that meet on both sides join one cluster.
    for (int a = 1; a <= n; ++a) {
        ZoneSide a1 = zone(a, 1), a2 = zone(a, 2);
        if (P(a).clu == 0)
            P(a).clu = a;
        for (int b = a + 1; b <= n; ++b) {
            Meet m1 = zonemeet(bt, a1, zone(b, 1), 1);
            if (!m1.meet || !m1.afirst)
                break;
            Meet m2 = zonemeet(bt, a2, zone(b, 2), 2);
            if (!m2.meet)
                continue;
            if (P(b).clu == 0) {
                P(b).clu = P(a).clu;
            } else if (P(b).clu != P(a).clu) {
                int big = std::max(P(a).clu, P(b).clu), small = std::min(P(a).clu, P(b).clu);
                relabel(bt, big, small, big);
            }
            set_drops(a, b, 1, m1);
            set_drops(a, b, 2, m2);
        }
    }
    // 3: a merged zone running over the start of c1.
    for (int a = 1; a <= n; ++a) {
        ZoneSide a1 = zone(a, 1), a2 = zone(a, 2);
        if (bt.element(a1.rhi, 1) != a1.last || !a1.himoved)
            continue;
        for (int b = 1; b <= n; ++b) {
            ZoneSide b1 = zone(b, 1);
            if (b1.e != b1.first || b1.locode < SECT_END_MOVED_TO_START)
                break;
            Meet m2 = zonemeet(bt, a2, zone(b, 2), 2);
            if (!m2.meet)
                continue;
            int la = P(a).clu, lb = P(b).clu;
            if (lb > b && lb <= la)
                relabel(bt, la, lb);
            else
                relabel(bt, lb, la);
            P(a).dhi[0] = 1;
            P(b).dlo[0] = 1;
            set_drops(a, b, 2, m2);
        }
    }
    // 4: cluster sizes.
    for (int i = 1; i <= n; ++i) {
        P(i).size = 0;
        P(i).cnt[0] = P(i).cnt[1] = 0;
    }
    for (int i = 1; i <= n; ++i)
        if (P(i).clu >= 1 && P(i).clu <= n)
            ++P(P(i).clu).size;
    // 5: the start and the end of every merged zone on each side.
    for (int s = 1; s <= 2; ++s) {
        const int other_contour = s == 1 ? c2 : c1;
        for (int a = 1; a <= n; ++a) {
            const int L = P(a).clu;
            if (P(a).dlo[s - 1] || P(L).size <= 1 || P(L).cnt[s - 1] >= 1 || (s == 1 && a != L))
                continue;
            ZoneSide za = zone(a, s);
            if (!startsMergedZone(bt, a, s, za, other_contour)) {
                P(a).dlo[s - 1] = 1;
                continue;
            }
            ++P(L).cnt[s - 1];
            // The end: of the cluster's upper ends the one last going round
            // the contour from the start.
            int keep = 0, keep_pos = 0;
            bool keep_wrapped = false;
            for (int b = 1; b <= n; ++b) {
                if (P(b).clu != L || P(b).dhi[s - 1])
                    continue;
                int pos = bt.od.ipgpos(P(b).grp, 2, s);
                bool wrapped = pos <= za.lo;
                if (keep == 0 || (wrapped && !keep_wrapped) || (wrapped == keep_wrapped && pos > keep_pos)) {
                    keep = b;
                    keep_pos = pos;
                    keep_wrapped = wrapped;
                }
            }
            for (int b = 1; b <= n; ++b)
                if (P(b).clu == L && b != keep)
                    P(b).dhi[s - 1] = 1;
            if (keep != 0)
                ++P(L).cnt[s - 1];
        }
    }
    // 6: clusters without one start and one end on each side: coincident
    // contours, or a failure.
    for (int L = 1; L <= n; ++L) {
        if (P(L).clu != L || P(L).size <= 1 || (P(L).cnt[0] == 2 && P(L).cnt[1] == 2))
            continue;
        if (P(L).cnt[0] > 1 || P(L).cnt[1] > 1) {
            *status = 1;
            return;
        }
        for (int i = 1; i <= n; ++i)
            for (int s = 1; s <= 2; ++s) {
                ZoneSide z = zone(i, s);
                bt.type(z.rlo, s) = TRACE_DISABLED;
                bt.type(z.rhi, s) = TRACE_DISABLED;
                if (z.rlo < bt.tb.nip && std::abs(bt.type(z.rlo + 1, s)) == SECT_CROSSING)
                    bt.type(z.rlo + 1, s) = SECT_ZONE_CROSSING;
            }
        bt.cswcnt(c1) = bt.cswcnt(c2) = -2;
        if (bt.od.sgn[1] * bt.od.sgn[2] * bt.st.csense(c1) * bt.st.csense(c2) == 1) {
            bt.cswcnt(c1) = -1;
            bt.cencl(c1) = c2;
        }
        return;
    }
    // 7: merged ends at a vertex of the other contour.
    for (int a = 1; a <= n; ++a) {
        const int L = P(a).clu;
        if (P(L).size <= 1)
            continue;
        for (int s = 1; s <= 2; ++s) {
            const int o = 3 - s;
            ZoneSide za = zone(a, s);
            for (int w = 1; w <= 2; ++w) {
                bool dropped = w == 1 ? P(a).dlo[s - 1] : P(a).dhi[s - 1];
                int ra = w == 1 ? za.rlo : za.rhi;
                int ca = bt.code(ra, s);
                if (dropped || std::abs(ca) % 10 >= 3)
                    continue;
                for (int b = 1; b <= n; ++b) {
                    if (b == a || P(b).clu != L)
                        continue;
                    ZoneSide zb = zone(b, s);
                    int rb = w == 1 ? zb.rlo : zb.rhi;
                    if (bt.element(rb, o) == bt.element(ra, o) || std::abs(bt.code(rb, s)) % 10 == std::abs(ca) % 10)
                        continue;
                    int pa = w == 1 ? za.lo : za.hi, pb = w == 1 ? zb.lo : zb.hi;
                    float d;
                    if (w == 1)
                        contdist_(bt, &pa, &pb, &s, &d);
                    else
                        contdist_(bt, &pb, &pa, &s, &d);
                    if (d >= VERTEX_REACH)
                        continue;
                    const int eo = bt.element(ra, o), en = bt.nextElement(eo);
                    float x = bt.px(ra, s), y = bt.py(ra, s);
                    float d0 = (x - bt.st.elx(eo)) * (x - bt.st.elx(eo)) + (y - bt.st.ely(eo)) * (y - bt.st.ely(eo));
                    float d1 = (x - bt.st.elx(en)) * (x - bt.st.elx(en)) + (y - bt.st.ely(en)) * (y - bt.st.ely(en));
                    int digit = d0 < d1 ? SECT_END_START_CAP : SECT_END_END_CAP;
                    if (std::min(d0, d1) > VERTEX_SNAP_SQ)
                        digit = 0;
                    bt.code(ra, s) = (ca / 10) * 10 + digit;
                    break;
                }
            }
        }
    }
    // 8 and 9: ends inside a merged zone are disabled, the kept ends carry
    // the cluster's group.
    for (int a = 1; a <= n; ++a) {
        const int L = P(a).clu;
        if (P(L).size <= 1)
            continue;
        const int G = P(L).grp;
        for (int s = 1; s <= 2; ++s) {
            ZoneSide z = zone(a, s);
            if (z.rlo < bt.tb.nip && std::abs(bt.type(z.rlo + 1, s)) == SECT_CROSSING)
                bt.type(z.rlo + 1, s) = SECT_ZONE_CROSSING;
            if (P(a).dlo[s - 1]) {
                bt.type(z.rlo, s) = TRACE_DISABLED;
            } else {
                bt.type(z.rlo, s) = SECT_ZONE_LOWER;
                bt.group(z.rlo, s) = G;
                bt.od.ipgpos(G, 1, s) = z.lo;
            }
            if (P(a).dhi[s - 1]) {
                bt.type(z.rhi, s) = TRACE_DISABLED;
            } else {
                bt.type(z.rhi, s) = SECT_ZONE_UPPER;
                bt.group(z.rhi, s) = G;
                bt.od.ipgpos(G, 2, s) = z.hi;
            }
        }
    }
}
