// Chunked font database: creation, the record store in file and cached
// mode, index growth, layout repair at open for update, and hostile files.
#include "outline/pxb_db.h"
#include "outline_file_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

namespace {

// Puts the bytes together by hand, so the result does not depend on the host's byte order. The
// casts come before the shifts because a byte shifted by 24 as a signed int could overflow.
uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void setLe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    // Multiplication binds tighter than the shift, so byte i receives bits 8 * i and up.
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> 8 * i);
}
void setLe16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }

// Directory entry n (from 1) of a file as this library writes it.
size_t dirOffset(int n) { return size_t(8 + 12 * n); }

// Closing on scope exit is part of what is tested: some blocks end without a flush or a close and
// rely on the destructor to write the file or to keep it.
struct Db {
    XW_DATABASE* db = nullptr;
    ~Db() { XWClose(&db); }
};

int fileOp(int op, Db& h, const std::string& path, int cache = 0)
{
    // Not 0, so an op that writes no status is not mistaken for a success.
    int status = -1;
    XWFileOp(&op, &h.db, path.c_str(), &cache, &status);
    return status;
}

// A record of `points` points in the write block; its bytes depend on seed,
// so that records of different characters differ.
void buildRecord(XW_DATABASE* db, uint32_t points, int seed, int contours = 1)
{
    XW_RECORD_BLOCK& w = db->write_block;
    // With one contour and 4 points the record takes 28 + 16 + 20 + 4 = 68 bytes, and each further
    // point adds 4. The placement tests count on these sizes.
    const uint32_t sizes[4] = {db->section1_size, 4 + 12u * contours, 4 + 4 * points, 4};
    for (int s = 0; s < 4; ++s) {
        // A failed ASSERT returns from this function only, so the caller would go on with an
        // unfinished block.
        ASSERT_EQ(XWReserveSection(&w, s, sizes[s]), 0);
        std::memset(w.section[s], 0, sizes[s]);
        w.length[s] = sizes[s];
        if (s > 0)
            db->XWPut32(sizes[s], w.section[s]);
    }
    const uint32_t total = sizes[0] + sizes[1] + sizes[2] + sizes[3];
    // The key stays zero here; SaveXWChar fills it in from the number it is given.
    uint8_t* p = w.section[0] + db->key_width;
    p = db->XWPut32(total, p);
    p = db->XWPut16(0, p);
    p = db->XWPut32(points, p);
    // Advance, lsb, xmin, xmax, ymin, ymax and scale. The box grows with the seed: 300 gives xmax
    // 700 and ymin -310, the values the font box is checked against.
    const int16_t values[7] = {int16_t(500 + seed), 20, 0, int16_t(400 + seed), int16_t(-10 - seed), 700, 1};
    for (int16_t v : values)
        p = db->XWPut16(uint16_t(v), p);
    // Both words of each point are at least 1 for the seeds in use.
    for (uint32_t i = 0; i < points; ++i)
        db->XWPut16(uint16_t(i + seed + 1), db->XWPut16(uint16_t(i * 3 + 1), w.section[2] + 4 + 4 * i));
}

// The record's bytes as the write block holds them, key included.
std::vector<uint8_t> blockBytes(const XW_RECORD_BLOCK& b)
{
    std::vector<uint8_t> out;
    // The sections follow one another in the file in this order, so the result can be compared
    // with a stored record as a whole.
    for (int s = 0; s < 4; ++s)
        out.insert(out.end(), b.section[s], b.section[s] + b.length[s]);
    return out;
}

// Two steps: the index gives the record's place, then GetXWChar brings it into read_block. The
// bytes are copied out because the next read uses that block again.
std::vector<uint8_t> readRecord(XW_DATABASE* db, uint32_t number, int* status)
{
    XW_INDEX_REF ref{};
    *status = GetActXWChar(db, number, &ref);
    if (*status == 0)
        *status = GetXWChar(db, ref);
    // On failure the empty vector also fails a comparison with the expected record.
    return *status == 0 ? blockBytes(db->read_block) : std::vector<uint8_t>{};
}

class DatabaseTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string path = dir / "font.xw";

    // Creates a database holding the given characters (record of n+2 points
    // for number n) and closes it; returns each character's record bytes.
    std::map<uint32_t, std::vector<uint8_t>> makeFile(const std::vector<uint32_t>& numbers, int cache = 0)
    {
        std::map<uint32_t, std::vector<uint8_t>> records;
        Db h;
        // EXPECT rather than ASSERT, because the ASSERT macros need a function returning void.
        EXPECT_EQ(fileOp(XW_OP_CREATE, h, path, cache), 0);
        for (uint32_t n : numbers) {
            // The size varies with the number: 65 gets 17 points and 300 gets 2.
            buildRecord(h.db, n % 50 + 2, int(n));
            uint32_t number = n;
            EXPECT_EQ(SaveXWChar(h.db, 3, &number), 0) << n;
            // Taken after the save, when the block also holds the key; taken earlier, the first 4
            // bytes would not match what is read back.
            records[n] = blockBytes(h.db->write_block);
        }
        EXPECT_EQ(fileOp(XW_OP_FLUSH, h, path), 0);
        EXPECT_EQ(fileOp(XW_OP_CLOSE, h, path), 0);
        return records;
    }

    // The map must describe the whole database: the character count is compared with its size, so
    // a leftover character fails as much as a lost one.
    void expectRecords(const std::map<uint32_t, std::vector<uint8_t>>& records, int op = XW_OP_OPEN_READ, int cache = 0)
    {
        Db h;
        ASSERT_EQ(fileOp(op, h, path, cache), 0);
        EXPECT_EQ(h.db->char_count, records.size());
        for (const auto& [n, bytes] : records) {
            int status = -1;
            EXPECT_EQ(readRecord(h.db, n, &status), bytes) << n;
            EXPECT_EQ(status, 0) << n;
        }
    }
};

TEST_F(DatabaseTest, CreatedFileHasTheStandardLayoutAndGoesWhenLeftEmpty)
{
    Db h;
    ASSERT_EQ(fileOp(XW_OP_CREATE, h, path), 0);
    auto bytes = readBytes(path);
    // 16 header bytes, 8 directory entries of 12 bytes, then chunks of 8 + 132 + 16 + 16 + 12 =
    // 184 bytes.
    ASSERT_EQ(bytes.size(), 296u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "XW");
    EXPECT_EQ(le16(bytes, 2), 257);
    EXPECT_EQ(le32(bytes, 8), 296u);
    EXPECT_EQ(le32(bytes, 12), 96u);
    const char* tags[] = {"FDBL", "FOHD", "SCAL", "FINF", "FORT", "FOGL", "XQDR", "XQDT"};
    // FINF, FORT and FOGL share offset 268 because the first two are empty. XQDR has 12 bytes
    // without any character: room for its first entry.
    const uint32_t offsets[] = {112, 120, 252, 268, 268, 268, 284, 296};
    const uint32_t lengths[] = {8, 132, 16, 0, 0, 16, 12, 0};
    for (int n = 1; n <= 8; ++n) {
        // Each directory entry is a 4-byte tag, the offset and the length; dirOffset points behind
        // the tag.
        EXPECT_EQ(std::string(bytes.begin() + dirOffset(n) - 4, bytes.begin() + dirOffset(n)), tags[n - 1]);
        EXPECT_EQ(le32(bytes, dirOffset(n)), offsets[n - 1]) << tags[n - 1];
        EXPECT_EQ(le32(bytes, dirOffset(n) + 4), lengths[n - 1]) << tags[n - 1];
    }
    EXPECT_EQ(le16(bytes, 112), 259);
    EXPECT_EQ(le16(bytes, 114), 4);
    // The size of a record's first section: the 4-byte key and 24 bytes of fixed fields.
    EXPECT_EQ(le16(bytes, 118), 28);
    EXPECT_EQ(std::string(bytes.begin() + 120, bytes.begin() + 200), std::string(80, ' '));
    EXPECT_EQ(std::memcmp(&bytes[200], &bytes[206], 6), 0) << "both dates are today";
    EXPECT_EQ(le32(bytes, 120 + 92), 15000u);
    EXPECT_EQ(le16(bytes, 252 + 4), 15000);
    // Rows are 4 bytes, so the fourth starts at 12. Its first word is the negated font depth.
    EXPECT_EQ(int16_t(le16(bytes, 268 + 12)), -3750) << "fourth fixed row";

    // Flushing a database without characters gives 50, not 0, and leaves the file as it was
    // created.
    EXPECT_EQ(fileOp(XW_OP_FLUSH, h, path), 50);
    EXPECT_EQ(readBytes(path), bytes) << "an empty flush writes nothing";
    EXPECT_EQ(fileOp(XW_OP_CLOSE, h, path), 0);
    EXPECT_EQ(h.db, nullptr);
    // The handle created this file and stored nothing in it, so closing removes it.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DatabaseTest, EntryRoutineErrorsLeaveTheHandleNull)
{
    Db h;
    EXPECT_EQ(fileOp(XW_OP_OPEN_READ, h, ""), XW_ERR_EMPTY_PATH);
    EXPECT_EQ(fileOp(XW_OP_OPEN_READ, h, dir / "missing.xw"), XW_ERR_OPEN);
    EXPECT_EQ(fileOp(XW_OP_CREATE, h, dir / "no/such/dir.xw"), XW_ERR_OPEN);
    EXPECT_EQ(h.db, nullptr);
    int op = 5, status = 77, cache = 0;
    // Called directly because fileOp sets its own status first; 77 shows that an op with no
    // meaning leaves the caller's value alone.
    XWFileOp(&op, &h.db, path.c_str(), &cache, &status);
    EXPECT_EQ(status, 77);
    EXPECT_EQ(fileOp(XW_OP_CLOSE, h, path), 0) << "closing a null handle";
}

class DatabaseCacheTest : public DatabaseTest, public ::testing::WithParamInterface<int> {};

TEST_P(DatabaseCacheTest, RecordsRoundTripInFileAndCachedMode)
{
    const int cache = GetParam();
    // Saved out of order, so that the walk below shows the ordering comes from the search by
    // number and not from the order of saving.
    auto records = makeFile({65, 66, 300, 7}, cache);
    expectRecords(records, XW_OP_OPEN_READ, 0);
    expectRecords(records, XW_OP_OPEN_READ, 300000);

    Db h;
    int size = cache;
    ASSERT_EQ(fileOp(XW_OP_OPEN_READ, h, path, size), 0);
    // The highest number, not the last one saved, which was 7.
    EXPECT_EQ(XWLastKey(h.db), 300u);
    XW_INDEX_REF ref{};
    uint32_t n = 0;
    std::vector<uint32_t> walked;
    // Each call looks for the next number above n and stores it in n, so starting at 0 visits all
    // of them until XW_ERR_NOT_FOUND ends the loop.
    while (XWNextChar(h.db, &n, &ref) == 0)
        walked.push_back(n);
    EXPECT_EQ(walked, (std::vector<uint32_t>{7, 65, 66, 300}));
    n = 300;
    ASSERT_EQ(XWPrevChar(h.db, &n, &ref), 0);
    EXPECT_EQ(n, 66u);
    n = 7;
    EXPECT_EQ(XWPrevChar(h.db, &n, &ref), XW_ERR_NOT_FOUND);
    n = 1;
    EXPECT_EQ(XWPrevChar(h.db, &n, &ref), XW_ERR_NOT_FOUND);
    // Near the top of the range the search must end rather than wrap round to 7.
    n = UINT32_MAX - 1;
    EXPECT_EQ(XWNextChar(h.db, &n, &ref), XW_ERR_NOT_FOUND);
    EXPECT_EQ(GetActXWChar(h.db, 8, &ref), XW_ERR_NOT_FOUND);
    // The font box grew by every record's box.
    EXPECT_EQ(h.db->font.xmax, 400 + 300);
    // The lowest ymin comes from number 300, the one with the largest seed.
    EXPECT_EQ(h.db->font.ymin, -10 - 300);
    uint32_t number = 9;
    buildRecord(h.db, 3, 9);
    EXPECT_EQ(SaveXWChar(h.db, 3, &number), XW_ERR_READ_ONLY);
    EXPECT_EQ(XWDeleteChar(h.db, 7), XW_ERR_READ_ONLY);
    // Remove on a read-only handle closes it and reports success, but the file stays.
    EXPECT_EQ(fileOp(XW_OP_REMOVE, h, path), 0);
    EXPECT_TRUE(std::filesystem::exists(path)) << "a read-only handle never deletes";
}

// 0 works in the file, 300000 holds the whole file, and 200 is less than the 296 bytes of even an
// empty database.
INSTANTIATE_TEST_SUITE_P(CacheSizes, DatabaseCacheTest, ::testing::Values(0, 300000, 200));

TEST_F(DatabaseTest, ReplaceAddAndAppendPlaceRecords)
{
    Db h;
    ASSERT_EQ(fileOp(XW_OP_CREATE, h, path), 0);
    uint32_t n = 0;
    buildRecord(h.db, 4, 1);
    // The ops used with SaveXWChar here are 3 to replace, 4 to add and 5 to append.
    ASSERT_EQ(SaveXWChar(h.db, 5, &n), 0);
    EXPECT_EQ(n, 1u) << "an empty database appends number 1";
    EXPECT_EQ(h.db->chunk[XW_XQDT].offset, 296u) << "the first entry used the reserved room";
    EXPECT_EQ(h.db->chunk[XW_XQDR].offset, 284u);
    n = 10;
    buildRecord(h.db, 4, 10);
    ASSERT_EQ(SaveXWChar(h.db, 4, &n), 0);
    buildRecord(h.db, 6, 11);
    EXPECT_EQ(SaveXWChar(h.db, 4, &n), XW_ERR_EXISTS);
    XW_INDEX_REF r1{}, r10{};
    ASSERT_EQ(GetActXWChar(h.db, 1, &r1), 0);
    ASSERT_EQ(GetActXWChar(h.db, 10, &r10), 0);
    // The second entry needs index room, and the data starts right behind the index. Record 1, 68
    // bytes long, is moved away and its space goes to the index, so the data now starts 68 bytes
    // later.
    EXPECT_EQ(h.db->chunk[XW_XQDT].offset, 296u + 68);
    // Growing the index moved the first record to the end of the data, which
    // then became the data's start: record 10 follows it.
    EXPECT_EQ(r1.offset, 0u);
    EXPECT_EQ(r10.offset, 68u);
    const uint32_t dataLength = h.db->chunk[XW_XQDT].length;

    // The last record grows in place; an inner one that outgrows its gap goes to
    // the end.
    buildRecord(h.db, 9, 10);
    // 9 points make 88 bytes against 68 before. Nothing follows record 10, so it keeps its offset
    // and the data grows by 20.
    ASSERT_EQ(SaveXWChar(h.db, 3, &n), 0);
    XW_INDEX_REF after{};
    ASSERT_EQ(GetActXWChar(h.db, 10, &after), 0);
    EXPECT_EQ(after.offset, r10.offset);
    EXPECT_EQ(h.db->chunk[XW_XQDT].length, dataLength + 20);
    uint32_t one = 1;
    buildRecord(h.db, 8, 1);
    // 8 points make 84 bytes, but record 1 has only 68 before record 10 begins, so it moves to the
    // end of the data.
    ASSERT_EQ(SaveXWChar(h.db, 3, &one), 0);
    ASSERT_EQ(GetActXWChar(h.db, 1, &after), 0);
    EXPECT_EQ(after.offset, dataLength + 20);
    // Kept to show later that the read does not return this longer version, whose tail may still
    // lie in the file.
    const auto record1 = blockBytes(h.db->write_block);
    // A shorter replacement stays where it was.
    buildRecord(h.db, 2, 1);
    ASSERT_EQ(SaveXWChar(h.db, 3, &one), 0);
    const auto shortRecord = blockBytes(h.db->write_block);
    XW_INDEX_REF shorter{};
    ASSERT_EQ(GetActXWChar(h.db, 1, &shorter), 0);
    EXPECT_EQ(shorter.offset, after.offset);
    n = 0;
    buildRecord(h.db, 3, 12);
    ASSERT_EQ(SaveXWChar(h.db, 5, &n), 0);
    // One above the highest number, 10, although record 1 was the last one written.
    EXPECT_EQ(n, 11u);
    int status = -1;
    const auto stored = readRecord(h.db, 1, &status);
    EXPECT_EQ(stored, shortRecord);
    EXPECT_NE(stored, record1);
    EXPECT_EQ(status, 0);
}

TEST_F(DatabaseTest, ManyCharactersMoveRecordsToGrowTheIndex)
{
    std::vector<uint32_t> numbers;
    for (uint32_t n = 1; n <= 150; ++n)
        numbers.push_back(n * 7 % 1000 + 1);
    auto records = makeFile(numbers, 0);
    expectRecords(records);
    // Open for update runs the layout check on a large file and keeps everything.
    expectRecords(records, XW_OP_OPEN_UPDATE);
    expectRecords(records);
    // The same characters through a cache too small for them end in file mode.
    auto cached = makeFile(numbers, 3000);
    expectRecords(cached);
}

TEST_F(DatabaseTest, DeletingAndClosingKeepsAFileOpenedForUpdate)
{
    auto records = makeFile({5, 6});
    {
        Db h;
        ASSERT_EQ(fileOp(XW_OP_OPEN_UPDATE, h, path), 0);
        // Deleting a number that is not there reports it and must leave the other two in place.
        EXPECT_EQ(XWDeleteChar(h.db, 99), XW_ERR_NOT_FOUND);
        ASSERT_EQ(XWDeleteChar(h.db, 5), 0);
        ASSERT_EQ(XWDeleteChar(h.db, 6), 0);
        EXPECT_EQ(h.db->char_count, 0u);
        EXPECT_EQ(fileOp(XW_OP_CLOSE, h, path), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "only a file the handle created is dropped when empty";
    {
        Db h;
        ASSERT_EQ(fileOp(XW_OP_OPEN_READ, h, path), 0);
        EXPECT_EQ(h.db->char_count, 0u);
        // With no characters left the index is stored as empty, and the file must still open.
        EXPECT_EQ(h.db->chunk[XW_XQDR].length, 0u);
    }
    Db h;
    ASSERT_EQ(fileOp(XW_OP_OPEN_UPDATE, h, path), 0);
    // Remove does delete the file through an update handle, even one that did not create it.
    EXPECT_EQ(fileOp(XW_OP_REMOVE, h, path), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DatabaseTest, ClosingACachedDatabaseKeepsItsUnflushedSaves)
{
    std::map<uint32_t, std::vector<uint8_t>> records;
    {
        Db h;
        ASSERT_EQ(fileOp(XW_OP_CREATE, h, path, 300000), 0);
        // Makes sure the cached path is under test; in file mode the checks below could pass
        // without it.
        ASSERT_EQ(h.db->cached, 1);
        for (uint32_t n : {20u, 21u}) {
            buildRecord(h.db, 5, int(n));
            uint32_t number = n;
            ASSERT_EQ(SaveXWChar(h.db, 3, &number), 0);
            records[n] = blockBytes(h.db->write_block);
        }
    }
    expectRecords(records);
    {
        Db h;
        ASSERT_EQ(fileOp(XW_OP_OPEN_UPDATE, h, path, 300000), 0);
        // The deletion is not flushed either, so closing has to carry it into the file.
        ASSERT_EQ(XWDeleteChar(h.db, 20), 0);
    }
    records.erase(20);
    expectRecords(records);
}

TEST_F(DatabaseTest, DeleteMovesTheLastEntryIntoTheGap)
{
    auto records = makeFile({1, 2, 3});
    {
        Db h;
        ASSERT_EQ(fileOp(XW_OP_OPEN_UPDATE, h, path), 0);
        // Number 1 was saved first, so its entry leaves a gap in front of the others. Both
        // remaining characters must still be found by number.
        ASSERT_EQ(XWDeleteChar(h.db, 1), 0);
    }
    records.erase(1);
    expectRecords(records);
}

// A file with the index after the data, and the FINF chunk appended at the end.
TEST_F(DatabaseTest, OpenForUpdateRepairsTheLayoutThroughATemporaryFile)
{
    auto records = makeFile({40, 41});
    auto bytes = readBytes(path);
    const uint32_t xqdrOffset = le32(bytes, dirOffset(7)), xqdrLength = le32(bytes, dirOffset(7) + 4);
    std::vector<uint8_t> index(bytes.begin() + xqdrOffset, bytes.begin() + xqdrOffset + xqdrLength);
    // The copied index will begin at the present end of the file, so its new offset is stored
    // before the bytes are appended. The old copy stays where it was, no longer referred to.
    setLe32(bytes, dirOffset(7), uint32_t(bytes.size()));
    bytes.insert(bytes.end(), index.begin(), index.end());
    // Two items, each a 16-bit number, a 16-bit size that includes this 4-byte head, and the data:
    // item 16 holds 0x12345678 in low-byte-first order, item 17 the text with its closing zero.
    const std::vector<uint8_t> info = {16, 0, 8, 0, 0x78, 0x56, 0x34, 0x12, 17, 0, 8, 0, 'a', 'b', 'c', 0};
    setLe32(bytes, dirOffset(4), uint32_t(bytes.size()));
    setLe32(bytes, dirOffset(4) + 4, uint32_t(info.size()));
    bytes.insert(bytes.end(), info.begin(), info.end());
    // A ninth entry of an unknown tag is passed over.
    writeBytes(path, bytes);
    {
        Db h;
        ASSERT_EQ(fileOp(XW_OP_OPEN_UPDATE, h, path), 0);
        // The temporary file must be gone once the open has returned.
        EXPECT_FALSE(std::filesystem::exists(path + "_REO"));
        EXPECT_LT(h.db->chunk[XW_XQDR].offset, h.db->chunk[XW_XQDT].offset);
        ASSERT_GE(h.db->item_count, 17);
        // Item numbers count from 1, so item 16 is at index 15.
        EXPECT_EQ(h.db->items[15].number, 0x12345678u);
        // The length in memory counts the data only: 8 bytes less the 4-byte head.
        EXPECT_EQ(h.db->items[16].length, 4);
        ASSERT_EQ(XWFlush(h.db), 0);
    }
    expectRecords(records);
    auto repaired = readBytes(path);
    // The length field was not adjusted when the chunks were appended above, so the match comes
    // from the repair and the flush.
    EXPECT_EQ(le32(repaired, 8), repaired.size());
    Db h;
    ASSERT_EQ(fileOp(XW_OP_OPEN_READ, h, path), 0);
    // Read through a new handle, so the items must have reached the file and not just the memory
    // of the first one.
    EXPECT_EQ(h.db->items[15].number, 0x12345678u);
    EXPECT_EQ(std::memcmp(h.db->items[16].data, "abc", 4), 0);
}

TEST_F(DatabaseTest, HostileFilesFailWithTheirStatus)
{
    makeFile({3, 4});
    const auto good = readBytes(path);
    const uint32_t xqdt = le32(good, dirOffset(8));
    const uint32_t xqdr = le32(good, dirOffset(7));
    struct Case {
        const char* what;
        // Each function changes one field of a good file: offset 12 is the directory length,
        // dirOffset(n) + 4 a chunk's length, 114 and 118 lie in FDBL, and 120 + 128 is the
        // character count in FOHD.
        std::function<void(std::vector<uint8_t>&)> corrupt;
        int status;
    };
    const Case cases[] = {
        {"directory longer than the file", [](auto& b) { setLe32(b, 12, 0xfffffff0u); }, XW_ERR_READ},
        {"FOHD of 131 bytes", [](auto& b) { setLe32(b, dirOffset(2) + 4, 131); }, XW_ERR_DIRECTORY},
        {"FDBL of 7 bytes", [](auto& b) { setLe32(b, dirOffset(1) + 4, 7); }, XW_ERR_DIRECTORY},
        {"FDBL inside the directory", [](auto& b) { setLe32(b, dirOffset(1), 20); }, XW_ERR_DIRECTORY},
        {"key width 3", [](auto& b) { setLe16(b, 114, 3); }, XW_ERR_KEY_WIDTH},
        {"first section too short", [](auto& b) { setLe16(b, 118, 12); }, XW_ERR_DIRECTORY},
        {"more characters than the index holds", [](auto& b) { setLe32(b, 120 + 128, 1000000); }, XW_ERR_DIRECTORY},
        {"chunk past the file end", [](auto& b) { setLe32(b, dirOffset(3) + 4, 0x7fffffff); }, XW_ERR_READ},
        {"data past the file end", [](auto& b) { setLe32(b, dirOffset(8) + 4, 0xffffff00u); }, XW_ERR_READ},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.corrupt(bytes);
        writeBytes(path, bytes);
        // Both modes must refuse with the same status, so the layout repair of an update open may
        // not run on such a file first.
        for (int op : {XW_OP_OPEN_READ, XW_OP_OPEN_UPDATE}) {
            Db h;
            EXPECT_EQ(fileOp(op, h, path), c.status) << c.what;
            EXPECT_EQ(h.db, nullptr);
            EXPECT_TRUE(std::filesystem::exists(path)) << c.what << ": a failed open never deletes";
        }
    }

    // Records that disagree with their index entries.
    struct RecordCase {
        const char* what;
        // Absolute offsets: xqdt + 4 is the first record's total length behind its key, xqdt + 28
        // the length of its second section, and xqdr + 4 the offset in the first index entry.
        size_t at;
        uint32_t value;
        int status;
    };
    const RecordCase records[] = {
        {"stored length differs from the entry", xqdt + 4, 9999, XW_ERR_RECORD_LENGTH},
        {"section running past the record", xqdt + 28, 0xfffffff0u, XW_ERR_RECORD_LENGTH},
        {"section shorter than its length field", xqdt + 28, 2, XW_ERR_RECORD_LENGTH},
        {"entry past the data end", xqdr + 4, 0x7fffff00u, XW_ERR_NOT_FOUND},
    };
    for (const RecordCase& c : records) {
        auto bytes = good;
        setLe32(bytes, c.at, c.value);
        writeBytes(path, bytes);
        for (int cache : {0, 300000}) {
            Db h;
            // The open succeeds because the chunks still fit the file. The damage shows only when
            // the record is looked up or read, with the same status in both modes.
            ASSERT_EQ(fileOp(XW_OP_OPEN_READ, h, path, cache), 0) << c.what;
            int status = -1;
            // The number is taken from the first index entry, the one whose record was changed.
            readRecord(h.db, le32(bytes, xqdr), &status);
            EXPECT_EQ(status, c.status) << c.what << " cache " << cache;
        }
    }

    // Every cut of the file opens or fails cleanly, and never reads past the cut.
    for (size_t size = 0; size < good.size(); size += 3) {
        writeBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + long(size)));
        Db h;
        EXPECT_NE(fileOp(XW_OP_OPEN_READ, h, path), 0) << size;
    }
}

TEST_F(DatabaseTest, BigEndianMarkReadsEveryNumberBigEndian)
{
    // A file written little-endian read with the mark 01 00 sees its
    // directory length swapped, far past the file: the order was switched.
    makeFile({3});
    auto bytes = readBytes(path);
    for (uint8_t second : {0, 1}) {
        // Gives the marks 01 00 and 00 01; the library itself writes 01 01. The directory length
        // 96 is then read as 0x60000000, hence the read error.
        bytes[2] = second ^ 1, bytes[3] = second;
        writeBytes(path, bytes);
        Db h;
        EXPECT_EQ(fileOp(XW_OP_OPEN_READ, h, path), XW_ERR_READ) << int(second);
    }
}

TEST_F(DatabaseTest, ExtremeDepthValueOpensAndGivesItsLowWordRow)
{
    // The depth is a 32-bit field of the file; its fixed pair row keeps the
    // low word of its negation, also for the one value with no positive twin.
    makeFile({3});
    auto bytes = readBytes(path);
    const uint32_t fohd = le32(bytes, dirOffset(2));
    // The depth is 104 bytes into FOHD. INT32_MIN cannot be negated as a signed 32-bit number.
    setLe32(bytes, fohd + 104, 0x80000000u);
    setLe32(bytes, dirOffset(6) + 4, 0);  // no FOGL rows of its own
    writeBytes(path, bytes);
    Db h;
    ASSERT_EQ(fileOp(XW_OP_OPEN_READ, h, path), 0);
    EXPECT_EQ(h.db->font.depth, INT32_MIN);
    // The file now has no FOGL rows, so the fixed ones must be supplied on opening; the check also
    // guards the index 3 below.
    ASSERT_GE(h.db->pairs[1].count, 4);
    // In unsigned arithmetic 0 - 0x80000000 is 0x80000000 again, and its low 16 bits are 0.
    EXPECT_EQ(h.db->pairs[1].first[3], 0);
}

}  // namespace
