// The GPOS/GSUB viewer's two heavy paths on the test fonts: the HTML report
// of the largest lookup (the one with the most report rows, found by
// building every report once), and every lookup of Noto Sans applied along
// a 1,000-glyph run of its letters by the lookup engine. Goals: the report
// within 200 ms, the run within 50 ms.
//
// BM_ReportShown measures the report as the user waits for it: on a font
// file opened afresh, from the click on the report tab of the viewer window
// to the painted page and the page laid out to its end (the text view lays
// out what it paints first and the rest in steps that keep the window busy),
// for the largest lookup of each of the large fonts.
//
//   bench_layoutviewer [benchmark flags]
#include "app/freetypeLibrary.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffXNode.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "layouttables/layoutTableNodes.h"
#include "dictionary/QZEBffOTFNodeDict.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "layoutviewer/OTFLayoutDisplay.h"
#include "layoutviewer/lookupEngine.h"
#include "layoutviewer/lookupReport.h"
#include "sfnt/sfnt_glyphrun.h"
#include "tables/tableNodes.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTextBrowser>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

// The lookups the window shows: the largest (most rows of data) of two
// Arabic-script GPOS tables and of the CJK collection's first GSUB.
struct Shown {
    const char* path;
    const char* table;
    unsigned lookup;
};
const Shown kShown[] = {
    {"/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf", "GPOS", 2}, // mark-to-base, 677 rows
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", "GPOS", 4},   // mark-to-ligature, 2,639 rows
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "GSUB", 0},      // single substitution, 729 rows
};

struct Report {
    std::unique_ptr<QZEBffOTF> file;
    std::string font;
    std::string table;
    unsigned lookup = 0;
    int rows = -1;
};

Report gLargest;

std::unique_ptr<QZEBffOTF> open(const char* path)
{
    return std::unique_ptr<QZEBffOTF>(static_cast<QZEBffOTF*>(createFontFileNode(QString::fromUtf8(path))));
}

std::string mainPath(const char* path)
{
    return std::string(path).ends_with(".ttc") ? "/TTC/OTF1" : "/OTF";
}

QString reportOf(QZEBffOTF* file, const std::string& font, const std::string& table, int lookup)
{
    QZEBffXNode main(file->findNode(font.c_str()));
    QZEBffXNode scripts(file->findNode((font + "/" + table + "/ScriptList").c_str()));
    QZEBffXNode features(file->findNode((font + "/" + table + "/FeatureList").c_str()));
    QZEBffXNode lookups(file->findNode((font + "/" + table + "/LookupList").c_str()));
    QZEBffXNode none;
    QString html;
    makeLookupReport(html, table.c_str(), main, scripts, features, lookups, none, -1, -1, lookup, -1);
    return html;
}

void findLargest()
{
    for (const char* path : kFonts) {
        auto file = open(path);
        if (!file)
            continue;
        const std::string font = mainPath(path);
        bool largest = false;
        for (const char* table : {"GPOS", "GSUB"}) {
            auto* list = qobject_cast<QZEBffList*>(file->findNode((font + "/" + table + "/LookupList").c_str()));
            for (unsigned l = 0; list && l < list->count(); ++l) {
                const int rows = int(reportOf(file.get(), font, table, int(l)).count(QStringLiteral("<tr>")));
                if (rows > gLargest.rows) {
                    gLargest.rows = rows;
                    gLargest.font = font;
                    gLargest.table = table;
                    gLargest.lookup = l;
                    largest = true;
                }
            }
        }
        if (largest)
            gLargest.file = std::move(file);
    }
}

void BM_LargestLookupReport(benchmark::State& state)
{
    for (auto _ : state) {
        const QString html = reportOf(gLargest.file.get(), gLargest.font, gLargest.table, int(gLargest.lookup));
        benchmark::DoNotOptimize(html.size());
    }
}
BENCHMARK(BM_LargestLookupReport)->Unit(benchmark::kMillisecond);

void BM_ReportShown(benchmark::State& state)
{
    const Shown& shown = kShown[state.range(0)];
    const unsigned lookup = shown.lookup;
    int rows = 0;
    constexpr int kReportTab = 1;
    QImage frame(900, 640, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto file = open(shown.path);
        if (!file) {
            state.SkipWithError("font not installed");
            break;
        }
        OTFLayoutDisplay viewer(nullptr, Qt::Window);
        viewer.setAttribute(Qt::WA_DontShowOnScreen);
        viewer.resize(900, 640);
        viewer.show();
        viewer.setOTF(file.get(), 0);
        viewer.selectLayout(std::string(shown.table) == "GPOS" ? 0 : 1);
        viewer.selectScript(0);
        viewer.selectFeature(0);
        viewer.selectLookup(int(lookup));
        if (viewer.currentLookupIndex() != int(lookup) || viewer.currentLayoutTag() != QLatin1String(shown.table)) {
            state.SkipWithError("the viewer does not offer the lookup");
            break;
        }
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        viewer.selectSubTableView(kReportTab);
        viewer.render(&frame);
        // The text view lays the rest of a long page out in steps after
        // the first paint, and the window is busy until it is done.
        viewer.m_subtable_browser->document()->documentLayout()->documentSize();
        state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
        rows = int(viewer.m_subtable_browser->toHtml().count(QStringLiteral("<tr>")));
    }
    state.SetLabel(std::string(shown.path).substr(std::string(shown.path).rfind('/') + 1) + " " + shown.table
                   + " lookup " + std::to_string(lookup));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ReportShown)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EveryNotoSansLookupAlongARun(benchmark::State& state)
{
    auto file = open(kFonts[0]);
    QZEBffXNode gsub(file->findNode("/OTF/GSUB/LookupList"));
    QZEBffXNode gpos(file->findNode("/OTF/GPOS/LookupList"));
    constexpr uint32_t kLength = 1000;
    constexpr int kFirstLetter = 36; // 'A' in Noto Sans
    constexpr int kLetters = 52;
    GlyphRun* run = GlyphRunNew();
    for (auto _ : state) {
        GlyphRunSetLength(run, kLength);
        for (uint32_t i = 0; i < kLength; ++i) {
            GlyphRunSetGlyph(run, i, kFirstLetter + int(i * 7) % kLetters);
            GlyphRunSetPosition(run, i, 0, 0, 0, 0);
        }
        for (QZEBffXNode* table : {&gsub, &gpos}) {
            auto* list = qobject_cast<QZEBffList*>(table->validate());
            for (unsigned l = 0; list && l < list->count(); ++l)
                ApplyLookupAlongRun(*table, l, run);
        }
    }
    GlyphRunFree(&run);
}
BENCHMARK(BM_EveryNotoSansLookupAlongARun)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The program's frame: FreeType, the nodes of every table, and the
    // dictionary that names scripts, features and lookups.
    FT_Init_FreeType(&freetypeLibrary);
    registerTableNodes();
    registerLayoutTableNodes();
    registerGlyphRepositoryNodes();
    QZEBff::nodeDictionary = new QZEBffOTFNodeDict(nullptr);
    findLargest();
    if (!gLargest.file) {
        std::fprintf(stderr, "none of the test fonts opens\n");
        return 1;
    }
    std::printf("largest report: %s %s lookup %u, %d rows\n", gLargest.font.c_str(), gLargest.table.c_str(),
                gLargest.lookup, gLargest.rows);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
