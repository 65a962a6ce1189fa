// The record file codings at the array level (RO, SB and the scan-row "sc"
// coding) and "sc" characters through the file layer.
#include "outline/pxb_build.h"
#include "outline/pxb_file.h"
#include "outline/pxb_rec_coding.h"
#include "outline_file_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rows = std::vector<std::vector<int16_t>>;

// Scan rows into the buffer's sc views: positions then the end mark 32000.
void putRows(PXB_BUFFER* b, const Rows& rows)
{
    // Used counts words, end marks included: {{3, 7}, {5}} gives the words 3 7 32000 5 32000, the
    // starts 1 and 4, and 5 words in use. Words beyond that count keep whatever an earlier call
    // left there.
    int used = 0;
    b->sc_values[1] = int32_t(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        // Row starts are stored counting from 1, so getRows takes 1 off again before indexing.
        b->sc_values[2 + r] = used + 1;
        for (int16_t p : rows[r])
            b->sc_words[used++] = p;
        b->sc_words[used++] = 32000;
    }
    b->sc_values[0] = used;
}

Rows getRows(const PXB_BUFFER* b)
{
    Rows rows;
    for (int r = 0; r < b->sc_values[1]; ++r) {
        std::vector<int16_t> row;
        // Only the end mark stops this loop, so call it on rows from putRows or from a decode that
        // returned 0.
        for (int i = b->sc_values[2 + r] - 1; b->sc_words[i] != 32000; ++i)
            row.push_back(b->sc_words[i]);
        rows.push_back(row);
    }
    return rows;
}

// The stream's bytes, high byte of each word first.
std::vector<int> streamBytes(const std::vector<int16_t>& data)
{
    std::vector<int> bytes;
    // The length is in words and includes the two length words at the front, which is why the loop
    // starts at 2.
    const int64_t words = rec_get_length(data.data());
    for (int64_t i = 2; i < words; ++i) {
        bytes.push_back(uint16_t(data[size_t(i)]) >> 8);
        bytes.push_back(uint16_t(data[size_t(i)]) & 0xFF);
    }
    return bytes;
}

Buffer scBuffer()
{
    // The arrays must exist before putRows writes through the sc views.
    Buffer b = newBuffer();
    pxb_alloc_arrays(b.get());
    pxb_update_header(b.get(), false, false);
    return b;
}

} // namespace

// The first position is coded as its distance from 1 and the later ones as differences: {3, 7}
// gives 2 and 4. A closing 0 ends the row, and a repeat count, if there is one, stands just before
// it, so three equal rows become 2, 4, 2, 0, where the 2 counts the extra copies. Differences
// above 127 are split into 7-bit halves with the top bit set on the first byte: 200 = 1 * 128 + 72
// gives 0x81, 0x48.
TEST(ScCoding, RepeatsEmptyRowsAndTwoByteValues)
{
    const struct {
        const char* what;
        Rows rows;
        bool everyRow;
        std::vector<int> bytes;  // without the padding byte
    } cases[] = {
        {"three identical rows coded once with count 2", {{3, 7}, {3, 7}, {3, 7}}, false, {2, 4, 2, 0}},
        {"every row coded", {{3, 7}, {3, 7}, {3, 7}}, true, {2, 4, 0, 2, 4, 0, 2, 4, 0}},
        {"an empty row", {{}}, false, {0, 0}},
        {"empty rows repeat too", {{}, {}, {}, {5, 6}}, false, {2, 0, 4, 1, 0}},
        {"a difference of 200 takes two bytes", {{1, 201}}, false, {0, 0x81, 0x48, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Buffer b = scBuffer();
        putRows(b.get(), c.rows);
        std::vector<int16_t> data(100);
        ASSERT_EQ(rec_encode_sc(b.get(), data.data(), int(data.size()), c.everyRow), 0);
        std::vector<int> bytes = streamBytes(data);
        // The stream fills whole words, so an odd number of bytes is followed by one more. The
        // nine bytes of the "every row" case come back as ten.
        if (bytes.size() == c.bytes.size() + 1)
            bytes.pop_back();
        EXPECT_EQ(bytes, c.bytes);
        // Encoding leaves a contour table of just its two length words, as scan rows have no
        // contours.
        EXPECT_EQ(b->contour_table[0], 0);
        EXPECT_EQ(b->contour_table[1], 2);

        Buffer back = scBuffer();
        // The scale comes from the buffer's header and not from the coded data, so it has to be
        // set before decoding.
        back->header[PXB_HDR_SCALE] = 1;
        ASSERT_EQ(rec_decode_sc(back.get(), data.data(), int(data.size())), 0);
        EXPECT_EQ(getRows(back.get()), c.rows);
    }
}

TEST(ScCoding, RefusesWhatDoesNotFit)
{
    Buffer b = scBuffer();
    // The step from 1 to 30000 is 29999, more than the 14 bits of a two-byte value can hold.
    putRows(b.get(), {{1, 30000}, {2, 3}});
    std::vector<int16_t> data(100);
    EXPECT_EQ(rec_encode_sc(b.get(), data.data(), int(data.size()), false), 17) << "no coded form past 16383";

    // Each row takes the three bytes 0, 1, 0, so 40 rows need 120 bytes. A block of 4 words has
    // room for 4 after its length words.
    putRows(b.get(), Rows(40, {1, 2}));
    std::vector<int16_t> tiny(4);
    EXPECT_EQ(rec_encode_sc(b.get(), tiny.data(), int(tiny.size()), true), 17) << "stream past the block";

    // An advance too large for a 16-bit word is an error here, whereas the SB coding halves it and
    // raises the scale.
    b->header[PXB_HDR_ADVANCE] = 40000;
    EXPECT_EQ(rec_encode_sc(b.get(), data.data(), int(data.size()), false), 21);

    // Decoding: a stored scale of 2 or more, a length past the block, a
    // stream cut inside a row.
    Buffer back = scBuffer();
    putRows(b.get(), {{3, 7}});
    // The advance is put back first, or this encode would fail with 21 again and leave nothing to
    // decode.
    b->header[PXB_HDR_ADVANCE] = 0;
    ASSERT_EQ(rec_encode_sc(b.get(), data.data(), int(data.size()), false), 0);
    back->header[PXB_HDR_SCALE] = 2;
    EXPECT_EQ(rec_decode_sc(back.get(), data.data(), int(data.size())), 21);
    back->header[PXB_HDR_SCALE] = 1;
    std::vector<int16_t> cut = data;
    // The block has 100 words, so a stated length of 200 reaches past its end.
    rec_put_length(cut.data(), 200);
    EXPECT_NE(rec_decode_sc(back.get(), cut.data(), int(cut.size())), 0);
    cut = data;
    cut[2] = int16_t(0x0204);  // values 2, 4 and no end of row
    rec_put_length(cut.data(), 3);
    EXPECT_NE(rec_decode_sc(back.get(), cut.data(), int(cut.size())), 0);
}

TEST(ScCoding, HostileRowTablesAreRefused)
{
    Buffer b = scBuffer();
    // Each case damages one entry, and putRows rebuilds the rows before the next, so every refusal
    // has a single cause.
    putRows(b.get(), {{3, 7}});
    std::vector<int16_t> data(100);
    b->sc_values[2] = 999999;  // a row starting past the words in use
    EXPECT_EQ(rec_encode_sc(b.get(), data.data(), int(data.size()), false), 17);
    putRows(b.get(), {{3, 7}});
    // This overwrites the end mark of the only row: the three words in use are now 3, 7, 5.
    b->sc_words[2] = 5;  // no end mark within the words in use
    EXPECT_EQ(rec_encode_sc(b.get(), data.data(), int(data.size()), false), 17);
    putRows(b.get(), {{3, 7}});
    b->sc_values[1] = 1 << 30;
    EXPECT_EQ(rec_encode_sc(b.get(), data.data(), int(data.size()), false), 17);

    // Repeat counts beyond the row table's room: twice 16383 empty rows.
    Buffer back = scBuffer();
    back->header[PXB_HDR_SCALE] = 1;
    std::vector<int16_t> bomb(8);
    // Two length words and three data words. Each pair 16383, 0 stands for one empty row and 16383
    // repeats, so the two pairs ask for 32768 rows.
    rec_put_length(bomb.data(), 5);
    bomb[2] = int16_t(0xFF7F);  // 16383, 0, 16383, 0
    bomb[3] = int16_t(0x00FF);
    bomb[4] = int16_t(0x7F00);
    EXPECT_EQ(rec_decode_sc(back.get(), bomb.data(), int(bomb.size())), 17);
    bomb[4] = 0;  // once only: fits
    // The length now covers the words FF7F and 0000 only, which is one pair: 1 + 16383 = 16384
    // rows.
    rec_put_length(bomb.data(), 4);
    bomb[3] = 0;
    EXPECT_EQ(rec_decode_sc(back.get(), bomb.data(), int(bomb.size())), 0);
    EXPECT_EQ(back->sc_values[1], 16384);
}

TEST(RecordCodings, RoKeepsNegativeKindsAndSbHasNoContours)
{
    auto square = [] {
        Buffer b = newBuffer();
        pxb_begin(b.get());
        drawSquare(b.get(), 40, -50, 500);
        pxb_end(b.get());
        pxb_set_metrics(b.get(), 7, 600, 40);
        pxb_update_header(b.get(), false, true);
        return b;
    };
    {
        Buffer b = square();
        const int n = b->point_count;
        // With a negative kind the point's y is a plain number to be carried along, so it must
        // come back unchanged.
        b->kinds[2] = -1;
        b->y[2] = -123;
        std::vector<int16_t> data(200);
        ASSERT_EQ(rec_encode(REC_CODING_RO, b.get(), data.data(), int(data.size())), 0);
        // Two words per point follow the two length words, so the third point sits at words 6 and
        // 7. Its first word is 0 and its second holds the y value.
        EXPECT_EQ(data[2 + 2 * 2], 0);
        EXPECT_EQ(data[3 + 2 * 2], -123);
        // Encoding also resets the left edge in the header, so decoded x values keep their
        // distances but not their old origin.
        EXPECT_EQ(b->header[PXB_HDR_XMIN], 0);
        ASSERT_EQ(rec_decode(REC_CODING_RO, b.get(), data.data(), int(data.size())), 0);
        EXPECT_EQ(b->point_count, n);
        EXPECT_EQ(b->kinds[2], -1);
        EXPECT_EQ(b->x[2], 0);
        EXPECT_EQ(b->y[2], -123);
        EXPECT_EQ(b->kinds[0], PXB_KIND_START);
        EXPECT_EQ(b->x[1] - b->x[0], 500) << "x from a zero left edge";
    }
    {
        Buffer b = square();
        const int n = b->point_count;
        std::vector<int16_t> data(200);
        ASSERT_EQ(rec_encode(REC_CODING_SB, b.get(), data.data(), int(data.size())), 0);
        EXPECT_EQ(b->contour_table[0], 0);
        EXPECT_EQ(b->contour_table[1], 2);
        EXPECT_EQ(b->header[PXB_HDR_POINT_COUNT], n);
        // SB reads the scale and the point count from the header, so the header must be kept
        // together with the coded words.
        b->header[PXB_HDR_SCALE] = 1;
        ASSERT_EQ(rec_decode(REC_CODING_SB, b.get(), data.data(), int(data.size())), 0);
        EXPECT_EQ(b->point_count, n) << "from the header, not the contour block";
        EXPECT_EQ(b->y[0], -50);

        // The header's count is checked against the block.
        b->header[PXB_HDR_POINT_COUNT] = 150;
        EXPECT_NE(rec_decode(REC_CODING_SB, b.get(), data.data(), int(data.size())), 0);
        b->header[PXB_HDR_POINT_COUNT] = -4;
        EXPECT_NE(rec_decode(REC_CODING_SB, b.get(), data.data(), int(data.size())), 0);
    }
    {
        // A large advance scales: SB keeps the stored scale on reading.
        Buffer b = square();
        // 40000 does not fit a signed 16-bit word. It is stored as 20000 with scale 2, and
        // decoding multiplies it back.
        pxb_set_metrics(b.get(), 7, 40000, 40);
        std::vector<int16_t> data(200);
        ASSERT_EQ(rec_encode(REC_CODING_SB, b.get(), data.data(), int(data.size())), 0);
        EXPECT_EQ(b->header[PXB_HDR_SCALE], 2);
        EXPECT_EQ(b->header[PXB_HDR_ADVANCE], 20000);
        ASSERT_EQ(rec_decode(REC_CODING_SB, b.get(), data.data(), int(data.size())), 0);
        EXPECT_EQ(b->header[PXB_HDR_ADVANCE], 40000);
        EXPECT_EQ(b->header[PXB_HDR_SCALE], 2);
    }
}

TEST(ScFile, ScanRowsRoundTripThroughARecordFile)
{
    pxb_init_units();
    ScratchDir dir;
    const std::string path = dir / "rows.sc";
    // The rows cover a repeat, an empty row and a two-byte difference (300 - 5 = 295) in one
    // character.
    const Rows rows = {{2, 9}, {2, 9}, {}, {4, 5, 300, 310}};
    {
        File f = newFile();
        ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), 0);
        Buffer b = scBuffer();
        pxb_set_metrics(b.get(), 12, 500, 0);
        putRows(b.get(), rows);
        ASSERT_EQ(pxb_write_char(f.get(), b.get()), 0);
        EXPECT_EQ(b->char_number, 12);
        // The flush comes before the block ends and the file is opened again for reading, so the
        // second handle reads what was written to disk.
        ASSERT_EQ(pxb_flush(f.get()), 0);
    }
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_READ), 0);
    // A plain buffer without the set-up of scBuffer: the read itself has to provide the sc views
    // and set the outline kind.
    Buffer got = newBuffer();
    ASSERT_EQ(pxb_read_char(f.get(), got.get(), 12, 0), 0);
    EXPECT_EQ(pxb_outline_kind(got.get()), PXB_OUTLINE_SC_WORDS);
    EXPECT_EQ(getRows(got.get()), rows);
    EXPECT_EQ(got->advance_width, 500);
}
