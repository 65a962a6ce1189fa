// Expands the pair adjustments of the largest class-pair subtable (pair
// adjustment, format 2) of the test fonts into the nodes the tree shows:
// the row lists of the "Positioning" node (pairs, class lists, coverage)
// with their value columns, and then every row loaded into the columns.
// Then a mark-to-base subtable of 4,000 bases and 4 mark classes, walked
// row by row as a user moves down its base list.
//
//   bench_layout [benchmark flags]
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "layouttables/QZEBffGPOSLut2Fmt2Struct.h"
#include "layouttables/QZEBffGPOSLut4Struct.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "layouttables/layoutTableNodes.h"
#include "sfnt/sfnt_layout.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <cstdint>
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

// A 'GPOS' table of one mark-to-base lookup: bases 1..bases, marks behind
// them, one anchor per mark class that every base shares.
std::vector<uint8_t> markToBaseTable(uint16_t bases, uint16_t classes)
{
    std::vector<uint8_t> b;
    auto u16 = [&b](uint32_t v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    };
    auto put = [&b](size_t at, uint32_t v) {
        b[at] = uint8_t(v >> 8);
        b[at + 1] = uint8_t(v);
    };
    u16(1), u16(0), u16(10), u16(12), u16(14); // header: version, script, feature, lookup lists
    u16(0);                                    // no scripts
    u16(0);                                    // no features
    u16(1), u16(4);                            // one lookup, at 4 from the list
    u16(4), u16(0), u16(1), u16(8);            // mark-to-base, one subtable right behind
    const size_t sub = b.size();
    u16(1), u16(12), u16(22), u16(classes), u16(32), u16(0);
    u16(2), u16(1), u16(bases + 1u), u16(bases + classes), u16(0); // mark coverage
    u16(2), u16(1), u16(1), u16(bases), u16(0);                   // base coverage
    const size_t marks = b.size();
    u16(classes);
    for (uint16_t c = 0; c < classes; ++c)
        u16(c), u16(2 + 4u * classes + 6u * c);
    for (uint16_t c = 0; c < classes; ++c)
        u16(1), u16(10 * c), u16(500);
    const size_t array = b.size();
    put(sub + 10, uint32_t(array - sub));
    (void)marks;
    u16(bases);
    const uint32_t anchors = 2 + 2u * bases * classes;
    for (uint32_t i = 0; i < bases; ++i)
        for (uint16_t c = 0; c < classes; ++c)
            u16(anchors + 6u * c);
    for (uint16_t c = 0; c < classes; ++c)
        u16(1), u16(100 + c), u16(700);
    return b;
}

struct MarkToBase {
    SfntLayout* layout = nullptr;
    MarkBasePosFormat1Subtable* subtable = nullptr;
};

MarkToBase gMarkToBase;

// Down the base list one row after another, each row's anchors loaded.
void BM_MoveThroughBaseRows(benchmark::State& state)
{
    for (auto _ : state) {
        auto* positioning = new QZEBffGPOSLut4Struct(gMarkToBase.subtable, nullptr, 0);
        auto* rows = qobject_cast<QZEBffList*>(positioning->findNode("BaseArray"));
        for (unsigned i = 0; rows && i < rows->count(); ++i) {
            rows->selectElement(i);
            benchmark::DoNotOptimize(positioning->findNode("BaseArray/BaseAnchor#3/XCoord"));
        }
        delete positioning;
    }
    state.counters["bases"] = gMarkToBase.subtable ? gMarkToBase.subtable->BAT.BaseCount : 0;
}

BENCHMARK(BM_ExpandClassPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandAndLoadEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveThroughBaseRows)->Unit(benchmark::kMillisecond);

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
    const std::vector<uint8_t> table = markToBaseTable(4000, 4);
    if (SfntExtIntGpos(table.data(), uint32_t(table.size()), &gMarkToBase.layout) != SFNT_OK || !gMarkToBase.layout
        || !gMarkToBase.layout->LookupList.Lookups || !gMarkToBase.layout->LookupList.Lookups[0].SubTables) {
        std::fprintf(stderr, "the mark-to-base table does not decode\n");
        return 1;
    }
    gMarkToBase.subtable =
        static_cast<MarkBasePosFormat1Subtable*>(gMarkToBase.layout->LookupList.Lookups[0].SubTables[0].Data);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SfntFreeGpos(&gMarkToBase.layout);
    return 0;
}
