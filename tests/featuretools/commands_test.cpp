// The export and import commands as a user meets them: the table dialogs
// offered for a freshly opened font, cancelling, the texts of failures, and
// a picture of each dialog in the build folder.
#include "featuretools_fixtures.h"

#include "app/featureFileTools.h"
#include "featuretools/OTFFeatureExportDialog.h"
#include "featuretools/OTFFeatureImportDialog.h"
#include "featuretools/featureCompiler.h"
#include "support/MessageCapture.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace featuretools_test;
using vorna::test::MessageCapture;

namespace {

// A copy of DejaVu Sans whose layout tables come from a snippet.
QString fixtureFont(const QTemporaryDir& dir, const char* name, const char* snippet)
{
    const QString base = fontfile_test::fontOrFail("DejaVuSans.ttf");
    const QString fea = dir.filePath(QStringLiteral("%1.fea").arg(name));
    // An empty path stands for failure here and below, so a caller has to check the result before
    // it opens the font.
    if (!writeText(fea, snippet))
        return {};
    const QString font = dir.filePath(QStringLiteral("%1.ttf").arg(name));
    // Starting at -1 makes a step that never stores a status count as failed, since just an exit
    // status of 0 yields the font path.
    int code = -1;
    runPython({sourceFile("tests/featuretools/make_fixture.py"), base, fea, font}, &code);
    return code == 0 ? font : QString();
}

// The states are copied out while the dialog is up, so that a test can check them after the
// command has returned.
struct BoxState {
    bool checked;
    bool enabled;
};

// The check boxes' states in row order BASE, GDEF, GPOS, GSUB and whether
// OK is enabled, as the dialog showed them.
template <class Dialog>
std::vector<BoxState> boxesOf(QDialog* dialog, bool* okEnabled)
{
    std::vector<BoxState> states;
    auto* d = qobject_cast<Dialog*>(dialog);
    // A dialog of another class gives an empty vector and leaves *okEnabled as the caller set it.
    // The tests notice this through their check for four entries.
    if (!d)
        return states;
    // The row number becomes the index in the result, so boxes[2] is 'GPOS' and boxes[3] is 'GSUB'
    // in the tests below.
    for (int r = 0; r < 4; ++r)
        states.push_back({d->checkBox(r)->isChecked(), d->checkBox(r)->isEnabled()});
    *okEnabled = d->m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
    return states;
}

// Saves a picture of the dialog under the given file name in the current working directory,
// replacing one left by an earlier run. A failed save is reported without ending the function, so
// the dialog is still hidden before the caller goes on to answer it.
void saveScreenshot(QDialog* dialog, const char* file)
{
    dialog->show();
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(file));
    EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
    dialog->hide();
}

} // namespace

TEST(FeatureExportCommand, OffersThePresentTablesOfAFreshFontAndWritesThem)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    ASSERT_TRUE(font.file);
    QZEBffXNode handle(font.main());
    std::vector<BoxState> boxes;
    // Starts as the opposite of what is expected, so the check further down cannot pass unless
    // boxesOf really stored a value.
    bool ok = false;
    const QString out = dir.filePath("out.fea");
    {
        ModalAnswer answer([&](QDialog* dialog) {
            // The states have to be read before the boxes are unticked below, or the checks on
            // 'GDEF' and 'GPOS' would see the test's own changes.
            boxes = boxesOf<OTFFeatureExportDialog>(dialog, &ok);
            saveScreenshot(dialog, "feature_export_dialog.png");
            // Only 'GSUB' is written.
            auto* d = qobject_cast<OTFFeatureExportDialog*>(dialog);
            // 'BASE' is unticked already, as the font has none, so clearing these two leaves
            // 'GSUB' as the one ticked table.
            d->m_checkbox_GPOS->setChecked(false);
            d->m_checkbox_GDEF->setChecked(false);
            return int(QDialog::Accepted);
        });
        // An empty string means no error. Comparing as std::string lets a failure print the
        // message readably.
        EXPECT_EQ(ExportFeatureFile(handle, 0, out).toStdString(), "");
    }
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_FALSE(boxes[0].checked || boxes[0].enabled); // DejaVu has no 'BASE'
    for (int r = 1; r < 4; ++r)
        EXPECT_TRUE(boxes[r].checked && boxes[r].enabled) << r;
    EXPECT_TRUE(ok);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // One text that must be there and two that must not: the lookup names carry their table's tag,
    // so a table written in spite of its cleared box would show up.
    EXPECT_TRUE(text.contains("lookup GSUB_LOOKUP_00000"));
    EXPECT_FALSE(text.contains("GPOS_LOOKUP"));
    EXPECT_FALSE(text.contains("table GDEF"));
    EXPECT_FALSE(font.file->changedFlag); // the export only reads
}

TEST(FeatureExportCommand, AFontWithoutLayoutTablesOffersNothingAndCancelCreatesNoFile)
{
    QTemporaryDir fixtures, dir;
    // The snippet declares a language system but no feature, lookup or table block, so there is
    // nothing to build a layout table from.
    const QString path = fixtureFont(fixtures, "plain", "languagesystem DFLT dflt;\n");
    ASSERT_FALSE(path.isEmpty());
    OpenFont font = openCopy(path, dir);
    ASSERT_TRUE(font.file && font.main());
    QZEBffXNode handle(font.main());
    std::vector<BoxState> boxes;
    // Set to true here because this test expects OK to be disabled; a value that was never stored
    // would fail the check.
    bool ok = true;
    MessageCapture messages;
    {
        ModalAnswer answer([&](QDialog* dialog) {
            boxes = boxesOf<OTFFeatureExportDialog>(dialog, &ok);
            return int(QDialog::Rejected);
        });
        // Cancelling is not an error: the result is empty, just as after a successful export. The
        // note in the messages and the absent file tell the two apart.
        EXPECT_EQ(ExportFeatureFile(handle, 0, dir.filePath("none.fea")).toStdString(), "");
    }
    ASSERT_EQ(boxes.size(), 4u);
    for (const BoxState& b : boxes)
        EXPECT_FALSE(b.checked || b.enabled);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(messages.contains("[NOTE] Export feature file canceled by user."));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.fea")));
}

TEST(FeatureExportCommand, AnOutputFileThatCannotBeOpenedIsReported)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    QZEBffXNode handle(font.main());
    // The parent folders do not exist, so opening the file for writing fails even though the
    // dialog is accepted.
    const QString out = dir.filePath("missing/folder/out.fea");
    ModalAnswer answer(acceptAsOffered);
    EXPECT_EQ(ExportFeatureFile(handle, 0, out).toStdString(),
              QStringLiteral("failed to open file \"%1\" for writing").arg(out).toStdString());
}

TEST(FeatureExportDialog, OkFollowsTheTickedBoxes)
{
    OTFFeatureExportDialog dialog;
    QPushButton* ok = dialog.m_button_box->button(QDialogButtonBox::Ok);
    // With no font behind it the dialog starts with nothing ticked. The steps below go both ways,
    // because OK has to be disabled again when the last tick is removed, not just enabled by the
    // first.
    EXPECT_FALSE(ok->isEnabled());
    dialog.m_checkbox_GSUB->setChecked(true);
    EXPECT_TRUE(ok->isEnabled());
    dialog.m_checkbox_GSUB->setChecked(false);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Feature Export Dialog");
}

TEST(FeatureImportCommand, ReplacesTheChosenTablesAndMarksTheFileChanged)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    QZEBffXNode handle(font.main());
    const QString fea = dir.filePath("kern.fea");
    // The backslashes mark A and V as glyph names in feature file syntax. The pair takes 300 units
    // off the advance of A, which the shaping at the end measures.
    ASSERT_TRUE(writeText(fea, "languagesystem DFLT dflt;\nfeature kern { pos \\A \\V -300; } kern;\n"));
    std::vector<BoxState> boxes;
    QStringList texts;
    bool ok = false;
    MessageCapture messages;
    {
        ModalAnswer answer([&](QDialog* dialog) {
            boxes = boxesOf<OTFFeatureImportDialog>(dialog, &ok);
            auto* d = qobject_cast<OTFFeatureImportDialog*>(dialog);
            for (int r = 0; r < 4; ++r)
                texts << d->checkBox(r)->text();
            saveScreenshot(dialog, "feature_import_dialog.png");
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(ImportFeatureFile(handle, 0, fea).toStdString(), "");
        // Exactly one dialog was answered, so the command asked once and did not come back with a
        // second question.
        EXPECT_EQ(answer.runs, 1);
    }
    ASSERT_EQ(boxes.size(), 4u);
    // The stub holds 'GPOS' only (and the 'GDEF' the compiler makes for it,
    // when it makes one): 'BASE' and 'GSUB' are not offered.
    EXPECT_FALSE(boxes[0].enabled || boxes[3].enabled);
    EXPECT_TRUE(boxes[2].checked && boxes[2].enabled);
    EXPECT_TRUE(ok);
    // The wording depends on whether the font already has the table: DejaVu Sans has a 'GPOS' to
    // replace but no 'BASE'. Box 0 shows its "Add" text even though it is disabled.
    EXPECT_EQ(texts[2], "Replace 'GPOS' table with imported version.");
    EXPECT_EQ(texts[0], "Add imported version of 'BASE' table.");
    EXPECT_TRUE(messages.contains("[NOTE] Replacing 'GPOS' table with imported version."));
    // Checked before the store, so that it shows the mark left by the import itself. The store
    // must then come before hb-shape, which reads the file on disk and not the font in memory.
    EXPECT_TRUE(font.file->changedFlag);
    font.file->store();
    ASSERT_EQ(font.file->lastWriteStatus(), SFNT_OK);
    // hb-shape prints glyph=cluster+advance. A is 1401 units wide, so 1401 - 300 = 1101, while V,
    // the second glyph of the pair, keeps its 1401.
    const QByteArray shaped = run(QStringLiteral("hb-shape"), {font.path, QStringLiteral("--text=AV")});
    EXPECT_TRUE(shaped.contains("A=0+1101|V=1+1401")) << shaped.toStdString();
}

TEST(FeatureImportCommand, CancelLeavesTheFontAsItWas)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    QZEBffXNode handle(font.main());
    const QString fea = dir.filePath("liga.fea");
    ASSERT_TRUE(writeText(fea, "languagesystem DFLT dflt;\nfeature liga { sub \\f \\i by \\fi; } liga;\n"));
    MessageCapture messages;
    // The feature file is valid and the refusal comes from the dialog alone, so an unchanged font
    // here is due to the cancel and not to a failed compile.
    ModalAnswer answer([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_EQ(ImportFeatureFile(handle, 0, fea).toStdString(), "");
    EXPECT_TRUE(messages.contains("[NOTE] Import feature file canceled by user."));
    EXPECT_FALSE(font.file->changedFlag);
}

TEST(FeatureImportCommand, FailuresChangeNothingAndAskNothing)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    QZEBffXNode handle(font.main());
    const QString broken = dir.filePath("broken.fea");
    ASSERT_TRUE(writeText(broken, "languagesystem DFLT dflt;\nfeature liga { sub \\f \\i by ; } liga;\n"));
    const QString missing = dir.filePath("missing.fea");
    MessageCapture messages;
    // Would accept a dialog if one came up. That makes the count of 0 below meaningful: the
    // failures end the command before it asks.
    ModalAnswer answer(acceptAsOffered);
    for (const QString& fea : {broken, missing}) {
        // A syntax error and a missing file return the same text with code 1; what tells them
        // apart is the line each leaves in the messages, looked for below.
        EXPECT_EQ(ImportFeatureFile(handle, 0, fea).toStdString(),
                  QStringLiteral("feature file \"%1\" failed with error code 1").arg(fea).toStdString());
    }
    {
        // Without the compiler: an error line, no crash.
        qputenv(kFeatureCompilerPythonVariable, QFile::encodeName(dir.filePath("no-python")));
        EXPECT_FALSE(ImportFeatureFile(handle, 0, broken).isEmpty());
        // The variable belongs to the whole process, so it has to be removed again or later
        // imports in this program would also look for the missing interpreter.
        qunsetenv(kFeatureCompilerPythonVariable);
    }
    EXPECT_EQ(answer.runs, 0);
    EXPECT_FALSE(font.file->changedFlag);
    // One flag per failure, gathered over all lines, so neither the order of the messages nor
    // other lines between them matter.
    bool fatal = false, notFound = false, noCompiler = false;
    for (const QString& line : messages.lines()) {
        fatal = fatal || line.startsWith("HOT [FATAL] " + broken + ":2:");
        notFound = notFound || line.startsWith("HOT [ERROR] Specifed feature file not found: " + missing);
        noCompiler = noCompiler || line.startsWith("HOT [ERROR] The feature compiler cannot be run");
    }
    EXPECT_TRUE(fatal && notFound && noCompiler) << messages.lines().join("\n").toStdString();
}

TEST(FeatureImportCommand, AStubThatCannotBeReadChangesNothing)
{
    // A compiler that reports success but leaves no font behind.
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    QZEBffXNode handle(font.main());
    const QString fake = dir.filePath("fake-python");
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script ignores its input, writes plain text to its fourth argument and exits with 0. The
    // test therefore relies on the output path being the fourth argument of the compiler's command
    // line.
    script.write("#!/bin/sh\necho 'not a font' > \"$4\"\nexit 0\n");
    // Closing comes before the script is run: it flushes the text, and Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString fea = dir.filePath("liga.fea");
    ASSERT_TRUE(writeText(fea, "languagesystem DFLT dflt;\nfeature liga { sub \\f \\i by \\fi; } liga;\n"));
    qputenv(kFeatureCompilerPythonVariable, QFile::encodeName(fake));
    ModalAnswer answer(acceptAsOffered);
    const QString result = ImportFeatureFile(handle, 0, fea);
    qunsetenv(kFeatureCompilerPythonVariable);
    EXPECT_TRUE(result.startsWith("failed to read the compiled feature stub font ")) << result.toStdString();
    // The stub is read before the tables are offered, so a stub that cannot be read ends the
    // import without a dialog.
    EXPECT_EQ(answer.runs, 0);
    EXPECT_FALSE(font.file->changedFlag);
}

TEST(FeatureImportCommand, GlyphNamesWithBlanksLineFeedsOrReplacementLikeNamesReachTheirGlyphs)
{
    // The fixture's glyph 1 is "A V" and glyph 4 "x\ny", each ahead of the
    // real A and x; glyph 6 is really named "glyph00001", the name glyph 1
    // would be given. The kerning must land on A, x and glyph 6.
    QTemporaryDir dir;
    const QString fixture = dir.filePath("names.ttf");
    int code = -1;
    runPython({sourceFile("tests/featuretools/make_glyphname_fixture.py"), fixture}, &code);
    ASSERT_EQ(code, 0);
    // Prints glyph indices in place of names, because the names are the very thing in doubt: index
    // 2 or 6 shows which glyph a rule really reached.
    const auto shapedGlyphs = [](const QString& path) {
        return run(QStringLiteral("hb-shape"), {QStringLiteral("--no-glyph-names"), path, QStringLiteral("AVxVgV")})
            .trimmed()
            .toStdString();
    };
    // Each entry is index=cluster+advance for the text AVxVgV. With advances of 500, A (2) becomes
    // 500 - 50 = 450, x (5) 500 - 30 = 470 and glyph 6, reached through g, 500 - 20 = 480; V (3)
    // stays at 500. Kerning put on glyph 1 or 4 by mistake would leave A or x at 500.
    const std::string kerned = "[2=0+450|3=1+500|5=2+470|3=3+500|6=4+480|3=5+500]";
    const QString fea = dir.filePath("kern.fea");
    ASSERT_TRUE(writeText(fea, "languagesystem DFLT dflt;\n"
                               "feature kern { pos A V -50; pos x V -30; pos glyph00001 V -20; } kern;\n"));
    const QString exported = dir.filePath("exported.fea");
    {
        QTemporaryDir copyDir;
        OpenFont font = openCopy(fixture, copyDir);
        ASSERT_TRUE(font.file && font.main());
        QZEBffXNode handle(font.main());
        ModalAnswer answer(acceptAsOffered);
        EXPECT_EQ(ImportFeatureFile(handle, 0, fea).toStdString(), "");
        font.file->store();
        ASSERT_EQ(font.file->lastWriteStatus(), SFNT_OK);
        EXPECT_EQ(shapedGlyphs(font.path), kerned);
        // The export names the glyphs as the import compiles them, and notes
        // the names it gave, which the FDK's makeotf (reading the font's own
        // names) cannot find.
        MessageCapture messages;
        // The capture starts after the import, so the warning counted below can come from this
        // export alone.
        EXPECT_EQ(ExportFeatureFile(handle, 0, exported).toStdString(), "");
        QFile written(exported);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // Glyph 4 gets the plain form of its number, "glyph00004". For glyph 1 the name
        // "glyph00001" is already taken by glyph 6, so a suffix makes it "glyph00001.1".
        EXPECT_TRUE(text.contains("that a feature file cannot carry, nowhere in the font: \\glyph00001.1 "
                                  "\\glyph00004\n"))
            << text.left(800).toStdString();
        EXPECT_EQ(messages.lines().filter("[WARNING] 2 glyph(s) are written under names of their own").size(), 1);
    }
    QTemporaryDir copyDir;
    // The second half starts from a new copy of the fixture without the kerning, so the result can
    // come just from the exported file.
    OpenFont font = openCopy(fixture, copyDir);
    QZEBffXNode handle(font.main());
    ModalAnswer answer(acceptAsOffered);
    // The round trip works only if the import resolves the given names to the same glyphs as the
    // export did. A difference between the two would fail here or shift the kerning in the final
    // comparison.
    EXPECT_EQ(ImportFeatureFile(handle, 0, exported).toStdString(), "");
    font.file->store();
    EXPECT_EQ(shapedGlyphs(font.path), kerned);
}
