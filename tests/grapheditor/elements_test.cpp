// Controls of editor functions found by name: shared menus and tool bars
// that vanish with their last action, reference-counted actions, status-bar
// labels, line edits and action groups, through real windows.
#include "editor_fixtures.h"

#include "grapheditor/QZEBGraphicsEditorMainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Installs one action in the menu Tools > View and the tool bar View, a
// status-bar label fed by its signal and a line edit, as the tools do.
class ElementsTool : public QZEBGraphicsEditorFunction {
    Q_OBJECT
public:
    // With counted set, the action holds a reference of its own and survives the removal of its
    // menu and tool bar; without it, the action goes when the tool is removed.
    explicit ElementsTool(const QString& text, bool counted = false) : text(text), counted(counted) {}

    QString text;
    bool counted;
    int triggered = 0;
    // The controls can be deleted while the tool lives on. QPointer then turns null instead of
    // dangling, which is also how the tests see that an action has gone.
    QPointer<QAction> action;
    QPointer<QLabel> label;
    QPointer<QLineEdit> edit;

    // Installing and removing run through the same calls with the same names; the remove flag
    // decides the direction. The names must agree in both, as they are how a control is found
    // again.
    void setupWidgets(QMainWindow* window, bool remove) override
    {
        // A line edit in the tool bar keeps it alive: it leaves first.
        if (remove)
            edit = findOrCreateLineEdit(findToolBar(window, QStringLiteral("View")), QStringLiteral("zoom"), true);
        // One action object serves both the menu and the tool bar, so it is obtained before either
        // of them is filled.
        QAction* a = createAction(this, text, SLOT(run()), 0, remove, counted);
        QMenu* menu = findOrCreateMenu(window, {"Tools", "View"}, remove);
        QToolBar* toolBar = findOrCreateToolBar(window, QStringLiteral("View"), remove);
        addActionToMenu(menu, a, remove);
        addActionToToolBar(toolBar, a, remove);
        // The label is tied to the position signal by its signature string: emitting the signal
        // sets the text.
        label = findOrCreateLabel(window, QStringLiteral("positionLabel"), SIGNAL(position(QString)), true,
                                  remove);
        // The action pointer is refreshed only on installing. After a removal it still refers to
        // the old action, or is null if that was deleted, so tests can look at what became of it.
        if (!remove) {
            edit = findOrCreateLineEdit(toolBar, QStringLiteral("zoom"), false);
            action = a;
        }
    }

signals:
    void position(const QString& text);

public slots:
    void run() { ++triggered; }
};

int countNamed(QObject* root, const QString& name)
{
    // Searches all descendants and any type of object, so a menu and a tool bar of the same name
    // count as two.
    return int(root->findChildren<QObject*>(name).size());
}

} // namespace

TEST(EditorElements, SharedMenusAndToolBarsLiveAsLongAsTheirActions)
{
    QZEBGraphicsEditorScene scene;
    auto* zoom = new ElementsTool(QStringLiteral("Zoom"));
    auto* grid = new ElementsTool(QStringLiteral("Grid"));
    scene.addFunction(zoom);
    scene.addFunction(grid);
    QZEBGraphicsEditorMainWindow window(&scene);

    QToolBar* toolBar = window.findChild<QToolBar*>(QStringLiteral("View.0.0"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(countNamed(&window, QStringLiteral("View.0.0")), 2);   // the tool bar and the menu
    QMenu* menu = zoom->findMenu(&window, {"Tools", "View"});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 2);
    // Placing a widget in a QToolBar creates an action for it, so each of the two line edits
    // counts beside the two tools' actions.
    EXPECT_EQ(toolBar->actions().size(), 4);   // two actions, two line edits
    // Shared controls end in 0, while a function's own controls end in its number on the scene: 1
    // for the tool added first, 2 for the second. That keeps the two position labels apart in one
    // status bar.
    EXPECT_EQ(zoom->action->objectName(), QStringLiteral("Zoom.0.1"));
    EXPECT_EQ(grid->label->objectName(), QStringLiteral("positionLabel.0.2"));

    // The first leaves: menu and tool bar stay for the second; its
    // uncounted action is gone.
    QPointer<QAction> zoomAction = zoom->action;
    scene.removeFunction(zoom);
    EXPECT_TRUE(zoomAction.isNull());
    EXPECT_EQ(window.findChild<QToolBar*>(QStringLiteral("View.0.0")), toolBar);
    EXPECT_EQ(menu->actions(), QList<QAction*>{grid->action.data()});
    EXPECT_EQ(countNamed(&window, QStringLiteral("positionLabel.0.1")), 0);

    // The last leaves: menus from the innermost out and the tool bar go.
    scene.removeFunction(grid);
    EXPECT_EQ(window.findChild<QToolBar*>(QStringLiteral("View.0.0")), nullptr);
    EXPECT_EQ(window.menuBar()->findChild<QMenu*>(QStringLiteral("Tools.0.0")), nullptr);
    EXPECT_TRUE(window.menuBar()->actions().isEmpty());
    // Taking a function off the scene does not delete it, so both tools are still the test's to
    // free.
    delete zoom;
    delete grid;
}

TEST(EditorElements, RepeatedSetupKeepsOneOfEachConnectedOnce)
{
    QZEBGraphicsEditorScene scene;
    auto* tool = new ElementsTool(QStringLiteral("Zoom"));
    scene.addFunction(tool);
    QZEBGraphicsEditorMainWindow window(&scene);
    // Together with the window's construction and the direct call below, this makes three set-ups
    // of the same tool in the same window.
    emit scene.functionChanged(tool, false);
    tool->setupWidgets(&window, false);

    EXPECT_EQ(countNamed(tool, QStringLiteral("Zoom.0.1")), 1);
    EXPECT_EQ(countNamed(&window, QStringLiteral("View.0.0")), 2);
    EXPECT_EQ(countNamed(&window, QStringLiteral("positionLabel.0.1")), 1);
    EXPECT_EQ(countNamed(&window, QStringLiteral("zoom.0.1")), 1);
    EXPECT_EQ(tool->findMenu(&window, {"Tools", "View"})->actions().size(), 1);
    tool->action->trigger();
    // Three set-ups with three connections would have counted 3 for a single trigger.
    EXPECT_EQ(tool->triggered, 1);
    emit tool->position(QStringLiteral("12, 34"));
    EXPECT_EQ(tool->label->text(), QStringLiteral("12, 34"));
    // One reference for the menu and one for the tool bar; repeated set-up adds none, and an
    // uncounted action has no third.
    EXPECT_EQ(tool->actionReferenceCount(tool->action), 2);
}

TEST(EditorElements, CountedActionsOutliveTheirMenus)
{
    QZEBGraphicsEditorScene scene;
    auto* tool = new ElementsTool(QStringLiteral("Measure"), true);
    scene.addFunction(tool);
    QZEBGraphicsEditorMainWindow window(&scene);
    QPointer<QAction> action = tool->action;
    // Menu, tool bar and the counted action's own reference make 3. Detaching the scene below
    // releases the first two, and the remaining 1 keeps the action alive.
    EXPECT_EQ(tool->actionReferenceCount(action), 3);

    // Removing from a widget that does not hold it counts nothing.
    QToolBar stranger;
    tool->insertOrRemoveAction(&stranger, action, true);
    EXPECT_EQ(tool->actionReferenceCount(action), 3);

    window.setEditorScene(nullptr);
    ASSERT_FALSE(action.isNull());
    EXPECT_EQ(tool->actionReferenceCount(action), 1);
    EXPECT_EQ(window.findChild<QToolBar*>(QStringLiteral("View.0.0")), nullptr);
    // Installed again, the same action comes back.
    window.setEditorScene(&scene);
    // The same object is found and reused, so state held by the action carries over from one
    // installation to the next.
    EXPECT_EQ(tool->action, action);
    EXPECT_EQ(tool->actionReferenceCount(action), 3);
}

TEST(EditorElements, MenuLookUpsAndRemovalOfMenusStillInUse)
{
    QZEBGraphicsEditorScene scene;
    auto* tool = new ElementsTool(QStringLiteral("Zoom"));
    scene.addFunction(tool);
    // A plain QMainWindow without an editor scene: the menu helpers need only the window they are
    // given.
    QMainWindow window;
    QMenu* view = tool->createMenu(&window, {"Tools", "View"}, false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tool->findMenu(&window, {"Tools", "Missing"}), nullptr);
    // With the remove flag, a menu that is not found is not created either.
    EXPECT_EQ(tool->findOrCreateMenu(&window, {"Tools", "Missing"}, true), nullptr);
    EXPECT_EQ(tool->findMenu(&window, {}), nullptr);
    // A submenu is not a top-level menu of the same title.
    EXPECT_EQ(tool->findMenu(&window, {"View"}), nullptr);

    QAction other(QStringLiteral("Other"));
    view->addAction(&other);
    // The menu still holds an action, so the removal is declined and the menu itself is returned.
    // Once that action is taken out, the same call returns null, and Tools goes too because its
    // only submenu has left.
    EXPECT_EQ(tool->createMenu(&window, {"Tools", "View"}, true), view);
    EXPECT_EQ(tool->findMenu(&window, {"Tools", "View"}), view);
    view->removeAction(&other);
    EXPECT_EQ(tool->createMenu(&window, {"Tools", "View"}, true), nullptr);
    EXPECT_EQ(tool->findMenu(&window, {"Tools"}), nullptr);
}

TEST(EditorElements, NothingCountsAsEmptyBeforeTheFirstRecord)
{
    // These counts are static and shared by the whole process, so they are saved here and put back
    // at the end for the tests that follow.
    const int menus = QZEBGraphicsEditorFunction::emptyMenuChildCount;
    const int toolBars = QZEBGraphicsEditorFunction::emptyToolBarChildCount;
    // With -1 standing for no record yet, even a freshly made menu or tool bar is not reported as
    // empty, so nothing would be removed on a guess.
    QZEBGraphicsEditorFunction::emptyMenuChildCount = -1;
    QZEBGraphicsEditorFunction::emptyToolBarChildCount = -1;
    QMenu menu;
    QToolBar toolBar;
    EXPECT_FALSE(QZEBGraphicsEditorFunction::isMenuEmpty(&menu));
    EXPECT_FALSE(QZEBGraphicsEditorFunction::isToolBarEmpty(&toolBar));
    EXPECT_FALSE(QZEBGraphicsEditorFunction::isMenuEmpty(nullptr));
    QZEBGraphicsEditorFunction::emptyMenuChildCount = menus;
    QZEBGraphicsEditorFunction::emptyToolBarChildCount = toolBars;
}

TEST(EditorElements, ActionGroupsSharedByNameKeepOneChecked)
{
    QZEBGraphicsEditorFunction loose;
    QAction stray;
    // A function that is on no scene has nowhere to share a group, so the call leaves the action
    // ungrouped.
    loose.joinActionGroup(&stray, QStringLiteral("tools"), false);
    EXPECT_EQ(stray.actionGroup(), nullptr);

    QZEBGraphicsEditorScene scene;
    auto* a = new QZEBGraphicsEditorFunction(&scene);
    auto* b = new QZEBGraphicsEditorFunction(&scene);
    QAction* pick = a->createAction(a, QStringLiteral("Pick"), nullptr, QZEBGraphicsEditorFunction::ActionCheckable,
                                    false, true);
    QAction* move = b->createAction(b, QStringLiteral("Move"), nullptr, QZEBGraphicsEditorFunction::ActionCheckable,
                                    false, true);
    // An empty name joins no group.
    a->joinActionGroup(pick, QString(), false);
    EXPECT_EQ(pick->actionGroup(), nullptr);
    a->joinActionGroup(pick, QStringLiteral("tools"), false);
    b->joinActionGroup(move, QStringLiteral("tools"), false);
    // Joining a second time changes nothing: the group still holds two actions below. The two
    // functions get the same group because they share a scene and use the same name.
    b->joinActionGroup(move, QStringLiteral("tools"), false);
    ASSERT_NE(pick->actionGroup(), nullptr);
    EXPECT_EQ(pick->actionGroup(), move->actionGroup());
    EXPECT_EQ(pick->actionGroup()->actions().size(), 2);

    pick->trigger();
    move->trigger();
    EXPECT_FALSE(pick->isChecked());
    EXPECT_TRUE(move->isChecked());
    // Triggering the checked action again clears it, so the group allows none to be checked. A
    // QActionGroup with its default exclusive policy would keep the action checked here.
    move->trigger();
    EXPECT_FALSE(move->isChecked());

    b->joinActionGroup(move, QStringLiteral("tools"), true);
    EXPECT_EQ(move->actionGroup(), nullptr);
    // Leaving the group does not change ownership: the action remains a child of the function that
    // created it.
    EXPECT_EQ(move->parent(), b);
}

#include "elements_test.moc"
