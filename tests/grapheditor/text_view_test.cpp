// The glyph text view on a real font: lines as chains of glyph items at
// their advances, made on demand and cut back, batched updates with one
// scene fit, and a screenshot of a line of text.
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffTextView.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphview/QZEBffCharStyle.h"
#include "glyphview/glyphview_fonts.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Pixels per em the viewers choose.
constexpr double Scale = 40;
// A horizontal advance box around the filled glyph image.
constexpr int HorizontalBox = ShowAdvanceBox | ShowImage | ShowFilled;

struct TextRig {
    std::unique_ptr<QZEBffOTF> file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    QZEBffTextView view;

    int gid(char32_t c) { return file->mainNode(0)->glyphOfCode(c); }
    void set(int line, int column, char32_t c, double xAdvance = 0)
    {
        view.setGlyph(line, column, file.get(), 0, gid(c), Scale, Scale, 0, 0, xAdvance, 0, HorizontalBox,
                      QColor(Qt::black), 0);
    }
};

} // namespace

TEST(TextView, LinesAreChainsMadeOnDemandAndCutBack)
{
    QZEBffTextView view;
    EXPECT_EQ(view.lineCount(), 0);
    view.setGlyphCount(1, 3);
    ASSERT_EQ(view.lineCount(), 2);
    EXPECT_EQ(view.glyphCount(0), 0);
    ASSERT_EQ(view.glyphCount(1), 3);
    EXPECT_EQ(view.glyphItem(1, 0)->parentItem(), nullptr);
    EXPECT_EQ(view.glyphItem(1, 1)->parentItem(), view.glyphItem(1, 0));
    EXPECT_EQ(view.glyphItem(1, 2)->parentItem(), view.glyphItem(1, 1));
    EXPECT_EQ(view.glyphItem(1, 0)->scene(), view.scene());

    // Asking for column 5 makes the items up to it.
    QZEBffCharacterItem* sixth = view.glyphItem(0, 5);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(view.glyphCount(0), 6);
    EXPECT_EQ(sixth->charIndex, unsigned(-1));
    EXPECT_EQ(view.glyphItem(-1, 0), nullptr);

    view.setGlyphCount(0, 0);
    EXPECT_EQ(view.lineCount(), 2);
    EXPECT_EQ(view.glyphCount(0), 0);
    EXPECT_EQ(view.scene()->items().size(), 3);

    view.setLineCount(0);
    EXPECT_EQ(view.lineCount(), 0);
    EXPECT_TRUE(view.scene()->items().isEmpty());
    view.updateSceneRect();
    EXPECT_EQ(view.scene()->sceneRect(), QRectF(0, 0, 1, 1));
}

TEST(TextView, GlyphsFollowEachOtherAtTheirAdvances)
{
    TextRig rig;
    ASSERT_NE(rig.file, nullptr);
    rig.set(0, 0, 'i');
    rig.set(0, 1, 'o');
    rig.set(0, 2, 'x');
    QZEBffCharacterItem* first = rig.view.glyphItem(0, 0);
    QZEBffCharacterItem* second = rig.view.glyphItem(0, 1);
    EXPECT_EQ(first->charIndex, unsigned(rig.gid('i')));
    const double narrow = QZEBffTextView::advanceOf(*first);
    EXPECT_GT(narrow, 0);
    EXPECT_DOUBLE_EQ(second->pos().x(), narrow);
    EXPECT_EQ(second->pos().y(), 0);

    // A wider glyph at column 0 moves the rest of the line by the difference.
    const double thirdBefore = rig.view.glyphItem(0, 2)->scenePos().x();
    rig.set(0, 0, 'W');
    const double wide = QZEBffTextView::advanceOf(*first);
    EXPECT_NEAR(rig.view.glyphItem(0, 2)->scenePos().x() - thirdBefore, wide - narrow, 1e-9);

    // An x advance of 100 units moves the next glyph 100 units of the em
    // further.
    rig.set(0, 0, 'W', 100);
    EXPECT_NEAR(second->pos().x() - wide, 100 * Scale / first->unitsPerEm, 1e-9);

    // Moving the first item moves the line.
    rig.view.setLinePosition(0, 10, 60);
    EXPECT_DOUBLE_EQ(second->scenePos().y(), 60);
}

TEST(TextView, BatchesRepaintAndFitOnce)
{
    TextRig rig;
    ASSERT_NE(rig.file, nullptr);
    QZEBffTextView& view = rig.view;
    EXPECT_TRUE(view.beginUpdate());
    EXPECT_TRUE(view.beginUpdate());
    EXPECT_FALSE(view.viewport()->updatesEnabled());
    // Inside a batch nothing is asked or made until the glyph is set.
    EXPECT_TRUE(view.prepareGlyphChange(3, 7));
    EXPECT_EQ(view.lineCount(), 0);
    rig.set(3, 7, 'M');
    view.commitGlyphChange(3, 7);
    EXPECT_EQ(view.scene()->sceneRect(), QRectF(0, 0, 1, 1));
    view.endUpdate();
    EXPECT_FALSE(view.inBatch());
    EXPECT_TRUE(view.viewport()->updatesEnabled());
    // The fit holds the glyph, and shrinks again when the glyphs go.
    const QRectF fitted = view.scene()->sceneRect();
    EXPECT_GT(fitted.width(), 7 * 0.0);
    EXPECT_TRUE(fitted.contains(view.glyphItem(3, 7)->mapRectToScene(view.glyphItem(3, 7)->glyphRect())));
    view.setLineCount(0);
    view.updateSceneRect();
    EXPECT_EQ(view.scene()->sceneRect(), QRectF(0, 0, 1, 1));
    // Outside a batch a missing glyph cannot be prepared.
    EXPECT_FALSE(view.prepareGlyphChange(0, 0));
}

TEST(TextView, ScreenshotOfALineOfText)
{
    TextRig rig;
    ASSERT_NE(rig.file, nullptr);
    QZEBffTextView& view = rig.view;
    const char32_t text[] = {'V', 'o', 'r', 'n', 'a'};
    view.beginUpdate();
    view.setLineCount(1);
    view.setGlyphCount(0, 5);
    for (int i = 0; i < 5; ++i) {
        if (view.prepareGlyphChange(0, i)) {
            rig.set(0, i, text[i]);
            if (i == 0)
                view.setLinePosition(0, 10, 50);
            view.commitGlyphChange(0, i);
        }
    }
    view.endUpdate();
    view.resize(400, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.viewport()->grab().toImage();
    EXPECT_TRUE(shot.save(QDir::current().absoluteFilePath("text_view.png")));
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink += qGray(shot.pixel(x, y)) < 80;
    EXPECT_GT(ink, 200);
}
