// Chunked font databases through the file layer: the kinds "xw" and "xv"
// open, read characters in both byte orders, lend their font header record,
// and refuse character writes.
#include "outline/pxb_db_char.h"
#include "outline/pxb_file.h"
#include "outline_file_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// A database with a triangle under each number, written through the
// database's own entry routines.
void makeDatabase(const std::string& path, const std::vector<int>& numbers)
{
    XW_DATABASE* db = nullptr;
    int cache = 0;
    ASSERT_EQ(XWCreate(&db, path.c_str(), &cache), 0);
    for (int n : numbers) {
        // Words 12 to 15 hold the box and have to match the points below. Words 10 and 11 follow
        // from it: the width is 100, and 600 - 20 - 100 = 480.
        float header[17] = {0, 0, 3, 0, 0, 12, 1, 3, 600, 20, 100, 480, 0, 100, -10, 80 + float(n), 1};
        int16_t contour[8] = {0, 8, 0, 3, 1, 0, 0, 3};
        int16_t kinds[3] = {12, 13, 14};
        // The top point depends on the number, so a test can tell which character it got: number
        // 70 peaks at 80 + 70 = 150.
        float x[3] = {0, 100, 50}, y[3] = {-10, 0, 80 + float(n)};
        // Both capacities are exactly what one contour of three points takes.
        int op = XW_CHAR_REPLACE, number = n, contours = 8, points = 3, status = -1;
        XWCharOp(&op, &db, &number, header, contour, &contours, kinds, x, y, &points, &status);
        ASSERT_EQ(status, 0) << n;
    }
    // This fails for an empty list of numbers, since a database without characters flushes with
    // XW_ERR_EMPTY. Callers have to give at least one.
    ASSERT_EQ(XWFlush(db), 0);
    XWClose(&db);
}

class OutlineDatabaseFileTest : public ::testing::Test {
protected:
    // Sets up the table of file units, pxb_units, before a test opens anything; some tests look
    // into its slots directly.
    void SetUp() override { pxb_init_units(); }
    ScratchDir dir;
};

TEST_F(OutlineDatabaseFileTest, DatabasesReadThroughTheFileLayerInBothByteOrders)
{
    const std::string xw = dir / "font.xw", xv = dir / "font.XV", big = dir / "big.xw";
    // Stored out of order on purpose: positions follow the order of writing (70, then 65), while a
    // walk with "next" follows the numbers.
    makeDatabase(xw, {70, 65});
    // The same bytes under another extension, in capitals. The outline kind expected below
    // differs, so it must come from the file name and not from the content.
    std::filesystem::copy_file(xw, xv);
    writeBytes(big, bigEndianDatabase(readBytes(xw)));
    struct Case {
        std::string path;
        int outlineKind;
    } cases[] = {{xw, PXB_OUTLINE_SORDAN}, {xv, PXB_OUTLINE_CUBIC}, {big, PXB_OUTLINE_SORDAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        File f = newFile();
        ASSERT_EQ(pxb_open(f.get(), c.path.c_str(), nullptr, PXB_OPEN_READ), 0);
        EXPECT_EQ(pxb_char_count(f.get()), 2);
        EXPECT_EQ(pxb_char_number_at(f.get(), 0), 70);
        EXPECT_EQ(pxb_char_number_at(f.get(), 1), 65);
        EXPECT_EQ(pxb_char_number_at(f.get(), 2), -1);
        EXPECT_EQ(pxb_char_index(f.get(), 65), 1);
        EXPECT_EQ(pxb_char_index(f.get(), 66), -1);
        EXPECT_EQ(pxb_file_units(f.get()), 15000);

        Buffer b = newBuffer();
        struct Read {
            int n, next, status, found;
        } reads[] = {{-1, 1, 0, 65}, {65, 1, 0, 70}, {70, 1, 18, -1}, {70, 0, 0, 70}, {66, 0, 18, -1}};
        // Starting from -1 the walk finds 65 and then 70, although 70 was stored first. Going past
        // the last number and asking for the absent 66 both give 18 and leave the buffer with
        // number -1.
        for (const Read& r : reads) {
            EXPECT_EQ(pxb_read_char(f.get(), b.get(), r.n, r.next), r.status) << r.n;
            EXPECT_EQ(b->char_number, r.found) << r.n;
        }
        // Read again because the last entry of the table failed and left no character in the
        // buffer.
        ASSERT_EQ(pxb_read_char(f.get(), b.get(), 70, 0), 0);
        EXPECT_EQ(pxb_outline_kind(b.get()), c.outlineKind);
        EXPECT_EQ(b->units_per_em, 15000);
        ASSERT_EQ(b->point_count, 3);
        EXPECT_DOUBLE_EQ(b->advance_width, 600);
        EXPECT_EQ(b->kinds[0], 12);
        EXPECT_EQ(b->x[1], 100);
        // The peak for number 70, 80 + 70.
        EXPECT_EQ(b->y[2], 150);
        EXPECT_EQ(b->y[0], -10);

        EXPECT_EQ(pxb_write_char(f.get(), b.get()), PXB_ERR_NOT_AVAILABLE);
        EXPECT_EQ(pxb_delete_char(f.get(), 70), PXB_ERR_NOT_AVAILABLE);
        int units = 0, chars = 0, ref1 = 0;
        // Filled beforehand so that the empty string checked below must have been written by the
        // call.
        char shortName[13] = "x";
        // Null is passed for the fields this test does not ask for.
        pxb_font_header(f.get(), PXB_FONT_HEADER_READ, nullptr, shortName, nullptr, nullptr, nullptr, nullptr,
                        nullptr, &chars, &ref1, &units, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(units, 15000);
        EXPECT_EQ(chars, 2);
        EXPECT_EQ(ref1, 10000);
        EXPECT_STREQ(shortName, "") << "a database keeps no short name";
        EXPECT_EQ(pxb_close(f.get()), 0);
        EXPECT_FALSE(pxb_file_is_open(f.get()));
        EXPECT_EQ(f->database, nullptr);
    }
}

TEST_F(OutlineDatabaseFileTest, NextFromBeforeTheFirstCharacterStartsAtCharacterZero)
{
    // Walking a font with "next" from -1 visits every character once,
    // character 0 included, whichever way the font was opened.
    struct Case {
        std::vector<int> numbers;
        std::vector<int> walk;
    } cases[] = {{{5, 0, 2}, {0, 2, 5}}, {{7, 3}, {3, 7}}};
    for (const Case& c : cases) {
        const std::string path = dir / "walk.xw";
        // Both cases use the same path, so the database of the one before has to go first. On the
        // first pass there is nothing to remove, which is no error.
        std::filesystem::remove(path);
        makeDatabase(path, c.numbers);
        // Reading and updating are both tried, as the walk must not depend on the open mode.
        for (int mode : {PXB_OPEN_READ, PXB_OPEN_UPDATE}) {
            SCOPED_TRACE(testing::Message() << c.numbers.size() << " characters, mode " << mode);
            File f = newFile();
            ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, mode), 0);
            Buffer b = newBuffer();
            std::vector<int> walk;
            // The walk starts at -1 because "next" looks for a number above the given one, so
            // starting at 0 would miss character 0. The limit of 10 ends a walk that fails to
            // advance, which the comparison then reports.
            for (int n = -1; pxb_read_char(f.get(), b.get(), n, 1) == 0 && walk.size() < 10; n = b->char_number)
                walk.push_back(b->char_number);
            EXPECT_EQ(walk, c.walk);
            // The walk ended because the characters ran out, not because of some other error.
            EXPECT_EQ(pxb_status(b.get()), 18);
            EXPECT_EQ(pxb_close(f.get()), 0);
        }
    }
}

TEST_F(OutlineDatabaseFileTest, FontHeaderWrittenThroughTheLayerReachesTheFile)
{
    const std::string path = dir / "names.xw";
    makeDatabase(path, {3});
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE), 0);
    char name[81] = "A long name";  // the database keeps it from its third character on
    // Both differ from a new database's 10000 and 15000, so defaults cannot pass for the written
    // values.
    int ref1 = 9000, units = 2000;
    pxb_font_header(f.get(), PXB_FONT_HEADER_WRITE, nullptr, nullptr, name, nullptr, nullptr, nullptr, nullptr,
                    nullptr, &ref1, &units, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(pxb_flush(f.get()), 0);
    ASSERT_EQ(pxb_close(f.get()), 0);

    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_READ), 0);
    // Fresh, zeroed variables, so that what is compared after the reopen can only come from the
    // file.
    char readName[81] = {};
    int readRef1 = 0, readUnits = 0;
    pxb_font_header(f.get(), PXB_FONT_HEADER_READ, nullptr, nullptr, readName, nullptr, nullptr, nullptr, nullptr,
                    nullptr, &readRef1, &readUnits, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The database keeps 78 bytes of the long name, from the record's word 10.
    EXPECT_STREQ(readName, "long name");
    EXPECT_EQ(readRef1, 9000);
    EXPECT_EQ(readUnits, 2000);
    // The unit reported for the file follows the header rather than a fixed 15000.
    EXPECT_EQ(pxb_file_units(f.get()), 2000);
}

TEST_F(OutlineDatabaseFileTest, OpenModesOfAMissingDatabase)
{
    const std::string path = dir / "new.xw";
    File f = newFile();
    // Neither plain mode creates a missing file, not even the one for updating.
    EXPECT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE), XW_ERR_OPEN);
    EXPECT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_READ), XW_ERR_OPEN);
    EXPECT_FALSE(pxb_file_is_open(f.get()));
    // The second mode also starts without a file, because closing the empty database in the first
    // pass removed it.
    for (int mode : {PXB_OPEN_UPDATE_CREATE, PXB_OPEN_READ_CREATE}) {
        ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, mode), 0) << mode;
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(pxb_char_count(f.get()), 0);
        EXPECT_EQ(pxb_flush(f.get()), XW_ERR_EMPTY) << "the database's own status";
        // Taken while the file is open, so that the same slot can be checked again after the
        // close.
        const int unit = f->unit;
        EXPECT_NE(pxb_units[unit], nullptr);
        ASSERT_EQ(pxb_close(f.get()), 0);
        EXPECT_EQ(pxb_units[unit], nullptr);
        EXPECT_FALSE(std::filesystem::exists(path)) << "a database created empty goes at close";
    }
    // A file that is no database fails with the database's status and frees
    // its unit.
    writeBytes(path, std::vector<uint8_t>(40, 0xEE));
    EXPECT_NE(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_READ), 0);
    EXPECT_FALSE(pxb_file_is_open(f.get()));
    // Slots are checked from 1 up; any still filled would mean that a failed open kept its unit.
    for (int u = 1; u < PXB_FILE_UNITS; ++u)
        EXPECT_EQ(pxb_units[u], nullptr) << u;
}

// Cut databases and databases whose record lengths run past the data fail
// with a status through the layer, in both byte orders.
TEST_F(OutlineDatabaseFileTest, BrokenDatabasesFailWithAStatus)
{
    const std::string good = dir / "good.xw", bad = dir / "bad.xw";
    makeDatabase(good, {65, 66});
    for (const auto& bytes : {readBytes(good), bigEndianDatabase(readBytes(good))}) {
        // A step of 13 is odd, so the cuts fall at changing places within the 2- and 4-byte fields
        // instead of always between them. Length 0, an empty file, is the first case.
        for (size_t cut = 0; cut < bytes.size(); cut += 13) {
            writeBytes(bad, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
            File f = newFile();
            // A cut file may open or not, and neither is asserted. What counts is that the open
            // and the walk return at all.
            if (pxb_open(f.get(), bad.c_str(), nullptr, PXB_OPEN_READ) != 0)
                continue;
            Buffer b = newBuffer();
            // There is no limit on this walk: it ends only when a read fails, so a database that
            // kept returning a character would hang the test.
            for (int n = -1; pxb_read_char(f.get(), b.get(), n, 1) == 0; n = b->char_number)
                ;
        }
        // The first index entry's record length made huge: the record lies
        // outside the data.
        auto broken = bytes;
        const size_t entry = 284 + 4 + 4;  // XQDR of a new file, key, offset
        // Three equal bytes work in both byte orders: read either way, the length is at least
        // 0x7F7F7F, over eight million, far beyond this small file.
        broken[entry] = broken[entry + 1] = broken[entry + 2] = 0x7F;
        writeBytes(bad, broken);
        File f = newFile();
        // The open still succeeds, because the bad length only shows when the record itself is
        // asked for.
        ASSERT_EQ(pxb_open(f.get(), bad.c_str(), nullptr, PXB_OPEN_READ), 0);
        Buffer b = newBuffer();
        EXPECT_EQ(pxb_read_char(f.get(), b.get(), 65, 0), XW_ERR_NOT_FOUND);
        // A failed read has to leave an empty buffer, with neither a number nor points in it.
        EXPECT_EQ(b->char_number, -1);
        EXPECT_EQ(b->point_count, 0);
    }
}

}  // namespace
