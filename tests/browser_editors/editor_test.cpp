// The editor base: widget change steps, placing, title, focus editor, edit
// types and the default commands.
#include "browser/QZEBffEditor.h"
#include "browser/QZEBffEditorInterface.h"
#include "browser/QZEBffWidgetInterface.h"
#include "datatree/QZEBffFile.h"
#include "support/MessageCapture.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using vorna::test::MessageCapture;

namespace {

// An editor that builds a label: kept and refreshed in place while
// `keep` holds, dropped (and replaced unless `none`) otherwise.
class LabelEditor : public QZEBffEditor
{
public:
    using QZEBffEditor::QZEBffEditor;

    // The drop and the placement both happen between beginWidgetChange and endWidgetChange, so one
    // makeWidget that deletes a label and builds another counts as a single change. The tests
    // below rely on that: a replacement raises the widgetChanged count by one, not two.
    void makeWidget() override
    {
        ++makes;
        beginWidgetChange();
        // `none` wins over `keep`: with both set the old label still goes, and the condition below
        // then builds nothing.
        if (!keep || none)
            dropWidget();
        // After a drop widget() is null, so this one condition covers both the first build and a
        // replacement. A kept label skips the block, which is the refresh in place.
        if (!widget() && !none) {
            auto* label = new QLabel(QStringLiteral("label"));
            // parentWidget() may be null here; the label is then left as a window of its own until
            // setParentWidget is called.
            placeWidget(parentWidget(), label);
            setWidgetPointer(label);
        }
        endWidgetChange();
    }
    using QZEBffEditor::builtKind;

    // Counts the calls of makeWidget, not the labels built, so a refresh in place raises it too.
    int makes = 0;
    bool keep = true;
    bool none = false;
};

// Makes a file node that only carries a path and an access value; the constructor gets an empty
// name and the path is filled in afterwards. The access value shows in the title: 1 adds "(read
// only)", 3 adds nothing.
std::unique_ptr<QZEBffFile> fileAt(const char* path, int access)
{
    auto file = std::make_unique<QZEBffFile>(QString(), access);
    // The path as the user's system spells it, not made absolute here.
    file->filePath = QString::fromLatin1(path);
    return file;
}

} // namespace

TEST(EditorBase, NewEditorHoldsPathAndFileAndBuildsNothing)
{
    // The editor is given a raw pointer, so the file is declared first and is destroyed after it.
    auto file = fileAt("/tmp/a.otf", 3);
    QZEBffEditor editor(file.get(), "/OTF/head", nullptr, "BrowserEditor");
    EXPECT_EQ(editor.objectName(), QStringLiteral("BrowserEditor"));
    EXPECT_EQ(editor.nodePath(), QByteArray("/OTF/head"));
    EXPECT_EQ(editor.file(), file.get());
    EXPECT_EQ(editor.editType(), QZEBffEditor::EditNone);
    EXPECT_EQ(editor.widget(), nullptr);
    EXPECT_EQ(editor.parentWidget(), nullptr);
    EXPECT_EQ(editor.editTitle(), QString());
    // The plain file node has no "OTF" child.
    EXPECT_EQ(editor.node(), nullptr);
    // With no widget to ask, the selection consists of the editor's own path and has no range.
    const QZEBffSelection selection = editor.selection();
    EXPECT_EQ(selection.nodePathBytes(), QByteArray("/OTF/head"));
    EXPECT_FALSE(selection.hasRange());
    // With no file there is no tree to search, and node() has to answer null even for the root
    // path.
    QZEBffEditor orphan(nullptr, "/");
    EXPECT_EQ(orphan.node(), nullptr);
}

TEST(EditorBase, TitleIsFilePathReadOnlyMarkAndNodePath)
{
    // The title is the concatenation of three parts: "C:/fonts/b.ttf", "(read only)" and "/OTF"
    // give the second row's result. In the last row the access value is unused, because no file is
    // made.
    struct Case {
        const char* file;
        int access;
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"C:/fonts/a.otf", 3, "/OTF/head", "C:/fonts/a.otf/OTF/head"},
        {"C:/fonts/b.ttf", 1, "/OTF", "C:/fonts/b.ttf(read only)/OTF"},
        {nullptr, 0, "/OTF", "no file/OTF"},
    };
    for (const Case& c : cases) {
        auto file = c.file ? fileAt(c.file, c.access) : nullptr;
        LabelEditor editor(file.get(), c.path);
        // The spy is attached before the first setEditType, so the title set by the first build is
        // the one signal counted.
        QSignalSpy titles(&editor, &QZEBffEditor::editTitleChanged);
        editor.setEditType(QZEBffEditor::EditTables);
        EXPECT_EQ(editor.editTitle(), QString::fromLatin1(c.title)) << c.path;
        EXPECT_EQ(titles.count(), 1) << c.path;
        // A remake with the same title announces nothing.
        editor.makeWidget();
        EXPECT_EQ(titles.count(), 1) << c.path;
    }
}

TEST(EditorBase, SetEditTitleAnnouncesOnlyAChange)
{
    LabelEditor editor(nullptr, "/");
    QSignalSpy titles(&editor, &QZEBffEditor::editTitleChanged);
    // No widget has been built yet, so there is nothing to carry the title and no signal may be
    // sent.
    editor.setEditTitle(QStringLiteral("without widget"));
    EXPECT_EQ(titles.count(), 0);
    editor.setEditType(QZEBffEditor::EditTables);
    // Building the widget announces a title of its own; without the clear it would be counted
    // along with "one".
    titles.clear();
    editor.setEditTitle(QStringLiteral("one"));
    editor.setEditTitle(QStringLiteral("one"));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toString(), QStringLiteral("one"));
    EXPECT_EQ(editor.widget()->windowTitle(), QStringLiteral("one"));
}

TEST(EditorBase, EditTypeRebuildsOnlyWhenItChanges)
{
    LabelEditor editor(nullptr, "/");
    // EditNone is the type a new editor starts with, so this is no change and makeWidget must not
    // run.
    editor.setEditType(QZEBffEditor::EditNone);
    EXPECT_EQ(editor.makes, 0);
    editor.setEditType(QZEBffEditor::EditTables);
    EXPECT_EQ(editor.makes, 1);
    editor.setEditType(QZEBffEditor::EditTables);
    EXPECT_EQ(editor.makes, 1);
    // The cast allows a plain number as type. The change from EditTables runs makeWidget a second
    // time, and builtKind then reports the type the widget was made for.
    editor.setEditType(QZEBffEditor::EditType(5));
    EXPECT_EQ(editor.makes, 2);
    EXPECT_EQ(editor.builtKind(), 5);
    EXPECT_EQ(editor.editType(), QZEBffEditor::EditType(5));
}

TEST(EditorBase, WidgetChangedOnlyForAnotherObject)
{
    LabelEditor editor(nullptr, "/");
    QSignalSpy changes(&editor, &QZEBffEditor::widgetChanged);
    editor.setEditType(QZEBffEditor::EditTables);
    ASSERT_EQ(changes.count(), 1);
    QWidget* first = editor.widget();
    EXPECT_EQ(changes.at(0).at(0).value<QWidget*>(), first);

    editor.makeWidget();  // refreshed in place
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(editor.widget(), first);

    editor.keep = false;  // replaced: possibly at the freed address
    editor.makeWidget();
    // The replacement is checked by the signal count and not by comparing with `first`: the new
    // label may be allocated where the deleted one was, and the addresses would then be equal
    // although the objects differ.
    EXPECT_EQ(changes.count(), 2);
    ASSERT_NE(editor.widget(), nullptr);

    editor.none = true;  // dropped without a replacement
    editor.makeWidget();
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(2).at(0).value<QWidget*>(), nullptr);
    EXPECT_EQ(editor.widget(), nullptr);

    // The base builds nothing and announces nothing, even when it drops.
    QZEBffEditor base(nullptr, "/");
    QWidget pane;
    auto* label = new QLabel;
    // The label reaches the base through placeWidget alone. The later setEditType has to delete
    // it, which the QPointer shows by turning null, and still send no widgetChanged.
    base.placeWidget(&pane, label);
    QPointer<QLabel> watch(label);
    QSignalSpy baseChanges(&base, &QZEBffEditor::widgetChanged);
    base.setEditType(QZEBffEditor::EditTables);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(base.widget(), nullptr);
    EXPECT_EQ(baseChanges.count(), 0);
}

TEST(EditorBase, VisibleFlagFollowsTheWidgetThroughRemakes)
{
    QWidget pane;
    // isVisible holds only when the ancestors are visible as well, so the pane must be shown first
    // or the checks for true could not pass.
    pane.show();
    LabelEditor editor(nullptr, "/");
    // With `keep` off each makeWidget yields a new label, so visibility has to be carried over by
    // the editor and cannot simply remain on the old widget.
    editor.keep = false;
    editor.setParentWidget(&pane);
    editor.setEditType(QZEBffEditor::EditTables);
    EXPECT_FALSE(editor.widget()->isVisible());
    editor.show();
    EXPECT_TRUE(editor.widget()->isVisible());
    editor.makeWidget();
    EXPECT_TRUE(editor.widget()->isVisible());
    editor.hide();
    // The hidden state is carried over in the same way: the new label must not appear just because
    // its pane is visible.
    editor.makeWidget();
    EXPECT_FALSE(editor.widget()->isVisible());
}

TEST(EditorBase, PlacingIntoParents)
{
    // Mode 0: a parent without layout gets a vertical box.
    {
        QWidget pane;
        LabelEditor editor(nullptr, "/");
        editor.setEditType(QZEBffEditor::EditTables);
        // The widget was built before a parent was set, so setParentWidget has to move an existing
        // widget and not merely store the pointer.
        EXPECT_EQ(editor.widget()->parentWidget(), nullptr);
        editor.setParentWidget(&pane);
        EXPECT_EQ(editor.widget()->parentWidget(), &pane);
        EXPECT_NE(qobject_cast<QVBoxLayout*>(pane.layout()), nullptr);
        EXPECT_EQ(editor.parentWidget(), &pane);
    }
    // Mode 1: into the layout of the main window's central widget.
    {
        QMainWindow window;
        auto* central = new QWidget;
        new QVBoxLayout(central);
        window.setCentralWidget(central);
        LabelEditor editor(nullptr, "/");
        editor.setEditType(QZEBffEditor::EditTables);
        editor.setParentWidget(&window, QZEBffEditor::PlaceInCentralWidget);
        EXPECT_EQ(editor.widget()->parentWidget(), central);
        // The stored parent is the widget that really holds the label, the central one, and not
        // the window that was passed in.
        EXPECT_EQ(editor.parentWidget(), central);
    }
    // Mode 1 with a central widget without layout: left unplaced, and the
    // stored parent is the widget's own (none).
    {
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        LabelEditor editor(nullptr, "/");
        editor.setEditType(QZEBffEditor::EditTables);
        editor.setParentWidget(&window, QZEBffEditor::PlaceInCentralWidget);
        EXPECT_EQ(editor.widget()->parentWidget(), nullptr);
        EXPECT_EQ(editor.parentWidget(), nullptr);
    }
    // Mode 2: a clone's widget stays a window of its own.
    {
        QMainWindow window;
        LabelEditor editor(nullptr, "/");
        editor.setEditType(QZEBffEditor::EditTables);
        editor.setParentWidget(&window, QZEBffEditor::PlaceNowhere);
        EXPECT_EQ(editor.widget()->parentWidget(), nullptr);
    }
    // Without a widget the parent is only stored; a null parent places
    // nothing.
    {
        QWidget pane;
        LabelEditor editor(nullptr, "/");
        // No edit type was set, so no label exists yet; the pane is remembered for the makeWidget
        // that comes later.
        editor.setParentWidget(&pane);
        EXPECT_EQ(editor.parentWidget(), &pane);
        QLabel loose;
        editor.placeWidget(nullptr, &loose);
        EXPECT_EQ(loose.parentWidget(), nullptr);
    }
}

TEST(EditorBase, GeometryGoesToTheParentWhenThereIsOne)
{
    QWidget pane;
    LabelEditor editor(nullptr, "/");
    editor.setEditType(QZEBffEditor::EditTables);
    const QRect alone(10, 20, 300, 200);
    // Without a parent the label is a window itself and takes the rectangle directly.
    editor.setGeometry(alone);
    EXPECT_EQ(editor.widget()->geometry(), alone);
    editor.setParentWidget(&pane);
    const QRect placed(5, 6, 400, 300);
    // The same call now moves the pane, while the label keeps the place its layout gives it in the
    // pane's own coordinates.
    editor.setGeometry(placed);
    EXPECT_EQ(pane.geometry(), placed);
    EXPECT_NE(editor.widget()->geometry(), placed);
}

TEST(EditorBase, WidgetOrParentDestroyedElsewhereIsForgotten)
{
    LabelEditor editor(nullptr, "/");
    // The pane is on the heap because the test deletes it; a QWidget deletes its children, so the
    // label inside it dies in the same step.
    auto* pane = new QWidget;
    editor.setEditType(QZEBffEditor::EditTables);
    editor.setParentWidget(pane);
    delete pane;  // takes the widget with it
    EXPECT_EQ(editor.parentWidget(), nullptr);
    EXPECT_EQ(editor.widget(), nullptr);
    // Both pointers are null by now, so this builds a fresh label without a parent, which can then
    // be deleted on its own.
    editor.makeWidget();
    ASSERT_NE(editor.widget(), nullptr);
    delete editor.widget();
    EXPECT_EQ(editor.widget(), nullptr);
}

TEST(EditorBase, ToolTypesAreFourToSix)
{
    LabelEditor editor(nullptr, "/");
    const struct {
        int type;
        // The range is closed at both ends: 3 and 7 are the nearest values outside it, and -4
        // makes sure that the sign counts.
        bool tool;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true},
                 {5, true},  {6, true},  {7, false}, {-1, false}, {-4, false}};
    for (const auto& c : cases) {
        editor.setEditType(QZEBffEditor::EditType(c.type));
        EXPECT_EQ(editor.isToolType(), c.tool) << c.type;
    }
}

TEST(EditorBase, FocusEditorIsTheLastThatGainedTheFocus)
{
    auto a = std::make_unique<LabelEditor>(nullptr, "/a");
    LabelEditor b(nullptr, "/b");
    // focusEditor is static and shared by all editors, so it is cleared first to be independent of
    // what ran earlier.
    QZEBffEditor::focusEditor = nullptr;
    a->setFocus();
    EXPECT_EQ(QZEBffEditor::focusEditor, a.get());
    EXPECT_TRUE(a->hasFocus());
    // Losing the widget focus does not give up the role; it stays with `a` until another editor
    // gains the focus or clearFocus is called on `a`.
    a->updateFocus(false);
    EXPECT_TRUE(a->hasFocus());
    b.updateFocus(true);
    EXPECT_TRUE(b.hasFocus());
    EXPECT_FALSE(a->hasFocus());
    a->clearFocus();  // not the focus editor: nothing changes
    EXPECT_TRUE(b.hasFocus());
    b.clearFocus();
    EXPECT_EQ(QZEBffEditor::focusEditor, nullptr);
    a->updateFocus(true);
    // `a` is destroyed while it is the focus editor. The static pointer must be reset with it, or
    // it would be left dangling.
    a.reset();
    EXPECT_EQ(QZEBffEditor::focusEditor, nullptr);
}

TEST(EditorBase, DefaultCommandsReportOrDoNothing)
{
    QZEBffEditor editor(nullptr, "/OTF/head");
    MessageCapture messages;
    editor.copy();
    editor.cut();
    editor.paste();
    editor.create();
    editor.fixup(3);
    editor.setNodeSelected("/OTF");
    editor.setNoSelection();
    // These commands are silent in the base; the three that follow each post one error naming the
    // node path, in the order of the calls.
    EXPECT_EQ(messages.posts(), 0);
    editor.importFile();
    editor.exportFile();
    editor.print();
    EXPECT_EQ(messages.lines(),
              (QStringList{"[ERROR] Don't know how to import file to node \"/OTF/head\".",
                           "[ERROR] Don't know how to export node \"/OTF/head\" to file.",
                           "[ERROR] Don't know how to print node \"/OTF/head\"."}));
    // Without a browser application no widget is a display.
    EXPECT_FALSE(editor.isDisplayWidget());
}

TEST(EditorBase, InterfaceSlotsReachALinkedWidgetInterfaceOnly)
{
    // Each override writes its name and arguments as text, so one list shows which slot reached
    // which handler and in what order.
    struct Recorder : QZEBffWidgetInterface {
        QStringList calls;
        void handleWatchFormat(const char* path) override { calls << QString("watch %1").arg(path); }
        void handleChangeFormat(int r, int c) override { calls << QString("change %1 %2").arg(r).arg(c); }
        void handleTellNode(int r, int c) override { calls << QString("tell %1 %2").arg(r).arg(c); }
        void handleTellItem(QTreeWidgetItem*) override { calls << "item"; }
        void handleEditSelChanged() override { calls << "selection"; }
    } recorder;
    QZEBffEditorInterface editor(nullptr, "x");
    // No interface is linked yet, so both calls must end in the editor without reaching a handler.
    editor.watchFormat("/a");
    editor.editSelChanged();
    EXPECT_TRUE(recorder.calls.isEmpty());
    editor.setWidgetInterface(&recorder);
    editor.watchFormat("/a");
    editor.changeFormat(1, 2);
    editor.tellNode(3, 4);
    // The cast picks the overload that takes a tree item. Null will do, since the recorder does
    // not look at the item.
    editor.tellNode(static_cast<QTreeWidgetItem*>(nullptr));
    editor.editSelChanged();
    EXPECT_EQ(recorder.calls, (QStringList{"watch /a", "change 1 2", "tell 3 4", "item", "selection"}));
}
