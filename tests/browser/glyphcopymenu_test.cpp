// The "Glyph Copy Tool" as a user reaches it: from the Tools menu of the
// main window, on fonts opened in the browser; a picture of the window is
// kept in the build folder.
#include "programWindow.h"

#include "featuretools/OTFGlyfCopyTool.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>

VORNA_TEST_APPLICATION_FACTORY(browser_test::createProgramApplication)

using namespace browser_test;

namespace {

class GlyphCopyMenu : public ProgramWindow {
protected:
    void SetUp() override
    {
        ProgramWindow::SetUp();
        // Other tests of this program put stand-ins in the opener's place.
        KestoMainWindow::setToolOpener(KestoMainWindow::GlyfCopyTool, &KestoApplication::openGlyfCopyTool);
    }

    static QList<OTFGlyfCopyTool*> toolWindows()
    {
        QList<OTFGlyfCopyTool*> tools;
        for (OTFGlyfCopyTool* tool : window()->findChildren<OTFGlyfCopyTool*>())
            if (tool->isVisible())
                tools << tool;
        return tools;
    }

    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

} // namespace

TEST_F(GlyphCopyMenu, TheToolsMenuOpensTheWindowOnTheOpenFontsAndItCopies)
{
    QZEBffFile* source = open(copyOf(dejaVu(), "source.ttf"));
    QZEBffFile* target =
        open(copyOf(QString::fromStdString(vorna::test::fontPath("LiberationSans-Regular.ttf")), "target.ttf"));
    ASSERT_TRUE(source && target);
    const int before = QZEBffOTF::fontFileOf(target)->glyphCount(0);

    window()->glyfCopyAction->trigger();
    window()->glyfCopyAction->trigger();
    settle();
    // A new window each time, a window of its own under the main window.
    const QList<OTFGlyfCopyTool*> tools = toolWindows();
    ASSERT_EQ(tools.size(), 2);
    QPointer<OTFGlyfCopyTool> tool = tools[0];
    tools[1]->close();
    EXPECT_TRUE(tool->isWindow());
    EXPECT_TRUE(tool->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(tool->windowTitle(), QApplication::applicationName() + " Glyph Copy Tool");
    ASSERT_EQ(tool->m_source_font_combo->count(), 2);
    ASSERT_EQ(tool->m_target_font_combo->count(), 2);

    tool->m_source_font_combo->setCurrentIndex(0);
    tool->m_target_font_combo->setCurrentIndex(1);
    // Aacute by its code: glyph 131 of DejaVu Sans.
    typeInto(tool->m_source_unicode_edit, QStringLiteral("C1"));
    EXPECT_EQ(tool->m_source_gid_edit->text(), "131");
    typeInto(tool->m_target_unicode_edit, QStringLiteral("E000"));
    settle();
    const QString picture = QDir::current().absoluteFilePath("glyph_copy_tool_from_menu.png");
    EXPECT_TRUE(tool->grab().save(picture)) << picture.toStdString();

    vorna::test::DialogAnswers answers;
    answers.answerBox(QMessageBox::No); // keep the target unsaved
    answers.answerBox(QMessageBox::Ok);
    QTest::mouseClick(tool->m_copy_button, Qt::LeftButton);
    ASSERT_EQ(answers.boxRequests.size(), 2);
    EXPECT_EQ(answers.boxRequests[1].text,
              "[WARNING] Glyph display may fail because target font has not been saved.");
    // Aacute arrives after its two components, takes the typed code and a
    // name of its own.
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(target, 0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(QZEBffOTF::fontFileOf(target)->glyphCount(0), before + 3);
    EXPECT_EQ(main->glyphOfCode(0xE000), before + 2);
    EXPECT_EQ(QString::fromLatin1(main->glyphName(before + 2)), "Aacute.1"); // the target has an Aacute
    EXPECT_EQ(tool->m_target_charwidget->charIndex, unsigned(before + 2));

    tool->close();
    settle();
    EXPECT_TRUE(tool.isNull());
}
