#include "algorithms/overlap_removal.h"
#include "algorithms/point_kinds.h"

#include "algorithms/boundary_trace.h"
#include "algorithms/element_builder.h"
#include "algorithms/element_store.h"
#include "algorithms/intersection_search.h"
#include "algorithms/point_in_contour.h"
#include "algorithms/result_emission.h"
#include "algorithms/result_order.h"
#include "algorithms/set_phases.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {


// A run of the grouping starts a new run when it is an island in a hole of
// the run before, rather than a shape of its own.
enum : int { RUN_OWN_SHAPE = 0, RUN_ISLAND = 1 };

const float BOX_SLACK = 1.0f;
const double FULL_TURN = 6.283185307179586;

// The package's static work area: the working outline and its saved copy,
// the input contours and their grouping into operands, and the element
// store with everything the phases build on it.
struct OverlapWork {
    // Points each array below holds: OVERLAP_POINTS at least, more where
    // the caller's outline needs them (grow).
    int points = OVERLAP_POINTS;
    int hln = 0;
    std::vector<int16_t> hlkind = std::vector<int16_t>(OVERLAP_POINTS);
    std::vector<float> hlx = std::vector<float>(OVERLAP_POINTS), hly = hlx, hlw1 = hlx, hlw2 = hlx, hlw3 = hlx;
    int svn = 0;
    std::vector<int16_t> svkind = hlkind;
    std::vector<float> svx = hlx, svy = hlx;
    // Scratch copy the grouping builds its elements from.
    std::vector<int16_t> gkind = hlkind;
    std::vector<float> gx = hlx, gy = hlx;

    // Room for an outline of the given points in the working arrays and
    // half as many again in the element store.
    void grow(int capacity)
    {
        if (capacity <= points)
            return;
        points = capacity;
        const size_t n = size_t(capacity);
        for (auto* v : {&hlkind, &svkind, &gkind})
            v->resize(n);
        for (auto* v : {&hlx, &hly, &hlw1, &hlw2, &hlw3, &svx, &svy, &gx, &gy})
            v->resize(n);
        store.reserveElements(capacity + capacity / 2);
    }

    int ncin = 0;
    std::array<int, OVERLAP_INPUT_CONTOURS + 1> cinfst{}, cinlst{};
    // Set for a contour that lies in a hole of another shape as an island
    // does but is listed apart from that shape: a shape of its own.
    std::array<char, OVERLAP_INPUT_CONTOURS + 1> cinapart{};
    int nrun = 0;
    std::array<int, OVERLAP_INPUT_CONTOURS + 1> runfst{}, runlst{}, runflag{};
    std::array<int, OVERLAP_INPUT_CONTOURS + 1> grpcont{}, grpend{};
    int ngrp = 0;

    ElementStore store;
    ELEMENT_BOXES boxes;  // the combination's element boxes, for its search
    std::vector<char> meeting;  // the contours with meeting points, by number
    IntersectionTable table;
    TraceOrder order;
    BoundaryTrace trace{store, table, order};
    ResultOrder result{trace};
};

OverlapWork& work()
{
    static OverlapWork* w = new OverlapWork;
    return *w;
}

// Whether the box of contour a lies within that of contour b, with slack.
bool boxWithin(const ElementStore& st, int a, int b)
{
    return st.cxmin(b) <= st.cxmin(a) + BOX_SLACK && st.cxmax(a) - BOX_SLACK <= st.cxmax(b)
        && st.cymin(b) <= st.cymin(a) + BOX_SLACK && st.cymax(a) - BOX_SLACK <= st.cymax(b);
}

bool boxesMeet(const ElementStore& st, int a, int b, float grow)
{
    return !(st.cxmax(a) + grow < st.cxmin(b) || st.cxmax(b) < st.cxmin(a) - grow
             || st.cymax(a) + grow < st.cymin(b) || st.cymax(b) < st.cymin(a) - grow);
}

// Whether contour c lies in contour d, touching it at most: every element of
// c starts and has its middle inside d or on it, and one point lies inside.
bool liesWithin(const ElementStore& st, int c, int d)
{
    bool inside = false;
    for (int k = st.firstElement(c); k <= st.lastElement(c); ++k) {
        float sx = st.elx(k), sy = st.ely(k), ex, ey;
        st.endPoint(k, &ex, &ey);
        float mx = (sx + ex) / 2, my = (sy + ey) / 2;
        if (isArcKind(st.elkind(k))) {
            const double cx = st.elcx(k), cy = st.elcy(k), r = st.elr(k);
            const double a0 = std::atan2(sy - cy, sx - cx), a1 = std::atan2(ey - cy, ex - cx);
            double sweep = std::fmod((r > 0 ? a1 - a0 : a0 - a1) + 2 * FULL_TURN, FULL_TURN);
            const double mid = a0 + (r > 0 ? sweep / 2 : -sweep / 2);
            mx = float(cx + std::fabs(r) * std::cos(mid));
            my = float(cy + std::fabs(r) * std::sin(mid));
        }
        for (auto [x, y] : {std::pair{sx, sy}, std::pair{mx, my}}) {
            int res;
            ptinel_(st, &x, &y, &d, &res);
            if (res == 1)
                return false;
            inside = inside || res == -1;
        }
    }
    return inside;
}

// The test point of contour c lies inside contour d; where it lies on d
// (a hole that touches its outer contour at a corner, as CJK strokes often
// do), the whole of c tells.
bool testPointInside(const ElementStore& st, int c, int d)
{
    float x = st.elx(st.lastElement(c)), y = st.ely(st.lastElement(c));
    int res;
    ptinel_(st, &x, &y, &d, &res);
    return res == -1 || (res == 0 && liesWithin(st, c, d));
}

// Whether contours a and b cross. Contours that only touch, one inside the
// other, do not: a hole whose corner lies on its outer contour is still its
// hole.
bool meet(const ElementStore& st, int a, int b)
{
    int m;
    contsect_(st, &a, &b, &m);
    return m != 0 && !liesWithin(st, a, b) && !liesWithin(st, b, a);
}

// The elements of every input contour, each built on its own so that one
// rule decides which contours count: an input contour the builder drops is
// dropped from the input list as well, and contour c of the store is input
// contour c. Status 1 when the store is full.
int buildInputContours(OverlapWork& w)
{
    ElementStore& st = w.store;
    st.clear();
    int kept = 0;
    for (int c = 1; c <= w.ncin; ++c) {
        const int first = w.cinfst[std::size_t(c)], last = w.cinlst[std::size_t(c)];
        const int n = last - first + 1;
        std::copy_n(w.svkind.begin() + first - 1, n, w.gkind.begin());
        std::copy_n(w.svx.begin() + first - 1, n, w.gx.begin());
        std::copy_n(w.svy.begin() + first - 1, n, w.gy.begin());
        w.gkind[0] = KIND_START;
        const int before = st.nc, close = 1;
        int s;
        buildelem2_(st, &n, w.gkind.data(), w.gx.data(), w.gy.data(), w.hlw1.data(), w.hlw2.data(), w.hlw3.data(),
                    &close, &s);
        if (s != 0)
            return 1;
        if (st.nc == before) {
            // Dropped: the open elements of this contour are discarded too.
            st.ne = st.cend(st.nc);
            continue;
        }
        ++kept;
        w.cinfst[std::size_t(kept)] = first;
        w.cinlst[std::size_t(kept)] = last;
        w.cinapart[std::size_t(kept)] = w.cinapart[std::size_t(c)];
    }
    w.ncin = kept;
    return 0;
}

// What the grouping asks of a contour or a pair of contours again and
// again, found once: it weighs every encloser of a contour against the
// others, and each question walks the contours' elements. The store does
// not change while the answers are kept.
class GroupingFacts {
public:
    explicit GroupingFacts(const ElementStore& st)
        : st_(&st), n_(st.nc), pairs_(size_t(n_ + 1) * size_t(n_ + 1)), negative_(size_t(n_ + 1), UNKNOWN)
    {
    }
    bool meet(int a, int b) { return pairFact(a, b, &Pair::meet, ::meet); }
    bool testPointInside(int c, int d) { return pairFact(c, d, &Pair::inside, ::testPointInside); }
    bool sameSense(int a, int b) { return negative(a) == negative(b); }

private:
    enum : signed char { UNKNOWN = -1 };
    struct Pair {
        signed char meet = UNKNOWN, inside = UNKNOWN;
    };
    bool known(int c) const { return c >= 1 && c <= n_; }
    bool pairFact(int a, int b, signed char Pair::*fact, bool (*find)(const ElementStore&, int, int))
    {
        if (!known(a) || !known(b))
            return find(*st_, a, b);
        signed char& f = pairs_[size_t(a) * size_t(n_ + 1) + size_t(b)].*fact;
        if (f == UNKNOWN)
            f = find(*st_, a, b) ? 1 : 0;
        return f == 1;
    }
    bool negative(int c)
    {
        if (!known(c))
            return st_->contourArea(c) < 0;
        signed char& f = negative_[size_t(c)];
        if (f == UNKNOWN)
            f = st_->contourArea(c) < 0 ? 1 : 0;
        return f == 1;
    }

    const ElementStore* st_;
    int n_;
    std::vector<Pair> pairs_;
    std::vector<signed char> negative_;
};

// The new order of the contours: each contour, then the contours moved
// behind it (its holes), then for each of those the contours moved behind
// them (the islands), each followed by its own in the same way.
struct Placement {
    const std::array<int, OVERLAP_INPUT_CONTOURS + 1>& target;
    int n;
    std::array<int, OVERLAP_INPUT_CONTOURS + 1> order{};
    std::array<char, OVERLAP_INPUT_CONTOURS + 1> placed{};
    int count = 0;

    void append(int c)
    {
        placed[std::size_t(c)] = 1;
        order[std::size_t(++count)] = c;
    }
    void place(int c, int depth)
    {
        append(c);
        if (depth > ELEMENT_CONTOUR_CAPACITY)
            return;
        for (int k = 1; k <= n; ++k)
            if (target[std::size_t(k)] == c && !placed[std::size_t(k)])
                append(k);
        for (int k = 1; k <= n; ++k) {
            if (target[std::size_t(k)] != c)
                continue;
            for (int g = 1; g <= n; ++g)
                if (target[std::size_t(g)] == k && !placed[std::size_t(g)])
                    place(g, depth + 1);
        }
    }
};

// The runs of the grouping take a contour followed by the contours directly
// inside it, but fonts list the holes of a glyph before their outer contour
// as often as after it, and now and then far behind it. A contour enclosed
// by a later contour (one that neither meets it) moves directly behind the
// innermost such, unless an earlier contour already encloses it the way a
// hole or an island is enclosed (the innermost earlier encloser runs the
// other way round) and no later innermost encloser holds it so; a contour
// held by an earlier contour that is its innermost encloser, or by earlier
// contours only, goes with that one.
// Everything else keeps its order. True when the order changed.
bool enclosersFirst(OverlapWork& w, GroupingFacts& facts)
{
    const ElementStore& st = w.store;
    const int n = st.nc;
    // The questions below, each answered once (the store stays as it is).
    auto meet = [&](const ElementStore&, int a, int b) { return facts.meet(a, b); };
    auto testPointInside = [&](const ElementStore&, int c, int d) { return facts.testPointInside(c, d); };
    auto sameSense = [&](const ElementStore&, int a, int b) { return facts.sameSense(a, b); };
    std::array<int, OVERLAP_INPUT_CONTOURS + 1> target{}, earlier{}, later{}, inner{};
    auto box_area = [&](int d) { return (st.cxmax(d) - st.cxmin(d)) * (st.cymax(d) - st.cymin(d)); };
    // The enclosers of c are looked at nearest first in the listing, each
    // side on its own. One nested in the encloser found so far is the
    // innermost; of two enclosers that cross each other (a hole inside the
    // overlap of two shapes laid over each other) the nearer stays: a font
    // lists a hole with its own outer contour, not with the other shape's.
    // Whether contour d lies inside contour e without meeting it.
    auto nested = [&](int d, int e) {
        return boxWithin(st, d, e) && box_area(d) < box_area(e) && !meet(st, d, e) && testPointInside(st, d, e);
    };
    auto consider = [&](int c, int d, int& slot) {
        if (!boxWithin(st, c, d))
            return;
        if (slot != 0 && !nested(d, slot))
            return;
        if (meet(st, c, d) || !testPointInside(st, c, d))
            return;
        slot = d;
    };
    // Of an earlier and a later encloser, one nested in the other is the
    // innermost. Two that cross belong to two glyphs laid over each other;
    // c goes with the one that runs against it, holding it as a hole or an
    // island (a hole of one glyph inside a hole of the other runs the way
    // that hole does, against its own outer contour), else with the one
    // whose own contours it does not cross (the
    // contours of one shape never cross one another), else with the one it
    // is listed with (a font lists a shape's contours together, so only
    // contours nested in that encloser stand between the two), else with
    // the nearer in the listing.
    auto listedWith = [&](int d, int c) {
        for (int x = std::min(c, d) + 1; x < std::max(c, d); ++x)
            if (!nested(x, d))
                return false;
        return true;
    };
    // The length of the row of the listing around c and encloser d whose
    // other contours all lie in d.
    auto listedRun = [&](int d, int c) {
        int lo = std::min(c, d), hi = std::max(c, d);
        while (lo > 1 && nested(lo - 1, d))
            --lo;
        while (hi < n && nested(hi + 1, d))
            ++hi;
        return hi - lo + 1;
    };
    // Whether c crosses a contour listed with encloser d: one between them,
    // or one of the run of d's nested contours on d's far side.
    auto crossesListedWith = [&](int d, int c) {
        for (int x = std::min(c, d) + 1; x < std::max(c, d); ++x)
            if (nested(x, d) && meet(st, c, x))
                return true;
        const int step = d < c ? -1 : 1;
        for (int x = d + step; x >= 1 && x <= n && nested(x, d); x += step)
            if (meet(st, c, x))
                return true;
        return false;
    };
    auto innermost = [&](int e, int l, int c) {
        if (nested(l, e))
            return l;
        if (nested(e, l))
            return e;
        if (sameSense(st, c, e) != sameSense(st, c, l))
            return sameSense(st, c, e) ? l : e;
        const bool crossE = crossesListedWith(e, c), crossL = crossesListedWith(l, c);
        if (crossE != crossL)
            return crossE ? l : e;
        const bool withE = listedWith(e, c), withL = listedWith(l, c);
        if (withE != withL)
            return withE ? e : l;
        // Listed with both: the encloser with the longer run of its own
        // contours around c holds it (a window of a frame that lies under a
        // block laid over the frame, listed beside the block's outline: the
        // frame's other windows stand in a row with it). Where the runs are
        // as long the listing cannot tell; the hole goes with the earlier
        // encloser, the outer contour it is listed after.
        const int runE = listedRun(e, c), runL = listedRun(l, c);
        if (runE != runL)
            return runE > runL ? e : l;
        return e;
    };
    for (int c = 1; c <= n; ++c) {
        for (int d = c - 1; d >= 1; --d)
            consider(c, d, earlier[std::size_t(c)]);
        for (int d = c + 1; d <= n; ++d)
            consider(c, d, later[std::size_t(c)]);
        const int e = earlier[std::size_t(c)], l = later[std::size_t(c)];
        inner[std::size_t(c)] = e == 0 || l == 0 ? e + l : innermost(e, l, c);
    }
    // A later innermost encloser holds c the way a hole or an island is held
    // when it runs the other way round and is itself held so (the hole of a
    // scissors' finger ring, listed before the ring, inside the blade's hole),
    // or when it is a shape laid over another and c is listed with it and
    // not with the earlier encloser (a counter of one ideograph whose stroke
    // lies over a stroke of the other glyph).
    auto heldByLater = [&](int c) {
        const int l = later[std::size_t(c)], around = inner[std::size_t(l)];
        if (inner[std::size_t(c)] != l || sameSense(st, c, l))
            return false;
        if (around == 0 || !sameSense(st, l, around))
            return true;
        const int e = earlier[std::size_t(c)];
        return listedWith(l, c) && !(e != 0 && listedWith(e, c));
    };
    bool any = false;
    for (int c = 1; c <= n; ++c) {
        const int e = earlier[std::size_t(c)], l = later[std::size_t(c)];
        const bool held_earlier = e != 0 && !sameSense(st, c, e);
        // A contour running the same way as its encloser is no hole of it
        // but a shape of its own over it (a stroke of one glyph inside the
        // stroke of another laid over it), as a renderer's nonzero fill
        // paints it: it keeps its place.
        const bool held_later = l != 0 && !sameSense(st, c, l);
        if (held_earlier && (l == 0 || inner[std::size_t(c)] == e)) {
            // Placed with its encloser, wherever that goes: a later contour
            // around both (the frame of a playing card around a figure and
            // the figure's hole) moves the encloser, and the hole with it.
            target[std::size_t(c)] = e;
            any = any || !(c == e + 1 || target[std::size_t(c - 1)] == e);
        } else if (held_later && (!held_earlier || heldByLater(c))) {
            target[std::size_t(c)] = l;
            any = true;
        }
    }
    // For a difference, which operand a shape goes to decides the result.
    // A contour that lies in a hole the way an island does, listed apart
    // from that shape with a contour between them that crosses the shape,
    // belongs to another glyph laid over it (a stroke of one ideograph in a
    // counter of the other): the contours of one glyph do not cross one
    // another, and a font lists a glyph's contours together, though not
    // always a shape's (CJK fonts list islands far from their frame). It
    // keeps its place as a shape of its own and goes to its own operand.
    if (w.store.hlop == OVERLAP_ONE_MINUS_TWO || w.store.hlop == OVERLAP_TWO_MINUS_ONE) {
        auto listedWithShape = [&](int c, int h, int o) {
            for (int x = std::min(c, o) + 1; x < std::max(c, o); ++x)
                if (x != h && (meet(st, x, o) || meet(st, x, h)))
                    return false;
            return true;
        };
        // An island lies at an even depth of at least 2: in a hole of an
        // outer contour, itself in none or in a hole.
        auto depth = [&](int c) {
            int d = 0;
            for (int x = inner[std::size_t(c)]; x != 0 && d <= n; x = inner[std::size_t(x)])
                ++d;
            return d;
        };
        for (int c = 1; c <= n; ++c) {
            const int h = inner[std::size_t(c)], o = h == 0 ? 0 : inner[std::size_t(h)];
            if (o == 0 || target[std::size_t(c)] == 0 || depth(c) % 2 != 0 || sameSense(st, c, h)
                || sameSense(st, h, o) || listedWithShape(c, h, o))
                continue;
            target[std::size_t(c)] = 0;
            w.cinapart[std::size_t(c)] = 1;
        }
    }
    if (!any)
        return false;
    Placement p{target, n};
    for (int root = 1; root <= n; ++root)
        if (target[std::size_t(root)] == 0 && !p.placed[std::size_t(root)])
            p.place(root, 0);
    // Anything left (moved behind one another in a ring) keeps its place.
    for (int c = 1; c <= n; ++c)
        if (!p.placed[std::size_t(c)])
            p.append(c);
    std::array<int, OVERLAP_INPUT_CONTOURS + 1> fst = w.cinfst, lst = w.cinlst;
    std::array<char, OVERLAP_INPUT_CONTOURS + 1> apart = w.cinapart;
    for (int i = 1; i <= n; ++i) {
        w.cinfst[std::size_t(i)] = fst[std::size_t(p.order[std::size_t(i)])];
        w.cinlst[std::size_t(i)] = lst[std::size_t(p.order[std::size_t(i)])];
        w.cinapart[std::size_t(i)] = apart[std::size_t(p.order[std::size_t(i)])];
    }
    return true;
}

} // namespace

void splitcont_(int* status)
{
    OverlapWork& w = work();
    *status = 0;
    w.ncin = 0;
    w.cinapart.fill(0);
    std::copy_n(w.hlkind.begin(), w.hln, w.svkind.begin());
    std::copy_n(w.hlx.begin(), w.hln, w.svx.begin());
    std::copy_n(w.hly.begin(), w.hln, w.svy.begin());
    w.svn = w.hln;
    if (w.hln <= 1)
        return;
    auto registered = [&](int first, int last, int counted) {
        if (counted <= 3)
            return true;
        if (w.ncin >= OVERLAP_INPUT_CONTOURS)
            return false;
        ++w.ncin;
        w.cinfst[std::size_t(w.ncin)] = first;
        w.cinlst[std::size_t(w.ncin)] = last;
        return true;
    };
    int start = 1, counted = 1;
    for (int i = 2; i <= w.hln; ++i) {
        int k = w.svkind[std::size_t(i - 1)];
        if (k == KIND_START) {
            if (!registered(start, i - 1, counted)) {
                *status = 1;
                return;
            }
            start = i;
            counted = 0;
        }
        if (k >= KIND_START && k <= KIND_TANGENT)
            ++counted;
    }
    if (!registered(start, w.hln, counted))
        *status = 1;
}

void groupcont_(int* status)
{
    OverlapWork& w = work();
    ElementStore& st = w.store;
    *status = 0;
    w.ngrp = 0;
    w.nrun = 0;
    // 1: the elements of every input contour.
    if (buildInputContours(w) != 0) {
        *status = 1;
        return;
    }
    // 2: one contour or none: no operands, the outline passes unchanged.
    if (st.nc <= 1)
        return;
    // 3: all contours as set 1, with their boxes; contours that come before
    // the contour enclosing them are moved behind it first.
    st.setend[1] = st.setend[2] = st.nc;
    st.setcase = 2;
    setboxes_(st);
    // Unless the contours move, the runs below ask what the move asked.
    GroupingFacts facts(st);
    if (enclosersFirst(w, facts)) {
        if (buildInputContours(w) != 0) {
            *status = 1;
            return;
        }
        st.setend[1] = st.setend[2] = st.nc;
        st.setcase = 2;
        setboxes_(st);
        facts = GroupingFacts(st);
    }
    auto meet = [&](const ElementStore&, int a, int b) { return facts.meet(a, b); };
    auto testPointInside = [&](const ElementStore&, int c, int d) { return facts.testPointInside(c, d); };
    auto sameSense = [&](const ElementStore&, int a, int b) { return facts.sameSense(a, b); };
    // 4: runs of a contour and the contours directly inside it.
    auto new_run = [&](int p, int flag) {
        ++w.nrun;
        w.runfst[std::size_t(w.nrun)] = w.runlst[std::size_t(w.nrun)] = p;
        w.runflag[std::size_t(w.nrun)] = flag;
    };
    // How p stands to the run that starts with mark and ends with last: -1
    // when it is a hole of mark and joins the run; RUN_ISLAND when it lies in
    // one of the run's holes, running against it, or in a bay of mark; else
    // RUN_OWN_SHAPE. inHole tells whether it lies in a hole.
    auto standing = [&](int p, int mark, int last, bool* inHole) {
        *inHole = false;
        if (!boxWithin(st, p, mark) || meet(st, p, mark) || w.cinapart[std::size_t(p)])
            return int(RUN_OWN_SHAPE);
        if (!testPointInside(st, p, mark))
            return boxWithin(st, mark, p) && testPointInside(st, mark, p) ? int(RUN_OWN_SHAPE) : int(RUN_ISLAND);
        // p is a hole of mark unless it lies in one of mark's holes (an
        // island) or runs the way of the contour it lies in: then it is a
        // shape of its own.
        int flag = -1, around = mark;
        for (int q = mark + 1; q <= last && flag < 0; ++q) {
            if (!boxesMeet(st, p, q, BOX_SLACK))
                continue;
            if (meet(st, p, q))
                flag = RUN_OWN_SHAPE;
            else if (boxWithin(st, p, q) && testPointInside(st, p, q)) {
                flag = RUN_ISLAND;
                around = q;
            } else if (boxWithin(st, q, p) && testPointInside(st, q, p))
                flag = RUN_OWN_SHAPE;
        }
        if (flag != RUN_OWN_SHAPE && sameSense(st, p, around))
            flag = RUN_OWN_SHAPE;
        *inHole = flag == RUN_ISLAND;
        return flag;
    };
    new_run(1, RUN_OWN_SHAPE);
    int mark = 1;
    // The run whose holes hold the islands that follow it: a second island
    // of one shape is looked for in that run's holes, not in the island
    // before it.
    int holder = 0;
    for (int p = 2; p <= st.nc; ++p) {
        bool inHole = false;
        int flag = standing(p, mark, w.runlst[std::size_t(w.nrun)], &inHole);
        if (flag == RUN_OWN_SHAPE && holder != 0) {
            // An island beside the islands before it: in a hole of the
            // holder, apart from every contour since.
            bool again = false;
            bool apart = standing(p, w.runfst[std::size_t(holder)], w.runlst[std::size_t(holder)], &again) == RUN_ISLAND
                && again;
            for (int q = w.runlst[std::size_t(holder)] + 1; q < p && apart; ++q)
                apart = !boxesMeet(st, p, q, BOX_SLACK)
                    || !(meet(st, p, q) || (boxWithin(st, p, q) && testPointInside(st, p, q))
                         || (boxWithin(st, q, p) && testPointInside(st, q, p)));
            if (apart)
                flag = RUN_ISLAND;
            else
                holder = 0;
        } else if (flag == RUN_ISLAND && inHole) {
            holder = w.nrun;
        } else if (flag >= 0) {
            holder = 0;
        }
        if (flag < 0) {
            w.runlst[std::size_t(w.nrun)] = p;
            continue;
        }
        new_run(p, flag);
        mark = p;
    }
    // 5: operands: runs whose shapes' boxes do not overlap, left to right;
    // a run overlapping an earlier one waits for a later operand. A run that
    // lies in the box of the run before it without being a shape over it (an
    // island in a hole, or a shape in a bay) goes wherever that run goes:
    // deferred on its own, an island was parted from the shape around it.
    auto follower = [&](int j) { return j > 1 && w.runflag[std::size_t(j)] != RUN_OWN_SHAPE; };
    std::array<int, OVERLAP_INPUT_CONTOURS + 1> pending{}, deferred{};
    int npending = 0;
    for (int i = 1; i <= w.nrun; ++i)
        if (!follower(i))
            pending[std::size_t(++npending)] = i;
    int used = 0;
    while (npending > 0) {
        std::fill_n(deferred.begin(), npending + 1, 0);
        for (int a = 1; a <= npending; ++a) {
            if (deferred[std::size_t(a)])
                continue;
            const int fi = w.runfst[std::size_t(pending[std::size_t(a)])];
            for (int b = a + 1; b <= npending; ++b)
                if (!deferred[std::size_t(b)] && boxesMeet(st, fi, w.runfst[std::size_t(pending[std::size_t(b)])], BOX_SLACK))
                    deferred[std::size_t(b)] = 1;
        }
        ++w.ngrp;
        int next = 0;
        for (int a = 1; a <= npending; ++a) {
            const int i = pending[std::size_t(a)];
            if (deferred[std::size_t(a)]) {
                pending[std::size_t(++next)] = i;
                continue;
            }
            int last = i;
            while (last < w.nrun && follower(last + 1))
                ++last;
            for (int c = w.runfst[std::size_t(i)]; c <= w.runlst[std::size_t(last)]; ++c)
                w.grpcont[std::size_t(++used)] = c;
        }
        w.grpend[std::size_t(w.ngrp)] = used;
        npending = next;
    }
}

void loadgroup_(const int* g)
{
    OverlapWork& w = work();
    w.hln = 0;
    const int from = *g <= 1 ? 1 : w.grpend[std::size_t(*g - 1)] + 1;
    for (int t = from; t <= w.grpend[std::size_t(*g)]; ++t) {
        const int c = w.grpcont[std::size_t(t)];
        for (int i = w.cinfst[std::size_t(c)]; i <= w.cinlst[std::size_t(c)] && w.hln < w.points; ++i) {
            w.hlkind[std::size_t(w.hln)] = w.svkind[std::size_t(i - 1)];
            w.hlx[std::size_t(w.hln)] = w.svx[std::size_t(i - 1)];
            w.hly[std::size_t(w.hln)] = w.svy[std::size_t(i - 1)];
            ++w.hln;
        }
    }
}

void loadset_(const int* ps, const int* n, float* frame, int16_t* kinds, float* x, float* y, float* tw1, float* tw2,
              float* tw3, float* cw1, float* cw2, float* cw3, int* status)
{
    (void)frame;
    OverlapWork& w = work();
    ElementStore& st = w.store;
    const int s = std::clamp(*ps, 1, 2);
    *status = 0;
    if (s == 1)
        st.clear();
    const int close = 1;
    if (*n > 0)
        buildelem_(st, n, kinds, x, y, tw1, tw2, tw3, cw1, cw2, cw3, &close, status);
    if (*status != 0) {
        *status = 1;
        return;
    }
    st.setend[std::size_t(s)] = st.nc;
    if (s == 1)
        st.setend[2] = st.nc;
}

namespace {

// The phase sequence of one combination; the result, at most capacity
// points, goes to kinds, x, y.
int combineSets(int capacity, int* count, int16_t* kinds, float* x, float* y)
{
    OverlapWork& w = work();
    ElementStore& st = w.store;
    st.setcase = 0;
    if (st.setend[1] <= 0)
        st.setcase += 1;
    if (st.setend[2] <= st.setend[1])
        st.setcase += 2;
    setboxes_(st, &w.boxes);
    int status;
    setnest_(st, &status);
    if (status != 0)
        return 1;
    setsect_(st, w.table, &status, &w.boxes);
    if (status != 0)
        return 1;
    // The tracing reads the areas of the contours that meet the other set
    // alone, and neither the nesting nor the search reads any: the others
    // are not needed.
    if (st.setcase == 0) {
        w.meeting.assign(std::size_t(std::max(st.nc, 0)) + 1, 0);
        for (int r = 1; r <= w.table.nip; ++r)
            for (int c : w.table.row(r).ipcn)
                if (c >= 1 && c <= st.nc)
                    w.meeting[std::size_t(c)] = 1;
        setareas_(st, &w.meeting);
    }
    bndtrace_(w.trace, &status);
    if (status != 0)
        return 1;
    w.result.norder = 0;
    if (w.trace.nres > 0) {
        resbox_(w.result);
        resnest_(w.result, &status);
        if (status != 0)
            return 1;
    }
    *count = 0;
    if (w.trace.nres == 0)
        return 0;
    emitres_(w.result, &capacity, count, kinds, x, y, &status);
    if (status != 0)
        return 1;
    dropcol_(count, kinds, x, y);
    return 0;
}

} // namespace

void combine_(int* status)
{
    OverlapWork& w = work();
    int count = 0;
    *status = combineSets(w.points, &count, w.hlkind.data(), w.hlx.data(), w.hly.data());
    if (*status == 0)
        w.hln = count;
}

void combine2_(const int* capacity, int* count, float* frame, int16_t* kinds, float* x, float* y, int* status)
{
    OverlapWork& w = work();
    *status = combineSets(*capacity, count, kinds, x, y);
    if (*status != 0)
        return;
    float lo = 0, hi = 0;
    for (int k = 1; k <= w.trace.nres; ++k) {
        lo = k == 1 ? w.result.rxmin(k) : std::min(lo, w.result.rxmin(k));
        hi = k == 1 ? w.result.rxmax(k) : std::max(hi, w.result.rxmax(k));
    }
    frame[0] = lo;
    frame[1] = hi;
}

void hldrive_(const int* mode, const int* submode, const int* op, int16_t* kinds, float* x, float* y, float* work1,
              float* work2, float* work3, float* header, int* status)
{
    hldriveSized(mode, submode, op, OVERLAP_POINTS, kinds, x, y, work1, work2, work3, header, status);
}

void hldriveSized(const int* mode, const int* submode, const int* op, int capacity, int16_t* kinds, float* x,
                  float* y, float* work1, float* work2, float* work3, float* header, int* status)
{
    (void)mode;
    (void)submode;
    OverlapWork& w = work();
    ElementStore& st = w.store;
    *status = 0;
    st.hlop = *op;
    st.nlayer = 1;
    const float words = header[OVERLAP_HEADER_COUNT];
    if (!(words >= 0) || capacity < OVERLAP_POINTS || words > float(capacity)) {
        *status = 1;
        return;
    }
    // The working form as large as the caller's arrays: the result comes
    // back in them, and may take as many points.
    w.grow(capacity);
    const int n = int(words);
    std::copy_n(kinds, n, w.hlkind.begin());
    std::copy_n(x, n, w.hlx.begin());
    std::copy_n(y, n, w.hly.begin());
    w.hln = n;
    splitcont_(status);
    if (*status == 0)
        groupcont_(status);
    if (*status != 0) {
        *status = 1;
        return;
    }
    if (w.ngrp > 1) {
        auto load = [&](int s, int points) {
            int st_status;
            loadset_(&s, &points, nullptr, w.hlkind.data(), w.hlx.data(), w.hly.data(), w.hlw1.data(),
                     w.hlw2.data(), w.hlw3.data(), work1, work2, work3, &st_status);
            return st_status;
        };
        int one = 1;
        loadgroup_(&one);
        for (int g = 2; g <= w.ngrp; ++g) {
            if (load(1, w.hln) != 0) {
                *status = 1;
                return;
            }
            loadgroup_(&g);
            if (load(2, w.hln) != 0) {
                *status = 1;
                return;
            }
            combine_(status);
            if (*status != 0) {
                *status = 1;
                return;
            }
        }
        // A last pass against an empty set tidies the accumulated result.
        const int op_saved = st.hlop;
        st.hlop = OVERLAP_ONE_MINUS_TWO;
        int s1 = load(1, w.hln), s2 = s1 == 0 ? load(2, 0) : 1;
        if (s1 == 0 && s2 == 0)
            combine_(status);
        st.hlop = op_saved;
        if (s1 != 0 || s2 != 0 || *status != 0) {
            *status = 1;
            return;
        }
        header[OVERLAP_HEADER_COUNT] = float(w.hln);
    }
    std::copy_n(w.hlkind.begin(), w.hln, kinds);
    std::copy_n(w.hlx.begin(), w.hln, x);
    std::copy_n(w.hly.begin(), w.hln, y);
}

void ovlremove_(const int* op, const int* nlayer, const int* capacity, int* count, float* frame, int16_t* kinds,
                float* x, float* y, float* work1, float* work2, float* work3, float* work4, float* work5,
                float* work6, const int* split, int* status)
{
    OverlapWork& w = work();
    ElementStore& st = w.store;
    *status = 0;
    st.hlop = *op;
    st.nlayer = *nlayer;
    const int total = *count, at = *split;
    if (at < 1 || at > total + 1) {
        *status = OVERLAP_LOAD_FAILED;
        return;
    }
    int s = 1, n1 = at - 1, load_status;
    loadset_(&s, &n1, frame, kinds, x, y, work1, work2, work3, work4, work5, work6, &load_status);
    if (load_status == 0) {
        const int n2 = total - at + 1;
        std::copy(kinds + at - 1, kinds + total, kinds);
        std::copy(x + at - 1, x + total, x);
        std::copy(y + at - 1, y + total, y);
        s = 2;
        loadset_(&s, &n2, frame, kinds, x, y, work1, work2, work3, work4, work5, work6, &load_status);
    }
    if (load_status != 0) {
        *status = OVERLAP_LOAD_FAILED;
        return;
    }
    combine2_(capacity, count, frame, kinds, x, y, status);
    if (*status != 0)
        *status = OVERLAP_COMBINE_FAILED;
}
