// The glyph item on real fonts, TrueType and CFF: the glyph drawn upright in
// the glyph view at 150 mm per em, the scene grown around it, and a
// screenshot of the editor with the glyph open kept in the build folder.
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffCharacterScene.h"
#include "grapheditor/QZEBffCharacterView.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphmodel/QZEBffOutline.h"
#include "glyphview/glyphview_fonts.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Dark pixels in the rows above and below a scene height.
struct Ink {
    int above = 0;
    int below = 0;
};

Ink inkAround(const QImage& image, int row)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100)
                ++(y < row ? ink.above : ink.below);
        }
    }
    return ink;
}

} // namespace

TEST(GlyphItemOnFont, GlyphStandsUprightInTheEditorView)
{
    const struct {
        const char* font;
        const char* shot;
        const char* outlineType;
    } fonts[] = {
        {"DejaVuSans.ttf", "glyph_editor_truetype.png", "QuadraticSplineOutline"},
        {"NotoSansCJK-Regular.ttc", "glyph_editor_cff.png", "BezierOutline"},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.font);
        auto file = openFontFile(vorna::test::fontPath(f.font));
        ASSERT_NE(file, nullptr);
        const int gid = file->mainNode(0)->glyphOfCode('d');
        ASSERT_GT(gid, 0);

        QZEBffCharacterScene scene;
        QZEBffCharacterItem* item = scene.glyphItem;
        item->saveBoundingRect();
        item->setFontInfo(file.get(), 0);
        item->setCharInfo(unsigned(gid));
        item->announceChange();
        ASSERT_EQ(item->status, QZEBffCharacter::StatusShown);
        item->updateOutline();
        ASSERT_NE(item->outline, nullptr);
        EXPECT_STREQ(item->outline->typeName(), f.outlineType);
        EXPECT_EQ(item->glyphTransform().sy, 1.0);
        // The scene grew to whole ems around the glyph.
        const QRectF glyph = item->glyphRect();
        const QRectF sceneRect = scene.sceneRect();
        EXPECT_TRUE(sceneRect.contains(glyph));
        EXPECT_EQ(sceneRect.toAlignedRect(), sceneRect)
            << scene.sceneRect().x() << " " << scene.sceneRect().y() << " " << scene.sceneRect().width() << " "
            << scene.sceneRect().height() << " glyph " << glyph.x() << " " << glyph.y() << " " << glyph.width()
            << " " << glyph.height();

        QZEBffCharacterView view(&scene);
        view.resize(640, 480);
        view.setZoomFactor(0.2);
        view.centerOn(0.3, 0.4);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QImage shot = view.viewport()->grab().toImage();
        EXPECT_TRUE(shot.save(QDir::current().absoluteFilePath(QString::fromLatin1(f.shot))));

        // 'd' has its ascender above the x-height: more ink above half the
        // x-height than below the baseline, the baseline lower on screen
        // than the top of the glyph.
        const double em = item->unitsPerEm;
        const int baseline = view.mapFromScene(QPointF(0, 0)).y();
        const int top = view.mapFromScene(QPointF(0, 700 / em)).y();
        EXPECT_LT(top, baseline);
        const Ink ink = inkAround(shot, baseline);
        EXPECT_GT(ink.above, 500);
        EXPECT_GT(ink.above, 4 * ink.below);
    }
}
