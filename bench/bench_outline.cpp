// Outline conversion throughput over real fonts: the cubic outlines of a
// Noto CJK font and the quadratic outlines of DejaVu Sans and Noto Sans,
// read through FreeType once, then fed through each conversion path of the
// outline library on one core. Reports glyphs per second.
#include "bench_ft_outlines.h"
#include "outline/bezier_fit.h"
#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_convert.h"
#include "outline/sordan_backtobe.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Glyph = BenchGlyph;
using Font = BenchFont;

const Font& cjk()
{
    static Font f = loadBenchFont("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 65535);
    return f;
}
const Font& dejavu()
{
    static Font f = loadBenchFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 65535);
    return f;
}
const Font& notoSans()
{
    static Font f = loadBenchFont("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 65535);
    return f;
}

void setPoints(PXB_BUFFER* b, const Glyph& g, int kind)
{
    pxb_set_points(b, int(g.kinds.size()), g.kinds.data(), g.x.data(), g.y.data());
    pxb_set_outline_kind(b, kind);
}

template <typename Step>
void run(benchmark::State& state, const Font& font, Step step)
{
    PXB_BUFFER* b = pxb_new();
    long glyphs = 0;
    for (auto _ : state) {
        for (const Glyph& g : font.glyphs)
            step(b, g, font);
        glyphs += long(font.glyphs.size());
    }
    pxb_delete(&b);
    state.counters["glyphs"] = double(font.glyphs.size());
    state.counters["glyphs_per_s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}

void quadraticToCubic(benchmark::State& state, const Font& font)
{
    run(state, font, [](PXB_BUFFER* b, const Glyph& g, const Font& f) {
        setPoints(b, g, PXB_OUTLINE_QUADRATIC);
        pxb_qspline_to_bezier(b, f.unitsPerEm);
    });
}

void impliedPoints(benchmark::State& state, const Font& font)
{
    run(state, font, [](PXB_BUFFER* b, const Glyph& g, const Font&) {
        setPoints(b, g, PXB_OUTLINE_QUADRATIC);
        pxb_add_implied_points(b);
        pxb_remove_implied_points(b);
    });
}

void BM_QuadraticToCubic_DejaVu(benchmark::State& s) { quadraticToCubic(s, dejavu()); }
void BM_QuadraticToCubic_NotoSans(benchmark::State& s) { quadraticToCubic(s, notoSans()); }
void BM_ImpliedPoints_DejaVu(benchmark::State& s) { impliedPoints(s, dejavu()); }
void BM_ImpliedPoints_NotoSans(benchmark::State& s) { impliedPoints(s, notoSans()); }

void BM_MarkSmoothPoints_CJK(benchmark::State& state)
{
    run(state, cjk(), [](PXB_BUFFER* b, const Glyph& g, const Font&) {
        setPoints(b, g, PXB_OUTLINE_CUBIC);
        pxb_mark_smooth_points(b);
    });
}

// FNV-1a over the bytes of a result: a speed-up of a conversion must leave
// the checksum of the whole font as it was.
struct Checksum {
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    void add(const PXB_BUFFER* b)
    {
        add(&b->point_count, sizeof b->point_count);
        add(b->kinds, sizeof(int16_t) * size_t(b->point_count));
        add(b->x, sizeof(float) * size_t(b->point_count));
        add(b->y, sizeof(float) * size_t(b->point_count));
    }
    // Exact in a double counter.
    double counter() const { return double(value & ((uint64_t(1) << 52) - 1)); }
};

// Cubic outlines into Sordan points, then the Sordan outline back into
// cubic form: both directions of the Sordan conversions.
void BM_CubicToSordanToCubic_CJK(benchmark::State& state)
{
    std::vector<int16_t> k(60000);
    std::vector<float> x(60000), y(60000);
    Checksum sordan, cubic;
    run(state, cjk(), [&](PXB_BUFFER* b, const Glyph& g, const Font& f) {
        setPoints(b, g, PXB_OUTLINE_CUBIC);
        int count = 0, status = 0, capacity = 60000;
        float scale = 15000.0f / float(f.unitsPerEm);
        betoxq_(b->contour_table, &scale, b->kinds, b->x, b->y, k.data(), x.data(), y.data(), &capacity, &count,
                &status);
        sordan.add(&status, sizeof status);
        if (status || count <= 0)
            return;
        pxb_set_points(b, count, k.data(), x.data(), y.data());
        sordan.add(b);
        pxb_set_outline_kind(b, PXB_OUTLINE_SORDAN);
        int converted = pxb_sordan_to_bezier(b, 15000);
        cubic.add(&converted, sizeof converted);
        cubic.add(b);
    });
    state.counters["sordan_sum"] = sordan.counter();
    state.counters["cubic_sum"] = cubic.counter();
    std::fprintf(stderr, "round trip checksums: sordan %016llx cubic %016llx\n",
                 static_cast<unsigned long long>(sordan.value), static_cast<unsigned long long>(cubic.value));
}

// The two halves of the round trip apart: cubic outlines into Sordan points,
// and Sordan outlines (made once, outside the timing) into cubic form.
// The Sordan points of a cubic glyph into out (of room points each); their
// number, 0 on failure.
int toSordan(PXB_BUFFER* b, const Glyph& g, const Font& f, Glyph& out)
{
    setPoints(b, g, PXB_OUTLINE_CUBIC);
    int count = 0, status = 0, capacity = int(out.kinds.size());
    float scale = 15000.0f / float(f.unitsPerEm);
    betoxq_(b->contour_table, &scale, b->kinds, b->x, b->y, out.kinds.data(), out.x.data(), out.y.data(), &capacity,
            &count, &status);
    return status ? 0 : count;
}

Glyph sordanRoom()
{
    const size_t room = 60000;
    Glyph g;
    g.kinds.resize(room);
    g.x.resize(room);
    g.y.resize(room);
    return g;
}

void BM_CubicToSordan_CJK(benchmark::State& state)
{
    Glyph out = sordanRoom();
    Checksum sum;
    run(state, cjk(), [&](PXB_BUFFER* b, const Glyph& g, const Font& f) {
        int n = toSordan(b, g, f, out);
        sum.add(out.kinds.data(), sizeof(int16_t) * size_t(n));
        sum.add(out.x.data(), sizeof(float) * size_t(n));
        sum.add(out.y.data(), sizeof(float) * size_t(n));
    });
    state.counters["sordan_sum"] = sum.counter();
}

const Font& sordanCjk()
{
    static Font sordan = [] {
        Font result;
        result.unitsPerEm = 15000;
        PXB_BUFFER* b = pxb_new();
        Glyph out = sordanRoom();
        for (const Glyph& g : cjk().glyphs) {
            const int n = toSordan(b, g, cjk(), out);
            if (n <= 0)
                continue;
            Glyph copy;
            copy.kinds.assign(out.kinds.begin(), out.kinds.begin() + n);
            copy.x.assign(out.x.begin(), out.x.begin() + n);
            copy.y.assign(out.y.begin(), out.y.begin() + n);
            result.glyphs.push_back(std::move(copy));
        }
        pxb_delete(&b);
        return result;
    }();
    return sordan;
}

void BM_SordanToCubic_CJK(benchmark::State& state)
{
    Checksum sum;
    run(state, sordanCjk(), [&](PXB_BUFFER* b, const Glyph& g, const Font&) {
        setPoints(b, g, PXB_OUTLINE_SORDAN);
        int converted = pxb_sordan_to_bezier(b, 15000);
        sum.add(&converted, sizeof converted);
        sum.add(b);
    });
    state.counters["cubic_sum"] = sum.counter();
}

// One long closed contour of curve points, a ring with a wave of 10 points
// per period, as a traced or generated outline gives: the refinement puts
// extremes on every wave, so the cost shows how the conversion grows with
// the length of a contour (a glyph editor redraws it on every change).
void BM_SordanToCubic_LongContour(benchmark::State& state)
{
    const int m = int(state.range(0));
    Glyph g;
    for (int i = 0; i <= m; ++i) {
        const double a = 2 * M_PI * (i % m) / m, r = 5000 + 400 * std::sin(m / 10 * a);
        g.kinds.push_back(i == 0 ? int16_t(12) : int16_t(14));
        g.x.push_back(float(7500 + r * std::cos(a)));
        g.y.push_back(float(7500 + r * std::sin(a)));
    }
    PXB_BUFFER* b = pxb_new();
    pxb_grow(b, PXB_GROW_UP, 4 * m);
    int points = 0, status = 0;
    for (auto _ : state) {
        setPoints(b, g, PXB_OUTLINE_SORDAN);
        status = pxb_sordan_to_bezier(b, 15000);
        points = b->point_count;
    }
    pxb_delete(&b);
    state.counters["status"] = status;
    state.counters["cubic_points"] = points;
    state.counters["points_per_s"] = benchmark::Counter(double(m) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Cubic outlines into Sordan points and straight back against the cubic
// outline itself as the reference, as the hidden-lines tool and the
// T-disconnector finish: every segment is found in the reference.
void BM_SordanBackToCubic_CJK(benchmark::State& state)
{
    const int room = 60000;
    std::vector<int16_t> k(room), ok(room);
    std::vector<float> x(room), y(room), ox(room), oy(room);
    std::vector<float> work[6];
    for (auto& w : work)
        w.assign(room, 0);
    std::vector<int16_t> table(6002);
    Checksum sum;
    long failed = 0;
    run(state, cjk(), [&](PXB_BUFFER* b, const Glyph& g, const Font& f) {
        setPoints(b, g, PXB_OUTLINE_CUBIC);
        const float scale = 15000.0f / float(f.unitsPerEm);
        pxb_scale(b, false, scale, scale);
        pxb_update_header(b, false, true);
        int count = 0, status = 0, capacity = room;
        const float one = 1;
        betoxq_(b->contour_table, &one, b->kinds, b->x, b->y, k.data(), x.data(), y.data(), &capacity, &count,
                &status);
        if (status || count <= 1)
            return;
        int tableSize = int(table.size());
        qdmxq_(k.data(), x.data(), y.data(), &count, table.data(), &tableSize, &status);
        if (status)
            return;
        int n = b->point_count, outCount = 0;
        const float tolerance = 10;
        backtobe_(&count, table.data(), k.data(), x.data(), y.data(), b->contour_table, b->kinds, b->x, b->y, &n,
                  ok.data(), ox.data(), oy.data(), &capacity, &outCount, work[0].data(), work[1].data(),
                  work[2].data(), work[3].data(), work[4].data(), work[5].data(), &tolerance, &status);
        failed += status != 0;
        sum.add(&status, sizeof status);
        sum.add(&outCount, sizeof outCount);
        sum.add(ok.data(), sizeof(int16_t) * size_t(outCount));
        sum.add(ox.data(), sizeof(float) * size_t(outCount));
        sum.add(oy.data(), sizeof(float) * size_t(outCount));
    });
    state.counters["failed"] = double(failed);
    state.counters["cubic_sum"] = sum.counter();
}

} // namespace

BENCHMARK(BM_QuadraticToCubic_DejaVu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadraticToCubic_NotoSans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpliedPoints_DejaVu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpliedPoints_NotoSans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkSmoothPoints_CJK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CubicToSordanToCubic_CJK)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CubicToSordan_CJK)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SordanToCubic_CJK)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SordanToCubic_LongContour)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SordanBackToCubic_CJK)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
