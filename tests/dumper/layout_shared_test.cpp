// Glyph-name table, covered glyphs and the listings of coverage tables, class
// definitions, device tables and anchors, on records built in memory.
#include "layout_support.h"

#include "dumper/dump_glyphnames.h"
#include "dumper/dump_otl.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// Fills f1 and returns a table that points to it, while f1 points into the vector. Both must
// outlive the returned table, and the vector must not grow, since that could move its elements.
CoverageTable coverage1(std::vector<uint16_t>& glyphs, CoverageFormat1Table& f1)
{
    f1 = {static_cast<uint16_t>(glyphs.size()), glyphs.data()};
    return {1, &f1};
}

// The same chain of pointers as in coverage1, with ranges in place of single glyphs.
CoverageTable coverage2(std::vector<RangeRecord>& ranges, CoverageFormat2Table& f2)
{
    f2 = {static_cast<uint16_t>(ranges.size()), ranges.data()};
    return {2, &f2};
}

} // namespace

TEST(LayoutGlyphNames, FillsOwnNamesAndFallsBackToGid)
{
    {
        std::string longName(32, 'x');
        // The names live as long as this object: the end of the inner block frees the table, which
        // the null check after the block confirms. Glyph 65535 is the highest 16-bit id and so
        // tests the last entry.
        GlyphNames names({{0, ".notdef"}, {5, "alpha"}, {6, longName}, {65535, "last"}});
        ASSERT_NE(dumpGlyphNameTable(), nullptr);
        EXPECT_STREQ(dumpGlyphName(0), ".notdef");
        EXPECT_STREQ(dumpGlyphName(5), "alpha");
        EXPECT_STREQ(dumpGlyphName(6), "GID6"); // 32 characters do not fit
        EXPECT_STREQ(dumpGlyphName(7), "GID7");
        EXPECT_STREQ(dumpGlyphName(65535), "last");
        // Ids outside the table never index it.
        EXPECT_STREQ(dumpGlyphName(-1), "?");
        EXPECT_STREQ(dumpGlyphName(65536), "?");

        // A second fill reuses and overwrites the table.
        const char (*table)[DUMP_GLYPH_NAME_SIZE] = dumpGlyphNameTable();
        // Refilling without a source of names succeeds and resets each entry, so glyph 5 loses
        // "alpha" and falls back to its id. The table's address must stay the same, which shows
        // that it was not allocated again.
        EXPECT_EQ(fillDumpGlyphNamesFrom(nullptr, nullptr), 0);
        EXPECT_EQ(dumpGlyphNameTable(), table);
        EXPECT_STREQ(dumpGlyphName(5), "GID5");
    }
    EXPECT_EQ(dumpGlyphNameTable(), nullptr);
    freeDumpGlyphNames(); // nothing allocated: no effect
    // Without a table the listings still get a name for every id, and two
    // names of one line stay apart.
    const char* a = dumpGlyphName(12);
    // Both names are fetched before either is compared. If the fallback wrote to one shared
    // buffer, the second call would turn the first name into GID13 as well.
    const char* b = dumpGlyphName(13);
    EXPECT_STREQ(a, "GID12");
    EXPECT_STREQ(b, "GID13");
}

TEST(LayoutCoveredGlyphs, WalksRangesInStoredOrder)
{
    // Each range is first glyph, last glyph and stored coverage index. They add 3, 1, 0 and 2
    // glyphs, 6 in all: the third range ends below its start and adds none. The ranges are
    // unsorted and the first carries index 7, yet neither changes the order of the walk.
    std::vector<RangeRecord> ranges = {{10, 12, 7}, {5, 5, 0}, {9, 8, 0}, {20, 21, 0}};
    CoverageFormat2Table f2;
    CoverageTable cov = coverage2(ranges, f2);
    OtlCoverageGlyphs walk(&cov);
    EXPECT_EQ(walk.count(), 6);
    std::vector<int32_t> got;
    // Seven requests for six glyphs, so the last one runs past the end and must return -1.
    for (int i = 0; i < 7; ++i)
        got.push_back(walk.glyph(i));
    EXPECT_EQ(got, (std::vector<int32_t>{10, 11, 12, 5, 20, 21, -1}));
    // Going back restarts the walk.
    EXPECT_EQ(walk.glyph(1), 11);
    EXPECT_EQ(walk.glyph(-1), -1);

    // Descending glyph ids show that a format 1 list, too, is walked as stored and not sorted.
    std::vector<uint16_t> glyphs = {3, 1};
    CoverageFormat1Table f1;
    CoverageTable c1 = coverage1(glyphs, f1);
    OtlCoverageGlyphs walk1(&c1);
    EXPECT_EQ(walk1.count(), 2);
    EXPECT_EQ(walk1.glyph(1), 1);
    EXPECT_EQ(walk1.glyph(2), -1);

    // An unknown format covers nothing, and neither does a null coverage pointer; in both cases
    // there is no record to read.
    CoverageTable unknown{3, nullptr};
    EXPECT_EQ(OtlCoverageGlyphs(&unknown).count(), 0);
    EXPECT_EQ(OtlCoverageGlyphs(nullptr).glyph(0), -1);
    // A format-1 coverage whose array is missing covers nothing.
    CoverageFormat1Table empty{4, nullptr};
    CoverageTable broken{1, &empty};
    EXPECT_EQ(OtlCoverageGlyphs(&broken).count(), 0);
}

TEST(LayoutCoverageListing, PrintsEveryFormat)
{
    // Glyph 6 is left without a name on purpose of the expected text below, which shows both a
    // stored name and the GID fallback.
    GlyphNames names({{5, "A"}, {9, "B"}});
    std::vector<uint16_t> glyphs = {5, 6};
    CoverageFormat1Table f1;
    CoverageTable c1 = coverage1(glyphs, f1);
    // This variant takes no indent argument and prints at a fixed indent of eight spaces.
    EXPECT_EQ(capture([&](FILE* fp) { dumpCoverageTable8(&c1, fp); }),
              lines({"        dumpCoverageTable: List of the Coverage Table",
                     "        --------------------------------------------",
                     "        Format of this Coverage Table: 1",
                     "            Number of Glyphs in the Glyph array: 2",
                     "                Glyph ID # 0: 5 <A>",
                     "                Glyph ID # 1: 6 <GID6>",
                     "        (End of dump of the Coverage Table)",
                     ""}));

    // A range whose end lies below its start is listed as stored.
    std::vector<RangeRecord> ranges = {{9, 5, 3}};
    CoverageFormat2Table f2;
    CoverageTable c2 = coverage2(ranges, f2);
    // The last argument is the indent and shifts the whole block: with 2, the headings start at
    // column 2, the count at 6 and the records at 10.
    EXPECT_EQ(capture([&](FILE* fp) { dumpCoverageTable(&c2, fp, 2); }),
              lines({"  dumpCoverageTable: List of the Coverage Table",
                     "  --------------------------------------------",
                     "  Format of this Coverage Table: 2",
                     "      Number of Range Records: 1",
                     "          Range Record # 0 First GlyphID 9 <B> Last GlyphID 5 <A> Coverage Index of first GlyphID 3",
                     "  (End of dump of the Coverage Table)",
                     ""}));

    // An unknown format prints its number and the closing line but no entries, so the null record
    // behind it is not touched.
    CoverageTable c3{3, nullptr};
    EXPECT_EQ(capture([&](FILE* fp) { dumpCoverageTable(&c3, fp, 0); }),
              lines({"dumpCoverageTable: List of the Coverage Table",
                     "--------------------------------------------",
                     "Format of this Coverage Table: 3",
                     "(End of dump of the Coverage Table)",
                     ""}));

    // A null table ends with the notice and has no closing line, unlike an unknown format.
    EXPECT_EQ(capture([&](FILE* fp) { dumpCoverageTable(nullptr, fp, 1); }),
              lines({" dumpCoverageTable: List of the Coverage Table",
                     " --------------------------------------------",
                     " Pointer to Coverage Table is NULL, returning. "}));
}

TEST(LayoutClassDefListing, IndentedAndFixedPrinters)
{
    std::vector<uint16_t> values = {1, 0, 3};
    ClassDefTable c1{};
    // Format 1 stores a start glyph and one class per glyph: glyphs 40, 41 and 42 get classes 1, 0
    // and 3.
    c1.Format1 = {1, 40, 3, values.data()};
    std::vector<ClassRangeRecord> ranges = {{10, 20, 2}};
    ClassDefTable c2{};
    // Format 2 stores ranges: glyphs 10 to 20 all get class 2.
    c2.Format2 = {2, 1, ranges.data()};

    // The format is passed next to the table and must name the member that was filled in, here
    // Format1.
    EXPECT_EQ(capture([&](FILE* fp) { dumpClassDefinitionTableIndent(1, &c1, fp, 4); }),
              lines({"    Dump of the ClassDefinition Table",
                     "    ---------------------------------",
                     "        ClassFormat 1 ",
                     "        StartGlyph  40 ",
                     "        GlyphCount  3 ",
                     "            ClassValueArray[0] = 1",
                     "            ClassValueArray[1] = 0",
                     "            ClassValueArray[2] = 3",
                     "    (End Dump of the ClassDefinition Table)",
                     ""}));
    // The range form prints no ClassFormat line, so its listing starts straight with the number of
    // ranges.
    EXPECT_EQ(capture([&](FILE* fp) { dumpClassDefinitionTableIndent(2, &c2, fp, 0); }),
              lines({"Dump of the ClassDefinition Table",
                     "---------------------------------",
                     "    ClassRangeCount 1 ",
                     "        ClassRange 0 Start 10 End 20 Class 2 ",
                     "(End Dump of the ClassDefinition Table)",
                     ""}));
    // An absent class definition (format 0) is not read.
    EXPECT_EQ(capture([&](FILE* fp) { dumpClassDefinitionTableIndent(0, nullptr, fp, 2); }),
              lines({"  Dump of the ClassDefinition Table",
                     "  ---------------------------------",
                     "  ******* ClassDefinition Table  other than format 1/2 not supported ************"}));

    // The printer without an indent argument has its own layout: a starred heading, a blank line
    // after each class value and no closing line. The two expected texts therefore cannot be
    // shared.
    EXPECT_EQ(capture([&](FILE* fp) { dumpClassDefinitionTable(1, &c1, fp); }),
              lines({"    *********** Dump of the ClassDefinition Table  ********************",
                     "",
                     "        ClassFormat 1 ",
                     "        StartGlyph  40 ",
                     "        GlyphCount  3 ",
                     "            ClassValueArray[0] = 1",
                     "",
                     "            ClassValueArray[1] = 0",
                     "",
                     "            ClassValueArray[2] = 3",
                     ""}));
    EXPECT_EQ(capture([&](FILE* fp) { dumpClassDefinitionTable(2, &c2, fp); }),
              lines({"    *********** Dump of the ClassDefinition Table  ********************",
                     "",
                     "    ClassRangeCount 1 ",
                     "",
                     "        ClassRange 0 Start 10 End 20 Class 2 "}));
    // Format 0 with a null table gives the notice here too, again at the fixed indent.
    EXPECT_EQ(capture([&](FILE* fp) { dumpClassDefinitionTable(0, nullptr, fp); }),
              lines({"    *********** Dump of the ClassDefinition Table  ********************",
                     "",
                     "    ******* ClassDefinition Table  other than format 1/2 not supported ************",
                     ""}));
    // A format that names a record the reader did not make lists as empty.
    EXPECT_EQ(capture([&](FILE* fp) { dumpClassDefinitionTableIndent(2, nullptr, fp, 0); }),
              lines({"Dump of the ClassDefinition Table",
                     "---------------------------------",
                     "    ClassRangeCount 0 ",
                     "(End Dump of the ClassDefinition Table)",
                     ""}));
}

TEST(LayoutDeviceListing, DecodesDeltasBySize)
{
    // One device table and the lines expected between its header and its closing line. The body is
    // written without the device's own indent, which the loop below adds.
    struct Case {
        const char* name;
        uint16_t start, end, format;
        std::vector<uint16_t> words;
        std::vector<std::string> body;
    };
    // Deltas are packed from the top bit down in signed fields of 2, 4 or 8 bits for formats 1, 2
    // and 3, so a word holds 8, 4 or 2 sizes. In the first case 0x7000 begins 01 11 00, which
    // gives 1, -1 and 0. In the 4-bit case 0x1F80 gives 1, -1, -8 and 0, and size 13 takes the 7
    // from the next word. The hexadecimal number after the size is the position within the word
    // and restarts at each word.
    const std::vector<Case> cases = {
        {"2-bit deltas, three sizes of one word", 11, 13, 1, {0x7000},
         {"        val [0]: 0x7000",
          "            at 11 ppem:  0x0  =   1",
          "            at 12 ppem:  0x1  =   -1",
          "            at 13 ppem:  0x2  =   0"}},
        {"8-bit deltas, the second field past the end", 9, 9, 3, {0x80FF},
         {"        val [0]: 0x80ff",
          "            at 9 ppem:  0x0  =   -128"}},
        {"4-bit deltas over two words", 9, 13, 2, {0x1F80, 0x7000},
         {"        val [0]: 0x1f80",
          "            at 9 ppem:  0x0  =   1",
          "            at 10 ppem:  0x1  =   -1",
          "            at 11 ppem:  0x2  =   -8",
          "            at 12 ppem:  0x3  =   0",
          "        val [1]: 0x7000",
          "            at 13 ppem:  0x0  =   7"}},
        {"all zero (absent device of an anchor)", 0, 0, 0, {}, {}},
        {"unknown DeltaFormat", 9, 12, 0x8000, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> words = c.words;
        // A case without words gets a null pointer, so a printer that read deltas for format 0 or
        // an unknown format would fault here.
        DeviceTable device{c.start, c.end, c.format, words.empty() ? nullptr : words.data()};
        // The header fields are printed as stored, even for an unknown format: 0x8000 appears as
        // 32768.
        std::string expected = lines({"    Dump of DeviceTable", "    -------------------",
                                      "        StartSize  : " + std::to_string(c.start),
                                      "        EndSize    : " + std::to_string(c.end),
                                      "        DeltaFormat: " + std::to_string(c.format)});
        for (const auto& line : c.body)
            expected += "    " + line + "\n"; // the device's own indent
        expected += "    (End dump of DeviceTable)\n";
        // The indent of 4 passed here must equal the four spaces put before the expected lines
        // above.
        EXPECT_EQ(capture([&](FILE* fp) { dumpDeviceTable(&device, fp, 4); }), expected);
    }
}

TEST(LayoutAnchorListing, PrintsFormatsAndDevices)
{
    // The fields are format, x, y, contour point, the two device offsets and the two device
    // pointers. The coordinates are printed five characters wide, which is why -30 and 700 are
    // padded.
    AnchorTable a2{2, -30, 700, 12, 0, 0, nullptr, nullptr};
    EXPECT_EQ(capture([&](FILE* fp) { dumpAnchorTable(&a2, fp, 4); }),
              lines({"    Format of this Anchor Table: 2",
                     "    X/Yanc   -30/  700 ",
                     "     AnchorTableFmt2: Index to glyph contour point 12 "}));

    // With 2-bit deltas the top bits 01 of 0x4000 give 1 for size 12, the only size the device
    // covers.
    uint16_t word = 0x4000;
    DeviceTable x{12, 12, 1, &word};
    // A zeroed device stands for an absent one. It is still listed, with its sizes and format as 0
    // and no deltas, although its offset is 0.
    DeviceTable y{};
    AnchorTable a3{3, 1, 2, 0, 10, 0, &x, &y};
    // The device blocks start four columns deeper than the anchor: with an indent of 2 they begin
    // at column 6.
    EXPECT_EQ(capture([&](FILE* fp) { dumpAnchorTable(&a3, fp, 2); }),
              lines({"  Format of this Anchor Table: 3",
                     "  X/Yanc     1/    2 ",
                     " AnchorTableFmt3: Offset to XDeviceTable 10 ",
                     "      Dump of DeviceTable",
                     "      -------------------",
                     "          StartSize  : 12",
                     "          EndSize    : 12",
                     "          DeltaFormat: 1",
                     "              val [0]: 0x4000",
                     "                  at 12 ppem:  0x0  =   1",
                     "      (End dump of DeviceTable)",
                     " AnchorTableFmt3: Offset to YDeviceTable 0 ",
                     "      Dump of DeviceTable",
                     "      -------------------",
                     "          StartSize  : 0",
                     "          EndSize    : 0",
                     "          DeltaFormat: 0",
                     "      (End dump of DeviceTable)"}));

    // An unknown format prints just the format and the coordinates. The null device pointers must
    // not be followed.
    AnchorTable a9{9, 5, 6, 0, 0, 0, nullptr, nullptr};
    EXPECT_EQ(capture([&](FILE* fp) { dumpAnchorTable(&a9, fp, 0); }),
              lines({"Format of this Anchor Table: 9", "X/Yanc     5/    6 "}));
}
