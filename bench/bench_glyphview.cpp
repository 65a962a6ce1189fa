// Glyph display on the 65,535-glyph CID-keyed Noto Sans CJK collection, on
// an offscreen font grid. BM_GridFirstPaint attaches the font to an 800 x
// 600 grid and paints it once; BM_GridFirstPaintFreshFile does so on the
// collection opened afresh, nothing of it decoded, which is what the user
// waits for; BM_GridPageDown pages down one screen and paints, per
// iteration, and reports the median, 99th percentile and slowest frame,
// BM_GridPageDownFreshFile the same on the collection opened for the run
// (every page decoded as the user's first scroll decodes it), over 300
// frames or VORNA_BENCH_FRAME_COUNT (VORNA_BENCH_FRAME_IMAGES=<folder>
// saves each frame's picture there);
// BM_GlyphLoadDraw loads one glyph into a new glyph object and draws it at
// 64 pixels per em. Goals: first paint of a fresh file within 100 ms, every
// frame under 16 ms (8 ms on a quiet core), a glyph under 1 ms.
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphview/QZEBffCharacter.h"
#include "glyphview/QZEBffFontWidget.h"
#include "glyphmodel/QZEBffOutline.h"
#include "tables/tableNodes.h"

#include "bench_cjk_gui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The grid's first paint, timed from the moment before `open` hands over
// the file it shows.
template <class Open> void timeGridFirstPaint(benchmark::State& state, Open open)
{
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QZEBffFontWidget grid;
        grid.resize(800, 600);
        grid.setAttribute(Qt::WA_DontShowOnScreen);
        grid.show();
        QElapsedTimer timer;
        timer.start();
        auto file = open();
        grid.setFontInfo(&*file, 0);
        grid.render(&frame);
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
        grid.setFontInfo(nullptr, 0);
    }
}

void BM_GridFirstPaint(benchmark::State& state)
{
    timeGridFirstPaint(state, []() -> QZEBffOTF* { return cjk().get(); });
    state.counters["glyphs"] = double(cjk()->glyphCount(0));
}

// What the user waits for first: from opening the collection (its file
// read, nothing of it decoded yet) to its grid painted once.
void BM_GridFirstPaintFreshFile(benchmark::State& state)
{
    timeGridFirstPaint(state, [] {
        return std::unique_ptr<QZEBffOTF>(static_cast<QZEBffOTF*>(createFontFileNode(cjkPath)));
    });
}
BENCHMARK(BM_GridFirstPaintFreshFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Pages down one screen per frame; the slowest frames tell whether
// scrolling stutters. `fresh`: on the collection opened for this run, so
// that every glyph, table and list is decoded as the user's first scroll
// decodes it.
void pageDown(benchmark::State& state, QZEBffOTF* font)
{
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    QZEBffFontWidget grid;
    grid.resize(800, 600);
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();
    grid.setFontInfo(font, 0);
    grid.render(&frame);
    std::vector<double> frames;
    // Every frame's picture, for comparing two builds' pixels.
    const char* pictures = std::getenv("VORNA_BENCH_FRAME_IMAGES");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QScrollBar* bar = grid.scrollBar;
        bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        grid.render(&frame);
        const double seconds = timer.nsecsElapsed() * 1e-9;
        frames.push_back(seconds);
        state.SetIterationTime(seconds);
        if (pictures)
            frame.save(QStringLiteral("%1/frame-%2.png").arg(QString::fromLocal8Bit(pictures)).arg(frames.size(), 3, 10, QLatin1Char('0')));
    }
    if (const char* list = std::getenv("VORNA_BENCH_FRAMES")) {
        // Every frame's time, for finding the slow ones.
        if (FILE* out = std::fopen(list, "w")) {
            for (size_t i = 0; i < frames.size(); ++i)
                std::fprintf(out, "%zu %.3f\n", i, frames[i] * 1000);
            std::fclose(out);
        }
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) {
        state.counters["median_ms"] = sorted[sorted.size() / 2] * 1000;
        state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100] * 1000;
        state.counters["slowest_ms"] = sorted.back() * 1000;
    }
    state.counters["cells"] = grid.gridColumns * grid.gridRows;
    grid.setFontInfo(nullptr, 0);
}

// 300 frames, or VORNA_BENCH_FRAME_COUNT (a few for an instruction count
// under callgrind).
int frameCount()
{
    const char* asked = std::getenv("VORNA_BENCH_FRAME_COUNT");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : 300;
}

void BM_GridPageDown(benchmark::State& state) { pageDown(state, cjk().get()); }
BENCHMARK(BM_GridPageDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(frameCount());

void BM_GridPageDownFreshFile(benchmark::State& state)
{
    std::unique_ptr<QZEBffOTF> file(static_cast<QZEBffOTF*>(createFontFileNode(cjkPath)));
    pageDown(state, file.get());
}
BENCHMARK(BM_GridPageDownFreshFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(frameCount());

// The same on a TrueType CJK collection (quadratic outlines, hinted by
// instructions), freshly opened: WenQuanYi Micro Hei of the set-up, or
// VORNA_BENCH_TRUETYPE_CJK=<file>.
void BM_GridPageDownTrueTypeFreshFile(benchmark::State& state)
{
    const char* asked = std::getenv("VORNA_BENCH_TRUETYPE_CJK");
    const QString path = QString::fromLocal8Bit(asked ? asked : "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    std::unique_ptr<QZEBffOTF> file(static_cast<QZEBffOTF*>(createFontFileNode(path)));
    if (!file) {
        state.SkipWithError("the TrueType CJK collection cannot be opened");
        return;
    }
    pageDown(state, file.get());
}
BENCHMARK(BM_GridPageDownTrueTypeFreshFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(frameCount());

void BM_GlyphLoadDraw(benchmark::State& state)
{
    QImage image(64, 96, QImage::Format_ARGB32_Premultiplied);
    unsigned gid = 1000;
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QZEBffCharacter glyph;
        glyph.setFontInfo(cjk().get(), 0);
        glyph.setCharInfo(gid);
        glyph.fitToRect(QRectF(0, 0, 64, 96), 5);
        glyph.updateMetricsTransform();
        QPainter painter(&image);
        glyph.draw(&painter, QPalette(), nullptr);
        painter.end();
        const double seconds = timer.nsecsElapsed() * 1e-9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
        gid = 1000 + (gid * 7919 + 13) % 60000;
    }
    state.counters["slowest_ms"] = slowest * 1000;
}
BENCHMARK(BM_GlyphLoadDraw)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

namespace {
// What one page of 80 cells asks of the font, step by step.
void BM_PageOfMetrics(benchmark::State& state)
{
    unsigned base = 2000;
    for (auto _ : state) {
        for (unsigned g = base; g < base + 80; ++g) {
            double v[8];
            cjk()->glyphMetrics(0, int(g), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
        }
        base = (base + 80) % 60000;
    }
}
BENCHMARK(BM_PageOfMetrics)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PageOfOutlines(benchmark::State& state)
{
    unsigned base = 2000;
    for (auto _ : state) {
        for (unsigned g = base; g < base + 80; ++g)
            delete cjk()->glyphOutline(0, int(g), 60, 60, 1000.0 / 60, 1000.0 / 60, 4);
        base = (base + 80) % 60000;
    }
}
BENCHMARK(BM_PageOfOutlines)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PageOfImages(benchmark::State& state)
{
    unsigned base = 2000;
    for (auto _ : state) {
        for (unsigned g = base; g < base + 80; ++g) {
            double dx, dy;
            delete cjk()->glyphImage(0, g, 60, 60, 1, 1, 4, &dx, &dy);
        }
        base = (base + 80) % 60000;
    }
}
BENCHMARK(BM_PageOfImages)->Unit(benchmark::kMillisecond)->Iterations(50);
} // namespace

int main(int argc, char** argv)
{
    return runCjkGuiBenchmarks(argc, argv);
}
