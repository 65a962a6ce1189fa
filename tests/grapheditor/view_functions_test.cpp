// The view tool (edit, scroll-by-hand and zoom modes, U and D), the cross
// hairs, the coordinate grid and the magnifying dock view, driven through
// real views and windows on the offscreen platform.
#include "editor_fixtures.h"

#include "grapheditor/QZEBFuncCrossHairs.h"
#include "grapheditor/QZEBFuncView.h"
#include "grapheditor/QZEBGraphicsCrossHairs.h"
#include "grapheditor/QZEBGraphicsEditorMainWindow.h"
#include "grapheditor/QZEBffGraphicsCoordinateGrid.h"
#include "grapheditor/QZEBffGraphicsEditorDockView.h"
#include "grapheditor/QZEBffCharacterMainWindow.h"
#include "grapheditor/QZEBffCharacterView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPaintEngine>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A paint device that records the lines and texts drawn on it.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating any, so lines arrive in the painter's
    // logical coordinates, before its scale is applied. The grid test relies on this to compare
    // whole units at each zoom.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter becomes active only if the engine's begin returns true.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    // Only the floating-point overload is needed, because the base class converts integer lines
    // and forwards them here. The parameter hides the member of the same name, hence this-> in the
    // loop.
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            this->lines << lines[i];
    }
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

    QList<QLineF> lines;
    QStringList texts;
};

// Gives a painter a plausible device with no pixels behind it. The engine is a member, so what it
// recorded can still be read after the painter has ended.
class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // Reports 1000 by 1000 dots at 72 dots per inch, so font sizes and layout have real numbers to
    // work with.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as a fixed-point number and divides it by the same scale, so
            // the ratio comes out as 1.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
    // Mutable because paintEngine() is const but has to return a pointer to an engine that can be
    // changed.
    mutable RecordingEngine engine;
};

// A scene with the view tool in zoom mode and two views on it.
struct ZoomSetup {
    // The views are declared after the scene and so destroyed before it. EXPECT is used because a
    // fatal ASSERT returns from its function and cannot be used in a constructor.
    ZoomSetup()
    {
        scene.setSceneRect(-500, -500, 1000, 1000);
        function = new QZEBFuncView;
        function->init();
        scene.addFunction(function);
        for (auto& view : views) {
            view = std::make_unique<QZEBGraphicsEditorView>(&scene);
            view->resize(300, 300);
            view->show();
            // Mapping and centring depend on the final viewport size, so each view has to be on
            // screen before a test uses it.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        }
    }
    // Maps through the first view, so the result is only right for events sent to that view, and
    // only until its zoom or scroll position changes.
    QPoint viewportPoint(const QPointF& scenePoint) const { return views[0]->mapFromScene(scenePoint); }

    QZEBGraphicsEditorScene scene;
    QZEBFuncView* function;
    std::unique_ptr<QZEBGraphicsEditorView> views[2];
};

} // namespace

TEST(ViewFunction, ModesFollowTheActionsAndTheViews)
{
    QZEBGraphicsEditorScene scene;
    auto* function = new QZEBFuncView;
    function->init();
    // Even in edit mode the tool listens for key presses, since U and D step the zoom in each
    // mode.
    EXPECT_EQ(function->eventAttributes(), QZEBGraphicsEditorFunction::KeyPressAttribute);
    scene.addFunction(function);
    QZEBGraphicsEditorMainWindow window(&scene);
    QZEBGraphicsEditorView view(&scene);
    EXPECT_EQ(function->editAction->text(), "&Edit");
    EXPECT_EQ(function->scrollAction->text(), "&Scroll by Hand");
    EXPECT_EQ(function->zoomAction->text(), "&Zoom");
    EXPECT_EQ(function->zoomAction->shortcut(), QKeySequence("Ctrl+U"));
    QToolBar* toolBar = function->findToolBar(&window, "View");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->actions(), (QList<QAction*>{function->editAction, function->scrollAction, function->zoomAction}));
    EXPECT_TRUE(function->editAction->isChecked());

    // One toggle and the whole state expected after it. The steps run in order on the same tool,
    // so each starts from the state the one before left.
    struct Step {
        QAction* action;
        bool checked;
        int mode;
        bool edit, scroll, zoom;
        QGraphicsView::DragMode drag;
        bool cursor;
    };
    const Step steps[] = {
        {function->scrollAction, true, 1, false, true, false, QGraphicsView::ScrollHandDrag, true},
        {function->zoomAction, true, 2, false, false, true, QGraphicsView::NoDrag, true},
        // Unchecking zoom returns to edit mode.
        {function->zoomAction, false, 0, true, false, false, QGraphicsView::NoDrag, false},
        // Unchecking edit in edit mode checks it again.
        {function->editAction, false, 0, true, false, false, QGraphicsView::NoDrag, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action->text().toStdString() + (s.checked ? " on" : " off"));
        // Qt signals a toggle only when the check state really changes, which it does in each
        // step: edit, for one, is checked again by the time the last step unchecks it.
        s.action->setChecked(s.checked);
        EXPECT_EQ(function->mode, s.mode);
        EXPECT_EQ(function->editAction->isChecked(), s.edit);
        EXPECT_EQ(function->scrollAction->isChecked(), s.scroll);
        EXPECT_EQ(function->zoomAction->isChecked(), s.zoom);
        EXPECT_EQ(function->eventAttributes(), s.mode ? 0x3f : 0x10);
        EXPECT_EQ(view.dragMode(), s.drag);
        // Qt sets this attribute while a widget has a cursor of its own. Back in edit mode it has
        // to be clear, so the viewport shows the inherited cursor again.
        EXPECT_EQ(view.viewport()->testAttribute(Qt::WA_SetCursor), s.cursor);
    }
}

TEST(ViewFunction, ClickZoomsEveryViewAboutThePointAndDragFits)
{
    ZoomSetup setup;
    setup.function->activateZoom(true);
    const QPointF target(100, 50);
    // Only the first view is clicked, but both are checked: the tool acts on all views of the
    // scene.
    QTest::mouseClick(setup.views[0]->viewport(), Qt::LeftButton, {}, setup.viewportPoint(target));
    for (auto& view : setup.views) {
        EXPECT_DOUBLE_EQ(view->zoom(), 2);
        const QPointF centre = view->mapToScene(view->viewport()->rect().center());
        // The viewport centre and the scroll bars are whole pixels, so the target is met only to
        // within a couple of scene units.
        EXPECT_NEAR(centre.x(), target.x(), 2);
        EXPECT_NEAR(centre.y(), target.y(), 2);
    }
    EXPECT_EQ(setup.function->mode, QZEBFuncView::ZoomMode);
    EXPECT_EQ(setup.function->zoomRectPointer, nullptr);

    // With Shift held the click zooms out.
    QTest::keyPress(setup.views[0].get(), Qt::Key_Shift, Qt::ShiftModifier);
    // Shift adds the zoom-out flag to the mode instead of replacing it, so releasing the key
    // brings plain zoom mode back.
    EXPECT_EQ(setup.function->mode, QZEBFuncView::ZoomMode | QZEBFuncView::ZoomOut);
    QTest::mouseClick(setup.views[0]->viewport(), Qt::LeftButton, Qt::ShiftModifier, setup.viewportPoint(target));
    // Zooming out halves, taking 2 back to 1. It is read from the second view, which got neither
    // the key nor the click.
    EXPECT_DOUBLE_EQ(setup.views[1]->zoom(), 1);
    QTest::keyRelease(setup.views[0].get(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(setup.function->mode, QZEBFuncView::ZoomMode);

    // A dragged rectangle is fitted: it fills the viewport's shorter side.
    QZEBGraphicsEditorView& view = *setup.views[0];
    const QPoint from = setup.viewportPoint(QPointF(-40, -40));
    // Both corners are mapped before the press, while the view still has the zoom they belong to.
    // They span 80 scene units each way.
    const QPoint to = setup.viewportPoint(QPointF(40, 40));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    EXPECT_NE(view.rubberBandWidget(), nullptr);
    // Keys wait while the rubber band is drawn.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_U, Qt::NoModifier);
    setup.function->keyPressEvent(&key);
    // Events start out accepted, so a false here means that the handler itself turned the key
    // away.
    EXPECT_FALSE(key.isAccepted());
    // Built by hand to state both button fields: no button changed in this move, but the left one
    // is still held, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(view.rubberBandWidget(), nullptr);
    EXPECT_NEAR(setup.function->zoomRect.width(), 80, 2);
    const QRect shown = view.mapFromScene(setup.function->zoomRect).boundingRect();
    // The size the viewport would have without scroll bars, so the comparison does not depend on
    // whether bars appeared after the zoom.
    const QSize viewport = view.maximumViewportSize();
    EXPECT_NEAR(std::min(shown.width(), shown.height()), std::min(viewport.width(), viewport.height()), 4);
}

TEST(ViewFunction, KeysStepTheZoomWithinItsLimitsInEveryMode)
{
    ZoomSetup setup;
    QZEBGraphicsEditorView& view = *setup.views[0];
    ASSERT_EQ(setup.function->mode, 0);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_D);
    EXPECT_DOUBLE_EQ(view.zoom(), 0.5);
    EXPECT_DOUBLE_EQ(setup.views[1]->zoom(), 0.5);
    // The key borrowed the zoom step without switching the tool: edit mode stays and no zoom
    // cursor is left behind.
    EXPECT_EQ(setup.function->mode, 0);
    EXPECT_FALSE(view.viewport()->testAttribute(Qt::WA_SetCursor));
    // Without a lower limit twenty more halvings would take 0.5 to about 0.0000005; the zoom must
    // stop exactly at the limit instead.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&view, Qt::Key_D);
    EXPECT_DOUBLE_EQ(view.zoom(), QZEBGraphicsEditorView::MinimumZoomFactor);
    // Thirty doublings are enough to cross the whole range from the lower limit to the upper one.
    // Holding Ctrl does not keep U from zooming in.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&view, Qt::Key_U, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.zoom(), QZEBGraphicsEditorView::MaximumZoomFactor);

    // In zoom mode D borrows the zoom-out direction for its step only.
    setup.function->activateZoom(true);
    QTest::keyClick(&view, Qt::Key_D);
    EXPECT_DOUBLE_EQ(view.zoom(), QZEBGraphicsEditorView::MaximumZoomFactor / 2);
    // The zoom-out flag used for D must be gone again, or the next click would zoom the wrong way.
    EXPECT_EQ(setup.function->mode, QZEBFuncView::ZoomMode);

    // A second Shift while Shift is held is not taken; releasing always is.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    setup.function->keyPressEvent(&shift);
    EXPECT_TRUE(shift.isAccepted());
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // The zoom-out flag is already set by the first Shift, so this press has nothing to do and is
    // left for others.
    setup.function->keyPressEvent(&again);
    EXPECT_FALSE(again.isAccepted());
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    setup.function->keyPressEvent(&other);
    EXPECT_FALSE(other.isAccepted());
    for (int i = 0; i < 2; ++i) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        // Cleared first, so that the accepted state checked below can only come from the handler.
        // The second round releases a Shift that is no longer held.
        release.ignore();
        setup.function->keyReleaseEvent(&release);
        EXPECT_TRUE(release.isAccepted());
    }
    EXPECT_EQ(setup.function->mode, QZEBFuncView::ZoomMode);
}

TEST(CrossHairs, FollowTheMouseWithoutTakingTheMove)
{
    QStringList log;
    QZEBGraphicsEditorScene scene;
    scene.setSceneRect(-100, -100, 200, 200);
    auto* crossHairs = new QZEBFuncCrossHairs;
    scene.addFunction(crossHairs);
    auto* after = new LoggingFunction(&log, "after");
    // This listener is added after the cross hairs and hears mouse moves only, so an entry in the
    // log proves that the cross hairs passed the move on.
    after->setAttributes(QZEBGraphicsEditorFunction::MouseMoveAttribute);
    scene.addFunction(after);
    QZEBGraphicsEditorMainWindow window(&scene);
    ASSERT_NE(crossHairs->crossHairs, nullptr);
    EXPECT_TRUE(scene.foreground().contains(crossHairs->crossHairs));
    EXPECT_FALSE(crossHairs->crossHairs->visible);
    QMenu* menu = crossHairs->findMenu(&window, {"&View", "C&oordinates"});
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* action = menu->actions().first();
    EXPECT_EQ(action->text(), "Cross Hairs");
    EXPECT_TRUE(action->isCheckable());

    action->setChecked(true);
    // Switching on adds 2 to the state and switching off takes it away again, while the 1 stays: 3
    // here, 1 at the end.
    EXPECT_EQ(crossHairs->state, 3);
    EXPECT_TRUE(crossHairs->crossHairs->visible);
    EXPECT_TRUE(crossHairs->eventAttributes() & QZEBGraphicsEditorFunction::MouseMoveAttribute);

    QZEBGraphicsEditorView view(&scene);
    view.resize(200, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPointF target(20, -30);
    const QPointF at = view.mapFromScene(target);
    // A plain hover with no button held, which is enough to move the cross hairs.
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    EXPECT_TRUE(log.contains("after:mouseMove"));
    // The scene point was rounded to a whole pixel on its way to the event, so it comes back
    // slightly off.
    EXPECT_NEAR(crossHairs->crossHairs->position.x(), target.x(), 1.5);
    EXPECT_NEAR(crossHairs->crossHairs->position.y(), target.y(), 1.5);

    // Painted without a view they draw nothing.
    RecordingDevice device;
    {
        // The inner scope ends the painter before the device is read and destroyed.
        QPainter painter(&device);
        crossHairs->crossHairs->paint(&painter, QRectF(0, 0, 10, 10), nullptr);
        crossHairs->crossHairs->paint(&painter, QRectF(0, 0, 10, 10), &view);
    }
    // Two paints were made but only one cross of two lines was recorded, so the paint without a
    // view added nothing.
    ASSERT_EQ(device.engine.lines.size(), 2);

    action->setChecked(false);
    EXPECT_EQ(crossHairs->state, 1);
    EXPECT_FALSE(crossHairs->crossHairs->visible);
    scene.removeFunction(crossHairs);
    EXPECT_EQ(crossHairs->crossHairs, nullptr);
    EXPECT_TRUE(scene.foreground().isEmpty());
    // Removing the function takes its item out of the scene, but the function object is left to
    // the caller to delete.
    delete crossHairs;
}

TEST(CoordinateGrid, LinesAtWholeUnitsAndLabelsOnlyWhenZoomedIn)
{
    QZEBGraphicsEditorView view;
    QZEBffGraphicsCoordinateGrid grid;
    // The painter's scale plays the part of the zoom. Labels appear at 100 pixels per unit and not
    // at 40, so the limit lies between the two.
    struct Case {
        double scale;
        bool labelled;
    } cases[] = {{100, true}, {40, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // A fresh device for each case, since recorded lines and texts add up.
        RecordingDevice device;
        {
            QPainter painter(&device);
            painter.scale(c.scale, c.scale);
            // The rectangle runs from 0.5 to 2.5 in x and from -1.5 to 0.5 in y. Rounding outwards
            // to whole units gives lines at 0 to 3 and at -2 to 1.
            grid.paint(&painter, QRectF(0.5, -1.5, 2, 2), &view);
            grid.paint(&painter, QRectF(0.5, -1.5, 2, 2), nullptr);
            // A wild rectangle draws nothing rather than looping for ever.
            grid.paint(&painter, QRectF(-1e300, 0, 1e301, 1), &view);
        }
        QList<double> xs;
        QList<double> ys;
        for (const QLineF& line : device.engine.lines) {
            // Equal x at both ends means a vertical line, which is placed by its x; the others are
            // placed by their y.
            if (line.x1() == line.x2())
                xs << line.x1();
            else
                ys << line.y1();
        }
        // The exact lists also show that the paint without a view and the one with the wild
        // rectangle added no lines.
        EXPECT_EQ(xs, (QList<double>{0, 1, 2, 3}));
        EXPECT_EQ(ys, (QList<double>{-2, -1, 0, 1}));
        if (c.labelled) {
            // Four vertical lines cross four horizontal ones, and each of the 16 crossings gets a
            // label with x before y.
            EXPECT_EQ(device.engine.texts.size(), 16);
            EXPECT_TRUE(device.engine.texts.contains("(2,-1)"));
        } else {
            EXPECT_TRUE(device.engine.texts.isEmpty());
        }
    }
}

TEST(DockView, SmallLookingViewCentredOnRequest)
{
    QZEBGraphicsEditorScene scene;
    // Much larger than the box, to leave room for scrolling: Qt cannot centre a view on an
    // arbitrary point when the whole scene fits inside it.
    scene.setSceneRect(-10, -10, 20, 20);
    scene.addItem(new BoxItem(QRectF(-0.5, -0.5, 1, 1)));
    QMainWindow window;
    auto* dock = new QZEBffGraphicsEditorDockView("Magnifying View", &window);
    // The view becomes the dock's widget here, so this has to run before the cast below can find
    // it.
    dock->setupView();
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    auto* view = qobject_cast<QZEBffCharacterView*>(dock->widget());
    ASSERT_NE(view, nullptr);
    view->setScene(&scene);
    EXPECT_FALSE(view->isInteractive());
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(dock->minimumSize(), QSize(160, 160));
    EXPECT_EQ(dock->maximumSize(), QSize(320, 320));
    EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    window.resize(800, 600);
    window.show();
    // Centring is measured on the viewport, whose size is settled only once the window has been
    // laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->setZoomFactor(0.1);
    dock->centerOn(QPointF(2, 3));
    const QPointF centre = view->mapToScene(view->viewport()->rect().center());
    EXPECT_NEAR(centre.x(), 2, 0.05);
    EXPECT_NEAR(centre.y(), 3, 0.05);
    EXPECT_TRUE(window.grab().save(QDir::current().absoluteFilePath("dock_view.png")));
}

TEST(ViewFunctionWindow, ScreenshotWithGridCrossHairsAndViewTools)
{
    QZEBffCharacterMainWindow window;
    QZEBGraphicsEditorScene* scene = window.scene();
    auto* grid = new QZEBffGraphicsCoordinateGrid;
    scene->addBackgroundItem(grid);
    auto* view = new QZEBFuncView;
    view->init();
    scene->addFunction(view);
    auto* crossHairs = new QZEBFuncCrossHairs;
    scene->addFunction(crossHairs);
    // The cross hairs' item is reached through the function, which has to be in the scene first.
    // Its position is set by hand because no mouse move takes place.
    crossHairs->activate(true);
    crossHairs->crossHairs->position = QPointF(0.25, 0.5);
    auto* box = new BoxItem(QRectF(0, 0, 0.5, 0.7));
    scene->addItem(box);
    scene->extendSceneRect(QRectF(-1, -1, 2, 2));
    window.resize(640, 480);
    window.characterView()->setZoomFactor(0.5);
    // The centre of the box, which spans 0 to 0.5 in x and 0 to 0.7 in y.
    window.characterView()->centerOn(0.25, 0.35);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_NE(view->findToolBar(&window, "View"), nullptr);
    // Without its image an action has no icon, so its button shows the text.
    EXPECT_EQ(view->editAction->icon().isNull(), !QFile::exists(":/edit.png"));
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(QDir::current().absoluteFilePath("view_functions_window.png")));
    // The grid line through the origin and the cross hairs show on the viewport.
    const QImage viewport = window.characterView()->viewport()->grab().toImage();
    // The column of the grid line at x = 1, clear of both the box, which ends at 0.5, and the
    // cross hair at 0.25.
    const int gridX = window.characterView()->mapFromScene(QPointF(1, 0)).x();
    const int hairX = window.characterView()->mapFromScene(QPointF(0.25, 0)).x();
    int gridPixels = 0;
    int hairPixels = 0;
    for (int y = 0; y < viewport.height(); ++y) {
        const QColor grid(viewport.pixel(gridX, y));
        // White, grey and black have equal red and blue, so only pixels with a clear blue tint
        // count as grid.
        gridPixels += grid.blue() > grid.red() + 40;
        int darkest = 255;
        // Takes the darkest of three neighbouring columns, because rounding may put the hair one
        // pixel to either side of the mapped position.
        for (int x = hairX - 1; x <= hairX + 1; ++x)
            darkest = std::min(darkest, qGray(viewport.pixel(x, y)));
        hairPixels += darkest < 40;
    }
    // Dashed one-pixel lines: the grid shows in part, the hairs all along.
    EXPECT_GT(gridPixels, viewport.height() / 4);
    // In a viewport 400 pixels high this asks for more than 300 dark rows, against more than 100
    // tinted ones for the grid.
    EXPECT_GT(hairPixels, viewport.height() * 3 / 4);
}
