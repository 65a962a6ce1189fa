// The editor scene: its rectangle, event routing to the functions through a
// real view, item change reports, ground items and action groups.
#include "editor_fixtures.h"

#include <QAction>
#include <QActionGroup>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A shown and active view of a scene with one focused box item at
// (0, 0, 100, 100), at the identity matrix.
struct RoutingRig {
    QStringList log;
    QZEBGraphicsEditorScene scene;
    QZEBGraphicsEditorView view{&scene};
    BoxItem* item = new BoxItem(QRectF(0, 0, 100, 100), &log);

    RoutingRig()
    {
        scene.addItemAndNotify(item);
        view.resize(300, 300);
        view.show();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        item->setFocus();
        log.clear();
    }
    QPoint itemCentre() const { return view.mapFromScene(QPointF(50, 50)); }
};

} // namespace

TEST(EditorSceneRect, NewSceneAndExtensions)
{
    QZEBGraphicsEditorScene scene;
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 1, 1));
    scene.extendSceneRect(QRectF(10, 10, 0, 5));
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 1, 1));
    scene.extendSceneRect(QRectF(-5, 2, 10, 20));
    EXPECT_EQ(scene.sceneRect(), QRectF(-5, 0, 10, 22));
    // Never shrinks.
    scene.extendSceneRect(QRectF(0, 0, 0.5, 0.5));
    EXPECT_EQ(scene.sceneRect(), QRectF(-5, 0, 10, 22));
    // A rectangle that is not valid gives way to the next valid report, or
    // to the unit square.
    scene.setSceneRect(QRectF(3, 3, 0, 0));
    scene.extendSceneRect(QRectF());
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 1, 1));
    scene.setSceneRect(QRectF(3, 3, 0, 0));
    scene.extendSceneRect(QRectF(1, 2, 3, 4));
    EXPECT_EQ(scene.sceneRect(), QRectF(1, 2, 3, 4));
}

TEST(EditorSceneRouting, KeyTakenByAFunctionNeverReachesTheItem)
{
    RoutingRig rig;
    auto* first = new LoggingFunction(&rig.log, "first", &rig.scene);
    auto* second = new LoggingFunction(&rig.log, "second", &rig.scene);
    auto* deaf = new LoggingFunction(&rig.log, "deaf", &rig.scene);
    second->setAttributes(QZEBGraphicsEditorFunction::KeyPressAttribute);
    deaf->setAttributes(QZEBGraphicsEditorFunction::AllMouseAttributes);

    // Nobody takes it: every function with the bit sees it, then the item.
    first->setAttributes(QZEBGraphicsEditorFunction::KeyPressAttribute);
    QTest::keyClick(&rig.view, Qt::Key_A);
    EXPECT_EQ(rig.log, (QStringList{"first:keyPress", "second:keyPress", "item:keyPress"}));

    // The first acceptor wins and the scene's own handling is skipped.
    rig.log.clear();
    first->acceptEvents = true;
    QTest::keyClick(&rig.view, Qt::Key_A);
    EXPECT_EQ(rig.log, QStringList{"first:keyPress"});

    // Without the bit a function is not asked.
    rig.log.clear();
    first->setAttributes(0);
    second->acceptEvents = true;
    QTest::keyClick(&rig.view, Qt::Key_A);
    EXPECT_EQ(rig.log, QStringList{"second:keyPress"});
}

TEST(EditorSceneRouting, MousePressTakenByAFunctionStillReachesTheItem)
{
    RoutingRig rig;
    auto* first = new LoggingFunction(&rig.log, "first", &rig.scene);
    auto* second = new LoggingFunction(&rig.log, "second", &rig.scene);
    first->setAttributes(QZEBGraphicsEditorFunction::AllMouseAttributes);
    second->setAttributes(QZEBGraphicsEditorFunction::AllMouseAttributes);
    first->acceptEvents = true;
    QTest::mousePress(rig.view.viewport(), Qt::LeftButton, {}, rig.itemCentre());
    EXPECT_EQ(rig.log, (QStringList{"first:mousePress", "item:mousePress"}));
    QTest::mouseRelease(rig.view.viewport(), Qt::LeftButton, {}, rig.itemCentre());
    EXPECT_EQ(rig.log.last(), "first:mouseRelease");

    // The function found the view of the event and measured 10 pixels in
    // scene units there: 10 at the identity matrix, 5 at zoom 2.
    EXPECT_EQ(first->lastView, &rig.view);
    EXPECT_DOUBLE_EQ(first->lastPickDistance, 10);
    ASSERT_TRUE(rig.view.setZoomFactor(2));
    QTest::mouseClick(rig.view.viewport(), Qt::LeftButton, {}, rig.itemCentre());
    EXPECT_DOUBLE_EQ(first->lastPickDistance, 5);

    rig.log.clear();
    QTest::mouseDClick(rig.view.viewport(), Qt::LeftButton, {}, rig.itemCentre());
    EXPECT_TRUE(rig.log.contains("first:doubleClick"));
    EXPECT_FALSE(rig.log.contains("second:doubleClick"));
}

TEST(EditorSceneRouting, PickDistanceWithoutAView)
{
    QZEBGraphicsEditorScene scene;
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
    EXPECT_EQ(scene.viewOfEvent(&event), nullptr);
    EXPECT_EQ(scene.pixelsToScene(&event, 0), 0);
    EXPECT_EQ(scene.pixelsToScene(&event, 7), 7);
}

TEST(EditorSceneItems, ChangesGrowTheSceneAndReachTheFunctions)
{
    QStringList log;
    QZEBGraphicsEditorScene scene;
    auto* function = new LoggingFunction(&log, "f", &scene);
    auto* item = new BoxItem(QRectF(0, 0, 10, 10));
    item->setPos(100, 50);
    scene.addItemAndNotify(item);
    EXPECT_EQ(log, QStringList{"f:itemChanged"});
    EXPECT_EQ(function->lastChanged, QRectF(0, 0, 10, 10));
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 110, 60));

    // Save, grow, announce: old and new bounds as one rectangle; a second
    // announcement without a save reports only the current bounds.
    item->saveBoundingRect();
    item->box = QRectF(5, 5, 20, 10);
    item->announceChange();
    EXPECT_EQ(function->lastChanged, QRectF(0, 0, 25, 15));
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 125, 65));
    item->announceChange();
    EXPECT_EQ(function->lastChanged, QRectF(5, 5, 20, 10));
    EXPECT_EQ(item->lastKnownRect(), QRectF(0, 0, 0, 0));
    item->saveBoundingRect();
    item->repaintItem();
    EXPECT_EQ(item->lastKnownRect(), QRectF(5, 5, 20, 10));

    // Items of other scenes, and null, change nothing here.
    log.clear();
    QZEBGraphicsEditorScene other;
    BoxItem* stranger = new BoxItem(QRectF(0, 0, 1000, 1000));
    other.addItem(stranger);
    scene.itemChanged(stranger, stranger->boundingRect());
    scene.itemChanged(nullptr, QRectF(0, 0, 1, 1));
    scene.addItemAndNotify(nullptr);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 125, 65));
}

TEST(EditorSceneItems, SceneCoveringRect)
{
    BoxItem loose(QRectF(0, 0, 1, 1));
    EXPECT_EQ(loose.sceneCoveringRect(QRectF(1, 2, 3, 4)), QRectF(1, 2, 3, 4));
    // An item outside any scene still keeps its known rectangle.
    loose.saveBoundingRect();
    EXPECT_EQ(loose.lastKnownRect(), QRectF(0, 0, 1, 1));
    loose.announceChange();
    EXPECT_EQ(loose.lastKnownRect(), QRectF(0, 0, 0, 0));

    QZEBGraphicsEditorScene scene;
    scene.extendSceneRect(QRectF(0, 0, 100, 100));
    auto* item = new BoxItem(QRectF(0, 0, 1, 1));
    item->setPos(10, 20);
    scene.addItem(item);
    EXPECT_EQ(item->sceneCoveringRect(QRectF(0, 0, 200, 1)), QRectF(-10, -20, 210, 100));
    EXPECT_EQ(item->sceneCoveringRect(QRectF()), QRectF(-10, -20, 100, 100));
}

TEST(EditorSceneGround, ListsOwnershipAndRepaintRequests)
{
    int deaths = 0;
    auto first = std::make_unique<QZEBGraphicsEditorScene>();
    QZEBGraphicsEditorScene second;
    auto* back = new FillGround(QRectF(0, 0, 1, 1), Qt::red, &deaths);
    auto* front = new FillGround(QRectF(0, 0, 1, 1), Qt::blue, &deaths);
    first->addBackgroundItem(back);
    first->addForegroundItem(front);
    EXPECT_EQ(first->background(), QZEBGraphicsEditorScene::GroundItems{back});
    EXPECT_EQ(back->editorScene(), first.get());

    QSignalSpy repaint(first.get(), &QZEBGraphicsEditorScene::groundChanged);
    front->update();
    ASSERT_EQ(repaint.count(), 1);

    // Moving to another scene leaves the first scene's list.
    second.addBackgroundItem(front);
    EXPECT_TRUE(first->foreground().isEmpty());
    EXPECT_EQ(second.background(), QZEBGraphicsEditorScene::GroundItems{front});
    EXPECT_EQ(front->editorScene(), &second);

    // Removed, the item is the caller's again; a loose item asks nobody.
    second.removeGroundItem(front);
    EXPECT_TRUE(second.background().isEmpty());
    EXPECT_EQ(front->editorScene(), nullptr);
    front->update();
    EXPECT_EQ(repaint.count(), 1);
    delete front;
    EXPECT_EQ(deaths, 1);

    // The scene deletes what its lists still hold.
    first.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(EditorSceneGround, DestroyedItemLeavesItsScene)
{
    QZEBGraphicsEditorScene scene;
    auto* grid = new FillGround(QRectF(0, 0, 1, 1), Qt::red);
    auto* hairs = new FillGround(QRectF(0, 0, 1, 1), Qt::blue);
    scene.addForegroundItem(grid);
    scene.addForegroundItem(hairs);
    delete grid;
    EXPECT_EQ(scene.foreground(), QZEBGraphicsEditorScene::GroundItems{hairs});
    // Painting the lists after that touches only the live item.
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    scene.paintGroundItems(scene.foreground(), nullptr, &painter, QRectF(0, 0, 4, 4));
    EXPECT_EQ(hairs->paints, 1);
    hairs->visible = false;
    scene.paintGroundItems(scene.foreground(), nullptr, &painter, QRectF(0, 0, 4, 4));
    EXPECT_EQ(hairs->paints, 1);
}

TEST(EditorSceneGroups, AtMostOneActionOfAGroupStaysChecked)
{
    QZEBGraphicsEditorScene scene;
    auto* group = new QActionGroup(&scene);
    group->setExclusive(false);
    QObject::connect(group, &QActionGroup::triggered, &scene, &QZEBGraphicsEditorScene::toggleGroupAction);
    QAction* actions[3];
    for (QAction*& action : actions) {
        action = new QAction(group);
        action->setCheckable(true);
    }
    actions[0]->trigger();
    actions[1]->trigger();
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    // Unchecking the checked one leaves none checked.
    actions[1]->trigger();
    for (QAction* action : actions)
        EXPECT_FALSE(action->isChecked());
    // Actions outside groups and null are left alone.
    QAction loose;
    loose.setCheckable(true);
    loose.setChecked(true);
    scene.toggleGroupAction(&loose);
    scene.toggleGroupAction(nullptr);
    EXPECT_TRUE(loose.isChecked());
}
