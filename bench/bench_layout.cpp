// Expands the pair adjustments of the largest class-pair subtable (pair
// adjustment, format 2) of the test fonts into the nodes the tree shows:
// the row lists of the "Positioning" node (pairs, class lists, coverage)
// with their value columns, and then every row loaded into the columns.
//
//   bench_layout [benchmark flags]
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "layouttables/QZEBffGPOSLut2Fmt2Struct.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "layouttables/layoutTableNodes.h"
#include "sfnt/sfnt_layout.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Largest {
    std::string font;
    std::unique_ptr<QZEBffFile> file;
    QZEBffLayoutTableNode* gpos = nullptr;
    PairPosFormat2Subtable* subtable = nullptr;
    uint32_t pairs = 0;
};

Largest gLargest;

void findLargest()
{
    registerLayoutTableNodes();
    const char* fonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                           "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
                           "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                           "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
    for (const char* path : fonts) {
        std::unique_ptr<QZEBffFile> file(createFontFileNode(QString::fromLatin1(path)));
        if (!file)
            continue;
        const bool ttc = std::string(path).find(".ttc") != std::string::npos;
        auto* gpos = qobject_cast<QZEBffLayoutTableNode*>(file->findNode(ttc ? "/TTC/OTF1/GPOS" : "/OTF/GPOS"));
        if (!gpos)
            continue;
        gpos->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
        SfntLayout* layout = gpos->layout();
        bool better = false;
        for (uint16_t i = 0; layout && i < layout->LookupList.LookupCount; ++i) {
            const LookupTable& lookup = layout->LookupList.Lookups[i];
            if (lookup.LookupType != GPOS_LOOKUP_PAIR)
                continue;
            for (uint16_t s = 0; s < lookup.SubTableCount; ++s) {
                if (lookup.SubTables[s].SubstFormat != 2 || !lookup.SubTables[s].Data)
                    continue;
                auto* sub = static_cast<PairPosFormat2Subtable*>(lookup.SubTables[s].Data);
                const uint32_t pairs = uint32_t(sub->Class1Count) * sub->Class2Count;
                if (pairs > gLargest.pairs) {
                    gLargest.pairs = pairs;
                    gLargest.subtable = sub;
                    gLargest.gpos = gpos;
                    gLargest.font = path;
                    better = true;
                }
            }
        }
        if (better)
            gLargest.file = std::move(file);
    }
}

// The "Positioning" node bound to the subtable: pair rows, class lists and
// coverage built, the value columns made.
void BM_ExpandClassPairs(benchmark::State& state)
{
    for (auto _ : state) {
        auto* positioning = new QZEBffGPOSLut2Fmt2Struct(gLargest.subtable, gLargest.gpos, 0);
        positioning->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
        benchmark::DoNotOptimize(positioning->findNode("ClassPairValues"));
        delete positioning;
    }
    state.counters["pairs"] = gLargest.pairs;
}

// The same, then every pair row loaded into its value nodes in turn.
void BM_ExpandAndLoadEveryRow(benchmark::State& state)
{
    for (auto _ : state) {
        auto* positioning = new QZEBffGPOSLut2Fmt2Struct(gLargest.subtable, gLargest.gpos, 0);
        positioning->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
        auto* rows = qobject_cast<QZEBffList*>(positioning->findNode("ClassPairValues"));
        for (unsigned i = 0; rows && i < rows->count(); ++i)
            rows->selectElement(i);
        delete positioning;
    }
    state.counters["pairs"] = gLargest.pairs;
}

BENCHMARK(BM_ExpandClassPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandAndLoadEveryRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    findLargest();
    if (!gLargest.subtable) {
        std::fprintf(stderr, "no pair adjustment subtable of format 2 in the test fonts\n");
        return 1;
    }
    std::printf("largest class-pair subtable: %s, %u class pairs\n", gLargest.font.c_str(), gLargest.pairs);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
