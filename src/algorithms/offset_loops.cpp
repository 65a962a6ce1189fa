#include "algorithms/offset_loops.h"
#include "algorithms/point_kinds.h"

#include "algorithms/contouring_params.h"
#include "algorithms/offset_contour.h"
#include "algorithms/offset_elements.h"
#include "outline/fortran_array.h"
#include "outline/geo_primitives.h"
#include "outline/outline_search.h"
#include "outline/spline_tangents.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {


// Points closer than this in both coordinates are one point.
const float SAME_POINT = 1.0f;
// Two points of the same smooth kind whose chords turn back by more than
// about 30 degrees are merged when they are this close (see cleancont_).
const float SMOOTH_MERGE_COS = 0.8661f;
// An end chord of a curve run shorter than the limit is lengthened by
// moving its inner point to this fraction of the neighbouring piece.
const float SHORT_END_NEAR = 0.3f;
const float SHORT_END_FAR = 0.7f;

bool isCurve(int16_t kind)
{
    return kind == KIND_CURVE || kind == CN_MARK_JOIN;
}

// Chords of F..L from the kinds; the chord at L repeats the chord at F so
// that the wrap from L to F + 1 sees the first chord.
void contourChords(int F, int L, const int16_t* kinds, const float* x, const float* y, float* chlen, float* chx,
                   float* chy)
{
    chords_(&F, &L, &F, &L, kinds, x, y, chx, chy, chlen);
    auto CL = f1(chlen);
    auto CX = f1(chx);
    auto CY = f1(chy);
    CL[L] = CL[F];
    CX[L] = CX[F];
    CY[L] = CY[F];
}

float crossOf(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// Moves point `from` (kind, coordinates, chord) to `to`.
void movePoint(int from, int to, int16_t* kinds, float* x, float* y, float* chlen, float* chx, float* chy)
{
    copyEntry(to, from, f1(kinds), f1(x), f1(y), f1(chlen), f1(chx), f1(chy));
}

// Closes the gap of `removed` points after the contour's new last point:
// the points behind it move down, the count shrinks.
void closeGap(int newLast, int removed, int* count, int16_t* kinds, float* x, float* y, float* chlen, float* chx,
              float* chy)
{
    if (removed <= 0)
        return;
    for (int i = newLast + 1 + removed; i <= *count; ++i)
        movePoint(i, i - removed, kinds, x, y, chlen, chx, chy);
    *count -= removed;
}

// One pass over the points F + 1 .. L of a closed contour in which each
// point i may absorb its successor j (F + 1 for i = L): merge(i, j, p) is
// asked with p the index of the kept predecessor's chord, changes point i
// and returns true when j goes. After a merge the pass goes on after j (a
// comparison with the new successor waits for the next pass). The kept
// points are packed in place, so a pass costs one walk over the contour
// whatever it deletes; the points behind L are left for closeGap. Returns
// the new L.
template <class Merge>
int mergePass(int F, int L, int16_t* kinds, float* x, float* y, float* chlen, float* chx, float* chy, Merge merge)
{
    int w = F;  // last kept point
    bool startAbsorbed = false;
    for (int i = F + 1; i <= L;) {
        const int j = i == L ? F + 1 : i + 1;
        const bool merged = merge(i, j, w);
        movePoint(i, ++w, kinds, x, y, chlen, chx, chy);
        if (merged && i == L)
            startAbsorbed = true;
        i += merged && i < L ? 2 : 1;
    }
    if (startAbsorbed) {
        // The point after the start went into the closing point.
        for (int i = F + 2; i <= w; ++i)
            movePoint(i, i - 1, kinds, x, y, chlen, chx, chy);
        --w;
    }
    return w;
}

// Kind of two coincident points merged into one.
int16_t mergedKind(int16_t ki, int16_t kj)
{
    if (ki == KIND_TANGENT && kj == KIND_TANGENT)
        return KIND_CURVE;
    if (isCurve(ki))
        return isCurve(kj) ? KIND_CURVE : KIND_CORNER;
    return KIND_CORNER;
}

// Halves away from zero, without leaving the float range for huge values.
float roundHalfAway(float v)
{
    return float(std::round(double(v)));
}

// A sharp bend: the chords before and after a point meet at more than
// about 70 degrees.
const float SHARP_BEND_COS = 0.342f;
// Marks this many points apart (or closer) belong to one fold of the offset.
const int BEND_CLUSTER_REACH = 8;
// Search windows of the two loop sweeps, in pieces on each side.
const int LOOP_WINDOW_NEAR = 5;
const int LOOP_WINDOW_FAR = 15;
// An arc cut by a loop keeps a point in its middle when the part that stays
// turns by more than 10 degrees (half of it more than 5).
const float ARC_MIDPOINT_HALF = 0.08726646f;
// A stretch between a mark and the crossing that closes it which winds the
// contour's way around more than this (square internal units, the fit
// tolerance squared) is no loop of the offset's own.
const double OWN_WAY_LOOP_AREA = 625.0;
// Zigzag merging only on contours of more than seven points.
const int ZIGZAG_MIN_SPAN = 7;
// Post-processing of one contour: chords of curve runs shorter than this
// are lengthened, points closer than the merge tolerance merged.
const float POST_SHORT_END = 100.0f;
const float POST_MERGE_TOL = 1.0f;
// Entries of the contour-start list the driver provides.
const int CLIST_CAPACITY = 2 * CN_PIECE_LIMIT;
// Statuses: the working outline is full, a contour range lies outside the
// outline, a contour number lies outside the start list.
const int STATUS_FULL = 1;
const int STATUS_BAD_RANGE = 1;
const int STATUS_NO_START = 2;

// Where the loops of inner-corner pairs were cut in the contour that loop
// removal is working on: the crossing that took each pair's place, which a
// later search stops at as it would at the pair itself. Per thread, as
// contouring calls run on several at once.
struct CutPair {
    float x, y;
};
thread_local std::vector<CutPair> cutPairs;

// A bend or inner-corner mark (not the join mark, which stays to the fit).
bool isLoopMark(int16_t kind)
{
    return kind > CN_MARK_OFFSET && kind < CN_MARK_JOIN;
}

bool isSmooth(int16_t kind)
{
    return kind == KIND_CURVE || kind == KIND_TANGENT;
}

// Index i brought into F + 1 .. L, the positions of a closed contour whose
// point L repeats F.
int wrapIn(int i, int F, int L)
{
    const int period = L - F;
    if (period <= 0)
        return F;
    int r = (i - (F + 1)) % period;
    if (r < 0)
        r += period;
    return F + 1 + r;
}

struct Dir {
    float x = 1, y = 0;
};

Dir unitDir(float dx, float dy)
{
    double len = std::sqrt(double(dx) * dx + double(dy) * dy);
    if (len == 0)
        return {};
    return {float(dx / len), float(dy / len)};
}

// The biarc of the piece a -> b: the tangent at a, the end tangent at b
// (the stored arriving tangent when b is a corner) and the two arcs.
struct Biarc {
    bool ok = false;
    Dir t0, t1, u;
    float jx = 0, jy = 0, r0 = 0, c0x = 0, c0y = 0, r1 = 0, c1x = 0, c1y = 0;
    // The second arc holds the points beyond the first arc's centre along
    // the chord.
    bool onSecond(float px, float py) const { return (px - c0x) * u.x + (py - c0y) * u.y > 0; }
};

Biarc biarcOf(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
              const float* work, int a, int b)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    auto W = f1(work);
    Biarc arc;
    arc.u = unitDir(X[b] - X[a], Y[b] - Y[a]);
    if (cnbasekind(K[a]) != KIND_CURVE && cnbasekind(K[b]) != KIND_CURVE)
        return arc;
    arc.t0 = {TX[a], TY[a]};
    arc.t1 = {TX[b], TY[b]};
    if (cnbasekind(K[b]) == KIND_CORNER && b > 2)
        arc.t1 = {W[b - 2], W[b - 1]};
    int st = 1;
    legfit_(&X[a], &Y[a], &arc.t0.x, &arc.t0.y, &X[b], &Y[b], &arc.t1.x, &arc.t1.y, &arc.jx, &arc.jy, &arc.r0,
            &arc.c0x, &arc.c0y, &arc.r1, &arc.c1x, &arc.c1y, &st);
    arc.ok = st == 0;
    return arc;
}

// Direction of travel on a circle of signed radius r (positive: centre on
// the left, counter-clockwise) at the point p.
Dir arcDir(float cx, float cy, float r, float px, float py, Dir fallback)
{
    float rx = px - cx, ry = py - cy;
    if (rx == 0 && ry == 0)
        return fallback;
    Dir d = unitDir(-ry, rx);
    if (r < 0)
        d = {-d.x, -d.y};
    return d;
}

// A curve point's tangent lies between the directions of its two chords,
// give or take this much (radians); one that swings further out of them
// (the spline runs on through the points of a loop not cut yet) does not
// tell how an arc through the point bends.
const float TANGENT_WEDGE_SLACK = 0.0872665f;

bool tangentBetweenChords(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
                          int F, int L, int i)
{
    auto K = f1(kinds);
    if (cnbasekind(K[i]) != KIND_CURVE)
        return true;
    auto X = f1(x);
    auto Y = f1(y);
    const int p = wrapIn(i - 1, F, L), n = wrapIn(i + 1, F, L);
    float in = std::atan2(Y[i] - Y[p], X[i] - X[p]), out = std::atan2(Y[n] - Y[i], X[n] - X[i]);
    float t = std::atan2(f1(ty)[i], f1(tx)[i]);
    const float toOut = angdiff_(&out, &in), toT = angdiff_(&t, &in);
    // With the chords' turn measured as positive, the tangent's turn from
    // the incoming chord lies in 0 .. turn.
    const float turn = std::fabs(toOut), along = toOut < 0 ? -toT : toT;
    return along > -TANGENT_WEDGE_SLACK && along < turn + TANGENT_WEDGE_SLACK;
}

// Keeps the kinds of the points one piece-crossing test reads free of
// marks for the call, and lets the piece L -> F + 1 that closes the contour
// be read as F -> F + 1 (the same place, with L's kind and tangent at F) so
// that the crossing test finds the arriving tangent of F + 1 where it is
// stored. Everything is put back on destruction.
class PlainPieces {
public:
    PlainPieces(int16_t* kinds, float* tx, float* ty, int F, int L) : k_(f1(kinds)), tx_(f1(tx)), ty_(f1(ty)), F_(F), L_(L) {}
    ~PlainPieces()
    {
        for (int i = n_ - 1; i >= 0; --i)
            k_[idx_[i]] = saved_[i];
        if (startSaved_) {
            tx_[F_] = savedTx_;
            ty_[F_] = savedTy_;
        }
    }
    PlainPieces(const PlainPieces&) = delete;
    PlainPieces& operator=(const PlainPieces&) = delete;

    // The start of the piece a -> b as the crossing test reads it.
    int start(int a, int b)
    {
        if (a != L_ || b != F_ + 1 || F_ < 1)
            return a;
        if (!startSaved_) {
            savedTx_ = tx_[F_];
            savedTy_ = ty_[F_];
            startSaved_ = true;
            keep(F_);
            k_[F_] = cnbasekind(k_[L_]);
            tx_[F_] = tx_[L_];
            ty_[F_] = ty_[L_];
        }
        return F_;
    }
    void plain(int i)
    {
        keep(i);
        k_[i] = cnbasekind(k_[i]);
    }

private:
    void keep(int i)
    {
        if (n_ < MAX_KEPT) {
            idx_[n_] = i;
            saved_[n_] = k_[i];
            ++n_;
        }
    }
    static const int MAX_KEPT = 8;
    F1<int16_t> k_;
    F1<float> tx_, ty_;
    int F_, L_;
    int idx_[MAX_KEPT] = {};
    int16_t saved_[MAX_KEPT] = {};
    int n_ = 0;
    bool startSaved_ = false;
    float savedTx_ = 0, savedTy_ = 0;
};

// What the crossing test of two pieces can accept: pickpt_ takes a point
// only within the chord of one arc of each piece's biarc (of the piece
// itself when it has none), plus the extent margin, of both ends of that
// arc, which `pickreach` bounds by a disk. Kept per piece, as the test sees
// the piece (kinds without marks, the closing piece read from the start).
struct PieceReach {
    bool arc = false;
    int n = 0;
    PickReach part[2] = {};
};

PieceReach reachOf(int16_t* kinds, const float* x, const float* y, float* tx, float* ty, const float* work, int F,
                   int L, int a, int b)
{
    // biarcOf reads the kinds without their marks; only the closing piece
    // needs the start put in its place.
    int a0 = a;
    Biarc arc;
    if (a == L && b == F + 1 && F >= 1) {
        PlainPieces plain(kinds, tx, ty, F, L);
        plain.plain(a);
        plain.plain(b);
        a0 = plain.start(a, b);
        arc = biarcOf(kinds, x, y, tx, ty, work, a0, b);
    } else {
        arc = biarcOf(kinds, x, y, tx, ty, work, a, b);
    }
    auto X = f1(x);
    auto Y = f1(y);
    PieceReach reach;
    reach.arc = arc.ok;
    if (arc.ok) {
        reach.part[reach.n++] = pickreach(X[a0], Y[a0], arc.jx, arc.jy);
        reach.part[reach.n++] = pickreach(arc.jx, arc.jy, X[b], Y[b]);
    } else {
        reach.part[reach.n++] = pickreach(X[a0], Y[a0], X[b], Y[b]);
    }
    return reach;
}

// Whether no point lies within reach of both pieces, so that the crossing
// test of a piece with a biarc finds none. Two straight pieces are left to
// the segment test, whose own box check costs less.
bool outOfReach(const PieceReach& p, const PieceReach& q)
{
    if (!p.arc && !q.arc)
        return false;
    for (int i = 0; i < p.n; ++i)
        for (int j = 0; j < q.n; ++j)
            if (pickmeet(p.part[i], q.part[j]))
                return false;
    return true;
}

// Deletes the ndel points after p and puts the m new points in their place,
// moving kinds, coordinates, tangents and spline work together. The caller
// has checked that the outline has room.
void replacePoints(int p, int ndel, int m, const int16_t* nk, const float* nx, const float* ny, const float* ntx,
                   const float* nty, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
                   float* work)
{
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    auto W = f1(work);
    const int shift = m - ndel;
    // The points behind the deleted ones move by the shift, each array as
    // one block (the arrays are separate): down from the front, up from the
    // back, as moving them one point at a time would.
    const int from = p + ndel + 1;
    if (shift != 0 && from <= *count) {
        auto moveBlock = [&](auto* a) {
            if (shift < 0)
                std::copy(a + from - 1, a + *count, a + from - 1 + shift);
            else
                std::copy_backward(a + from - 1, a + *count, a + *count + shift);
        };
        moveBlock(kinds);
        moveBlock(x);
        moveBlock(y);
        moveBlock(tx);
        moveBlock(ty);
        moveBlock(work);
    }
    for (int i = 0; i < m; ++i) {
        K[p + 1 + i] = nk[i];
        X[p + 1 + i] = nx[i];
        Y[p + 1 + i] = ny[i];
        TX[p + 1 + i] = ntx[i];
        TY[p + 1 + i] = nty[i];
        W[p + 1 + i] = 0;
    }
    *count += shift;
}

// The kinds a contour past its start holds when every curve run that ends
// before the closing point reads its own points only.
bool innerKind(int16_t kind)
{
    return kind == KIND_CORNER || kind == KIND_CURVE || kind == KIND_TANGENT;
}

// Scratch kinds without marks and the tangents and chords of F..L from them.
// Returns whether the scratch kinds of F + 1 .. L are all inner kinds.
bool contourTangents(int F, int L, const int16_t* kinds, int16_t* skind, const float* x, const float* y, float* tx,
                     float* ty, float* work, float* chlen, float* chx, float* chy)
{
    auto K = f1(kinds);
    auto S = f1(skind);
    bool inner = true;
    for (int i = F; i <= L; ++i) {
        S[i] = cnbasekind(K[i]);
        inner &= i == F || innerKind(S[i]);
    }
    const int n = L - F + 1;
    const int o = F - 1;
    runtangents_(&n, skind + o, x + o, y + o, tx + o, ty + o, work + o, chlen + o, chx + o, chy + o);
    return inner;
}

// What a cut inside the contour (not through its start) left as it was:
// the points F .. keptEnd stay where they were and the points from
// movedFrom on stood `shift` places earlier, their kinds, coordinates,
// tangents and spline work moved with them (their chords were not).
struct CutSpan {
    int keptEnd = 0;
    int movedFrom = 0;
    int shift = 0;
};

// The spline over curve run s .. e of the contour F .. L, given it as
// runtangents_ gives it: with the contour's first point as point 1.
void solveRun(int s, int e, int F, int L, const int16_t* skind, const float* x, const float* y, float* tx,
              float* ty, float* work, float* chlen, float* chx, float* chy)
{
    const int o = F - 1;
    const int rs = s - o, re = e - o, first = 1, last = L - o;
    splinetan_(&rs, &re, &first, &last, skind + o, x + o, y + o, tx + o, ty + o, work + o, chx + o, chy + o,
               chlen + o);
}

// The tangents, spline work and chords contourTangents gives the contour
// after a cut inside it, solving only the runs the cut reached. A run
// s .. e that starts after the contour's start (or at it, on the start
// kind) and ends before its closing point and before no start reads only
// the kinds of s .. e + 1 and the points from s (s - 1 at a tangent point)
// to e + 1. It writes the tangents of s .. e, the spline work at e - 2 and
// e - 1 and chords from its first point read on up to e. When all it reads
// lies in what the cut left, it writes what it wrote before the cut: its
// tangents and work are there already (moved with the points), its chords
// are moved here. The other runs are solved in the same order as the
// whole contour's solve, and where a solved run ends at the start of a
// kept run, the kept run's values at that point, written after it in the
// whole solve, are put back. innerBefore tells whether the last solve left
// inner kinds only past the start; returns the same for this one.
bool tangentsAfterCut(int F, int L, const int16_t* kinds, int16_t* skind, const float* x, const float* y,
                      float* tx, float* ty, float* work, float* chlen, float* chx, float* chy, const CutSpan& cut,
                      bool innerBefore)
{
    auto K = f1(kinds);
    auto S = f1(skind);
    // The kinds before the cut are those of the last solve (a cut takes
    // marks off, which leaves the base kinds as they were). Past the start
    // only corner, curve and tangent points make every run that ends
    // before the closing point one of those that read nothing else.
    bool plain = L - F >= 2 && cut.keptEnd >= F && S[F] == KIND_START;
    if (!innerBefore)
        for (int i = F + 1; i <= cut.keptEnd; ++i)
            plain &= innerKind(S[i]);
    const int newFrom = std::max(F + 1, cut.keptEnd + 1);
    if (innerBefore && cut.movedFrom >= newFrom && cut.movedFrom <= L + 1) {
        // The moved points keep the scratch kinds the last solve gave them,
        // all inner: they move as one block, and only the new points need
        // their kinds looked at.
        if (cut.shift < 0)
            std::copy(&S[cut.movedFrom - cut.shift], &S[L - cut.shift] + 1, &S[cut.movedFrom]);
        else if (cut.shift > 0)
            std::copy_backward(&S[cut.movedFrom - cut.shift], &S[L - cut.shift] + 1, &S[L] + 1);
        for (int i = newFrom; i < cut.movedFrom; ++i) {
            S[i] = cnbasekind(K[i]);
            plain &= innerKind(S[i]);
        }
    } else {
        for (int i = newFrom; i <= L; ++i) {
            S[i] = cnbasekind(K[i]);
            plain &= innerKind(S[i]);
        }
    }
    if (!plain)
        return contourTangents(F, L, kinds, skind, x, y, tx, ty, work, chlen, chx, chy);
    struct Run {
        int s = 0, e = 0;
        bool kept = false;
    };
    thread_local std::vector<Run> runs;
    runs.clear();
    // The runs of runtangents_: from each point that is not a curve point
    // to the next one, when a curve point lies between them. The runs up to
    // the last such point before the kept end read kept points only and
    // stay as they are; the scan starts at that point.
    int s = cut.keptEnd - 1;
    while (s > F && S[s] == KIND_CURVE)
        --s;
    s = std::max(s, F);
    // Kept runs behind the cut take their chords from where they stood, in
    // the order of the runs as the whole solve writes them (a run's chord
    // at its end gives way to the one the next run writes there); moving
    // down, no chord is read after it was overwritten. Behind a cut that
    // added points the runs are solved again.
    auto CX = f1(chx);
    auto CY = f1(chy);
    auto CL = f1(chlen);
    // The run that ends at the closing point reads besides its own points
    // the point after the start and the tangent the run from the start
    // gives the start: it is kept only where both stay as they were.
    bool startSolved = false;
    while (s < L) {
        int e = s + 1;
        while (e < L && S[e] == KIND_CURVE)
            ++e;
        if (e - s >= 2) {
            const bool local = e < L || (F + 1 <= cut.keptEnd && !startSolved);
            const int lo = S[s] == KIND_TANGENT ? s - 1 : s, hi = e + 1;
            const bool before = hi <= cut.keptEnd;
            const bool behind = lo >= cut.movedFrom && cut.shift <= 0;
            const bool kept = local && (before || behind);
            runs.push_back({s, e, kept});
            startSolved |= s == F && !kept;
            if (local && behind && cut.shift != 0) {
                // The shift is negative here: each copy reads ahead of
                // what it writes, as the walk up from lo does.
                const int lengthTo = S[e] == KIND_TANGENT ? e : e - 1;
                std::copy(&CX[lo - cut.shift], &CX[e - cut.shift] + 1, &CX[lo]);
                std::copy(&CY[lo - cut.shift], &CY[e - cut.shift] + 1, &CY[lo]);
                if (lengthTo >= lo)
                    std::copy(&CL[lo - cut.shift], &CL[lengthTo - cut.shift] + 1, &CL[lo]);
            }
        }
        s = e;
    }

    auto TX = f1(tx);
    auto TY = f1(ty);
    for (size_t n = 0; n < runs.size(); ++n) {
        const Run& r = runs[n];
        if (r.kept)
            continue;
        if (n + 1 < runs.size() && runs[n + 1].kept && runs[n + 1].s == r.e) {
            const int i = r.e;
            const float keptTx = TX[i], keptTy = TY[i], keptCx = CX[i], keptCy = CY[i], keptCl = CL[i];
            solveRun(r.s, r.e, F, L, skind, x, y, tx, ty, work, chlen, chx, chy);
            TX[i] = keptTx;
            TY[i] = keptTy;
            CX[i] = keptCx;
            CY[i] = keptCy;
            CL[i] = keptCl;
        } else {
            solveRun(r.s, r.e, F, L, skind, x, y, tx, ty, work, chlen, chx, chy);
        }
    }
    return true;
}

// Twice the signed area that the points c .. d of the closed contour F .. L
// (past L on from F + 1) enclose with the crossing (X, Y) that closes them:
// positive where they wind counter-clockwise.
double loopArea2(const float* x, const float* y, int F, int L, int c, int d, float X, float Y)
{
    auto XS = f1(x);
    auto YS = f1(y);
    double sum = 0, px = X, py = Y;
    for (int i = c, steps = 0; steps <= L - F; i = wrapIn(i + 1, F, L), ++steps) {
        sum += px * YS[i] - double(XS[i]) * py;
        px = XS[i];
        py = YS[i];
        if (i == d)
            break;
    }
    return sum + px * Y - double(X) * py;
}

} // namespace

void offsetpost_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* frame1,
                 const int* elem_capacity, int* elem_count, int16_t* skind, float* sx, float* sy, float* frame2,
                 float* w6, float* w4, float* w5, float* w1, float* w2, float* w3, float* w7, float* w8, float* w9,
                 const int* direction, const int* depth, const int* c, int* F, int* L, const int* piece_limit,
                 int* piece_count, int* clist, int* status)
{
    *status = 0;
    *piece_count = 1;
    if (cnpar.ovlrem == 0)
        return;
    if (*F < 1 || *L > *count || *count > *capacity) {
        *status = STATUS_BAD_RANGE;
        return;
    }
    if (*F < *L) {
        markbends_(count, kinds, x, y, w6, w4, w5, F, L);
        loopremove_(capacity, count, kinds, x, y, skind, w6, w4, w5, w1, w2, w3, direction, depth, F, L, status);
        if (*status != 0)
            return;
        shortends_(F, L, count, capacity, kinds, x, y, w1, w2, w3, w4, w5, w6, &POST_SHORT_END);
        cleancont_(F, L, count, x, y, kinds, w6, w4, w5, &POST_MERGE_TOL, &POST_MERGE_TOL);
    }
    if (cnpar.ovlrem != 1)
        return;
    elempass_(capacity, count, kinds, x, y, frame1, elem_capacity, elem_count, skind, sx, sy, frame2, w6, w4, w5,
              w1, w2, w3, w7, w8, w9, F, L, direction, depth, piece_count, piece_limit, status);
    if (*status != 0)
        return;
    if (*c < 1 || *c > CLIST_CAPACITY) {
        *status = STATUS_NO_START;
        return;
    }
    // An empty result keeps F all the same: the next contour's entry then
    // holds the same start, which tells the overlap removal it is empty.
    f1(clist)[*c] = *F;
}

void markbends_(const int* count, int16_t* kinds, const float* x, const float* y, float* chlen, float* chx,
                float* chy, const int* F, const int* L)
{
    const int f = *F, l = *L;
    if (f < 1 || l > *count || l - f < 2)
        return;
    auto K = f1(kinds);
    auto CX = f1(chx);
    auto CY = f1(chy);
    contourChords(f, l, kinds, x, y, chlen, chx, chy);

    // Sharp bends, signed by their turn for the cluster search.
    for (int i = f + 1; i <= l; ++i) {
        const int16_t ki = K[i];
        if (ki != KIND_CURVE && ki != KIND_TANGENT)
            continue;
        const int p = i - 1 == f ? l : i - 1;
        const int n = i == l ? f + 1 : i + 1;
        const int16_t kp = int16_t(std::abs(K[p]));
        // A tangent point bends sharply only where a curve meets it.
        if (ki == KIND_TANGENT && K[n] != KIND_CURVE && kp != KIND_CURVE && kp != CN_MARK_BEND_CURVE)
            continue;
        if (CX[i] * CX[p] + CY[i] * CY[p] >= SHARP_BEND_COS)
            continue;
        if (crossOf(CX[p], CY[p], CX[i], CY[i]) < 0)
            K[i] = int16_t(-ki - CN_MARK_OFFSET);
        else
            K[i] = int16_t(ki + CN_MARK_OFFSET);
    }

    // A lone sharp bend is an ordinary corner of the offset; a loop folds
    // the offset at several bends close together.
    auto marked = [&](int i) { return isLoopMark(int16_t(std::abs(K[i]))); };
    auto meetsMark = [&](int i, int step) {
        int j = i;
        for (int s = 1; s <= BEND_CLUSTER_REACH; ++s) {
            j = wrapIn(j + step, f, l);
            if (j == i)
                return false;
            if (marked(j))
                return true;
            if (K[j] == KIND_TANGENT)
                return false;
        }
        return false;
    };
    for (int i = f + 1; i <= l; ++i) {
        const int a = std::abs(K[i]);
        if (a != CN_MARK_BEND_CURVE && a != CN_MARK_BEND_TANGENT)
            continue;
        if (meetsMark(i, 1) || meetsMark(i, -1))
            continue;
        K[i] = int16_t(a - CN_MARK_OFFSET);
    }
    for (int i = f + 1; i <= l; ++i)
        K[i] = int16_t(std::abs(K[i]));
}

void loopremove_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, int16_t* skind, float* chlen,
                 float* chx, float* chy, float* tx, float* ty, float* work, const int* direction, const int* depth,
                 int* F, int* L, int* status)
{
    *status = 0;
    const int f = *F;
    if (f < 1 || *L > *count || *L - f < 2)
        return;
    auto K = f1(kinds);
    bool inner = contourTangents(f, *L, kinds, skind, x, y, tx, ty, work, chlen, chx, chy);
    cutPairs.clear();
    const bool shrinking = cnpar.dsign * (*depth % 2 == 0 ? 1.0f : -1.0f) < 0;

    for (int window : {LOOP_WINDOW_NEAR, LOOP_WINDOW_FAR}) {
        for (int k = f + 1; k <= *L; ++k) {
            if (!isLoopMark(K[k]))
                continue;
            int b = 0, c = 0, d = 0, e = 0, found = 1;
            float X = 0, Y = 0;
            loopfind_(kinds, x, y, tx, ty, work, &k, &window, F, L, &b, &c, &d, &e, direction, depth, &X, &Y,
                      &found);
            if (found != 0)
                continue;
            // Shrinking, the offsets of a stroke that narrows below twice
            // the distance and widens again cross twice: the stretch between
            // the mark and a crossing beyond the narrows holds the twist of
            // the narrows and the piece of the wider part, which winds the
            // contour's way. Cut as a loop, that piece was lost (the upper
            // wedge of FreeSerif's candrabindu avagraha, 15 in); it is left
            // for the element pass, which parts the pieces at the crossings.
            if (shrinking && loopArea2(x, y, f, *L, c, d, X, Y) * *direction > 2 * OWN_WAY_LOOP_AREA)
                continue;
            int cut = 0;
            const int oldL = *L;
            const bool pair = K[k] == CN_MARK_INNER_PAIR;
            loopcut_(capacity, count, kinds, x, y, tx, ty, work, F, L, &b, &c, &d, &e, &X, &Y, &k, &cut);
            // No room for the replacement: the loop stays as it is (its
            // points were not touched) and the sweep goes on.
            if (cut != 0)
                continue;
            if (pair)
                cutPairs.push_back({X, Y});
            // The cut moved points and joined pieces: the next searches
            // read tangents of the contour as it now is.
            if (c < e) {
                const int shift = *L - oldL;
                inner = tangentsAfterCut(f, *L, kinds, skind, x, y, tx, ty, work, chlen, chx, chy,
                                         CutSpan{c - 1, e + shift, shift}, inner);
            } else {
                inner = contourTangents(f, *L, kinds, skind, x, y, tx, ty, work, chlen, chx, chy);
            }
        }
    }

    for (int i = f + 1; i <= *L; ++i)
        if (isLoopMark(K[i]))
            K[i] = int16_t(K[i] - CN_MARK_OFFSET);
    cutPairs.clear();
    zigzag_(count, kinds, x, y, chlen, chx, chy, F, L);
}

void loopfind_(int16_t* kinds, const float* x, const float* y, float* tx, float* ty, const float* work,
               const int* k, const int* window, const int* F, const int* L, int* b, int* c, int* d, int* e,
               const int* direction, const int* depth, float* X, float* Y, int* status)
{
    *status = 1;
    const int f = *F, l = *L, kk = *k;
    if (f < 1 || l - f < 3 || kk <= f || kk > l)
        return;
    auto K = f1(kinds);
    auto XS = f1(x);
    auto YS = f1(y);
    const float side = (*depth % 2 == 0) ? 1.0f : -1.0f;
    const float g = -float(*direction) * side * cnpar.dsign;
    const int lo = wrapIn(kk - 2, f, l), hi = wrapIn(kk + 2, f, l);
    const bool innerPair = K[kk] == CN_MARK_INNER_PAIR;
    // The crossing that replaced an inner-corner pair when its loop was cut:
    // that corner still divides the offset around the mark from the offset
    // of another stretch of the outline. The walks search up to it from the
    // mark's side and not beyond it, as at a pair (the stretch between the
    // pair's two points lies beyond). They pass over it where they would
    // pass over a pair: at the corner one edge away from the mark's own, at
    // lo behind and right after the mark's own stretch ahead.
    const int nextCut = wrapIn(kk + 1, f, l);
    auto cutAt = [&](int i) {
        if (i == lo || i == nextCut)
            return false;
        for (const CutPair& p : cutPairs)
            if (XS[i] == p.x && YS[i] == p.y)
                return true;
        return false;
    };
    const int N = std::min(*window, LOOP_WINDOW_FAR);

    auto backEnd = [&](int j) { return wrapIn(innerPair ? kk - j : kk + 1 - j, f, l); };
    auto fwdStart = [&](int m) { return wrapIn(kk + m - 1, f, l); };
    auto pieceDir = [&](int a, int z, float px, float py) {
        if (cnbasekind(K[a]) == KIND_CURVE || cnbasekind(K[z]) == KIND_CURVE) {
            Dir dd;
            elemdir_(kinds, x, y, tx, ty, work, F, L, &a, &z, &px, &py, &dd.x, &dd.y);
            return dd;
        }
        return unitDir(XS[z] - XS[a], YS[z] - YS[a]);
    };

    // The two walks have met once the pieces between them cover the
    // contour: backward piece j starts j (j + 1 after an inner-corner pair)
    // points before k, forward piece m ends m points after it.
    const int period = l - f;
    auto walksMet = [&](int j, int m) { return j + m + (innerPair ? 1 : 0) >= period; };

    // 0 go on, 1 loop found, 2 the whole contour searched; a crossing of
    // the wrong orientation ends the forward walk of that backward piece.
    bool fwdEnded[LOOP_WINDOW_FAR + 1] = {};
    // Backward piece j and forward piece m stay the same pieces through
    // the search: their reach is found once.
    PieceReach backReach[LOOP_WINDOW_FAR + 1], fwdReach[LOOP_WINDOW_FAR + 1];
    bool backKnown[LOOP_WINDOW_FAR + 1] = {}, fwdKnown[LOOP_WINDOW_FAR + 1] = {};
    auto tryPair = [&](int j, int m, int bb, int cc, int dd, int ee) {
        if (walksMet(j, m))
            return 2;
        if (cc == dd)
            return 0;
        if (!backKnown[j]) {
            backReach[j] = reachOf(kinds, x, y, tx, ty, work, f, l, bb, cc);
            backKnown[j] = true;
        }
        if (!fwdKnown[m]) {
            fwdReach[m] = reachOf(kinds, x, y, tx, ty, work, f, l, dd, ee);
            fwdKnown[m] = true;
        }
        if (outOfReach(backReach[j], fwdReach[m]))
            return 0;
        float px = 0, py = 0;
        int st = 1;
        {
            PlainPieces plain(kinds, tx, ty, f, l);
            plain.plain(bb);
            plain.plain(cc);
            plain.plain(dd);
            plain.plain(ee);
            int b0 = plain.start(bb, cc), d0 = plain.start(dd, ee);
            elemsect_(kinds, x, y, tx, ty, work, &b0, &cc, &d0, &ee, &px, &py, &st);
        }
        if (st != 0)
            return 0;
        Dir back = pieceDir(bb, cc, px, py), fwd = pieceDir(dd, ee, px, py);
        if (crossOf(back.x, back.y, fwd.x, fwd.y) * g > 0) {
            *b = bb;
            *c = cc;
            *d = dd;
            *e = ee;
            *X = px;
            *Y = py;
            return 1;
        }
        fwdEnded[j] = true;
        return 0;
    };

    // Each step of the walks adds a forward segment W, tried against the
    // backward ones before it, and a backward segment W, tried against the
    // forward ones up to W. The two sets are tried together, in the order of
    // how many segments the two walks cover between them, so that the loop
    // that closes nearest the mark is cut: where the mitres of two tips on
    // either side of a notch's floor reach across to each other, their
    // crossing lies as many steps out as that of one tip's edge with the
    // floor's offset, and cutting it took the floor's offset with it.
    // A try goes on, ends the tries of its set, or ends the search (with
    // the status set when it found the loop).
    enum Step { GO_ON, SET_ENDS, SEARCH_ENDS };
    auto found = [&](int r) {
        if (r == 1)
            *status = 0;
        return r == 0 ? GO_ON : SEARCH_ENDS;
    };
    // Backward segment j against the new forward segment W.
    auto againstForward = [&](int j, int W, int dd, int ee) {
        const int cc = backEnd(j), bb = wrapIn(cc - 1, f, l);
        if (K[cc] == CN_MARK_INNER_PAIR)
            return cc == lo ? GO_ON : SET_ENDS;
        if (cutAt(cc))
            return SET_ENDS;
        if (walksMet(j, W))
            return SEARCH_ENDS;
        if (fwdEnded[j])
            return GO_ON;
        return found(tryPair(j, W, bb, cc, dd, ee));
    };
    bool fwdStopped = false, backStopped = false;
    // The new backward segment W against forward segment m.
    auto againstBackward = [&](int W, int m, int bb, int cc) {
        const int dd = fwdStart(m), ee = wrapIn(dd + 1, f, l);
        if (K[ee] == CN_MARK_INNER_PAIR) {
            if (ee == hi)
                return GO_ON;
            fwdStopped = true;
            return SET_ENDS;
        }
        if (cutAt(dd)) {
            fwdStopped = true;
            return SET_ENDS;
        }
        return found(tryPair(W, m, bb, cc, dd, ee));
    };
    for (int W = 1; W <= N; ++W) {
        const int fwdD = fwdStart(W), fwdE = wrapIn(fwdD + 1, f, l);
        bool forwardSet = false;
        if (!fwdStopped) {
            const bool fwdBlocked = (K[fwdE] == CN_MARK_INNER_PAIR && fwdE != hi) || cutAt(fwdD);
            fwdStopped = fwdBlocked;
            forwardSet = !fwdBlocked && K[fwdE] != CN_MARK_INNER_PAIR;
        }
        // A backward piece ending on an inner-corner pair ends the backward
        // walk for good (at lo it is only passed over), as the forward walk
        // ends at one: beyond another corner's pair the offset belongs to
        // another part of the outline, and a crossing with it (the offsets
        // of two arms drawn out of one thin stem, meeting inside the stem)
        // closes the whole stem's offset as the loop. A pair whose loop is
        // cut already ends the walks all the same: where the offsets of a
        // notch's top and bottom overlap, the cuts at its upper corners leave
        // the lower one no loop, and its far search, walking past them,
        // closed the end of the bar below the notch as the loop.
        const int backC = backEnd(W), backB = wrapIn(backC - 1, f, l);
        bool backwardSet = false;
        if (!backStopped) {
            if (K[backC] == CN_MARK_INNER_PAIR || cutAt(backC))
                backStopped = K[backC] != CN_MARK_INNER_PAIR || backC != lo;
            else
                backwardSet = true;
        }
        for (int i = 1; i <= W && (forwardSet || backwardSet); ++i) {
            if (forwardSet && i < W) {
                const Step r = againstForward(i, W, fwdD, fwdE);
                if (r == SEARCH_ENDS)
                    return;
                forwardSet = r == GO_ON;
            }
            if (backwardSet && !fwdEnded[W]) {
                const Step r = againstBackward(W, i, backB, backC);
                if (r == SEARCH_ENDS)
                    return;
                backwardSet = r == GO_ON;
            }
        }
    }
}

void elemdir_(const int16_t* kinds, const float* x, const float* y, const float* tx, const float* ty,
              const float* work, const int*, const int*, const int* a, const int* b, const float* X,
              const float* Y, float* dirx, float* diry)
{
    Biarc arc = biarcOf(kinds, x, y, tx, ty, work, *a, *b);
    Dir d = arc.u;
    if (arc.ok) {
        if (arc.onSecond(*X, *Y))
            d = arcDir(arc.c1x, arc.c1y, arc.r1, *X, *Y, arc.u);
        else
            d = arcDir(arc.c0x, arc.c0y, arc.r0, *X, *Y, arc.u);
    }
    *dirx = d.x;
    *diry = d.y;
}

void loopcut_(const int* capacity, int* count, int16_t* kinds, float* x, float* y, float* tx, float* ty,
              float* work, const int* F, int* L, const int* b, const int* c, const int* d, const int* e,
              const float* X, const float* Y, int* k, int* status)
{
    *status = 0;
    const int f = *F, l = *L, B = *b, C = *c, D = *d, E = *e;
    auto inside = [&](int i) { return i > f && i <= l; };
    if (f < 1 || l > *count || !inside(B) || !inside(C) || !inside(D) || !inside(E)) {
        *status = STATUS_BAD_RANGE;
        return;
    }
    auto K = f1(kinds);
    auto XS = f1(x);
    auto YS = f1(y);
    auto TX = f1(tx);
    auto TY = f1(ty);
    auto WK = f1(work);

    // The new points: the crossing, with a point in the middle of what
    // stays of each cut arc.
    int16_t nk[3];
    float nx[3], ny[3], ntx[3], nty[3];
    int m = 0, xAt = 0;
    const float px = *X, py = *Y;
    Biarc back = biarcOf(kinds, x, y, tx, ty, work, B, C);
    Biarc fwd = biarcOf(kinds, x, y, tx, ty, work, D, E);
    Dir backDir = back.u, fwdDir = fwd.u;
    auto addArcPoint = [&](float cx, float cy, float r, float theta) {
        theta = angnorm_(&theta);
        nk[m] = KIND_CURVE;
        nx[m] = cx + r * std::sin(theta);
        ny[m] = cy - r * std::cos(theta);
        Dir toX = unitDir(px - nx[m], py - ny[m]);
        ntx[m] = toX.x;
        nty[m] = toX.y;
        ++m;
    };
    if (back.ok) {
        const bool second = back.onSecond(px, py);
        backDir = second ? arcDir(back.c1x, back.c1y, back.r1, px, py, back.u)
                         : arcDir(back.c0x, back.c0y, back.r0, px, py, back.u);
        float a0 = std::atan2(back.t0.y, back.t0.x), ac = std::atan2(back.u.y, back.u.x);
        float aX = std::atan2(backDir.y, backDir.x);
        const float half = angdiff_(&aX, &a0) / 2, tc = angdiff_(&ac, &a0);
        if (std::fabs(half) > ARC_MIDPOINT_HALF && tangentBetweenChords(kinds, x, y, tx, ty, f, l, B)) {
            const bool first = std::fabs(half) < std::fabs(tc) || !second;
            addArcPoint(first ? back.c0x : back.c1x, first ? back.c0y : back.c1y, first ? back.r0 : back.r1,
                        a0 + half);
        }
    }
    if (fwd.ok) {
        const bool second = fwd.onSecond(px, py);
        fwdDir = second ? arcDir(fwd.c1x, fwd.c1y, fwd.r1, px, py, fwd.u)
                        : arcDir(fwd.c0x, fwd.c0y, fwd.r0, px, py, fwd.u);
    }
    xAt = m;
    nk[m] = KIND_CORNER;
    nx[m] = px;
    ny[m] = py;
    ntx[m] = fwdDir.x;
    nty[m] = fwdDir.y;
    ++m;
    if (fwd.ok) {
        const bool second = fwd.onSecond(px, py);
        float ae = std::atan2(fwd.t1.y, fwd.t1.x), ac = std::atan2(fwd.u.y, fwd.u.x);
        float aX = std::atan2(fwdDir.y, fwdDir.x);
        const float half = angdiff_(&ae, &aX) / 2, tc = angdiff_(&ae, &ac);
        if (std::fabs(half) > ARC_MIDPOINT_HALF && tangentBetweenChords(kinds, x, y, tx, ty, f, l, E)) {
            const bool onSecondArc = std::fabs(half) < std::fabs(tc) || second;
            addArcPoint(onSecondArc ? fwd.c1x : fwd.c0x, onSecondArc ? fwd.c1y : fwd.c0y,
                        onSecondArc ? fwd.r1 : fwd.r0, ae - half);
        }
    }

    const int oldK = *k;
    if (C < E) {
        // The loop lies inside the contour: points C..E-1 give way.
        const int ndel = E - C;
        if (*count - ndel + m >= *capacity) {
            *status = STATUS_FULL;
            return;
        }
        replacePoints(C - 1, ndel, m, nk, nx, ny, ntx, nty, count, kinds, x, y, tx, ty, work);
        *L = l + m - ndel;
        const int iX = C + xAt;
        if (iX > 2) {
            WK[iX - 2] = backDir.x;
            WK[iX - 1] = backDir.y;
        }
        *k = C + m - 1;
    } else if (B > E) {
        // The loop runs through the start: the points after B up to L - 1
        // and F..E-1 give way, and the contour starts at the new points.
        const int tailDel = l - 1 - B > 0 ? l - 1 - B : 0;
        const int headDel = E - f;
        if (*count - tailDel - headDel + m >= *capacity) {
            *status = STATUS_FULL;
            return;
        }
        replacePoints(B, tailDel, 0, nk, nx, ny, ntx, nty, count, kinds, x, y, tx, ty, work);
        replacePoints(f - 1, headDel, m, nk, nx, ny, ntx, nty, count, kinds, x, y, tx, ty, work);
        const int nl = l - tailDel - headDel + m;
        *L = nl;
        K[nl] = K[f];
        XS[nl] = XS[f];
        YS[nl] = YS[f];
        TX[nl] = TX[f];
        TY[nl] = TY[f];
        K[f] = KIND_START;
        if (xAt == 0) {
            TX[f] = TX[nl] = fwdDir.x;
            TY[f] = TY[nl] = fwdDir.y;
            if (nl > 2) {
                WK[nl - 2] = backDir.x;
                WK[nl - 1] = backDir.y;
            }
        } else if (f + xAt > 2) {
            WK[f + xAt - 2] = backDir.x;
            WK[f + xAt - 1] = backDir.y;
        }
        *k = E < oldK ? nl : f + m - 1;
    } else {
        // Pieces that leave nothing of the contour outside the loop.
        *status = STATUS_BAD_RANGE;
        return;
    }

    // The point after the cut was part of the fold the cut removed.
    const int next = *k >= *L ? f + 1 : *k + 1;
    if (next <= *L && isLoopMark(K[next]))
        K[next] = int16_t(K[next] - CN_MARK_OFFSET);
}

void zigzag_(int* count, int16_t* kinds, float* x, float* y, float* chlen, float* chx, float* chy, const int* F,
             int* L)
{
    const int f = *F, oldL = *L;
    if (f < 1 || oldL > *count || oldL - f < ZIGZAG_MIN_SPAN)
        return;
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto CX = f1(chx);
    auto CY = f1(chy);
    auto CL = f1(chlen);
    contourChords(f, oldL, kinds, x, y, chlen, chx, chy);
    auto merge = [&](int k, int n, int p) {
        if (!isSmooth(K[k]) || !isSmooth(K[n]))
            return false;
        const float backP = CX[k] * CX[p] + CY[k] * CY[p];
        const float backN = CX[k] * CX[n] + CY[k] * CY[n];
        const float turns = crossOf(CX[p], CY[p], CX[k], CY[k]) * crossOf(CX[k], CY[k], CX[n], CY[n]);
        if (backP >= 0 || backN >= 0 || turns >= 0)
            return false;
        // The step back is the short chord: a long one between two tiny
        // steps back (a straight edge between the knots of two small round
        // corners, inward) is the edge itself, which merging would collapse
        // into one point in its middle.
        if (CL[k] > std::max(CL[p], CL[n]))
            return false;
        // Forth and back again: one point in the middle of the pair. When
        // either is a tangent point the middle one is: the pair came from
        // the end of a curve run, and a straight stretch that follows must
        // not become part of the run (the fit would bow it).
        X[k] = 0.5f * (X[k] + X[n]);
        Y[k] = 0.5f * (Y[k] + Y[n]);
        K[k] = K[k] == KIND_TANGENT || K[n] == KIND_TANGENT ? KIND_TANGENT : KIND_CURVE;
        return true;
    };
    const int l = mergePass(f, oldL, kinds, x, y, chlen, chx, chy, merge);
    // A pair across the start moved the closing point: the start follows.
    X[f] = X[l];
    Y[f] = Y[l];
    closeGap(l, oldL - l, count, kinds, x, y, chlen, chx, chy);
    *L = l;
}

void cleancont_(int* F, int* L, int* count, float* x, float* y, int16_t* kinds, float* chlen, float* chx,
                float* chy, const float* corner_tol, const float* kind_tol)
{
    if (*F < 1 || *L > *count || *L < *F)
        return;
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto CX = f1(chx);
    auto CY = f1(chy);
    const float t1 = *corner_tol, t2 = *kind_tol;
    const int f = *F, oldL = *L;
    int l = oldL;

    auto merge = [&](int i, int j, int p) {
        const float dx = std::fabs(X[i] - X[j]), dy = std::fabs(Y[i] - Y[j]);
        if (dx < SAME_POINT && dy < SAME_POINT) {
            // One point in two: keep it on whole units so that a later
            // pass sees it exactly where the other contours put it.
            K[i] = mergedKind(K[i], K[j]);
            X[i] = roundHalfAway(X[i]);
            Y[i] = roundHalfAway(Y[i]);
            return true;
        }
        if (K[i] == KIND_CORNER && K[j] == KIND_CORNER && dx < t1 && dy < t1) {
            // Two near corners turning opposite ways are a notch: one
            // corner in their middle takes their place.
            const float turnI = crossOf(CX[p], CY[p], CX[i], CY[i]);
            const float turnJ = crossOf(CX[i], CY[i], CX[j], CY[j]);
            if (turnI * turnJ > 0)
                return false;
            X[i] = 0.5f * (X[i] + X[j]);
            Y[i] = 0.5f * (Y[i] + Y[j]);
            return true;
        }
        if (K[i] == K[j] && K[i] != KIND_CORNER && dx < t2 && dy < t2) {
            // Near smooth points whose neighbouring chords turn back
            // sharply: the pair is a kink of the offset.
            if (CX[p] * CX[j] + CY[p] * CY[j] >= SMOOTH_MERGE_COS)
                return false;
            X[i] = 0.5f * (X[i] + X[j]);
            Y[i] = 0.5f * (Y[i] + Y[j]);
            if (K[i] == KIND_TANGENT)
                K[i] = KIND_CURVE;
            return true;
        }
        return false;
    };

    bool deleted = true;
    while (deleted && f < l - 1) {
        contourChords(f, l, kinds, x, y, chlen, chx, chy);
        const int newL = mergePass(f, l, kinds, x, y, chlen, chx, chy, merge);
        deleted = newL < l;
        l = newL;
        // The closing point repeats the start.
        X[f] = X[l];
        Y[f] = Y[l];
    }
    // Two points are no contour: both go.
    if (l == f + 1)
        l = f - 1;
    closeGap(l, oldL - l, count, kinds, x, y, chlen, chx, chy);
    *L = l;
}

void shortends_(const int* F, const int* L, int*, const int*, int16_t* kinds, float* x, float* y, float* tx,
                float* ty, float* work, float* chx, float* chy, float* chlen, const float* limit)
{
    const int f = *F, l = *L;
    if (f < 1 || l - f < 2)
        return;
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    auto CL = f1(chlen);

    // Runs of plain curve points only: a join point (10014) stays where the
    // input put it, and the spline ends a run there as at a corner.
    int i = f + 1;
    while (i < l) {
        if (K[i] != KIND_CURVE) {
            ++i;
            continue;
        }
        // The run of curve points i..last, framed by s and e.
        int last = i;
        while (last + 1 < l && K[last + 1] == KIND_CURVE)
            ++last;
        int s = i - 1, e = last + 1;
        splinetan_(&s, &e, &f, &l, kinds, x, y, tx, ty, work, chx, chy, chlen);
        chords_(&s, &e, &f, &l, kinds, x, y, chx, chy, chlen);

        const bool shortStart = CL[s] < *limit;
        const bool shortEnd = CL[e - 1] < *limit;
        float nearX = X[s + 1], nearY = Y[s + 1];
        if (shortStart) {
            int piece = s + 1;
            float t = SHORT_END_NEAR, dirx, diry;
            elempoint_(&piece, &f, &l, &t, kinds, x, y, tx, ty, work, chx, chy, chlen, &nearX, &nearY, &diry,
                       &dirx);
        }
        if (shortEnd) {
            int piece = e - 2;
            float t = SHORT_END_FAR, px, py, dirx, diry;
            elempoint_(&piece, &f, &l, &t, kinds, x, y, tx, ty, work, chx, chy, chlen, &px, &py, &diry, &dirx);
            X[e - 1] = px;
            Y[e - 1] = py;
        }
        if (shortStart) {
            X[s + 1] = nearX;
            Y[s + 1] = nearY;
        }
        i = e;
    }
}
