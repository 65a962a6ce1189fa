/*
 * Supplies the CFF benchmarks with one font's table, a FreeType pass over the same font to compare
 * with, and their main routine. The command line is read before the benchmarks run, because the
 * table is kept after its first successful read and a later change of path would not reach it.
 */
#include "bench_cjk_cff.h"

#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_ttc.h"

#include <ft2build.h>
#include FT_FREETYPE_H

std::string gCjkPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

const std::vector<uint8_t>* cjkCffTable()
{
    // An empty table means not read yet, so a failed read is tried again on the next call.
    static std::vector<uint8_t> table;
    if (!table.empty())
        return &table;
    TTCFile* ttc = nullptr;
    if (TTCRead(&ttc, gCjkPath.c_str()) != SFNT_OK)
        return nullptr;
    SfntTableEntry* entry = nullptr;
    // The bytes are copied out before the collection that holds them is freed.
    if (SfntFindTable(ttc->header->fonts[0], SfntStringToTag("CFF "), &entry))
        table.assign(entry->data, entry->data + entry->length);
    TTCFreeTables(ttc);
    TTCFree(&ttc);
    return table.empty() ? nullptr : &table;
}

void freeTypeEveryGlyph(benchmark::State& state)
{
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    if (FT_New_Face(library, gCjkPath.c_str(), 0, &face)) {
        state.SkipWithError("no Noto CJK collection");
        FT_Done_FreeType(library);
        return;
    }
    for (auto _ : state) {
        size_t points = 0;
        // A glyph that FreeType fails to load adds no points.
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
            if (!FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
                points += size_t(face->glyph->outline.n_points);
        benchmark::DoNotOptimize(points);
    }
    state.counters["glyphs"] = double(face->num_glyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

int runCjkBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the benchmark flags it knows, so the first argument left is the font.
    if (argc > 1)
        gCjkPath = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
