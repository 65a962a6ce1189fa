/*
 * Checks transforms, neighbour and tangent queries, glyph records and the memory helpers on
 * outlines drawn with the builder fixtures. A drawn contour is closed by a copy of its first
 * point, so a square holds five points and the index expectations depend on that. Tangent walks
 * report through a callback that stores its arguments in a vector, which the tests then inspect.
 * Glyph records are built from a finished buffer and released through their own function.
 */
#include "outline/pxb_glyph_records.h"
#include "outline/pxb_memory.h"
#include "outline/pxb_transform.h"

#include "outline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(OutlineTransform, TranslateAndRanges)
{
    Buffer b = squareBuffer();
    pxb_translate(b.get(), false, 10, -5);
    EXPECT_EQ(b->x[0], 10);
    EXPECT_EQ(b->y[0], -5);
    EXPECT_EQ(b->header[PXB_HDR_XMIN], 0) << "header untouched";
    pxb_translate(b.get(), true, 10, 0);
    // The header is recomputed from the points: both moves count, 0 + 10 + 10 = 20, although the
    // first one left the header alone.
    EXPECT_EQ(b->header[PXB_HDR_XMIN], 20);

    // The last index is inclusive, so point_count is already one too far and the whole call is
    // ignored, not clipped.
    pxb_transform_range(b.get(), 0, b->point_count, true, 2, 0, 0, 2, 0, 0);
    EXPECT_EQ(b->x[1], 120) << "a range beyond the points does nothing";
    // A range whose first index lies after its last changes nothing either.
    pxb_transform_range(b.get(), 3, 2, true, 2, 0, 0, 2, 0, 0);
    EXPECT_EQ(b->x[3], 20);
    // x' = a x + c y + e, y' = b x + d y + f from the old values: a rotation.
    pxb_transform_range(b.get(), 1, 1, false, 0, 1, -1, 0, 0, 0);
    // The point was (120, -5), so x' = -y = 5 and y' = x = 120. Using the new x for y' would give
    // 5.
    EXPECT_EQ(b->x[1], 5);
    EXPECT_EQ(b->y[1], 120);
}

TEST(OutlineTransform, NeighboursOnAClosedSquare)
{
    Buffer b = squareBuffer();
    int prev, next;
    // Points 0 and 4 coincide. The previous point of either is 3, because the copy would give a
    // step of zero length.
    EXPECT_EQ(pxb_point_neighbours(b.get(), 0, &prev, &next), 0);
    EXPECT_EQ(prev, 3);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(pxb_point_neighbours(b.get(), 4, &prev, &next), 0);
    EXPECT_EQ(prev, 3);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(pxb_point_neighbours(b.get(), 5, &prev, &next), 1);
    EXPECT_EQ(prev, -1);
}

TEST(OutlineTransform, TangentSignFollowsDirectionAndDepth)
{
    Buffer ccw = squareBuffer(0, 0, 100, false);
    Buffer cw = squareBuffer(0, 0, 100, true);
    float ix, iy, ox, oy;
    // The edge into (0, 0) comes down from (0, 100), and the edge out runs towards (100, 0).
    EXPECT_EQ(pxb_point_tangents(ccw.get(), 0, &ix, &iy, &ox, &oy), 1);
    EXPECT_EQ(ix, 0);
    EXPECT_EQ(iy, -1);
    EXPECT_EQ(ox, 1);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(pxb_point_tangents(cw.get(), 0, nullptr, nullptr, nullptr, nullptr), -1);

    Buffer holed = newBuffer();
    pxb_begin(holed.get());
    drawSquare(holed.get(), 0, 0, 100);
    drawSquare(holed.get(), 10, 10, 20);  // a ccw hole: depth 1
    pxb_end(holed.get());
    // Index 5 is the first point of the second square. It runs counter-clockwise like the first,
    // but lying one level deep flips its sign.
    EXPECT_EQ(pxb_point_tangents(holed.get(), 5, nullptr, nullptr, nullptr, nullptr), -1);

    Buffer open = newBuffer();
    const int16_t k[3] = {12, 13, 13};
    const float x[3] = {0, 10, 10}, y[3] = {0, 0, 10};
    // The last point differs from the first, so the contour has no direction and the sign is 0.
    pxb_set_points(open.get(), 3, k, x, y);
    EXPECT_EQ(pxb_point_tangents(open.get(), 0, nullptr, nullptr, nullptr, nullptr), 0);
}

namespace {

// One callback call as recorded by collect; the point's coordinates are dropped.
struct Report {
    int contour, index, kind;
    float tx, ty, ox, oy, s;
};

int collect(void* context, int contour, int index, int kind, float, float, float tx, float ty, float ox, float oy,
            float s)
{
    static_cast<std::vector<Report>*>(context)->push_back({contour, index, kind, tx, ty, ox, oy, s});
    // The tests expect a report for every point, so the callback returns 0 each time.
    return 0;
}

} // namespace

TEST(OutlineTransform, SordanTangentWalk)
{
    // One point.
    const int16_t k1[1] = {12};
    const float z[1] = {0};
    std::vector<Report> r;
    // A single point has no direction to measure, so both tangents fall back to an x component of
    // 1.
    sordan_contour_tangents(&r, 0, 0, 0, 1, 0, k1, z, z, z, z, collect);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].tx, 1);
    EXPECT_EQ(r[0].ox, 1);

    // An open contour: the first tangent is the outgoing direction, the last
    // the incoming one with no outgoing direction; the last sign flips.
    const int16_t k[3] = {12, 13, 13};
    const float x[3] = {0, 10, 10}, y[3] = {0, 0, 10};
    r.clear();
    sordan_contour_tangents(&r, 0, 0, 2, 0, 0, k, x, y, z, z, collect);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].tx, 1);
    EXPECT_EQ(r[0].ty, 0);
    EXPECT_EQ(r[2].tx, 0);
    EXPECT_EQ(r[2].ty, 1);
    EXPECT_EQ(r[2].ox, 0);
    EXPECT_EQ(r[2].oy, 0);
    EXPECT_EQ(r[0].s, 1);
    EXPECT_EQ(r[2].s, -1);

    // Curve points use their stored tangent when one component is 0.
    const int16_t kc[3] = {12, 14, 13};
    const float tx[3] = {0, 0, 0}, ty[3] = {0, 1, 0};
    r.clear();
    sordan_contour_tangents(&r, 0, 0, 2, 1, 0, kc, x, y, tx, ty, collect);
    EXPECT_EQ(r[1].tx, 0);
    EXPECT_EQ(r[1].ty, 1);
    EXPECT_EQ(r[1].ox, 0);
    const float tx2[3] = {0, 0.6f, 0}, ty2[3] = {0, 0.8f, 0};
    r.clear();
    sordan_contour_tangents(&r, 0, 0, 2, 1, 0, kc, x, y, tx2, ty2, collect);
    // The neighbours (0, 0) and (10, 10) give a diagonal chord, so the stored (0.6, 0.8) is not
    // used.
    EXPECT_NEAR(r[1].tx, std::sqrt(0.5f), 1e-6) << "chord-based tangent";
}

TEST(OutlineTransform, SordanTangentsOfABuffer)
{
    Buffer b = squareBuffer();
    std::vector<Report> r;
    EXPECT_EQ(pxb_sordan_point_tangents(b.get(), &r, collect), 0);
    // The closing copy gets a report too, hence five for a square.
    EXPECT_EQ(r.size(), 5u);
    EXPECT_EQ(pxb_sordan_point_tangents(nullptr, &r, collect), PXB_ERR_MEMORY);
}

TEST(GlyphRecords, TwoContoursGiveTheirEnds)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    drawSquare(b.get(), 0, 0, 100);
    drawPolygon(b.get(), {{200, 0}, {300, 0}, {250, 50}});
    pxb_end(b.get());
    pxb_set_metrics(b.get(), 66, 400, 0);
    PXB_HINT_SET* hints = nullptr;
    PXB_GLYPH_DESC* desc = nullptr;
    ASSERT_EQ(pxb_make_glyph_records(b.get(), &hints, &desc), 0);
    // The square takes points 0 to 4 and the triangle, with its closing copy, 5 to 8; the end
    // points are these last indices.
    EXPECT_EQ(desc->point_count, 9u);
    EXPECT_EQ(desc->contour_count, 2u);
    EXPECT_EQ(desc->end_points[0], 4);
    EXPECT_EQ(desc->end_points[1], 8);
    EXPECT_EQ(desc->char_number, 66u);
    // The description shares the buffer's coordinate array, so the buffer must outlive it.
    EXPECT_EQ(desc->x, b->x);
    EXPECT_EQ(desc->xmax, 300);
    EXPECT_EQ(desc->hint_table, nullptr);
    EXPECT_EQ(desc->zone_set, nullptr);
    ASSERT_NE(hints->items, nullptr);
    EXPECT_EQ(hints->items[3], 0);
    pxb_free_glyph_records(&hints, &desc);
    EXPECT_EQ(hints, nullptr);
    EXPECT_EQ(desc, nullptr);
}

TEST(GlyphRecords, RefusesTablesThatLostContours)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    // With two header words and six per contour, 1000 squares would need 6002 table words.
    for (int i = 0; i < 1000; ++i)
        drawSquare(b.get(), float(i), 0, 1);
    pxb_end(b.get());
    ASSERT_EQ(b->status, PXB_ERR_TABLE_FULL);
    PXB_HINT_SET* hints = nullptr;
    PXB_GLYPH_DESC* desc = nullptr;
    // The status left by pxb_end is passed on, and neither output pointer is set.
    EXPECT_EQ(pxb_make_glyph_records(b.get(), &hints, &desc), PXB_ERR_TABLE_FULL);
    EXPECT_EQ(hints, nullptr);
    EXPECT_EQ(desc, nullptr);
}

TEST(GlyphRecords, EmptyContourGives109)
{
    Buffer b = squareBuffer();
    // The sixth word of the first record, after two header words, is that contour's point count.
    b->contour_table[2 + 5] = 0;
    PXB_HINT_SET* hints = nullptr;
    PXB_GLYPH_DESC* desc = nullptr;
    EXPECT_EQ(pxb_make_glyph_records(b.get(), &hints, &desc), PXB_ERR_EMPTY_CONTOUR);
    EXPECT_EQ(desc, nullptr);
}

TEST(OutlineMemory, FreeAndNull)
{
    int* p = static_cast<int*>(pxb_zalloc(sizeof(int) * 4));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[3], 0);
    free_and_null(&p);
    EXPECT_EQ(p, nullptr);
    // A second call on the nulled pointer must be harmless.
    free_and_null(&p);
}
