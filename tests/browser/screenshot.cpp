// Takes a picture of the main window with a font open and a table editor
// showing, as a person would see it on an X display, and saves it as PNG.
// Usage: browser_screenshot <file.png>
#include "program/KestoApplication.h"
#include "app/freetypeLibrary.h"
#include "browser/KestoMainWindow.h"
#include "browser/QZEBffBrowser.h"
#include "browser/QZEBffBrowserWidget.h"
#include "datatree/QZEBffFile.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "layouttables/layoutTableNodes.h"
#include "support/TestFonts.h"
#include "tables/tableNodes.h"

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: browser_screenshot <file.png>\n", stderr);
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    // Private settings: the picture must not depend on (or change) the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    FT_Init_FreeType(&freetypeLibrary);
    KestoApplication::setFileNodeFactory(&createFontFileNode);
    // The node classes of the program (src/program/main.cpp).
    registerTableNodes();
    registerGlyphRepositoryNodes();
    registerLayoutTableNodes();
    int appArgc = 1;
    KestoApplication app(appArgc, argv);
    auto* window = qobject_cast<KestoMainWindow*>(app.mainWindow());
    if (!window)
        return 1;
    const QString font = QString::fromStdString(vorna::test::fontPath("DejaVuSans.ttf"));
    window->resize(1100, 750);
    window->openPath(font);
    QZEBffBrowserWidget* browser = window->browserWidget();
    const QList<QZEBffFile*> files = window->fileNodes();
    if (files.isEmpty()) {
        std::fputs("the font did not open\n", stderr);
        return 1;
    }
    window->browser()->setEditType(QZEBffEditor::EditTables);
    QZEBffEditor* selector = browser->selectorOf(files.first());
    emit selector->selectNode(files.first(), "/OTF/head/Struct");

    int result = 1;
    QTimer::singleShot(1500, [&] {
        const QPixmap picture = window->grab();
        result = picture.save(target, "PNG") ? 0 : 1;
        std::printf("%s %dx%d\n", qPrintable(target), picture.width(), picture.height());
        window->closeAllFiles();
        QCoreApplication::quit();
    });
    QApplication::exec();
    FT_Done_FreeType(freetypeLibrary);
    freetypeLibrary = nullptr;
    return result;
}
