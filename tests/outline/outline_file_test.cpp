// Record files through the file layer: creation, round trips in both byte
// orders, the directory's number forms and growth, and hostile files.
#include "outline/pxb_db.h"
#include "outline/pxb_file.h"
#include "outline/pxb_rec.h"
#include "outline_file_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class OutlineFileTest : public ::testing::Test {
protected:
    // The unit table is global and OpenErrors fills it on purpose, so each test starts from a
    // reset one.
    void SetUp() override { pxb_init_units(); }
    ScratchDir dir;
};

Buffer twoContours()
{
    // The square begins at x = 30, left of the circle, whose edge is at 400 - 120 = 280. The left
    // edge given to the metrics is the same 30, which is why comparisons after a read use a shift
    // of 30.
    Buffer b = newBuffer();
    pxb_begin(b.get());
    drawSquare(b.get(), 30, -50, 100);
    drawCircle(b.get(), 400, 300, 120);
    pxb_end(b.get());
    pxb_set_metrics(b.get(), 65, 700, 30);
    return b;
}

// Writes buffers under the given numbers into a new file and flushes it.
void writeFile(const std::string& path, const char* kind, const std::vector<int>& numbers)
{
    // ASSERT needs a void function and leaves only this helper when it fails, so the calling test
    // runs on. The handle is deleted on return, which lets the caller open the path again.
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), kind, PXB_OPEN_UPDATE_CREATE), 0);
    for (int n : numbers) {
        Buffer b = twoContours();
        // The number replaces the 65 set by twoContours, so the characters of one file share a
        // shape and differ by number.
        pxb_set_metrics(b.get(), n, 700, 30);
        ASSERT_EQ(pxb_write_char(f.get(), b.get()), 0) << n;
    }
    ASSERT_EQ(pxb_flush(f.get()), 0);
}

void expectSameShape(PXB_BUFFER* a, PXB_BUFFER* b, float dx)
{
    // Equal counts must be established first, because the loop indexes both buffers by the count
    // of a. The shift dx is taken from a, the drawn shape, while b is the one read back.
    ASSERT_EQ(a->point_count, b->point_count);
    for (int i = 0; i < a->point_count; ++i) {
        EXPECT_EQ(a->kinds[i], b->kinds[i]) << i;
        // Coordinates are stored as whole numbers, which moves them by up to 0.5; the extra 0.01
        // absorbs float error.
        EXPECT_NEAR(a->x[i] - dx, b->x[i], 0.51) << i;
        EXPECT_NEAR(a->y[i], b->y[i], 0.51) << i;
    }
}

TEST_F(OutlineFileTest, NewFileHeaderRecord)
{
    const std::string path = dir / "outlines.sc";
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), 0);
    ASSERT_EQ(pxb_flush(f.get()), 0);
    auto bytes = readBytes(path);
    // One record is 2048 words of two bytes, and a file without characters consists of the header
    // record alone.
    ASSERT_EQ(bytes.size(), 4096u);
    // Word 0 is the length of the header with its directory. It depends on the kind: 79 here for
    // sc, 72 below for be, both without directory entries.
    EXPECT_EQ(wordAt(bytes, 0), 79);
    EXPECT_EQ(wordAt(bytes, 56), 19);
    // The name starts at byte 6, which is word 3, and is filled up with blanks.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[6]), 16), "outlines.sc     ");

    const std::string be = dir / "plain";
    File g = newFile();
    ASSERT_EQ(pxb_open(g.get(), be.c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), 0);
    // With neither a kind argument nor a suffix, the kind falls back to be.
    EXPECT_STREQ(g->kind, "be");
    ASSERT_EQ(pxb_flush(g.get()), 0);
    bytes = readBytes(be);
    // Word 69 is the size of a directory entry, three words. Words 70 and 71 give the end of the
    // data as record 1, position 1024, so the first character will start at position 1025 and
    // leave the first half of the record to the header.
    const int16_t expect[][2] = {{0, 72}, {1, 55}, {56, 12}, {59, 666}, {60, 1000}, {61, 500},
                                 {62, 250}, {68, 1}, {69, 3}, {70, 1}, {71, 1024}};
    for (auto [word, value] : expect)
        EXPECT_EQ(wordAt(bytes, size_t(word)), value) << word;
    char shortName[13], kind[3];
    int units = 0;
    pxb_font_header(g.get(), PXB_FONT_HEADER_READ, nullptr, shortName, nullptr, kind, nullptr, nullptr,
                    nullptr, nullptr, nullptr, &units, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    // The stored name gets the kind as its suffix although the path on disk has none.
    EXPECT_STREQ(shortName, "plain.be");
    EXPECT_STREQ(kind, "be");
    EXPECT_EQ(units, 1000);
}

TEST_F(OutlineFileTest, OpenErrors)
{
    File f = newFile();
    EXPECT_EQ(pxb_open(f.get(), (dir / "missing.be").c_str(), nullptr, PXB_OPEN_UPDATE), PXB_REC_MISSING);
    EXPECT_EQ(pxb_open(f.get(), (dir / "missing.be").c_str(), nullptr, PXB_OPEN_READ), PXB_REC_MISSING);
    // The same handle is used for one failed open after another, so a failure must leave it closed
    // and usable.
    EXPECT_FALSE(pxb_file_is_open(f.get()));
    EXPECT_EQ(pxb_open(f.get(), (dir / "a.b.x").c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), PXB_ERR_FILE_KIND);
    EXPECT_EQ(pxb_open(f.get(), (dir / "font.db").c_str(), "xw ", PXB_OPEN_UPDATE), XW_ERR_OPEN);
    EXPECT_EQ(pxb_open(nullptr, "x", nullptr, 0), PXB_ERR_MEMORY);
    EXPECT_EQ(pxb_file_path(f.get()), nullptr);

    char kind[3];
    pxb_kind_from_path("/tmp/font.XQ", kind);
    EXPECT_STREQ(kind, "XQ");
    // An empty suffix counts as none and gives the default, while the case above shows that
    // capitals are kept.
    pxb_kind_from_path("/tmp/font.", kind);
    EXPECT_STREQ(kind, "be");
    // A dot in a folder's name is no suffix of the file.
    pxb_kind_from_path("/tmp/tmp.Ab12/font", kind);
    EXPECT_STREQ(kind, "be");
    pxb_kind_from_path("/tmp/tmp.Ab12/font.sc", kind);
    EXPECT_STREQ(kind, "sc");

    // Every unit taken, then a preset unit that is taken.
    for (int u = 1; u < PXB_FILE_UNITS; ++u)
        pxb_units[u] = stdout;
    EXPECT_EQ(pxb_open(f.get(), (dir / "u.be").c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), PXB_ERR_NO_UNIT);
    // The table has to be cleared here, or the next open would fail because it is full and not
    // because unit 7 is taken.
    pxb_init_units();
    pxb_units[7] = stdout;
    File g = newFile();
    // A unit set before opening is binding: although other units are free, the open fails instead
    // of choosing one of them.
    g->unit = 7;
    EXPECT_EQ(pxb_open(g.get(), (dir / "u.be").c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), PXB_ERR_NO_UNIT);
    // Clears the entry for stdout, which is no file of the library's.
    pxb_init_units();
}

TEST_F(OutlineFileTest, RoundTripThroughBothCodings)
{
    for (const char* kind : {"be", "xq"}) {
        SCOPED_TRACE(kind);
        const std::string path = dir / (std::string("round.") + kind);
        writeFile(path, kind, {65, 66});
        File f = newFile();
        ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_READ), 0);
        EXPECT_EQ(pxb_char_count(f.get()), 2);
        Buffer got = newBuffer();
        ASSERT_EQ(pxb_read_char(f.get(), got.get(), 66, 0), 0);
        Buffer want = twoContours();
        // The drawn square starts at 30 and the stored one at 0, so 30 is subtracted from the
        // wanted x values before comparing.
        expectSameShape(want.get(), got.get(), 30);  // x is stored shifted to a zero left edge
        EXPECT_EQ(got->char_number, 66);
        EXPECT_DOUBLE_EQ(got->advance_width, 700);
        // The suffix decides the coding and with it the outline kind on reading: be gives cubic
        // and xq gives Sordan.
        EXPECT_EQ(pxb_outline_kind(got.get()), std::strcmp(kind, "be") ? PXB_OUTLINE_SORDAN : PXB_OUTLINE_CUBIC);
        EXPECT_EQ(got->units_per_em, 1000);
    }
    // The first character begins at word 1025 of record 1.
    auto bytes = readBytes(dir / "round.be");
    // A directory entry is three words from word 72 on: character number, record, and position
    // within the record.
    EXPECT_EQ(wordAt(bytes, 72), 65);
    EXPECT_EQ(wordAt(bytes, 73), 1);
    EXPECT_EQ(wordAt(bytes, 74), 1025);
    // Positions count from 1, so position 1025 is word index 1024. The character's own number is
    // the fourth word of its data.
    EXPECT_EQ(wordAt(bytes, 1024 + 3), 65);
}

TEST_F(OutlineFileTest, NextPrevAndAbsentCharacters)
{
    const std::string path = dir / "order.be";
    // The numbers are deliberately out of order. The directory keeps the order of writing, whereas
    // stepping to the next or previous character goes by number.
    writeFile(path, nullptr, {70, 40000, 10});
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE), 0);
    Buffer b = newBuffer();
    // With next set, the smallest number above n is read, and -1 starts before the first: 10, 70,
    // 40000, then status 18. Without it, n must match exactly, so 11 fails although 10 and 70
    // exist.
    struct Case { int n, next, status, found; } cases[] = {
        {-1, 1, 0, 10}, {10, 1, 0, 70}, {70, 1, 0, 40000}, {40000, 1, 18, -1}, {40000, 0, 0, 40000}, {11, 0, 18, -1},
    };
    for (auto c : cases) {
        EXPECT_EQ(pxb_read_char(f.get(), b.get(), c.n, c.next), c.status) << c.n;
        // The buffer is reused across the cases, so a failed read has to clear the previous
        // character: its number becomes -1 and its points go.
        EXPECT_EQ(b->char_number, c.found) << c.n;
        if (c.status) {
            EXPECT_EQ(b->point_count, 0);
        }
    }
    int n = -1;
    float header[PXB_HEADER_SIZE];
    int16_t contour[6000];
    // Stepping back from -1 starts at the highest number, and n receives the number that was
    // found.
    ASSERT_EQ(rec_char(f.get(), REC_PREV, &n, header, contour, 6000, f->data, f->data_size), 0);
    EXPECT_EQ(n, 40000);
    // 40000 is stored in its negative form in the directory.
    EXPECT_EQ(pxb_char_index(f.get(), 40000), 1);
    // Numbers above 32767 do not fit a signed word. The offset is 65535, not 65536, so 40000 is
    // kept as -25535 and a plain cast would be off by one.
    EXPECT_EQ(f->image[72 + 3], 40000 - 65535);
    EXPECT_EQ(pxb_char_number_at(f.get(), 1), 40000);
    // The entries are 0 to 2; an index past them gives -1 instead of reading on into the record.
    EXPECT_EQ(pxb_char_number_at(f.get(), 3), -1);
}

TEST_F(OutlineFileTest, RewriteDeleteAndDataEnd)
{
    const std::string path = dir / "edit.xq";
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), 0);
    // Turns the record and position of the data end into one word count, so that ends in different
    // records can be compared. A new file gives 1024 + 2048 * 0 = 1024.
    auto dataEnd = [&] { return f->image[71] + 2048 * (f->image[70] - 1); };
    Buffer a = twoContours();
    ASSERT_EQ(pxb_write_char(f.get(), a.get()), 0);
    const int afterFirst = dataEnd();
    Buffer b = twoContours();
    pxb_set_metrics(b.get(), 66, 700, 30);
    ASSERT_EQ(pxb_write_char(f.get(), b.get()), 0);
    const int afterSecond = dataEnd();

    // Writing an identical character writes nothing.
    Buffer same = twoContours();
    pxb_set_metrics(same.get(), 66, 700, 30);
    ASSERT_EQ(pxb_write_char(f.get(), same.get()), 0);
    EXPECT_EQ(dataEnd(), afterSecond);
    // A changed one is appended and keeps its directory slot.
    pxb_set_metrics(same.get(), 66, 720, 30);
    ASSERT_EQ(pxb_write_char(f.get(), same.get()), 0);
    EXPECT_GT(dataEnd(), afterSecond);
    // Slot 0 belongs to 65. The entry of 66 is redirected to the new copy, while the old copy
    // stays in the data as unused space.
    EXPECT_EQ(pxb_char_index(f.get(), 66), 1);

    // Deleting the last stored character moves the data end back; another leaves it.
    const int before = dataEnd();
    // The data of 65 lies before that of 66, so removing it only takes out the directory entry.
    ASSERT_EQ(pxb_delete_char(f.get(), 65), 0);
    EXPECT_EQ(dataEnd(), before);
    ASSERT_EQ(pxb_delete_char(f.get(), 66), 0);
    EXPECT_EQ(dataEnd(), afterSecond);  // the word before the rewritten copy
    EXPECT_EQ(pxb_delete_char(f.get(), 66), PXB_REC_NOT_FOUND);
    EXPECT_EQ(pxb_char_count(f.get()), 0);
    (void)afterFirst;
}

TEST_F(OutlineFileTest, DirectoryGrowthMovesCharacterData)
{
    const std::string path = dir / "grow.be";
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), 0);
    Buffer b = squareBuffer(0, 0, 50);
    // 317 entries are the most that fit before the first character: 72 + 3 * 317 = 1023 words, and
    // the data begins after word 1024.
    for (int n = 1; n <= 317; ++n) {
        pxb_set_metrics(b.get(), n, 500, 0);
        ASSERT_EQ(pxb_write_char(f.get(), b.get()), 0) << n;
    }
    EXPECT_EQ(uint16_t(f->image[0]), 72 + 3 * 317);
    EXPECT_EQ(f->image[73], 1);
    pxb_set_metrics(b.get(), 318, 500, 0);
    // Entry 318 would need 72 + 3 * 318 = 1026 words and run into the first character, so the data
    // has to move before the entry is added.
    ASSERT_EQ(pxb_write_char(f.get(), b.get()), 0);
    EXPECT_EQ(f->image[73], 2);  // the first character moved by one record
    // The move is by whole records, so the position within the record stays the same and only the
    // record number changes.
    EXPECT_EQ(f->image[74], 1025);
    ASSERT_EQ(pxb_flush(f.get()), 0);
    File g = newFile();
    ASSERT_EQ(pxb_open(g.get(), path.c_str(), nullptr, PXB_OPEN_READ), 0);
    Buffer got = newBuffer();
    // Characters 1 and 200 were stored before the move and 318 after it, so both the corrected and
    // the new entries are followed.
    for (int n : {1, 200, 318}) {
        ASSERT_EQ(pxb_read_char(g.get(), got.get(), n, 0), 0) << n;
        expectSameShape(b.get(), got.get(), 0);
    }
}

TEST_F(OutlineFileTest, OtherByteOrderReadsAndKeepsItsOrder)
{
    const std::string native = dir / "native.be";
    writeFile(native, nullptr, {65, 40000});
    const std::string swapped = dir / "swapped.be";
    writeBytes(swapped, byteSwapped(readBytes(native)));

    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), swapped.c_str(), nullptr, PXB_OPEN_UPDATE), 0);
    // An upper-case mode marks a file in the other byte order; a native file held whole has mode
    // s.
    EXPECT_EQ(f->mode, 'S');
    char shortName[13];
    pxb_font_header(f.get(), PXB_FONT_HEADER_READ, nullptr, shortName, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    // Text words are not swapped in either order. The name also shows that it is read from the
    // header and not taken from the path, which is swapped.be.
    EXPECT_STREQ(shortName, "native.be");
    Buffer got = newBuffer();
    ASSERT_EQ(pxb_read_char(f.get(), got.get(), 40000, 0), 0);
    Buffer want = twoContours();
    expectSameShape(want.get(), got.get(), 30);

    pxb_set_metrics(want.get(), 7, 700, 30);
    ASSERT_EQ(pxb_write_char(f.get(), want.get()), 0);
    ASSERT_EQ(pxb_flush(f.get()), 0);
    auto bytes = readBytes(swapped);
    // Word 1 holds 55. A little-endian file would have the 55 in byte 2, so finding it in byte 3
    // shows that the flush swapped the words back.
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 55);  // still the other order
    File g = newFile();
    ASSERT_EQ(pxb_open(g.get(), swapped.c_str(), nullptr, PXB_OPEN_READ), 0);
    EXPECT_EQ(pxb_read_char(g.get(), got.get(), 7, 0), 0);
    EXPECT_EQ(pxb_char_count(g.get()), 3);
}

TEST_F(OutlineFileTest, CloseWithoutFlushLeavesTheFile)
{
    const std::string path = dir / "keep.be";
    writeFile(path, nullptr, {65});
    const auto before = readBytes(path);
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE), 0);
    Buffer b = twoContours();
    pxb_set_metrics(b.get(), 90, 700, 30);
    // The write changes only the image in memory, since this file is held whole; the flush is what
    // would carry it to disk.
    ASSERT_EQ(pxb_write_char(f.get(), b.get()), 0);
    ASSERT_EQ(pxb_close(f.get()), 0);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_FALSE(pxb_file_is_open(f.get()));
    // A read-only handle refuses changes.
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_READ), 0);
    EXPECT_EQ(pxb_write_char(f.get(), b.get()), PXB_REC_NO_ACCESS);
    EXPECT_EQ(pxb_delete_char(f.get(), 65), PXB_REC_NO_ACCESS);
}

TEST_F(OutlineFileTest, LargeValuesScaleTheWholeBox)
{
    const std::string path = dir / "scale.be";
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), 0);
    // A box 40000 wide: the scale must cover xmax - xmin, not only the metrics.
    Buffer wide = newBuffer();
    pxb_begin(wide.get());
    // Each coordinate fits a signed word, but storage shifts the left edge to 0, which turns 20000
    // into 40000 and exceeds 32767.
    drawPolygon(wide.get(), {{-20000, 0}, {20000, 0}, {20000, 100}});
    pxb_end(wide.get());
    pxb_set_metrics(wide.get(), 1, 40000, -20000);
    ASSERT_EQ(pxb_write_char(f.get(), wide.get()), 0);
    Buffer got = newBuffer();
    ASSERT_EQ(pxb_read_char(f.get(), got.get(), 1, 0), 0);
    EXPECT_DOUBLE_EQ(got->advance_width, 40000);
    ASSERT_EQ(got->point_count, wide->point_count);
    // Scaled values lose their lowest digits, hence the tolerance of 2 in place of the usual 0.51.
    EXPECT_NEAR(got->x[1], 40000, 2);
    EXPECT_NEAR(got->y[2], 100, 2);
    EXPECT_EQ(got->header[PXB_HDR_SCALE], 1);

    // Coordinates that no 16-bit scale covers are refused, not wrapped.
    Buffer huge = newBuffer();
    pxb_begin(huge.get());
    drawPolygon(huge.get(), {{0, 0}, {2e9f, 0}, {0, 10}});
    pxb_end(huge.get());
    pxb_set_metrics(huge.get(), 2, 100, 0);
    EXPECT_EQ(pxb_write_char(f.get(), huge.get()), PXB_REC_TOO_SMALL);
    // A refused write must not leave a directory entry without data behind it.
    EXPECT_EQ(pxb_char_index(f.get(), 2), -1);
}

TEST_F(OutlineFileTest, FontHeaderFields)
{
    int units = 0, w66 = 0;
    // Without a file the call still answers, giving default values; the units are then 15000, not
    // the 1000 of a new be file.
    pxb_font_header(nullptr, PXB_FONT_HEADER_READ, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, &units, nullptr, nullptr, nullptr, nullptr, nullptr, &w66, nullptr);
    EXPECT_EQ(units, 15000);
    EXPECT_EQ(w66, 12);

    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), (dir / "h.be").c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), 0);
    // The two leading blanks are dropped on the way through the header, as the comparison below
    // shows.
    char longName[81] = "  A long name";
    char kind[3] = "xq";
    int number = 42, count = 9;
    double w65 = 12.35;
    pxb_font_header(f.get(), PXB_FONT_HEADER_WRITE, &number, nullptr, longName, kind, nullptr, nullptr, nullptr,
                    &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &w65, nullptr, nullptr);
    char readName[81], readKind[3];
    int readNumber = 0, readCount = -1;
    double read65 = 0;
    pxb_font_header(f.get(), PXB_FONT_HEADER_READ, &readNumber, nullptr, readName, readKind, nullptr, nullptr,
                    nullptr, &readCount, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &read65, nullptr,
                    nullptr);
    EXPECT_EQ(readNumber, 42);
    EXPECT_STREQ(readName, "A long name");
    EXPECT_STREQ(readKind, "be");   // the kind and count need direction 2
    EXPECT_EQ(readCount, 0);
    // The value is kept to one decimal place, so 12.35 comes back as 12.4.
    EXPECT_DOUBLE_EQ(read65, 12.4);
}

// Cut and corrupted files fail with a status, never by reading out of bounds.
TEST_F(OutlineFileTest, HostileFilesAreRefused)
{
    const std::string path = dir / "good.be";
    writeFile(path, nullptr, {65, 66});
    const auto good = readBytes(path);
    const std::string bad = dir / "bad.be";
    // Each case damages one header or directory word given by its byte offset, so 2 * 74 is word
    // 74, the position in the first entry. Position 3 would place a character inside the header.
    struct Case { const char* what; size_t offset; int16_t value; int open; } cases[] = {
        {"header longer than the file", 0, 32000, PXB_REC_READ_FAILED},
        {"directory section length", 2 * 69, 7, PXB_REC_READ_FAILED},
        {"data end past the file", 2 * 70, 40, PXB_REC_READ_FAILED},
        {"data end position 0", 2 * 71, 0, PXB_REC_READ_FAILED},
        {"entry before the header", 2 * 74, 3, PXB_REC_READ_FAILED},
    };
    for (char preset : {' ', 'b'})
        for (auto c : cases) {
            auto bytes = good;
            // The word is patched low byte first to match the file's little-endian order;
            // otherwise the value under test would be a different one.
            bytes[c.offset] = uint8_t(c.value & 0xFF);
            bytes[c.offset + 1] = uint8_t(uint16_t(c.value) >> 8);
            writeBytes(bad, bytes);
            File f = newFile();
            // A blank mode leaves the choice to the open, which holds this small file whole; b
            // asks for header-only. The two modes must refuse the same files.
            f->mode = preset;
            EXPECT_EQ(pxb_open(f.get(), bad.c_str(), nullptr, PXB_OPEN_READ), c.open) << c.what << preset;
        }
    // Record lengths that disagree with the blocks give 3 on reading.
    auto bytes = good;
    bytes[2 * 1024 + 2] = 1;  // record length word 1
    writeBytes(bad, bytes);
    File f = newFile();
    // Opening succeeds because it checks the header and directory; the lengths inside a character
    // are checked when that character is read.
    ASSERT_EQ(pxb_open(f.get(), bad.c_str(), nullptr, PXB_OPEN_READ), 0);
    Buffer b = newBuffer();
    EXPECT_EQ(pxb_read_char(f.get(), b.get(), 65, 0), PXB_REC_READ_FAILED);
    EXPECT_EQ(b->char_number, -1);

    // Every cut of the file, and every byte of the first character flipped.
    for (char preset : {' ', 'b'})
        for (size_t cut = 0; cut < good.size(); cut += 97) {
            writeBytes(bad, std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
            File g = newFile();
            g->mode = preset;
            // A cut may or may not leave an openable file, so no status is expected here; the loop
            // only requires that the calls return. Cut 0 is the empty file.
            if (pxb_open(g.get(), bad.c_str(), nullptr, PXB_OPEN_READ) == 0)
                pxb_read_char(g.get(), b.get(), 65, 0);
        }
    for (char preset : {' ', 'b'})
        for (size_t i = 2 * 1024; i < 2 * 1200; ++i) {
            auto flipped = good;
            flipped[i] ^= 0xA5;
            writeBytes(bad, flipped);
            File g = newFile();
            g->mode = preset;
            // The flipped bytes start at 2 * 1024, behind the header and directory, so the open
            // must still succeed and the damage reaches the character reader.
            ASSERT_EQ(pxb_open(g.get(), bad.c_str(), nullptr, PXB_OPEN_READ), 0);
            pxb_read_char(g.get(), b.get(), 65, 0);
            // Also reaches the damaged character through the directory search, as -1 with next set
            // leads to the lowest number, 65.
            pxb_read_char(g.get(), b.get(), -1, 1);
        }
}

// A polygon of n points on a circle of radius r, one contour.
Buffer manyPoints(int n, int number, float r = 5000)
{
    // The circle is centred on (r, 0), so x runs from 0 to 2r and the left edge is 0: reading back
    // causes no shift. Points are rounded to whole numbers beforehand, so storage does not change
    // them.
    Buffer b = newBuffer();
    pxb_begin(b.get());
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back({std::round(r + r * std::cos(6.2831853f * float(i) / float(n))),
                       std::round(r * std::sin(6.2831853f * float(i) / float(n)))});
    drawPolygon(b.get(), pts);
    pxb_end(b.get());
    pxb_set_metrics(b.get(), number, 2 * r, 0);
    return b;
}

// Only the font header record and directory are held: characters are read
// from and written to the file at once, the directory reaches it at flush.
TEST_F(OutlineFileTest, HeaderOnlyModeReadsAndWritesInTheFile)
{
    const std::string native = dir / "held.be";
    writeFile(native, nullptr, {65, 66, 40000});
    const std::string swapped = dir / "swapped.be";
    writeBytes(swapped, byteSwapped(readBytes(native)));
    struct Case {
        std::string path;
        char mode;
    } cases[] = {{native, 'b'}, {swapped, 'B'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        File f = newFile();
        // Asks for header-only handling, which a file this small would not get by itself. Opening
        // turns b into B when it finds the other byte order.
        f->mode = 'b';
        ASSERT_EQ(pxb_open(f.get(), c.path.c_str(), nullptr, PXB_OPEN_UPDATE), 0);
        EXPECT_EQ(f->mode, c.mode);
        Buffer got = newBuffer();
        Buffer want = twoContours();
        for (int n : {65, 40000}) {
            ASSERT_EQ(pxb_read_char(f.get(), got.get(), n, 0), 0) << n;
            expectSameShape(want.get(), got.get(), 30);
        }
        // A new character and a changed one go to the file before the flush;
        // the stored directory does not know them yet.
        Buffer square = squareBuffer(0, 0, 300);
        pxb_set_metrics(square.get(), 67, 400, 0);
        ASSERT_EQ(pxb_write_char(f.get(), square.get()), 0);
        pxb_set_metrics(square.get(), 65, 400, 0);
        ASSERT_EQ(pxb_write_char(f.get(), square.get()), 0);
        {
            // A second handle on the same path sees what is on disk: three entries, with 65 still
            // leading to its old copy. This works because the changed character is appended and
            // does not overwrite the old one.
            File before = newFile();
            ASSERT_EQ(pxb_open(before.get(), c.path.c_str(), nullptr, PXB_OPEN_READ), 0);
            EXPECT_EQ(pxb_char_count(before.get()), 3);
            ASSERT_EQ(pxb_read_char(before.get(), got.get(), 65, 0), 0);
            expectSameShape(want.get(), got.get(), 30);
        }
        ASSERT_EQ(pxb_flush(f.get()), 0);
        ASSERT_EQ(pxb_close(f.get()), 0);
        EXPECT_EQ(readBytes(c.path).size() % 4096, 0u) << "whole records";
        ASSERT_EQ(pxb_open(f.get(), c.path.c_str(), nullptr, PXB_OPEN_READ), 0);
        // The mode does not outlast the close: without a new preset the small file is held whole,
        // as s or S by its byte order.
        EXPECT_EQ(f->mode, c.mode == 'b' ? 's' : 'S');
        EXPECT_EQ(pxb_char_count(f.get()), 4);
        Buffer sq = squareBuffer(0, 0, 300);
        for (int n : {65, 67}) {
            ASSERT_EQ(pxb_read_char(f.get(), got.get(), n, 0), 0) << n;
            expectSameShape(sq.get(), got.get(), 0);
        }
        ASSERT_EQ(pxb_read_char(f.get(), got.get(), 40000, 0), 0);
        expectSameShape(want.get(), got.get(), 30);
    }
}

// Growing the directory past the first character moves the character data in
// the file; the directory is written back at once, so that a file closed
// without a flush still finds every character it had.
TEST_F(OutlineFileTest, HeaderOnlyDirectoryGrowthWritesTheDirectoryAtOnce)
{
    const std::string path = dir / "grow.be";
    std::vector<int> numbers;
    for (int n = 1; n <= 317; ++n)
        numbers.push_back(n);
    writeFile(path, nullptr, numbers);
    Buffer square = squareBuffer(0, 0, 50);
    {
        File f = newFile();
        f->mode = 'b';
        ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE), 0);
        // The file already has 317 entries, the most that fit before the first character, so this
        // one forces the move.
        pxb_set_metrics(square.get(), 318, 500, 0);
        ASSERT_EQ(pxb_write_char(f.get(), square.get()), 0);
        EXPECT_EQ(f->image[73], 2) << "the first character moved by one record";
        ASSERT_EQ(pxb_close(f.get()), 0);
    }
    Buffer want = twoContours();
    Buffer got = newBuffer();
    File g = newFile();
    ASSERT_EQ(pxb_open(g.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE), 0);
    // The directory on disk has the moved record numbers but not entry 318, which was waiting for
    // a flush that never came.
    EXPECT_EQ(pxb_char_count(g.get()), 317);
    for (int n : {1, 160, 317}) {
        ASSERT_EQ(pxb_read_char(g.get(), got.get(), n, 0), 0) << n;
        expectSameShape(want.get(), got.get(), 30);
    }
    // Adds 318 again, this time with the file held whole, so that the header-only handle below
    // reads a move made in the image.
    ASSERT_EQ(pxb_write_char(g.get(), square.get()), 0);
    ASSERT_EQ(pxb_flush(g.get()), 0);
    File h = newFile();
    h->mode = 'b';
    ASSERT_EQ(pxb_open(h.get(), path.c_str(), nullptr, PXB_OPEN_READ), 0);
    ASSERT_EQ(pxb_read_char(h.get(), got.get(), 318, 0), 0);
    expectSameShape(square.get(), got.get(), 0);
    ASSERT_EQ(pxb_read_char(h.get(), got.get(), 1, 0), 0);
    expectSameShape(want.get(), got.get(), 30);
}

// Rewriting one character until the image is full takes back the space of
// its replaced copies: the file stays held whole, its directory sorted.
TEST_F(OutlineFileTest, FullImageIsCompactedBeforeGoingHeaderOnly)
{
    const std::string path = dir / "rewrite.be";
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), 0);
    Buffer square = squareBuffer(0, 0, 300);
    // 9 is written before 3, so a sorted directory at the end can only come from the compaction.
    for (int n : {9, 3}) {
        pxb_set_metrics(square.get(), n, 400, 0);
        ASSERT_EQ(pxb_write_char(f.get(), square.get()), 0);
    }
    const int rewrites = 45, points = 4000;
    for (int k = 0; k < rewrites; ++k) {
        // The radius changes with k, because writing an identical character stores nothing and the
        // image would never fill up.
        Buffer b = manyPoints(points, 5, float(1000 + k));
        ASSERT_EQ(pxb_write_char(f.get(), b.get()), 0) << k;
    }
    EXPECT_EQ(f->mode, 's');
    const int64_t dataEnd = int64_t(f->image[71 + 0] - 1) + 2048 * int64_t(f->image[70] - 1);
    // At two words a point, 45 copies would take at least 45 * 2 * 4000 = 360000 words. The limit
    // is half of that, 180000, which is out of reach unless old copies were removed.
    EXPECT_LT(dataEnd, rewrites * 2 * points / 2) << "the replaced copies are gone";
    EXPECT_EQ(f->image[72], 3);
    EXPECT_EQ(f->image[75], 5);
    EXPECT_EQ(f->image[78], 9);
    ASSERT_EQ(pxb_flush(f.get()), 0);
    File g = newFile();
    ASSERT_EQ(pxb_open(g.get(), path.c_str(), nullptr, PXB_OPEN_READ), 0);
    Buffer got = newBuffer();
    // These two were moved by the compaction without being rewritten, so their entries must follow
    // their data.
    for (int n : {3, 9}) {
        ASSERT_EQ(pxb_read_char(g.get(), got.get(), n, 0), 0) << n;
        expectSameShape(square.get(), got.get(), 0);
    }
    ASSERT_EQ(pxb_read_char(g.get(), got.get(), 5, 0), 0);
    Buffer last = manyPoints(points, 5, float(1000 + rewrites - 1));
    expectSameShape(last.get(), got.get(), 0);
}

// A file that outgrows the image is written back and goes on header-only;
// reopened, it is too large to be held and opens header-only again.
TEST_F(OutlineFileTest, FileOutgrowingTheImagePassesToHeaderOnly)
{
    const std::string path = dir / "large.xq";
    File f = newFile();
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_UPDATE_CREATE), 0);
    const int chars = 40, points = 4000;
    for (int n = 1; n <= chars; ++n) {
        // Each radius belongs to one number, so an entry that leads to the wrong character would
        // fail the shape comparison.
        Buffer b = manyPoints(points, n, float(1000 + n));
        ASSERT_EQ(pxb_write_char(f.get(), b.get()), 0) << n;
    }
    // No mode was preset; the handle changed over by itself during the writes.
    EXPECT_EQ(f->mode, 'b');
    ASSERT_EQ(pxb_flush(f.get()), 0);
    ASSERT_EQ(pxb_close(f.get()), 0);
    // 40 characters of at least 8000 words make 320000 words, more than the 147 * 2048 = 301056
    // asked for here.
    EXPECT_GE(readBytes(path).size(), 147u * 4096);
    ASSERT_EQ(pxb_open(f.get(), path.c_str(), nullptr, PXB_OPEN_READ), 0);
    EXPECT_EQ(f->mode, 'b');
    Buffer got = newBuffer();
    for (int n : {1, 20, chars}) {
        ASSERT_EQ(pxb_read_char(f.get(), got.get(), n, 0), 0) << n;
        Buffer want = manyPoints(points, n, float(1000 + n));
        expectSameShape(want.get(), got.get(), 0);
    }
}

}  // namespace
