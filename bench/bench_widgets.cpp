// The node grid on long lists, shown on an offscreen widget: a synthetic
// 65,535-row list of two values per row (the shape of 'hmtx'), and the real
// 'hmtx' and CFF glyph lists of the first font of NotoSansCJK-Regular.ttc
// (65,535 glyphs each). BM_FirstPaint binds the grid and paints it once;
// BM_PageDown pages down one screen and paints, per iteration, and reports
// the median, 99th percentile and slowest frame. Goals: first paint within
// 50 ms, every frame under 16 ms.
//
//   bench_widgets [benchmark flags] [font file]
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "tables/tableNodes.h"
#include "widgets/QZEBffWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned Rows = 65535;
std::string gFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

class MetricsList : public QZEBffList
{
public:
    MetricsList(QZEBffNode* parent) : QZEBffList(parent, "List", 0)
    {
        elementNameList = {"advanceWidth", "lsb"};
        for (unsigned i = 0; i < Rows; ++i)
            rows.push_back({int(500 + i % 1000), int(i % 200) - 100});
        setCount(Rows);
    }
    bool loadElement(unsigned index) override
    {
        prepareUpdate();
        updateIntValue("advanceWidth", 10, rows[index].first, false, 0);
        updateIntValue("lsb", 6, rows[index].second, false, 0);
        finishUpdate();
        return true;
    }
    void storeElement() override {}
    std::vector<std::pair<int, int>> rows;
};

class MetricsFile : public QZEBffFile
{
public:
    MetricsFile() : QZEBffFile(QString(), 3) {}
    void load() override
    {
        prepareUpdate();
        if (!otf) {
            otf = new Holder(this, "OTF");
            hmtx = new Holder(otf, "hmtx");
            list = new MetricsList(hmtx);
            otf->kept = {hmtx};
            hmtx->kept = {list};
        }
        updateChild(otf);
        finishUpdate();
    }
    struct Holder : QZEBffStruct {
        Holder(QZEBffNode* parent, const char* name) : QZEBffStruct(parent, name, 0) {}
        void load() override
        {
            prepareUpdate();
            for (QZEBffNode* child : kept)
                updateChild(child);
            finishUpdate();
        }
        std::vector<QZEBffNode*> kept;
    };
    QPointer<Holder> otf;
    QPointer<Holder> hmtx;
    QPointer<MetricsList> list;
};

void paint(QWidget& widget)
{
    // Renders the whole widget with its cells, as a frame on screen would.
    QPixmap frame = widget.grab();
    benchmark::DoNotOptimize(frame);
}

void BM_FirstPaint(benchmark::State& state)
{
    MetricsFile file;
    QZEBffNode* list = file.findNode("/OTF/hmtx/List", 3);
    for (auto _ : state) {
        QZEBffWidget grid;
        grid.resize(900, 700);
        grid.show();
        QElapsedTimer timer;
        timer.start();
        grid.setNode(list, 0, 0, 0, 0);
        paint(grid);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_FirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Pages down one screen per iteration, wrapping at the end, each frame
// painted whole.
void pageDown(benchmark::State& state, QZEBffNode* list)
{
    QZEBffWidget grid;
    grid.resize(900, 700);
    grid.show();
    grid.setNode(list, 0, 0, 0, 0);
    paint(grid);
    QScrollBar* bar = grid.verticalBar();
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        int next = bar->value() + bar->pageStep();
        if (next > bar->maximum())
            next = 0;
        bar->setValue(next);
        paint(grid);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        frames.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    // The slowest frame on a busy machine is the scheduler's; the 99th
    // percentile and the count of frames over budget say more.
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) { return frames[size_t(q * double(frames.size() - 1))] * 1e3; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["slowest_ms"] = frames.back() * 1e3;
    state.counters["over_16ms"] = double(std::count_if(frames.begin(), frames.end(), [](double f) { return f > 0.016; }));
}

void BM_PageDown(benchmark::State& state)
{
    MetricsFile file;
    pageDown(state, file.findNode("/OTF/hmtx/List", 3));
}
BENCHMARK(BM_PageDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

// The lists of the opened font: its 'hmtx' rows and its CFF glyph list,
// each paged from a freshly opened file.
void pageDownFontList(benchmark::State& state, const char* table)
{
    std::unique_ptr<QZEBffOTF> file(static_cast<QZEBffOTF*>(createFontFileNode(QString::fromStdString(gFont))));
    if (!file) {
        state.SkipWithError("the font does not open");
        return;
    }
    const QByteArray font = file->fontCount() < 0 ? "/OTF" : "/TTC/OTF1";
    QZEBffNode* list = file->findNode((font + table).constData(), 3);
    if (!list) {
        state.SkipWithError("no such list");
        return;
    }
    pageDown(state, list);
}

void BM_PageDownHmtx(benchmark::State& state)
{
    pageDownFontList(state, "/hmtx/List");
}
BENCHMARK(BM_PageDownHmtx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_PageDownCffGlyphs(benchmark::State& state)
{
    pageDownFontList(state, "/CFF /GlyphInfo");
}
BENCHMARK(BM_PageDownCffGlyphs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerTableNodes();
    registerGlyphRepositoryNodes();
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        gFont = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
