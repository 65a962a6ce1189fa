#include "outline/pxb_contour.h"

#include "outline/fortran_array.h"
#include "outline/pxb_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

void contour_put_split(int16_t* words, int value)
{
    int hi = (value - 1) / CONTOUR_SPLIT;
    words[0] = int16_t(hi);
    words[1] = int16_t(value - CONTOUR_SPLIT * hi);
}

int contour_get_split(const int16_t* words)
{
    return words[0] * CONTOUR_SPLIT + words[1];
}

void kminmax_(const int16_t* kinds, const float* v, const int* n, float* min, float* max)
{
    auto k = f1(kinds);
    auto a = f1(v);
    float lo = 0, hi = 0;
    if (*n > 0 && k[1] >= 0)
        lo = hi = a[1];
    for (int i = 2; i <= *n; ++i) {
        if (k[i] < 0)
            continue;
        lo = std::min(lo, a[i]);
        hi = std::max(hi, a[i]);
    }
    *min = lo;
    *max = hi;
}

void minmax_(const float* v, const int* n, float* min, float* max)
{
    auto a = f1(v);
    float lo = 0, hi = 0;
    if (*n > 0)
        lo = hi = a[1];
    for (int i = 2; i <= *n; ++i) {
        lo = std::min(lo, a[i]);
        hi = std::max(hi, a[i]);
    }
    *min = lo;
    *max = hi;
}

void unitvec_(const float* x1, const float* y1, const float* x2, const float* y2, float* length, float* ux,
              float* uy)
{
    float dx = *x2 - *x1, dy = *y2 - *y1;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len < 0.1f) {
        *length = 0;
        *ux = 1;
        *uy = 0;
        return;
    }
    *length = len;
    *ux = dx / len;
    *uy = dy / len;
}

void ptangle_(const int16_t* kinds, const float* x, const float* y, const int* i, const int* j, float* angle)
{
    auto k = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    int a = *i, b = *j;
    float d1x = X[a] - X[a - 1], d1y = Y[a] - Y[a - 1];
    float d2x = X[b + 1] - X[b], d2y = Y[b + 1] - Y[b];
    if (d1x == 0 && d1y == 0 && a - 2 >= 1 && k[a - 1] == PXB_KIND_CONTROL && k[a - 2] == PXB_KIND_CONTROL) {
        d1x = X[a] - X[a - 2];
        d1y = Y[a] - Y[a - 2];
    }
    if (d2x == 0 && d2y == 0 && k[b + 1] == PXB_KIND_CONTROL && k[b + 2] == PXB_KIND_CONTROL) {
        d2x = X[b + 2] - X[b];
        d2y = Y[b + 2] - Y[b];
    }
    if ((d1x == 0 && d1y == 0) || (d2x == 0 && d2y == 0)) {
        *angle = 3.1415925f;
        return;
    }
    *angle = std::fabs(std::atan2(d1x * d2y - d1y * d2x, d1x * d2x + d1y * d2y));
}

void contdir_(const int16_t* kinds, const float* x, const float* y, const int* first, const int* last,
              float* direction, int* status)
{
    auto k = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    int f = *first, l = *last;
    if (f >= l) {
        *status = 2;
        return;
    }
    if (std::fabs(X[f] - X[l]) > 0.01f || std::fabs(Y[f] - Y[l]) > 0.01f) {
        *status = 1;
        return;
    }
    double sum = 0;
    for (int i = f; i < l; ++i) {
        if (k[i] < 0)
            continue;
        if (k[i + 1] < 0 && i + 2 <= l)
            sum += double(X[i]) * Y[i + 2] - double(Y[i]) * X[i + 2];
        else
            sum += double(X[i]) * Y[i + 1] - double(X[i + 1]) * Y[i];
    }
    *direction = sum < 0 ? -1.0f : 1.0f;
    *status = 0;
}

namespace {

// A vertex on the ray counts once when the outline passes through the ray
// there rather than touching it.
bool vertexCrosses(float before, float after, float py)
{
    return (after >= py && py > before) || (after < py && py <= before);
}

} // namespace

namespace {

// Whether the ray from (qx, qy) to the left crosses edge i .. i + 1 of the
// contour f .. l (1-based arrays), or passes through its first point where
// the outline crosses the ray there. The edge from f never counts its first
// point: a ray through the start is judged before the edges.
bool edgeCrossesRay(const F1<const float>& X, const F1<const float>& Y, int f, int i,
                    float qx, float qy)
{
    float y0 = Y[i], y1 = Y[i + 1];
    if ((y0 < qy && y1 > qy) || (y0 > qy && y1 < qy)) {
        float x0 = X[i], x1 = X[i + 1];
        if (qx > x0 && qx > x1)
            return true;
        double t = double(y1 - y0) * (qx - x0) - double(qy - y0) * (x1 - x0);
        return (y0 < qy && t > 0) || (y0 > qy && t < 0);
    }
    return y0 == qy && X[i] < qx && i > f && vertexCrosses(Y[i - 1], Y[i + 1], qy);
}

// Crossings of the ray with the start of the contour f .. l.
bool startCrossesRay(const F1<const float>& X, const F1<const float>& Y, int f, int l,
                     float qx, float qy)
{
    return Y[f] == qy && X[f] < qx && l - 1 >= f && vertexCrosses(Y[l - 1], Y[f + 1], qy);
}

} // namespace

void ptincont_(const float* x, const float* y, const int* first, const int* last, const float* px,
               const float* py, int* result)
{
    auto X = f1(x);
    auto Y = f1(y);
    int f = *first, l = *last;
    float qx = *px, qy = *py;
    if (f >= l || X[f] != X[l] || Y[f] != Y[l]) {
        *result = 1;
        return;
    }
    // The edge from the start adds nothing when the ray passes through the
    // start (its first point lies on the ray and is never counted).
    int count = startCrossesRay(X, Y, f, l, qx, qy) ? 1 : 0;
    for (int i = f; i <= l - 1; ++i)
        if (edgeCrossesRay(X, Y, f, i, qx, qy))
            ++count;
    *result = (count % 2) ? -1 : 1;
}

void contarea_(const float* x, const float* y, const int* first, const int* last, float* area, int* status)
{
    auto X = f1(x);
    auto Y = f1(y);
    double sum = 0;
    for (int i = *first; i < *last; ++i)
        sum += double(X[i]) * Y[i + 1] - double(X[i + 1]) * Y[i];
    *area = float(std::fabs(sum) / 2);
    *status = (*first <= *last && (X[*first] != X[*last] || Y[*first] != Y[*last])) ? 1 : 0;
}

void revcont_(const int* a, const int* b, int16_t* kinds, float* x, float* y)
{
    int lo = *a, hi = *b;
    if (lo >= hi)
        return;
    std::reverse(x + lo - 1, x + hi);
    std::reverse(y + lo - 1, y + hi);
    // The start keeps its place and kind; the kinds in between turn around.
    if (hi - lo >= 2)
        std::reverse(kinds + lo, kinds + hi - 1);
}

namespace {

// Working values of one contour while the table is built: its exact box,
// its points not numbers left out, and whether every point is finite.
struct ContourWork : ContourBox {
    int count = 0;
    int box[4] = {};    // scaled xmin, xmax, ymin, ymax
    bool closed = false;
    int depth = 0;
};

bool boxesOverlap(const ContourWork& a, const ContourWork& b)
{
    return a.box[0] <= b.box[1] && b.box[0] <= a.box[1] && a.box[2] <= b.box[3] && b.box[2] <= a.box[3];
}

// Contours of fewer points are tested edge by edge, with the test of a
// contour's samples stopping once their majority is decided; a larger one
// is walked once for all the samples that may lie inside it.
const int SWEPT_CONTOUR_POINTS = 48;

// A sample of one contour to be tested against another.
struct NestSample {
    float x = 0, y = 0;
    int at = 0;  // where its answer goes
};

// Marks in odd (by NestSample::at) the samples inside the closed contour
// f .. l (1-based arrays, every point finite, first and last equal), as
// ptincont_ answers for each: ptincont_ counts only edges whose y range holds
// the sample's y (a sample on the ray is an end of such an edge), so one walk
// of the edges, keeping where the edge's ends fall among the samples sorted
// by y, meets every edge that counts for a sample and tests it as ptincont_
// does. Samples whose y is not a number are never inside and are left out.
void markInside(const float* x, const float* y, int f, int l, std::vector<NestSample>& samples,
                std::vector<char>& odd, std::vector<float>& v)
{
    auto X = f1(x);
    auto Y = f1(y);
    std::erase_if(samples, [](const NestSample& s) { return std::isnan(s.y); });
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end(), [](const NestSample& a, const NestSample& b) { return a.y < b.y; });
    const int m = int(samples.size());
    // The sorted ys between two bounds, so the walks need no index checks
    // (the contour's points are finite).
    v.resize(size_t(m) + 2);
    v[0] = -INFINITY;
    v[size_t(m) + 1] = INFINITY;
    for (int k = 0; k < m; ++k) {
        v[size_t(k) + 1] = samples[size_t(k)].y;
        if (startCrossesRay(X, Y, f, l, samples[size_t(k)].x, samples[size_t(k)].y))
            odd[size_t(samples[size_t(k)].at)] ^= 1;
    }
    // p: the place of the edge's start among the ys, the first at or above
    // it.
    int p = 1;
    while (v[size_t(p)] < Y[f])
        ++p;
    float below = v[size_t(p) - 1], above = v[size_t(p)];
    for (int i = f; i < l; ++i) {
        const float a = Y[i], b = Y[i + 1];
        // Most edges lie strictly between two neighbouring ys, with none in
        // their range.
        if (below < b && b < above && a < above)
            continue;
        int q = p;
        while (v[size_t(q) - 1] >= b)
            --q;
        while (v[size_t(q)] < b)
            ++q;
        const float hi = std::max(a, b);
        for (int k = std::min(p, q); v[size_t(k)] <= hi; ++k) {
            const NestSample& s = samples[size_t(k) - 1];
            if (edgeCrossesRay(X, Y, f, i, s.x, s.y))
                odd[size_t(s.at)] ^= 1;
        }
        p = q;
        below = v[size_t(p) - 1];
        above = v[size_t(p)];
    }
}

// The boxes of the depth count are scaled to keep coordinates up to this.
const float SCALE_LIMIT = 30000.0f;

// Room for the sample points of the densest depth count.
const int MAX_NEST_SAMPLES = 20;
const int STANDARD_NEST_SAMPLES = 5;

// For each contour the first contour with exactly its points (itself when
// none comes before), and for each such first one how many there are.
// A composite that places one glyph twice at one spot, level by level,
// draws it thousands of times from a few bytes, every copy on the others;
// copies answer the nesting alike, so it is asked of one of each.
void findCopies(const float* x, const float* y, const std::vector<ContourWork>& contours,
                std::vector<size_t>& original, std::vector<int>& copies)
{
    const size_t n = contours.size();
    original.resize(n);
    copies.assign(n, 0);
    std::unordered_map<uint64_t, std::vector<size_t>> seen;
    auto same = [&](const ContourWork& a, const ContourWork& b) {
        if (a.count != b.count || a.closed != b.closed)
            return false;
        for (int k = 0; k < a.count; ++k)
            if (!(x[a.first + k - 1] == x[b.first + k - 1] && y[a.first + k - 1] == y[b.first + k - 1]))
                return false;
        return true;
    };
    for (size_t i = 0; i < n; ++i) {
        const ContourWork& c = contours[i];
        uint64_t h = uint64_t(c.count) * 0x9E3779B97F4A7C15ull ^ uint64_t(c.closed);
        for (int k = 0; k < c.count; ++k) {
            uint32_t bx, by;
            std::memcpy(&bx, &x[c.first + k - 1], sizeof bx);
            std::memcpy(&by, &y[c.first + k - 1], sizeof by);
            h = (h ^ (uint64_t(bx) << 32 | by)) * 0x100000001B3ull;
        }
        original[i] = i;
        std::vector<size_t>& bucket = seen[h];
        for (size_t o : bucket)
            if (same(contours[o], c)) {
                original[i] = o;
                break;
            }
        if (original[i] == i)
            bucket.push_back(i);
        ++copies[original[i]];
    }
}

void nestContours(const float* x, const float* y, std::vector<ContourWork>& contours, int sample_limit)
{
    // A contour's depth counts the contours that hold the majority of its
    // samples. The contours are taken one by one as the holder, with the
    // samples of every contour that may lie inside it at once; of contours
    // with the same points one is asked, as holder and as held, and its
    // answers count as many times as it has copies.
    const size_t n = contours.size();
    std::vector<size_t> original;
    std::vector<int> copies;
    findCopies(x, y, contours, original, copies);
    std::vector<int> samples(n * MAX_NEST_SAMPLES);
    std::vector<int> sampleCount(n, 0);
    for (size_t i = 0; i < n; ++i) {
        ContourWork& ci = contours[i];
        ci.depth = 0;
        if (!ci.closed)
            continue;
        int F = ci.first, L = ci.first + ci.count - 1, D = L - F;
        int S = std::min(D, sample_limit);
        if (S <= 0)
            continue;
        for (int k = 1; k <= S; ++k)
            samples[i * MAX_NEST_SAMPLES + size_t(k) - 1] = F + nint_(float(k - 1) * float(D) / float(S));
        sampleCount[i] = S;
    }
    // The samples of one contour that may lie inside the holder, as a range
    // of the candidates.
    struct Group {
        size_t contour;
        int begin, end;
    };
    // Room for every sample at once, taken once for all the holders.
    std::vector<int> candidates;
    std::vector<Group> groups;
    std::vector<NestSample> swept;
    std::vector<char> odd;
    std::vector<float> sweptY;
    candidates.reserve(n * MAX_NEST_SAMPLES);
    groups.reserve(n);
    swept.reserve(n * MAX_NEST_SAMPLES);
    odd.reserve(n * MAX_NEST_SAMPLES);
    sweptY.reserve(n * MAX_NEST_SAMPLES + 2);
    for (size_t j = 0; j < n; ++j) {
        const ContourWork& cj = contours[j];
        if (!cj.closed || original[j] != j)
            continue;
        candidates.clear();
        groups.clear();
        for (size_t i = 0; i < n; ++i) {
            const ContourWork& ci = contours[i];
            const int S = sampleCount[i];
            // A contour is asked against itself as the holder of its copies.
            if ((i == j && copies[i] < 2) || original[i] != i || S <= 0 || !boxesOverlap(ci, cj))
                continue;
            // Above, below or left of the contour's exact box a sample lies
            // outside without walking its points (ptincont_ counts no
            // crossing there), which spares most of the tests in a glyph of
            // many contours. Right of the box the ray meets every edge of
            // the closed contour that spans its y and every vertex on it,
            // and these come in pairs (ptincont_ counts a point on the ray as
            // above it): an even count, outside.
            const int begin = int(candidates.size());
            for (int k = 0; k < S; ++k) {
                const int p = samples[i * MAX_NEST_SAMPLES + size_t(k)];
                const float sx = x[p - 1], sy = y[p - 1];
                if (sy < cj.y0 || sy > cj.y1 || sx < cj.x0 || (sx > cj.x1 && cj.finite))
                    continue;
                candidates.push_back(p);
            }
            // The majority needs more than half of the samples inside: with
            // no more than half left, none is tested.
            if (int(candidates.size()) - begin > S / 2)
                groups.push_back({i, begin, int(candidates.size())});
            else
                candidates.resize(size_t(begin));
        }
        if (groups.empty())
            continue;
        // How many contours like the holder hold the held one: its copies,
        // less the held one itself where it is one of them.
        auto holders = [&](size_t held) { return copies[j] - (held == j ? 1 : 0); };
        int jf = cj.first, jl = cj.first + cj.count - 1;
        const bool sweep = cj.finite && jl - jf + 1 >= SWEPT_CONTOUR_POINTS && jf < jl && x[jf - 1] == x[jl - 1]
                           && y[jf - 1] == y[jl - 1];
        if (sweep) {
            swept.clear();
            for (size_t k = 0; k < candidates.size(); ++k)
                swept.push_back({x[candidates[k] - 1], y[candidates[k] - 1], int(k)});
            odd.assign(candidates.size(), 0);
            markInside(x, y, jf, jl, swept, odd, sweptY);
            for (const Group& g : groups) {
                int inside = 0;
                for (int k = g.begin; k < g.end; ++k)
                    inside += odd[size_t(k)];
                if (inside > sampleCount[g.contour] / 2)
                    contours[g.contour].depth += holders(g.contour);
            }
            continue;
        }
        for (const Group& g : groups) {
            // A majority of the samples decides: stop testing once it is
            // reached or can no longer be.
            const int S = sampleCount[g.contour];
            const int nc = g.end - g.begin;
            int inside = 0;
            for (int k = 0; k < nc && inside <= S / 2 && inside + (nc - k) > S / 2; ++k) {
                const int p = candidates[size_t(g.begin + k)];
                int result = 1;
                ptincont_(x, y, &jf, &jl, &x[p - 1], &y[p - 1], &result);
                if (result != 1)
                    ++inside;
            }
            if (inside > S / 2)
                contours[g.contour].depth += holders(g.contour);
        }
    }
    for (size_t i = 0; i < n; ++i)
        contours[i].depth = contours[original[i]].depth;
}

void writeEmpty(int16_t* table, int size)
{
    if (size >= 2) {
        table[0] = 0;
        table[1] = 2;
    }
}

int16_t clampWord(int v)
{
    return int16_t(std::clamp(v, -32768, 32767));
}

} // namespace

void contnest_(const float* x, const float* y, const int* first0, int16_t* table, const int* n)
{
    // The table holds the working words: count, xmin, xmax, -1/-2, ymin, ymax.
    std::vector<ContourWork> contours(std::max(*n, 0));
    int first = *first0 + 1;
    for (int c = 0; c < *n; ++c) {
        const int16_t* w = table + CONTOUR_TABLE_HEAD + CONTOUR_WORDS * c;
        auto& cw = contours[size_t(c)];
        cw.first = first;
        cw.count = uint16_t(w[0]);
        cw.box[0] = w[1];
        cw.box[1] = w[2];
        cw.box[2] = w[4];
        cw.box[3] = w[5];
        cw.closed = w[3] != -2;
        for (int i = cw.first; i < cw.first + cw.count; ++i)
            cw.take(x[i - 1], y[i - 1]);
        first += cw.count;
    }
    nestContours(x, y, contours, STANDARD_NEST_SAMPLES);
    for (int c = 0; c < *n; ++c)
        table[CONTOUR_TABLE_HEAD + CONTOUR_WORDS * c + 3] = clampWord(contours[size_t(c)].depth);
}

void qdmxq_(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
            const int* table_size, int* status)
{
    contour_table_build(kinds, x, y, n, table, table_size, STANDARD_NEST_SAMPLES, status);
}

void contour_table_build(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
                         const int* table_size, int samples, int* status, bool directions)
{
    contour_table_build(kinds, x, y, n, table, table_size, samples, status, directions, nullptr);
}

void contour_table_build(const int16_t* kinds, const float* x, const float* y, const int* n, int16_t* table,
                         const int* table_size, int samples, int* status, bool directions,
                         const OutlineBoxes* boxes)
{
    const bool countDepths = samples != 0;
    const int sample_limit = std::clamp(samples, 1, MAX_NEST_SAMPLES);
    *status = 0;
    const int size = *table_size;
    const int count = *n;
    if (size < CONTOUR_TABLE_HEAD) {
        *status = count > 0 ? 17 : 0;
        return;
    }
    const int maxContours = (size - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    if (count <= 0) {
        writeEmpty(table, size);
        return;
    }
    auto K = f1(kinds);
    auto X = f1(x);
    auto Y = f1(y);
    if (count == 1) {
        if (maxContours < 1) {
            writeEmpty(table, size);
            *status = 17;
            return;
        }
        const int16_t one[8] = {0, 8, 0, 3, 0, 0, 0, 1};
        std::copy(one, one + 8, table);
        return;
    }
    int start = 1;
    while (start <= count && K[start] != PXB_KIND_START)
        ++start;
    if (start > count) {
        writeEmpty(table, size);
        return;
    }
    // The boxes serve the depth count alone: one walk gives every contour's
    // exact box, and their union (with the points before the first start)
    // the outline's reach.
    // Boxes taken as the points were written are the ones the walk takes
    // (the same points through min and max in the same order) when they
    // start where the outline's contours do. Larger ones give the same
    // depths: a sample within a box is tested against the contour's edges,
    // the integer boxes only ever pass more pairs on to that test, and the
    // scale is 1 either way unless a point itself lies beyond the limit.
    if (boxes && (!countDepths || boxes->contours.empty() || boxes->contours.front().first != start))
        boxes = nullptr;
    size_t boxAt = 0;
    ContourWork all;
    if (countDepths) {
        if (boxes)
            static_cast<ContourBox&>(all) = boxes->lead;
        else
            for (int i = 1; i < start; ++i)
                all.take(X[i], Y[i]);
    }
    std::vector<ContourWork> contours;
    bool full = false;
    for (int f = start; f <= count;) {
        ContourWork c;
        int l = f + 1;
        if (countDepths) {
            if (boxes && boxAt < boxes->contours.size() && boxes->contours[boxAt].first == f) {
                static_cast<ContourBox&>(c) = boxes->contours[boxAt++];
                l = boxAt < boxes->contours.size() ? boxes->contours[boxAt].first : count + 1;
                l = std::min(l, count + 1);
            } else {
                boxes = nullptr;
                c.take(X[f], Y[f]);
                for (; l <= count && K[l] != PXB_KIND_START; ++l)
                    c.take(X[l], Y[l]);
            }
            all.take(c.x0, c.y0);
            all.take(c.x1, c.y1);
            all.finite = all.finite && c.finite;
        } else {
            while (l <= count && K[l] != PXB_KIND_START)
                ++l;
        }
        --l;  // last point of this contour
        // A table that cannot hold every contour keeps the ones that fit,
        // whole, so that readers of the table stay consistent (the walk
        // goes on for the reach).
        if (!full && (int(contours.size()) >= maxContours || l - f + 1 > 65535)) {
            *status = 17;
            full = true;
            if (!countDepths)
                break;
        }
        if (!full) {
            c.first = f;
            c.count = l - f + 1;
            c.closed = X[f] == X[l] && Y[f] == Y[l];
            contours.push_back(c);
        }
        f = l + 1;
    }
    if (countDepths) {
        // The scale is 1 unless kminmax_ finds a coordinate beyond the
        // limit: it takes a subset of the points (and perhaps 0), so when
        // every point is finite and within the limit it need not be asked.
        float s = 1.0f;
        if (!all.finite || all.x0 < -SCALE_LIMIT || all.x1 > SCALE_LIMIT || all.y0 < -SCALE_LIMIT
            || all.y1 > SCALE_LIMIT) {
            float xmin, xmax, ymin, ymax;
            kminmax_(kinds, x, n, &xmin, &xmax);
            kminmax_(kinds, y, n, &ymin, &ymax);
            float m = std::max({xmax, std::fabs(xmin), ymax, std::fabs(ymin)});
            s = m / SCALE_LIMIT;
            if (!(s > 1.0f))
                s = 1.0f;
        }
        for (ContourWork& c : contours) {
            // The scaled box starts from the first point: where a point is
            // not a number that is not the exact box.
            float cx0 = c.x0, cx1 = c.x1, cy0 = c.y0, cy1 = c.y1;
            if (!c.finite) {
                const int f = c.first, l = c.first + c.count - 1;
                cx0 = cx1 = X[f];
                cy0 = cy1 = Y[f];
                for (int i = f + 1; i <= l; ++i) {
                    cx0 = std::min(cx0, X[i]);
                    cx1 = std::max(cx1, X[i]);
                    cy0 = std::min(cy0, Y[i]);
                    cy1 = std::max(cy1, Y[i]);
                }
            }
            c.box[0] = std::clamp(nint_(cx0 / s), -32768, 32767);
            c.box[1] = std::clamp(nint_(cx1 / s), -32768, 32767);
            c.box[2] = std::clamp(nint_(cy0 / s), -32768, 32767);
            c.box[3] = std::clamp(nint_(cy1 / s), -32768, 32767);
        }
    }
    if (countDepths)
        nestContours(x, y, contours, sample_limit);
    contour_put_split(table, CONTOUR_WORDS * int(contours.size()) + CONTOUR_TABLE_HEAD);
    for (size_t c = 0; c < contours.size(); ++c) {
        int16_t* w = table + CONTOUR_TABLE_HEAD + CONTOUR_WORDS * c;
        const auto& cw = contours[c];
        contour_put_split(w, 2 * cw.first + 1);
        int last = cw.first + cw.count - 1;
        float dir = 0;
        int st = 0;
        if (directions)
            contdir_(kinds, x, y, &cw.first, &last, &dir, &st);
        w[2] = st ? 0 : int16_t(dir);
        w[3] = clampWord(cw.depth);
        w[4] = 0;
        w[5] = int16_t(uint16_t(cw.count));
    }
}

void getcont_(const int16_t* table, const int* i, int* direction, int* depth, int* first, int* last,
              int* status)
{
    int n = (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
    if (*i <= 0 || *i > n) {
        *status = 1;
        return;
    }
    int f = 1;
    for (int c = 1; c < *i; ++c)
        f += uint16_t(table[CONTOUR_TABLE_HEAD + CONTOUR_WORDS * (c - 1) + 5]);
    const int16_t* w = table + CONTOUR_TABLE_HEAD + CONTOUR_WORDS * (*i - 1);
    *direction = w[2];
    *depth = w[3];
    *first = f;
    *last = f + uint16_t(w[5]) - 1;
    *status = 0;
}
