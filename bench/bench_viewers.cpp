// The font viewer and the consistency checker on the Noto Sans CJK
// collection, offscreen. BM_FontViewerFirstPage opens a font viewer window on
// the first font of the open collection and paints it once; BM_CheckerAllFonts
// opens a checker on the collection and runs it over every font of it (both
// pages re-targeted per font, the name page checking its first record).
// The FreshFile variants do the same on the collection opened afresh,
// nothing of it decoded, which is what the user waits for; the first page
// and the first font are timed from the opening of the file.
// Goals: the first page within 150 ms (100 ms on a fresh file), every font
// checked within 1 s.
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "tables/tableNodes.h"
#include "viewers/OTFChecker.h"
#include "viewers/OTFFontDisplay.h"

#include "bench_cjk_gui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

void BM_FontViewerFirstPage(benchmark::State& state)
{
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        OTFFontDisplay viewer;
        viewer.resize(800, 600);
        viewer.setAttribute(Qt::WA_DontShowOnScreen);
        viewer.show();
        viewer.setOTF(cjk().get(), 0);
        viewer.render(&frame);
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
    }
}
BENCHMARK(BM_FontViewerFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CheckerAllFonts(benchmark::State& state)
{
    const int fonts = cjk()->fontCount();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        OTFChecker checker;
        checker.setOTF(cjk().get(), 0);
        for (int i = 1; i < fonts; ++i)
            checker.setFontIndex(i);
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
    }
    state.counters["fonts"] = fonts;
}
BENCHMARK(BM_CheckerAllFonts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The two first pages as the user waits for them: from the collection
// opened afresh (nothing of it decoded yet) to the font viewer's first page
// painted, and to the checker on its first font.
std::unique_ptr<QZEBffOTF> freshCollection()
{
    return std::unique_ptr<QZEBffOTF>(static_cast<QZEBffOTF*>(createFontFileNode(cjkPath)));
}

void BM_FontViewerFirstPageFreshFile(benchmark::State& state)
{
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto file = freshCollection();
        OTFFontDisplay viewer;
        viewer.resize(800, 600);
        viewer.setAttribute(Qt::WA_DontShowOnScreen);
        viewer.show();
        viewer.setOTF(file.get(), 0);
        viewer.render(&frame);
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
    }
}
BENCHMARK(BM_FontViewerFirstPageFreshFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CheckerFirstFontFreshFile(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto file = freshCollection();
        OTFChecker checker;
        checker.setOTF(file.get(), 0);
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
    }
}
BENCHMARK(BM_CheckerFirstFontFreshFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The checker run over every font of a collection opened afresh: each font's
// name page reads the PostScript name of its 'CFF ' table.
void BM_CheckerAllFontsFreshFile(benchmark::State& state)
{
    int fonts = 0;
    for (auto _ : state) {
        auto file = freshCollection();
        fonts = file->fontCount();
        QElapsedTimer timer;
        timer.start();
        OTFChecker checker;
        checker.setOTF(file.get(), 0);
        for (int i = 1; i < fonts; ++i)
            checker.setFontIndex(i);
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
    }
    state.counters["fonts"] = fonts;
}
BENCHMARK(BM_CheckerAllFontsFreshFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runCjkGuiBenchmarks(argc, argv);
}
