// The glyph repository on the 65,535-glyph CID-keyed CFF of a Noto CJK
// font: drawing every glyph into an outline buffer through the own
// interpreter, and writing the whole table with kglWriteCff, each beside
// FreeType's unhinted load of every glyph of the same font; and a hostile
// name-keyed CFF (subroutine trees) opened and one glyph's metrics taken.
//
//   build/bench/bench/bench_glyphrepo [collection]
#include "cff/cff_format.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_cff_writer.h"
#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_glyphs.h"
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

// A hostile name-keyed CFF: every glyph calls a tree of local subroutines
// ten deep, each level calling the next twenty times (20^10 calls if
// nothing stopped it). Standard charset and encoding.
std::vector<uint8_t> hostileFont(int glyphCount)
{
    auto number = [](std::vector<uint8_t>& out, int v) { CffPutDictNumber(out, v); };
    std::vector<std::string> charstrings(static_cast<size_t>(glyphCount));
    charstrings[0] = std::string(1, char(14));  // endchar
    std::vector<uint8_t> glyph;
    number(glyph, 0), number(glyph, 0), glyph.push_back(21);  // rmoveto
    number(glyph, -107), glyph.push_back(10), glyph.push_back(14);  // callsubr endchar
    for (int g = 1; g < glyphCount; ++g)
        charstrings[size_t(g)].assign(glyph.begin(), glyph.end());
    std::vector<std::string> subrs;
    for (int level = 0; level < 10; ++level) {
        std::vector<uint8_t> body;
        if (level < 9) {
            for (int k = 0; k < 20; ++k)
                number(body, level + 1 - 107), body.push_back(10);
        } else {
            number(body, 1), number(body, 0), body.push_back(5);  // rlineto
        }
        body.push_back(11);  // return
        subrs.emplace_back(body.begin(), body.end());
    }
    std::vector<uint8_t> nameIndex, topIndex, empty, csIndex, subrIndex, priv;
    CffPutIndex(nameIndex, {"Hostile"});
    CffPutIndex(empty, {});
    CffPutIndex(csIndex, charstrings);
    CffPutIndex(subrIndex, subrs);
    CffPutDictInt5(priv, 6);  // Subrs right after this DICT of 6 bytes
    CffPutDictOp(priv, 19);
    auto top = [&](uint32_t csAt, uint32_t privAt) {
        std::vector<uint8_t> d;
        CffPutDictInt5(d, int32_t(csAt));
        CffPutDictOp(d, 17);
        CffPutDictInt5(d, int32_t(priv.size()));
        CffPutDictInt5(d, int32_t(privAt));
        CffPutDictOp(d, 18);
        return std::string(d.begin(), d.end());
    };
    CffPutIndex(topIndex, {top(0, 0)});
    const uint32_t csAt = uint32_t(4 + nameIndex.size() + topIndex.size() + 2 * empty.size());
    const uint32_t privAt = uint32_t(csAt + csIndex.size());
    topIndex.clear();
    CffPutIndex(topIndex, {top(csAt, privAt)});
    std::vector<uint8_t> font{1, 0, 4, 4};
    for (const auto* part : {&nameIndex, &topIndex, &empty, &empty, &csIndex, &priv, &subrIndex})
        font.insert(font.end(), part->begin(), part->end());
    return font;
}

// Opening the hostile font: no charstring runs.
void BM_HostileFontOpen(benchmark::State& state)
{
    std::vector<uint8_t> font = hostileFont(200);
    for (auto _ : state) {
        KglRepository* r = nullptr;
        if (kglReadCff(font.data(), uint32_t(font.size()), &r) != 0)
            state.SkipWithError("hostile font not read");
        kglFreeAll(&r);
    }
}

// The metrics of one hostile glyph: its charstring runs to the interpreter's bound.
void BM_HostileGlyphMetrics(benchmark::State& state)
{
    std::vector<uint8_t> font = hostileFont(200);
    KglRepository* r = nullptr;
    if (kglReadCff(font.data(), uint32_t(font.size()), &r) != 0) {
        state.SkipWithError("hostile font not read");
        return;
    }
    int32_t glyph = 1, right = 0;
    for (auto _ : state) {
        kglGetGlyphInfo(r, glyph, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &right,
                        nullptr);
        glyph = glyph % 199 + 1;  // another glyph each time: no cached selection
    }
    benchmark::DoNotOptimize(right);
    kglFreeAll(&r);
}

} // namespace

BENCHMARK(BM_HostileFontOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostileGlyphMetrics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepositoryDrawEveryGlyph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FreeTypeEveryGlyph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RepositoryWriteCff)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) { return runCjkBenchmarks(argc, argv); }
