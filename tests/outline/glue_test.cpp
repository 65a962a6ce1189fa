/*
 * Checks the glue between a PXB_BUFFER and the algorithms, with replacements of fixed behaviour
 * linked in their place. A result that no replacement sets must therefore come from the glue
 * itself. Each test fills a fresh buffer, calls one glue function and looks at the returned status
 * and at the points left behind.
 */
#include "algorithms/outline_algorithms.h"
#include "outline/pxb_tool_glue.h"

#include "outline_fixtures.h"

#include <gtest/gtest.h>

// Stand-ins for the outline algorithms: contouring hands its input back
// unchanged and gives no reason, hidden lines copies it to the output, the
// T-disconnector fails.
static int g_contouringCalls = 0;

void contouring_(float*, int16_t*, const int*, int16_t*, float*, float*, const float*, const float*, const float*,
                 const float* distances, const int*, const int*, const int* mode, const int*, const int* fifth,
                 int* status)
{
    // Status 0 depends on the mode, the fifth argument and distances[3], so glue that hands over
    // other values shows up as 9.
    ++g_contouringCalls;
    *status = (*mode == 1 && *fifth == 0 && distances[3] == 0) ? 0 : 9;
}

void contouring_refusal_(int* reason, int* value)
{
    *reason = *value = 0;
}

void hiddenlines_(int16_t*, int16_t* kinds, float* x, float* y, int* count, const int*, int16_t* ok, float* ox,
                  float* oy, const int*, int16_t*, const int*, int16_t*, float*, float*, const int*, float*, float*,
                  float*, float*, float*, float*, const float*, const int* operation, int* status)
{
    for (int i = 0; i < *count; ++i) {
        ok[i] = kinds[i];
        ox[i] = x[i];
        oy[i] = y[i];
    }
    *status = *operation == 7 ? 3 : 0;
}

void discosubprepare(const int*, int16_t*, int16_t*, float*, float*, int*, const int*, const int*, const int*,
                     const int*, const int*, const int*, const int*, int* status)
{
    *status = 1;
}

TEST(ToolGlue, ContouringPutsTheProcessedContoursFirst)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    drawSquare(b.get(), 0, 0, 100);
    drawSquare(b.get(), 300, 0, 50);
    pxb_end(b.get());
    pxb_set_units_per_em(b.get(), 1000);
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_CUBIC);
    CN_PARAM params{{10, 0, 0}, {10, 0, 0}, 1, 1, 0, 0, 0, 0};
    const int32_t flags[2] = {0, 1};
    ASSERT_EQ(pxb_contouring(b.get(), 1000, &params, flags), 0);
    EXPECT_EQ(g_contouringCalls, 1);
    EXPECT_EQ(b->point_count, 10);
    EXPECT_NEAR(b->x[0], 300, 1e-3) << "scaled to 15000 per em and back";
    // Flag 1 picks the second square, so its five points come first and the unpicked square starts
    // at index 5.
    EXPECT_EQ(b->x[5], 0);
    EXPECT_EQ(pxb_contour_count(b.get()), 2);
}

TEST(ToolGlue, HiddenLinesStatusEmptiesTheBuffer)
{
    Buffer b = squareBuffer();
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_CUBIC);
    const int32_t one[1] = {1};
    pxb_set_selection(b.get(), one, PXB_SELECT_CONTOURS);
    ASSERT_EQ(pxb_hidden_lines(b.get(), 0), 0);
    EXPECT_EQ(b->point_count, 5);
    // Operation 7 makes the replacement report 3, which is passed on, and the five points of the
    // previous call are dropped.
    EXPECT_EQ(pxb_hidden_lines(b.get(), 7), 3);
    EXPECT_EQ(b->point_count, 0);
}

TEST(ToolGlue, TDisconnectorNeedsTwoAnchors)
{
    Buffer b = circleBuffer();
    int n = b->point_count, cap = b->capacity;
    struct Case { std::vector<int32_t> flags; int result; };
    // The replacement can only give 1, so 2 means the flags were refused before it ran: one flag,
    // three flags, a flag on point 1, or flags on the first and last of the 13 points. Points 3
    // and 6 pass.
    for (const Case& c : {Case{{0, 0, 0, 1}, 2}, Case{{0, 0, 0, 1, 0, 0, 1, 0, 0, 1}, 2}, Case{{0, 1}, 2},
                          Case{{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 2}, Case{{0, 0, 0, 1, 0, 0, 1}, 1}}) {
        std::vector<int32_t> flags = c.flags;
        flags.resize(size_t(n), 0);
        EXPECT_EQ(pxb_t_disconnector(PXB_OUTLINE_CUBIC, &n, b->kinds, b->x, b->y, &cap, flags.data(), 10), c.result);
        EXPECT_EQ(n, 13);
    }
}
