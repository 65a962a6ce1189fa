// The optional Coordinates, Magnifying View and Point List tools registered
// with a glyph editor window on a real font: grid and mouse meter, the
// magnifying dock that follows the mouse, the point list dock.
#include "tool_rig.h"

#include "glyphtools/QZEBffFuncCoordinates.h"
#include "glyphtools/QZEBffFuncDockView.h"
#include "glyphtools/QZEBffFuncPointList.h"
#include "grapheditor/QZEBffGraphicsCoordinateGrid.h"
#include "grapheditor/QZEBffGraphicsEditorDockView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>

namespace {

TEST(OptionalTools, CoordinatesMeterText)
{
    QZEBffFuncCoordinates alone(nullptr);
    // The text is three pairs split by bars: the point itself to three decimals, the point times
    // 150 (0.5 gives 75.0, -0.25 gives -37.5), and a pair that is zero here. The tool was built on
    // a null pointer, so this needs no window or scene.
    EXPECT_EQ(alone.meterText(QPointF(0.5, -0.25)), "0.500 -0.250 | 75.0 -37.5 | 0.0 0.0");
    EXPECT_TRUE(alone.meterText(QPointF(1, 2)).contains("| 150.0 300.0 |"));
}

TEST(OptionalTools, GridAndMouseMeterInAWindow)
{
    ToolRig rig("DejaVuSans.ttf", 'B');
    ASSERT_TRUE(rig.ok());
    auto* tool = rig.add<QZEBffFuncCoordinates>();
    rig.window->show();
    ASSERT_NE(tool->grid, nullptr);
    // Registering the tool is enough to put its grid into the scene's background, though it stays
    // hidden until showGrid(true).
    EXPECT_TRUE(rig.scene->background().contains(tool->grid));
    EXPECT_FALSE(tool->grid->visible);

    QSignalSpy changes(rig.scene.get(), &QZEBGraphicsEditorScene::functionChanged);
    tool->showGrid(true);
    tool->showGrid(true);
    // The second showGrid(true) changes nothing and must not signal again. The spy starts after
    // registration, so only these two calls count.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(tool->grid->visible);

    auto* label = rig.window->statusBar()->findChild<QLabel*>(
        QStringLiteral("mousePositionLabel.0.%1").arg(tool->functionNumber()));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    tool->showMouseMeter(true);
    EXPECT_EQ(tool->eventAttributes(), QZEBGraphicsEditorFunction::AllMouseAttributes);
    // Looked up again by name, so the checks below don't rely on the meter keeping the same label
    // object.
    label = rig.window->statusBar()->findChild<QLabel*>(
        QStringLiteral("mousePositionLabel.0.%1").arg(tool->functionNumber()));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    QTest::mouseMove(rig.view->viewport(), QPoint(200, 200));
    QTest::mouseMove(rig.view->viewport(), QPoint(210, 220));
    // Two bars mean the three pairs of meterText; the numbers are left unchecked because they
    // depend on how the view maps pixels to the glyph.
    EXPECT_EQ(label->text().count('|'), 2);

    // Leaving the scene takes the grid away.
    rig.scene->removeFunction(tool);
    EXPECT_EQ(tool->grid, nullptr);
    // The scene has let go of the tool by now, so the test deletes it, after the last read of its
    // grid.
    delete tool;
}

TEST(OptionalTools, MagnifyingViewAndPointListDocks)
{
    ToolRig rig("DejaVuSans.ttf", 'B');
    ASSERT_TRUE(rig.ok());
    auto* magnifier = new QZEBffFuncDockView;
    rig.scene->addFunction(magnifier);
    auto* points = new QZEBffFuncPointList;
    rig.scene->addFunction(points);
    // The docks must be on screen first: the toggle action below flips the current state, so it
    // hides the magnifier only if it is showing.
    rig.window->show();
    auto* dock = rig.window->findChild<QZEBffGraphicsEditorDockView*>(
        QStringLiteral("Magnifying View.0.%1").arg(magnifier->functionNumber()));
    ASSERT_NE(dock, nullptr);
    auto* view = qobject_cast<QZEBGraphicsEditorView*>(dock->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->zoom(), 10.0);
    EXPECT_EQ(view->scene(), rig.scene.get());
    EXPECT_EQ(magnifier->eventAttributes(), int(QZEBGraphicsEditorFunction::MouseMoveAttribute));
    // Hidden, the dock no longer follows the mouse.
    dock->toggleViewAction()->trigger();
    EXPECT_EQ(magnifier->eventAttributes(), 0);

    // The fonts here offer no point list node: an empty dock.
    auto* list = rig.window->findChild<QDockWidget*>(QStringLiteral("Point List.0.%1").arg(points->functionNumber()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(points->pointListNode(), nullptr);
    QSignalSpy nodes(points, &QZEBffFuncPointList::pointListNodeChanged);
    rig.selectAll(OutlineSelectCharacter);
    // The selection change must be announced even though the node was null just before; more than
    // one signal is accepted.
    EXPECT_GE(nodes.count(), 1);
}

} // namespace
