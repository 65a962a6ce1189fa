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

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string gPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
std::vector<uint8_t> gTable;

bool loadTable()
{
    if (!gTable.empty())
        return true;
    TTCFile* ttc = nullptr;
    if (TTCRead(&ttc, gPath.c_str()) != SFNT_OK)
        return false;
    SfntTableEntry* entry = nullptr;
    if (SfntFindTable(ttc->header->fonts[0], SfntStringToTag("CFF "), &entry))
        gTable.assign(entry->data, entry->data + entry->length);
    TTCFreeTables(ttc);
    TTCFree(&ttc);
    return !gTable.empty();
}

KglRepository* openRepository(benchmark::State& state)
{
    KglRepository* r = nullptr;
    if (!loadTable() || kglReadCff(gTable.data(), uint32_t(gTable.size()), &r) != 0) {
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

void BM_FreeTypeEveryGlyph(benchmark::State& state)
{
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    if (FT_New_Face(library, gPath.c_str(), 0, &face)) {
        state.SkipWithError("no Noto CJK collection");
        FT_Done_FreeType(library);
        return;
    }
    for (auto _ : state) {
        size_t points = 0;
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
            if (!FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
                points += size_t(face->glyph->outline.n_points);
        benchmark::DoNotOptimize(points);
    }
    state.counters["glyphs"] = double(face->num_glyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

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

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        gPath = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
