/*
 * Checks reading, editing and writing of the 'post' table, mainly the glyph names of version 2.
 * Tables are built in memory by postHeader and version2, parsed into a PostRecord, changed through
 * the names list that belongs to the parsed record, and then examined directly or written out
 * again. Name indexes below 258 mean standard names, and 258 onward count through the custom
 * names, so much of the checking is about which of the two a glyph ends up with. The final test
 * sends the tables of real fonts through reading and writing.
 */
#include "sfnt/sfnt_post.h"

#include "sfnt/table_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vorna::test;

namespace {

// Yields 4 + 4 + 2 + 2 + 5 * 4 = 32 bytes, the fixed part of every version. The length checks
// below count from this size.
Bytes postHeader(uint32_t version)
{
    Bytes b;
    b.u32(version).u32(0xFFF48000).s16(-75).s16(50).u32(0).u32(0).u32(0).u32(0).u32(0);
    return b;
}

// Appends the glyph count, one 16-bit index per glyph and the names, each behind a length byte, so
// a name can have at most 255 characters. Neither indexes nor names are checked, which lets tests
// build tables that contradict themselves.
std::vector<uint8_t> version2(const std::vector<uint16_t>& indexes, const std::vector<std::string>& names)
{
    Bytes b = postHeader(0x00020000);
    b.u16(uint32_t(indexes.size()));
    for (uint16_t i : indexes)
        b.u16(i);
    for (const std::string& n : names) {
        b.u8(uint32_t(n.size()));
        b.raw(std::vector<uint8_t>(n.begin(), n.end()));
    }
    return b.data();
}

// Frees the record when a test ends, also when a failed ASSERT returns early. The pointer starts
// as null, so the destructor can run before anything was parsed.
struct PostRecord {
    SfntPost* post = nullptr;
    ~PostRecord() { SfntFreePost(&post); }
};

TEST(PostTable, StandardNames)
{
    EXPECT_STREQ(SfntPostStandardName(0), ".notdef");
    EXPECT_STREQ(SfntPostStandardName(1), "uni0000");
    EXPECT_STREQ(SfntPostStandardName(2), "uni000D");
    EXPECT_STREQ(SfntPostStandardName(3), "space");
    EXPECT_STREQ(SfntPostStandardName(36), "A");
    EXPECT_STREQ(SfntPostStandardName(172), "uni00A0");
    EXPECT_STREQ(SfntPostStandardName(210), "apple");
    EXPECT_STREQ(SfntPostStandardName(257), "dcroat");
    // The standard list ends at 257; the number 258 already belongs to the first custom name.
    EXPECT_EQ(SfntPostStandardName(258), nullptr);
    EXPECT_EQ(SfntPostStandardName(-1), nullptr);
}

TEST(PostTable, Version2NamesAndATruncatedLastString)
{
    auto table = version2({0, 3, 258, 259}, {"foo", "bar"});
    table.pop_back();  // "bar" now runs past the end
    PostRecord r;
    ASSERT_EQ(SfntExtIntPost(table.data(), uint32_t(table.size()), &r.post), SFNT_OK);
    SfntPostNames* names = SfntPostGlyphNames(r.post);
    EXPECT_EQ(SfntPostNameCount(names), 4);
    // The cut string is dropped without failing the whole table. Glyph 3 keeps its place but has
    // no name, since 259 now points past the single custom name.
    EXPECT_EQ(names->customCount, 1u);
    EXPECT_STREQ(SfntPostGlyphName(names, 1), "space");
    EXPECT_STREQ(SfntPostGlyphName(names, 2), "foo");
    EXPECT_EQ(SfntPostGlyphName(names, 3), nullptr);
    EXPECT_STREQ(SfntPostNameString(names, -1, "fb"), "fb");
    // Four glyphs are numbered 0 to 3, so 4 is the first number out of range.
    EXPECT_EQ(SfntPostGetNameIndex(names, 4), -1);
}

TEST(PostTable, Refusals)
{
    PostRecord r;
    auto header = postHeader(0x00030000).data();
    // One byte less than the header is refused, and the output pointer stays null.
    EXPECT_EQ(SfntExtIntPost(header.data(), 31, &r.post), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(r.post, nullptr);
    auto v2 = postHeader(0x00020000).data();
    // A version 2 table of 32 bytes ends before its glyph count.
    EXPECT_EQ(SfntExtIntPost(v2.data(), 32, &r.post), SFNT_ERR_BAD_DATA);
    auto counted = version2({1, 2, 3}, {});
    // The full table has 32 + 2 + 3 * 2 = 40 bytes; at 39 the last index is cut in half. Unlike a
    // cut name, this is refused.
    EXPECT_EQ(SfntExtIntPost(counted.data(), uint32_t(counted.size()) - 1, &r.post), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntExtIntPost(counted.data(), 10, nullptr), SFNT_ERR_BAD_DATA);
    // No data at all is accepted and gives an empty record with version 0.
    ASSERT_EQ(SfntExtIntPost(nullptr, 0, &r.post), SFNT_OK);
    EXPECT_EQ(SfntPostVersion(r.post), 0u);
}

TEST(PostTable, EncodingByVersion)
{
    // The extra bytes are what follows the header, and length is the size expected after writing.
    struct Case { uint32_t version; std::vector<uint8_t> extra; uint32_t length; };
    const Case cases[] = {
        {0x00025000, {}, 34},
        {0x00030000, {}, 32},
        {0x00030000, {1, 2, 3}, 35},
        {0x00010000, {9}, 33},
    };
    for (const Case& c : cases) {
        Bytes t = postHeader(c.version);
        t.raw(c.extra);
        PostRecord r;
        ASSERT_EQ(SfntExtIntPost(t.data().data(), uint32_t(t.size()), &r.post), SFNT_OK);
        EXPECT_EQ(r.post->extraLength, c.extra.size());
        Block out;
        ASSERT_EQ(SfntIntExtPost(r.post, &out.data, &out.length), SFNT_OK);
        EXPECT_EQ(out.length, c.length);
        // Only the version 2.5 case has length 34: the table had no glyph count, so writing adds a
        // count of 0 at byte 32. The other versions must come back unchanged, extra bytes
        // included.
        if (c.length == 34)
            EXPECT_EQ(SfntGetUShort(out.data + 32), 0);
        else
            EXPECT_EQ(out.bytes(), t.data());
    }
}

TEST(PostTable, NamingGlyphs)
{
    auto table = version2({0, 0, 0, 0, 0}, {});
    PostRecord r;
    ASSERT_EQ(SfntExtIntPost(table.data(), uint32_t(table.size()), &r.post), SFNT_OK);
    SfntPostNames* names = SfntPostGlyphNames(r.post);
    // Glyph 3 named "space" takes its own standard index; glyph 4 cannot.
    EXPECT_EQ(SfntPostSetGlyphName(names, 3, -1, "space"), SFNT_OK);
    EXPECT_EQ(SfntPostGetNameIndex(names, 3), 3);
    EXPECT_EQ(names->customCount, 0u);
    // The standard index of "space" is 3, which is not this glyph's number, so the name goes into
    // the custom list as 258 + 0.
    EXPECT_EQ(SfntPostSetGlyphName(names, 4, -1, "space"), SFNT_OK);
    EXPECT_EQ(SfntPostGetNameIndex(names, 4), 258);
    EXPECT_EQ(SfntPostSetGlyphName(names, 2, -1, "foo"), SFNT_OK);
    EXPECT_EQ(SfntPostGetNameIndex(names, 2), 259);
    // ".notdef" is the exception to the position rule: it becomes 0 at whichever glyph it is set,
    // here glyph 1.
    EXPECT_EQ(SfntPostSetGlyphName(names, 1, -1, ".notdef"), SFNT_OK);
    EXPECT_EQ(SfntPostGetNameIndex(names, 1), 0);
    EXPECT_EQ(SfntPostSetGlyphName(names, 1, 36, nullptr), SFNT_OK);
    EXPECT_EQ(SfntPostGetNameIndex(names, 1), 36);
    // With two custom names the highest index in use is 259, so 999 falls back to 0 and the call
    // still succeeds.
    EXPECT_EQ(SfntPostSetGlyphName(names, 1, 999, nullptr), SFNT_OK);  // no such name
    EXPECT_EQ(SfntPostGetNameIndex(names, 1), 0);
    EXPECT_EQ(SfntPostSetGlyphName(names, 5, 0, nullptr), SFNT_ERR_BAD_DATA);

    Block out;
    ASSERT_EQ(SfntIntExtPost(r.post, &out.data, &out.length), SFNT_OK);
    // Custom names are written in the order they were added: "space" is 258 for glyph 4 and "foo"
    // is 259 for glyph 2.
    EXPECT_EQ(out.bytes(), version2({0, 0, 259, 3, 258}, {"space", "foo"}));
}

TEST(PostTable, Packing)
{
    // Glyph 1's custom "uni0000" is its standard name; 300 is out of range;
    // "unused" goes; ".notdef" becomes 0.
    auto table = version2({258, 259, 300, 261, 262, 261}, {"uni0000", "uni0000", "unused", "keep", ".notdef"});
    PostRecord r;
    ASSERT_EQ(SfntExtIntPost(table.data(), uint32_t(table.size()), &r.post), SFNT_OK);
    SfntPostNames* names = SfntPostGlyphNames(r.post);
    ASSERT_EQ(SfntPostPackNames(names), SFNT_OK);
    std::vector<uint16_t> indexes(names->glyphNameIndex, names->glyphNameIndex + names->numGlyphs);
    // Glyph 0 keeps "uni0000" as a custom name because its standard index 1 is not its own number.
    // "keep" moves from 261 to 259 once the entries before it are gone, and both glyphs that use
    // it follow.
    EXPECT_EQ(indexes, (std::vector<uint16_t>{258, 1, 0, 259, 0, 259}));
    ASSERT_EQ(names->customCount, 2u);
    EXPECT_STREQ(names->customNames[0], "uni0000");
    EXPECT_STREQ(names->customNames[1], "keep");
}

TEST(PostTable, InsertingAndRemovingGlyphs)
{
    auto table = version2({3, 4, 5}, {});
    PostRecord r;
    ASSERT_EQ(SfntExtIntPost(table.data(), uint32_t(table.size()), &r.post), SFNT_OK);
    SfntPostNames* names = SfntPostGlyphNames(r.post);
    EXPECT_EQ(SfntPostInsertGlyphs(names, 1, 2), SFNT_OK);
    EXPECT_EQ(std::vector<uint16_t>(names->glyphNameIndex, names->glyphNameIndex + 5),
              (std::vector<uint16_t>{3, 0, 0, 4, 5}));
    EXPECT_EQ(SfntPostInsertGlyphs(names, 2, -10), SFNT_OK);  // removes what follows only
    EXPECT_EQ(SfntPostNameCount(names), 2);
    EXPECT_EQ(SfntPostInsertGlyphs(names, 99, 1), SFNT_OK);  // appends
    EXPECT_EQ(SfntPostNameCount(names), 3);
    EXPECT_EQ(SfntPostInsertGlyphs(nullptr, 0, 1), SFNT_ERR_BAD_DATA);

    // The 16-bit count cannot pass 0xFFFF: refused, nothing changes.
    EXPECT_EQ(SfntPostInsertGlyphs(names, 0, 0xFFFF - 3), SFNT_OK);
    EXPECT_EQ(SfntPostNameCount(names), 0xFFFF);
    EXPECT_EQ(SfntPostInsertGlyphs(names, 0, 1), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntPostNameCount(names), 0xFFFF);
}

TEST(PostTable, NamesThroughABuffer)
{
    auto table = version2({36, 258, 0, 37}, {"alpha"});
    PostRecord r;
    ASSERT_EQ(SfntExtIntPost(table.data(), uint32_t(table.size()), &r.post), SFNT_OK);
    SfntPostNames* names = SfntPostGlyphNames(r.post);
    // The range includes both ends, and each name costs a length byte plus its characters. A
    // reversed range or a negative start gives 0.
    uint32_t length = SfntPostNamesLength(names, 0, 1);
    EXPECT_EQ(length, 2u + 1u + 5u);
    std::vector<uint8_t> buffer(length);
    SfntPostWriteNames(names, 0, 1, buffer.data(), length);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 'A', 5, 'a', 'l', 'p', 'h', 'a'}));
    EXPECT_EQ(SfntPostNamesLength(names, 1, 0), 0u);
    EXPECT_EQ(SfntPostNamesLength(names, -1, 2), 0u);

    // A buffer too short cuts the last name at its end.
    std::vector<uint8_t> small(5, 0xEE);
    SfntPostWriteNames(names, 0, 1, small.data(), 5);
    // The length byte is lowered to 2 to match the cut name, so the buffer can still be read as
    // whole strings.
    EXPECT_EQ(small, (std::vector<uint8_t>{1, 'A', 2, 'a', 'l'}));

    // Position 100 is past the end, so the new glyphs become 4, 5 and 6. Glyph 4 gets "A", whose
    // standard index is 36, so it needs a new custom entry, 259.
    ASSERT_EQ(SfntPostInsertNamedGlyphs(names, 100, 3, buffer.data(), length), SFNT_OK);
    ASSERT_EQ(SfntPostNameCount(names), 7);
    // A standard name counts only at its own glyph position.
    EXPECT_EQ(SfntPostGetNameIndex(names, 4), 259);
    EXPECT_EQ(SfntPostGetNameIndex(names, 5), 258);  // found, not added again
    EXPECT_EQ(SfntPostGetNameIndex(names, 6), 0);    // the buffer ran out
    EXPECT_EQ(names->customCount, 2u);
}

TEST(PostTable, CustomNameLimit)
{
    SfntPostNames list{};
    for (uint32_t i = 0; i < SFNT_POST_MAX_CUSTOM_NAMES; ++i)
        ASSERT_EQ(SfntPostAddCustomName(&list, nullptr), SFNT_OK);
    EXPECT_EQ(SfntPostAddCustomName(&list, "x"), SFNT_ERR_BAD_DATA);
    // Custom names start at 258, so index 0xFFFF means entry 65535 - 258 = 65277, which must be
    // the last one the limit allows.
    EXPECT_EQ(SfntPostNameString(&list, 0xFFFF, nullptr), list.customNames[SFNT_POST_MAX_CUSTOM_NAMES - 1]);
    SfntPostFreeNames(&list);
}

TEST(PostTable, RealFontsRoundTripByteIdentical)
{
    for (const TestFont& f : testFonts()) {
        SCOPED_TRACE(f.name);
        TableBytes t = findTable(f.font, "post");
        ASSERT_TRUE(t);
        PostRecord r;
        ASSERT_EQ(SfntExtIntPost(t.data, t.length, &r.post), SFNT_OK);
        Block out;
        ASSERT_EQ(SfntIntExtPost(r.post, &out.data, &out.length), SFNT_OK);
        EXPECT_EQ(out.bytes(), bytesOf(t));
    }
}

} // namespace
