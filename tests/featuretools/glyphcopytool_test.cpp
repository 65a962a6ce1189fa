// The "Glyph Copy Tool" window on real fonts, driven as a user drives it:
// choose the fonts, type a glyph index, press the button, answer the save
// question; a picture of the window is kept in the build folder.
#include "featuretools_fixtures.h"

#include "app/freetypeLibrary.h"
#include "featuretools/OTFGlyfCopyTool.h"
#include "glyphview/QZEBffOpenFiles.h"
#include "support/DialogAnswers.h"
#include "support/MessageCapture.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace featuretools_test;

namespace {

// The application sets up FreeType at start-up; the glyph cells draw with it.
void useFreeType()
{
    if (!freetypeLibrary)
        FT_Init_FreeType(&freetypeLibrary);
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

TEST(GlyphCopyToolWindow, AppendsTheChosenGlyphAndSavesTheTarget)
{
    useFreeType();
    QTemporaryDir dir;
    OpenFont source = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    OpenFont target = openCopy(fontfile_test::fontOrFail("LiberationSans-Regular.ttf"), dir);
    ASSERT_TRUE(source.file && target.file);
    const QList<QZEBffFile*> files{source.file.get(), target.file.get()};
    QZEBffOpenFiles::setSource([files] { return files; }, nullptr);
    const int before = target.file->glyphCount(0);
    {
        OTFGlyfCopyTool tool(nullptr, Qt::Window);
        tool.show();
        EXPECT_EQ(tool.m_source_font_combo->count(), 2);
        EXPECT_EQ(tool.m_copy_button->text(), "Append Source Glyph to Target Font");
        tool.m_target_font_combo->setCurrentIndex(1);
        // The code field shows hexadecimal and reads it, also when only
        // digits are typed: 0628 is Arabic beh, not U+0274.
        const int beh = source.main()->glyphOfCode(0x628);
        ASSERT_GT(beh, 0);
        ASSERT_NE(beh, source.main()->glyphOfCode(628));
        typeInto(tool.m_source_unicode_edit, QStringLiteral("0628"));
        EXPECT_EQ(tool.m_source_gid_edit->text(), QString::number(beh));
        // Aacute by its code, then Aringacute by its index.
        typeInto(tool.m_source_unicode_edit, QStringLiteral("C1"));
        EXPECT_EQ(tool.m_source_gid_edit->text(), "131");
        typeInto(tool.m_source_gid_edit, QStringLiteral("444"));
        EXPECT_EQ(tool.m_source_charwidget->charIndex, 444u);
        EXPECT_EQ(tool.m_source_unicode_edit->text().toLower(), "0x01fa");

        const QString picture = QDir::current().absoluteFilePath("glyph_copy_tool.png");
        EXPECT_TRUE(tool.grab().save(picture));

        vorna::test::DialogAnswers answers;
        answers.answerBox(QMessageBox::Yes); // save the target
        QTest::mouseClick(tool.m_copy_button, Qt::LeftButton);
        ASSERT_EQ(answers.boxRequests.size(), 1);
        EXPECT_EQ(answers.boxRequests[0].text, QStringLiteral("Save changes to file \"%1\"?").arg(target.file->filePath));
        // The target side shows the appended glyph.
        EXPECT_EQ(tool.m_target_charwidget->charIndex, unsigned(before + 2));
    }
    QZEBffOpenFiles::setSource({}, nullptr);
    EXPECT_EQ(target.file->glyphCount(0), before + 3);
    EXPECT_FALSE(target.file->changedFlag); // saved
}

TEST(GlyphCopyToolWindow, TheMessageLineTellsOfDifferentUnitsPerEm)
{
    useFreeType();
    QTemporaryDir dir;
    OpenFont dejavu = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);        // 2048 units per em
    OpenFont liberation = openCopy(fontfile_test::fontOrFail("LiberationSans-Regular.ttf"), dir);  // 2048
    OpenFont noto = openCopy(fontfile_test::fontOrFail("NotoSans-Regular.ttf"), dir);     // 1000
    ASSERT_TRUE(dejavu.file && liberation.file && noto.file);
    const QList<QZEBffFile*> files{dejavu.file.get(), liberation.file.get(), noto.file.get()};
    QZEBffOpenFiles::setSource([files] { return files; }, nullptr);
    {
        OTFGlyfCopyTool tool(nullptr, Qt::Window);
        tool.show();
        struct Case {
            int source;
            int target;
            const char* message;
        } cases[] = {
            {0, 2, "Units per em differ (source 2048, target 1000): the glyph is copied unscaled, at 2.05 times "
                   "its size."},
            {2, 0, "Units per em differ (source 1000, target 2048): the glyph is copied unscaled, at 0.488 times "
                   "its size."},
            {0, 1, ""},
            {2, 2, ""},
        };
        for (const Case& c : cases) {
            tool.m_source_font_combo->setCurrentIndex(c.source);
            tool.m_target_font_combo->setCurrentIndex(c.target);
            EXPECT_EQ(tool.m_message_label->text(), QString::fromLatin1(c.message)) << c.source << " " << c.target;
        }
        // The line is there, whole, when the user presses the button.
        tool.m_source_font_combo->setCurrentIndex(0);
        tool.m_target_font_combo->setCurrentIndex(2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tool.m_message_label->isVisible());
        EXPECT_GE(tool.m_message_label->height(),
                  tool.m_message_label->heightForWidth(tool.m_message_label->width()));
        const QString picture = QDir::current().absoluteFilePath("glyph_copy_tool_units.png");
        EXPECT_TRUE(tool.grab().save(picture));
    }
    QZEBffOpenFiles::setSource({}, nullptr);
}

TEST(GlyphCopyToolWindow, AFailureIsShownAndLogged)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    const QList<QZEBffFile*> files{font.file.get()};
    QZEBffOpenFiles::setSource([files] { return files; }, nullptr);
    {
        OTFGlyfCopyTool tool(nullptr, Qt::Window);
        tool.m_same_as_source_checkbox->setChecked(true);
        EXPECT_FALSE(tool.m_target_font_combo->isEnabled());
        tool.m_supersede_checkbox->setChecked(true);
        EXPECT_EQ(tool.m_copy_button->text(), "Supersede Target Glyph by Source Glyph");
        tool.m_copy_instructions_checkbox->setChecked(true);
        typeInto(tool.m_source_gid_edit, QStringLiteral("7"));
        typeInto(tool.m_target_gid_edit, QStringLiteral("7"));
        vorna::test::DialogAnswers answers;
        vorna::test::MessageCapture messages;
        QTest::mouseClick(tool.m_copy_button, Qt::LeftButton);
        ASSERT_EQ(answers.boxRequests.size(), 1);
        EXPECT_EQ(answers.boxRequests[0].text, "[ERROR] Glyph Copy Tool failure : refused to copy GID 7 to itself.");
        EXPECT_TRUE(messages.contains("[ERROR] Glyph Copy Tool failure : refused to copy GID 7 to itself."));
    }
    QZEBffOpenFiles::setSource({}, nullptr);
    EXPECT_FALSE(font.file->changedFlag);
}

TEST(GlyphCopyToolWindow, FieldsFollowTheTypedValuesAndACopyWithinOneFontReloadsBothSides)
{
    useFreeType();
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    ASSERT_TRUE(font.file);
    const QList<QZEBffFile*> files{font.file.get()};
    QZEBffOpenFiles::setSource([files] { return files; }, nullptr);
    const int count = font.file->glyphCount(0);
    {
        OTFGlyfCopyTool tool(nullptr, Qt::Window);
        // A code the font does not map shows glyph 0 and stays in the field.
        typeInto(tool.m_source_unicode_edit, QStringLiteral("E0FF"));
        EXPECT_EQ(tool.m_source_charwidget->charIndex, 0u);
        // (DejaVu has a full-repertoire subtable: the codes have eight digits.)
        EXPECT_EQ(tool.m_source_unicode_edit->text().toLower(), "0x0000e0ff");
        // An index past the last glyph shows the last glyph.
        typeInto(tool.m_source_gid_edit, QString::number(count + 50));
        EXPECT_EQ(tool.m_source_gid_edit->text(), QString::number(count - 1));

        // Append mode: a typed target code shows its glyph and keeps the code.
        typeInto(tool.m_target_unicode_edit, QStringLiteral("0x41"));
        EXPECT_EQ(tool.m_target_charwidget->charIndex, 36u);
        // Supersede mode: an unmapped code moves a coded glyph to glyph 0 ...
        tool.m_supersede_checkbox->setChecked(true);
        EXPECT_EQ(tool.m_target_gid_label->text(), "Target Glyph Index (GID):");
        typeInto(tool.m_target_unicode_edit, QStringLiteral("E0FF"));
        EXPECT_EQ(tool.m_target_charwidget->charIndex, 0u);
        // ... and keeps an uncoded one where it is.
        unsigned uncoded = 1;
        while (uncoded < unsigned(count) && font.main()->codeOfGlyph(uncoded) != 0)
            ++uncoded;
        ASSERT_LT(uncoded, unsigned(count));
        typeInto(tool.m_target_gid_edit, QString::number(uncoded));
        typeInto(tool.m_target_unicode_edit, QStringLiteral("E0FE"));
        EXPECT_EQ(tool.m_target_charwidget->charIndex, uncoded);

        // 'A' appended within its own font: both sides see the new glyph.
        tool.m_supersede_checkbox->setChecked(false);
        tool.m_target_unicode_edit->clear();
        typeInto(tool.m_source_gid_edit, QStringLiteral("36"));
        vorna::test::DialogAnswers answers;
        answers.answerBox(QMessageBox::No);
        QTest::mouseClick(tool.m_copy_button, Qt::LeftButton);
        EXPECT_EQ(font.file->glyphCount(0), count + 1);
        EXPECT_EQ(tool.m_target_charwidget->charIndex, unsigned(count));
        EXPECT_EQ(tool.m_source_scroll->maximum(), count);
        ASSERT_EQ(answers.boxRequests.size(), 2);
        EXPECT_EQ(answers.boxRequests[1].text,
                  "[WARNING] Glyph display may fail because target font has not been saved.");
    }
    QZEBffOpenFiles::setSource({}, nullptr);
}
