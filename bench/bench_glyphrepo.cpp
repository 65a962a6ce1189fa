// The glyph repository on the 65,535-glyph CID-keyed CFF of a Noto CJK
// font: drawing every glyph into an outline buffer through the own
// interpreter, and writing the whole table with kglWriteCff, each beside
// FreeType's unhinted load of every glyph of the same font.
//
//   build/bench/bench/bench_glyphrepo [collection]
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_cff_writer.h"
#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_repository.h"
#include "outline/pxb_buffer.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_ttc.h"

#include "bench_cjk_cff.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {


KglRepository* openRepository(benchmark::State& state)
{
    KglRepository* r = nullptr;
    const std::vector<uint8_t>* table = cjkCffTable();
    if (!table || kglReadCff(table->data(), uint32_t(table->size()), &r) != 0) {
        state.SkipWithError("no Noto CJK collection");
        return nullptr;
    }
    return r;
}

void BM_RepositoryDrawEveryGlyph(benchmark::State& state)
{
    KglRepository* r = openRepository(state);
    if (!r)
        return;
    PXB_BUFFER* buffer = pxb_new();
    for (auto _ : state) {
        size_t points = 0;
        for (uint32_t g = 0; g < kglGlyphCount(r); ++g) {
            kglDrawGlyph(r, int32_t(g), buffer);
            points += size_t(pxb_point_count(buffer));
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["glyphs"] = double(kglGlyphCount(r));
    pxb_delete(&buffer);
    kglFreeAll(&r);
}

void BM_FreeTypeEveryGlyph(benchmark::State& state) { freeTypeEveryGlyph(state); }

void BM_RepositoryWriteCff(benchmark::State& state)
{
    KglRepository* r = openRepository(state);
    if (!r)
        return;
    int32_t length = 0;
    for (auto _ : state) {
        uint8_t* bytes = nullptr;
        if (int rc = kglWriteCff(r, &bytes, &length)) {
            state.SkipWithError(("kglWriteCff " + std::to_string(rc)).c_str());
            break;
        }
        std::free(bytes);
    }
    state.counters["bytes"] = double(length);
    kglFreeAll(&r);
}

} // namespace

BENCHMARK(BM_RepositoryDrawEveryGlyph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FreeTypeEveryGlyph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepositoryWriteCff)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) { return runCjkBenchmarks(argc, argv); }
