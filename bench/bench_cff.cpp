// The CFF layer on the 65,535-glyph CID-keyed table of a Noto CJK font:
// every glyph through the own interpreter beside FreeType's unhinted load
// of every glyph, and a whole write of the table beside the same FreeType
// load as the reference.
//
//   build/bench/bench/bench_cff [collection]
#include "cff/cff_memstreams.h"
#include "cff/cff_reader.h"
#include "cff/cff_records.h"
#include "cff/cff_writer.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_ttc.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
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

// Counts points so that the work cannot be optimised away.
struct Counter {
    size_t points = 0;
};
int begin(CffGlyphCallbacks*, CffGlyphInfo*) { return CFF_GLYPH_CONTINUE; }
void width(CffGlyphCallbacks*, float) {}
void point(CffGlyphCallbacks* cb, float, float) { ++static_cast<Counter*>(cb->direct_ctx)->points; }
void curve(CffGlyphCallbacks* cb, float, float, float, float, float, float)
{
    static_cast<Counter*>(cb->direct_ctx)->points += 3;
}
void end(CffGlyphCallbacks*) {}

void BM_OwnInterpreterEveryGlyph(benchmark::State& state)
{
    if (!loadTable()) {
        state.SkipWithError("no Noto CJK collection");
        return;
    }
    CffMemStreams streams(gTable.data(), gTable.size());
    CffReader* reader = CffReadNew(nullptr, &streams.callbacks, CFF_READ_VERSION);
    CffTopDictRecord* top = nullptr;
    CffReadBeginFont(reader, 0, 0, &top);
    for (auto _ : state) {
        Counter counter;
        CffGlyphCallbacks cb{&counter, nullptr, nullptr, begin, width, point, point, curve,
                             nullptr,  nullptr, nullptr, nullptr, end};
        for (int g = 0; g < top->glyphCount; ++g)
            CffReadGetGlyphByTag(reader, uint16_t(g), &cb);
        benchmark::DoNotOptimize(counter.points);
    }
    state.counters["glyphs"] = top->glyphCount;
    CffReadEndFont(reader);
    CffReadFree(reader);
}

void BM_FreeTypeEveryGlyph(benchmark::State& state)
{
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    if (FT_New_Face(library, gPath.c_str(), 0, &face)) {
        state.SkipWithError("no Noto CJK collection");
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

// Reads every glyph from the source and writes the whole table.
void BM_WriteWholeTable(benchmark::State& state)
{
    if (!loadTable()) {
        state.SkipWithError("no Noto CJK collection");
        return;
    }
    CffMemStreams source(gTable.data(), gTable.size());
    CffReader* reader = CffReadNew(nullptr, &source.callbacks, CFF_READ_VERSION);
    CffTopDictRecord* top = nullptr;
    CffReadBeginFont(reader, 0, 0, &top);
    size_t written = 0;
    for (auto _ : state) {
        CffMemStreams out(nullptr, 0);
        CffWriter* writer = CffWriteNew(nullptr, &out.callbacks, CFF_WRITE_VERSION);
        CffGlyphCallbacks cb = CffWriteGlyphCallbacks;
        cb.direct_ctx = writer;
        CffWriteBeginSet(writer, CFF_WRITE_KEEP_ORDER | CFF_WRITE_OMIT_DEFAULTS | CFF_WRITE_HINTS);
        CffWriteBeginFont(writer, nullptr);
        CffReadResetGlyphs(reader);
        int r = CffReadIterateGlyphs(reader, &cb);
        if (r == CFF_OK)
            r = CffWriteEndFont(writer, top);
        if (r == CFF_OK)
            r = CffWriteEndSet(writer);
        if (r != CFF_OK)
            state.SkipWithError(CffErrorText(r));
        written = out.output.length;
        CffWriteFree(writer);
    }
    state.counters["bytes"] = double(written);
    CffReadEndFont(reader);
    CffReadFree(reader);
}

} // namespace

BENCHMARK(BM_OwnInterpreterEveryGlyph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FreeTypeEveryGlyph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteWholeTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        gPath = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
