// The handle frame of the transformation tools: its zones, the drag each
// frame kind starts from them, the drags themselves, and matrices that stay
// finite and invertible whatever the pointer does.
#include "editor_fixtures.h"

#include "grapheditor/QZEBAffineTemplate.h"

#include <QGraphicsView>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// A frame (0, 0, 100, 50) without a glyph, as the tools place it.
struct Frame {
    explicit Frame(int kind) : frame(nullptr, kind) { frame.frameRect = QRectF(0, 0, 100, 50); }
    QZEBAffineTemplate frame;
};

void expectNear(const QPointF& a, const QPointF& b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
}

} // namespace

TEST(AffineFrame, HandleZones)
{
    const struct {
        double px, py;
        int code;
    } cases[] = {
        {-10, -5, 2}, {-11, 0, -1}, {50, 0, 6}, {20, 0, 10}, {0, 25, 7}, {50, 25, 0}, {20, 25, 1},
        {100, 0, 3},  {0, 50, 4},   {100, 50, 5}, {80, 0, 11}, {50, 50, 9}, {20, 50, 16}, {80, 50, 17},
        {100, 25, 8}, {0, 10, 12},  {100, 10, 13}, {0, 40, 14}, {100, 40, 15}, {111, 25, -1}, {50, 56, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QZEBAffineTemplate::handleHitCode(0, 0, 100, 50, 10, 5, c.px, c.py), c.code)
            << c.px << "," << c.py;
}

TEST(AffineFrame, DragModesByKind)
{
    Frame scale(QZEBAffineTemplate::ScaleFrame);
    Frame rotate(QZEBAffineTemplate::RotateFrame);
    Frame affine(QZEBAffineTemplate::AffineFrame);
    const struct {
        int code;
        int scale, rotate, affine;
    } cases[] = {
        {-1, 0, 9, 9},  {0, 10, 9, 10}, {1, 10, 9, 10}, {2, 1, 9, 1},   {5, 8, 9, 8}, {6, 2, 9, 2},
        {7, 4, 9, 4},   {10, 2, 9, 13}, {12, 4, 9, 11}, {13, 5, 9, 12}, {16, 7, 9, 14}, {18, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(scale.frame.dragModeFor(c.code), c.scale);
        EXPECT_EQ(rotate.frame.dragModeFor(c.code), c.rotate);
        EXPECT_EQ(affine.frame.dragModeFor(c.code), c.affine);
    }
    // A scale frame ignores a grab outside; an affine frame shears from the
    // outer third of an edge and scales from its middle third.
    scale.frame.grabHandle(QPointF(-50, -50));
    EXPECT_EQ(scale.frame.dragMode, 0);
    affine.frame.grabHandle(QPointF(20, 0));
    EXPECT_EQ(affine.frame.dragMode, 13);
    affine.frame.grabHandle(QPointF(50, 0));
    EXPECT_EQ(affine.frame.dragMode, 2);
}

TEST(AffineFrame, DragsScaleMoveShearAndRotate)
{
    Frame f(QZEBAffineTemplate::AffineFrame);
    QZEBAffineTemplate& frame = f.frame;

    // A first move onto the grab point changes nothing.
    frame.grabHandle(QPointF(100, 50));
    ASSERT_EQ(frame.dragMode, 8);
    EXPECT_FALSE(frame.dragHandle(QPointF(100, 50)));
    // Corner (x+w, y+h) scales about (x, y).
    EXPECT_TRUE(frame.dragHandle(QPointF(200, 75)));
    expectNear(frame.itemMatrix().map(QPointF(0, 0)), QPointF(0, 0));
    expectNear(frame.itemMatrix().map(QPointF(100, 50)), QPointF(200, 75));

    // Moving from inside adds to the matrix of the grab.
    frame.grabHandle(QPointF(100, 37.5));
    ASSERT_EQ(frame.dragMode, QZEBAffineTemplate::MoveDrag);
    EXPECT_TRUE(frame.dragHandle(QPointF(110, 27.5)));
    expectNear(frame.itemMatrix().map(QPointF(0, 0)), QPointF(10, -10));

    // Rotating: grab at P + (1, 0) beyond the frame, pointer to P + (0, -1):
    // the frame point under the grab point is now under the pointer.
    frame.setItemMatrix(QZEBMatrix());
    const QPointF P(50, 25);
    const QPointF grab = P + QPointF(80, 0);
    frame.grabHandle(grab);
    ASSERT_EQ(frame.dragMode, QZEBAffineTemplate::RotateDrag);
    EXPECT_TRUE(frame.dragHandle(P + QPointF(0, -80)));
    expectNear(frame.itemMatrix().map(grab), P + QPointF(0, -80));
    expectNear(frame.itemMatrix().map(P), P);

    // Vertical shear from the outer third of edge x keeps the centre line.
    frame.setItemMatrix(QZEBMatrix());
    frame.grabHandle(QPointF(0, 10));
    ASSERT_EQ(frame.dragMode, 11);
    EXPECT_TRUE(frame.dragHandle(QPointF(0, 20)));
    expectNear(frame.itemMatrix().map(QPointF(50, 7)), QPointF(50, 7));
    expectNear(frame.itemMatrix().map(QPointF(0, 10)), QPointF(0, 20));
}

TEST(AffineFrame, MatricesStayFiniteAndInvertible)
{
    Frame f(QZEBAffineTemplate::AffineFrame);
    QZEBAffineTemplate& frame = f.frame;
    const QZEBMatrix start(1, 0, 0, 1, 3, 4);

    struct Case {
        const char* what;
        QPointF grab;
        QPointF pointer;
    } cases[] = {
        // Shear with the pointer on the centre line: the ratio divides by 0.
        {"vertical shear on its centre line", QPointF(3, 14), QPointF(53, 20)},
        {"horizontal shear on its centre line", QPointF(23, 4), QPointF(40, 29)},
        // Scaling onto the fixed point squashes the frame flat.
        {"scale to nothing", QPointF(103, 54), QPointF(3, 4)},
        {"scale flat in y", QPointF(53, 54), QPointF(53, 4)},
        {"pointer at infinity", QPointF(53, 29), QPointF(INFINITY, 0)},
        {"pointer not a number", QPointF(103, 54), QPointF(NAN, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame.setItemMatrix(start);
        frame.grabHandle(c.grab);
        ASSERT_NE(frame.dragMode, 0);
        EXPECT_FALSE(frame.dragHandle(c.pointer));
        EXPECT_EQ(frame.itemMatrix(), start);
    }

    // A matrix that is not finite is never taken.
    frame.setItemMatrix(QZEBMatrix(NAN, 0, 0, 1, 0, 0));
    EXPECT_EQ(frame.itemMatrix(), start);
    // A frame whose matrix cannot be inverted ignores grabs.
    frame.setItemMatrix(QZEBMatrix(1, 1, 1, 1, 0, 0));
    frame.grabHandle(QPointF(50, 25));
    EXPECT_EQ(frame.dragMode, 0);
    EXPECT_FALSE(frame.dragHandle(QPointF(60, 25)));
}

TEST(AffineFrame, CursorsFollowTheZoneUnderThePointer)
{
    QZEBGraphicsEditorScene scene;
    auto* frame = new QZEBAffineTemplate(nullptr, QZEBAffineTemplate::AffineFrame);
    frame->frameRect = QRectF(0, 0, 100, 50);
    scene.addItem(frame);
    QGraphicsView view(&scene);
    const struct {
        QPointF at;
        Qt::CursorShape shape;
        bool set;
    } cases[] = {
        {QPointF(-10, -5), Qt::SizeBDiagCursor, true}, {QPointF(50, 0), Qt::SizeVerCursor, true},
        {QPointF(50, 25), Qt::SizeAllCursor, true},    {QPointF(20, 0), Qt::SizeHorCursor, true},
        {QPointF(500, 500), Qt::BitmapCursor, true},
    };
    for (const auto& c : cases) {
        frame->updateCursors(c.at);
        EXPECT_EQ(view.viewport()->testAttribute(Qt::WA_SetCursor), c.set);
        EXPECT_EQ(view.viewport()->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
    QZEBAffineTemplate::updateViewCursor(&view, 0);
    EXPECT_FALSE(view.viewport()->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(frame->boundingRect(), QRectF(-2, -1, 104, 52));
}
