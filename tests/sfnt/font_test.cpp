/*
 * Tests reading, editing and writing of single fonts and TTC collections through real files, since
 * the functions under test take paths. A typical test builds bytes with SfntBuilder or
 * buildCollection, puts them into a TempDir with write, reads them into an SfntFont or TTCFile,
 * and then checks the record, the raw bytes of a written copy, or a second read of that copy.
 * Single fonts are released with SfntFree, collections with TTCFreeTables followed by TTCFree.
 * Some failed reads still hand back a record that has to be freed, while structurally broken input
 * gives a null pointer.
 */
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_io.h"
#include "sfnt/sfnt_ttc.h"
#include "support/SfntBuilder.h"
#include "support/TestFonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace vorna::test;
namespace fs = std::filesystem;

namespace {

// Gives a test a directory of its own and removes it with all its content at scope end, which also
// covers an ASSERT that returns early from the test body.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X characters inside the buffer it is given, so the template has
        // to be a writable local string and not a literal.
        std::string tmpl = (fs::temp_directory_path() / "vorna-sfnt-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }
    // Counts direct children only. Comparing the count before and after a failed write shows
    // whether a temporary file was left in the directory.
    size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(path_), {})); }

private:
    std::string path_;
};

// Returns the full path so the call can sit inside a read call. The temporary string then lives
// until the end of that whole expression, which keeps its c_str() valid during the read. EXPECT is
// used because gtest's ASSERT macros need a function returning void.
std::string write(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string p = dir.file(name);
    EXPECT_TRUE(writeFile(p, bytes));
    return p;
}

// Tags are spelled with four characters throughout, so a short one carries a trailing space, as in
// "odd " and "CFF ".
uint32_t tag(const char* t) { return SfntStringToTag(t); }

// Copies exactly length bytes, without the padding. An absent table gives an empty vector, so two
// fonts that both lack a table compare as equal.
std::vector<uint8_t> tableBytes(const SfntFont* f, uint32_t t)
{
    SfntTableEntry* e = nullptr;
    if (!SfntFindTable(f, t, &e))
        return {};
    return std::vector<uint8_t>(e->data, e->data + e->length);
}

} // namespace

TEST(SfntFile, RealFontsWriteBackWithIdenticalTables)
{
    TempDir dir;
    for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "NotoSans-Regular.ttf"}) {
        std::string path = fontPath(name);
        ASSERT_FALSE(path.empty()) << name << " is not installed";
        SfntFont* font = nullptr;
        ASSERT_EQ(SfntRead(&font, path.c_str()), 0) << name;
        std::string out = dir.file(std::string("copy-") + name);
        ASSERT_EQ(SfntWrite(font, out.c_str()), 0);

        SfntFont* again = nullptr;
        ASSERT_EQ(SfntRead(&again, out.c_str()), 0);
        ASSERT_EQ(again->directory->numTables, font->directory->numTables);
        // The comparison is made against the raw bytes of the source file, so a change the reader
        // made to a table in memory would show up too.
        std::vector<uint8_t> original = readFile(path);
        for (uint16_t i = 0; i < font->directory->numTables; ++i) {
            const SfntTableEntry& e = font->directory->entries[i];
            SfntTableEntry* o = nullptr;
            ASSERT_TRUE(SfntFindTable(again, e.tag, &o));
            std::vector<uint8_t> before(original.begin() + e.offset, original.begin() + e.offset + e.length);
            std::vector<uint8_t> after(o->data, o->data + o->length);
            if (e.tag == tag("head")) {  // only the checksum adjustment may differ
                // The adjustment is the four bytes at offset 8 of 'head'. They depend on the whole
                // file, so they are zeroed on both sides before comparing.
                std::memset(before.data() + 8, 0, 4);
                std::memset(after.data() + 8, 0, 4);
            }
            EXPECT_EQ(before, after) << name << " table " << i;
            if (e.tag != tag("head")) {  // summed before its adjustment was set
                EXPECT_EQ(o->checkSum, SfntCalcTableChecksum(o->data, o->length));
            }
        }
        // The whole-file checksum comes out at the magic value.
        std::vector<uint8_t> written = readFile(out);
        // 'head' stores this constant minus the sum of the file taken with a zero adjustment, so
        // adding up the finished file gives the constant again.
        EXPECT_EQ(checksum(written), 0xB1B0AFBAu);

        std::string out2 = dir.file(std::string("copy2-") + name);
        // Writing the re-read font must reproduce the first copy byte for byte: table order,
        // offsets, padding and checksums have settled after one write.
        ASSERT_EQ(SfntWrite(again, out2.c_str()), 0);
        EXPECT_EQ(readFile(out2), written);
        SfntFree(&again);
        SfntFree(&font);
        EXPECT_EQ(font, nullptr);
    }
}

// 'head' is in the file, but it stands after 'maxp' and so breaks the ascending tag order; the
// reader then reports it as missing. The record is still handed back, with its directory in file
// order, and the caller has to free it despite the error code.
TEST(SfntFile, UnsortedDirectoryReportsMissingHead)
{
    TempDir dir;
    SfntBuilder b;
    b.add("maxp", SfntBuilder::minimalMaxp(3)).add("head", SfntBuilder::minimalHead()).add("hhea",
                                                                                          SfntBuilder::minimalHhea());
    SfntFont* font = nullptr;
    EXPECT_EQ(SfntRead(&font, write(dir, "unsorted.ttf", b.build()).c_str()), SFNT_ERR_NO_HEAD);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->directory->numTables, 3);
    EXPECT_EQ(font->directory->entries[0].tag, tag("maxp"));
    SfntFree(&font);
}

TEST(SfntFile, PaddingSearchValuesAndCache)
{
    TempDir dir;
    SfntBuilder b = SfntBuilder::minimalFont(7);
    // Five bytes force three bytes of padding, and this is the fourth table next to 'head', 'hhea'
    // and 'maxp'; the search values checked below depend on that count.
    b.add("odd ", {1, 2, 3, 4, 5});
    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, write(dir, "odd.ttf", b.build()).c_str()), 0);
    EXPECT_EQ(font->cache->numGlyphs, 7);
    EXPECT_EQ(font->cache->numberLongMetrics, 1);
    SfntTableEntry* e = nullptr;
    ASSERT_TRUE(SfntFindTable(font, tag("odd "), &e));
    EXPECT_EQ(e->length, 5u);
    // Reads past length on purpose: the block is rounded up from 5 to 8 bytes. Combining the three
    // bytes with OR gives zero only if each of them is zero.
    EXPECT_EQ(e->data[5] | e->data[6] | e->data[7], 0);

    // Only the cache is changed here, not the table bytes. The new values can reach the file only
    // if SfntWrite carries them into 'maxp' and 'head' before it writes.
    font->cache->numGlyphs = 9;
    font->cache->modified = 0x12345678;
    std::string out = dir.file("out.ttf");
    ASSERT_EQ(SfntWrite(font, out.c_str()), 0);
    // For four tables the largest power of two not above the count is 4, so the range is 4 * 16 =
    // 64, the selector is log2(4) = 2 and the shift is 4 * 16 - 64 = 0.
    EXPECT_EQ(font->directory->searchRange, 64);
    EXPECT_EQ(font->directory->entrySelector, 2);
    EXPECT_EQ(font->directory->rangeShift, 0);
    std::vector<uint8_t> bytes = readFile(out);
    EXPECT_EQ(bytes.size() % 4, 0u);

    SfntFont* again = nullptr;
    ASSERT_EQ(SfntRead(&again, out.c_str()), 0);
    EXPECT_EQ(again->cache->numGlyphs, 9);
    EXPECT_EQ(again->cache->modified, 0x12345678u);
    SfntFree(&again);
    SfntFree(&font);

    // The last case is the one that is no power of two: for 20 tables, 16 is the largest fitting
    // power, giving 16 * 16 = 256, log2(16) = 4 and 20 * 16 - 256 = 64.
    struct { uint16_t n, range, selector, shift; } cases[] = {{1, 16, 0, 0}, {16, 256, 4, 0}, {20, 256, 4, 64}};
    for (auto& c : cases) {
        uint16_t r, s, sh;
        SfntComputeSearchValues(c.n, &r, &s, &sh);
        EXPECT_EQ(r, c.range);
        EXPECT_EQ(s, c.selector);
        EXPECT_EQ(sh, c.shift);
    }
}

// A block handed to the font record without its padding (exactly the
// table's bytes, as a caller that forgets the padding makes it): the writers
// and checksums read none of the bytes after it (the sanitizer sees any
// read), and the file still holds the table zero-padded.
TEST(SfntFile, BlocksWithoutPaddingAreWrittenPadded)
{
    TempDir dir;
    SfntBuilder b = SfntBuilder::minimalFont();
    b.add("odd ", {1, 2, 3, 4, 5});
    const std::string in = write(dir, "odd.ttf", b.build());
    // Swaps the padded block for one of exactly five bytes, so that touching even the first
    // padding byte is an out-of-bounds read. The record owns its block, so the old one is freed
    // here, and the new one comes from malloc so it can be released in the same way.
    const auto exactBlock = [](SfntFont* font) {
        SfntTableEntry* e = nullptr;
        EXPECT_TRUE(SfntFindTable(font, tag("odd "), &e));
        auto* exact = static_cast<uint8_t*>(std::malloc(5));
        std::memcpy(exact, e->data, 5);
        std::free(e->data);
        e->data = exact;
    };
    // Looks the table up in the raw bytes instead of using the reader. The table count is at byte
    // 4 of the offset table, and 16-byte records start at byte 12, holding tag, checksum, offset
    // and length in that order.
    const auto checkWritten = [](const std::vector<uint8_t>& file, size_t fontOffset) {
        const uint16_t tables = SfntGetUShort(&file[fontOffset + 4]);
        for (uint16_t i = 0; i < tables; ++i) {
            const uint8_t* r = &file[fontOffset + 12 + 16 * i];
            if (SfntGetULong(r) != tag("odd "))
                continue;
            const uint8_t five[5] = {1, 2, 3, 4, 5};
            EXPECT_EQ(SfntGetULong(r + 4), SfntCalcTableChecksum(five, 5));
            // Table offsets count from the start of the file, also inside a collection, so
            // fontOffset is not added here.
            const uint32_t at = SfntGetULong(r + 8);
            EXPECT_EQ(SfntGetULong(r + 12), 5u);
            // Has to come before the slice below, which would otherwise run past the end of a file
            // that was cut short. In a lambda, ASSERT leaves only the lambda and not the test.
            ASSERT_GE(file.size(), at + 8u);
            EXPECT_EQ(std::vector<uint8_t>(file.begin() + at, file.begin() + at + 8),
                      (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
            return;
        }
        // Reached only when no record matched, because the loop returns after checking the first
        // match. Without this a missing table would pass unnoticed.
        ADD_FAILURE() << "no 'odd ' table written";
    };

    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, in.c_str()), 0);
    exactBlock(font);
    const std::string out = dir.file("out.ttf");
    ASSERT_EQ(SfntWrite(font, out.c_str()), 0);
    SfntFree(&font);
    checkWritten(readFile(out), 0);

    TTCFile* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, write(dir, "odd.ttc", buildCollection({b})).c_str()), 0);
    exactBlock(ttc->header->fonts[0]);
    const std::string outTtc = dir.file("out.ttc");
    ASSERT_EQ(TTCWrite(ttc, outTtc.c_str()), 0);
    const std::vector<uint8_t> written = readFile(outTtc);
    // A collection header starts with tag, version and font count, four bytes each, so the first
    // font's offset is at byte 12.
    checkWritten(written, SfntGetULong(&written[12]));
    TTCFreeTables(ttc);
    TTCFree(&ttc);
}

TEST(SfntFile, TableListOperationsKeepTagOrder)
{
    TempDir dir;
    SfntBuilder b = SfntBuilder::minimalFont();
    b.add("vmtx", {0, 1}).add("avar", {0, 0, 0, 0});
    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, write(dir, "f.ttf", b.build()).c_str()), 0);
    // Adds a small table with its own four-byte block. The font takes the block over only when the
    // call succeeds; after an error it still belongs to the caller, which frees it here.
    auto add = [&](const char* t) {
        SfntTableEntry e{static_cast<uint8_t*>(SfntCalloc(4)), tag(t), 0, 0, 2};
        SfntResult rc = SfntAddTable(font, &e);
        if (rc)
            std::free(e.data);
        return rc;
    };
    EXPECT_EQ(add("zzzz"), 0);
    EXPECT_EQ(add("VORG"), 0);
    // A second 'head' is refused and leaves the directory as it was, which the count of 7
    // confirms: three minimal tables, two from the builder and two added here.
    EXPECT_EQ(add("head"), SFNT_ERR_TABLE_EXISTS);
    SfntDirectory* d = font->directory;
    ASSERT_EQ(d->numTables, 7);
    // Tags are ordered by their byte values, so capitals come first: 'V' is 0x56 and 'a' is 0x61,
    // which puts "VORG" ahead of "avar".
    EXPECT_EQ(d->entries[0].tag, tag("VORG"));
    EXPECT_EQ(d->entries[1].tag, tag("avar"));
    EXPECT_EQ(d->entries[6].tag, tag("zzzz"));

    // Removing a tag that is not there is a quiet no-op.
    SfntRemoveTable(font, tag("nope"));
    EXPECT_EQ(d->numTables, 7);
    SfntTableEntry* e = nullptr;
    ASSERT_TRUE(SfntFindTable(font, tag("vmtx"), &e));
    // The block pointer is saved first because detaching takes the entry out of the directory
    // without freeing its data. The caller then owns the block. The return value is the number of
    // tables left.
    uint8_t* block = e->data;
    EXPECT_EQ(SfntDetachTable(font, tag("vmtx")), 6);
    std::free(block);
    for (const char* t : {"VORG", "avar", "head", "hhea", "maxp"})
        SfntRemoveTable(font, tag(t));
    SfntRemoveTable(font, tag("zzzz"));
    // Taking out the last table leaves a null entries pointer, and adding has to work again from
    // that state. The directory object itself stays in place, so d remains usable throughout.
    EXPECT_EQ(d->numTables, 0);
    EXPECT_EQ(d->entries, nullptr);
    EXPECT_EQ(add("head"), 0);
    EXPECT_EQ(d->numTables, 1);
    SfntFree(&font);
}

TEST(SfntFile, FailedWriteLeavesTargetUntouched)
{
    TempDir dir;
    SfntBuilder b;
    b.add("head", SfntBuilder::minimalHead()).add("maxp", SfntBuilder::minimalMaxp()).sortTags(true);
    SfntFont* font = nullptr;
    // As with a missing 'head', the error comes with a usable record, which is what makes it
    // possible to try writing an incomplete font below.
    ASSERT_EQ(SfntRead(&font, write(dir, "nohhea.ttf", b.build()).c_str()), SFNT_ERR_NO_HHEA);
    std::string target = write(dir, "target.ttf", {9, 9, 9});
    // The refusal must come before the target is touched: an existing file keeps its three bytes,
    // and a target that did not exist is not created.
    EXPECT_EQ(SfntWrite(font, target.c_str()), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(readFile(target), std::vector<uint8_t>({9, 9, 9}));
    EXPECT_EQ(SfntWrite(font, dir.file("missing.ttf").c_str()), SFNT_ERR_BAD_DATA);
    EXPECT_FALSE(fs::exists(dir.file("missing.ttf")));
    SfntFree(&font);

    // An unwritable place gives 7005 and leaves no temporary file behind.
    SfntFont* ok = nullptr;
    ASSERT_EQ(SfntRead(&ok, write(dir, "ok.ttf", SfntBuilder::minimalFont().build()).c_str()), 0);
    // Counted after all input files are in place, so that only something left behind by the failed
    // write can change the number.
    size_t before = dir.entries();
    EXPECT_EQ(SfntWrite(ok, dir.file("no/such/dir.ttf").c_str()), SFNT_ERR_WRITE);
    EXPECT_EQ(dir.entries(), before);
    SfntFree(&ok);
}

TEST(SfntFile, HostileDirectoriesAreRefused)
{
    TempDir dir;
    std::vector<uint8_t> good = SfntBuilder::minimalFont().build();

    struct Case { const char* what; std::vector<uint8_t> bytes; SfntResult rc; };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}, SFNT_ERR_READ});
    // Five bytes are fewer than the 12 that the offset table's fixed part needs.
    cases.push_back({"short header", {0, 1, 0, 0, 0}, SFNT_ERR_READ});
    {
        Bytes b;  // 65535 tables announced, none present
        b.u32(0x10000).u16(0xFFFF).u16(0).u16(0).u16(0);
        cases.push_back({"records outside the file", b.data(), SFNT_ERR_READ});
    }
    {
        std::vector<uint8_t> bad = good;
        // The first record starts at byte 12 and its offset field is 8 bytes in. The value is
        // close to the 32-bit limit: for a 54-byte table, offset plus length would wrap to 0x26
        // and look as if it were inside the file.
        SfntPutULong(0xFFFFFFF0u, bad.data() + 12 + 8);  // first table's offset
        cases.push_back({"table offset outside", bad, SFNT_ERR_READ});
    }
    {
        std::vector<uint8_t> bad = good;
        // The same trap through the length: with an offset of 60, the 32-bit sum wraps to 59.
        SfntPutULong(0xFFFFFFFFu, bad.data() + 12 + 12);  // first table's length
        cases.push_back({"table length outside", bad, SFNT_ERR_READ});
    }
    for (const Case& c : cases) {
        // Starts from a junk pointer instead of null, so the check below proves that the reader
        // itself clears the output on failure. The pointer is never dereferenced here.
        SfntFont* font = reinterpret_cast<SfntFont*>(0x1);
        EXPECT_EQ(SfntRead(&font, write(dir, "hostile.ttf", c.bytes).c_str()), c.rc) << c.what;
        EXPECT_EQ(font, nullptr) << c.what;
    }
    SfntFont* font = nullptr;
    // A file that cannot be opened has its own code, distinct from one that opens but is too
    // short.
    EXPECT_EQ(SfntRead(&font, dir.file("absent.ttf").c_str()), SFNT_ERR_OPEN);
    EXPECT_EQ(font, nullptr);
}

// ---- collections ----

namespace {

// Gives a font of five tables. The glyph count and 'cmap' are up to the caller, while 'glyf' is
// the same six bytes in each font, so tests can choose what is shareable. Six bytes also leave two
// to pad.
SfntBuilder fontWith(uint16_t glyphs, const std::vector<uint8_t>& cmap)
{
    SfntBuilder b = SfntBuilder::minimalFont(glyphs);
    b.add("cmap", cmap).add("glyf", {1, 2, 3, 4, 5, 6});
    return b;
}

} // namespace

TEST(TTCFile, SharingUnsharingAndWriting)
{
    TempDir dir;
    // The fonts have equal 'cmap' and 'glyf' tables and differ in their glyph count, so most
    // tables can be stored once.
    std::vector<uint8_t> file = buildCollection({fontWith(3, {7, 7, 7, 7}), fontWith(4, {7, 7, 7, 7})});
    TTCFile* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, write(dir, "c.ttc", file).c_str()), 0);
    TTCDirectory* h = ttc->header;
    ASSERT_EQ(h->numFonts, 2u);
    SfntTableEntry *a = nullptr, *b = nullptr;
    ASSERT_TRUE(SfntFindTable(h->fonts[0], tag("glyf"), &a));
    ASSERT_TRUE(SfntFindTable(h->fonts[1], tag("glyf"), &b));
    EXPECT_EQ(a->data, b->data);  // same offset: one block

    // Unsharing gives each font a block of its own with equal content. It changes the data
    // pointers inside the existing entries, so a and b can be used without a new lookup.
    ASSERT_EQ(TTCUnShare(ttc), 0);
    EXPECT_NE(a->data, b->data);
    EXPECT_EQ(tableBytes(h->fonts[0], tag("glyf")), tableBytes(h->fonts[1], tag("glyf")));
    EXPECT_EQ(b->data[6] | b->data[7], 0);  // copies are padded like every block

    // Sharing works by content: after the unsharing, the 'cmap' blocks are separate but equal, and
    // they come out as one block again.
    ASSERT_EQ(TTCShare(ttc), 0);
    ASSERT_TRUE(SfntFindTable(h->fonts[1], tag("cmap"), &b));
    ASSERT_TRUE(SfntFindTable(h->fonts[0], tag("cmap"), &a));
    EXPECT_EQ(a->data, b->data);
    std::string out = dir.file("out.ttc");
    ASSERT_EQ(TTCWrite(ttc, out.c_str()), 0);
    // Writing stores the new positions in the records in memory, and tables that share a block get
    // one position.
    EXPECT_EQ(a->offset, b->offset);
    // Font 1's offset table follows font 0's records directly.
    EXPECT_EQ(h->offsets[0], 12u + 8);
    // With two fonts the header takes 12 + 2 * 4 = 20 bytes. Font 0 then needs 12 bytes and five
    // 16-byte records, so font 1 starts at 20 + 12 + 80 = 112.
    EXPECT_EQ(h->offsets[1], 12u + 8 + 12 + 16 * 5);
    // Tables: font 0's five, then only font 1's 'maxp' (the rest are shared;
    // 'head' differs only in the adjustment written for each font in turn).
    std::vector<uint8_t> bytes = readFile(out);
    uint32_t tables = 0;
    for (uint16_t i = 0; i < 5; ++i)
        tables += static_cast<uint32_t>(SfntPad4(h->fonts[0]->directory->entries[i].length));
    // Adds up the whole file: font 1's offset, its own 92 bytes of directory, font 0's five padded
    // tables, and one extra 'maxp' of 6 bytes padded to 8. A table stored twice by mistake would
    // make the file longer.
    EXPECT_EQ(bytes.size(), h->offsets[1] + 12 + 16 * 5 + tables + SfntPad4(6));

    TTCFile* again = nullptr;
    ASSERT_EQ(TTCRead(&again, out.c_str()), 0);
    // The glyph count separates the two fonts, so this shows that font 1 kept its own 'maxp'
    // although its other tables are shared.
    EXPECT_EQ(again->header->fonts[1]->cache->numGlyphs, 4);
    EXPECT_EQ(tableBytes(again->header->fonts[1], tag("glyf")), tableBytes(h->fonts[1], tag("glyf")));
    TTCFreeTables(again);
    TTCFree(&again);
    TTCFreeTables(ttc);
    TTCFree(&ttc);
    EXPECT_EQ(ttc, nullptr);
}

TEST(TTCFile, HeaderRefusals)
{
    TempDir dir;
    // Eleven fonts are one more than the reader accepts; the ten-font collection below checks the
    // limit from the allowed side.
    std::vector<SfntBuilder> eleven(11, SfntBuilder::minimalFont());
    TTCFile* ttc = nullptr;
    // The printed message is part of the expected behaviour. gtest allows one stdout capture at a
    // time, so it has to be collected before the next one starts.
    testing::internal::CaptureStdout();
    EXPECT_EQ(TTCRead(&ttc, write(dir, "11.ttc", buildCollection(eleven)).c_str()), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Too many Directory Tables (>MAXTTFS)\n");
    EXPECT_EQ(ttc, nullptr);

    std::vector<SfntBuilder> ten(10, SfntBuilder::minimalFont());
    ASSERT_EQ(TTCRead(&ttc, write(dir, "10.ttc", buildCollection(ten)).c_str()), 0);
    EXPECT_EQ(ttc->header->numFonts, 10u);
    TTCFreeTables(ttc);
    TTCFree(&ttc);

    testing::internal::CaptureStdout();
    EXPECT_EQ(TTCRead(&ttc, write(dir, "plain.ttc", SfntBuilder::minimalFont().build()).c_str()),
              SFNT_ERR_BAD_DATA);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bad file - ttcf tag not found \n");

    // A bare 12-byte header with a count of zero is valid and gives a collection without fonts,
    // which is released like any other.
    Bytes empty;
    empty.tag("ttcf").u32(0x10000).u32(0);
    ASSERT_EQ(TTCRead(&ttc, write(dir, "empty.ttc", empty).c_str()), 0);
    EXPECT_EQ(ttc->header->numFonts, 0u);
    TTCFreeTables(ttc);
    TTCFree(&ttc);

    // The header is complete here, but its one font offset points far beyond the 16 bytes of the
    // file.
    Bytes outside;
    outside.tag("ttcf").u32(0x10000).u32(1).u32(0x7FFFFFF0);
    EXPECT_EQ(TTCRead(&ttc, write(dir, "outside.ttc", outside).c_str()), SFNT_ERR_READ);
    EXPECT_EQ(ttc, nullptr);
}

namespace {

// Position of the table record of a tag in the offset table at fontOffset.
size_t recordOf(const std::vector<uint8_t>& file, uint32_t fontOffset, const char* t)
{
    uint16_t n = SfntGetUShort(&file[fontOffset + 4]);
    for (uint16_t i = 0; i < n; ++i)
        if (SfntGetULong(&file[fontOffset + 12 + 16 * i]) == tag(t))
            return fontOffset + 12 + 16 * i;
    // A function that returns a value cannot use ASSERT, so the failure is recorded and 0 is
    // returned; the test then goes on and is already marked as failed.
    ADD_FAILURE() << t << " not in the font";
    return 0;
}

} // namespace

TEST(TTCFile, TablesWithoutPaddingInTheFile)
{
    // As several shipped collections are laid out: 'yyyy' (5 bytes) is
    // followed directly by 'zzzz' (3 bytes), which ends the file unpadded.
    // Each block holds only its table's bytes, zero-padded.
    TempDir dir;
    SfntBuilder b = SfntBuilder::minimalFont();
    b.add("yyyy", {1, 2, 3, 4, 5}).add("zzzz", {6, 7, 8});
    std::vector<uint8_t> file = buildCollection({b});
    uint32_t font = SfntGetULong(&file[12]);
    size_t first = recordOf(file, font, "yyyy"), last = recordOf(file, font, "zzzz");
    uint32_t at = SfntGetULong(&file[first + 8]);
    // Makes sure the builder padded 'yyyy' from 5 to 8 bytes and put 'zzzz' right behind it. The
    // cut below is right only for that layout.
    ASSERT_EQ(SfntGetULong(&file[last + 8]), at + 8);
    // Drops the three padding bytes, so 'zzzz' moves from at + 8 to at + 5. With its three bytes
    // the file then ends at at + 8, and its record gets the new offset.
    file.erase(file.begin() + at + 5, file.begin() + at + 8);
    file.resize(at + 8);
    SfntPutULong(at + 5, &file[last + 8]);

    TTCFile* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, write(dir, "unaligned.ttc", file).c_str()), 0);
    SfntFont* f = ttc->header->fonts[0];
    SfntTableEntry* e = nullptr;
    ASSERT_TRUE(SfntFindTable(f, tag("yyyy"), &e));
    // The three bytes after 'yyyy' in the file are now 6, 7 and 8. Copying eight bytes straight
    // from the file would put them where the padding has to be zero.
    EXPECT_EQ(std::vector<uint8_t>(e->data, e->data + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
    ASSERT_TRUE(SfntFindTable(f, tag("zzzz"), &e));
    EXPECT_EQ(std::vector<uint8_t>(e->data, e->data + 4), (std::vector<uint8_t>{6, 7, 8, 0}));

    // Written with zero padding, which the checksums leave out.
    std::string out = dir.file("out.ttc");
    ASSERT_EQ(TTCWrite(ttc, out.c_str()), 0);
    std::vector<uint8_t> written = readFile(out);
    uint32_t wFont = SfntGetULong(&written[12]);
    size_t wFirst = recordOf(written, wFont, "yyyy");
    const uint8_t five[8] = {1, 2, 3, 4, 5};
    EXPECT_EQ(SfntGetULong(&written[wFirst + 4]), SfntCalcTableChecksum(five, 5));
    uint32_t wAt = SfntGetULong(&written[wFirst + 8]);
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + wAt + 5, written.begin() + wAt + 8),
              (std::vector<uint8_t>{0, 0, 0}));
    TTCFreeTables(ttc);
    TTCFree(&ttc);

    // A table that reaches past the end of the file is still refused.
    file.pop_back();
    // With one byte less the file ends at at + 7, while 'zzzz' needs to reach at + 8. Missing
    // padding is accepted, missing table data is not.
    EXPECT_EQ(TTCRead(&ttc, write(dir, "cut.ttc", file).c_str()), SFNT_ERR_READ);
    EXPECT_EQ(ttc, nullptr);
}

TEST(TTCFile, SharingMovesEveryHolderOfABlock)
{
    // Fonts 1 and 2 list one 'glyf' block (as they still do after an
    // unsharing that ran out of memory); font 0 holds equal bytes in a block
    // of its own. Sharing gives all three font 0's block and frees the other
    // once, while font 2 still uses it up to that moment.
    TempDir dir;
    // The false argument makes the builder store equal tables separately. Without it the three
    // 'glyf' tables would start out as one block and there would be nothing to merge.
    std::vector<uint8_t> file =
        buildCollection({fontWith(1, {1, 1, 1, 1}), fontWith(2, {2, 2, 2, 2}), fontWith(3, {3, 3, 3, 3})}, false);
    size_t g1 = recordOf(file, SfntGetULong(&file[16]), "glyf");
    size_t g2 = recordOf(file, SfntGetULong(&file[20]), "glyf");
    // Copies the offset in font 1's 'glyf' record into font 2's. The offsets of fonts 1 and 2 are
    // at bytes 16 and 20 of the header.
    SfntPutULong(SfntGetULong(&file[g1 + 8]), &file[g2 + 8]);
    TTCFile* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, write(dir, "c.ttc", file).c_str()), 0);
    TTCDirectory* h = ttc->header;
    SfntTableEntry *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_TRUE(SfntFindTable(h->fonts[0], tag("glyf"), &a));
    ASSERT_TRUE(SfntFindTable(h->fonts[1], tag("glyf"), &b));
    ASSERT_TRUE(SfntFindTable(h->fonts[2], tag("glyf"), &c));
    // These two checks confirm the starting state, one separate block and one held twice, before
    // sharing is tried.
    ASSERT_NE(a->data, b->data);
    ASSERT_EQ(b->data, c->data);

    ASSERT_EQ(TTCShare(ttc), 0);
    EXPECT_EQ(b->data, a->data);
    EXPECT_EQ(c->data, a->data);
    std::string out = dir.file("out.ttc");
    ASSERT_EQ(TTCWrite(ttc, out.c_str()), 0);
    TTCFile* again = nullptr;
    ASSERT_EQ(TTCRead(&again, out.c_str()), 0);
    // Font 2 is checked through a written file, since a pointer left on the freed block would show
    // up as wrong bytes or as a sanitizer report.
    EXPECT_EQ(tableBytes(again->header->fonts[2], tag("glyf")), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    TTCFreeTables(again);
    TTCFree(&again);
    TTCFreeTables(ttc);
    TTCFree(&ttc);
}

TEST(TTCFile, VersionTwoHeaderStaysValid)
{
    TempDir dir;
    std::vector<uint8_t> v1 = buildCollection({fontWith(3, {1, 2, 3, 4}), fontWith(5, {1, 2, 3, 4})});
    // Turn it into a version 2 header with an (empty) signature: 12 more
    // header bytes, so every font and table offset moves by 12.
    Bytes v2;
    v2.tag("ttcf").u32(0x20000).u32(2);
    uint32_t off0 = SfntGetULong(&v1[12]), off1 = SfntGetULong(&v1[16]);
    // The three zeros are the signature's tag, length and offset fields, 12 bytes in all.
    v2.u32(off0 + 12).u32(off1 + 12).u32(0).u32(0).u32(0);
    // Drops the version 1 header of 12 + 2 * 4 = 20 bytes, so positions in rest are 20 lower than
    // in v1.
    std::vector<uint8_t> rest(v1.begin() + 20, v1.end());
    // Each font has its own records, even for tables that are stored once, so each record's offset
    // is raised exactly once.
    for (uint32_t f : {off0 - 20, off1 - 20}) {
        uint16_t n = SfntGetUShort(&rest[f + 4]);
        for (uint16_t i = 0; i < n; ++i)
            SfntPutULong(SfntGetULong(&rest[f + 12 + 16 * i + 8]) + 12, &rest[f + 12 + 16 * i + 8]);
    }
    v2.raw(rest);
    TTCFile* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, write(dir, "v2.ttc", v2).c_str()), 0);
    std::string out = dir.file("v2-out.ttc");
    ASSERT_EQ(TTCWrite(ttc, out.c_str()), 0);
    std::vector<uint8_t> bytes = readFile(out);
    EXPECT_EQ(SfntGetULong(&bytes[4]), 0x20000u);
    // The writer has to leave room for the signature fields: 12 + 8 + 12 = 32, where a version 1
    // header with two fonts would end at 20.
    EXPECT_EQ(SfntGetULong(&bytes[12]), 12u + 8 + 12);  // after the signature fields
    TTCFile* again = nullptr;
    ASSERT_EQ(TTCRead(&again, out.c_str()), 0);
    EXPECT_EQ(again->header->fonts[1]->cache->numGlyphs, 5);
    TTCFreeTables(again);
    TTCFree(&again);
    TTCFreeTables(ttc);
    TTCFree(&ttc);
}

TEST(TTCFile, FontWithoutHeadCannotBeWritten)
{
    TempDir dir;
    TTCFile* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, write(dir, "c.ttc", buildCollection({fontWith(1, {1}), fontWith(2, {2})})).c_str()), 0);
    // The equal 'head' tables may be held as one block. Unsharing first makes sure that removing
    // font 1's 'head' does not release memory that font 0 still uses.
    ASSERT_EQ(TTCUnShare(ttc), 0);
    SfntRemoveTable(ttc->header->fonts[1], tag("head"));
    std::string target = write(dir, "keep.ttc", {4, 5, 6});
    // One incomplete font is enough to refuse the whole collection, and the existing target keeps
    // its content.
    EXPECT_EQ(TTCWrite(ttc, target.c_str()), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(readFile(target), std::vector<uint8_t>({4, 5, 6}));
    TTCFreeTables(ttc);
    TTCFree(&ttc);
}

TEST(TTCFile, NotoCJKCollectionRoundTrip)
{
    std::string path = fontPath("NotoSansCJK-Regular.ttc");
    ASSERT_FALSE(path.empty()) << "fonts-noto-cjk is not installed";
    TempDir dir;
    TTCFile* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, path.c_str()), 0);
    TTCDirectory* h = ttc->header;
    ASSERT_EQ(h->numFonts, 10u);
    SfntTableEntry *a = nullptr, *b = nullptr;
    ASSERT_TRUE(SfntFindTable(h->fonts[0], tag("CFF "), &a));
    ASSERT_TRUE(SfntFindTable(h->fonts[9], tag("CFF "), &b));
    // The first and the last font must point at one block of over ten megabytes; a copy for each
    // font would take ten times that memory.
    EXPECT_EQ(a->data, b->data);
    EXPECT_GT(a->length, 10u * 1000 * 1000);

    std::string out = dir.file("cjk.ttc");
    ASSERT_EQ(TTCShare(ttc), 0);
    ASSERT_EQ(TTCWrite(ttc, out.c_str()), 0);
    TTCFile* again = nullptr;
    ASSERT_EQ(TTCRead(&again, out.c_str()), 0);
    for (uint32_t f = 0; f < 10; ++f) {
        SfntFont* x = h->fonts[f];
        SfntFont* y = again->header->fonts[f];
        ASSERT_EQ(x->directory->numTables, y->directory->numTables);
        for (uint16_t i = 0; i < x->directory->numTables; ++i) {
            uint32_t t = x->directory->entries[i].tag;
            // The tables are matched by tag and not by position, so the comparison does not rely
            // on both directories having the same order.
            std::vector<uint8_t> p = tableBytes(x, t), q = tableBytes(y, t);
            if (t == tag("head")) {
                std::memset(p.data() + 8, 0, 4);
                std::memset(q.data() + 8, 0, 4);
            }
            EXPECT_EQ(p, q) << "font " << f << " table " << i;
        }
    }
    // Written no larger than the original: shared tables are stored once.
    EXPECT_LE(fs::file_size(out), fs::file_size(path));
    TTCFreeTables(again);
    TTCFree(&again);
    TTCFreeTables(ttc);
    TTCFree(&ttc);
}

// Blocks are filled in pieces, on several threads once there is enough to
// read: every byte must still land at its own place.
TEST(SfntFile, ReadBlocksFillsEveryBlockFromItsOffset)
{
    TempDir dir;
    std::vector<uint8_t> file(6u << 20);
    // Spreads the byte values by position, so that a piece read from the wrong offset or stored in
    // the wrong place is very unlikely to match.
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = uint8_t((i * 2654435761u) >> 13);
    const std::string path = write(dir, "blocks.bin", file);
    FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // Puts the stream at an arbitrary position. The check for 17 further down shows that reading
    // blocks leaves the caller's position unchanged.
    ASSERT_EQ(std::fseek(stream, 17, SEEK_SET), 0);

    // A large block at an odd offset, small ones, an empty one, the file's end.
    const std::vector<std::pair<uint64_t, uint32_t>> spans = {
        {3, (4u << 20) + 5}, {(4u << 20) + 9, 1}, {0, 0}, {5u << 20, 4096}, {file.size() - 7, 7}};
    std::vector<std::vector<uint8_t>> dest;
    std::vector<SfntBlockRead> blocks;
    // Each buffer is one byte longer than its block and filled with 0xEE, so the last byte reveals
    // a write past the end. The empty block consists of this guard alone.
    for (const auto& [offset, length] : spans)
        dest.emplace_back(length + 1, 0xEE);
    for (size_t i = 0; i < spans.size(); ++i)
        blocks.push_back({spans[i].first, spans[i].second, dest[i].data()});
    ASSERT_EQ(SfntReadBlocks(stream, blocks.data(), blocks.size()), 0);
    for (size_t i = 0; i < spans.size(); ++i) {
        const auto [offset, length] = spans[i];
        EXPECT_TRUE(std::equal(dest[i].begin(), dest[i].begin() + length, file.begin() + long(offset))) << i;
        EXPECT_EQ(dest[i].back(), 0xEE) << "written past block " << i;
    }
    EXPECT_EQ(std::ftell(stream), 17);

    // A block reaching past the end of the file, or one without a place to
    // go, fails the whole read.
    std::vector<uint8_t> spare(64);
    // The second block asks for nine bytes where eight are left. The first one is fine, yet the
    // call as a whole reports failure.
    const SfntBlockRead pastEnd[] = {{0, 4096, dest[3].data()}, {file.size() - 8, 9, spare.data()}};
    EXPECT_EQ(SfntReadBlocks(stream, pastEnd, 2), 1);
    const SfntBlockRead large[] = {{0, 5u << 20, nullptr}};
    EXPECT_EQ(SfntReadBlocks(stream, large, 1), 1);
    std::vector<uint8_t> whole(file.size());
    // Starts one mebibyte in and asks for the file's full size, so it ends one mebibyte past the
    // end. The buffer has the full size, so pieces that can be read still have room.
    const SfntBlockRead largePastEnd[] = {{1u << 20, uint32_t(file.size()), whole.data()}};
    EXPECT_EQ(SfntReadBlocks(stream, largePastEnd, 1), 1);
    std::fclose(stream);
}
