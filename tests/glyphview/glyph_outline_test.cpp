// Outlines of known glyphs through the font file node, against FreeType's
// own points of the same glyphs.
#include "glyphmodel/QZEBffBezierOutline.h"
#include "glyphmodel/QZEBffCharTransform.h"
#include "glyphmodel/QZEBffQSplineOutline.h"

#include "app/freetypeLibrary.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "outline/pxb_buffer.h"
#include "support/TestFonts.h"

#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>

#include <memory>

namespace {

// Provides the global FreeType library that the tests share: googletest calls SetUp before the
// first test and TearDown after the last. Faces must be released before that, as they belong to
// the library.
class FreeTypeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A library that is already there is kept, since a second one would overwrite the only
        // handle to it.
        if (!freetypeLibrary)
            FT_Init_FreeType(&freetypeLibrary);
    }
    void TearDown() override
    {
        FT_Done_FreeType(freetypeLibrary);
        // Clearing the handle lets a later SetUp, as with repeated runs, create a new library.
        freetypeLibrary = nullptr;
    }
};
// Initialising this constant registers the environment before main runs the tests. Googletest
// takes ownership of the object, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new FreeTypeEnvironment);

// Returns null if the font isn't found, which callers must check. The caller owns the node.
std::unique_ptr<QZEBffOTF> openFont(const std::string& name)
{
    const std::string path = vorna::test::fontPath(name);
    if (path.empty())
        return nullptr;
    // The cast is unchecked: the path must name a font for which the factory creates a QZEBffOTF.
    return std::unique_ptr<QZEBffOTF>(static_cast<QZEBffOTF*>(createFontFileNode(QString::fromStdString(path))));
}

// FreeType's unscaled, unhinted outline of a glyph.
struct FreeTypeGlyph {
    // Owns the face. The outline that load() returns lies in the face's glyph slot, so it is valid
    // only as long as this object lives. Use one object for each glyph, as a second load() would
    // overwrite the face without releasing it.
    FT_Face face = nullptr;
    ~FreeTypeGlyph()
    {
        if (face)
            FT_Done_Face(face);
    }
    const FT_Outline* load(const std::string& file, int faceIndex, unsigned glyph)
    {
        if (FT_New_Face(freetypeLibrary, vorna::test::fontPath(file).c_str(), faceIndex, &face) != 0)
            return nullptr;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
            return nullptr;
        return &face->glyph->outline;
    }
};

// Bit 0 of a FreeType tag marks a point on the curve; the other bits say more about the point and
// have to be masked out.
bool onCurve(const FT_Outline* o, int i) { return o->tags[i] & 1; }

} // namespace

TEST(GlyphOutline, TrueTypeGlyphsMatchFreeTypeWithImpliedPoints)
{
    auto file = openFont("DejaVuSans.ttf");
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* main = file->mainNode(0);
    for (uint32_t code : {0x61u, 0x4Fu, 0x40u, 0x2Eu}) {
        const int glyph = main->glyphOfCode(code);
        ASSERT_GT(glyph, 0) << code;
        // Sizes of 0 with scales of 1 ask for the outline in font units, which is what
        // FT_LOAD_NO_SCALE gives on the other side. The caller owns the result.
        std::unique_ptr<QZEBffOutline> outline(file->glyphOutline(0, glyph, 0, 0, 1, 1, 0));
        ASSERT_NE(outline, nullptr) << code;
        EXPECT_EQ(outline->outlineType(), 1);
        EXPECT_EQ(pxb_units_per_em(outline->buffer(), 0), 2048);
        ASSERT_NE(outline->drawingBuffer(), nullptr);

        FreeTypeGlyph ft;
        const FT_Outline* o = ft.load("DejaVuSans.ttf", 0, unsigned(glyph));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(outline->buffer()->advance_width, double(ft.face->glyph->metrics.horiAdvance));
        ASSERT_EQ(outline->contourCount(), o->n_contours) << code;

        // Walk each contour: FreeType's points in order, then the first
        // again; between two off-curve points their on-curve midpoint.
        const PXB_BUFFER* b = outline->buffer();
        // k runs through the whole buffer and isn't reset for a new contour, while start is the
        // contour's first point in FreeType's numbering.
        int k = 0, start = 0;
        for (int c = 0; c < o->n_contours; ++c) {
            const int end = o->contours[c];
            // One step more than the contour has points: for points 0 to 3 the steps are 0 to 4,
            // and step 4 comes back to point 0. Its previous point is then 3, so a midpoint
            // implied between the last point and the first is checked as well.
            for (int step = 0; step <= end - start + 1; ++step) {
                const int i = step <= end - start ? start + step : start;
                if (step > 0) {
                    const int previous = start + step - 1;
                    if (!onCurve(o, previous) && !onCurve(o, i)) {
                        // An assertion, not an expectation, because the reads that follow would
                        // run past the end of a buffer that is too short.
                        ASSERT_LT(k, b->point_count);
                        EXPECT_EQ(b->kinds[k], PXB_KIND_ON);
                        // Off-curve points at x 100 and 201 imply one at 150.5. Halves can occur
                        // here, while the file's own points are whole numbers and are compared
                        // exactly.
                        EXPECT_FLOAT_EQ(b->x[k], (o->points[previous].x + o->points[i].x) / 2.0f);
                        EXPECT_FLOAT_EQ(b->y[k], (o->points[previous].y + o->points[i].y) / 2.0f);
                        ++k;
                    }
                }
                ASSERT_LT(k, b->point_count);
                EXPECT_EQ(b->x[k], float(o->points[i].x)) << code << " point " << k;
                EXPECT_EQ(b->y[k], float(o->points[i].y)) << code << " point " << k;
                const int16_t expected = step == 0 ? PXB_KIND_START : onCurve(o, i) ? PXB_KIND_ON : PXB_KIND_CONTROL;
                EXPECT_EQ(b->kinds[k], expected) << code << " point " << k;
                ++k;
            }
            start = end + 1;
        }
        // The walk must use up the buffer, which rules out extra points after the last contour.
        EXPECT_EQ(k, b->point_count) << code;
    }
}

TEST(GlyphOutline, CffGlyphsMatchFreeTypeWithSmoothMarks)
{
    auto file = openFont("NotoSansCJK-Regular.ttc");
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* main = file->mainNode(0);
    ASSERT_NE(main, nullptr);
    for (uint32_t code : {0x6C38u, 0x41u, 0x3042u}) {
        const int glyph = main->glyphOfCode(code);
        ASSERT_GT(glyph, 0) << code;
        std::unique_ptr<QZEBffOutline> outline(file->glyphOutline(0, glyph, 0, 0, 1, 1, 0));
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->outlineType(), 2);
        // Unlike the TrueType case, drawing uses the very same buffer: cubic curves need no
        // conversion first.
        EXPECT_EQ(outline->drawingBuffer(), outline->buffer());
        EXPECT_EQ(pxb_units_per_em(outline->buffer(), 0), 1000);

        FreeTypeGlyph ft;
        const FT_Outline* o = ft.load("NotoSansCJK-Regular.ttc", 0, unsigned(glyph));
        ASSERT_NE(o, nullptr);
        const PXB_BUFFER* b = outline->buffer();
        // Each contour repeats its first point at the end and cubic curves imply no points, so 30
        // points in 2 contours make 32 in the buffer.
        ASSERT_EQ(b->point_count, o->n_points + o->n_contours) << code;
        int k = 0, start = 0, smooth = 0;
        for (int c = 0; c < o->n_contours; ++c) {
            const int end = o->contours[c];
            // i runs one past the contour's end, where p turns back to the first point; k moves on
            // with it.
            for (int i = start; i <= end + 1; ++i, ++k) {
                const int p = i <= end ? i : start;
                EXPECT_EQ(b->x[k], float(o->points[p].x)) << code;
                EXPECT_EQ(b->y[k], float(o->points[p].y)) << code;
                if (i == start)
                    EXPECT_EQ(b->kinds[k], PXB_KIND_START);
                else if (!onCurve(o, p))
                    EXPECT_EQ(b->kinds[k], PXB_KIND_CONTROL);
                else
                    EXPECT_TRUE(b->kinds[k] == PXB_KIND_ON || b->kinds[k] == PXB_KIND_SMOOTH);
                smooth += b->kinds[k] == PXB_KIND_SMOOTH;
            }
            start = end + 1;
        }
        // Only the kana has to have smooth joins; the other two glyphs are merely counted.
        if (code == 0x3042u) {
            EXPECT_GT(smooth, 0) << "a curvy kana has smooth joins";
        }
    }
}

// A CFF glyph whose leftmost point is a control point (x 41, its curves'
// left edge 49.1, the stored box's 49): it was moved so that its control
// box began at the stored xMin, 8 units right, and every tool that keeps
// the points saved it moved. Its points stay where the charstring has them
// (FreeType's unscaled points; fontTools' control box).
TEST(GlyphOutline, CffGlyphWithAControlLeftOfItsCurvesStaysInPlace)
{
    // This font comes from the source tree, so its path is built directly and not looked up among
    // the test fonts.
    const std::string path = vorna::test::sourcePath("tests/algorithms/data/cff-control-left.otf");
    std::unique_ptr<QZEBffOTF> file(static_cast<QZEBffOTF*>(createFontFileNode(QString::fromStdString(path))));
    ASSERT_NE(file, nullptr);
    const int glyph = file->mainNode(0)->glyphOfCode('a');
    ASSERT_GT(glyph, 0);
    std::unique_ptr<QZEBffOutline> outline(file->glyphOutline(0, glyph, 0, 0, 1, 1, 0));
    ASSERT_NE(outline, nullptr);
    const PXB_BUFFER* b = outline->buffer();

    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(freetypeLibrary, path.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP), 0);
    const FT_Outline* o = &face->glyph->outline;
    ASSERT_EQ(b->point_count, o->n_points + o->n_contours);
    for (int k = 0, start = 0, c = 0; c < o->n_contours; ++c) {
        const int end = o->contours[c];
        for (int i = start; i <= end + 1; ++i, ++k) {
            const int p = i <= end ? i : start;
            EXPECT_EQ(b->x[k], float(o->points[p].x)) << k;
            EXPECT_EQ(b->y[k], float(o->points[p].y)) << k;
        }
        start = end + 1;
    }
    // The outline points into the face, so the face can be released only after the last
    // comparison.
    FT_Done_Face(face);
    // The minimum is taken over all points, controls included; over the curves alone it would be
    // about 49.
    EXPECT_EQ(pxb_xmin(b), 41);
    // The second opinion needs Python with fontTools and is skipped where that is absent. The
    // expression draws the glyph into a pen that collects the control box and returns its left
    // edge as text.
    if (!vorna::test::pythonWithFontTools().empty()) {
        EXPECT_EQ(vorna::test::fontToolsValue(path, "(lambda p: (f.getGlyphSet()['a'].draw(p), p.bounds[0])[1])("
                                                    "__import__('fontTools.pens.boundsPen', fromlist=['x'])"
                                                    ".ControlBoundsPen(None))"),
                  "41");
    }
    // The bearing stays the distance from the origin the font draws from.
    EXPECT_EQ(pxb_left_side_bearing(b), 49);
}

TEST(GlyphOutline, ScaledHintedAndMissingGlyphs)
{
    auto file = openFont("DejaVuSans.ttf");
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* main = file->mainNode(0);
    const int glyph = main->glyphOfCode(0x48);  // 'H': straight stems
    // 20 pixels per em, 2048 / 20 units per pixel: back in font units.
    const double scale = 2048.0 / 20;
    // Points are hinted at 20 pixels per em and then multiplied by 102.4, so a height of 15 pixels
    // arrives as 1536 units. Dividing by the same scale gives the 15 back, and any remainder shows
    // a point off the grid.
    std::unique_ptr<QZEBffOutline> hinted(file->glyphOutline(0, glyph, 20, 20, scale, scale, 0x2));
    ASSERT_NE(hinted, nullptr);
    EXPECT_EQ(pxb_units_per_em(hinted->buffer(), 0), 2048);
    // Hinted points lie on the pixel grid vertically (FreeType's
    // interpreter hints only y); unhinted ones do not all.
    const PXB_BUFFER* b = hinted->buffer();
    for (int i = 0; i < b->point_count; ++i) {
        const double py = b->y[i] / scale;
        EXPECT_NEAR(py, std::round(py), 1e-3) << i;
    }
    std::unique_ptr<QZEBffOutline> plain(file->glyphOutline(0, glyph, 20, 20, scale, scale, 0));
    ASSERT_NE(plain, nullptr);
    // Hinting moves points but neither adds nor removes any, so both outlines have the same count.
    ASSERT_EQ(plain->pointCount(), hinted->pointCount());
    // One point off the grid is enough, since points on the baseline at y = 0 lie on it even
    // without hinting. Without this check, the test above would also pass for a glyph that happens
    // to fit the grid.
    bool offGrid = false;
    for (int i = 0; i < plain->pointCount(); ++i) {
        const double py = plain->buffer()->y[i] / scale;
        offGrid |= std::fabs(py - std::round(py)) > 1e-3;
    }
    EXPECT_TRUE(offGrid);

    // A failure returns null, so there is nothing to release. A glyph without points is told apart
    // by a valid object with a count of 0.
    EXPECT_EQ(file->glyphOutline(0, 1000000, 0, 0, 1, 1, 0), nullptr) << "no such glyph";
    EXPECT_EQ(file->glyphOutline(0, -1, 0, 0, 1, 1, 0), nullptr) << "no glyph";
    // A blank glyph is an empty outline, not a failure.
    std::unique_ptr<QZEBffOutline> space(file->glyphOutline(0, main->glyphOfCode(0x20), 0, 0, 1, 1, 0));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->pointCount(), 0);
}

TEST(GlyphOutline, DrawsAsThePath)
{
    auto file = openFont("DejaVuSans.ttf");
    ASSERT_NE(file, nullptr);
    const int glyph = file->mainNode(0)->glyphOfCode(0x4F);
    std::unique_ptr<QZEBffOutline> outline(file->glyphOutline(0, glyph, 0, 0, 1, 1, 0));
    ASSERT_NE(outline, nullptr);
    // With 2048 units per em drawn at a size of 2048, one font unit is one unit of the path. The
    // negative sy turns the glyph over for a y axis that grows downwards.
    QZEBffCharTransform t;
    t.ux = t.uy = 2048;
    t.sx = 2048;
    t.sy = -2048;
    const QRectF box = outline->outlinePath(&t, nullptr, nullptr).boundingRect();
    FreeTypeGlyph ft;
    // Only the face is needed here, so the returned outline is merely checked for null and reached
    // again through the glyph slot.
    ASSERT_NE(ft.load("DejaVuSans.ttf", 0, unsigned(glyph)), nullptr);
    FT_BBox bbox;
    FT_Outline_Get_CBox(&ft.face->glyph->outline, &bbox);
    // 'O' has its extrema on on-curve points: the path box is the control box.
    EXPECT_NEAR(box.left(), bbox.xMin, 0.5);
    EXPECT_NEAR(box.right(), bbox.xMax, 0.5);
    // Turning y over swaps the edges: a highest point at 1500 lands at -1500, which is the top of
    // the box, and the lowest point becomes its bottom.
    EXPECT_NEAR(box.top(), -bbox.yMax, 0.5);
    EXPECT_NEAR(box.bottom(), -bbox.yMin, 0.5);
}
