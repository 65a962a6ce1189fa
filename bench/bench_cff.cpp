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

#include "bench_cjk_cff.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {


// Counts points so that the work cannot be optimised away.
struct Counter {
    // Raised by one for a point callback and by three for a curve, through the callbacks'
    // direct_ctx.
    size_t points = 0;
};
int begin(CffGlyphCallbacks*, CffGlyphInfo*) { return CFF_GLYPH_CONTINUE; }
void width(CffGlyphCallbacks*, double) {}
// Fills two neighbouring slots of the callback table, so both kinds of call are counted the same
// way, one point each.
void point(CffGlyphCallbacks* cb, double, double) { ++static_cast<Counter*>(cb->direct_ctx)->points; }
void curve(CffGlyphCallbacks* cb, double, double, double, double, double, double)
{
    // A curve brings three coordinate pairs. A glyph that makes one point call and two curve calls
    // adds 1 + 3 + 3 = 7.
    static_cast<Counter*>(cb->direct_ctx)->points += 3;
}
void end(CffGlyphCallbacks*) {}

void BM_OwnInterpreterEveryGlyph(benchmark::State& state)
{
    const std::vector<uint8_t>* table = cjkCffTable();
    if (!table) {
        state.SkipWithError("no Noto CJK collection");
        return;
    }
    // The streams read the bytes of the table that cjkCffTable() keeps, and the reader works
    // through the streams' callbacks, so both have to outlive the reader. Opening the font here,
    // ahead of the loop, keeps that work out of the measured time.
    CffMemStreams streams(table->data(), table->size());
    CffReader* reader = CffReadNew(nullptr, &streams.callbacks, CFF_READ_VERSION);
    CffTopDictRecord* top = nullptr;
    CffReadBeginFont(reader, 0, 0, &top);
    for (auto _ : state) {
        Counter counter;
        // The initialiser goes by position, so the order has to follow the members of
        // CffGlyphCallbacks. A fresh counter for each pass keeps the tally to one walk over the
        // font.
        CffGlyphCallbacks cb{&counter, nullptr, nullptr, begin, width, point, point, curve,
                             nullptr,  nullptr, nullptr, nullptr, end};
        // The counter is an int and is narrowed only for the call: with 65,535 glyphs the last tag
        // is 65,534, which fits in 16 bits.
        for (int g = 0; g < top->glyphCount; ++g)
            CffReadGetGlyphByTag(reader, uint16_t(g), &cb);
        benchmark::DoNotOptimize(counter.points);
    }
    state.counters["glyphs"] = top->glyphCount;
    CffReadEndFont(reader);
    CffReadFree(reader);
}

void BM_FreeTypeEveryGlyph(benchmark::State& state) { freeTypeEveryGlyph(state); }

// Reads every glyph from the source and writes the whole table.
void BM_WriteWholeTable(benchmark::State& state)
{
    const std::vector<uint8_t>* table = cjkCffTable();
    if (!table) {
        state.SkipWithError("no Noto CJK collection");
        return;
    }
    CffMemStreams source(table->data(), table->size());
    // One reader serves all the passes, while the output and the writer are made anew in each, so
    // that no pass appends to the table of the one before.
    CffReader* reader = CffReadNew(nullptr, &source.callbacks, CFF_READ_VERSION);
    CffTopDictRecord* top = nullptr;
    CffReadBeginFont(reader, 0, 0, &top);
    size_t written = 0;
    for (auto _ : state) {
        CffMemStreams out(nullptr, 0);
        CffWriter* writer = CffWriteNew(nullptr, &out.callbacks, CFF_WRITE_VERSION);
        // A copy of the shared callback table, so that setting direct_ctx to this pass's writer
        // leaves the shared one as it was.
        CffGlyphCallbacks cb = CffWriteGlyphCallbacks;
        cb.direct_ctx = writer;
        CffWriteBeginSet(writer, CFF_WRITE_KEEP_ORDER | CFF_WRITE_OMIT_DEFAULTS | CFF_WRITE_HINTS);
        CffWriteBeginFont(writer, nullptr);
        // The previous pass has already walked this reader's glyphs, so the walk is reset before
        // it is used again.
        CffReadResetGlyphs(reader);
        int r = CffReadIterateGlyphs(reader, &cb);
        // Each closing step runs only if the one before returned CFF_OK, so r holds the first
        // failure for the message below.
        if (r == CFF_OK)
            r = CffWriteEndFont(writer, top);
        if (r == CFF_OK)
            r = CffWriteEndSet(writer);
        if (r != CFF_OK)
            state.SkipWithError(CffErrorText(r));
        // Taken after the set has been ended and while the output still exists; the counter
        // reports the size from the last pass.
        written = out.output.length;
        CffWriteFree(writer);
    }
    state.counters["bytes"] = double(written);
    CffReadEndFont(reader);
    CffReadFree(reader);
}

} // namespace

// The minimum time makes the library repeat a pass until about two seconds are measured: a pass of
// 0.5 s runs about four times.
BENCHMARK(BM_OwnInterpreterEveryGlyph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FreeTypeEveryGlyph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteWholeTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) { return runCjkBenchmarks(argc, argv); }
