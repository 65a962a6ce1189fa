// Structured characters of the chunked font database: round trips with their
// typed tables in both byte orders and both storage modes, references carried
// into another database's pair tables, the scale of the 16-bit packing, and
// records whose own counts do not hold together.
#include "outline/pxb_db_char.h"
#include "outline/pxb_db_record.h"
#include "outline_file_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Closes its handle when the scope ends. Several tests use an inner block for this reason: the
// file must be closed before it is opened again or its bytes are read.
struct Db {
    XW_DATABASE* db = nullptr;
    ~Db() { XWClose(&db); }
};

int fileOp(int op, Db& h, const std::string& path, int cache = 0)
{
    // Starts at -1 so that a call which leaves the status unwritten cannot pass for success, which
    // is 0.
    int status = -1;
    XWFileOp(&op, &h.db, path.c_str(), &cache, &status);
    return status;
}

// For the storing ops `first` supplies the character and `second` receives it; XW_RECORD_READ
// takes the record from `first` and leaves the character in `second`. `number` is also an output:
// next, previous and append write the number they settled on.
int recordOp(int op, uint32_t* number, Db& first, Db& second)
{
    return XWRecordOp(&op, number, &first.db, &second.db);
}

using Point = std::array<float, 3>;  // kind, x, y

// Gives the handle a structured character of these contours (last point
// indexes) and points.
XW_CHAR* setChar(XW_DATABASE* db, const std::vector<int>& lasts, const std::vector<Point>& points,
                 float advance = 600, float lsb = 20)
{
    XWDeleteStructuredChar(&db->character);
    // XWNewChar is given the sizes of the arrays; the counts themselves are filled in below and
    // must not exceed these sizes.
    XW_CHAR* ch = db->character = XWNewChar(int(lasts.size()), int(points.size()));
    ch->contour_count = int(lasts.size());
    // Directions alternate and the depth is the contour's index, so contour 0 gets 1 and 0,
    // contour 1 gets -1 and 1. A mix-up of fields or contours then shows in the comparison.
    for (size_t c = 0; c < lasts.size(); ++c)
        ch->contours[c] = XW_CONTOUR{lasts[c], int16_t(c % 2 ? -1 : 1), int16_t(c), 0};
    ch->point_count = uint32_t(points.size());
    // The box starts inside out so that the first point sets all four edges. kTriangles ends with
    // x from 40 to 440 and y from -30 to 500.
    ch->xmin = ch->ymin = 1e9f, ch->xmax = ch->ymax = -1e9f;
    for (size_t i = 0; i < points.size(); ++i) {
        ch->kinds[i] = int16_t(points[i][0]), ch->x[i] = points[i][1], ch->y[i] = points[i][2];
        ch->xmin = std::min(ch->xmin, ch->x[i]), ch->xmax = std::max(ch->xmax, ch->x[i]);
        ch->ymin = std::min(ch->ymin, ch->y[i]), ch->ymax = std::max(ch->ymax, ch->y[i]);
    }
    ch->advance = advance, ch->lsb = lsb;
    return ch;
}

// Types count from 1 while the array counts from 0. The table's element_size must already be set,
// because the element count is derived from it.
void setTable(XW_CHAR* ch, int type, const std::vector<int16_t>& words)
{
    XW_TYPED_TABLE& t = ch->tables[type - 1];
    std::free(t.data);
    // The two spare bytes keep the request above zero when `words` is empty.
    t.data = static_cast<int16_t*>(std::malloc(words.size() * sizeof(int16_t) + 2));
    std::memcpy(t.data, words.data(), words.size() * sizeof(int16_t));
    // Counts elements, not words: the four words given for type 3 are 8 bytes, at 4 bytes per
    // element 2 elements.
    t.count = uint16_t(words.size() * 2 / t.element_size);
    t.capacity = t.count;
}

// The inverse of setTable: it turns the element count back into words, so 3 elements of 6 bytes
// give 9 words.
std::vector<int16_t> tableWords(const XW_CHAR* ch, int type)
{
    const XW_TYPED_TABLE& t = ch->tables[type - 1];
    return std::vector<int16_t>(t.data, t.data + t.count * t.element_size / 2);
}

// Contours end at points 2 and 5. The left edge is 40 rather than 0, so the shift applied in
// storage is visible, and the kinds include 15 as well as 14 at a contour's end.
const std::vector<Point> kTriangles = {{12, 40, -30}, {13, 440, -30}, {15, 240, 500},
                                       {12, 100, 0},  {14, 380, 0},   {13, 240, 300}};

class DatabaseRecordTest : public ::testing::Test {
protected:
    ScratchDir dir;
    // Built from `dir`, so it has to stay declared after it.
    std::string path = dir / "font.xw";

    // A database holding character 66 with contours, points and tables.
    void makeFile()
    {
        Db h;
        ASSERT_EQ(fileOp(XW_OP_CREATE, h, path), 0);
        XW_CHAR* ch = setChar(h.db, {2, 5}, kTriangles);
        setTable(ch, 1, {7, 8, 9});
        // The second word of each element is a reference: row 2 in the first element, the
        // no-reference mark in the second. Both must come back unchanged.
        setTable(ch, 3, {11, 2, 12, int16_t(XW_NO_REFERENCE)});
        setTable(ch, 22, {1, 2, 3, 4});
        uint32_t n = 66;
        // Replace also stores a number that the database does not hold yet.
        ASSERT_EQ(recordOp(XW_RECORD_REPLACE, &n, h, h), 0);
        ASSERT_EQ(fileOp(XW_OP_FLUSH, h, path), 0);
    }

    // Compares the character in memory with what makeFile stored. An ASSERT that fails here leaves
    // only this function; the calling test goes on.
    void expectCharacter66(const XW_CHAR* ch)
    {
        EXPECT_EQ(ch->number, 66u);
        EXPECT_EQ(ch->loaded, 1);
        ASSERT_EQ(ch->point_count, kTriangles.size());
        ASSERT_EQ(ch->contour_count, 2);
        EXPECT_EQ(ch->contours[0].last, 2);
        EXPECT_EQ(ch->contours[1].last, 5);
        EXPECT_EQ(ch->contours[1].direction, -1);
        EXPECT_EQ(ch->contours[1].depth, 1);
        // Stored relative to the left edge of the box.
        for (size_t i = 0; i < kTriangles.size(); ++i) {
            EXPECT_EQ(ch->kinds[i], kTriangles[i][0]) << i;
            // 40 becomes 0 and 440 becomes 400. The y values are not shifted.
            EXPECT_EQ(ch->x[i], kTriangles[i][1] - 40) << i;
            EXPECT_EQ(ch->y[i], kTriangles[i][2]) << i;
        }
        EXPECT_EQ(ch->advance, 600);
        EXPECT_EQ(ch->lsb, 20);
        EXPECT_EQ(ch->xmin, 0);
        EXPECT_EQ(ch->xmax, 400);
        EXPECT_EQ(ch->width, 400);
        // setChar leaves width and rsb alone, so the read must derive them: 600 - 20 - 400 = 180.
        EXPECT_EQ(ch->rsb, 600 - 20 - 400);
        EXPECT_EQ(ch->ymin, -30);
        EXPECT_EQ(ch->ymax, 500);
        EXPECT_EQ(tableWords(ch, 1), (std::vector<int16_t>{7, 8, 9}));
        EXPECT_EQ(tableWords(ch, 3), (std::vector<int16_t>{11, 2, 12, int16_t(XW_NO_REFERENCE)}));
        EXPECT_EQ(tableWords(ch, 22), (std::vector<int16_t>{1, 2, 3, 4}));
        EXPECT_EQ(XWCharHasTables(ch), 1);
    }
};

TEST_F(DatabaseRecordTest, CharactersRoundTripInBothByteOrdersAndModes)
{
    makeFile();
    const auto little = readBytes(path);
    const std::string big = dir / "big.xw";
    // The big-endian file is converted from the little-endian one, so both hold the same character
    // and one set of expectations serves all four combinations.
    writeBytes(big, bigEndianDatabase(little));
    for (const std::string& file : {path, big})
        for (int cache : {0, 300000}) {
            SCOPED_TRACE(file + " cache " + std::to_string(cache));
            Db h;
            ASSERT_EQ(fileOp(XW_OP_OPEN_READ, h, file, cache), 0);
            uint32_t n = 66;
            ASSERT_EQ(recordOp(XW_RECORD_READ, &n, h, h), 0);
            expectCharacter66(h.db->character);
            n = 0;
            ASSERT_EQ(recordOp(XW_RECORD_NEXT, &n, h, h), 0);
            EXPECT_EQ(n, 66u);
            // The starting number need not exist: going back from 1000 finds 66, and going on from
            // 66 finds nothing.
            n = 1000;
            ASSERT_EQ(recordOp(XW_RECORD_PREV, &n, h, h), 0);
            EXPECT_EQ(n, 66u);
            EXPECT_EQ(recordOp(XW_RECORD_NEXT, &n, h, h), XW_ERR_NOT_FOUND);
        }

    // A big-endian file takes a new character in its own order, and the
    // character read from it is written back byte for byte.
    {
        Db h;
        ASSERT_EQ(fileOp(XW_OP_OPEN_UPDATE, h, big), 0);
        uint32_t n = 66;
        ASSERT_EQ(recordOp(XW_RECORD_READ, &n, h, h), 0);
        // Only the number changes. The character read as 66 is still in the handle and is saved as
        // 67, which add accepts because 67 is free.
        n = 67;
        ASSERT_EQ(recordOp(XW_RECORD_ADD, &n, h, h), 0);
        ASSERT_EQ(fileOp(XW_OP_FLUSH, h, big), 0);
    }
    Db h;
    ASSERT_EQ(fileOp(XW_OP_OPEN_READ, h, big), 0);
    EXPECT_NE(readBytes(big)[2], 1) << "still big-endian";
    uint32_t n = 67;
    ASSERT_EQ(recordOp(XW_RECORD_READ, &n, h, h), 0);
    // The helper expects 66, while this copy was read as 67.
    h.db->character->number = 66;
    expectCharacter66(h.db->character);
}

TEST_F(DatabaseRecordTest, SaveOpsAndTheirRefusals)
{
    makeFile();
    Db h, r;
    ASSERT_EQ(fileOp(XW_OP_OPEN_UPDATE, h, path), 0);
    ASSERT_EQ(fileOp(XW_OP_OPEN_READ, r, path), 0);
    uint32_t n = 66;
    ASSERT_EQ(recordOp(XW_RECORD_READ, &n, h, h), 0);
    EXPECT_EQ(recordOp(XW_RECORD_ADD, &n, h, h), XW_ERR_EXISTS);
    // The refusal comes from the second handle, the target. The source handle is open for update
    // and the record is in the file.
    EXPECT_EQ(recordOp(XW_RECORD_REPLACE, &n, h, r), XW_ERR_READ_ONLY);
    n = 0;
    ASSERT_EQ(recordOp(XW_RECORD_APPEND, &n, h, h), 0);
    // Append ignores the 0 passed in and takes the highest number plus one.
    EXPECT_EQ(n, 67u);
    ASSERT_EQ(recordOp(XW_RECORD_DELETE, &n, h, h), 0);
    EXPECT_EQ(recordOp(XW_RECORD_READ, &n, h, h), XW_ERR_NOT_FOUND);
    Db none;
    EXPECT_EQ(recordOp(XW_RECORD_READ, &n, none, h), XW_ERR_NOT_FOUND);
    EXPECT_EQ(recordOp(XW_RECORD_REPLACE, &n, h, none), XW_ERR_NOT_FOUND);
    // The op codes 0 and 8 return 0 even with no database on either side, where a read or a
    // replace reports XW_ERR_NOT_FOUND.
    EXPECT_EQ(recordOp(0, &n, none, none), 0);
    EXPECT_EQ(recordOp(8, &n, none, none), 0);
}

TEST_F(DatabaseRecordTest, ReferencesAreCarriedIntoTheTargetsPairTables)
{
    Db a, b;
    ASSERT_EQ(fileOp(XW_OP_CREATE, a, path), 0);
    ASSERT_EQ(fileOp(XW_OP_CREATE, b, dir / "other.xw"), 0);
    int row = 0;
    // FORT rows 0 to 2 of A become (100, 0), (101, -1) and (102, -2).
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(XWFindOrAddPair(&a.db->pairs[0], int16_t(100 + i), int16_t(-i), &row), 0);
    // The FOGL table starts with four fixed rows, so these pairs land on rows 4 to 7, with 40, 50,
    // 60 and 70 as their first values.
    for (int i = 4; i < 8; ++i)
        ASSERT_EQ(XWFindOrAddPair(&a.db->pairs[1], int16_t(10 * i), 5, &row), 0);
    EXPECT_EQ(row, 7);
    // B already holds A's FORT row 2 at its position 0.
    ASSERT_EQ(XWFindOrAddPair(&b.db->pairs[0], 102, -2, &row), 0);

    XW_CHAR* ch = setChar(a.db, {2}, {{12, 0, 0}, {13, 100, 0}, {14, 50, 80}});
    // Type 3: word, FOGL reference; type 4: word, word, FORT reference;
    // type 15: word, word, FORT reference, FOGL reference.
    setTable(ch, 3, {1, 2, 2, 7, 3, 9, 4, int16_t(XW_NO_REFERENCE)});
    setTable(ch, 4, {1, 1, 2, 2, 2, 0, 3, 3, 99});
    // FORT row 1 of A is (101, -1) and FOGL row 6 is (60, 5). B holds neither, so both are
    // appended there, after the rows that types 3 and 4 brought in.
    setTable(ch, 15, {5, 5, 1, 6});
    // A type without references has to pass through unchanged.
    setTable(ch, 2, {42});
    uint32_t n = 3;
    ASSERT_EQ(recordOp(XW_RECORD_REPLACE, &n, a, a), 0);
    ASSERT_EQ(recordOp(XW_RECORD_READ, &n, a, a), 0);
    // This is the carrying step: each reference is looked up as a pair of values in A and replaced
    // by the row of the same pair in B.
    ASSERT_EQ(recordOp(XW_RECORD_REPLACE, &n, a, b), 0);
    ASSERT_EQ(recordOp(XW_RECORD_READ, &n, b, b), 0);
    const XW_CHAR* copied = b.db->character;
    // FOGL 2 is a fixed row; FOGL 7 becomes B's first free row; 9 lies past
    // A's table and drops its element.
    EXPECT_EQ(tableWords(copied, 3), (std::vector<int16_t>{1, 2, 2, 4, 4, int16_t(XW_NO_REFERENCE)}));
    // Four fixed rows plus the pairs of FOGL 7 and FOGL 6. The type 3 table is carried first, so
    // FOGL 7 gets row 4 and FOGL 6 gets row 5.
    ASSERT_EQ(b.db->pairs[1].count, 6);
    EXPECT_EQ(b.db->pairs[1].first[4], 70);
    // FORT 2 is found in B at 0, FORT 0 is appended; 99 drops its element.
    EXPECT_EQ(tableWords(copied, 4), (std::vector<int16_t>{1, 1, 0, 2, 2, 1}));
    // The rows are now 102, 100 and 101 in this order: one was there before, type 4 added the
    // second and type 15 the third.
    ASSERT_EQ(b.db->pairs[0].count, 3);
    EXPECT_EQ(b.db->pairs[0].first[1], 100);
    EXPECT_EQ(tableWords(copied, 15), (std::vector<int16_t>{5, 5, 2, 5}));
    EXPECT_EQ(b.db->pairs[1].first[5], 60);
    EXPECT_EQ(tableWords(copied, 2), (std::vector<int16_t>{42}));

    // The character keeps its source's rows: the source may be closed
    // before the character is saved, and the rows are found again.
    ASSERT_EQ(recordOp(XW_RECORD_READ, &n, a, b), 0);
    XWClose(&a.db);
    n = 4;
    ASSERT_EQ(recordOp(XW_RECORD_REPLACE, &n, b, b), 0);
    ASSERT_EQ(recordOp(XW_RECORD_READ, &n, b, b), 0);
    // Same words as for character 3: (102, -2) is found at row 0 and (100, 0) at row 1.
    EXPECT_EQ(tableWords(b.db->character, 4), (std::vector<int16_t>{1, 1, 0, 2, 2, 1}));
}

TEST_F(DatabaseRecordTest, ScaleCoversTheWholeCharacterOrTheWriteIsRefused)
{
    Db h;
    ASSERT_EQ(fileOp(XW_OP_CREATE, h, path), 0);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        // `top` is the y of the third point. The other two lie at 0, so it is also the height.
        float advance, top;
        int status, scale;
    } cases[] = {
        {"within 16 bits", 600, 32000, 0, 1},
        {"advance 40000", 40000, 500, 0, 2},
        {"advance -40000", -40000, 500, 0, 2},
        // The first estimate gives 2, which packs the top point as 32768.
        {"height 65533", 600, 65533, 0, 3},
        {"advance 65535", 65535, 500, 0, 3},
        {"beyond every scale", 1e12f, 500, XW_ERR_CAPACITY, 0},
        {"infinite point", 600, inf, XW_ERR_CAPACITY, 0},
        {"not a number", nan, 500, XW_ERR_CAPACITY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setChar(h.db, {2}, {{12, 0, 0}, {13, 300, 0}, {14, 150, c.top}}, c.advance);
        uint32_t n = 5;
        ASSERT_EQ(recordOp(XW_RECORD_REPLACE, &n, h, h), c.status);
        // A refused write leaves no new record to look at; number 5 may still hold the one from an
        // earlier case.
        if (c.status)
            continue;
        const uint8_t* s1 = h.db->write_block.section[0] + h.db->key_width;
        // After the key come a 32-bit length, a 16-bit word, the 32-bit point count and six 16-bit
        // values, 4 + 2 + 4 + 12 = 22 bytes, and then the scale.
        EXPECT_EQ(int16_t(s1[22] | s1[23] << 8), c.scale);
        for (int p = 0; p < 3; ++p) {
            // The section opens with its own 4-byte length; each point then takes 4 bytes, x
            // before y.
            const uint8_t* point = h.db->write_block.section[2] + 4 + 4 * p;
            const int Y = int16_t(point[2] | point[3] << 8);
            EXPECT_LE(std::abs(Y), 32767);
            // The first two points have y 0 and must still be packed as something other than 0.
            // This offset of one is why 65533 at scale 2, 32766.5 rounded up, ends at 32768 and
            // needs scale 3.
            EXPECT_GE(std::abs(Y), 1);
        }
        ASSERT_EQ(recordOp(XW_RECORD_READ, &n, h, h), 0);
        // Rounding to a multiple of the scale is off by at most half of it, 1.5 at scale 3; the
        // 0.01 allows for float error.
        EXPECT_NEAR(h.db->character->y[2], c.top, c.scale / 2.0 + 0.01);
        EXPECT_NEAR(h.db->character->advance, c.advance, c.scale / 2.0 + 0.01);
        EXPECT_EQ(h.db->character->kinds[2], 14);
    }
}

TEST_F(DatabaseRecordTest, OutlineArraysRefuseWhatTheyCannotPack)
{
    Db h;
    ASSERT_EQ(fileOp(XW_OP_CREATE, h, path), 0);
    // One contour of three points; the box given in the header.
    struct Case {
        const char* name;
        float y2, ymin, advance;
        int status;
    } cases[] = {
        {"inside the box", 80, 0, 600, 0},
        {"below the stored box", -10, 0, 600, XW_ERR_CAPACITY},
        {"infinite advance", 80, 0, std::numeric_limits<float>::infinity(), XW_ERR_CAPACITY},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, 600, XW_ERR_CAPACITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Element 8 is the advance, element 14 the bottom of the box and element 15 its top, 80.
        // With y2 = -10 and ymin = 0 the third point lies outside the box.
        float header[17] = {0, 0, 3, 0, 0, 12, 1, 3, c.advance, 20, 100, 0, 0, 100, c.ymin, 80, 1};
        int16_t contour[8] = {0, 8, 0, 3, 1, 0, 0, 3};
        int16_t kinds[3] = {12, 13, 14};
        // A not-a-number y compares false against both edges of the box, so a plain range test
        // would not catch it.
        float x[3] = {0, 100, 50}, y[3] = {0, 0, c.y2};
        int op = XW_CHAR_REPLACE, number = 9, contours = 8, points = 3, status = -1;
        XWCharOp(&op, &h.db, &number, header, contour, &contours, kinds, x, y, &points, &status);
        EXPECT_EQ(status, c.status);
    }
}

// Records whose own counts disagree, written raw into the data.
class MalformedRecordTest : public DatabaseRecordTest {
protected:
    // Writes a record of `points` points of which section 1 claims
    // `claimed`, with section 4 given as raw words after its length.
    int saveRaw(uint32_t claimed, uint32_t points, const std::vector<uint16_t>& tables)
    {
        XW_DATABASE* db = h.db;
        XW_RECORD_BLOCK& w = db->write_block;
        // Section 2 holds its length and one 12-byte contour. Section 3 is sized by the real
        // number of points, not by the claimed one, which is where the two disagree.
        const uint32_t sizes[4] = {db->section1_size, 16, 4 + 4 * points, uint32_t(4 + 2 * tables.size())};
        for (int s = 0; s < 4; ++s) {
            // Reserved before the pointer is used, as reserving may have to provide the buffer.
            EXPECT_EQ(XWReserveSection(&w, s, sizes[s]), 0);
            std::memset(w.section[s], 0, sizes[s]);
            w.length[s] = sizes[s];
            // Sections 2 to 4 open with their own length. Section 1 carries the total of the whole
            // record instead, written below.
            if (s > 0)
                db->XWPut32(sizes[s], w.section[s]);
        }
        uint8_t* p = db->XWPut32(sizes[0] + sizes[1] + sizes[2] + sizes[3], w.section[0] + db->key_width);
        // The inner call runs first and returns the position behind its word, so the 16-bit 0
        // comes before the claimed count.
        p = db->XWPut32(claimed, db->XWPut16(0, p));
        // In order: advance, lsb, xmin, xmax, ymin, ymax and the scale.
        for (int16_t v : {600, 20, 0, 100, 0, 100, 1})
            p = db->XWPut16(uint16_t(v), p);
        // The last word of the contour's 12 bytes gets the real number of points.
        db->XWPut16(uint16_t(points), w.section[1] + 4 + 10);
        for (uint32_t i = 0; i < points; ++i)
            db->XWPut16(2, db->XWPut16(uint16_t(-int(i) - 1), w.section[2] + 4 + 4 * i));
        for (size_t i = 0; i < tables.size(); ++i)
            db->XWPut16(tables[i], w.section[3] + 4 + 2 * i);
        uint32_t n = 1;
        // The save must accept the block as it stands; the status handed back to the test is that
        // of the read that follows.
        EXPECT_EQ(SaveXWChar(db, 3, &n), 0);
        n = 1;
        return recordOp(XW_RECORD_READ, &n, h, h);
    }
    void SetUp() override { ASSERT_EQ(fileOp(XW_OP_CREATE, h, path), 0); }
    // A member of the derived class is destroyed before those of its base, so the database closes
    // while `dir` still exists.
    Db h;
};

TEST_F(MalformedRecordTest, APointCountPastItsSectionIsRefusedBeforeItSizesAnything)
{
    EXPECT_EQ(saveRaw(3, 3, {}), 0);
    EXPECT_EQ(h.db->character->point_count, 3u);
    // Four points need 4 + 16 = 20 bytes, but the section has 16.
    EXPECT_EQ(saveRaw(4, 3, {}), XW_ERR_RECORD_LENGTH);
    // As a signed 32-bit number this count is -16, which a signed comparison would accept as
    // smaller than 3.
    EXPECT_EQ(saveRaw(0xFFFFFFF0u, 3, {}), XW_ERR_RECORD_LENGTH);
}

TEST_F(MalformedRecordTest, TypedTableItemsAreTakenOnlyWithinTheirSection)
{
    struct Case {
        const char* name;
        // An item is a type word, a size in bytes that includes this 4-byte head, and its data.
        // {1, 8, 5, 6} is type 1 with 8 - 4 = 4 bytes, the words 5 and 6. A size below 4 ends the
        // scan, so the items after it are not taken either.
        std::vector<uint16_t> words;
        std::vector<int16_t> type1, type4;
    } cases[] = {
        {"two items", {1, 8, 5, 6, 4, 10, 1, 2, 3}, {5, 6}, {1, 2, 3}},
        {"type above 26 passed over by itself", {27, 1, 8, 5, 6}, {5, 6}, {}},
        {"type 0 passed over", {0, 1, 6, 9}, {9}, {}},
        {"item running past the end", {1, 6, 5, 4, 40, 1, 2}, {5}, {}},
        {"size below the item head", {1, 2, 5, 4, 10, 1, 2, 3}, {}, {}},
        // Only whole elements are taken: 2 bytes of a 6-byte element drop.
        {"partial element", {4, 12, 1, 2, 3, 4}, {}, {1, 2, 3}},
        {"lone type word at the end", {1, 6, 5, 4}, {5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Damaged items do not fail the read; they only limit which tables are filled.
        ASSERT_EQ(saveRaw(1, 1, c.words), 0);
        // The cases share one character number, so an expected empty table also shows that nothing
        // is left over from the case before.
        EXPECT_EQ(tableWords(h.db->character, 1), c.type1);
        EXPECT_EQ(tableWords(h.db->character, 4), c.type4);
    }
}

TEST_F(DatabaseRecordTest, BoxRepairKeepsTheTypedTables)
{
    makeFile();
    {
        // Zero the stored xmax and ymax of the record.
        Db h;
        ASSERT_EQ(fileOp(XW_OP_OPEN_READ, h, path), 0);
        XW_INDEX_REF ref{};
        ASSERT_EQ(GetActXWChar(h.db, 66, &ref), 0);
        auto bytes = readBytes(path);
        // The index offset counts from the start of the data chunk, so the chunk's own file offset
        // is added; the key is skipped to reach the fixed fields.
        const size_t s1 = h.db->chunk[XW_XQDT].offset + ref.offset + h.db->key_width;
        // xmax follows 4 + 2 + 4 bytes and three 16-bit values, so it is at 16; ymin lies between
        // it and ymax at 20.
        for (size_t at : {s1 + 16, s1 + 20})
            bytes[at] = bytes[at + 1] = 0;
        writeBytes(path, bytes);
    }
    Db h;
    ASSERT_EQ(fileOp(XW_OP_OPEN_UPDATE, h, path), 0);
    float header[17] = {}, x[16] = {}, y[16] = {};
    int16_t contour[32] = {}, kinds[16] = {};
    // The two counts go in as the capacities of the arrays above, 32 contour words and 16 points.
    int op = XW_CHAR_READ, number = 66, contours = 32, points = 16, status = -1;
    // The repair reports on standard output, so the text is captured around the call.
    testing::internal::CaptureStdout();
    XWCharOp(&op, &h.db, &number, header, contour, &contours, kinds, x, y, &points, &status);
    const std::string report = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    EXPECT_NE(report.find("    Ymax old 0.000000 new 500.000000\n"), std::string::npos) << report;
    uint32_t n = 66;
    // The arrays of XWCharOp have no place for typed tables. Reading the structured character
    // again shows that the repair did not drop types 1, 3 and 22.
    ASSERT_EQ(recordOp(XW_RECORD_READ, &n, h, h), 0);
    expectCharacter66(h.db->character);
}

}  // namespace
