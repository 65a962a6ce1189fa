/*
 * Exercises an outline buffer that keeps its points as parallel arrays of kind, x and y, next to a
 * header of derived values, a contour table and optional selection flags. The point arrays are
 * made on demand, and points get in by drawing between pxb_begin and pxb_end, by pxb_set_points or
 * by pxb_deserialize. The tests then read back the header, table, status and selection that
 * result. Many expected counts rest on a drawn square being five points. Selection flags are read
 * per point or per contour according to the mode set last, so the mode has to match the flags.
 */
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_edit.h"

#include "outline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

TEST(OutlineBuffer, NewBufferMakesItsArraysOnFirstUse)
{
    Buffer b = newBuffer();
    EXPECT_EQ(b->header, nullptr);
    EXPECT_EQ(b->char_number, -1);
    EXPECT_EQ(pxb_point_count(b.get()), 0);
    // Asking for the point count must not create the arrays; asking for the coordinates on the
    // next line does.
    EXPECT_EQ(b->header, nullptr);
    ASSERT_NE(pxb_x_coords(b.get()), nullptr);
    EXPECT_EQ(pxb_capacity(b.get()), PXB_INITIAL_CAPACITY);
    EXPECT_EQ(b->contour_table_size, PXB_CONTOUR_TABLE_SIZE);
    // The 16-bit words are a second view of the x array's memory, not an array of their own. A
    // float holds two of them, hence twice the capacity; writing through one view overwrites the
    // other.
    EXPECT_EQ(b->sc_words, reinterpret_cast<int16_t*>(b->x));
    EXPECT_EQ(b->sc_word_count, 2 * PXB_INITIAL_CAPACITY);
}

TEST(OutlineBuffer, NullBufferGivesNeutralValues)
{
    EXPECT_EQ(pxb_status(nullptr), -1);
    EXPECT_EQ(pxb_char_number(nullptr), -1);
    // The second argument is the fallback, returned as given when there is no buffer to ask.
    EXPECT_EQ(pxb_units_per_em(nullptr, 77), 77);
    EXPECT_EQ(pxb_alloc_arrays(nullptr), PXB_ERR_NO_BUFFER);
    EXPECT_EQ(pxb_set_points(nullptr, 0, nullptr, nullptr, nullptr), PXB_ERR_NO_BUFFER);
    // A null source alone is allowed and empties the destination, so the error here comes from the
    // missing destination.
    EXPECT_EQ(pxb_copy(nullptr, nullptr), PXB_ERR_NO_BUFFER);
    EXPECT_EQ(pxb_selection(nullptr, PXB_SELECTION_MAKE), nullptr);
    PXB_BUFFER* none = nullptr;
    // pxb_delete takes the address of the pointer and has to accept one that is already null.
    pxb_delete(&none);
}

TEST(OutlineBuffer, SerialisedFormRoundTripsAndRefusesSmallBlocks)
{
    Buffer b = newBuffer();
    const int16_t kinds[3] = {12, 13, 13};
    const float x[3] = {1.5f, 2, -3}, y[3] = {4, 5, 6.25f};
    ASSERT_EQ(pxb_set_points(b.get(), 3, kinds, x, y), 0);
    b->advance_width = 500;
    b->left_side_bearing = 12.5;

    size_t length = 0;
    // Without a target the call only reports the size needed and succeeds.
    EXPECT_EQ(pxb_serialize(b.get(), nullptr, &length), 0);
    // 46 is 16 bytes for the two doubles, advance and left side bearing, plus 3 points of 10 bytes
    // each: 2 for the kind and 4 for each coordinate.
    EXPECT_EQ(length, 46u);
    std::vector<uint8_t> small(45, 0xAB);
    length = 45;
    // One byte short is refused as a whole: the needed size comes back in length and the 0xAB
    // filling stays untouched.
    EXPECT_EQ(pxb_serialize(b.get(), small.data(), &length), PXB_ERR_TARGET_SMALL);
    EXPECT_EQ(length, 46u);
    EXPECT_EQ(small, std::vector<uint8_t>(45, 0xAB));

    std::vector<uint8_t> bytes(46);
    length = bytes.size();
    ASSERT_EQ(pxb_serialize(b.get(), bytes.data(), &length), 0);
    double advance;
    std::memcpy(&advance, bytes.data(), 8);
    EXPECT_EQ(advance, 500);
    int16_t kind2;
    // The kinds follow the two doubles as one block, so the second kind lies 2 bytes after offset
    // 16. memcpy reads it without relying on the alignment of the byte vector.
    std::memcpy(&kind2, bytes.data() + 16 + 2, 2);
    EXPECT_EQ(kind2, 13);

    Buffer c = newBuffer();
    // The character number is not part of the serialised form, so reading must leave this 42 in
    // place.
    c->char_number = 42;
    ASSERT_EQ(pxb_deserialize(c.get(), bytes.data(), &length), 0);
    EXPECT_EQ(pxb_compare(b.get(), c.get()), 0);
    EXPECT_EQ(c->char_number, 42);
    // The header is not serialised either; it is worked out again from the points, whose smallest
    // x is -3.
    EXPECT_EQ(c->header[PXB_HDR_XMIN], -3);
}

TEST(OutlineBuffer, DeserialiseCountsWholePointsOnly)
{
    std::vector<uint8_t> bytes(26, 0);
    double advance = 300, lsb = 10;
    std::memcpy(bytes.data(), &advance, 8);
    std::memcpy(bytes.data() + 8, &lsb, 8);
    struct Case { size_t length; int status; int points; size_t reported; };
    // After the 16 leading bytes a point needs 10 more: 25 bytes leave 9 and give no point, 26
    // give one. With 10 bytes even the two doubles are incomplete, so the read is refused and
    // reports length 0; the -1 is never compared.
    for (Case c : {Case{16, 0, 0, 16}, Case{25, 0, 0, 25}, Case{26, 0, 1, 26}, Case{10, PXB_ERR_SHORT_DATA, -1, 0}}) {
        Buffer b = newBuffer();
        b->status = 55;
        size_t length = c.length;
        EXPECT_EQ(pxb_deserialize(b.get(), bytes.data(), &length), c.status) << c.length;
        EXPECT_EQ(length, c.reported);
        if (c.status == 0) {
            EXPECT_EQ(b->point_count, c.points);
            EXPECT_EQ(b->advance_width, 300);
            EXPECT_EQ(b->left_side_bearing, 10);
        } else {
            EXPECT_EQ(b->status, 55) << "a refused read leaves the status alone";
            EXPECT_EQ(b->header, nullptr);
        }
    }
}

TEST(OutlineBuffer, HeaderOfAnEmptyOutlineSplitsTheAdvance)
{
    Buffer b = newBuffer();
    b->advance_width = 600;
    ASSERT_EQ(pxb_update_header(b.get(), false, true), 0);
    // With no points there is no width to place, so the advance of 600 is halved into two bearings
    // of 300.
    EXPECT_EQ(b->header[PXB_HDR_LSB], 300);
    EXPECT_EQ(b->header[PXB_HDR_RSB], 300);
    // The extents of an empty outline are plain zeros, not the start values of a minimum and
    // maximum search.
    for (int e : {PXB_HDR_WIDTH, PXB_HDR_XMIN, PXB_HDR_XMAX, PXB_HDR_YMIN, PXB_HDR_YMAX})
        EXPECT_EQ(b->header[e], 0) << e;
    EXPECT_EQ(b->header[2], 3);
    EXPECT_EQ(b->header[5], 12);
    EXPECT_EQ(b->header[PXB_HDR_SCALE], 1);
}

TEST(OutlineBuffer, ShiftToZeroMovesPointsButNotBearings)
{
    Buffer b = squareBuffer(40, 10, 100);
    b->left_side_bearing = 40;
    // The square spans x 40 to 140 and moves left by its own minimum, 40, to span 0 to 100.
    ASSERT_EQ(pxb_update_header(b.get(), true, false), 0);
    EXPECT_EQ(b->x[0], 0);
    EXPECT_EQ(b->x[1], 100);
    EXPECT_EQ(b->header[PXB_HDR_XMIN], 0);
    EXPECT_EQ(b->header[PXB_HDR_XMAX], 100);
    EXPECT_EQ(b->left_side_bearing, 40);
    // The header takes the bearing from the buffer's field, not from the new minimum x, which is 0
    // by now.
    EXPECT_EQ(b->header[PXB_HDR_LSB], 40);
}

TEST(OutlineBuffer, CompareIgnoresCharacterSelectionAndTable)
{
    Buffer a = squareBuffer();
    Buffer b = squareBuffer();
    b->char_number = 9;
    pxb_set_selection(b.get(), std::vector<int32_t>(5, 1).data(), PXB_SELECT_POINTS);
    b->contour_table[3] = 77;
    EXPECT_EQ(pxb_compare(a.get(), b.get()), 0);
    EXPECT_EQ(pxb_compare(a.get(), nullptr), 1);

    b->x[2] = -0.0f;
    a->x[2] = 0.0f;
    EXPECT_EQ(pxb_compare(a.get(), b.get()), 1) << "0.0 and -0.0 differ bytewise";
    Buffer c = squareBuffer();
    // Both advances hold NaN and still count as different, so the advance is compared as a number,
    // where NaN equals nothing, while the points are compared by their bytes.
    c->advance_width = NAN;
    Buffer d = squareBuffer();
    d->advance_width = NAN;
    EXPECT_EQ(pxb_compare(c.get(), d.get()), 1);

    // Units: b with units <= 0 counts as equal; a with none differs from b with some.
    Buffer e = squareBuffer(), f = squareBuffer();
    e->units_per_em = 1000;
    // The order of the arguments matters: e has 1000 units and f has none, so comparing e with f
    // gives 0 and f with e gives 1.
    EXPECT_EQ(pxb_compare(e.get(), f.get()), 0);
    EXPECT_EQ(pxb_compare(f.get(), e.get()), 1);
}

TEST(OutlineBuffer, CopySelfNullAndSelection)
{
    Buffer a = squareBuffer();
    a->status = 33;
    // Copying a buffer onto itself must not empty the destination before reading the source: the
    // five points stay.
    EXPECT_EQ(pxb_copy(a.get(), a.get()), 0);
    EXPECT_EQ(a->point_count, 5);

    const int32_t flags[5] = {0, 1, 0, 0, 1};
    pxb_set_selection(a.get(), flags, PXB_SELECT_POINTS);
    a->char_number = 65;
    Buffer b = newBuffer();
    ASSERT_EQ(pxb_copy(b.get(), a.get()), 0);
    EXPECT_EQ(pxb_compare(a.get(), b.get()), 0);
    EXPECT_EQ(b->char_number, 65);
    ASSERT_NE(b->selection, nullptr);
    // The flags are equal but the array is separate, so changing or freeing one buffer's selection
    // cannot touch the other's.
    EXPECT_NE(b->selection, a->selection);
    EXPECT_EQ(std::vector<int32_t>(b->selection, b->selection + 5), std::vector<int32_t>(flags, flags + 5));

    // A null source empties the destination: no points, no character number, and the selection
    // from the copy above is gone.
    ASSERT_EQ(pxb_copy(b.get(), nullptr), 0);
    EXPECT_EQ(b->point_count, 0);
    EXPECT_EQ(b->char_number, -1);
    EXPECT_EQ(b->selection, nullptr);

    Buffer clone(pxb_clone(a.get()));
    ASSERT_TRUE(clone);
    EXPECT_EQ(pxb_compare(clone.get(), a.get()), 0);
}

TEST(OutlineBuffer, CopyGrowsTheDestinationToTheSource)
{
    Buffer big = newBuffer();
    pxb_begin(big.get());
    for (int i = 0; i < 20000; ++i)
        drawSquare(big.get(), float(i), 0, 1);
    pxb_end(big.get());
    EXPECT_EQ(big->point_count, 100000);
    // Room grows by more than one point at a time: 20000 squares of five points end with space for
    // 120000.
    EXPECT_EQ(big->capacity, 120000);
    // A full contour table is recorded in the status but does not stop the drawing, so all 100000
    // points are there.
    EXPECT_EQ(big->status, PXB_ERR_TABLE_FULL) << "20000 contours overflow the table";
    EXPECT_EQ(pxb_contour_count(big.get()), 999) << "the table keeps the contours that fit";
    Buffer small = newBuffer();
    // The copy succeeds although the source carries an error status, and makes room for the
    // source's points in a buffer that had no arrays yet.
    ASSERT_EQ(pxb_copy(small.get(), big.get()), 0);
    ASSERT_GE(small->capacity, 100000);
    EXPECT_EQ(pxb_compare(small.get(), big.get()), 0);
}

TEST(OutlineBuffer, SelectionOpsAndInversion)
{
    Buffer b = newBuffer();
    pxb_begin(b.get());
    drawSquare(b.get(), 0, 0, 100);
    drawSquare(b.get(), 200, 0, 50);
    drawSquare(b.get(), 400, 0, 10);
    pxb_end(b.get());
    pxb_set_selection_mode(b.get(), PXB_SELECT_CONTOURS);
    // In contour mode the count is the number of contours that have a flag, three here, whether or
    // not any is set.
    EXPECT_EQ(pxb_selection_count(b.get()), 3);
    int32_t* sel = pxb_selection(b.get(), PXB_SELECTION_MAKE);
    ASSERT_NE(sel, nullptr);
    sel[0] = 1;
    pxb_invert_selection(b.get());
    EXPECT_EQ((std::vector<int32_t>{sel[0], sel[1], sel[2]}), (std::vector<int32_t>{0, 1, 1}));

    float box[4];
    pxb_selection_bbox(b.get(), &box[0], &box[1], &box[2], &box[3]);
    // The order is xmin, xmax, ymin, ymax. The selected squares span x 200 to 250 and 400 to 410,
    // with heights 50 and 10, which together give 200, 410, 0 and 50.
    EXPECT_EQ((std::vector<float>(box, box + 4)), (std::vector<float>{200, 410, 0, 50}));

    EXPECT_NE(pxb_selection(b.get(), PXB_SELECTION_DROP_EMPTY), nullptr) << "flags are set: kept";
    pxb_selection(b.get(), PXB_SELECTION_CLEAR);
    // With all flags cleared, the same request drops the array and returns null.
    EXPECT_EQ(pxb_selection(b.get(), PXB_SELECTION_DROP_EMPTY), nullptr);

    // A point selection's box.
    const int32_t flags[15] = {0, 1, 1};
    pxb_set_selection(b.get(), flags, PXB_SELECT_POINTS);
    pxb_selection_bbox(b.get(), &box[0], &box[1], &box[2], &box[3]);
    // Points 1 and 2 are the first square's right side, (100, 0) and (100, 100), so the box has no
    // width.
    EXPECT_EQ((std::vector<float>(box, box + 4)), (std::vector<float>{100, 100, 0, 100}));

    // A missing array selects nothing.
    pxb_set_selection(b.get(), nullptr, PXB_SELECT_POINTS);
    pxb_selection_bbox(b.get(), &box[0], &box[1], &box[2], &box[3]);
    // The four values are overwritten with zeros; the box of the previous call must not remain.
    EXPECT_EQ((std::vector<float>(box, box + 4)), (std::vector<float>{0, 0, 0, 0}));
}

TEST(OutlineBuffer, SelectionMadeBeforeThePointsCoversThemAll)
{
    // A tool asks for the selection of a fresh buffer before anything is
    // drawn into it; the outline then gets its points, and the selection is
    // inverted, cloned and used to remove contours.
    Buffer b = newBuffer();
    int32_t* sel = pxb_selection(b.get(), PXB_SELECTION_MAKE);
    ASSERT_NE(sel, nullptr);
    // No point exists yet, so the flags must be sized by the capacity, not by the point count;
    // otherwise the points drawn later would have no flags.
    EXPECT_EQ(pxb_capacity(b.get()), PXB_INITIAL_CAPACITY);
    EXPECT_EQ(b->selection, sel) << "making the point arrays keeps the selection";
    pxb_begin(b.get());
    drawSquare(b.get(), 0, 0, 100);
    drawSquare(b.get(), 200, 0, 50);
    pxb_end(b.get());

    pxb_set_selection_mode(b.get(), PXB_SELECT_POINTS);
    pxb_invert_selection(b.get());
    // No flag was set before, so inverting sets one for each of the 2 times 5 points.
    EXPECT_EQ(std::count(b->selection, b->selection + b->point_count, 1), 10);

    Buffer c(pxb_clone(b.get()));
    ASSERT_NE(c->selection, nullptr);
    EXPECT_EQ(std::vector<int32_t>(c->selection, c->selection + 10), std::vector<int32_t>(10, 1));

    pxb_set_selection_mode(b.get(), PXB_SELECT_CONTOURS);
    // The array still holds ten point flags of 1. Read as contour flags, the first two would
    // select both squares, so they are cleared before contour 1 is chosen.
    pxb_selection(b.get(), PXB_SELECTION_CLEAR);
    b->selection[1] = 1;
    ASSERT_EQ(pxb_remove_selected_contours(b.get()), 0);
    // The second square's five points are gone and the first square's remain.
    EXPECT_EQ(b->point_count, 5);

    // The same on a buffer whose arrays were dropped after its selection
    // was made: both go, and a new selection is made whole again.
    pxb_free_arrays(c.get());
    EXPECT_EQ(c->selection, nullptr);
    // The clear request also makes the array when there is none, and the point arrays come back at
    // their initial size with it.
    ASSERT_NE(pxb_selection(c.get(), PXB_SELECTION_CLEAR), nullptr);
    EXPECT_EQ(c->capacity, PXB_INITIAL_CAPACITY);
}

TEST(OutlineBuffer, SetPointsBeyondCapacityKeepsTheOldPoints)
{
    Buffer b = squareBuffer();
    int capacity = pxb_capacity(b.get());
    std::vector<int16_t> k(size_t(capacity) + 1, 13);
    std::vector<float> v(k.size(), 1);
    // One point too many is refused before anything is written: x[1] is still the square's 100,
    // not the 1 from the new data.
    EXPECT_EQ(pxb_set_points(b.get(), capacity + 1, k.data(), v.data(), v.data()), PXB_ERR_TOO_MANY_POINTS);
    EXPECT_EQ(b->point_count, 5);
    EXPECT_EQ(b->x[1], 100);
    // A negative count gets the same error, and the null arrays are not read.
    EXPECT_EQ(pxb_set_points(b.get(), -1, nullptr, nullptr, nullptr), PXB_ERR_TOO_MANY_POINTS);

    // After growing while building, the larger count is accepted.
    Buffer g = newBuffer();
    pxb_begin(g.get());
    pxb_move_to(g.get(), 0, 0);
    for (int i = 1; i < 30001; ++i)
        pxb_line_to(g.get(), float(i), 0);
    pxb_end(g.get());
    // One start point and 30000 lines make 30001 points, for which the buffer has grown to 60000.
    EXPECT_EQ(g->capacity, 60000);
    std::vector<int16_t> k2(60000, 13);
    std::vector<float> v2(60000, 0);
    k2[0] = 12;
    // The limit is the buffer's present capacity, not the initial one, and a count equal to it
    // still fits.
    EXPECT_EQ(pxb_set_points(g.get(), 60000, k2.data(), v2.data(), v2.data()), 0);
}

TEST(OutlineBuffer, GrowModes)
{
    Buffer b = newBuffer();
    // Mode 0 makes the initial arrays and nothing larger: asking for one point more than the
    // initial capacity is refused below.
    EXPECT_EQ(pxb_grow(b.get(), 0, 0), 0);
    EXPECT_EQ(b->capacity, PXB_INITIAL_CAPACITY);
    EXPECT_EQ(pxb_grow(b.get(), 0, PXB_INITIAL_CAPACITY + 1), PXB_ERR_TOO_MANY_POINTS);
    pxb_selection(b.get(), PXB_SELECTION_MAKE);
    EXPECT_EQ(pxb_grow(b.get(), PXB_GROW_UP, 40000), 0);
    // Growing up goes to exactly the size asked for.
    EXPECT_EQ(b->capacity, 40000);
    b->selection[39999] = 1;  // the selection grew with the points
    EXPECT_EQ(pxb_grow(b.get(), PXB_GROW_DOWN, 100), 0);
    EXPECT_EQ(b->capacity, 100);
    // The value count that goes with the shared x memory has to follow the capacity down as well.
    EXPECT_EQ(b->sc_value_count, 100);
}

TEST(OutlineBuffer, HeaderValuesReadAndWrite)
{
    Buffer b = squareBuffer(10, 0, 100);
    pxb_set_metrics(b.get(), 65, 200.6, 10);
    int ch = 0, points = 0, scale = 0;
    double adv = 0, lsb = 0, rsb = 0, xmax = 0;
    // A null pointer means the caller does not want that entry, so each call passes only the
    // values it needs.
    ASSERT_EQ(pxb_header_values(b.get(), PXB_HEADER_READ, &ch, nullptr, nullptr, &points, &adv, &lsb, nullptr, &rsb,
                                nullptr, &xmax, nullptr, nullptr, &scale),
              0);
    EXPECT_EQ(ch, 65);
    EXPECT_EQ(points, 5);
    EXPECT_FLOAT_EQ(adv, 200.6);
    // What is left of the advance to the right of the square: 200.6 less its right edge at 110 is
    // 90.6. It is compared at float precision, as 200.6 has no exact binary form.
    EXPECT_FLOAT_EQ(rsb, 90.6);
    EXPECT_EQ(xmax, 110);
    EXPECT_EQ(scale, 1);
    int newChar = 7, newPoints = 99;
    double newAdv = 300;
    pxb_header_values(b.get(), PXB_HEADER_WRITE, &newChar, nullptr, nullptr, &newPoints, &newAdv, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(b->header[PXB_HDR_CHAR_NUMBER], 65) << "mode 1 leaves entries 3 and 7";
    EXPECT_EQ(b->header[PXB_HDR_ADVANCE], 300);
    pxb_header_values(b.get(), PXB_HEADER_WRITE_ALL, &newChar, nullptr, nullptr, &newPoints, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(b->header[PXB_HDR_CHAR_NUMBER], 7);
    // The count is stored as given, although the outline has five points; this call does not check
    // it against them.
    EXPECT_EQ(b->header[PXB_HDR_POINT_COUNT], 99);
}

TEST(OutlineBuffer, ResetEmptiesEverything)
{
    Buffer b = squareBuffer();
    pxb_set_units_per_em(b.get(), 1000);
    pxb_set_outline_kind(b.get(), PXB_OUTLINE_CUBIC);
    pxb_selection(b.get(), PXB_SELECTION_MAKE);
    // The units, outline kind and selection were set first so that the reset has something to
    // undo.
    ASSERT_EQ(pxb_reset(b.get()), 0);
    EXPECT_EQ(b->point_count, 0);
    EXPECT_EQ(b->char_number, -1);
    EXPECT_EQ(b->units_per_em, 0);
    EXPECT_EQ(b->flags, 0);
    EXPECT_EQ(b->selection, nullptr);
    EXPECT_EQ(pxb_contour_count(b.get()), 0);
}

TEST(OutlineBuffer, PastedOutlineWithCoordinatesBeyondIntegersGetsItsTable)
{
    // A serialised outline from the clipboard holds whatever bytes it holds:
    // coordinates far beyond int, or not numbers, still give a header and a
    // contour table.
    const int16_t kinds[5] = {12, 13, 13, 13, 13};
    const float big = 3e38f, nan = NAN;
    const float x[5] = {0, big, -big, nan, 0}, y[5] = {0, 0, big, 1, 0};
    std::vector<uint8_t> bytes(16 + 10 * 5, 0);
    // Five points put the kinds at offset 16, x at 16 + 5 * 2 = 26 and y at 26 + 5 * 4 = 46. The
    // first 16 bytes stay zero, which reads as advance 0 and bearing 0.
    std::memcpy(bytes.data() + 16, kinds, sizeof kinds);
    std::memcpy(bytes.data() + 26, x, sizeof x);
    std::memcpy(bytes.data() + 46, y, sizeof y);
    Buffer b = newBuffer();
    size_t length = bytes.size();
    ASSERT_EQ(pxb_deserialize(b.get(), bytes.data(), &length), 0);
    EXPECT_EQ(b->point_count, 5);
    EXPECT_EQ(pxb_contour_count(b.get()), 1);
    // The rounding under the table's boxes saturates.
    EXPECT_EQ(nint_(3e38), INT32_MAX);
    // Converting a double outside int's range to int is undefined in C++, so the limits are
    // returned instead, and 0 for NaN.
    EXPECT_EQ(nint_(-3e38), INT32_MIN);
    EXPECT_EQ(nint_(NAN), 0);
    // Halves round away from zero, so -2.5 gives -3 and not -2.
    EXPECT_EQ(nint_(-2.5), -3);
    // This one rounds to 2147483647, the largest int, by ordinary rounding and without going over.
    EXPECT_EQ(nint_(2147483646.6), INT32_MAX);
}

// The left edge of a cubic outline's curves: a curve bowing left between
// controls at x 0 reaches x 25 (the points' box begins at 0); a curve whose
// controls lie inside its ends has its ends' edge; a quadratic outline, and
// an empty buffer, give the points' own edge.
TEST(OutlineBuffer, CurveLeftEdgeLiesRightOfAControlFurtherLeft)
{
    struct Case {
        const char* name;
        int kind;
        float c1x, c2x;
        double want;
    };
    // With both ends at x 100 and both controls at 0, the curve's x is 100 times (1 - t) cubed
    // plus t cubed. It is smallest at t = 0.5, where 100 * (0.125 + 0.125) = 25. With controls at
    // 150 nothing lies left of the ends, so the edge is 100.
    const Case cases[] = {{"bowing left", PXB_OUTLINE_CUBIC, 0, 0, 25},
                          {"controls inside", PXB_OUTLINE_CUBIC, 150, 150, 100},
                          {"quadratic", PXB_OUTLINE_QUADRATIC, 0, 0, 0}};
    for (const Case& c : cases) {
        Buffer b = newBuffer();
        pxb_begin(b.get());
        pxb_move_to(b.get(), 100, 0);
        pxb_curve_to(b.get(), c.c1x, 0, c.c2x, 100, 100, 100);
        pxb_line_to(b.get(), 300, 100);
        pxb_line_to(b.get(), 300, 0);
        pxb_close_contour(b.get());
        pxb_end(b.get());
        // The points are the same whatever the kind; set afterwards, it decides whether the curve
        // or just its points are measured.
        pxb_set_outline_kind(b.get(), c.kind);
        EXPECT_NEAR(pxb_curve_xmin(b.get()), c.want, 1e-9) << c.name;
    }
    Buffer empty = newBuffer();
    pxb_set_outline_kind(empty.get(), PXB_OUTLINE_CUBIC);
    EXPECT_EQ(pxb_curve_xmin(empty.get()), pxb_xmin(empty.get()));
}
