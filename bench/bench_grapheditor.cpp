// The glyph editor window on a CJK glyph of the Noto Sans CJK collection,
// offscreen at 1000 x 720. BM_OpenEditor builds the window with its
// nineteen tools and paints it once with the glyph open. BM_DragPoint
// presses on a point (which selects it and starts the Quick Mode drag) and
// then, per iteration, sends one mouse move to the view and paints the
// view; it reports the median and the slowest frame (and which one it was),
// the frames over 16 ms, antialiased (/0) and
// in the window's fast display (/1). BM_RepaintView paints the view alone.
// Goal: every frame under 16 ms.
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphtools/KestoCharacterMainWindow.h"
#include "glyphmodel/QZEBffOutline.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffCharacterView.h"
#include "outline/pxb_buffer.h"
#include "tables/tableNodes.h"

#include "bench_cjk_gui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A glyph of many contours and points: "turmeric; dense".
const uint32_t kGlyphCode = 0x9B31;

std::unique_ptr<KestoCharacterMainWindow> openEditor()
{
    auto window = std::make_unique<KestoCharacterMainWindow>();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->setFontInfo(cjk().get());
    window->setCharInfo(uint(cjk()->mainNode(0)->glyphOfCode(kGlyphCode)));
    window->resize(1000, 720);
    window->show();
    return window;
}

// Where a glyph point lies in the view's viewport.
QPointF pointInView(KestoCharacterMainWindow* window, int index)
{
    QZEBffCharacterItem* item = window->glyphItem();
    const PXB_BUFFER* b = item->outline->buffer();
    const QPointF scene = item->mapToScene(item->glyphTransform().toView(b->x[index], b->y[index]));
    return window->characterView()->mapFromScene(scene);
}

void sendMouse(QWidget* port, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, port->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(port, &event);
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_OpenEditor(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<KestoCharacterMainWindow> window = openEditor();
        window->repaint();
        QApplication::processEvents();
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
        state.counters["points"] = window->glyphItem()->outline->pointCount();
    }
}
BENCHMARK(BM_OpenEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DragPoint(benchmark::State& state)
{
    std::unique_ptr<KestoCharacterMainWindow> window = openEditor();
    // Argument 1: the window's fast display (no antialiasing).
    window->setFastDisplayMode(state.range(0) != 0);
    QApplication::processEvents();
    QWidget* port = window->characterView()->viewport();
    const int points = window->glyphItem()->outline->pointCount();
    const QPointF from = pointInView(window.get(), points / 2);
    sendMouse(port, QEvent::MouseButtonPress, from, Qt::LeftButton);
    QApplication::processEvents();
    PaintCounter counter;
    port->installEventFilter(&counter);
    std::vector<double> frames;
    frames.reserve(size_t(state.max_iterations));
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 80 pixels, diagonally, a few pixels a frame.
        const int phase = step++ % 80;
        const double offset = phase < 40 ? phase * 2 : (80 - phase) * 2;
        QElapsedTimer timer;
        timer.start();
        // The move, the scene's update it posts, and one paint of the view
        // (the update request paints it; otherwise a paint is forced).
        const int painted = counter.paints;
        sendMouse(port, QEvent::MouseMove, from + QPointF(offset, offset / 2), Qt::LeftButton);
        QApplication::processEvents();
        if (counter.paints == painted)
            port->repaint();
        const double seconds = timer.nsecsElapsed() * 1e-9;
        frames.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    port->removeEventFilter(&counter);
    sendMouse(port, QEvent::MouseButtonRelease, from, Qt::NoButton);
    state.counters["paints"] = counter.paints;
    window->setFastDisplayMode(false);
    state.counters["slowest_at"] = double(std::max_element(frames.begin(), frames.end()) - frames.begin());
    state.counters["over_16ms"] = double(std::count_if(frames.begin(), frames.end(), [](double s) { return s > 0.016; }));
    std::sort(frames.begin(), frames.end());
    state.counters["points"] = points;
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2] * 1000;
    state.counters["slowest_ms"] = frames.empty() ? 0 : frames.back() * 1000;
}
BENCHMARK(BM_DragPoint)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

// The paint alone: the view repainted with the glyph as it stands, the
// share of a drag frame that is drawing.
void BM_RepaintView(benchmark::State& state)
{
    std::unique_ptr<KestoCharacterMainWindow> window = openEditor();
    QApplication::processEvents();
    QWidget* port = window->characterView()->viewport();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        port->repaint();
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
    }
}
BENCHMARK(BM_RepaintView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv)
{
    return runCjkGuiBenchmarks(argc, argv, [] { return cjk()->mainNode(0)->glyphOfCode(kGlyphCode) > 0; });
}
