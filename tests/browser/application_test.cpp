// The browser's application class and main window under a bare application
// of their own: file-open requests before and after the main window exists,
// the window's ownership, and how closing and quitting treat open files, the
// stored geometry and the event loop. Each test builds and destroys its own
// application, which the program's shared test main cannot.
#include "browser/QZEBffBrowserApplication.h"
#include "browser/QZEBffBrowserMainWindow.h"
#include "browser/QZEBffBrowserWidget.h"
#include "app/QZEBSettings.h"
#include "datatree/QZEBffFile.h"
#include "fontfile/QZEBffOTF.h"
#include "support/DialogAnswers.h"
#include "support/MessageCapture.h"
#include "support/TestFonts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using vorna::test::DialogAnswers;
using vorna::test::MessageCapture;

// makeApplication() clears this key, so finding it later in a test means that test's own window
// stored it.
const QString geometryKey = QStringLiteral("/browser/geometry");

// Supports ".ttf" files and opens them as font file nodes; records every
// path it is asked to open.
class BareApplication : public QZEBffBrowserApplication
{
public:
    using QZEBffBrowserApplication::QZEBffBrowserApplication;

    // Only the ending counts, case included: "a.TTF" is refused, while a missing "gone.ttf" passes
    // and still reaches createFileNode().
    bool isSupportedFile(const QString& path) override { return path.endsWith(QLatin1String(".ttf")); }
    QZEBffFile* createFileNode(const QString& path) override
    {
        // Recorded before the existence check, so a request for a missing file is seen here even
        // though no node comes of it.
        asked << path;
        if (!QFileInfo::exists(path))
            return nullptr;
        auto* file = new QZEBffOTF(path, 0);
        // Loads only if the constructor has not already done so, so the file is not read twice.
        if (!file->isLoaded())
            file->load();
        return file;
    }

    QStringList asked;
};

// At namespace scope because QApplication keeps a reference to argc and uses argv for as long as
// it lives.
int argc = 1;
char programName[] = "browser_application_test";
char* argv[] = {programName, nullptr};

// The static initialiser runs once per process, ahead of the first application, because Qt picks
// its platform plugin while the application is constructed. Later calls reuse the same settings
// directory.
std::unique_ptr<BareApplication> makeApplication()
{
    // Offscreen, with a settings store of this program's own.
    static const bool prepared = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QDir home(QDir::current().filePath(QStringLiteral("browser_application_test.home")));
        // Drops what an earlier run left behind; the directory lies under the current working
        // directory.
        home.removeRecursively();
        QDir().mkpath(home.filePath(QStringLiteral("config")));
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        return true;
    }();
    (void)prepared;
    auto app = std::make_unique<BareApplication>(argc, argv);
    // The store outlives each application, so a geometry saved by one test would otherwise place
    // the window of the next.
    QZEBSettings::settings().remove(geometryKey);
    return app;
}

// Runs the event loop until something quits it; the fallback exit code 7
// says that nothing did within the time.
int runLoop(int fallbackMs = 200)
{
    // Being local, the timer stops when the function returns and cannot end a later loop.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    fallback.start(fallbackMs);
    return QCoreApplication::exec();
}

QString fontCopy(const QTemporaryDir& dir, const QString& name)
{
    const QString target = dir.filePath(name);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
    EXPECT_TRUE(QFile::copy(QString::fromStdString(vorna::test::fontPath("DejaVuSans.ttf")), target));
    // The copy takes over the source's permissions, and an installed font may be read-only.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

} // namespace

TEST(BrowserApplication, FileOpenRequestsBeforeTheMainWindowOpenNothing)
{
    auto app = makeApplication();
    ASSERT_EQ(app->mainWindow(), nullptr);
    QFileOpenEvent supported(QStringLiteral("/tmp/some.ttf"));
    // sendEvent() hands back the handler's result: a supported path counts as handled even though
    // no window is there to open it.
    EXPECT_TRUE(QCoreApplication::sendEvent(app.get(), &supported));
    QFileOpenEvent unsupported(QStringLiteral("/tmp/some.txt"));
    EXPECT_FALSE(QCoreApplication::sendEvent(app.get(), &unsupported));
    // Called by name, so a false result would mean that no invokable method matches.
    EXPECT_TRUE(QMetaObject::invokeMethod(app.get(), "fileOpenPath", Q_ARG(const char*, "/tmp/some.ttf")));
    EXPECT_TRUE(QMetaObject::invokeMethod(app.get(), "enableDisableActions"));
    EXPECT_TRUE(app->asked.isEmpty());
    // Destroyed without a window: nothing to delete.
}

TEST(BrowserApplication, RequestsReachTheMainWindowWhichGoesWithTheApplication)
{
    // Declared before the application and so destroyed after it: the fonts stay on disk while
    // files may be open.
    QTemporaryDir dir;
    const QString font = fontCopy(dir, "a.ttf");
    auto app = makeApplication();
    auto* window = new QZEBffBrowserMainWindow;
    app->setMainWindow(window);
    int destroyed = 0;
    QObject::connect(window, &QObject::destroyed, [&destroyed] { ++destroyed; });

    QFileOpenEvent unsupported(dir.filePath("a.txt"));
    EXPECT_FALSE(QCoreApplication::sendEvent(app.get(), &unsupported));
    QFileOpenEvent request(font);
    EXPECT_TRUE(QCoreApplication::sendEvent(app.get(), &request));
    EXPECT_TRUE(QMetaObject::invokeMethod(app.get(), "fileOpenPath",
                                          Q_ARG(const char*, dir.filePath("gone.ttf").toLocal8Bit().constData())));
    // "a.txt" is absent because it was refused before a node was asked for; "gone.ttf" is listed
    // but yields no node, hence the single file below.
    EXPECT_EQ(app->asked, (QStringList{font, dir.filePath("gone.ttf")}));
    ASSERT_EQ(window->fileNodes().size(), 1);
    EXPECT_EQ(window->fileNodes()[0]->filePath, font);

    window->closeAllFiles();
    app.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(BrowserMainWindow, RefusedCloseKeepsTheWindowAndFilesAcceptedCloseStoresTheGeometry)
{
    QTemporaryDir dir;
    auto app = makeApplication();
    auto* window = new QZEBffBrowserMainWindow;
    app->setMainWindow(window);
    window->show();
    window->openPath(fontCopy(dir, "a.ttf"));
    ASSERT_EQ(window->fileNodes().size(), 1);
    QZEBffFile* file = window->fileNodes()[0];
    // A changed file makes closing ask first, which the queued answers below reply to.
    file->setChanged();
    window->setGeometry(100, 120, 700, 500);

    DialogAnswers answers;
    MessageCapture capture;
    answers.answerBox(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->fileNodes(), QList<QZEBffFile*>{file});
    EXPECT_FALSE(QZEBSettings::contains(geometryKey));
    EXPECT_EQ(capture.lines(), QStringList{"[NOTE] Close all canceled by user."});

    answers.answerBox(QMessageBox::No);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->fileNodes().isEmpty());
    ASSERT_TRUE(QZEBSettings::contains(geometryKey));
    EXPECT_EQ(QZEBSettings::value(geometryKey).toByteArray(), window->saveGeometry());

    // The next window starts where this one was, not at its computed place.
    const QRect stored = window->geometry();
    // The application deletes the window it holds, so it must let go before the window is deleted
    // here.
    app->setMainWindow(nullptr);
    delete window;
    QZEBffBrowserMainWindow next;
    EXPECT_EQ(next.geometry(), stored);
}

TEST(BrowserMainWindow, QuitEndsTheEventLoopOnlyWhenEveryFileClosed)
{
    QTemporaryDir dir;
    auto app = makeApplication();
    auto* window = new QZEBffBrowserMainWindow;
    app->setMainWindow(window);
    window->openPath(fontCopy(dir, "a.ttf"));
    window->openPath(fontCopy(dir, "b.ttf"));
    ASSERT_EQ(window->fileNodes().size(), 2);
    for (QZEBffFile* file : window->fileNodes())
        file->setChanged();

    DialogAnswers answers;
    answers.answerBox(QMessageBox::Cancel);
    // Queued to run inside the loop, since a quit before exec() would have no effect.
    QTimer::singleShot(0, window, &QZEBffBrowserMainWindow::fileQuit);
    // 7 comes from the fallback timer: the cancelled quit left the loop running.
    EXPECT_EQ(runLoop(), 7);
    EXPECT_EQ(window->fileNodes().size(), 2);
    EXPECT_FALSE(QZEBSettings::contains(geometryKey));

    // Cancel at the first file ends the closing, so the second is not asked about. The next round
    // needs two answers, one per changed file.
    EXPECT_EQ(answers.boxRequests.size(), 1);
    answers.answerBox(QMessageBox::No);
    answers.answerBox(QMessageBox::No);
    QTimer::singleShot(0, window->quitAction, &QAction::trigger);
    // 0 is the code of a plain quit, so the loop ended before the fallback fired.
    EXPECT_EQ(runLoop(), 0);
    EXPECT_TRUE(window->fileNodes().isEmpty());
    EXPECT_TRUE(QZEBSettings::contains(geometryKey));
}
