// Characters of the chunked font database in the outline arrays' form:
// packing with one scale, kinds in the signs, the compare before a replace,
// the box repair on read, and the font header exchange.
#include "outline/pxb_db_char.h"
#include "outline_file_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Tests single-character operations on a scratch database by passing plain arrays through one
// entry routine and checking what comes back. The arrays live in this struct, with capacities
// beside them because the routine takes both. makeOutline fills one, charOp hands it to XWCharOp
// with an operation code and returns the status, and the fixture supplies an open database in db.
// Tests that need the stored form look into the write block or the file's bytes. Those that need
// to prove a value was saved call reopen first, so the read starts from the file.
struct Outline {
    float header[17] = {};
    int16_t contour[64] = {};
    int16_t kinds[64] = {};
    float x[64] = {};
    float y[64] = {};
    int contourCapacity = 64;
    int pointCapacity = 64;
};

// One contour through the given points, header box from the points.
Outline makeOutline(std::initializer_list<std::array<float, 3>> points, float advance = 600)
{
    Outline o;
    int n = 0;
    // The box starts inside out so that the first point sets both ends of each axis. It ends up in
    // header words 12 to 15 as xmin, xmax, ymin, ymax.
    float box[4] = {1e9f, -1e9f, 1e9f, -1e9f};
    for (const auto& p : points) {
        o.kinds[n] = int16_t(p[0]), o.x[n] = p[1], o.y[n] = p[2];
        box[0] = std::min(box[0], p[1]), box[1] = std::max(box[1], p[1]);
        box[2] = std::min(box[2], p[2]), box[3] = std::max(box[3], p[2]);
        ++n;
    }
    o.contour[0] = 0, o.contour[1] = 8;
    o.contour[2] = 0, o.contour[3] = 3, o.contour[4] = 1, o.contour[5] = 0, o.contour[6] = 0;
    // The point count is kept twice, here and in header word 7, and the two have to agree.
    o.contour[7] = int16_t(n);
    o.header[7] = float(n);
    o.header[8] = advance;
    o.header[9] = 20;
    o.header[12] = box[0], o.header[13] = box[1], o.header[14] = box[2], o.header[15] = box[3];
    return o;
}

int charOp(int op, XW_DATABASE*& db, int number, Outline& o)
{
    // Starting at -1 keeps a call that never sets its status from passing for success, which is 0.
    int status = -1;
    XWCharOp(&op, &db, &number, o.header, o.contour, &o.contourCapacity, o.kinds, o.x, o.y, &o.pointCapacity, &status);
    return status;
}

class DatabaseCharTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int cache = 0;
        ASSERT_EQ(XWCreate(&db, path.c_str(), &cache), 0);
    }
    void TearDown() override { XWClose(&db); }
    // The ASSERT in here leaves only this helper, so after a failed open the calling test still
    // runs on.
    void reopen(int op)
    {
        XWClose(&db);
        int cache = 0;
        ASSERT_EQ(XWOpen(&db, path.c_str(), op, &cache), 0);
    }
    // Members are initialised in the order of declaration and path is built from dir, so dir has
    // to stay above it.
    ScratchDir dir;
    std::string path = dir / "chars.xw";
    XW_DATABASE* db = nullptr;
};

TEST_F(DatabaseCharTest, CharactersRoundTripWithKindsInTheSigns)
{
    // One point of each kind, with xmin 50 and ymin -20, so that both axes need an offset when
    // packed.
    Outline in = makeOutline({{12, 50, -20}, {13, 300, -20}, {14, 300, 400}, {15, 175, 600}});
    ASSERT_EQ(charOp(XW_CHAR_REPLACE, db, 65, in), 0);
    // The packed points: kind 12 at (xmin, ymin) is X = -1, Y = 1.
    const XW_RECORD_BLOCK& w = db->write_block;
    // Points are stored relative to the box corner plus 1, because a zero could not carry a sign.
    // Here 50 - 50 + 1 = 1 and -20 - -20 + 1 = 1, and the pair of signs (-, +) stands for kind 12.
    EXPECT_EQ(int16_t(w.section[2][4] | w.section[2][5] << 8), -1);
    EXPECT_EQ(int16_t(w.section[2][6] | w.section[2][7] << 8), 1);
    reopen(XW_OP_OPEN_READ);
    Outline out;
    ASSERT_EQ(charOp(XW_CHAR_READ, db, 65, out), 0);
    ASSERT_EQ(out.header[7], 4);
    const int16_t kinds[] = {12, 13, 14, 15};
    // Reading does not give xmin back: x starts at 0, so 300 returns as 300 - 50 = 250 and 175 as
    // 125. The y values return at their old height.
    const float xs[] = {0, 250, 250, 125}, ys[] = {-20, -20, 400, 600};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.kinds[i], kinds[i]) << i;
        EXPECT_EQ(out.x[i], xs[i]) << i;
        EXPECT_EQ(out.y[i], ys[i]) << i;
    }
    EXPECT_EQ(out.header[3], 65);
    EXPECT_EQ(out.header[8], 600);
    EXPECT_EQ(out.header[13], 250);
    EXPECT_EQ(out.header[10], 250);
    // Derived on reading, as makeOutline leaves words 10 and 11 at zero: the width is 250, and 600
    // - 20 - 250 = 330 remains.
    EXPECT_EQ(out.header[11], 600 - 20 - 250);
    EXPECT_EQ(out.header[14], -20);
    EXPECT_EQ(out.header[15], 600);
    EXPECT_EQ(out.contour[1], 8);
    EXPECT_EQ(out.contour[2] * 2048 + out.contour[3], 3) << "first point 1 stored as 2 * 0 + 3";
    EXPECT_EQ(out.contour[7], 4);

    Outline small;
    // One short of the four points stored; the 7 below is likewise one short of the eight contour
    // words.
    small.pointCapacity = 3;
    EXPECT_EQ(charOp(XW_CHAR_READ, db, 65, small), XW_ERR_CAPACITY);
    // A fresh outline restores the point capacity, so that only the contour limit can cause the
    // second failure.
    small = Outline{};
    small.contourCapacity = 7;
    EXPECT_EQ(charOp(XW_CHAR_READ, db, 65, small), XW_ERR_CAPACITY);
    EXPECT_EQ(charOp(XW_CHAR_READ, db, 66, out), XW_ERR_NOT_FOUND);
    EXPECT_EQ(charOp(XW_CHAR_REPLACE, db, 66, in), XW_ERR_READ_ONLY);
}

TEST_F(DatabaseCharTest, LargeValuesShareOneScale)
{
    // 40000 does not fit a signed 16-bit word, whose largest value is 32767, but half of it does,
    // so the scale becomes 2. The negative advance checks that the scale goes by magnitude.
    for (float advance : {40000.f, -40000.f}) {
        Outline in = makeOutline({{13, 0, 0}, {13, 1000, 0}, {14, 1000, 1000}}, advance);
        ASSERT_EQ(charOp(XW_CHAR_REPLACE, db, 7, in), 0);
        // The record begins with its key, so field offsets count from behind it.
        const uint8_t* s1 = db->write_block.section[0] + db->key_width;
        EXPECT_EQ(int16_t(s1[22] | s1[23] << 8), 2) << advance;
        Outline out;
        ASSERT_EQ(charOp(XW_CHAR_READ, db, 7, out), 0);
        EXPECT_EQ(out.header[8], advance);
        EXPECT_EQ(out.x[2], 1000);
    }
    // The largest packed value is 32000 + 1, still within 32767, so no scaling is needed.
    Outline in = makeOutline({{13, 0, 0}, {13, 32000, 0}, {14, 32000, 32000}});
    ASSERT_EQ(charOp(XW_CHAR_REPLACE, db, 8, in), 0);
    const uint8_t* s1 = db->write_block.section[0] + db->key_width;
    EXPECT_EQ(int16_t(s1[22] | s1[23] << 8), 1);
}

TEST_F(DatabaseCharTest, ReplaceWritesOnlyChangesAndCompareReportsThem)
{
    Outline in = makeOutline({{12, 0, 0}, {13, 100, 0}, {14, 50, 80}});
    ASSERT_EQ(charOp(XW_CHAR_REPLACE, db, 3, in), 0);
    Outline more = makeOutline({{12, 0, 0}, {13, 100, 0}, {14, 50, 80}});
    ASSERT_EQ(charOp(XW_CHAR_APPEND, db, 0, more), 0);
    const auto before = readBytes(path);
    // Checked along with the file's bytes, since the data chunk could grow in memory before
    // anything reaches the file.
    const uint32_t dataLength = db->chunk[XW_XQDT].length;
    Outline same = makeOutline({{12, 0, 0}, {13, 100, 0}, {14, 50, 80}});
    EXPECT_EQ(charOp(XW_CHAR_REPLACE, db, 3, same), 0);
    EXPECT_EQ(readBytes(path), before) << "an unchanged character is not written";
    EXPECT_EQ(db->chunk[XW_XQDT].length, dataLength);
    // Only the last y differs, 81 instead of 80, which also moves the top of the box.
    Outline moved = makeOutline({{12, 0, 0}, {13, 100, 0}, {14, 50, 81}});
    EXPECT_EQ(charOp(XW_CHAR_COMPARE, db, 3, moved), XW_DIFFERENT);
    EXPECT_EQ(readBytes(path), before);
    Outline same2 = makeOutline({{12, 0, 0}, {13, 100, 0}, {14, 50, 80}});
    EXPECT_EQ(charOp(XW_CHAR_COMPARE, db, 3, same2), 0);
    EXPECT_EQ(charOp(XW_CHAR_ADD, db, 3, same2), XW_ERR_EXISTS);
    EXPECT_EQ(charOp(XW_CHAR_DELETE, db, 3, same2), 0);
    EXPECT_EQ(charOp(XW_CHAR_READ, db, 3, same2), XW_ERR_NOT_FOUND);
    Outline next;
    // XWCharOp is called directly because it returns the number it found through n, while charOp
    // takes its number by value. With character 3 deleted, the next one after 0 is 4.
    int n = 0, op = XW_CHAR_NEXT, status = -1;
    XWCharOp(&op, &db, &n, next.header, next.contour, &next.contourCapacity, next.kinds, next.x, next.y,
             &next.pointCapacity, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(n, 4) << "the appended character";
}

TEST_F(DatabaseCharTest, ReadRepairsAStoredBoxThatMissesThePoints)
{
    Outline in = makeOutline({{12, 0, 0}, {13, 500, 0}, {14, 500, 700}});
    ASSERT_EQ(charOp(XW_CHAR_REPLACE, db, 9, in), 0);
    // Zero the stored box of the record in the file.
    reopen(XW_OP_OPEN_UPDATE);
    XW_INDEX_REF ref{};
    ASSERT_EQ(GetActXWChar(db, 9, &ref), 0);
    auto bytes = readBytes(path);
    // The box is four 16-bit words at bytes 14 to 21 behind the key. Clearing 8 bytes stops just
    // short of the scale at byte 22.
    const size_t box = db->chunk[XW_XQDT].offset + ref.offset + db->key_width + 14;
    std::memset(&bytes[box], 0, 8);
    // Closed before the patched bytes are written, so that nothing the open database still writes
    // can land on top of them.
    XWClose(&db);
    writeBytes(path, bytes);
    reopen(XW_OP_OPEN_UPDATE);

    Outline out;
    testing::internal::CaptureStdout();
    ASSERT_EQ(charOp(XW_CHAR_READ, db, 9, out), 0);
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("Updating character header data of character 9:\n"), std::string::npos) << report;
    // Only the two maxima are looked for: the points' minima are 0, so the zeroed xmin and ymin
    // are still right.
    EXPECT_NE(report.find("    Xmax old 0.000000 new 500.000000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("    Ymax old 0.000000 new 700.000000\n"), std::string::npos) << report;
    EXPECT_EQ(out.header[13], 500);
    EXPECT_EQ(out.header[15], 700);
    // A silent second read shows that the first one's repair lasts while the database stays open.
    testing::internal::CaptureStdout();
    ASSERT_EQ(charOp(XW_CHAR_READ, db, 9, out), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DatabaseCharTest, FontHeaderExchange)
{
    int16_t words[72] = {};
    XWGetFontHeader(db, words);
    EXPECT_EQ(words[0], 72);
    EXPECT_EQ(words[59], 10000);
    EXPECT_EQ(words[60], 15000);
    EXPECT_EQ(words[61], 7000);
    EXPECT_EQ(words[62], 3750);
    // An unset name is 78 blanks, not zero bytes. The copy below therefore brings no terminator
    // and leaves blanks behind the text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(words + 10), 78), std::string(78, ' '));
    std::memcpy(words + 10, "Vorna Test", 10);
    // The zero unit leaves 15000 in force, and the depth given as -3000 is kept as 3000 but
    // appears negative in the pair table.
    words[59] = 9000, words[60] = 0, words[61] = 6000, words[62] = -3000, words[64] = 77, words[65] = 5;
    XWSetFontHeader(words, db);
    EXPECT_EQ(db->font.unit, 15000);
    EXPECT_EQ(db->font.depth, 3000);
    EXPECT_EQ(db->pairs[1].first[3], -3000);
    // Flushing a database without characters returns XW_ERR_EMPTY, so one goes in before the
    // header is saved.
    Outline in = makeOutline({{12, 0, 0}, {13, 100, 0}, {14, 50, 80}});
    ASSERT_EQ(charOp(XW_CHAR_REPLACE, db, 3, in), 0);
    ASSERT_EQ(XWFlush(db), 0);
    reopen(XW_OP_OPEN_READ);
    int16_t back[72] = {};
    XWGetFontHeader(db, back);
    EXPECT_EQ(std::memcmp(back + 10, words + 10, 78), 0);
    EXPECT_EQ(back[59], 9000);
    EXPECT_EQ(back[61], 6000);
    EXPECT_EQ(back[62], 3000);
    EXPECT_EQ(back[64], 77);
    EXPECT_EQ(back[65], 5);
}

}  // namespace
