/*
 * Opens one font collection as a node tree and runs the program's benchmarks on it. The
 * application, FreeType and the node classes are set up before the first call of cjk(), which
 * opens the file.
 */
#include "bench_cjk_gui.h"

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "tables/tableNodes.h"

#include "app/freetypeLibrary.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

const char* const cjkPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::unique_ptr<QZEBffOTF>& cjk()
{
    // Opened once: a null result is kept too and not tried again.
    static std::unique_ptr<QZEBffOTF> file(static_cast<QZEBffOTF*>(createFontFileNode(cjkPath)));
    return file;
}

int runCjkGuiBenchmarks(int argc, char** argv, const std::function<bool()>& ready)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FT_Init_FreeType(&freetypeLibrary);
    registerTableNodes();
    registerGlyphRepositoryNodes();
    // ready() is called only once the collection is open, so it may use cjk().
    if (!cjk() || (ready && !ready())) {
        std::fprintf(stderr, "%s is not installed or lacks the benchmark's glyph\n", cjkPath);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The font's nodes go before the application and FreeType they use.
    cjk().reset();
    FT_Done_FreeType(freetypeLibrary);
    return 0;
}
