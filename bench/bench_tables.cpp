// The 'hmtx' node of a large font: decoding the table into its glyph rows,
// showing every row in the list's value nodes, and encoding it back into the
// font record.
//
//   bench_tables [benchmark flags] [font file]   (default: NotoSansCJK-Regular.ttc, 65,535 glyphs)
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "tables/tableNodes.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>
#include <string>

namespace {

std::string gFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct Opened {
    std::unique_ptr<QZEBffOTF> file;
    QZEBffOTFTabNode* hmtx = nullptr;
    QByteArray listPath;
};

Opened openHmtx()
{
    registerTableNodes();
    Opened o;
    o.file.reset(static_cast<QZEBffOTF*>(createFontFileNode(QString::fromStdString(gFont))));
    if (!o.file)
        return o;
    const QByteArray font = o.file->fontCount() < 0 ? "/OTF" : "/TTC/OTF1";
    o.hmtx = qobject_cast<QZEBffOTFTabNode*>(o.file->findNode(font + "/hmtx"));
    o.listPath = font + "/hmtx/List";
    return o;
}

// Decode, every row through the value nodes, encode into the font record.
void BM_HmtxLoadRowsStore(benchmark::State& state)
{
    Opened o = openHmtx();
    if (!o.hmtx) {
        state.SkipWithError("no hmtx node");
        return;
    }
    unsigned rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        o.hmtx->unload();
        state.ResumeTiming();
        auto* list = qobject_cast<QZEBffList*>(o.file->findNode(o.listPath.constData()));
        if (!list) {
            state.SkipWithError("no list");
            return;
        }
        rows = list->count();
        for (unsigned i = 0; i < rows; ++i)
            list->selectElement(i);
        o.hmtx->setChanged(true);
        o.hmtx->store();
    }
    state.counters["rows"] = rows;
}

// Decode and encode only.
void BM_HmtxLoadStore(benchmark::State& state)
{
    Opened o = openHmtx();
    if (!o.hmtx) {
        state.SkipWithError("no hmtx node");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        o.hmtx->unload();
        state.ResumeTiming();
        if (!o.file->findNode(o.listPath.constData())) {
            state.SkipWithError("no list");
            return;
        }
        o.hmtx->setChanged(true);
        o.hmtx->store();
    }
}

} // namespace

BENCHMARK(BM_HmtxLoadRowsStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HmtxLoadStore)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        gFont = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
