// Program entry: FreeType, the application, the splash screen, the event loop
// and the closing node statistics.
#include "program/KestoApplication.h"
#include "app/fileSizeSignal.h"
#include "app/freetypeLibrary.h"
#include "app/nodeStatistics.h"
#include "browser/QZEBffBrowserMainWindow.h"
#include "fonttools/cha_table.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "layouttables/layoutTableNodes.h"
#include "tables/tableNodes.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/tth_encode.h"

#include <QPixmap>
#include <QSplashScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    ignoreFileSizeSignal();
    ChaInit(&ttdumpChaTable);
    if (FT_Init_FreeType(&freetypeLibrary) != 0) {
        fputs("[ERROR] Unable to load the FreeType library.\n", stdout);
        return 1;
    }

    // The parts the application is handed.
    KestoApplication::setFileNodeFactory(&createFontFileNode);
    tthInstallGlyphEncoder();
    registerTableNodes();
    registerGlyphRepositoryNodes();
    registerLayoutTableNodes();

    auto* app = new KestoApplication(argc, argv);
    auto* pixmap = new QPixmap(QStringLiteral(":/Tabvelo.png"));
    // The splash goes once the main window is on screen.
    QSplashScreen* splash = app->showSplash(*pixmap);

    const int result = QApplication::exec();

    // Faces of fonts still open must not outlive the library: close them first.
    if (QZEBffBrowserMainWindow* window = app->mainWindow())
        window->closeAllFiles();
    FT_Done_FreeType(freetypeLibrary);
    freetypeLibrary = nullptr;
    writeNodeStatistics(stderr);

    delete splash;
    delete pixmap;
    delete app;
    return result;
}
