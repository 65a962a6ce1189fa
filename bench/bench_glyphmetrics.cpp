// The font interface's glyph queries on the 65,535 glyphs of the CID-keyed
// Noto CJK collection, opened as the program opens it: the metrics of every
// glyph (glyphMetrics, as the glyph displays ask for them) and the CID
// charset code list (encodingCodes of the CID encoding, built on first use).
//
//   bench_glyphmetrics [benchmark flags] [collection]
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "sfnt/sfnt_cmap.h"
#include "tables/tableNodes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <string>

namespace {

std::string gFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::unique_ptr<QZEBffOTF> openFont()
{
    registerTableNodes();
    registerGlyphRepositoryNodes();
    return std::unique_ptr<QZEBffOTF>(static_cast<QZEBffOTF*>(createFontFileNode(QString::fromStdString(gFont))));
}

// Metrics of the first range(0) glyphs of a font opened once; the first
// iteration pays for loading the glyph and metric lists.
void BM_GlyphMetrics(benchmark::State& state)
{
    std::unique_ptr<QZEBffOTF> file = openFont();
    if (!file || file->glyphCount(0) <= 0) {
        state.SkipWithError("no Noto CJK collection");
        return;
    }
    const int glyphs = std::min<int>(int(state.range(0)), file->glyphCount(0));
    double sum = 0;
    for (auto _ : state) {
        for (int g = 0; g < glyphs; ++g) {
            double lsb, rsb, tsb, bsb, xMin, yMin, xMax, yMax;
            file->glyphMetrics(0, g, &lsb, &rsb, &tsb, &bsb, &xMin, &yMin, &xMax, &yMax);
            sum += xMax - xMin + rsb;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["glyphs"] = glyphs;
    state.counters["per_glyph_us"] =
        benchmark::Counter(double(glyphs) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}

// The CID code list on first use: a freshly opened font each time (opening
// is not timed).
void BM_CidCodeListFirstUse(benchmark::State& state)
{
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QZEBffOTF> file = openFont();
        if (!file || file->glyphCount(0) <= 0) {
            state.SkipWithError("no Noto CJK collection");
            return;
        }
        state.ResumeTiming();
        SfntCmapMapItem* table = nullptr;
        int codeBytes = 0, varselBytes = 0, kind = 0;
        bool hex = false;
        file->encodingCodes(0, 0, &count, &table, &codeBytes, &varselBytes, &kind, &hex);
        delete[] table;
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["codes"] = count;
}

} // namespace

BENCHMARK(BM_GlyphMetrics)->Arg(2000)->Arg(65535)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CidCodeListFirstUse)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        gFont = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
