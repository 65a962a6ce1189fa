// The affine transformation tool with its Scale, Rotate and Affine
// Transformation docks on real TrueType and CFF glyphs: a typed matrix
// applied by Execute moves every selected point exactly as the matrix,
// carried into font units, says; the one-shot turns each leave one undo
// step; values and results beyond any font's coordinates are refused.
#include "tool_rig.h"

#include "glyphtools/QZEBffFuncCharAffineTransform.h"
#include "glyphtools/QZEBffFuncCharQuickMode.h"
#include "glyphtools/QZEBffTransformDockWidget.h"
#include "grapheditor/QZEBAffineTemplate.h"

#include "support/MessageCapture.h"
#include "outline/pxb_move.h"

#include <QAction>
#include <QLineEdit>

namespace {

struct TransformFont {
    const char* label;
    std::string font;
};

QZEBffFuncCharAffineTransform* addAffineTool(ToolRig& rig)
{
    auto* tool = new QZEBffFuncCharAffineTransform(rig.item);
    tool->init();
    rig.scene->addFunction(tool);
    return tool;
}

void typeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

class TransformTools : public ::testing::TestWithParam<TransformFont>
{
};

TEST_P(TransformTools, ScaleDockAppliesTheTypedMatrixExactly)
{
    ToolRig rig(GetParam().font, 'B');
    ASSERT_TRUE(rig.ok());
    auto* tool = addAffineTool(rig);
    rig.window->show();
    rig.selectContours({0});
    tool->scaleModeAction->trigger();
    EXPECT_EQ(tool->mode, int(QZEBffFuncCharAffineTransform::ScaleMode));
    const QString dockName = QStringLiteral("Scale.0.%1").arg(tool->functionNumber());
    auto* dock = rig.window->findChild<QZEBffTransformDockWidget*>(dockName);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->findChild<QLineEdit*>("m_fx_edit")->text(), "1.000");
    EXPECT_FALSE(dock->findChild<QPushButton*>("m_exec_button")->isEnabled());

    typeInto(dock->findChild<QLineEdit*>("m_fx_edit"), "2");
    const QZEBMatrix expected = tool->scaleMatrix(2, 1);
    EXPECT_EQ(tool->matrix, expected);
    EXPECT_TRUE(dock->findChild<QPushButton*>("m_reset_button")->isEnabled());
    typeInto(dock->findChild<QLineEdit*>("m_dy_edit"), "0.125");
    const QZEBMatrix m(expected.m11(), 0, 0, expected.m22(), expected.dx(), 0.125);
    EXPECT_EQ(tool->matrix, m);

    bool ok = false;
    const QTransform carried = rig.item->glyphTransform().mapMatrix(m.toTransform(), &ok);
    ASSERT_TRUE(ok);
    int first = 0, last = 0;
    ASSERT_TRUE(rig.outline()->contourPointRange(0, &first, &last));
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();
    const double advance0 = pxb_advance_width(rig.buffer());
    clickExecute(rig.window.get(), dockName);
    const std::vector<float> x1 = rig.xs(), y1 = rig.ys();
    for (int i = 0; i < rig.points(); ++i) {
        const size_t k = size_t(i);
        const QPointF p = i <= last ? carried.map(QPointF(x0[k], y0[k])) : QPointF(x0[k], y0[k]);
        EXPECT_EQ(x1[k], float(p.x())) << i;
        EXPECT_EQ(y1[k], float(p.y())) << i;
    }
    EXPECT_EQ(pxb_advance_width(rig.buffer()), advance0);
    // Execute applies once and resets: the dock shows the identity again.
    EXPECT_TRUE(tool->matrix.isIdentity());
    EXPECT_EQ(dock->findChild<QLineEdit*>("m_fx_edit")->text(), "1.000");
    EXPECT_FALSE(dock->findChild<QPushButton*>("m_exec_button")->isEnabled());
    EXPECT_EQ(tool->undoText("%1"), "scale");
    checkUndoRedoSave(rig, tool, x0, y0);

    // Switching the mode off takes frame and dock away.
    tool->scaleModeAction->trigger();
    EXPECT_EQ(tool->mode, int(QZEBffFuncCharAffineTransform::NoMode));
    EXPECT_EQ(rig.window->findChild<QZEBffTransformDockWidget*>(dockName), nullptr);
}

TEST_P(TransformTools, TurnsStretchAndTheRotateDock)
{
    ToolRig rig(GetParam().font, 'B');
    ASSERT_TRUE(rig.ok());
    auto* tool = addAffineTool(rig);
    rig.window->show();
    rig.hand->selectAllPoints();
    ASSERT_EQ(rig.hand->outlineSelectionMode(), OutlineSelectPoints);
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();
    const double area0 = rig.signedArea(0);

    // A turn raises a point selection to contours and is one step each.
    tool->turnLeft();
    EXPECT_EQ(rig.hand->outlineSelectionMode(), OutlineSelectContours);
    tool->turnLeft();
    EXPECT_EQ(tool->undoText("%1"), "turn left 30 degree");
    EXPECT_NEAR(rig.signedArea(0), area0, std::fabs(area0) * 1e-4);   // a turn keeps the area
    tool->undoChanges();
    EXPECT_EQ(tool->undoText("%1"), "turn left 30 degree");
    tool->undoChanges();
    EXPECT_FALSE(tool->canUndo());
    EXPECT_EQ(rig.xs(), x0);
    EXPECT_EQ(rig.ys(), y0);

    tool->stretch();
    EXPECT_NEAR(rig.signedArea(0), area0 * 1.5625, std::fabs(area0) * 1e-4);
    EXPECT_EQ(tool->undoText("%1"), "stretch to 125%");

    // The Rotate dock shows a rotation's angle and 0 for anything else.
    tool->rotateModeAction->trigger();
    auto* dock =
        rig.window->findChild<QZEBffTransformDockWidget*>(QStringLiteral("Rotate.0.%1").arg(tool->functionNumber()));
    ASSERT_NE(dock, nullptr);
    tool->setMatrix(tool->rotateMatrix(-30));
    EXPECT_EQ(dock->findChild<QLineEdit*>("m_angle_edit")->text(), "-30.000");
    tool->setMatrix(tool->scaleMatrix(2, 2));
    EXPECT_EQ(dock->findChild<QLineEdit*>("m_angle_edit")->text(), "0.000");
    // Another tool of the group: the mode action goes off with its dock.
    EXPECT_TRUE(tool->rotateModeAction->isChecked());
    tool->affineModeAction->trigger();
    EXPECT_FALSE(tool->rotateModeAction->isChecked());
    EXPECT_EQ(tool->mode, int(QZEBffFuncCharAffineTransform::AffineMode));
}

TEST_P(TransformTools, ValuesBeyondTheCoordinateRangeAreRefused)
{
    ToolRig rig(GetParam().font, 'B');
    ASSERT_TRUE(rig.ok());
    auto* tool = addAffineTool(rig);
    rig.window->show();
    rig.selectAll(OutlineSelectContours);
    tool->affineModeAction->trigger();
    auto* dock = rig.window->findChild<QZEBffTransformDockWidget*>(
        QStringLiteral("Affine Transformation.0.%1").arg(tool->functionNumber()));
    ASSERT_NE(dock, nullptr);

    // A typed 1e300 never reaches the tool; the field shows the matrix again.
    typeInto(dock->findChild<QLineEdit*>("m_m11_edit"), "1e300");
    EXPECT_TRUE(tool->matrix.isIdentity());
    EXPECT_EQ(dock->findChild<QLineEdit*>("m_m11_edit")->text(), "1.000");
    typeInto(dock->findChild<QLineEdit*>("m_m11_edit"), "1.0005");
    EXPECT_EQ(tool->matrix.m11(), 1.0005);

    // A matrix that throws points out of 16 bits: refused whole, no step.
    const std::vector<float> x0 = rig.xs();
    vorna::test::MessageCapture messages;
    tool->setMatrix(QZEBMatrix(400, 0, 0, 400, 0, 0));
    clickExecute(rig.window.get(), dock->objectName());
    EXPECT_FALSE(tool->canUndo());
    EXPECT_EQ(rig.xs(), x0);
    ASSERT_EQ(messages.lines().size(), 1);
    EXPECT_TRUE(messages.lines()[0].startsWith("[ERROR] "));
}

// A right-button drag inside the scale frame moves it; the release applies
// the move to the selected points and resets the matrix, leaving a new frame
// over the moved selection. A left-button drag only builds the matrix.
TEST_P(TransformTools, FrameDragsBuildAndApplyTheMatrix)
{
    ToolRig rig(GetParam().font, 'B');
    ASSERT_TRUE(rig.ok());
    auto* tool = addAffineTool(rig);
    rig.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get()));
    rig.selectContours({0});
    tool->scaleModeAction->trigger();
    ASSERT_NE(tool->affineTemplate, nullptr);
    EXPECT_EQ(tool->affineTemplate->zValue(), 3000);
    EXPECT_EQ(tool->eventAttributes(), QZEBGraphicsEditorFunction::AllMouseAttributes);
    rig.view->fitInView(tool->affineTemplate->sceneBoundingRect().adjusted(-0.2, -0.2, 0.2, 0.2),
                        Qt::KeepAspectRatio);
    const QPointF centre = tool->affineTemplate->sceneBoundingRect().center();
    const QPoint from = rig.view->mapFromScene(centre);
    const QPoint to = from + QPoint(20, -10);

    // Left button: the frame follows, the outline does not.
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();
    QTest::mousePress(rig.view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(rig.view->viewport(), to);
    QTest::mouseRelease(rig.view->viewport(), Qt::LeftButton, {}, to);
    EXPECT_FALSE(tool->matrix.isIdentity());
    EXPECT_EQ(tool->matrix.m11(), 1.0);
    EXPECT_EQ(rig.xs(), x0);
    EXPECT_FALSE(tool->canUndo());

    // Right button from where the frame now is: applied at the release.
    tool->setMatrix(QZEBMatrix());
    QTest::mousePress(rig.view->viewport(), Qt::RightButton, {}, from);
    QTest::mouseMove(rig.view->viewport(), to);
    const QZEBMatrix dragged = tool->matrix;
    ASSERT_FALSE(dragged.isIdentity());
    bool ok = false;
    const QTransform carried = rig.item->glyphTransform().mapMatrix(dragged.toTransform(), &ok);
    ASSERT_TRUE(ok);
    QTest::mouseRelease(rig.view->viewport(), Qt::RightButton, {}, to);
    int first = 0, last = 0;
    ASSERT_TRUE(rig.outline()->contourPointRange(0, &first, &last));
    for (int i = 0; i < rig.points(); ++i) {
        const size_t k = size_t(i);
        EXPECT_FLOAT_EQ(rig.xs()[k], i <= last ? float(x0[k] + float(carried.dx())) : x0[k]) << i;
        EXPECT_FLOAT_EQ(rig.ys()[k], i <= last ? float(y0[k] + float(carried.dy())) : y0[k]) << i;
    }
    EXPECT_TRUE(tool->matrix.isIdentity());
    EXPECT_EQ(tool->undoText("%1"), "scale");
    ASSERT_NE(tool->affineTemplate, nullptr);
    EXPECT_TRUE(tool->affineTemplate->itemMatrix().isIdentity());

    // Emptying the selection switches the mode off with its frame.
    rig.selectContours({});
    EXPECT_EQ(tool->mode, int(QZEBffFuncCharAffineTransform::NoMode));
    EXPECT_EQ(tool->affineTemplate, nullptr);
    EXPECT_FALSE(tool->scaleModeAction->isChecked());
    EXPECT_EQ(tool->eventAttributes(), 0);
}

// Shift Smooth stretches the curve points beside a moved point with it, so
// a move that keeps the point itself in range can throw its neighbours out
// of the 16-bit range, after which the font could not be saved. The move is
// refused whole, like any transformation that leaves the range.
TEST(QuickModeTool, ShiftSmoothRefusesMovesThatThrowNeighboursOutOfRange)
{
    ToolRig rig(kHerosPath, 'O');
    ASSERT_TRUE(rig.ok());
    auto* tool = new QZEBffFuncCharQuickMode(rig.item);
    tool->init();
    rig.scene->addFunction(tool);
    tool->shiftSmoothAction->setChecked(true);

    // One cubic arch whose curve points rise above the on-curve point before
    // them: lifting that point stretches them by far more than its own move.
    {
        QZEBffOutline* outline = rig.hand->beginEditOutline(QString());
        ASSERT_NE(outline, nullptr);
        const int16_t kinds[] = {PXB_KIND_START, PXB_KIND_ON, PXB_KIND_CONTROL, PXB_KIND_CONTROL, PXB_KIND_ON,
                                 PXB_KIND_ON};
        const float x[] = {0, 100, 150, 250, 300, 0}, y[] = {0, 100, 200, 200, 0, 0};
        ASSERT_EQ(pxb_set_points(outline->buffer(), 6, kinds, x, y), PXB_OK);
        outline->updateBezierData();
        rig.hand->endEditOutline(outline);
    }
    QZEBOutlineSelection one;
    one.mode = OutlineSelectPoints;
    one.add(1, 1);
    rig.item->saveBoundingRect();
    rig.outline()->setSelection(one);
    rig.item->announceChange();

    // The point itself lands just inside the range; its curve points would not.
    const double lift = 32767.0 - 0.5 - 100;
    const QZEBffCharTransform& t = rig.item->glyphTransform();
    tool->setMatrix(QZEBMatrix(1, 0, 0, 1, 0, lift * t.sy / t.uy));
    tool->shiftMode = 1;
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();
    vorna::test::MessageCapture messages;
    EXPECT_EQ(tool->editOutline(rig.outline()), nullptr);
    EXPECT_EQ(rig.xs(), x0);
    EXPECT_EQ(rig.ys(), y0);
    EXPECT_EQ(messages.lines(),
              QStringList{"[ERROR] Transformation refused: the points would leave the coordinate range."});

    // A move that keeps every point in range goes through, curve points
    // stretched with it.
    tool->setMatrix(QZEBMatrix(1, 0, 0, 1, 0, 100 * t.sy / t.uy));
    EXPECT_NE(tool->editOutline(rig.outline()), nullptr);
    EXPECT_FLOAT_EQ(rig.ys()[1], 200);
    EXPECT_GT(rig.ys()[2], 200);
}

// A TrueType glyph stores each point as a 16-bit step from the point before
// it. A move that keeps every point in range but lifts the descender's
// corner of 'p' 32500 units above the other corner there would leave a step
// the glyph cannot store, after which no save of the font went through
// (7006): such a move is refused, by a plain shift and by Shift Smooth; a
// move the steps can hold is saved.
TEST(QuickModeTool, MovesATrueTypeGlyphCannotStoreAreRefused)
{
    for (int smooth : {0, 1}) {
        SCOPED_TRACE(smooth);
        ToolRig rig("DejaVuSans.ttf", 'p');
        ASSERT_TRUE(rig.ok());
        ASSERT_EQ(pxb_outline_kind(rig.buffer()), PXB_OUTLINE_QUADRATIC);
        auto* tool = new QZEBffFuncCharQuickMode(rig.item);
        tool->init();
        rig.scene->addFunction(tool);
        tool->shiftSmoothAction->setChecked(smooth == 1);
        const std::vector<float> y0 = rig.ys();
        const int lowest = int(std::min_element(y0.begin(), y0.end()) - y0.begin());
        QZEBOutlineSelection one;
        one.mode = OutlineSelectPoints;
        one.add(unsigned(lowest), unsigned(lowest));
        rig.item->saveBoundingRect();
        rig.outline()->setSelection(one);
        rig.item->announceChange();
        const QZEBffCharTransform& t = rig.item->glyphTransform();
        auto lift = [&](double to) {
            tool->setMatrix(QZEBMatrix(1, 0, 0, 1, 0, (to - y0[size_t(lowest)]) * t.sy / t.uy));
            tool->shiftMode = smooth;
            return tool->editOutline(rig.outline());
        };
        {
            vorna::test::MessageCapture messages;
            EXPECT_EQ(lift(32500), nullptr);
            EXPECT_EQ(rig.ys(), y0);
            EXPECT_EQ(messages.lines(),
                      QStringList{"[ERROR] Transformation refused: the points would leave the coordinate range."});
        }
        QZEBffOutline* moved = lift(32000);
        ASSERT_NE(moved, nullptr);
        tool->endEditOutline(moved);
        EXPECT_TRUE(rig.save());
        EXPECT_EQ(rig.savedBounds().substr(rig.savedBounds().rfind(' ') + 1), "32000)");
    }
}

// A charstring moves from point to point in 16.16 numbers, each step below
// 32,768 units. Lifting the lowest point of a CFF 'p' to 32,700 keeps every
// coordinate in range but leaves a step of more than 32,768 from the point
// before it: the tool once took it and every save of the font then failed
// (7006) without naming the glyph. It is refused at the tool; a lift the
// steps can hold is saved.
TEST(QuickModeTool, MovesACharstringCannotStoreAreRefused)
{
    ToolRig rig(kHerosPath, 'p');
    ASSERT_TRUE(rig.ok());
    ASSERT_NE(pxb_outline_kind(rig.buffer()), PXB_OUTLINE_QUADRATIC);
    auto* tool = new QZEBffFuncCharQuickMode(rig.item);
    tool->init();
    rig.scene->addFunction(tool);
    const std::vector<float> y0 = rig.ys();
    const int lowest = int(std::min_element(y0.begin(), y0.end()) - y0.begin());
    // The descender's flat foot: a neighbour of the lowest point lies as low.
    ASSERT_GT(lowest, 0);
    ASSERT_LT(size_t(lowest + 1), y0.size());
    ASSERT_LT(std::min(y0[size_t(lowest - 1)], y0[size_t(lowest + 1)]), 32700 - 32768);
    QZEBOutlineSelection one;
    one.mode = OutlineSelectPoints;
    one.add(unsigned(lowest), unsigned(lowest));
    rig.item->saveBoundingRect();
    rig.outline()->setSelection(one);
    rig.item->announceChange();
    const QZEBffCharTransform& t = rig.item->glyphTransform();
    auto lift = [&](double to) {
        tool->setMatrix(QZEBMatrix(1, 0, 0, 1, 0, (to - y0[size_t(lowest)]) * t.sy / t.uy));
        tool->shiftMode = 0;
        return tool->editOutline(rig.outline());
    };
    {
        vorna::test::MessageCapture messages;
        EXPECT_EQ(lift(32700), nullptr);
        EXPECT_EQ(rig.ys(), y0);
        EXPECT_EQ(messages.lines(),
                  QStringList{"[ERROR] Transformation refused: the points would leave the coordinate range."});
    }
    QZEBffOutline* moved = lift(32000);
    ASSERT_NE(moved, nullptr);
    tool->endEditOutline(moved);
    EXPECT_TRUE(rig.save());
}

INSTANTIATE_TEST_SUITE_P(Fonts, TransformTools,
                         ::testing::Values(TransformFont{"DejaVuSans", "DejaVuSans.ttf"},
                                           TransformFont{"TeXGyreHeros", kHerosPath}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
