// The editor view: base matrix in millimetres, zoom and its limits, matrices
// that stay finite, rubber band, ground painting and its scene connections,
// with a screenshot kept in the build folder.
#include "editor_fixtures.h"

#include <QDir>
#include <QRubberBand>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// Drives the editor view as a live Qt widget and compares its matrices, pixels and log entries
// with worked values. Tests of the matrix, the zoom, the rubber band and the screenshot start from
// a ViewRig, which shows the view over a large scene. The base matrix and the zoom factor are set
// separately, and the view's transform is checked as their combination. The remaining tests build
// their own scene, because they need to destroy it or to use a plain QGraphicsScene.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The scene is declared before the view that points to it, so the view is destroyed first.
struct ViewRig {
    QStringList log;
    QZEBGraphicsEditorScene scene;
    QZEBGraphicsEditorView view{&scene};
    ViewRig()
    {
        // At zoom 1 this is far larger than the 320 by 240 view, so both scroll bars have room to
        // move, which centring and scrolling rely on.
        scene.extendSceneRect(QRectF(-1000, -1000, 2000, 2000));
        view.resize(320, 240);
        view.show();
        // GoogleTest's fatal ASSERT macros cannot be used in a constructor, so a window that fails
        // to appear is recorded and the test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    double pixelsPerMillimetre() const { return view.viewport()->logicalDpiX() / 25.4; }
};

// Compares the affine elements exactly, since a refused change must leave the very same numbers.
// NaN is unequal to itself, so a matrix with a NaN in one of these elements fails even against its
// own copy.
bool sameTransform(const QTransform& a, const QTransform& b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22()
           && a.dx() == b.dx() && a.dy() == b.dy();
}

} // namespace

TEST(EditorView, BaseMatrixInMillimetresUnderTheZoom)
{
    ViewRig rig;
    // 25.4 mm make an inch: at 96 dpi this is about 3.78 pixels per millimetre. The axes are
    // computed apart because their resolutions may differ.
    const double ppmX = rig.view.viewport()->logicalDpiX() / 25.4;
    const double ppmY = rig.view.viewport()->logicalDpiY() / 25.4;
    ASSERT_TRUE(rig.view.setBaseMatrix(2, 3, 150, -150));
    const QTransform base = rig.view.baseTransform();
    EXPECT_DOUBLE_EQ(base.m11(), 150 * ppmX);
    EXPECT_DOUBLE_EQ(base.m22(), -150 * ppmY);
    EXPECT_DOUBLE_EQ(base.dx(), 2 * ppmX);
    EXPECT_DOUBLE_EQ(base.dy(), 3 * ppmY);
    EXPECT_TRUE(sameTransform(rig.view.transform(), base));
    ASSERT_TRUE(rig.view.setZoomFactor(0.25));
    // At 96 dpi the base scale of about 566.9 becomes about 141.7.
    EXPECT_DOUBLE_EQ(rig.view.transform().m11(), 0.25 * 150 * ppmX);
    EXPECT_DOUBLE_EQ(rig.view.transform().m22(), -0.25 * 150 * ppmY);
    // The zoom scales the axes, not the offset.
    EXPECT_DOUBLE_EQ(rig.view.transform().dx(), 2 * ppmX);
}

TEST(EditorView, DegenerateInputKeepsThePreviousMatrix)
{
    ViewRig rig;
    ASSERT_TRUE(rig.view.setBaseMatrix(0, 0, 150, -150));
    ASSERT_TRUE(rig.view.setZoomFactor(2));
    const QTransform before = rig.view.transform();
    // Each row spoils the matrix in its own way. 1e308 is finite but overflows once multiplied by
    // the pixels per millimetre (3.78e308 at 96 dpi), and two scales near 1e-300 have a product
    // that underflows to zero, so the matrix has no inverse.
    const struct {
        double xOffset, yOffset, xScale, yScale;
    } bases[] = {
        {0, 0, 0, -150}, {0, 0, 150, 0}, {NaN, 0, 150, -150}, {0, Inf, 150, -150},
        {0, 0, Inf, -150}, {0, 0, 150, NaN}, {0, 0, 1e308, -150}, {0, 0, 1e-300, -1e-300},
    };
    for (const auto& b : bases) {
        EXPECT_FALSE(rig.view.setBaseMatrix(b.xOffset, b.yOffset, b.xScale, b.yScale))
            << b.xOffset << " " << b.yOffset << " " << b.xScale << " " << b.yScale;
        EXPECT_TRUE(sameTransform(rig.view.transform(), before));
        EXPECT_EQ(rig.view.zoom(), 2);
    }
    // The last two are finite and positive, but with the base scale of 150 the determinant
    // underflows to zero for 1e-300 and overflows for 1e300.
    for (double factor : {0.0, -1.0, NaN, Inf, 1e-300, 1e300}) {
        EXPECT_FALSE(rig.view.setZoomFactor(factor)) << factor;
        EXPECT_TRUE(sameTransform(rig.view.transform(), before));
        EXPECT_EQ(rig.view.zoom(), 2);
    }
    EXPECT_FALSE(rig.view.setZoomPercent(0));
    EXPECT_FALSE(rig.view.setZoom(QStringLiteral("0")));
    EXPECT_TRUE(sameTransform(rig.view.transform(), before));
}

TEST(EditorView, ZoomSlotsAndSteps)
{
    ViewRig rig;
    // The text must be a whole number of percent; a fraction is refused rather than rounded, and
    // the zoom stays at its initial 1.
    EXPECT_FALSE(rig.view.setZoom(QStringLiteral("fifty")));
    EXPECT_FALSE(rig.view.setZoom(QStringLiteral("50.5")));
    EXPECT_EQ(rig.view.zoom(), 1);
    EXPECT_TRUE(rig.view.setZoom(QStringLiteral("50")));
    EXPECT_EQ(rig.view.zoom(), 0.5);
    // The slots do not clamp.
    EXPECT_TRUE(rig.view.setZoomPercent(10000));
    // 10000 percent is a factor of 100, beyond the 64 at which zoomStep stops.
    EXPECT_EQ(rig.view.zoom(), 100);

    // A step doubles or halves the zoom and holds the result between 1/64 and 64: 48 would become
    // 96 and ends at 64, while 100 halves to 50, which is already within the limits.
    const struct {
        double from;
        bool out;
        double to;
    } steps[] = {
        {1, false, 2}, {1, true, 0.5}, {64, false, 64}, {1.0 / 64, true, 1.0 / 64}, {100, true, 50},
        {48, false, 64},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(rig.view.setZoomFactor(s.from));
        rig.view.zoomStep(nullptr, s.out);
        EXPECT_EQ(rig.view.zoom(), s.to) << s.from << (s.out ? " out" : " in");
        // No base matrix was set here, so the horizontal scale is the zoom alone.
        EXPECT_DOUBLE_EQ(rig.view.transform().m11(), s.to);
    }
}

TEST(EditorView, ZoomStepFitsARectangleAndCentresOnIt)
{
    ViewRig rig;
    // This size leaves out the scroll bars, so the fit does not depend on whether they are
    // showing.
    const QSize size = rig.view.maximumViewportSize();
    const QRectF visible = rig.view.mapToScene(QRect(QPoint(0, 0), size)).boundingRect();
    // The rectangle already fits exactly, so the zoom stays 1 although the step asks to go out: a
    // rectangle that can be fitted overrides the direction.
    rig.view.zoomStep(&visible, true);
    EXPECT_DOUBLE_EQ(rig.view.zoom(), 1);

    // Twice as wide as what shows: half the zoom, centred.
    const QRectF wide(100, 50, visible.width() * 2, visible.height());
    rig.view.zoomStep(&wide, false);
    // The width allows a factor of 1/2 and the height 1; the smaller one wins so that the whole
    // rectangle shows.
    EXPECT_DOUBLE_EQ(rig.view.zoom(), 0.5);
    const QPointF centre = rig.view.mapToScene(rig.view.viewport()->rect().center());
    // Scroll bars move in whole pixels, and at zoom 0.5 one pixel covers 2 scene units, hence the
    // tolerance of 3.
    EXPECT_NEAR(centre.x(), wide.center().x(), 3);
    EXPECT_NEAR(centre.y(), wide.center().y(), 3);

    // No height: an ordinary step, still centred on the rectangle.
    const QRectF flat(-200, -100, 50, 0);
    rig.view.zoomStep(&flat, true);
    // With no height to divide by, the direction counts again: out from 0.5 gives 0.25.
    EXPECT_DOUBLE_EQ(rig.view.zoom(), 0.25);
    const QPointF flatCentre = rig.view.mapToScene(rig.view.viewport()->rect().center());
    // The centre is -200 + 50 / 2 = -175. One pixel now covers 4 scene units, so the tolerance
    // grows to 5.
    EXPECT_NEAR(flatCentre.x(), -175, 5);
    EXPECT_NEAR(flatCentre.y(), -100, 5);

    // A rectangle too small to fit is held at the largest zoom.
    const QRectF tiny(0, 0, 1e-9, 1e-9);
    rig.view.zoomStep(&tiny, false);
    // Fitting 1e-9 units would need a factor above 1e11.
    EXPECT_EQ(rig.view.zoom(), 64);
}

TEST(EditorView, RubberBandFollowsTheLeftButtonAndScrolling)
{
    ViewRig rig;
    QWidget* port = rig.view.viewport();
    // Scrolling the large scene into place already moved the origin.
    const QPoint start = rig.view.rubberBandStart();
    // Only the left button may set the origin, so a right press must leave it where it was.
    QTest::mousePress(port, Qt::RightButton, {}, QPoint(40, 30));
    EXPECT_EQ(rig.view.rubberBandStart(), start);
    QTest::mouseRelease(port, Qt::RightButton, {}, QPoint(40, 30));
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(100, 80));
    EXPECT_EQ(rig.view.rubberBandStart(), QPoint(100, 80));

    rig.view.showRubberBand(true);
    ASSERT_NE(rig.view.rubberBandWidget(), nullptr);
    EXPECT_TRUE(rig.view.rubberBandWidget()->isVisible());
    QTest::mouseMove(port, QPoint(60, 120));
    // The pointer ends to the left of the start, so the corners have to be normalized to give a
    // rectangle of positive width.
    EXPECT_EQ(rig.view.rubberBandWidget()->geometry(), QRect(QPoint(100, 80), QPoint(60, 120)).normalized());
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(60, 120));
    rig.view.showRubberBand(false);
    // Hiding the band drops its widget but not the origin, which the scrolling checks below still
    // use.
    EXPECT_EQ(rig.view.rubberBandWidget(), nullptr);

    // Scrolling the contents by (dx, dy) moves the origin along.
    QScrollBar* bar = rig.view.horizontalScrollBar();
    // Raising the bar by 5 shifts the contents 5 pixels left, so the origin goes from x 100 to 95;
    // lowering the vertical bar by 3 shifts them down, from y 80 to 83.
    bar->setValue(bar->value() + 5);
    EXPECT_EQ(rig.view.rubberBandStart(), QPoint(95, 80));
    QScrollBar* vbar = rig.view.verticalScrollBar();
    vbar->setValue(vbar->value() - 3);
    EXPECT_EQ(rig.view.rubberBandStart(), QPoint(95, 83));
}

TEST(EditorView, FollowsTheFunctionsOfItsSceneAndForgetsADeadScene)
{
    // Declared before the scene so that it outlives the functions, which still write to it while
    // the scene is being destroyed.
    QStringList log;
    auto scene = std::make_unique<QZEBGraphicsEditorScene>();
    QZEBGraphicsEditorView view(scene.get());
    view.connectScene();
    auto* function = new LoggingFunction(&log, "f");
    scene->addFunction(function);
    EXPECT_EQ(log, (QStringList{"f:joinGroups", "f:viewInstall"}));
    log.clear();
    // A change installs the function in the view again without joining its groups a second time.
    emit scene->functionChanged(function, false);
    EXPECT_EQ(log, QStringList{"f:viewInstall"});

    // A scene the view no longer shows has no say in it.
    QZEBGraphicsEditorScene other;
    view.setScene(&other);
    log.clear();
    emit scene->functionChanged(function, false);
    EXPECT_TRUE(log.isEmpty());
    // No second connectScene is needed: the viewRemove logged below shows that the view follows
    // this scene again.
    view.setScene(scene.get());

    scene.reset();
    // The view is left before the groups are.
    EXPECT_EQ(log, (QStringList{"f:viewRemove", "f:leaveGroups"}));
    EXPECT_EQ(view.scene(), nullptr);
}

TEST(EditorView, PlainSceneGetsNoBackgroundPainting)
{
    QGraphicsScene scene(0, 0, 100, 100);
    // Both brushes are red, so a red centre pixel would show that either of them had been painted.
    scene.setBackgroundBrush(Qt::red);
    QZEBGraphicsEditorView view(&scene);
    view.setBackgroundBrush(Qt::red);
    view.resize(120, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage();
    EXPECT_NE(image.pixelColor(image.rect().center()), QColor(Qt::red));
}

TEST(EditorView, ScreenshotShowsGroundItemsAroundTheItemsWithYUp)
{
    ViewRig rig;
    // 1 scene unit = 1 mm, y up, origin 10 mm from the viewport's corner.
    ASSERT_TRUE(rig.view.setBaseMatrix(10, 50, 1, -1));
    auto* paper = new FillGround(QRectF(-5, -5, 60, 50), QColor(250, 240, 200));
    auto* hair = new FillGround(QRectF(-5, 9.5, 60, 1), Qt::blue);
    rig.scene.addBackgroundItem(paper);
    rig.scene.addForegroundItem(hair);
    auto* box = new BoxItem(QRectF(0, 0, 40, 30));
    rig.scene.addItemAndNotify(box);
    // Replaces the rig's large scene rectangle with one just around the items.
    rig.view.setSceneRect(QRectF(-10, -10, 80, 60));
    rig.view.centerOn(20, 15);

    const QImage shot = rig.view.viewport()->grab().toImage();
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("editor_view_screenshot.png"));
    EXPECT_TRUE(shot.save(path)) << path.toStdString();

    auto colourAt = [&](double x, double y) {
        // mapFromScene gives logical pixels while the grabbed image holds device pixels, so the
        // point is scaled by the device pixel ratio.
        const QPoint p = rig.view.mapFromScene(QPointF(x, y));
        return shot.pixelColor(p * shot.devicePixelRatio());
    };
    // The four points tell the layers apart: the box covers the paper, the hair line covers the
    // box, the paper shows to the right of the box, and the hair line runs on to its left.
    EXPECT_EQ(colourAt(20, 20), QColor(Qt::darkGreen));
    EXPECT_EQ(colourAt(20, 10), QColor(Qt::blue));
    EXPECT_EQ(colourAt(50, 20), QColor(250, 240, 200));
    EXPECT_EQ(colourAt(-3, 10), QColor(Qt::blue));
    // y up: the top of the box lies above its bottom on the screen.
    EXPECT_LT(rig.view.mapFromScene(QPointF(0, 30)).y(), rig.view.mapFromScene(QPointF(0, 0)).y());
    EXPECT_GT(paper->paints, 0);
    EXPECT_GT(hair->paints, 0);
}
