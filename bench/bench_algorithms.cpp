// The outline algorithms over every glyph of DejaVu Sans, run as the glyph
// tools run them (all contours selected, through the tool glue): Hidden
// Lines union of each glyph on its own (its overlapping contours are the
// operands) and of each glyph with a copy of itself moved by a third of its
// width and a tenth of the em (two operands that cross everywhere), and
// Contouring of each glyph at one distance outward and one inward. Each case reports the total
// time, the slowest glyph and its time, and how many glyphs the algorithm
// refused. Run pinned to one core (taskset -c N); the glue's diagnostics on
// standard output go to /dev/null during the timed loop.
#include "bench_ft_outlines.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_tool_glue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const BenchFont& dejavu()
{
    static BenchFont f = loadBenchFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 65535);
    return f;
}

// Standard output into /dev/null for as long as it lives.
class QuietStdout {
public:
    QuietStdout()
    {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

// The glyph's points, and with shifted set a copy moved by (dx, dy) after
// them, in a quadratic buffer with every contour selected.
void load(PXB_BUFFER* b, const BenchGlyph& g, int unitsPerEm, bool shifted, float dx, float dy)
{
    std::vector<int16_t> k = g.kinds;
    std::vector<float> x = g.x, y = g.y;
    if (shifted) {
        for (size_t i = 0; i < g.kinds.size(); ++i) {
            k.push_back(g.kinds[i]);
            x.push_back(g.x[i] + dx);
            y.push_back(g.y[i] + dy);
        }
    }
    pxb_set_points(b, int(k.size()), k.data(), x.data(), y.data());
    pxb_set_outline_kind(b, PXB_OUTLINE_QUADRATIC);
    pxb_set_units_per_em(b, unitsPerEm);
}

std::vector<int32_t> allContours(PXB_BUFFER* b)
{
    return std::vector<int32_t>(size_t(pxb_contour_count(b)) + 1, 1);
}

// FNV-1a over the results, so that a speed-up can show it left every
// result as it was.
struct Checksum {
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    void add(const PXB_BUFFER* b, int status)
    {
        add(&status, sizeof status);
        add(&b->point_count, sizeof b->point_count);
        add(b->kinds, sizeof(int16_t) * size_t(b->point_count));
        add(b->x, sizeof(float) * size_t(b->point_count));
        add(b->y, sizeof(float) * size_t(b->point_count));
    }
};

template <typename Step>
void eachGlyph(benchmark::State& state, const char* name, Step step)
{
    const BenchFont& font = dejavu();
    PXB_BUFFER* b = pxb_new();
    double slowest = 0, total = 0;
    long slowestGlyph = -1, refused = 0;
    Checksum sum;
    for (auto _ : state) {
        QuietStdout quiet;
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < font.glyphs.size(); ++i) {
            const auto before = std::chrono::steady_clock::now();
            const int status = step(b, font.glyphs[i], font.unitsPerEm);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
            if (status != 0)
                ++refused;
            sum.add(b, status);
            if (ms > slowest) {
                slowest = ms;
                slowestGlyph = long(i);
            }
        }
        total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    pxb_delete(&b);
    state.counters["glyphs"] = double(font.glyphs.size());
    state.counters["refused"] = double(refused) / double(state.iterations());
    state.counters["total_ms"] = total;
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_glyph"] = double(slowestGlyph);
    std::fprintf(stderr, "%s: %zu glyphs, total %.0f ms, slowest glyph %ld at %.2f ms, refused %ld, checksum %016llx\n",
                 name, font.glyphs.size(), total, slowestGlyph, slowest, refused,
                 static_cast<unsigned long long>(sum.value));
}

int hiddenLinesUnion(PXB_BUFFER* b, const BenchGlyph& g, int upm, bool shifted)
{
    float xmin = 0, xmax = 0;
    for (float x : g.x) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
    }
    load(b, g, upm, shifted, (xmax - xmin) / 3, float(upm) / 10);
    std::vector<int32_t> all = allContours(b);
    const int status = pxb_set_selection(b, all.data(), PXB_SELECT_CONTOURS);
    return status != PXB_OK ? status : pxb_hidden_lines(b, HL_TOOL_UNION);
}

void BM_HiddenLinesUnion_DejaVu(benchmark::State& state)
{
    eachGlyph(state, "hidden lines union",
              [](PXB_BUFFER* b, const BenchGlyph& g, int upm) { return hiddenLinesUnion(b, g, upm, false); });
}

void BM_HiddenLinesUnionWithShiftedCopy_DejaVu(benchmark::State& state)
{
    eachGlyph(state, "hidden lines union with a shifted copy",
              [](PXB_BUFFER* b, const BenchGlyph& g, int upm) { return hiddenLinesUnion(b, g, upm, true); });
}

// The Contouring tool's defaults: one offset contour 20 units out, the
// original kept.
void BM_Contouring_DejaVu(benchmark::State& state)
{
    eachGlyph(state, "contouring", [](PXB_BUFFER* b, const BenchGlyph& g, int upm) {
        load(b, g, upm, false, 0, 0);
        const CN_PARAM params{{20, 0, 0}, {20, 0, 0}, 1, 1, 1, 0, 1, 1};
        std::vector<int32_t> all = allContours(b);
        return pxb_contouring(b, upm, &params, all.data());
    });
}

// One offset contour 20 units in: glyphs whose outer contours overlap or
// touch are united first.
void BM_ContouringInward_DejaVu(benchmark::State& state)
{
    eachGlyph(state, "contouring inward", [](PXB_BUFFER* b, const BenchGlyph& g, int upm) {
        load(b, g, upm, false, 0, 0);
        const CN_PARAM params{{-20, 0, 0}, {-20, 0, 0}, 1, 1, 0, 0, 1, 1};
        std::vector<int32_t> all = allContours(b);
        return pxb_contouring(b, upm, &params, all.data());
    });
}

BENCHMARK(BM_HiddenLinesUnion_DejaVu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HiddenLinesUnionWithShiftedCopy_DejaVu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Contouring_DejaVu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContouringInward_DejaVu)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
