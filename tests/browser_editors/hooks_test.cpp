// The editors under a browser application whose display hooks are recorded:
// the display editor asks the application for its display, node path,
// selection and printing; the Edit commands hand the editor's selection to
// the file node with the levels the menu implies; the browser editor passes
// its calls on to the browser widget, or drops them when it has none.
#include "editors_fixtures.h"

#include "browser/QZEBffBrowser.h"
#include "browser/QZEBffBrowserApplication.h"
#include "browser/QZEBffBrowserWidget.h"
#include "browser/QZEBffEditorStructTable.h"
#include "browser/QZEBffEditorTreeWidget.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffFile.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"
#include "widgets/QZEBffWidget.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

using namespace editors_test;
using vorna::test::MessageCapture;

namespace {

// Offers a label as the display of every editor (or none), names the node
// the display shows and records which hooks ran.
class HookApplication : public QZEBffBrowserApplication
{
public:
    using QZEBffBrowserApplication::QZEBffBrowserApplication;

    // A display is recognised by the object name that createDisplay gives it. A null widget is
    // none, which lets isDisplayEditor pass on the widget of an editor that has nothing built.
    bool isDisplayWidget(QWidget* widget) override
    {
        return widget && widget->objectName() == QLatin1String("display");
    }
    bool isDisplayEditor(QZEBffEditor* editor) override { return editor && isDisplayWidget(editor->widget()); }
    // Differs from the paths the editors are built with, so a test can tell whether a path came
    // from the display or from the editor.
    QByteArray displayNodePath(QZEBffEditor*) override { return "/"; }
    // The call is recorded before the offer is checked, so a refused request also leaves "create"
    // in the list.
    QWidget* createDisplay(QZEBffEditor* editor) override
    {
        calls << "create";
        if (!offerDisplay)
            return nullptr;
        auto* display = new QLabel(QStringLiteral("font"), editor->parentWidget());
        // The name is set before the label is placed and returned, so isDisplayWidget already
        // knows it if it is asked during those steps.
        display->setObjectName(QStringLiteral("display"));
        editor->placeWidget(editor->parentWidget(), display);
        return display;
    }
    void updateDisplay(QZEBffEditor*) override { calls << "update"; }
    // The result tells the editor whether the display took over the printing; on false the editor
    // reports an error itself.
    bool printDisplay(QZEBffEditor*) override
    {
        calls << "print";
        return printing;
    }
    // A path and range that no editor here has by itself: a selection of "/OTF" with 2 to 3 can
    // only come from this hook.
    QZEBffSelection displaySelection(QZEBffEditor*) override { return QZEBffSelection("/OTF", 2, 3); }

    QStringList calls;
    bool offerDisplay = true;
    bool printing = false;
};

// The static_cast checks nothing. It relies on the application instance being the HookApplication
// named in VORNA_TEST_APPLICATION below.
HookApplication* hooks() { return static_cast<HookApplication*>(QZEBffBrowserApplication::instance()); }

// The application object is shared by the tests, so calls and switches left by one would show up
// in the next. A test that reads or sets them creates this object first.
struct ResetHooks {
    ResetHooks()
    {
        hooks()->calls.clear();
        hooks()->offerDisplay = true;
        hooks()->printing = false;
    }
};

// A file node that records the Edit operations the editors call on it;
// copying succeeds as copyWorks says.
class RecordingFile : public QZEBffFile
{
public:
    RecordingFile() : QZEBffFile(QString(), 3) {}
    bool copyWorks = true;

    // The path comes first and the range follows only if there is one: a range from 2 to 3 on
    // "/OTF" reads "/OTF[2-3]", a selection without a range just "/OTF".
    static QString text(const QZEBffSelection& s)
    {
        QString t = QString::fromLatin1(s.nodePathBytes());
        if (s.hasRange())
            t += QStringLiteral("[%1-%2]").arg(s.first()).arg(s.last());
        return t;
    }
    // The flag is written as a number, so "remove /OTF/gasp/List 1 1" means level 1 with notify
    // true.
    void remove(const QZEBffSelection& s, int level, bool notify) override
    {
        calls << QStringLiteral("remove %1 %2 %3").arg(text(s)).arg(level).arg(notify);
    }
    // Writes down whether the application's clipboard was passed and how many entries it held at
    // that moment. A count of 0 after setData shows that the editor emptied it before copying.
    bool copy(QZEBClipboard* clipboard, const QZEBffSelection& s) override
    {
        calls << QStringLiteral("copy %1 %2 %3")
                     .arg(text(s))
                     .arg(clipboard == QZEBffWidget::clipboard() ? "app" : "other")
                     .arg(clipboard->count());
        return copyWorks;
    }
    void paste(QZEBClipboard* clipboard, const QZEBffSelection& s, int level, bool notify) override
    {
        calls << QStringLiteral("paste %1 %2 %3 %4")
                     .arg(text(s))
                     .arg(clipboard == QZEBffWidget::clipboard() ? "app" : "other")
                     .arg(level)
                     .arg(notify);
    }
    void grow(const QZEBffSelection& s, int level, bool notify) override
    {
        calls << QStringLiteral("grow %1 %2 %3").arg(text(s)).arg(level).arg(notify);
    }
    void fixup(const QZEBffSelection& s, int level, bool notify) override
    {
        calls << QStringLiteral("fixup %1 %2 %3").arg(text(s)).arg(level).arg(notify);
    }

    QStringList calls;
};

} // namespace

VORNA_TEST_APPLICATION(HookApplication)

TEST(DisplayHooks, DisplayEditorShowsTheApplicationsDisplayAndFollowsIt)
{
    ResetHooks reset;
    auto font = openFont("DejaVuSans.ttf");
    QWidget pane;
    // The editor starts on "/OTF/head", while the display answers "/", so the path checks below
    // show the switch.
    QZEBffDrawWindow editor(font->file.get(), "/OTF/head", nullptr, "BrowserEditor");
    editor.setParentWidget(&pane);
    QSignalSpy changes(&editor, &QZEBffEditor::widgetChanged);

    editor.setEditType(QZEBffEditor::EditDisplay);
    // A QPointer, because the display is deleted later in the test and the check then needs a
    // pointer that turns null.
    QPointer<QWidget> display = editor.widget();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->objectName(), QStringLiteral("display"));
    EXPECT_EQ(display->parentWidget(), &pane);
    // The order matters: the display is created first and then updated, also on the very first
    // build.
    EXPECT_EQ(hooks()->calls, (QStringList{"create", "update"}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(editor.isDisplayWidget());
    // Path, node, title and selection are those of the display.
    EXPECT_EQ(editor.nodePath(), QByteArray("/"));
    EXPECT_EQ(editor.node(), font->file.get());
    EXPECT_EQ(editor.editTitle(), font->file->filePath + "/");
    const QZEBffSelection chosen = editor.selection();
    EXPECT_EQ(chosen.nodePathBytes(), QByteArray("/OTF"));
    EXPECT_EQ(chosen.first(), 2u);
    EXPECT_EQ(chosen.last(), 3u);

    // A remake keeps the display and only updates it.
    hooks()->calls.clear();
    // Without a change of type the existing display is reused, so neither "create" nor
    // widgetChanged may occur again.
    editor.makeWidget();
    EXPECT_EQ(editor.widget(), display.data());
    EXPECT_EQ(hooks()->calls, QStringList{"update"});
    EXPECT_EQ(changes.count(), 1);

    // Printing is the display's when it accepts.
    MessageCapture messages;
    // Once the hook accepts, the editor must not post its own error as well.
    hooks()->printing = true;
    editor.print();
    EXPECT_EQ(messages.posts(), 0);

    // Tables replace the display; the application is still asked to print
    // first, and its refusal is reported with the editor's path.
    editor.setEditType(QZEBffEditor::EditTables);
    EXPECT_TRUE(display.isNull());
    EXPECT_NE(qobject_cast<QZEBffEditorTreeWidget*>(editor.widget()), nullptr);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(editor.isDisplayWidget());
    // Clears the list so that "print" stands alone and proves that the hook is asked even while
    // tables are shown.
    hooks()->calls.clear();
    hooks()->printing = false;
    editor.print();
    EXPECT_EQ(hooks()->calls, QStringList{"print"});
    // The editor was built on "/OTF/head", but the message names "/": the path taken from the
    // display stays after the tables have replaced it.
    EXPECT_EQ(messages.lines(), QStringList{"[ERROR] Don't know how to print node \"/\"."});
}

TEST(DisplayHooks, NoDisplayFromTheApplicationLeavesNoWidget)
{
    ResetHooks reset;
    auto font = openFont("DejaVuSans.ttf");
    QWidget pane;
    QZEBffDrawWindow editor(font->file.get(), "/OTF/head/Struct", nullptr, "BrowserEditor");
    editor.setParentWidget(&pane);
    // Starts from a real table, so that the later switch has a widget to remove even though
    // nothing takes its place.
    editor.setEditType(QZEBffEditor::EditTables);
    QPointer<QWidget> table = editor.widget();
    ASSERT_NE(qobject_cast<QZEBffEditorStructTable*>(table), nullptr);
    QSignalSpy changes(&editor, &QZEBffEditor::widgetChanged);

    hooks()->offerDisplay = false;
    MessageCapture messages;
    editor.setEditType(QZEBffEditor::EditDisplay);
    EXPECT_TRUE(table.isNull());
    EXPECT_EQ(editor.widget(), nullptr);
    // One signal with null covers the whole step: the table went and no display came.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QWidget*>(), nullptr);
    // The update is requested even after createDisplay returned null, so that hook has to cope
    // with an editor without a widget.
    EXPECT_EQ(hooks()->calls, (QStringList{"create", "update"}));
    EXPECT_EQ(messages.posts(), 0);
    // Not a display editor: its own path and the path-only selection stay.
    EXPECT_EQ(editor.nodePath(), QByteArray("/OTF/head/Struct"));
    EXPECT_EQ(editor.selection().nodePathBytes(), QByteArray("/OTF/head/Struct"));
    EXPECT_FALSE(editor.selection().hasRange());
}

TEST(DisplayHooks, NestedTablesSelectionReachesTheApplicationsActions)
{
    ResetHooks reset;
    auto font = openFont("DejaVuSans.ttf");
    auto editor = editorOn(font->file.get(), "/OTF/gasp/List", QZEBffEditor::EditNestedTables);
    // The selectionChanged signal checked below belongs to QZEBffWidget, so the built widget has
    // to be of that class; the cast gives null if it is not.
    auto* grid = qobject_cast<QZEBffWidget*>(editor->widget());
    ASSERT_NE(grid, nullptr);
    // The connection exists exactly once.
    EXPECT_TRUE(QObject::disconnect(grid, &QZEBffWidget::selectionChanged, hooks(),
                                    &QZEBffBrowserApplication::enableDisableActions));
    EXPECT_FALSE(QObject::disconnect(grid, &QZEBffWidget::selectionChanged, hooks(),
                                     &QZEBffBrowserApplication::enableDisableActions));
}

TEST(EditCommands, HandTheSelectionToTheFileNode)
{
    RecordingFile file;
    // No edit type is set, so there is no widget. The commands have to work from the path alone,
    // which is why no recorded selection has a range.
    QZEBffDrawWindow editor(&file, "/OTF/gasp/List");
    // Puts an entry on the clipboard first; otherwise a recorded count of 0 would not prove that
    // copy cleared it.
    QZEBffWidget::clipboard()->setData("x", 1, "fmt");
    editor.copy();
    editor.cut();
    // A cut whose copy failed removes nothing: the rows would be lost.
    file.copyWorks = false;
    // Filled again, because the earlier commands left the clipboard empty and the recorder adds
    // nothing to it.
    QZEBffWidget::clipboard()->setData("x", 1, "fmt");
    editor.cut();
    editor.paste();
    editor.create();
    editor.fixup(3);
    editor.fixup(5);
    // The first cut gives the second copy and the remove. The failing cut gives the third copy
    // with no remove after it, and paste follows at once. Paste and create use level 1 like
    // remove, while fixup passes its own argument on unchanged.
    EXPECT_EQ(file.calls, (QStringList{
                              "copy /OTF/gasp/List app 0",
                              "copy /OTF/gasp/List app 0",
                              "remove /OTF/gasp/List 1 1",
                              "copy /OTF/gasp/List app 0",
                              "paste /OTF/gasp/List app 1 1",
                              "grow /OTF/gasp/List 1 1",
                              "fixup /OTF/gasp/List 3 1",
                              "fixup /OTF/gasp/List 5 1",
                          }));

    // Sort and fix-up never act on the whole file.
    QZEBffDrawWindow root(&file, "/");
    file.calls.clear();
    root.fixup(3);
    root.fixup(5);
    root.create();
    // Both fix-ups on "/" leave no trace, but create is still allowed there and is the only entry.
    EXPECT_EQ(file.calls, QStringList{"grow / 1 1"});
}

TEST(BrowserEditor, PassesTheEditTypeOnAndKeepsItsWidget)
{
    ResetHooks reset;
    QZEBffBrowser browser(nullptr, nullptr, nullptr, "browser");
    EXPECT_EQ(browser.objectName(), QStringLiteral("browser"));
    // The browser widget exists right after construction, without any setEditType, unlike the
    // widgets of the other editors.
    auto* widget = browser.browserWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName(), QStringLiteral("browserwidget"));
    QSignalSpy changes(&browser, &QZEBffEditor::widgetChanged);

    browser.setEditType(QZEBffEditor::EditNestedTables);
    EXPECT_EQ(browser.editType(), QZEBffEditor::EditNestedTables);
    EXPECT_EQ(widget->tableEditType(), QZEBffEditor::EditNestedTables);
    browser.setEditType(QZEBffEditor::EditTextDump);
    EXPECT_EQ(widget->tableEditType(), QZEBffEditor::EditTextDump);
    // The edit type goes to the table side only; the tool side still has EditDisplay after both
    // changes.
    EXPECT_EQ(widget->toolEditType(), QZEBffEditor::EditDisplay);
    // A remake must return the same browser widget. The spy has been counting since before the
    // first setEditType, so 0 covers the type changes too.
    browser.makeWidget();
    EXPECT_EQ(browser.widget(), widget);
    EXPECT_EQ(changes.count(), 0);

    // The browser widget's caption is the editor's title.
    QSignalSpy titles(&browser, &QZEBffEditor::editTitleChanged);
    // The signal is emitted by hand in place of a real change of caption. The editor must take
    // over the text and announce it once.
    emit widget->editCaptionChanged(QStringLiteral("/tmp/a.otf/OTF"));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(browser.editTitle(), QStringLiteral("/tmp/a.otf/OTF"));
}

TEST(BrowserEditor, WithoutItsWidgetEveryCallIsDropped)
{
    ResetHooks reset;
    QZEBffBrowser browser(nullptr, nullptr, nullptr, "browser");
    // Deletes the widget behind the editor's back; the editor must notice this and answer null
    // from then on.
    delete browser.widget();
    ASSERT_EQ(browser.widget(), nullptr);
    MessageCapture messages;
    browser.setEditType(QZEBffEditor::EditTextDump);
    // The type is still stored although there is no widget to pass it to.
    EXPECT_EQ(browser.editType(), QZEBffEditor::EditTextDump);
    browser.makeWidget();
    browser.copy();
    browser.cut();
    browser.paste();
    browser.create();
    browser.fixup(3);
    browser.selectParent();
    browser.open();
    // The path does not exist, so an attempt to open it could end in an error message; the count
    // of 0 below shows that none was posted.
    browser.openPath(QStringLiteral("/nonexistent/a.otf"));
    browser.close();
    browser.closeAll();
    browser.print();
    browser.importFile();
    browser.exportFile();
    browser.save();
    browser.saveAs();
    browser.saveAll();
    // Dropped calls are silent: even print, importFile and exportFile, which post errors in the
    // base editor, leave no message here, and no display hook runs.
    EXPECT_EQ(messages.posts(), 0);
    EXPECT_TRUE(hooks()->calls.isEmpty());
}
