// The outline algorithms over whole fonts, run as the glyph tools run them
// (all contours selected, through the tool glue): Hidden Lines union of each
// glyph of DejaVu Sans on its own (its overlapping contours are the
// operands) and of each glyph with a copy of itself moved by a third of its
// width and a tenth of the em (two operands that cross everywhere), and
// Contouring of each glyph at one distance outward and one inward over fonts
// of several scripts: DejaVu Sans (Latin, Greek, Cyrillic, symbols), Noto
// Naskh Arabic, Noto Serif Tangut (dense strokes) and the first 12,000
// glyphs of Noto Sans CJK (CFF; VORNA_BENCH_CJK_GLYPHS sets how many), and
// both over as many glyphs of two TrueType CJK fonts (Droid Sans Fallback,
// WenQuanYi Micro Hei: quadratic ideographs). Each
// case reports the total time, the time per 6,000 glyphs, the slowest glyph
// and its time, and how many glyphs the algorithm refused. Run pinned to one
// core (taskset -c N); VORNA_BENCH_GLYPHS takes only the first glyphs of
// DejaVu, Naskh and Tangut. The glue's diagnostics on standard output go to
// /dev/null during the timed loop. With VORNA_BENCH_HASHES naming a file,
// each case appends a line a glyph to it (case, glyph number, the hash of
// its result), so that two builds show which results a change moved.
#include "bench_ft_outlines.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_tool_glue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// How many glyphs of the whole-font cases to take: all of them, or the
// first VORNA_BENCH_GLYPHS (for profiling a part of a font).
long fontGlyphs()
{
    const char* asked = std::getenv("VORNA_BENCH_GLYPHS");
    const long count = asked && *asked ? std::strtol(asked, nullptr, 10) : 0;
    return count > 0 ? count : 65535;
}

const BenchFont& dejavu()
{
    static BenchFont f = loadBenchFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fontGlyphs());
    return f;
}

const BenchFont& naskh()
{
    static BenchFont f = loadBenchFont("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf", fontGlyphs());
    return f;
}

const BenchFont& tangut()
{
    static BenchFont f = loadBenchFont("/usr/share/fonts/truetype/noto/NotoSerifTangut-Regular.ttf", fontGlyphs());
    return f;
}

// Glyphs a CJK font of the size users open holds; the whole collection
// font (65,535 glyphs) takes minutes per case, and is measured with
// VORNA_BENCH_CJK_GLYPHS=all (or another count).
const long CJK_GLYPHS = 12000;

long cjkGlyphs()
{
    const char* asked = std::getenv("VORNA_BENCH_CJK_GLYPHS");
    if (!asked || !*asked)
        return CJK_GLYPHS;
    if (std::strcmp(asked, "all") == 0)
        return 65535;
    const long count = std::strtol(asked, nullptr, 10);
    return count > 0 ? count : CJK_GLYPHS;
}

const BenchFont& cjk()
{
    static BenchFont f = loadBenchFont("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", cjkGlyphs());
    return f;
}

// TrueType CJK fonts: dense quadratic ideographs, as the glyph editor holds
// them (one single font, the first font of a collection); as many glyphs as
// of Noto Sans CJK.
const BenchFont& droidFallback()
{
    static BenchFont f = loadBenchFont("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", cjkGlyphs());
    return f;
}

const BenchFont& microHei()
{
    static BenchFont f = loadBenchFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", cjkGlyphs());
    return f;
}

// The goal is stated per this many glyphs.
const double GOAL_GLYPHS = 6000;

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
// them, in a quadratic buffer (cubic for a CFF font) with every contour
// selected.
void load(PXB_BUFFER* b, const BenchGlyph& g, int unitsPerEm, bool shifted, float dx, float dy, bool cubic = false)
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
    pxb_set_outline_kind(b, cubic ? PXB_OUTLINE_CUBIC : PXB_OUTLINE_QUADRATIC);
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
void eachGlyph(benchmark::State& state, const char* name, Step step, const BenchFont& font = dejavu())
{
    PXB_BUFFER* b = pxb_new();
    double slowest = 0, total = 0;
    long slowestGlyph = -1, refused = 0;
    Checksum sum;
    const char* hashFile = std::getenv("VORNA_BENCH_HASHES");
    std::vector<uint64_t> hashes;
    for (auto _ : state) {
        QuietStdout quiet;
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < font.glyphs.size(); ++i) {
            const auto before = std::chrono::steady_clock::now();
            const int status = step(b, font.glyphs[i], font.unitsPerEm, font.cubic);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
            if (status != 0)
                ++refused;
            sum.add(b, status);
            if (hashFile) {
                Checksum one;
                one.add(b, status);
                hashes.push_back(one.value);
            }
            if (ms > slowest) {
                slowest = ms;
                slowestGlyph = long(i);
            }
        }
        total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    pxb_delete(&b);
    if (FILE* f = hashFile ? std::fopen(hashFile, "a") : nullptr) {
        for (size_t i = 0; i < hashes.size() && i < font.glyphs.size(); ++i)
            std::fprintf(f, "%s #%zu %016llx\n", name, i, static_cast<unsigned long long>(hashes[i]));
        std::fclose(f);
    }
    state.counters["glyphs"] = double(font.glyphs.size());
    state.counters["refused"] = double(refused) / double(state.iterations());
    state.counters["total_ms"] = total;
    state.counters["ms_per_6000"] = font.glyphs.empty() ? 0 : total * GOAL_GLYPHS / double(font.glyphs.size());
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_glyph"] = double(slowestGlyph);
    std::fprintf(stderr,
                 "%s: %zu glyphs, total %.0f ms (%.0f ms per 6,000), slowest glyph %ld at %.2f ms, refused %ld, "
                 "checksum %016llx\n",
                 name, font.glyphs.size(), total, font.glyphs.empty() ? 0 : total * GOAL_GLYPHS / double(font.glyphs.size()),
                 slowestGlyph, slowest, refused, static_cast<unsigned long long>(sum.value));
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
              [](PXB_BUFFER* b, const BenchGlyph& g, int upm, bool) { return hiddenLinesUnion(b, g, upm, false); });
}

void BM_HiddenLinesUnionWithShiftedCopy_DejaVu(benchmark::State& state)
{
    eachGlyph(state, "hidden lines union with a shifted copy",
              [](PXB_BUFFER* b, const BenchGlyph& g, int upm, bool) { return hiddenLinesUnion(b, g, upm, true); });
}

// The union of each glyph of a TrueType CJK font with a copy of itself moved
// as above, on the quadratic buffers the editor holds.
void BM_HiddenLinesUnionWithShiftedCopy_DroidSansFallback(benchmark::State& state)
{
    eachGlyph(
        state, "hidden lines union with a shifted copy Droid Sans Fallback",
        [](PXB_BUFFER* b, const BenchGlyph& g, int upm, bool) { return hiddenLinesUnion(b, g, upm, true); },
        droidFallback());
}

void BM_HiddenLinesUnionWithShiftedCopy_MicroHei(benchmark::State& state)
{
    eachGlyph(
        state, "hidden lines union with a shifted copy WenQuanYi Micro Hei",
        [](PXB_BUFFER* b, const BenchGlyph& g, int upm, bool) { return hiddenLinesUnion(b, g, upm, true); },
        microHei());
}

// Contouring of every glyph of a font with the tool's defaults (mitred
// corners, the original kept, the baseline kept) at distance d (in the
// font's units; negative: inward, where glyphs whose outer contours overlap
// or touch are united first).
void contourFont(benchmark::State& state, const char* name, const BenchFont& font, float d)
{
    eachGlyph(
        state, name,
        [d](PXB_BUFFER* b, const BenchGlyph& g, int upm, bool cubic) {
            load(b, g, upm, false, 0, 0, cubic);
            const CN_PARAM params{{d, 0, 0}, {d, 0, 0}, 1, 1, 1, 0, 1, 1};
            std::vector<int32_t> all = allContours(b);
            return pxb_contouring(b, upm, &params, all.data());
        },
        font);
}

// The Contouring tool's defaults: one offset contour 20 units out.
void BM_Contouring_DejaVu(benchmark::State& state)
{
    contourFont(state, "contouring DejaVu Sans", dejavu(), 20);
}

// One offset contour 15 units in.
void BM_ContouringInward_DejaVu(benchmark::State& state)
{
    contourFont(state, "contouring inward DejaVu Sans", dejavu(), -15);
}

void BM_Contouring_NaskhArabic(benchmark::State& state)
{
    contourFont(state, "contouring Noto Naskh Arabic", naskh(), 20);
}

void BM_ContouringInward_NaskhArabic(benchmark::State& state)
{
    contourFont(state, "contouring inward Noto Naskh Arabic", naskh(), -15);
}

void BM_Contouring_Tangut(benchmark::State& state)
{
    contourFont(state, "contouring Noto Serif Tangut", tangut(), 20);
}

void BM_ContouringInward_Tangut(benchmark::State& state)
{
    contourFont(state, "contouring inward Noto Serif Tangut", tangut(), -15);
}

void BM_Contouring_SansCJK(benchmark::State& state)
{
    contourFont(state, "contouring Noto Sans CJK", cjk(), 20);
}

void BM_ContouringInward_SansCJK(benchmark::State& state)
{
    contourFont(state, "contouring inward Noto Sans CJK", cjk(), -15);
}

void BM_Contouring_DroidSansFallback(benchmark::State& state)
{
    contourFont(state, "contouring Droid Sans Fallback", droidFallback(), 20);
}

void BM_Contouring_MicroHei(benchmark::State& state)
{
    contourFont(state, "contouring WenQuanYi Micro Hei", microHei(), 20);
}

BENCHMARK(BM_HiddenLinesUnion_DejaVu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HiddenLinesUnionWithShiftedCopy_DroidSansFallback)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HiddenLinesUnionWithShiftedCopy_MicroHei)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Contouring_DroidSansFallback)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Contouring_MicroHei)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HiddenLinesUnionWithShiftedCopy_DejaVu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Contouring_DejaVu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContouringInward_DejaVu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Contouring_NaskhArabic)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContouringInward_NaskhArabic)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Contouring_Tangut)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContouringInward_Tangut)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Contouring_SansCJK)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContouringInward_SansCJK)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
