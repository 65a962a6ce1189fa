// The glyph object on real fonts: loading, captions, placement, caches,
// selection, versions and drawing, for TrueType (simple and composite),
// name-keyed and CID-keyed CFF, a collection and a bitmap-only font.
#include "glyphmodel/QZEBGlyphHistoryStore.h"
#include "glyphview/QZEBffCharacter.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphmodel/QZEBffOutline.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphview_fonts.h"
#include "outline_limits_font.h"
#include "outline/pxb_buffer.h"
#include "support/MessageCapture.h"
#include "support/SfntBuilder.h"
#include "support/TestFonts.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QZEBffOTF> openFont(const std::string& path) { return openFontFile(path); }
std::string fixture(const char* name) { return glyphRepoFixture(name); }
// The static is built on the first call and then shared by the tests of this process, so the
// bitmap font is prepared once and its path stays usable until the program ends.
const BitmapFontCopy& bitmapFont()
{
    static const BitmapFontCopy copy;
    return copy;
}

// Inked pixels of a picture on white.
int inkOf(const QImage& image)
{
    // The limit of 200 leaves out white (255) and faint antialiased edges. Pure red has a qGray of
    // 255 * 11 / 32 = 87 and counts as ink, so ink alone can't tell a glyph from a red status
    // text; redOf does that.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++ink;
    return ink;
}

// Pixels of the status texts' red.
int redOf(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The three tests together keep grey and black out, since a grey pixel can't have red
            // over 160 and green under 120. A half-covered edge such as (255, 128, 128) is left
            // out too, so only well-covered strokes count.
            const QRgb p = image.pixel(x, y);
            red += qRed(p) > 160 && qGreen(p) < 120 && qBlue(p) < 120;
        }
    return red;
}

// Draws the glyph the way the program's views need it set up: flags first, then placement, then
// the metrics transform, then the drawing. The 5 is a margin on each side, so a 160 pixel picture
// gives the glyph 150. The object keeps flags and transform afterwards, which the callers rely on
// when they check its state.
QImage drawn(QZEBffCharacter& c, int size, int flags)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has uninitialised pixels; without the fill the ink counts and the
    // comparisons of two pictures would read chance values.
    image.fill(Qt::white);
    c.setShowFlags(flags);
    c.fitToRect(QRectF(0, 0, size, size), 5);
    c.updateMetricsTransform();
    QPainter painter(&image);
    c.draw(&painter, QPalette(), nullptr);
    painter.end();
    return image;
}

// One glyph to load and what its outline should be. A nonzero code takes precedence over the glyph
// number, which then serves only as the fallback for a code the font doesn't map.
struct RealGlyph {
    const char* label;
    std::string path;
    unsigned fontIndex;
    uint32_t code;     // looked up in the font's cmap; 0: take glyph `glyph`
    unsigned glyph;
    int outlineType;   // 0: no outline (bitmap only)
};

std::vector<RealGlyph> realGlyphs()
{
    // The two small CFF fonts are given by glyph number, starting at 1 so that glyph 0 is never
    // picked. The outline type 0 in the last row sends the loading test into its bitmap branch.
    return {
        {"TrueType simple", vorna::test::fontPath("DejaVuSans.ttf"), 0, 'R', 0, QZEBffOutline::QuadraticType},
        {"TrueType composite", vorna::test::fontPath("DejaVuSans.ttf"), 0, 0xC5, 0, QZEBffOutline::QuadraticType},
        {"name-keyed CFF", fixture("small-cff.otf"), 0, 0, 1, QZEBffOutline::BezierType},
        {"CID-keyed CFF", fixture("small-cid.otf"), 0, 0, 1, QZEBffOutline::BezierType},
        {"collection, CID-keyed", vorna::test::fontPath("NotoSansCJK-Regular.ttc"), 2, 0x6C38, 0,
         QZEBffOutline::BezierType},
        {"bitmap only", bitmapFont().path, 0, 'R', 0, 0},
    };
}

// Turns a table row into a glyph number. A result of 0 means nothing usable was found, by either
// route, and the caller asserts against it.
unsigned glyphOf(QZEBffOTF* file, const RealGlyph& g)
{
    if (!g.code) {
        // The first glyph from `glyph` on with ink.
        for (unsigned gid = g.glyph; gid < unsigned(file->glyphCount(g.fontIndex)); ++gid) {
            // The box starts out empty, so a glyph without extent, such as a space, fails the test
            // below and the search goes on. Only the box matters here; the four metrics before it
            // are passed as null.
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            file->glyphMetrics(g.fontIndex, int(gid), nullptr, nullptr, nullptr, nullptr, &x0, &y0, &x1, &y1);
            if (x1 > x0 && y1 > y0)
                return gid;
        }
        return 0;
    }
    const int gid = file->mainNode(int(g.fontIndex))->glyphOfCode(g.code);
    return gid > 0 ? unsigned(gid) : g.glyph;
}

} // namespace

TEST(CharacterObject, NewObjectHasNoFontAndDefaultMetrics)
{
    QZEBffCharacter c;
    EXPECT_EQ(c.status, 1);
    EXPECT_TRUE(c.caption.isEmpty());
    EXPECT_EQ(c.unitsPerEm, 1000);
    // The rectangles serve only as groups of four numbers to compare at once: fontXMax and
    // fontYMax stand in the places of width and height, so this isn't a box 750 high.
    EXPECT_EQ(QRectF(c.fontXMin, c.fontYMin, c.fontXMax, c.fontYMax), QRectF(0, -250, 1000, 750));
    EXPECT_EQ(c.winDescent, 200);
    QImage dummy;
    double dx = 1, dy = 1;
    EXPECT_EQ(c.cachedImage(&dx, &dy), nullptr) << "image flag clear: nothing rendered";
}

TEST(CharacterObject, LoadsAndDrawsRealGlyphsOfEveryFontKind)
{
    for (const RealGlyph& g : realGlyphs()) {
        SCOPED_TRACE(g.label);
        // The file is declared before the character and so outlives it in each pass. The character
        // is handed a plain pointer, while the test keeps ownership.
        auto file = openFont(g.path);
        ASSERT_NE(file, nullptr);
        const unsigned gid = glyphOf(file.get(), g);
        ASSERT_GT(gid, 0u);
        QZEBffCharacter c;
        c.setFontInfo(file.get(), g.fontIndex);
        ASSERT_NE(c.font, nullptr);
        EXPECT_GT(c.unitsPerEm, 0);
        c.setCharInfo(gid);
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(c.caption, QString::number(gid));
        const QImage picture = drawn(c, 160, 0x20C091);
        EXPECT_EQ(c.status, 0);
        if (g.outlineType) {
            // This has to be checked before updateOutline, which loads the outline. The drawing
            // above must have got by with the rendered image.
            EXPECT_TRUE(c.outlineDirty) << "a picture of the image alone loads no outline";
            c.updateOutline();
            ASSERT_NE(c.outline, nullptr);
            EXPECT_EQ(c.outline->outlineType(), g.outlineType);
            EXPECT_GT(c.xMax, c.xMin);
            EXPECT_GT(c.yMax, c.yMin);
        } else {
            EXPECT_EQ(c.outline, nullptr);
            EXPECT_TRUE(c.imageOnly);
            ASSERT_NE(c.image, nullptr) << "the strike's bitmap stands for the glyph";
        }
        EXPECT_GT(inkOf(picture), 80) << "the glyph is drawn";
        EXPECT_EQ(c.transform.markSize, 0) << "calibration ends with the drawing";
    }
}

TEST(CharacterObject, StatusesAndPlaceholder)
{
    auto file = openFont(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    // A font without a chosen glyph gives status 2 and a placeholder outline, which is scaled to
    // the font's em so that it fills the same share of a cell in any font.
    c.setFontInfo(file.get(), 0);
    EXPECT_EQ(c.status, 2);
    EXPECT_TRUE(c.caption.isEmpty());
    const double em = c.unitsPerEm;
    ASSERT_NE(c.outline, nullptr);
    EXPECT_NEAR(c.xMax, 9999 * em / 15000, 1e-9);
    EXPECT_EQ(c.outline->pointCount(), 142);
    // Glyphs are numbered from 0, so the count itself is the first number past the end and the
    // smallest that must be refused.
    c.setCharInfo(unsigned(file->glyphCount(0)));
    EXPECT_EQ(c.status, 3);
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    c.setShowFlags(0x800000 | 0x10);
    c.fitToRect(QRectF(0, 0, 120, 120), 5);
    c.updateMetricsTransform();
    QPainter painter(&image);
    c.draw(&painter, QPalette(), nullptr);
    painter.end();
    EXPECT_GT(inkOf(image), 100) << "cell mode fills the placeholder";

    QZEBffCharacter none;
    QZEBffCharacter em1000;
    // Without a font the placeholder uses the default em of 1000: 9999 * 1000 / 15000 = 666.6.
    EXPECT_NEAR(em1000.xMax, 666.6, 1e-9);
}

// A glyph is either drawn whole or says that it failed: never an empty or
// cut outline under the status of a glyph shown. FreeType assembles the
// deep composites of a font as it stands; beyond the 30,000 points of an
// outline the glyph fails, however well FreeType renders its image.
TEST(CharacterObject, GlyphsBeyondTheOutlineLimitsSayTheyFailed)
{
    // The directory is made under the current one and removed with its contents when the object
    // goes out of scope. It is declared before the font file object, so that object is gone by
    // then.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("outline-limits-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("limits.ttf")).toStdString();
    ASSERT_TRUE(vorna::test::writeFile(path, outline_limits::font()));
    auto file = openFont(path);
    ASSERT_NE(file, nullptr);
    struct Case {
        const char* label;
        unsigned glyph;
        bool shown;
    };
    // Glyph 1 is the square and 1 + n the one nested n levels. The first glyph after the deepest
    // nesting is therefore 2 + deepestNesting, and the 2^16 squares come doublingLevels further
    // on. These numbers must follow the order in which outline_limits::font() lays out its glyphs.
    const Case cases[] = {
        {"square", 1, true},
        {"nested 16 levels", 1 + 16, true},
        {"nested 20 levels", 1 + 20, true},
        {"nested 32 levels", 1 + 32, true},
        {"nested 33 levels", 1 + 33, true},
        {"nested 40 levels", 1 + outline_limits::deepestNesting, true},
        {"30,010 points", 2 + outline_limits::deepestNesting, false},
        {"2^16 squares", 2 + outline_limits::deepestNesting + outline_limits::doublingLevels, false},
    };
    // The outline layers, and the rendered image alone as the font grid and
    // the glyph viewer first show a glyph: a glyph whose outline the program
    // cannot hold is not shown from FreeType's image either.
    struct Look {
        const char* label;
        int flags;
    };
    const Look looks[] = {
        {"outline cell", ShowCellMode | ShowCharBox},
        {"image cell", ShowCellMode | ShowImage | ShowCharBox | ShowGrayScale},
        {"image", ShowImage | ShowCharBox | ShowGrayScale},
    };
    for (const Look& look : looks) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(look.label) + ", " + k.label);
            QZEBffCharacter c;
            c.setFontInfo(file.get(), 0);
            c.setCharInfo(k.glyph);
            const QImage image = drawn(c, 200, look.flags);
            if (k.shown) {
                EXPECT_EQ(c.status, QZEBffCharacter::StatusShown);
                EXPECT_GT(inkOf(image), 100);
                // Only the look without ShowImage is sure to have loaded the outline while
                // drawing, so the point count is checked there alone.
                if (!(look.flags & ShowImage)) {
                    ASSERT_NE(c.outline, nullptr);
                    // Four corners and one closing point. The count is the same at every nesting
                    // depth, so a composite cut short or assembled twice would show here.
                    EXPECT_EQ(c.outline->pointCount(), 5) << "the square and its closing point";
                }
            } else {
                // This must be an assertion that stops the test: the next check indexes the texts
                // with status - 1, which would be -1 for a glyph shown with status 0.
                ASSERT_EQ(c.status, QZEBffCharacter::StatusLoadFailed)
                    << (c.outline ? c.outline->pointCount() : -1) << " points";
                EXPECT_EQ(c.statusTexts[c.status - 1].arg(k.glyph),
                          QStringLiteral("failed to load glyph %1").arg(k.glyph));
                EXPECT_GT(redOf(image), 10) << "the status text is drawn at once";
            }
        }
    }
}

TEST(CharacterObject, Captions)
{
    auto file = openFont(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(36);
    // The setter returns true when the caption changes; the same name set again returns false.
    EXPECT_TRUE(c.setGlyphName("A"));
    EXPECT_EQ(c.caption, "36 (A)");
    EXPECT_FALSE(c.setGlyphName("A"));
    EXPECT_TRUE(c.setGlyphCode(0x41, 0, 2, 0, true));
    EXPECT_EQ(c.caption, "0x0041:36");
    // A nonzero second value adds a middle part to the caption: 0x41, 0xFE00 and glyph 36 become
    // 65, 65024 and 36 in decimal.
    c.setGlyphCode(0x41, 0xFE00, 4, 3, false);
    EXPECT_EQ(c.caption, "65:65024:36");
    // Only the third argument differs from the first setGlyphCode call above, and 0 there takes
    // the code out of the caption. The plain glyph number is left; the name set earlier does not
    // return.
    c.setGlyphCode(0x41, 0, 0, 0, true);
    EXPECT_EQ(c.caption, "36");
}

TEST(CharacterObject, PlacementFollowsTheFormulas)
{
    QZEBffCharacter c;
    c.xMin = 50;
    c.lsb = 50;
    c.xMax = 550;
    c.rsb = 50;
    // The advance is 50 + 500 + 50 = 600, which leaves 400 of the 1000 unit em, so ox is half of
    // that, 200. At 100 pixels per em those 200 units are 20 pixels: the em box starts at 80 and
    // the glyph's origin lands on the requested 100.
    c.setTransform(100, 200, 100, 100);
    EXPECT_DOUBLE_EQ(c.transform.ox, 200);
    EXPECT_DOUBLE_EQ(c.transform.tx, 80);
    EXPECT_DOUBLE_EQ(c.transform.sx, 100);
    EXPECT_DOUBLE_EQ(c.transform.sy, -100);
    EXPECT_DOUBLE_EQ(c.transform.ty, 200);
    EXPECT_DOUBLE_EQ(c.transform.toViewX(0), 100);

    QZEBffCharacter f;
    f.descender = -200;
    f.fitToRect(QRectF(0, 0, 200, 300), 10);
    // The smaller side decides the scale: 200 - 2 * 10 = 180, against 280 for the height.
    EXPECT_DOUBLE_EQ(f.transform.sx, 180);
    EXPECT_DOUBLE_EQ(f.transform.tx, 10);
    EXPECT_DOUBLE_EQ(f.transform.ty, 231);
    f.updateMetricsTransform();
    // 250 is the middle of the default font box from -250 to 750 and belongs at 150, the middle of
    // the rectangle. With the descender at -200 it lies 450 units above the em's bottom: 231 - 450
    // * 180 / 1000 = 150.
    EXPECT_DOUBLE_EQ(f.transform.toViewY(250), 150);
}

TEST(CharacterObject, NewOutlineKeepsTheVerticalAdvance)
{
    auto file = openFont(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(36);
    c.updateOutline();
    ASSERT_NE(c.outline, nullptr);
    c.tsb = 100;
    // Chosen so that top bearing, height and bottom bearing add up to a vertical advance of 1000,
    // the sum that setOutline has to preserve.
    c.bsb = 1000 - 100 - (c.yMax - c.yMin);
    QZEBffOutline* copy = c.outline->clone();
    const float shift = float(-10 - pxb_ymin(copy->buffer()));
    PXB_BUFFER* b = copy->buffer();
    // Flattens the glyph onto two heights, so that the new box is known exactly whatever the
    // font's own outline looks like.
    for (int i = 0; i < pxb_point_count(b); ++i)
        pxb_y_coords(b)[i] = pxb_y_coords(b)[i] < 0.5f * float(pxb_ymax(b)) ? -10.0f : 720.0f;
    (void)shift;
    // The coordinates were written straight into the buffer, so its header is brought up to date
    // before setOutline takes over the box.
    pxb_update_header(b, false, true);
    c.setOutline(copy);
    EXPECT_DOUBLE_EQ(c.yMin, -10);
    EXPECT_DOUBLE_EQ(c.yMax, 720);
    // The new height is 720 + 10 = 730 and the top bearing stays at 100, so 1000 - 100 - 730 = 170
    // is left below.
    EXPECT_DOUBLE_EQ(c.bsb, 170);
}

TEST(CharacterObject, MetricsLinesAreFoundOnBothAxisSigns)
{
    QZEBffCharacter c;
    c.xMin = 100;
    c.lsb = 100;
    c.xMax = 500;
    c.rsb = 100;
    c.setShowFlags(0x10);
    c.setTransform(100, 300, 200, 200);
    // No drawing runs in this test, so the mark size is set by hand; a finished drawing would have
    // left it at 0.
    c.transform.markSize = 1;
    const double originX = c.transform.toViewX(0);
    const double baseY = c.transform.toViewY(0);
    // Each probe that should hit lies 2 pixels from its own line and at least 5 from the others,
    // so the answer does not hang on which line is tested first. Results: 4 at the origin, 5 at
    // the advance, 3 on the baseline.
    EXPECT_EQ(c.metricsLineAt(originX + 2, baseY + 5), 4);
    const double advanceX = c.transform.toViewX(600);
    EXPECT_EQ(c.metricsLineAt(advanceX - 2, baseY - 5), 5);
    const double inside = c.transform.tx + 0.3 * c.transform.sx;
    EXPECT_EQ(c.metricsLineAt(inside, baseY - 2), 3);
    EXPECT_EQ(c.metricsLineAt(c.transform.tx - 40, baseY - 2), 0) << "outside the em box";
    // Turns the y axis over, as in a view whose y grows upwards. The baseline has to be computed
    // afresh through toViewY, and the probe goes to its other side, so it is again below the
    // baseline in glyph units.
    c.transform.sy = -c.transform.sy;
    c.transform.ty = 300;
    EXPECT_EQ(c.metricsLineAt(originX + 2, c.transform.toViewY(0) - 5), 4);
    c.setShowFlags(0);
    EXPECT_EQ(c.metricsLineAt(originX + 2, baseY + 5), 0) << "char box hidden";
    c.selectPoint(7);
    // With the char box hidden nothing can be hit here, and a click on nothing clears the selected
    // point instead of leaving 7 selected.
    c.selectPointOrMetrics(originX + 2, baseY + 5);
    EXPECT_EQ(c.selectedPoint, -1);
    c.selectMetrics(3);
    c.movePointOrMetrics(10, 10);
    EXPECT_EQ(c.selectedMetrics, 3);
}

TEST(CharacterVersions, PushThenPopRevertsAnUneditedGlyph)
{
    auto file = openFont(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(36);
    QZEBGlyphHistoryStore undo;
    c.updateOutline();
    ASSERT_NE(c.outline, nullptr);
    QZEBOutlineSelection s;
    s.add(2, 3);
    // The selection is set before the push because it is part of what popVersion must bring back
    // at the end, after selectPoint has chosen another point.
    c.outline->setSelection(s);
    ASSERT_TRUE(c.pushVersion(&undo, "move point"));
    ASSERT_EQ(undo.count(36), 1);
    EXPECT_STREQ(undo.top(36)->format(0), "QuadraticSplineOutline");
    EXPECT_EQ(undo.top(36)->objectName(), "move point");

    // One view pixel is made one glyph unit with y pointing up, so the move by (10, -10) below
    // shifts the point by 10 units right and 10 up.
    c.transform.sx = 1;
    c.transform.sy = -1;
    c.transform.ux = c.transform.uy = 1;
    c.selectPoint(0);
    c.movePointOrMetrics(10, -10);
    c.saveOutline();
    EXPECT_NE(file->glyphChanged(0, 36, 0), -1) << "the edit is stored in the font";
    EXPECT_TRUE(c.popVersion(&undo));
    // glyphChanged gives -1 for a glyph without an edit. Restoring the old shape is not enough
    // here: the font must count the glyph as untouched again, so that no needless edit is saved.
    EXPECT_EQ(file->glyphChanged(0, 36, 0), -1) << "the snapshot was the stored glyph: reverted";
    ASSERT_NE(c.outline, nullptr);
    EXPECT_EQ(c.outline->currentSelection().ranges(), s.ranges());

    c.setCharInfo(unsigned(file->glyphCount(0)));
    // A glyph that can't be shown has nothing to keep, so the push is refused and must not leave
    // an empty entry in the history.
    EXPECT_FALSE(c.pushVersion(&undo, "x"));
    EXPECT_EQ(undo.count(unsigned(file->glyphCount(0))), 0);
}

TEST(CharacterVersions, SnapshotsOfAnotherKindOrDamagedBytesRestoreNothing)
{
    auto file = openFont(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(36);
    QZEBGlyphHistoryStore undo;
    EXPECT_FALSE(c.popVersion(&undo)) << "no entries";
    auto entry = std::make_unique<QZEBClipboard>();
    entry->setData("abcd", 4, "BezierOutline");
    // A refused snapshot stays in the history: the loop below reaches this same entry through
    // back() and refills it, which needs the list to be non-empty.
    undo.entriesOf(36).push_back(std::move(entry));
    EXPECT_FALSE(c.popVersion(&undo)) << "a cubic snapshot never restores into a quadratic outline";
    vorna::test::MessageCapture messages;
    // Hostile byte forms: too short, huge counts.
    const std::vector<QByteArray> damaged = {QByteArray("\x01", 1), QByteArray(64, '\xff'), QByteArray(12, '\0')};
    for (const QByteArray& bytes : damaged) {
        undo.entriesOf(36).back()->clear();
        undo.entriesOf(36).back()->setData(bytes.constData(), int(bytes.size()), "QuadraticSplineOutline");
        undo.entriesOf(36).back()->setData("\x01\x02", 2, "version");
        const int points = c.outline ? c.outline->pointCount() : -1;
        // The result is left open, since damaged bytes may be refused in more than one way. What
        // must hold is that an outline remains and that it has points exactly if it had them
        // before.
        c.popVersion(&undo);
        ASSERT_NE(c.outline, nullptr);
        EXPECT_EQ(c.outline->pointCount() > 0, points > 0);
    }
}

TEST(CharacterVersions, FailedStepTakesBackOnlyItsOwnEntry)
{
    QZEBGlyphHistoryStore store;
    auto first = std::make_unique<QZEBClipboard>();
    first->setObjectName("earlier step");
    store.entriesOf(5).push_back(std::move(first));
    auto made = std::make_unique<QZEBClipboard>();
    // The store owns the entry from the next line on. This pointer only identifies it, so that a
    // failed step removes its own entry and not whatever lies on top.
    QZEBClipboard* half = made.get();
    store.entriesOf(5).push_back(std::move(made));
    EXPECT_TRUE(store.remove(5, half));
    ASSERT_EQ(store.count(5), 1);
    EXPECT_EQ(store.top(5)->objectName(), "earlier step");
    EXPECT_FALSE(store.remove(5, half));
    EXPECT_EQ(store.count(5), 1);
}

TEST(CharacterVersions, StampMovesOnAtEverySaveSoUndoAfterSaveKeepsTheEdit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("copy.ttf");
    // The test saves the font, so it works on a copy and leaves the shared test font alone.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(vorna::test::fontPath("DejaVuSans.ttf")), path));
    std::unique_ptr<QZEBffOTF> file(static_cast<QZEBffOTF*>(createFontFileNode(path)));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(36);
    QZEBGlyphHistoryStore undo;
    const int first = file->glyphVersionOriginal(0, 36);
    ASSERT_TRUE(c.pushVersion(&undo, "before save"));
    // Two saves follow each other without a pause, so a stamp taken from the clock in whole
    // seconds alone would repeat; the stamps must rise all the same.
    file->store();
    const int second = file->glyphVersionOriginal(0, 36);
    file->store();
    const int third = file->glyphVersionOriginal(0, 36);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third) << "two saves within one second still differ";
    EXPECT_TRUE(c.popVersion(&undo));
    // Without a save in between, the same pop would leave -1. Here the snapshot carries the stamp
    // from before both saves, so its outline can't be taken for what the file now holds.
    EXPECT_NE(file->glyphChanged(0, 36, 0), -1) << "a snapshot older than the save is stored as an edit";
}

TEST(CharacterCaches, BitmapSourceFlagsRefreshTheImage)
{
    auto file = openFont(bitmapFont().path);
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(unsigned(file->mainNode(0)->glyphOfCode('R')));
    drawn(c, 100, 0x1);
    // The drawing has to settle the image first; otherwise the dirty flag seen after the change of
    // flags could be left over from loading.
    ASSERT_FALSE(c.imageDirty);
    c.setShowFlags(0x1 | 0x1000000);
    EXPECT_TRUE(c.imageDirty);
    EXPECT_TRUE(c.pathDirty);
    c.setShowFlags(0x1 | 0x1000000 | 0x2000000);
    EXPECT_TRUE(c.imageDirty);
}

TEST(CharacterCaches, HostilePixelSizesNeverRenderHugeImages)
{
    auto file = openFont(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(36);
    // Covers zero, negative, tiny, very large and the largest int. A size may yield no image at
    // all, but it must not turn the glyph's status into a failure.
    for (int size : {0, -5, 1, 100000, 0x7fffffff}) {
        c.setPixelSize(size, size);
        const QImage picture = drawn(c, 64, 0x1);
        if (c.image) {
            // The product is taken in 64 bits, since 100000 * 100000 would overflow an int and
            // could slip under the limit of 16,777,216 pixels.
            EXPECT_LE(qint64(c.image->width()) * c.image->height(), qint64(4096) * 4096) << size;
        }
        EXPECT_EQ(c.status, 0) << size;
    }
}

TEST(CharacterDrawing, AnchorsAndSelectionRectangles)
{
    auto file = openFont(fixture("small-cff.otf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(1);
    c.updateOutline();
    ASSERT_NE(c.outline, nullptr);
    const int n = c.outline->pointCount();
    // Valid points run from 0 to n - 1, so n and -1 are the nearest wrong values on either side;
    // both must be ignored without adding an anchor.
    c.addAnchorAtPoint(n, 1, 0);
    c.addAnchorAtPoint(-1, 1, 0);
    EXPECT_TRUE(c.anchors.empty());
    c.addAnchorAtPoint(0, 7, 9);
    ASSERT_EQ(c.anchors.size(), 1u);
    c.setShowFlags(0x10 | 0x10000);
    c.setTransform(50, 100, 100, 100);
    EXPECT_FALSE(c.anchorsRect().isNull());
    const QRectF plain = c.boundingRect();
    EXPECT_TRUE(plain.contains(c.transform.toView(c.anchors[0].x, c.anchors[0].y)));
    QZEBOutlineSelection one;
    // One point alone has a box without width, which would give no rectangle to show or grab, so
    // selectionRect falls back to the contour around it.
    one.add(1, 1);
    c.outline->setSelection(one);
    const QRectF r = c.selectionRect();
    EXPECT_GT(r.width(), 0) << "a single point frames its contour";
    EXPECT_EQ(c.outline->currentSelection().mode, 1);
}

TEST(CharacterDrawing, BrokenTransformWarnsAndNullPainterDoesNothing)
{
    auto file = openFont(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(36);
    vorna::test::MessageCapture messages;
    c.draw(nullptr, QPalette(), nullptr);
    // Checked before the broken drawing below, whose warning goes into the same capture.
    EXPECT_EQ(messages.posts(), 0);
    c.setShowFlags(0x10 | 0x4);
    c.setTransform(10, 10, 50, 50);
    // Zeroed after setTransform, so that draw meets the broken value. The glyph's units are
    // divided by ux on the way to the view, so 0 leaves no valid mapping and the char box must be
    // given up with a warning.
    c.transform.ux = 0;
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    c.draw(&painter, QPalette(), nullptr);
    painter.end();
    EXPECT_TRUE(messages.contains("[WARNING] no valid input for QZEBffCharacter::DrawCharBox()."));
}

TEST(CharacterDrawing, StemHintsOfCffGlyphs)
{
    auto file = openFont(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    const unsigned gid = unsigned(file->mainNode(0)->glyphOfCode(0x4E09));  // three strokes across
    QZEBffCharacter c;
    c.setFontInfo(file.get(), 0);
    c.setCharInfo(gid);
    QImage plain = drawn(c, 200, 0x1);
    // Only the drawing with stem hints is captured. Each capture has to be closed by
    // GetCapturedStdout before the next begins, as GoogleTest allows one at a time.
    testing::internal::CaptureStdout();
    QImage hinted = drawn(c, 200, 0x1 | 0x400000);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("*** begin stem info for gid = " + std::to_string(gid) + " ***"), std::string::npos) << out;
    EXPECT_NE(out.find("*** end stem info for gid = "), std::string::npos);
    // Both pictures come from the same object and differ in one flag, 0x400000, so any changed
    // pixel comes from the stem drawing.
    EXPECT_NE(plain, hinted) << "the stem lines are drawn";

    auto dejavu = openFont(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(dejavu, nullptr);
    QZEBffCharacter t;
    t.setFontInfo(dejavu.get(), 0);
    t.setCharInfo(36);
    testing::internal::CaptureStdout();
    drawn(t, 100, 0x1 | 0x400000);
    // A TrueType glyph has no CFF stem hints; the same flag must then report that and go on
    // drawing.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("*** stem info not available ***"), std::string::npos);
}
