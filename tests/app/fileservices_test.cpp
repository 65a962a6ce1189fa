// The application's file services, import and export commands and viewer
// hooks, with the dialogs answered by the test.
#include "program/KestoApplication.h"
#include "app/QZEBSettings.h"
#include "browser/QZEBffBrowserMainWindow.h"
#include "browser/QZEBffEditor.h"
#include "datatree/QZEBffFile.h"
#include "glyphmodel/QZEBffFont.h"
#include "support/DialogAnswers.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"
#include "support/TestFonts.h"
#include "viewers/OTFFontDisplay.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

VORNA_TEST_APPLICATION(KestoApplication)

using vorna::test::DialogAnswers;
using vorna::test::MessageCapture;

namespace {

KestoApplication* app()
{
    return qobject_cast<KestoApplication*>(QCoreApplication::instance());
}

// These texts are more than labels: the chosen filter is stored in the settings word for word, so
// they must match the program's filters exactly.
const QString chaFilter = QStringLiteral("Zebwerk character layout file (*.cha)");
const QString feaFilter = QStringLiteral("Adobe FDK feature file (*.fea)");

// Creates a real file whose content no font reader accepts. With a font suffix it passes the
// checks by name and fails as soon as it is read.
QString touch(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("not a font");
    return path;
}

// The settings outlive a single test. A test that expects default directories or filters must call
// this first, or it sees what an earlier test stored.
void clearTransferSettings()
{
    for (const char* key : {"/filter/import", "/filter/export", "/directory/cha", "/directory/fea",
                            "/directory/font"})
        QZEBSettings::settings().remove(QString::fromLatin1(key));
}

} // namespace

TEST(FileNodeFactory, RefusesWhatItCannotOpenWithTheReason)
{
    QTemporaryDir dir;
    // The directory carries a font suffix, so its name cannot be the reason for the refusal and
    // the check for a regular file has to catch it.
    QDir(dir.path()).mkdir("folder.otf");
    const QString missing = dir.filePath("missing.ttf");
    const QString folder = dir.filePath("folder.otf");
    const QString text = touch(dir, "notes.txt");
    struct Case {
        QString path;
        QString message;
    } cases[] = {
        {QString(), "[ERROR] File not specified."},
        {missing, QString("[ERROR] File \"%1\" does not exist.").arg(missing)},
        {folder, QString("[ERROR] File \"%1\" is not a regular file.").arg(folder)},
        {text, QString("[ERROR] Format of file \"%1\" not supported: the program opens fonts named .otf, .ttf or "
                       ".otb and collections named .ttc.")
                   .arg(text)},
    };
    for (const Case& c : cases) {
        // A new capture for each case shows that exactly one message is posted and that none
        // carries over from the case before.
        MessageCapture capture;
        EXPECT_EQ(app()->createFileNode(c.path), nullptr) << c.path.toStdString();
        EXPECT_EQ(capture.lines(), QStringList{c.message});
    }
}

TEST(FileNodeFactory, FileWithoutReadableFontGivesNoNode)
{
    // A font file whose fonts cannot be read: the reader reports it and the
    // node is discarded without a further message.
    QTemporaryDir dir;
    const QString broken = touch(dir, "broken.ttf");
    // The count of live nodes shows whether the discarded file node and anything below it were
    // really deleted.
    const int before = liveNodes;
    MessageCapture capture;
    EXPECT_EQ(app()->createFileNode(broken), nullptr);
    EXPECT_EQ(liveNodes, before);
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_TRUE(capture.lines().first().startsWith("[ERROR] "));
}

namespace {
// A file node whose tree is one node.
class OneNodeFile : public QZEBffFile
{
public:
    using QZEBffFile::QZEBffFile;
    // May run more than once: the first call creates the child, and later calls hand the same
    // child to updateChild, so a reload does not add a second one.
    void load() override
    {
        prepareUpdate();
        if (!child)
            child = new QZEBffNode(this, "OTF", 0);
        else
            updateChild(child);
        finishUpdate();
    }
    // Not an owning pointer: the node is created with this file node as its parent and is deleted
    // with it.
    QZEBffNode* child = nullptr;
};
} // namespace

TEST(FileNodeFactory, TheInstalledFactoryMakesTheNodes)
{
    const QString font = QString::fromStdString(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_FALSE(font.isEmpty());
    QStringList asked;
    // The factory is static and refers to the local list, so it has to be removed again before
    // this test ends.
    KestoApplication::setFileNodeFactory([&asked](const QString& path) -> QZEBffFile* {
        asked << path;
        return path.endsWith("DejaVuSans.ttf") ? new OneNodeFile(path, 0) : nullptr;
    });
    QZEBffFile* node = app()->createFileNode(font);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(dynamic_cast<OneNodeFile*>(node), nullptr);
    delete node;
    // A factory that makes nothing gives no node; the kind is checked first.
    QTemporaryDir dir;
    // The name passes the check of the kind, so the factory is asked and answers with null.
    EXPECT_EQ(app()->createFileNode(touch(dir, "other.otf")), nullptr);
    MessageCapture capture;
    // The suffix is refused before the factory is reached, which is why this path is missing from
    // the list of questions below.
    EXPECT_EQ(app()->createFileNode(touch(dir, "notes.txt")), nullptr);
    EXPECT_EQ(asked, (QStringList{font, dir.filePath("other.otf")}));

    // An empty factory brings the stand-in back.
    KestoApplication::setFileNodeFactory({});
    node = app()->createFileNode(font);
    EXPECT_EQ(dynamic_cast<OneNodeFile*>(node), nullptr);
    delete node;
    // The list still holds two entries although another node was made, so the removed factory was
    // not asked again.
    EXPECT_EQ(asked.size(), 2);
}

TEST(FileNodeFactory, SupportedFilesAreFontFilesThatCanBeRead)
{
    QTemporaryDir dir;
    MessageCapture capture;
    const std::string font = vorna::test::fontPath("DejaVuSans.ttf");
    ASSERT_FALSE(font.empty());
    EXPECT_TRUE(app()->isSupportedFile(QString::fromStdString(font)));
    // The suffix is compared without regard to case, and the content is not examined: this file
    // holds no font and still counts as supported.
    EXPECT_TRUE(app()->isSupportedFile(touch(dir, "Upper.TTC")));
    EXPECT_FALSE(app()->isSupportedFile(touch(dir, "notes.txt")));
    EXPECT_FALSE(app()->isSupportedFile(dir.filePath("missing.txt")));
    // A missing font file is not a font file: refused silently.
    EXPECT_FALSE(app()->isSupportedFile(dir.filePath("missing.otf")));
    // Asking whether a file is supported posts nothing, unlike createFileNode, which gives a
    // reason for each refusal.
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(FileDialogs, OpenDialogRemembersTheDirectoryOfTheFirstFile)
{
    clearTransferSettings();
    DialogAnswers answers;
    // One answer is queued for two dialogs. The second call finds none left and behaves as if the
    // user had cancelled.
    answers.answerFiles({"/a/one.ttf", "/b/two.otf", "/c/three.ttc"});
    const QStringList names = app()->getOpenFileNames();
    EXPECT_EQ(names, (QStringList{"/a/one.ttf", "/b/two.otf", "/c/three.ttc"}));
    ASSERT_EQ(answers.fileRequests.size(), 1);
    const QZEBFileDialogRequest& request = answers.fileRequests.first();
    EXPECT_EQ(request.kind, QZEBFileDialogRequest::OpenFiles);
    EXPECT_EQ(request.caption, "Select one or more files to open");
    // With no directory stored yet, the dialog starts in the current one.
    EXPECT_EQ(request.directory, QDir::current().absolutePath());
    EXPECT_EQ(request.filter, "All fonts (*.otf *.ttf *.otb *.ttc);;OpenType fonts (*.otf);;"
                              "TrueType fonts (*.ttf);;Bitmap fonts (*.otb);;TrueType font collections (*.ttc);;"
                              "All files (*)");
    EXPECT_EQ(request.selectedFilter, "All fonts (*.otf *.ttf *.otb *.ttc)");
    // The three files lie in three directories, and the first one decides which is remembered.
    EXPECT_EQ(QZEBSettings::value("/directory/font").toString(), "/a");

    // The next dialog starts there; a cancelled one changes nothing.
    EXPECT_TRUE(app()->getOpenFileNames().isEmpty());
    EXPECT_EQ(answers.fileRequests.last().directory, "/a");
    EXPECT_EQ(QZEBSettings::value("/directory/font").toString(), "/a");
}

TEST(FileDialogs, SaveDialogProposesTheFilePath)
{
    DialogAnswers answers;
    answers.answerFile("/x/saved.otf");
    QZEBffFile file(QStringLiteral("/x/font.otf"), 3);
    EXPECT_EQ(app()->getSaveFileName(&file), "/x/saved.otf");
    // Without a file the dialog still opens, with an empty proposal. No answer is left, so the
    // result is the empty name of a cancelled dialog.
    EXPECT_EQ(app()->getSaveFileName(nullptr), "");
    ASSERT_EQ(answers.fileRequests.size(), 2);
    EXPECT_EQ(answers.fileRequests[0].kind, QZEBFileDialogRequest::SaveFile);
    EXPECT_EQ(answers.fileRequests[0].caption, "Enter file name to save under");
    EXPECT_EQ(answers.fileRequests[0].directory, "/x/font.otf");
    EXPECT_EQ(answers.fileRequests[1].directory, "");
}

// A name typed without a suffix takes the chosen filter's, or with a filter
// of several the file's own; a name with a suffix, or one saved under "All
// files", stays as typed.
TEST(FileDialogs, SaveNameWithoutSuffixTakesTheFiltersSuffix)
{
    const struct {
        const char* file;
        const char* typed;
        const char* filter;   // the filter chosen when the dialog closes
        const char* saved;
    } cases[] = {
        {"/x/font.ttf", "/x/copy", "TrueType fonts (*.ttf)", "/x/copy.ttf"},
        {"/x/font.otf", "/x/copy", "OpenType fonts (*.otf)", "/x/copy.otf"},
        {"/x/fonts.ttc", "/x/copy", "TrueType font collections (*.ttc)", "/x/copy.ttc"},
        {"/x/font.ttf", "/x/copy", "OpenType fonts (*.otf)", "/x/copy.otf"},
        {"/x/font.ttf", "/x/copy", "All fonts (*.otf *.ttf *.otb *.ttc)", "/x/copy.ttf"},
        {"/x/font.otb", "/x/copy", "Bitmap fonts (*.otb)", "/x/copy.otb"},
        {"/x/font.ttf", "/x/copy", "All files (*)", "/x/copy"},
        {"/x/font.ttf", "/x/copy.bak", "TrueType fonts (*.ttf)", "/x/copy.bak"},
        {"/x/font.ttf", "", "TrueType fonts (*.ttf)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " under " + c.filter);
        DialogAnswers answers;
        // The second argument is the filter in force when the dialog closes, which may differ from
        // the one it opened with.
        answers.answerFile(QString::fromLatin1(c.typed), QString::fromLatin1(c.filter));
        QZEBffFile file(QString::fromLatin1(c.file), 3);
        // In the last case the dialog was cancelled. The empty name must stay empty, since a
        // suffix added to it would turn a cancel into a file called ".ttf".
        EXPECT_EQ(app()->getSaveFileName(&file), QString::fromLatin1(c.saved));
    }
}

// The standard save dialog, given what the program asks of it, proposes the
// file's own name: it renames the proposal to the first suffix of the filter
// it opens with, so a TrueType file must not open under "All fonts".
TEST(FileDialogs, SaveDialogKeepsTheFilesOwnSuffix)
{
    QTemporaryDir dir;
    // "FONT.TTF" shows that the case of the suffix is kept, and "font.dfont" that a suffix outside
    // the font filters is not replaced either.
    for (const char* name : {"font.ttf", "font.otf", "fonts.ttc", "font.otb", "FONT.TTF", "font.dfont"}) {
        SCOPED_TRACE(name);
        const QString path = touch(dir, QString::fromLatin1(name));
        DialogAnswers answers;
        QZEBffFile file(path, 3);
        // No answer is queued and the result does not matter; the call is made for the request it
        // leaves behind.
        app()->getSaveFileName(&file);
        ASSERT_EQ(answers.fileRequests.size(), 1);
        const QZEBFileDialogRequest& request = answers.fileRequests[0];
        EXPECT_EQ(request.directory, path);
        // As QFileDialog::getSaveFileName sets its dialog up.
        QFileDialog dialog(nullptr, request.caption, request.directory, request.filter);
        // A native dialog would not build Qt's own child widgets, and the name field searched for
        // below would not exist.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Must come before the filter is selected, because Qt adapts the suffix of the proposed
        // name to the filter just in save mode. In the other order the test would pass without
        // testing anything.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectNameFilter(request.selectedFilter);
        EXPECT_EQ(dialog.selectedNameFilter(), request.selectedFilter) << "a filter of the list";
        // The field is found by the object name that Qt gives it inside its own dialog.
        auto* proposed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(proposed, nullptr);
        EXPECT_EQ(proposed->text().toStdString(), name);
    }
}

TEST(ImportExport, CancelPostsOnlyTheNoteAndKeepsTheSettings)
{
    clearTransferSettings();
    DialogAnswers answers;
    MessageCapture capture;
    // A null target does no harm here: no answer is queued, so the command ends at the dialog
    // before the target matters.
    app()->importFile(nullptr, QZEBffSelection("/OTF"));
    app()->exportFile(nullptr, QZEBffSelection("/OTF"));
    EXPECT_EQ(capture.lines(), (QStringList{"[NOTE] Import file canceled by user.",
                                            "[NOTE] Exort file canceled by user."}));
    // Filter and directory are stored after a file has been chosen, so a cancelled dialog leaves
    // both keys absent.
    EXPECT_FALSE(QZEBSettings::contains("/filter/import"));
    EXPECT_FALSE(QZEBSettings::contains("/directory/cha"));
    ASSERT_EQ(answers.fileRequests.size(), 2);
    EXPECT_EQ(answers.fileRequests[0].kind, QZEBFileDialogRequest::OpenFile);
    EXPECT_EQ(answers.fileRequests[0].caption, "Select file to import");
    EXPECT_EQ(answers.fileRequests[0].filter, chaFilter + ";;" + feaFilter);
    EXPECT_EQ(answers.fileRequests[0].selectedFilter, chaFilter);
    EXPECT_EQ(answers.fileRequests[1].kind, QZEBFileDialogRequest::SaveFile);
    EXPECT_EQ(answers.fileRequests[1].caption, "Select file to export");
}

TEST(ImportExport, TheTypedSuffixNamesTheKindElseTheChosenFilter)
{
    clearTransferSettings();
    DialogAnswers answers;
    MessageCapture capture;
    QZEBffFile file(QStringLiteral("/x/font.otf"), 3);
    // The name has no suffix, so the chosen filter decides that this is a layout file.
    answers.answerFile("/data/cha/layout", chaFilter);
    app()->importFile(&file, QZEBffSelection("/OTF/head"));
    EXPECT_EQ(capture.lines(),
              (QStringList{"[NOTE] Import Zebwerk character layout file \"/data/cha/layout\".",
                           "[ERROR] Failed to import Zebwerk character layout file "
                           "\"/data/cha/layout\" to selection \"/OTF/head\"."}));
    // The import has failed, yet the filter and directory are remembered: they follow the user's
    // choice and not the outcome.
    EXPECT_EQ(QZEBSettings::value("/filter/import").toString(), chaFilter);
    EXPECT_EQ(QZEBSettings::value("/directory/cha").toString(), "/data/cha");
    EXPECT_FALSE(QZEBSettings::contains("/directory/fea"));

    // A ".fea" picked under the layout filter is read as a feature file, and
    // the next dialog opens with the feature filter.
    capture.clear();
    // The suffix wins over the chosen filter and is recognized in capitals too.
    answers.answerFile("/data/fea/layout.FEA", chaFilter);
    app()->importFile(&file, QZEBffSelection("/OTF/head"));
    EXPECT_EQ(capture.lines().value(0), "[NOTE] Import Adobe FDK feature file \"/data/fea/layout.FEA\".");
    EXPECT_EQ(QZEBSettings::value("/filter/import").toString(), feaFilter);
    EXPECT_EQ(QZEBSettings::value("/directory/fea").toString(), "/data/fea");

    // Exporting from a node that cannot write a layout file names both.
    capture.clear();
    answers.answerFile("/out/font.cha", chaFilter);
    app()->exportFile(&file, QZEBffSelection("/"));
    EXPECT_EQ(capture.lines(),
              (QStringList{"[NOTE] Export Zebwerk character layout file \"/out/font.cha\".",
                           "[ERROR] Failed to export Zebwerk character layout file "
                           "\"/out/font.cha\" from selection \"/\"."}));
    // Import and export share this key, so the export replaces "/data/cha", which the import above
    // had stored.
    EXPECT_EQ(QZEBSettings::value("/directory/cha").toString(), "/out");
}

TEST(ImportExport, ALayoutImportedForAFontOfACollectionNamesThatFont)
{
    clearTransferSettings();
    const QString font = QString::fromStdString(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_FALSE(font.isEmpty());
    std::unique_ptr<QZEBffFile> node(app()->createFileNode(font));
    ASSERT_NE(node, nullptr);
    auto* file = dynamic_cast<QZEBffFont*>(node.get());
    ASSERT_NE(file, nullptr);
    // Copied into a byte array, because glyphName returns a plain character pointer and the import
    // may change what it points to.
    const QByteArray firstOwn = file->glyphName(1, 0);
    QTemporaryDir dir;
    const QString layout = dir.filePath("second.cha");
    QFile text(layout);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The table gives glyph 1 the name "second"; the checks below look for it in one font of the
    // collection and not in the other.
    text.write("Version 002.000\nStarttable\nGlyInd;PSName\n1;second\nEndtable\n");
    // The file has to be closed before the import reads it, or the text could still be waiting in
    // the buffer.
    text.close();

    DialogAnswers answers;
    MessageCapture capture;
    answers.answerFile(layout, chaFilter);
    // "OTF2" in the path counts from 1 and means font index 1, so the new name must appear in
    // glyphName(1, 1) and leave index 0 as it was.
    app()->importFile(node.get(), QZEBffSelection("/TTC/OTF2"));
    EXPECT_EQ(capture.lines(),
              QStringList{QStringLiteral("[NOTE] Import Zebwerk character layout file \"%1\".").arg(layout)});
    EXPECT_STREQ(file->glyphName(1, 1), "second");
    EXPECT_EQ(QByteArray(file->glyphName(1, 0)), firstOwn);
}

TEST(ImportExport, FeatureFilesAndTheSharedDirectories)
{
    clearTransferSettings();
    DialogAnswers answers;
    MessageCapture capture;
    answers.answerFile("/data/fea/kern.fea", feaFilter);
    app()->importFile(nullptr, QZEBffSelection("/OTF"));
    // Without a target the tool gets a handle on no node and says so.
    EXPECT_EQ(capture.lines(),
              (QStringList{"[NOTE] Import Adobe FDK feature file \"/data/fea/kern.fea\".",
                           "[ERROR] Hatch Features, missing OTF main node."}));
    EXPECT_EQ(QZEBSettings::value("/filter/import").toString(), feaFilter);
    EXPECT_EQ(QZEBSettings::value("/directory/fea").toString(), "/data/fea");

    // The next import starts in the feature directory with the feature filter.
    app()->importFile(nullptr, QZEBffSelection("/OTF"));
    EXPECT_EQ(answers.fileRequests.last().directory, "/data/fea");
    EXPECT_EQ(answers.fileRequests.last().selectedFilter, feaFilter);

    // Export keeps its own filter but shares the directories.
    app()->exportFile(nullptr, QZEBffSelection("/OTF"));
    // The import filter is now the feature one, but nothing is stored for export, so its dialog
    // falls back to the layout filter. The directory follows that filter, and none is stored for
    // layout files yet.
    EXPECT_EQ(answers.fileRequests.last().selectedFilter, chaFilter);
    EXPECT_EQ(answers.fileRequests.last().directory, QDir::current().absolutePath());
    QZEBSettings::setValue("/directory/cha", "/shared/cha");
    app()->exportFile(nullptr, QZEBffSelection("/OTF"));
    EXPECT_EQ(answers.fileRequests.last().directory, "/shared/cha");

    capture.clear();
    // The suffix and the filter agree on a feature file here, which takes the export past the file
    // dialog to its second question.
    answers.answerFile("/out/x.fea", feaFilter);
    app()->exportFile(nullptr, QZEBffSelection("/OTF"));
    // The export first asks which tables to write; the test's dialogs are
    // not accepted, so the command ends there and touches no file.
    EXPECT_EQ(capture.lines().value(1), "[NOTE] Export feature file canceled by user.");
    EXPECT_FALSE(QFileInfo::exists("/out/x.fea"));
}

TEST(ViewerHooks, FontIndexFromTheNodePath)
{
    // The number after "OTF" counts from 1 and the index from 0, so "OTF12" gives 11 with both
    // digits read. A path without a numbered font, or with "/TTC" not at its start, gives 0.
    struct Case {
        const char* path;
        int index;
    } cases[] = {
        {"/TTC/OTF12/head", 11}, {"/TTC/OTF3", 2}, {"/TTC/OTF1/OS2", 0}, {"/TTC", 0},
        {"/TTC/TTCHeader", 0},   {"/OTF/head", 0}, {"/", 0},           {"", 0},
        {"/x/TTC/OTF4", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KestoApplication::fontIndexOfPath(c.path), c.index) << c.path;
}

TEST(ViewerHooks, ViewerMadeForAnEditorAndNothingElse)
{
    // Each hook must accept a null editor and answer with its neutral value: null, false, or the
    // root path.
    EXPECT_EQ(app()->createDisplay(nullptr), nullptr);
    EXPECT_FALSE(app()->printDisplay(nullptr));
    EXPECT_FALSE(app()->isDisplayEditor(nullptr));
    EXPECT_EQ(app()->displayNodePath(nullptr), "/");

    QWidget pane;
    QZEBffEditor treeEditor(nullptr, "/");
    QLabel tree(&pane);
    // This editor holds an ordinary label, so the hooks must tell a viewer by its kind and not by
    // the mere presence of a widget.
    treeEditor.placeWidget(&pane, &tree);
    EXPECT_FALSE(app()->isDisplayEditor(&treeEditor));
    EXPECT_FALSE(app()->isDisplayWidget(&tree));
    EXPECT_FALSE(app()->printDisplay(&treeEditor));
    EXPECT_TRUE(app()->displaySelection(&treeEditor).nodePathBytes().isEmpty());

    QZEBffEditor editor(nullptr, "/TTC/OTF2/head");
    // The parent has to be set before the viewer is made, since createDisplay builds the widget as
    // a child of the editor's parent widget. The pane then owns the viewer and deletes it.
    editor.setParentWidget(&pane);
    QWidget* widget = app()->createDisplay(&editor);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), &pane);
    EXPECT_EQ(editor.widget(), widget);
    EXPECT_TRUE(app()->isDisplayWidget(widget));
    EXPECT_TRUE(app()->isDisplayEditor(&editor));
    EXPECT_TRUE(app()->printDisplay(&editor));

    // The viewer's focus reaches the editor.
    auto* display = qobject_cast<OTFFontDisplay*>(widget);
    // Emitting the signal by hand replaces a real focus change, which would depend on the window
    // system.
    emit display->focusChanged(true);
    EXPECT_TRUE(editor.hasFocus());
    // Without a font file behind the editor the viewer stands for no font.
    app()->updateDisplay(&editor);
    // The editor was made with a null file, so the update finds no font although the path names
    // one, and the selection stays empty too.
    EXPECT_EQ(display->otf(), nullptr);
    EXPECT_TRUE(app()->displaySelection(&editor).nodePathBytes().isEmpty());
}
