// The program's main window inside a test program (offscreen): the
// application main hands over, with the same node classes, and a fixture
// that starts and ends every test with no file open.
#pragma once

#include "program/KestoApplication.h"
#include "app/freetypeLibrary.h"
#include "browser/KestoMainWindow.h"
#include "browser/QZEBffBrowser.h"
#include "browser/QZEBffBrowserWidget.h"
#include "browser/QZEBffEditor.h"
#include "datatree/QZEBffFile.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/tth_encode.h"
#include "layouttables/layoutTableNodes.h"
#include "support/DialogAnswers.h"
#include "support/TestFonts.h"
#include "tables/tableNodes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace browser_test {

// What main hands the application before it starts (src/program/main.cpp).
inline QApplication* createProgramApplication(int& argc, char** argv)
{
    FT_Init_FreeType(&freetypeLibrary);
    KestoApplication::setFileNodeFactory(&createFontFileNode);
    tthInstallGlyphEncoder();
    registerTableNodes();
    registerGlyphRepositoryNodes();
    registerLayoutTableNodes();
    return new KestoApplication(argc, argv);
}

inline KestoMainWindow* window()
{
    auto* app = qobject_cast<KestoApplication*>(QCoreApplication::instance());
    return app ? qobject_cast<KestoMainWindow*>(app->mainWindow()) : nullptr;
}

inline QZEBffBrowserWidget* browser()
{
    return window()->browserWidget();
}

// Lets queued work and deferred deletions run.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QString dejaVu()
{
    return QString::fromStdString(vorna::test::fontPath("DejaVuSans.ttf"));
}

// Every test starts from an empty window with the browser's own edit type
// and number base, chosen in the View menu as the window starts with them
// (the window outlives the test, and other tests of the program choose others).
class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(window(), nullptr);
        closeEverything();
        resetView();
    }
    void TearDown() override
    {
        closeEverything();
        resetView();
    }

    static void resetView()
    {
        window()->nestedTablesAction->trigger();
        window()->bestFitAction->trigger();
        window()->browser()->setEditType(QZEBffEditor::EditNestedTables);
    }

    // Closes every file, answering No to the question for changed ones.
    static void closeEverything()
    {
        vorna::test::DialogAnswers answers;
        for (int i = 0; i < 8; ++i)
            answers.answerBox(QMessageBox::No);
        for (QZEBffFile* file : window()->fileNodes()) {
            if (QZEBffEditor* selector = browser()->selectorOf(file))
                selector->setFocus();
            browser()->close();
        }
        settle();
    }

    // A private copy of a test font, so that saving cannot touch the original.
    QString copyOf(const QString& source, const QString& name)
    {
        const QString target = dir.filePath(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(source, target));
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    QZEBffFile* open(const QString& path)
    {
        window()->openPath(path);
        settle();
        for (QZEBffFile* file : window()->fileNodes())
            if (file->filePath == QFileInfo(path).absoluteFilePath())
                return file;
        return nullptr;
    }

    QTemporaryDir dir;
};

} // namespace browser_test
