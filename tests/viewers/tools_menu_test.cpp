// The viewers as the user opens them: the program's main window, a real font
// opened in it (TrueType, a CFF collection, a bitmap-only font), each viewer
// chosen in the Tools menu. Every window shows something, the font viewer's
// grid and the glyph viewer's glyph show ink; the pictures stay in the build
// folder.
#include "browser/programWindow.h"
#include "support/TestApplication.h"
#include "viewers_support.h"

#include "glyphview/QZEBffCharScrollArea.h"
#include "glyphview/QZEBffCharWidget.h"
#include "glyphview/QZEBffTextScrollArea.h"
#include "glyphview/QZEBffFontWidget.h"
#include "viewers/OTFBitmapDisplay.h"
#include "viewers/OTFChecker.h"
#include "viewers/OTFCheckerHead.h"
#include "viewers/OTFFontDisplay.h"
#include "viewers/OTFGlyfDisplay.h"
#include "viewers/OTFKernDisplay.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QApplication>

#include <gtest/gtest.h>

// Triggers the main window's viewer actions and finds the windows they open by comparing the
// top-level widgets before and after. Each window found is resized, grabbed and checked for ink
// and for the file name in its title, then some are checked more closely for what they show of the
// font. fontTools decides which of those checks apply, so a font without a certain table is not
// expected to show it. The last test sends a glyph from the font viewer and looks for the glyph
// viewer that opens in answer.
VORNA_TEST_APPLICATION_FACTORY(browser_test::createProgramApplication)

namespace {

class ToolsMenu : public browser_test::ProgramWindow
{
protected:
    // The windows the Tools menu opened, by class name.
    QMap<QString, QWidget*> openAll()
    {
        // Taken before the actions run, so that the main window and anything already open are left
        // out of the result.
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        for (QAction* action : {browser_test::window()->fontViewAction, browser_test::window()->glyphViewAction,
                                browser_test::window()->bitmapViewAction, browser_test::window()->kernViewAction,
                                browser_test::window()->checkViewAction})
            action->trigger();
        // The windows must have been shown by now, since hidden ones are skipped below.
        browser_test::settle();
        QMap<QString, QWidget*> opened;
        // The class name is the key, so two new windows of one class would leave a single entry,
        // the later one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible())
                opened.insert(QString::fromLatin1(w->metaObject()->className()), w);
        return opened;
    }

    // Opens every viewer on a file already opened in the main window. The font argument serves to
    // name the pictures and the failure messages.
    void expectAllShown(const QString& font, QZEBffFile* file)
    {
        // A failed ASSERT leaves this helper alone, which is enough because the tests call it as
        // their last step.
        ASSERT_NE(file, nullptr) << font.toStdString();
        const QMap<QString, QWidget*> opened = openAll();
        // QMap returns its keys sorted, so the expected names are in alphabetical order and not in
        // the order of the actions.
        EXPECT_EQ(opened.keys(), (QStringList{"OTFBitmapDisplay", "OTFChecker", "OTFFontDisplay", "OTFGlyfDisplay",
                                              "OTFKernDisplay"}));
        for (auto it = opened.begin(); it != opened.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            // Takes the larger of each dimension: a minimum of 480 by 480 gives 640 by 560, and
            // one of 700 by 400 gives 700 by 560.
            it.value()->resize(it.value()->minimumSize().expandedTo(QSize(640, 560)));
            const QImage shot = screenshot(it.value(), QStringLiteral("tools-%1-%2.png").arg(font, it.key()));
            EXPECT_GT(inkOf(shot), 50) << "the window is not empty";
            EXPECT_TRUE(it.value()->windowTitle().contains(QFileInfo(file->filePath).fileName()));
        }
        // A viewer that did not open gives a null pointer here and is skipped, as the comparison
        // of names has already reported it.
        if (auto* fonts = qobject_cast<OTFFontDisplay*>(opened.value("OTFFontDisplay"))) {
            EXPECT_GT(inkOf(fonts->m_fontwidget->grab().toImage()), 200) << "the grid shows glyphs";
        }
        if (auto* glyph = qobject_cast<OTFGlyfDisplay*>(opened.value("OTFGlyfDisplay"))) {
            EXPECT_GT(inkOf(glyph->m_CharScroll->grab().toImage()), 20) << "the glyph is drawn";
        }
        // A window's own labels fill it with ink already: what each shows of
        // the font is checked in the part that shows it, against fontTools.
        if (auto* checker = qobject_cast<OTFChecker*>(opened.value("OTFChecker"))) {
            // The expression is put inside a double-quoted shell argument, so its Python strings
            // use single quotes.
            const std::string weight = fontToolsRead(file->filePath, "f['OS/2'].usWeightClass", fontNumber(file));
            // An empty answer means that fontTools is missing or could not read the value, and
            // there is nothing to compare with.
            if (!weight.empty()) {
                EXPECT_EQ(checker->m_checkhead->m_usWeightClassEdit->text().toStdString(), weight)
                    << "the checker shows the font's weight";
            }
        }
        if (auto* kern = qobject_cast<OTFKernDisplay*>(opened.value("OTFKernDisplay"))) {
            // Python prints a true test as "True"; any other answer, the empty one included, skips
            // the check.
            if (fontToolsRead(file->filePath, "'kern' in f", fontNumber(file)) == "True") {
                EXPECT_GT(inkOf(kern->m_text_view->grab().toImage()), 100) << "the kerned pair is drawn";
            }
        }
        if (auto* bitmaps = qobject_cast<OTFBitmapDisplay*>(opened.value("OTFBitmapDisplay"))) {
            if (fontToolsRead(file->filePath, "'EBLC' in f", fontNumber(file)) == "True") {
                // The limit is low because an embedded bitmap may be tiny and inkOf counts one
                // pixel in four.
                EXPECT_GT(inkOf(bitmaps->m_CharWidget->grab().toImage()), 5) << "the bitmap is drawn";
                // toInt gives 0 for an empty field or for text that is no number, so those fail as
                // well.
                EXPECT_GT(bitmaps->m_horiAdvance_edit->text().toInt(), 0) << "its metrics are shown";
            }
        }
    }

    // The font of a collection the Tools menu opens on (the first), -1 for a
    // single font.
    static int fontNumber(QZEBffFile* file) { return file->filePath.endsWith(".ttc") ? 0 : -1; }
};

} // namespace

TEST_F(ToolsMenu, EveryViewerOpensOnATrueTypeFont)
{
    expectAllShown("dejavu", open(browser_test::dejaVu()));
}

TEST_F(ToolsMenu, EveryViewerOpensOnACffCollection)
{
    expectAllShown("notocjk", open(QString::fromStdString(vorna::test::fontPath("NotoSansCJK-Regular.ttc"))));
}

TEST_F(ToolsMenu, EveryViewerOpensOnABitmapOnlyFont)
{
    // Kept in a local variable so that the copy lasts as long as the test uses its path.
    BitmapFontCopy copy;
    ASSERT_FALSE(copy.path.empty());
    expectAllShown("terminus", open(QString::fromStdString(copy.path)));
}

TEST_F(ToolsMenu, DoubleClickedGlyphOpensTheGlyphViewer)
{
    QZEBffFile* file = open(browser_test::dejaVu());
    ASSERT_NE(file, nullptr);
    // This opens a glyph viewer too, so the one opened by the signal has to be told apart from it
    // below.
    const QMap<QString, QWidget*> opened = openAll();
    auto* fonts = qobject_cast<OTFFontDisplay*>(opened.value("OTFFontDisplay"));
    ASSERT_NE(fonts, nullptr);
    // Set before the glyph is sent, so that the new viewer has an option to take over that can be
    // recognised.
    fonts->m_outline_checkbox->setChecked(true);
    fonts->activateWindow();
    browser_test::settle();
    // A second snapshot, which now includes the five viewers.
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    // Emitting the signal stands in for the double click; the path names glyph 36 of the outline
    // list.
    emit fonts->takeNode(file, "/OTF/glyf/List#36");
    browser_test::settle();
    OTFGlyfDisplay* glyph = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w))
            if (auto* g = qobject_cast<OTFGlyfDisplay*>(w))
                glyph = g;
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->glyphShown(), 36);
    // The title ends with the glyph's number and its name, here 36 and "A".
    EXPECT_TRUE(glyph->windowTitle().endsWith(" - 36 - A"));
    // Activating a window is a request that the platform may refuse, so the options are compared
    // just when the font viewer is the active window.
    if (QApplication::activeWindow() == fonts) {
        EXPECT_TRUE(glyph->m_outline_checkbox->isChecked()) << "the font viewer's options came along";
    }
}
