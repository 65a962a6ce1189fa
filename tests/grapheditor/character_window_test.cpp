// The glyph editor window on real fonts, TrueType and CFF: built around its
// glyph scene and view, choosing font and glyph through item changes, the
// process-wide fast display switch, and the scene-rect ground behind the
// glyph. A screenshot of each window is kept in the build folder.
#include "editor_fixtures.h"

#include "grapheditor/QZEBAffineTemplate.h"
#include "grapheditor/QZEBSceneRectDisplay.h"
#include "grapheditor/QZEBffCharacterFunction.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffCharacterMainWindow.h"
#include "grapheditor/QZEBffCharacterScene.h"
#include "grapheditor/QZEBffCharacterView.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphview/glyphview_fonts.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>

namespace {

// Restores the process-wide switch whatever a test leaves behind.
struct FastDisplayGuard {
    // Runs on every way out of the test, including the early return of a failed ASSERT. The switch
    // is static, so a value left on would carry over into the next test of the same process.
    ~FastDisplayGuard() { QZEBffCharacter::fastDisplayMode = false; }
};

// Equal within the rounding of a 16-bit colour to 8 bits.
bool sameColour(QRgb a, QRgb b)
{
    // Each channel may differ by one step: 254 passes for 255, 253 does not. Alpha is not
    // compared.
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
           && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

} // namespace

TEST(CharacterWindow, BuiltAroundItsGlyphSceneAndView)
{
    // Declared before the window so that it is destroyed after it: the function added below keeps
    // a bare pointer to this list and may still log while the window is torn down.
    QStringList log;
    QZEBffCharacterMainWindow window;
    QZEBffCharacterScene* scene = window.characterScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->parent(), &window);
    EXPECT_EQ(window.scene(), scene);
    EXPECT_EQ(window.glyphItem(), scene->glyphItem);
    QZEBffCharacterView* view = window.characterView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->scene(), scene);
    // Equal size with opposite sign means one scale for both axes and a flipped y. Font outlines
    // have y growing upwards while the viewport's y grows downwards, so without the flip the glyph
    // would stand on its head.
    EXPECT_DOUBLE_EQ(view->baseTransform().m11(), -view->baseTransform().m22());
    EXPECT_GT(view->baseTransform().m11(), 0);
    EXPECT_EQ(window.fontFile(), nullptr);

    // Functions registered later install their elements in the window at once.
    scene->addFunction(new LoggingFunction(&log, "f"));
    EXPECT_TRUE(log.contains("f:widgetsInstall"));

    // On another scene the window has no glyph: the slots do nothing.
    QZEBGraphicsEditorScene other;
    window.setEditorScene(&other);
    EXPECT_EQ(window.glyphItem(), nullptr);
    EXPECT_EQ(window.fontFile(), nullptr);
    // The first scene and its glyph item still exist, which is what makes this a real check: the
    // index must not slip through to the item the window showed before.
    window.setCharInfo(3);
    EXPECT_EQ(scene->glyphItem->charIndex, unsigned(-1));
    // The other scene was declared after the window and is therefore destroyed first. Letting go
    // of it here keeps the window from being attached to a scene that is ending.
    window.setEditorScene(nullptr);
}

TEST(CharacterWindow, FontAndGlyphChangesReachTheFunctions)
{
    // The window is given only the bare pointer from file.get(). Declaring the owner first keeps
    // the font alive until the window and its glyph item are gone.
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    const int gid = file->mainNode(0)->glyphOfCode('g');
    // Glyph 0 is the font's missing-glyph shape, so only an index above it shows that the font
    // really maps the letter.
    ASSERT_GT(gid, 0);

    QStringList log;
    QZEBffCharacterMainWindow window;
    auto* function = new LoggingFunction(&log, "f");
    window.scene()->addFunction(function);
    // Joining the scene has already logged calls of its own. Starting from an empty list lets the
    // checks below compare the whole log and catch an extra notification as well as a missing one.
    log.clear();
    window.setFontInfo(file.get());
    EXPECT_EQ(window.fontFile(), file.get());
    EXPECT_EQ(window.glyphItem()->fontIndex, 0u);
    EXPECT_EQ(log, QStringList{"f:itemChanged"});
    window.setCharInfo(uint(gid));
    EXPECT_EQ(window.glyphItem()->charIndex, unsigned(gid));
    EXPECT_EQ(window.glyphItem()->status, QZEBffCharacter::StatusShown);
    // One entry for the font and one for the glyph: each setter reports a single change, however
    // many fields of the item it touches.
    EXPECT_EQ(log.size(), 2);
    // The scene grew around the glyph it now shows.
    EXPECT_TRUE(window.scene()->sceneRect().contains(window.glyphItem()->glyphRect()));
}

// QGraphicsScene collects its updates and emits changed once control returns to the event loop.
// Each step below therefore runs processEvents before it reads the spy; without that the count
// would still be the old one.
TEST(CharacterWindow, FastDisplayModeRepaintsOnlyOnChange)
{
    FastDisplayGuard guard;
    QZEBffCharacterMainWindow window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Let the first showing settle its own scene updates.
    QTest::qWait(50);
    QSignalSpy repaints(window.scene(), &QGraphicsScene::changed);

    // The switch is already off here, so this sets the value it has. The check depends on earlier
    // tests having put the switch back, as the guard does for this one.
    window.setFastDisplayMode(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(repaints.count(), 0);

    window.setFastDisplayMode(true);
    EXPECT_TRUE(QZEBffCharacter::fastDisplayMode);
    QCoreApplication::processEvents();
    EXPECT_EQ(repaints.count(), 1);

    // Another window sees the switch already set: nothing to repaint there.
    QZEBffCharacterMainWindow second;
    // Flushes the updates left over from building the second window before its spy is connected;
    // otherwise they would be counted as repaints caused by the switch.
    QCoreApplication::processEvents();
    QSignalSpy secondRepaints(second.scene(), &QGraphicsScene::changed);
    second.setFastDisplayMode(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(secondRepaints.count(), 0);
}

TEST(CharacterWindow, SceneRectGroundPaintsPaleBlueAroundAWhiteSheet)
{
    // Without a scene or a painter it paints nothing.
    QZEBSceneRectDisplay loose;
    loose.paint(nullptr, QRectF(), nullptr);
    QImage blank(4, 4, QImage::Format_RGB32);
    // The image starts black so that even a single painted pixel of blue or white would show in
    // the check below.
    blank.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&blank);
        loose.paint(&painter, QRectF(0, 0, 4, 4), nullptr);
    }
    EXPECT_EQ(blank.pixel(1, 1), qRgb(0, 0, 0));

    const struct {
        const char* font;
        const char* shot;
    } fonts[] = {
        {"DejaVuSans.ttf", "glyph_editor_window_truetype.png"},
        {"NotoSansCJK-Regular.ttc", "glyph_editor_window_cff.png"},
    };
    // Built from the display's own constant, so the expected colour follows when the ground's
    // lightness is changed.
    const QColor ground = QColor(Qt::blue).lighter(QZEBSceneRectDisplay::GroundLightness);
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.font);
        auto file = openFontFile(vorna::test::fontPath(f.font));
        ASSERT_NE(file, nullptr);
        const int gid = file->mainNode(0)->glyphOfCode('R');
        ASSERT_GT(gid, 0);

        QZEBffCharacterMainWindow window;
        auto* rectDisplay = new QZEBSceneRectDisplay;
        window.scene()->addBackgroundItem(rectDisplay);
        EXPECT_EQ(rectDisplay->editorScene(), window.scene());
        // The index names the face within the file. A .ttc is a collection of several faces, and
        // face 0 must match the mainNode(0) that supplied the glyph index, since glyph numbers
        // hold only within their own face.
        window.setFontInfo(file.get(), 0);
        window.setCharInfo(uint(gid));
        window.resize(800, 600);
        QZEBffCharacterView* view = window.characterView();
        view->setZoomFactor(0.125);
        view->centerOn(window.glyphItem()->glyphRect().center());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        EXPECT_TRUE(shot.save(QDir::current().absoluteFilePath(QString::fromLatin1(f.shot))));

        const QImage viewport = view->viewport()->grab().toImage();
        // The view flips y, so the scene rectangle's corners arrive in a different order. The
        // bounding rectangle of the mapped polygon sorts them again, giving a top that is above
        // its bottom in viewport pixels.
        const QRect sheet = view->mapFromScene(window.scene()->sceneRect()).boundingRect();
        ASSERT_TRUE(viewport.rect().contains(sheet)) << "zoomed out far enough to show the ground";
        // Both samples keep a few pixels away from the sheet's border, where rounding the mapped
        // rectangle to whole pixels could swap ground and sheet.
        EXPECT_TRUE(sameColour(viewport.pixel(sheet.left() - 4, sheet.center().y()), ground.rgb()));
        EXPECT_TRUE(sameColour(viewport.pixel(sheet.left() + 2, sheet.top() + 2), qRgb(255, 255, 255)));
        // The glyph's ink lies on the sheet.
        int ink = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=
        // in both loops. Each dark pixel adds one to the count.
        for (int y = sheet.top(); y <= sheet.bottom(); ++y)
            for (int x = sheet.left(); x <= sheet.right(); ++x)
                ink += qGray(viewport.pixel(x, y)) < 100;
        EXPECT_GT(ink, 100);
    }
}

TEST(CharacterWindow, AffineFrameAroundTheSelectedOutlineOfARealGlyph)
{
    const struct {
        const char* font;
        const char* shot;
    } fonts[] = {
        {"DejaVuSans.ttf", "affine_frame_truetype.png"},
        {"NotoSansCJK-Regular.ttc", "affine_frame_cff.png"},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.font);
        auto file = openFontFile(vorna::test::fontPath(f.font));
        ASSERT_NE(file, nullptr);
        QZEBffCharacterMainWindow window;
        window.scene()->addBackgroundItem(new QZEBSceneRectDisplay);
        window.setFontInfo(file.get(), 0);
        window.setCharInfo(uint(file->mainNode(0)->glyphOfCode('b')));
        QZEBffCharacterItem* item = window.glyphItem();
        auto* tool = new QZEBffCharacterFunction(item);
        window.scene()->addFunction(tool);
        // The selection has to exist before the frame is built: straight after construction the
        // frame's rectangle already equals the item's selection rectangle.
        tool->selectAllPoints();

        auto* frame = new QZEBAffineTemplate(item, QZEBAffineTemplate::AffineFrame);
        EXPECT_EQ(frame->frameRect, item->selectionRect());
        ASSERT_GT(frame->frameRect.width(), 0);
        EXPECT_FALSE(frame->outlinePath.isEmpty());
        // The selected outline lies within the frame.
        const QRectF path = frame->outlinePath.boundingRect();
        // The small margin absorbs floating-point rounding where a selected point lies exactly on
        // the frame's border.
        EXPECT_TRUE(frame->frameRect.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(path));
        frame->setZValue(3000);
        window.scene()->addItem(frame);
        // Turned a little, as a drag from outside the frame does.
        const QPointF centre = frame->frameRect.center();
        // One full width right of the centre is half a width beyond the right edge, which is
        // outside the frame and so starts a rotation.
        frame->grabHandle(centre + QPointF(frame->frameRect.width(), 0));
        ASSERT_EQ(frame->dragMode, QZEBAffineTemplate::RotateDrag);
        // The pointer ends a third of the width off the axis it started on, so its direction from
        // the centre turns by atan(1/3), about 18 degrees.
        EXPECT_TRUE(frame->dragHandle(centre + QPointF(frame->frameRect.width(), frame->frameRect.width() / 3)));
        EXPECT_TRUE(frame->itemMatrix().isFinite());

        window.resize(800, 600);
        window.characterView()->setZoomFactor(0.25);
        // The rotation leaves the frame's centre in place, so the point taken before the drag is
        // still the middle of the turned frame.
        window.characterView()->centerOn(centre);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(window.grab().toImage().save(QDir::current().absoluteFilePath(QString::fromLatin1(f.shot))));
        // The frame's orange shows on the view.
        const QImage viewport = window.characterView()->viewport()->grab().toImage();
        int orange = 0;
        for (int y = 0; y < viewport.height(); ++y)
            for (int x = 0; x < viewport.width(); ++x) {
                const QColor c(viewport.pixel(x, y));
                // A range rather than one exact colour, because smoothed line edges blend with
                // what lies behind them. White fails on green and blue, and black ink fails on
                // red.
                orange += c.red() > 200 && c.green() > 40 && c.green() < 160 && c.blue() < 60;
            }
        EXPECT_GT(orange, 100);
    }
}
