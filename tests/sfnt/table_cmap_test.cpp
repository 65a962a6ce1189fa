/*
 * Checks the 'cmap' decoder, builder and lookups against small tables and item lists made by hand,
 * and against the tables of the test fonts. The helpers at the top write subtable bytes and wrap
 * them in a table. Decode tests turn those bytes into lists of code, selector and glyph and
 * compare them. Build tests go the other way, from a list to the body of one subtable or to a
 * whole table, and the round trips decode that table again and expect the same items. Decoded
 * records are released with SfntFreeCmap, while a body from the single-subtable calls is released
 * with std::free.
 */
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_cursor.h"

#include "sfnt/table_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace vorna::test;

namespace {

// One encoding record together with the subtable it names. The bytes include the subtable's own
// header, since cmapTable adds only the table header and the records.
struct Sub {
    uint16_t platform, encoding;
    std::vector<uint8_t> bytes;  // whole subtable
};

// Lays the subtables end to end in the order given, each record pointing at its own copy. Equal
// bytes are written twice here; a test that wants two records on one subtable has to patch an
// offset. With two subtables the first starts at 4 + 8 * 2 = 20.
std::vector<uint8_t> cmapTable(const std::vector<Sub>& subs)
{
    Bytes t;
    t.u16(0).u16(uint32_t(subs.size()));
    uint32_t offset = 4 + 8 * uint32_t(subs.size());
    for (const Sub& s : subs) {
        t.u16(s.platform).u16(s.encoding).u32(offset);
        offset += uint32_t(s.bytes.size());
    }
    for (const Sub& s : subs)
        t.raw(s.bytes);
    return t.data();
}

// Writes the segments exactly as given, so the caller supplies the closing 0xFFFF segment and raw
// idRangeOffset values. The three search fields are fixed at 2, 0, 0, the values that belong to a
// single segment. Two segments without glyph ids give 16 + 8 * 2 = 32 bytes.
std::vector<uint8_t> format4(const std::vector<std::array<uint16_t, 4>>& segments,  // start, end, delta, range
                             const std::vector<uint16_t>& glyphIds = {})
{
    uint32_t seg = uint32_t(segments.size());
    Bytes b;
    b.u16(4).u16(16 + 8 * seg + 2 * uint32_t(glyphIds.size())).u16(0).u16(2 * seg).u16(2).u16(0).u16(0);
    for (auto& s : segments) b.u16(s[1]);
    b.u16(0);
    for (auto& s : segments) b.u16(s[0]);
    for (auto& s : segments) b.u16(s[2]);
    for (auto& s : segments) b.u16(s[3]);
    for (uint16_t g : glyphIds) b.u16(g);
    return b.data();
}

// Each group is first code, last code and first glyph, written unchecked so that a test can pass a
// reversed group. The length counts the 16 header bytes: one group gives 28.
std::vector<uint8_t> format12(const std::vector<std::array<uint32_t, 3>>& groups)
{
    Bytes b;
    b.u16(12).u16(0).u32(16 + 12 * uint32_t(groups.size())).u32(0).u32(uint32_t(groups.size()));
    for (auto& g : groups) b.u32(g[0]).u32(g[1]).u32(g[2]);
    return b.data();
}

// Owns a decoded record for the length of a test, so a failing ASSERT, which returns early, still
// releases it. Tests that decode into the same record again free the first result beforehand.
struct CmapRecord {
    SfntCmap* cmap = nullptr;
    ~CmapRecord() { SfntFreeCmap(&cmap); }
};

std::vector<SfntCmapMapItem> itemsOf(const SfntCmapSubtable& s)
{
    return std::vector<SfntCmapMapItem>(s.mapping.items, s.mapping.items + s.mapping.count);
}

// Order counts: two lists holding the same items in a different sequence are unequal, so the round
// trips also check how the decoder sorts.
bool sameItems(std::vector<SfntCmapMapItem> a, std::vector<SfntCmapMapItem> b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].code != b[i].code || a[i].selector != b[i].selector || a[i].glyph != b[i].glyph)
            return false;
    return true;
}

// The record's list of a subtable as the builder would write it.
std::vector<SfntCmapMapItem> normalized(const SfntCmapSubtable& s, uint32_t limit)
{
    // The copy is both source and destination, which leaves the record itself untouched.
    // Normalizing may drop items, so the vector is cut to the count it reports.
    auto items = itemsOf(s);
    SfntCmapMapping m{uint32_t(items.size()), uint32_t(items.size()), items.data()};
    SfntCmapNormalizeMapping(items.data(), &m, limit, s.format);
    items.resize(m.count);
    return items;
}

// The first segment gives 2 items and the second 15, 0xFFF0 to 0xFFFE: code 0xFFFF itself is not
// listed even though the segment covers it.
TEST(CmapDecode, Format4SegmentEndingAtFFFFKeepsItsCodes)
{
    // 0xFFF0-0xFFFF in one segment; a separate terminator-like segment too.
    auto table = cmapTable({{3, 1, format4({{0x41, 0x42, 100, 0}, {0xFFF0, 0xFFFF, 10, 0}})}});
    CmapRecord r;
    ASSERT_EQ(SfntExtIntCmap(table.data(), &r.cmap, uint32_t(table.size())), SFNT_OK);
    const SfntCmapSubtable& s = r.cmap->subtables[0];
    ASSERT_EQ(s.mapping.count, 2u + 15u);
    // Code plus delta is taken modulo 65536: 0xFFFE + 10 = 0x10008, which gives glyph 8.
    EXPECT_EQ(SfntCmapGlyphForCode(r.cmap, 0, 0xFFFE), uint16_t(0xFFFE + 10));
    EXPECT_EQ(SfntCmapFindCode(0xFFFF, s.mapping.count, s.mapping.items), -1);
    EXPECT_EQ(SfntCmapGlyphForCode(r.cmap, 0, 0x41), 0xA5);
    // The table has one subtable, so index 5 is out of range and the lookup answers glyph 0, the
    // same as for a code that is not mapped.
    EXPECT_EQ(SfntCmapGlyphForCode(r.cmap, 5, 0x41), 0);
}

// The range offset counts bytes from its own place in the idRangeOffset array. From segment 0, 4
// bytes step over the two range words and land on the first glyph id, so 0x41, 0x42 and 0x43 read
// 5, 0 and 6.
TEST(CmapDecode, Format4GlyphArrayAndItsBounds)
{
    // Segment 0 reads glyphIdArray: idRangeOffset = 2 * (segCount - 0) = 4.
    auto table = cmapTable({{3, 1, format4({{0x41, 0x43, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {5, 0, 6})}});
    CmapRecord r;
    ASSERT_EQ(SfntExtIntCmap(table.data(), &r.cmap, uint32_t(table.size())), SFNT_OK);
    auto items = itemsOf(r.cmap->subtables[0]);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].glyph, 0);  // zero entries stay in the list
    EXPECT_EQ(items[2].glyph, 6);

    SfntFreeCmap(&r.cmap);
    // Same array, but the segment now runs to 0x45 and needs five entries where three exist.
    // Reading 0x44 would leave the subtable, and the whole table is refused, not just that
    // segment.
    auto outside = cmapTable({{3, 1, format4({{0x41, 0x45, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {5, 0, 6})}});
    EXPECT_EQ(SfntExtIntCmap(outside.data(), &r.cmap, uint32_t(outside.size())), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(r.cmap, nullptr);
}

// The first group would map its 11 codes to glyphs 65530 to 65540. Just the five up to 65534 are
// kept, and the result is a warning that still hands over a usable record. The second group ends
// at the largest 32-bit code, where a loop testing "code <= last" on a 32-bit counter would never
// finish.
TEST(CmapDecode, Format12LeavesOutLargeGlyphIds)
{
    auto table = cmapTable({{3, 10, format12({{0x10000, 0x1000A, 65530}, {0xFFFFFFFE, 0xFFFFFFFF, 7}})}});
    CmapRecord r;
    ASSERT_EQ(SfntExtIntCmap(table.data(), &r.cmap, uint32_t(table.size())), SFNT_WARN_CMAP_GID);
    ASSERT_NE(r.cmap, nullptr);
    auto items = itemsOf(r.cmap->subtables[0]);
    ASSERT_EQ(items.size(), 5u + 2u);
    EXPECT_EQ(items[4].glyph, 65534);
    EXPECT_EQ(items[6].code, 0xFFFFFFFFu);
    EXPECT_EQ(SfntCmapFindUcs4Subtable(r.cmap), 0);

    SfntFreeCmap(&r.cmap);
    // A group whose start (5) lies after its end (4) is an error, unlike the oversized glyph ids
    // above, which are skipped with a warning.
    auto reversed = cmapTable({{3, 10, format12({{5, 4, 1}})}});
    EXPECT_EQ(SfntExtIntCmap(reversed.data(), &r.cmap, uint32_t(reversed.size())), SFNT_ERR_BAD_DATA);
}

TEST(CmapDecode, SplitRefusalsAndRawSubtables)
{
    CmapRecord r;
    // Declared length past the table end.
    auto longer = cmapTable({{3, 1, format4({{0xFFFF, 0xFFFF, 1, 0}})}});
    // Byte 15 is the low byte of the subtable's 16-bit length. It changes from 24 to 64, while
    // only 24 bytes follow the header and the single record.
    longer[4 + 8 + 3] = 0x40;
    EXPECT_EQ(SfntExtIntCmap(longer.data(), &r.cmap, uint32_t(longer.size())), SFNT_ERR_BAD_DATA);
    // Offset past the end, and more records than bytes.
    auto offset = cmapTable({{3, 1, format4({{0xFFFF, 0xFFFF, 1, 0}})}});
    // Byte 10 belongs to the record's 32-bit offset, which turns from 12 into 0x100C = 4108, far
    // beyond the 36 bytes of the table.
    offset[4 + 6] = 0x10;
    EXPECT_EQ(SfntExtIntCmap(offset.data(), &r.cmap, uint32_t(offset.size())), SFNT_ERR_BAD_DATA);
    // Nine records would need 4 + 9 * 8 = 76 bytes, and the table has 8.
    const uint8_t records[] = {0, 0, 0, 9, 0, 3, 0, 1};
    EXPECT_EQ(SfntExtIntCmap(records, &r.cmap, sizeof(records)), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(r.cmap, nullptr);

    // A format-13 subtable is kept as raw bytes when the length is known.
    Bytes f13;
    f13.u16(13).u16(0).u32(16 + 12).u32(0).u32(1).u32(0x20).u32(0x7E).u32(3);
    // The format 4 subtable holds only the closing segment, for which the helper's fixed search
    // fields match what the builder writes. That is what lets the rebuilt table be compared byte
    // for byte below.
    auto table = cmapTable({{3, 1, format4({{0xFFFF, 0xFFFF, 1, 0}})}, {3, 10, f13.data()}});
    ASSERT_EQ(SfntExtIntCmap(table.data(), &r.cmap, uint32_t(table.size())), SFNT_OK);
    const SfntCmapSubtable& raw = r.cmap->subtables[1];
    EXPECT_EQ(raw.format, 13);
    // The declared length of 28 less the two bytes of the format field, which the record keeps
    // apart in its format member.
    EXPECT_EQ(raw.rawLength, 26u);
    EXPECT_EQ(raw.mapping.count, 0u);
    Block out;
    ASSERT_EQ(SfntIntExtCmap(r.cmap, &out.data, &out.length), SFNT_OK);
    EXPECT_EQ(out.bytes(), table);
    SfntFreeCmap(&r.cmap);
    // Without a table length there is no bound for the raw copy, so the same bytes that decoded
    // above are now refused.
    EXPECT_EQ(SfntExtIntCmap(table.data(), &r.cmap, SFNT_CMAP_UNKNOWN_LENGTH), SFNT_ERR_UNSUPPORTED);
}

// The first subtable covers codes 32 to 41 and decodes to a full list of 256, while the one
// covering 300 to 309 gives just its 10 entries. When both records name the first subtable, each
// must still get the complete list.
TEST(CmapDecode, SharedOffsetsAndFormat6)
{
    Bytes f6;
    f6.u16(6).u16(10 + 20).u16(0).u16(32).u16(10);
    for (uint16_t g = 1; g <= 10; ++g)
        f6.u16(g);
    Bytes f6high;
    f6high.u16(6).u16(10 + 20).u16(0).u16(300).u16(10);
    for (uint16_t g = 1; g <= 10; ++g)
        f6high.u16(g);
    auto table = cmapTable({{1, 0, f6.data()}, {3, 1, f6high.data()}});
    // Point the second record at the first subtable as well.
    auto shared = table;
    // Copies the 4-byte offset of record 0 (bytes 8 to 11) over that of record 1 (bytes 16 to 19).
    // The second subtable's bytes stay in the table with no record naming them.
    std::memcpy(shared.data() + 4 + 8 + 4, shared.data() + 4 + 4, 4);
    CmapRecord r;
    ASSERT_EQ(SfntExtIntCmap(table.data(), &r.cmap, uint32_t(table.size())), SFNT_OK);
    EXPECT_EQ(r.cmap->subtables[0].mapping.count, 256u);
    EXPECT_EQ(r.cmap->subtables[1].mapping.count, 10u);
    SfntFreeCmap(&r.cmap);
    ASSERT_EQ(SfntExtIntCmap(shared.data(), &r.cmap, uint32_t(shared.size())), SFNT_OK);
    EXPECT_TRUE(sameItems(itemsOf(r.cmap->subtables[0]), itemsOf(r.cmap->subtables[1])));
}

// A record with one subtable of the given format over the items.
struct BuiltSubtable {
    SfntCmap cmap{};
    SfntCmapSubtable sub{};
    std::vector<SfntCmapMapItem> items;
    // The subtable without its leading header fields: format, length and language for formats 0,
    // 2, 4 and 6 (6 bytes), the first 12 bytes for format 12, and format and length for format 14
    // (6 bytes).
    std::vector<uint8_t> body;
    SfntResult status;
    // The record points at this object's own sub and items, so a BuiltSubtable must not be copied
    // or moved: the copy's pointers would still lead to the source. The default limit of
    // 0xFFFFFFFF lies above every 16-bit glyph id and filters nothing.
    BuiltSubtable(uint16_t format, std::vector<SfntCmapMapItem> list, uint32_t limit = 0xFFFFFFFF) : items(list)
    {
        sub.platformID = 3;
        sub.encodingID = format == 12 ? 10 : 1;
        sub.format = format;
        sub.mapping = {uint32_t(items.size()), uint32_t(items.size()), items.data()};
        cmap.numTables = 1;
        cmap.glyphLimit = limit;
        cmap.subtables = &sub;
        // Starting from null and 0 means that a build which fails without setting them gives an
        // empty body, and the free below does nothing.
        void* data = nullptr;
        uint32_t length = 0;
        status = SfntCmapGetSubtableBytes(&cmap, 0, &data, &length);
        body.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
        std::free(data);
    }
    // Copies the bytes as they lie, so the expected words are in the host's byte order. Format 14
    // bodies are read through SfntCursor instead, because they are already in the order of the
    // file.
    std::vector<uint16_t> words() const
    {
        std::vector<uint16_t> w(body.size() / 2);
        std::memcpy(w.data(), body.data(), w.size() * 2);
        return w;
    }
};

// Gives consecutive codes to the glyphs, starting at `code`: run(0x41, {5, 9, 6}) maps 0x41, 0x42
// and 0x43.
std::vector<SfntCmapMapItem> run(uint32_t code, std::vector<uint16_t> glyphs, uint32_t selector = 0)
{
    std::vector<SfntCmapMapItem> items;
    for (uint16_t g : glyphs)
        items.push_back({code++, selector, g});
    return items;
}

// Covers the two ways to write a segment. Glyphs that rise with the codes need only a delta: 36 -
// 0x41 = -29, stored as 0xFFE3. For 5, 9, 6 no single delta fits, so the delta is 0 and a range
// offset of 4 leads past both range words to the glyph array.
TEST(CmapBuild, Format4)
{
    std::vector<uint16_t> az;
    for (uint16_t g = 36; g <= 61; ++g)
        az.push_back(g);
    BuiltSubtable constant(4, run(0x41, az));
    ASSERT_EQ(constant.status, SFNT_OK);
    EXPECT_EQ(constant.words(), (std::vector<uint16_t>{4, 4, 1, 0, 0x5A, 0xFFFF, 0, 0x41, 0xFFFF, 0xFFE3, 1, 0, 0}));
    EXPECT_EQ(constant.body.size(), 26u);

    BuiltSubtable varying(4, run(0x41, {5, 9, 6}));
    EXPECT_EQ(varying.words(),
              (std::vector<uint16_t>{4, 4, 1, 0, 0x43, 0xFFFF, 0, 0x41, 0xFFFF, 0, 1, 4, 0, 5, 9, 6}));

    BuiltSubtable empty(4, {});
    // Even an empty list gets the closing segment. Its delta of 1 turns 0xFFFF into glyph 0.
    EXPECT_EQ(empty.words(), (std::vector<uint16_t>{2, 2, 0, 0, 0xFFFF, 0, 0xFFFF, 1, 0}));

    // Glyph 0 and glyphs at or above the limit are not written.
    BuiltSubtable limited(4, {{0x30, 0, 0}, {0x31, 0, 7}, {0xFFFF, 0, 3}}, 5);
    // Only 0xFFFF -> 3 is left: it ends the table, no terminating segment.
    EXPECT_EQ(limited.words(), (std::vector<uint16_t>{2, 2, 0, 0, 0xFFFF, 0, 0xFFFF, 4, 0}));
}

TEST(CmapBuild, Formats0And12And6)
{
    // 0x141 and 0x41 share the low byte 0x41, and the body has one slot per byte value. The item
    // with selector 0 must end up in that slot although it comes second in the list.
    BuiltSubtable f0(0, {{0x141, 1, 9}, {0x41, 0, 12}, {0x42, 0, 300}});
    ASSERT_EQ(f0.body.size(), 256u);
    EXPECT_EQ(f0.body[0x41], 12);  // lower selector wins
    EXPECT_EQ(f0.body[0x42], 0);   // above 255

    BuiltSubtable f12(12, run(0x10000, {10, 11, 13}));
    // A 4-byte group count and two groups of 12 bytes. Glyphs 10 and 11 rise with their codes and
    // share a group; 13 breaks the step and starts a new one.
    ASSERT_EQ(f12.body.size(), 4u + 24u);
    std::vector<uint32_t> w(7);
    std::memcpy(w.data(), f12.body.data(), 28);
    EXPECT_EQ(w, (std::vector<uint32_t>{2, 0x10000, 0x10001, 10, 0x10002, 0x10002, 13}));

    // The array runs from the first code to the last without holes, so 0x21 and 0x22 are filled
    // with glyph 0 and the count is 4 for two items.
    BuiltSubtable f6(6, {{0x20, 0, 3}, {0x23, 0, 4}});
    EXPECT_EQ(f6.words(), (std::vector<uint16_t>{0x20, 4, 3, 0, 0, 4}));
    BuiltSubtable wide(6, {{0, 0, 3}, {0xFFFF, 0, 4}});
    EXPECT_EQ(wide.status, SFNT_ERR_BAD_DATA);  // entryCount would need 65536
}

TEST(CmapBuild, Format14DefaultRangesAndBase)
{
    // Glyph 0xFFFF in a format 14 item marks a default mapping, one whose glyph is that of the
    // base subtable.
    std::vector<uint16_t> defaults(300, 0xFFFF);
    BuiltSubtable f14(14, run(0x4E00, defaults, 0xFE00));
    ASSERT_EQ(f14.status, SFNT_OK);
    SfntCursor c(f14.body.data(), f14.body.size());
    EXPECT_EQ(c.u32(), 1u);
    EXPECT_EQ(c.u24(), 0xFE00u);
    uint32_t defaultOffset = c.u32();
    EXPECT_EQ(c.u32(), 0u);
    // Offsets in the body count from the start of the subtable, while the body begins after the 6
    // bytes of format and length. Each offset therefore loses 6 before it is used as a position
    // here.
    SfntCursor d = c.at(defaultOffset - 6);
    // A range holds at most 256 codes because its additional count is one byte. The 300 codes
    // split into 0x4E00 with 255 more and 0x4F00 with 43 more: 256 + 44 = 300.
    EXPECT_EQ(d.u32(), 2u);
    EXPECT_EQ(d.u24(), 0x4E00u);
    EXPECT_EQ(d.u8(), 255);
    EXPECT_EQ(d.u24(), 0x4F00u);
    EXPECT_EQ(d.u8(), 43);

    // With a base subtable: equal glyphs become default, others and glyph 0 mappings.
    std::vector<SfntCmapMapItem> baseItems = run(0x41, {5, 6});
    // 0x41 has the same glyph as in the base list and becomes a default, 0x42 differs, and 0x43
    // maps to glyph 0. Format 4 would drop a glyph 0 item; format 14 has to keep it as an explicit
    // mapping.
    std::vector<SfntCmapMapItem> uvsItems = {{0x41, 0xFE00, 5}, {0x42, 0xFE00, 9}, {0x43, 0xFE00, 0}};
    SfntCmapSubtable subs[2] = {};
    subs[0].platformID = 3;
    subs[0].encodingID = 1;
    subs[0].format = 4;
    subs[0].mapping = {2, 2, baseItems.data()};
    subs[1].platformID = 0;
    subs[1].encodingID = 5;
    subs[1].format = 14;
    subs[1].mapping = {3, 3, uvsItems.data()};
    SfntCmap cmap{0, 2, 0xFFFFFFFF, subs};
    Block table;
    ASSERT_EQ(SfntIntExtCmap(&cmap, &table.data, &table.length), SFNT_OK);
    CmapRecord r;
    ASSERT_EQ(SfntExtIntCmap(table.data, &r.cmap, table.length), SFNT_OK);
    auto decoded = itemsOf(r.cmap->subtables[1]);
    EXPECT_TRUE(sameItems(decoded, uvsItems));  // paired back with the base glyph
    // Written form: one default range, two mappings.
    void* body = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(SfntCmapGetSubtableBytes(&cmap, 1, &body, &length), SFNT_OK);
    SfntCursor b(static_cast<uint8_t*>(body), length);
    // Steps over the 4-byte record count and the 3-byte selector, to the two offsets of the first
    // record.
    b.skip(7);
    uint32_t dOff = b.u32(), nOff = b.u32();
    EXPECT_EQ(b.at(dOff - 6).u32(), 1u);
    EXPECT_EQ(b.at(nOff - 6).u32(), 2u);
    std::free(body);
}

TEST(CmapBuild, Format2RoundTrip)
{
    // Mixes one-byte codes with lead bytes that have gaps (0x8141, 0x8242), and gives lead byte
    // 0x90 the widest possible span, 0x00 to 0xFF.
    std::vector<SfntCmapMapItem> items = {{0x20, 0, 1}, {0x21, 0, 2}, {0x8140, 0, 3}, {0x8142, 0, 4},
                                          {0x8240, 0, 5}, {0x8241, 0, 6}, {0x8243, 0, 7}, {0x8340, 0, 9},
                                          {0x8341, 0, 10}, {0x9000, 0, 40}, {0x90FF, 0, 2}};
    BuiltSubtable only1(2, {{0x41, 0, 7}});
    auto w1 = only1.words();
    // 256 key words, one subheader of 4 words and 256 glyph words for the one-byte codes. With no
    // lead byte in use, each key is 0 and selects that first subheader.
    ASSERT_EQ(w1.size(), 256u + 4u + 256u);
    EXPECT_EQ(w1[256 + 4 + 0x41], 7);
    EXPECT_TRUE(std::all_of(w1.begin(), w1.begin() + 256, [](uint16_t k) { return k == 0; }));

    // Equal step patterns under two lead bytes share their entries.
    BuiltSubtable shared(2, {{0x8140, 0, 3}, {0x8142, 0, 4}, {0x8240, 0, 5}, {0x8242, 0, 6}});
    auto ws = shared.words();
    ASSERT_EQ(ws.size(), 256u + 4u * 3u + 256u + 3u);
    // A key is the subheader's index times its 8 bytes. Both lead bytes step from one glyph to the
    // next by the same amount, so they can use the same three pool entries, but 5 and 6 need a
    // different delta from 3 and 4 and hence a subheader of their own.
    EXPECT_EQ(ws[0x81], 8);
    EXPECT_EQ(ws[0x82], 16);
    EXPECT_EQ(ws[256 + 4 + 1], 3);  // entryCount: the span 0x40-0x42
    // Equal glyphs too: one subheader for both lead bytes.
    BuiltSubtable same(2, {{0x8140, 0, 3}, {0x8142, 0, 4}, {0x8240, 0, 3}, {0x8242, 0, 4}});
    auto wsame = same.words();
    EXPECT_EQ(wsame[0x81], 8);
    EXPECT_EQ(wsame[0x82], 8);
    EXPECT_EQ(wsame.size(), 256u + 4u * 2u + 256u + 3u);

    SfntCmapSubtable sub{};
    sub.platformID = 3;
    sub.encodingID = 4;
    sub.format = 2;
    sub.mapping = {uint32_t(items.size()), uint32_t(items.size()), items.data()};
    SfntCmap cmap{0, 1, 0xFFFFFFFF, &sub};
    Block table;
    ASSERT_EQ(SfntIntExtCmap(&cmap, &table.data, &table.length), SFNT_OK);
    CmapRecord r;
    ASSERT_EQ(SfntExtIntCmap(table.data, &r.cmap, table.length), SFNT_OK);
    // A gap such as 0x8141 takes up a pool entry yet must not come back as an item. This differs
    // from the format 4 glyph array, whose zero entries stay in the decoded list.
    EXPECT_TRUE(sameItems(itemsOf(r.cmap->subtables[0]), items));
}

TEST(CmapBuild, Format2ManyLeadBytesRoundTrip)
{
    // Lead bytes with repeated and shifted patterns, gaps and one-byte codes.
    std::vector<SfntCmapMapItem> items;
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic that wraps give the same sequence on each run, so a
    // failure can be repeated.
    auto next = [&] { seed = seed * 1103515245 + 12345; return (seed >> 16) & 0x7FFF; };
    for (uint32_t c = 0x20; c < 0x80; c += 1 + next() % 3)
        items.push_back({c, 0, uint16_t(1 + next() % 500)});
    // Lead bytes with equal `high % 4` have the same low bytes and gaps, while `base` shifts their
    // glyphs, which offers the builder entries to share across lead bytes. Codes are appended in
    // rising order, as the comparison after decoding requires.
    for (uint32_t high = 0x81; high < 0xA0; ++high) {
        uint32_t pattern = high % 4;
        uint16_t base = uint16_t(100 + (high % 3) * 1000 + next() % 7);
        for (uint32_t low = 0x40 + pattern; low < 0xFC; low += 1 + ((low + pattern) % 3))
            items.push_back({high * 256 + low, 0, uint16_t(base + low)});
    }
    SfntCmapSubtable sub{};
    sub.platformID = 3;
    sub.encodingID = 3;
    sub.format = 2;
    sub.mapping = {uint32_t(items.size()), uint32_t(items.size()), items.data()};
    SfntCmap cmap{0, 1, 0xFFFFFFFF, &sub};
    Block table;
    ASSERT_EQ(SfntIntExtCmap(&cmap, &table.data, &table.length), SFNT_OK);
    CmapRecord r;
    ASSERT_EQ(SfntExtIntCmap(table.data, &r.cmap, table.length), SFNT_OK);
    EXPECT_TRUE(sameItems(itemsOf(r.cmap->subtables[0]), items));
    // Shared entries make the table smaller than one run per lead byte.
    EXPECT_LT(table.length, 4u + 8u + 6u + 512u + 8u * 32u + 2u * (256u + 31u * 188u));
}

TEST(CmapBuild, Format2PoolValuesBeyond16Bits)
{
    // Two lead bytes whose glyph steps differ are laid end to end in the
    // pool, whose values then climb past 65535. A value of 65537 is stored as
    // 1 and still decodes right; one of 65536 would be stored as 0 ("no
    // glyph") and lose code 0x8201, so the builder refuses it.
    struct Case { uint16_t lastGlyph; SfntResult status; };
    for (Case c : {Case{25538, SFNT_OK}, Case{25537, SFNT_ERR_BAD_DATA}}) {
        SCOPED_TRACE(c.lastGlyph);
        // The steps are 39999 under 0x81 and lastGlyph - 1 under 0x82. Raised by 39999, the glyphs
        // of 0x82 begin at 40000, the value 0x81 ends with, and finish at 25538 + 39999 = 65537 or
        // 25537 + 39999 = 65536.
        std::vector<SfntCmapMapItem> items = {{0x8100, 0, 1}, {0x8101, 0, 40000}, {0x8200, 0, 1},
                                              {0x8201, 0, c.lastGlyph}};
        SfntCmapSubtable sub{};
        sub.platformID = 3;
        sub.encodingID = 3;
        sub.format = 2;
        sub.mapping = {uint32_t(items.size()), uint32_t(items.size()), items.data()};
        SfntCmap cmap{0, 1, 0xFFFFFFFF, &sub};
        Block table;
        ASSERT_EQ(SfntIntExtCmap(&cmap, &table.data, &table.length), c.status);
        if (c.status != SFNT_OK) {
            // A refused build leaves no partial table behind: the outputs stay null and 0.
            EXPECT_EQ(table.data, nullptr);
            EXPECT_EQ(table.length, 0u);
            continue;
        }
        CmapRecord r;
        ASSERT_EQ(SfntExtIntCmap(table.data, &r.cmap, table.length), SFNT_OK);
        EXPECT_TRUE(sameItems(itemsOf(r.cmap->subtables[0]), items));
    }
}

// The lookups choose by platform, encoding and format alone, so these subtables need no mappings.
// The expected values are indices into `subs`, with -1 for no match.
TEST(CmapLookups, PreferredAndBaseSubtables)
{
    SfntCmapSubtable subs[4] = {};
    subs[0] = {1, 0, 6, 0, 0, 0, nullptr, {}, nullptr};
    subs[1] = {0, 3, 4, 0, 0, 0, nullptr, {}, nullptr};
    subs[2] = {3, 1, 4, 0, 0, 0, nullptr, {}, nullptr};
    subs[3] = {0, 5, 14, 0, 0, 0, nullptr, {}, nullptr};
    SfntCmap cmap{0, 4, 0xFFFFFFFF, subs};
    EXPECT_EQ(SfntCmapPreferredBmpSubtable(&cmap), 2);
    EXPECT_EQ(SfntCmapFindUvsBaseSubtable(&cmap, 3), 1);  // lower platform wins
    subs[2].format = 12;
    EXPECT_EQ(SfntCmapFindUvsBaseSubtable(&cmap, 3), 2);  // format 12 beats 4
    // With format 12 in the (3,1) record, the BMP lookup passes over it and falls back to the
    // (0,3) format 4 subtable.
    EXPECT_EQ(SfntCmapPreferredBmpSubtable(&cmap), 1);
    // Subtable 0 has format 6, not 14, so there is no base to look for.
    EXPECT_EQ(SfntCmapFindUvsBaseSubtable(&cmap, 0), -1);
    SfntCmap none{0, 0, 0, nullptr};
    EXPECT_EQ(SfntCmapPreferredBmpSubtable(&none), -1);
}

TEST(CmapRealFonts, DecodeEncodeDecodeKeepsTheMappings)
{
    for (const TestFont& f : testFonts()) {
        SCOPED_TRACE(f.name);
        TableBytes t = findTable(f.font, "cmap");
        ASSERT_TRUE(t);
        // In 'maxp' the glyph count is the 16-bit value after the 4-byte version.
        uint16_t numGlyphs = SfntGetUShort(findTable(f.font, "maxp").data + 4);
        CmapRecord first;
        SfntResult r = SfntExtIntCmap(t.data, &first.cmap, t.length);
        ASSERT_TRUE(r == SFNT_OK || r == SFNT_WARN_CMAP_GID) << r;
        int32_t bmp = SfntCmapPreferredBmpSubtable(first.cmap);
        ASSERT_GE(bmp, 0);
        EXPECT_NE(SfntCmapGlyphForCode(first.cmap, bmp, 'A'), 0);
        // Limits the rebuilt table to glyphs the font has. The decoded list may name others, which
        // is why both sides are normalized with the same limit before they are compared.
        first.cmap->glyphLimit = numGlyphs;
        Block out;
        ASSERT_EQ(SfntIntExtCmap(first.cmap, &out.data, &out.length), SFNT_OK);
        CmapRecord second;
        // Only a plain OK will do here, even when the first decode gave the glyph id warning,
        // because the ids left out then are not in the list that was written.
        ASSERT_EQ(SfntExtIntCmap(out.data, &second.cmap, out.length), SFNT_OK);
        ASSERT_EQ(second.cmap->numTables, first.cmap->numTables);
        for (uint32_t i = 0; i < first.cmap->numTables; ++i) {
            const SfntCmapSubtable& a = first.cmap->subtables[i];
            const SfntCmapSubtable& b = second.cmap->subtables[i];
            EXPECT_EQ(a.format, b.format);
            EXPECT_TRUE(sameItems(normalized(a, numGlyphs), normalized(b, numGlyphs))) << "subtable " << i;
        }
    }
}

} // namespace

TEST(CmapBuild, IdenticalSubtablesAreWrittenOnce)
{
    // (0,3) and (3,1) share one format 4 subtable; (3,0) has its own, and a
    // format 12 with the same codes is a subtable apart.
    auto f4 = format4({{0x41, 0x5A, uint16_t(-29), 0}, {0xFFFF, 0xFFFF, 1, 0}});
    auto other = format4({{0x30, 0x39, uint16_t(-10), 0}, {0xFFFF, 0xFFFF, 1, 0}});
    auto f12 = format12({{0x41, 0x5A, 36}});
    auto table = cmapTable({{0, 3, f4}, {3, 0, other}, {3, 1, f4}, {3, 10, f12}});
    CmapRecord r;
    ASSERT_EQ(SfntExtIntCmap(table.data(), &r.cmap, uint32_t(table.size())), SFNT_OK);
    // Above the largest glyph used, 61, so the limit removes nothing and the sizes below count
    // complete subtables.
    r.cmap->glyphLimit = 100;
    Block out;
    ASSERT_EQ(SfntIntExtCmap(r.cmap, &out.data, &out.length), SFNT_OK);
    std::vector<uint8_t> bytes(out.data, out.data + out.length);
    // Record i starts at 4 + 8 * i, and its offset follows 4 bytes of platform and encoding.
    auto offsetOf = [&](int i) { return SfntCursor(bytes.data(), bytes.size()).at(4 + 8 * i + 4).u32(); };
    EXPECT_EQ(offsetOf(0), offsetOf(2));
    EXPECT_NE(offsetOf(0), offsetOf(1));
    EXPECT_NE(offsetOf(0), offsetOf(3));
    // Header, records, two format 4 subtables of 32 bytes and one format 12.
    EXPECT_EQ(out.length, 4u + 4 * 8 + 2 * 32 + 28);

    CmapRecord again;
    ASSERT_EQ(SfntExtIntCmap(out.data, &again.cmap, out.length), SFNT_OK);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sameItems(itemsOf(again.cmap->subtables[i]), normalized(r.cmap->subtables[i], 100))) << i;
}

// Format 14 with its base subtable written first: the base's list serves
// the pairing, and the variation items, grouped by selector for writing,
// read back as they were, whether a few selectors are used or many.
TEST(CmapBuild, Format14SelectorsRoundTripWithTheBaseWrittenFirst)
{
    for (uint32_t selectors : {3u, 20u}) {
        SCOPED_TRACE(selectors);
        std::vector<SfntCmapMapItem> baseItems = run(0x4E00, std::vector<uint16_t>(40, 0));
        for (size_t k = 0; k < baseItems.size(); ++k)
            baseItems[k].glyph = uint16_t(10 + k);
        // Per code, selectors in rising order: every third mapping keeps the
        // base's glyph (a default one), the others name a glyph of their own.
        std::vector<SfntCmapMapItem> uvsItems;
        // Only even sums of code and selector are used, so neighbouring codes have different
        // selector sets. For 0x4E00, selector 0 keeps the base glyph 10 and selector 2 names 502.
        // Own glyphs start at 500 and base glyphs end at 49, so none turns into a default by
        // accident.
        for (uint32_t code = 0x4E00; code < 0x4E00 + 40; ++code)
            for (uint32_t s = 0; s < selectors; ++s)
                if ((code + s) % 2 == 0) {
                    const bool keeps = (code + s) % 3 == 0;
                    uvsItems.push_back({code, 0xE0100 + s, uint16_t(keeps ? 10 + (code - 0x4E00) : 500 + s)});
                }
        SfntCmapSubtable subs[2] = {};
        subs[0].platformID = 3;
        subs[0].encodingID = 10;
        subs[0].format = 12;
        subs[0].mapping = {uint32_t(baseItems.size()), uint32_t(baseItems.size()), baseItems.data()};
        subs[1].platformID = 0;
        subs[1].encodingID = 5;
        subs[1].format = 14;
        subs[1].mapping = {uint32_t(uvsItems.size()), uint32_t(uvsItems.size()), uvsItems.data()};
        SfntCmap cmap{0, 2, 0xFFFFFFFF, subs};
        Block table;
        ASSERT_EQ(SfntIntExtCmap(&cmap, &table.data, &table.length), SFNT_OK);
        CmapRecord r;
        ASSERT_EQ(SfntExtIntCmap(table.data, &r.cmap, table.length), SFNT_OK);
        EXPECT_TRUE(sameItems(itemsOf(r.cmap->subtables[0]), baseItems));
        EXPECT_TRUE(sameItems(itemsOf(r.cmap->subtables[1]), uvsItems));
        // The same body as the subtable built on its own.
        void* body = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(SfntCmapGetSubtableBytes(&cmap, 1, &body, &length), SFNT_OK);
        SfntCursor t(table.data, table.length);
        // Offset field of the second record, at byte 16: header, first record, then platform and
        // encoding.
        const uint32_t at = t.at(4 + 8 + 4).u32();
        // The body follows the format and the 32-bit length.
        EXPECT_LE(uint64_t(at) + 6 + length, table.length);
        // The bound is tested again because EXPECT_LE does not end the test, and memcmp must not
        // read past the table.
        EXPECT_TRUE(uint64_t(at) + 6 + length <= table.length &&
                    std::memcmp(table.data + at + 6, body, length) == 0);
        std::free(body);
    }
}

// Formats 4 and 12 build a list that is already normal from in place and
// only normalize a copy of one that is not: whichever way a list falls out
// of order, the body is the one built from its normalized copy.
TEST(CmapBuild, ListsOutOfNormalAreBuiltFromTheirNormalizedCopy)
{
    constexpr uint32_t kLimit = 50;
    struct Case {
        const char* name;
        std::vector<SfntCmapMapItem> items;
    };
    // Each list after the first breaks one rule. The limit is exclusive, so glyph 50 is dropped.
    // 0x10042 fits the 32-bit codes of format 12 but not the 16-bit codes of format 4, so its
    // outcome depends on the format.
    const std::vector<Case> cases = {
        {"normal", {{0x41, 0, 3}, {0x42, 0, 4}, {0x44, 0, 9}}},
        {"codes falling", {{0x42, 0, 4}, {0x41, 0, 3}, {0x44, 0, 9}}},
        {"a code twice", {{0x41, 0, 3}, {0x41, 0, 5}, {0x44, 0, 9}}},
        {"glyph 0", {{0x41, 0, 3}, {0x42, 0, 0}, {0x44, 0, 9}}},
        {"glyph at the limit", {{0x41, 0, 3}, {0x42, 0, 4}, {0x44, 0, kLimit}}},
        {"last code falling", {{0x41, 0, 3}, {0x42, 0, 4}, {0x44, 0, 9}, {0x43, 0, 7}}},
        {"code past 16 bits", {{0x41, 0, 3}, {0x10042, 0, 4}}},
    };
    for (uint16_t format : {uint16_t(4), uint16_t(12)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", format " + std::to_string(format));
            BuiltSubtable built(format, c.items, kLimit);
            ASSERT_EQ(built.status, SFNT_OK);
            // The expected body is made in two explicit steps, normalizing a copy and then
            // building from it. The build takes m.count, not the vector's size, as dropped items
            // leave unused entries at the end.
            std::vector<SfntCmapMapItem> normal = c.items;
            SfntCmapMapping m{uint32_t(normal.size()), uint32_t(normal.size()), normal.data()};
            SfntCmapNormalizeMapping(normal.data(), &m, kLimit, format);
            void* body = nullptr;
            uint32_t length = 0;
            ASSERT_EQ(SfntCmapBuildSubtable(normal.data(), m.count, format, &body, &length), SFNT_OK);
            EXPECT_EQ(built.body, std::vector<uint8_t>(static_cast<uint8_t*>(body), static_cast<uint8_t*>(body) + length));
            std::free(body);
        }
    }
}

// A format-14 list whose selector comes back after another one (the builder
// takes them grouped; a list handed to it directly need not be) gives each
// run of items its own record, every glyph written within its run's place.
TEST(CmapBuild, Format14SelectorInTwoRunsKeepsEachRunsGlyphs)
{
    const std::vector<SfntCmapMapItem> items = {
        {0x41, 0xFE00, 0x105}, {0x42, 0xFE01, 0x206}, {0x43, 0xFE00, 0x307}};
    void* body = nullptr;
    uint32_t length = 0;
    // Calls the builder directly, past the grouping by selector that the path through a whole
    // record applies.
    ASSERT_EQ(SfntCmapBuildSubtable(items.data(), uint32_t(items.size()), 14, &body, &length), SFNT_OK);
    SfntCursor c(static_cast<uint8_t*>(body), length);
    // Three records for two selectors: 0xFE00 gets one for each of its runs.
    ASSERT_EQ(c.u32(), 3u);
    for (const SfntCmapMapItem& item : items) {
        EXPECT_EQ(c.u24(), item.selector);
        EXPECT_EQ(c.u32(), 0u);  // no default ranges
        // `at` positions a second cursor from the start of the body, so `c` stays within the
        // records and goes on to the next one.
        SfntCursor n = c.at(c.u32() - 6);
        EXPECT_EQ(n.u32(), 1u);
        EXPECT_EQ(n.u24(), item.code);
        EXPECT_EQ(n.u16(), item.glyph);
    }
    std::free(body);
}

// Format-14 selector records in either order (a table should list them
// rising, one need not) decode to one list in code, then selector order.
TEST(CmapDecode, Format14ItemsComeInCodeThenSelectorOrder)
{
    // A selector record in readable form, from which the lambda below works out offsets and bytes.
    struct Record {
        uint32_t selector;
        std::vector<std::pair<uint32_t, uint8_t>> ranges;      // start, additional count
        std::vector<std::pair<uint32_t, uint16_t>> mappings;  // code, glyph
    };
    const Record fe00{0xFE00, {{0x41, 0}}, {{0x42, 7}}};
    const Record fe01{0xFE01, {{0x41, 1}}, {}};
    const auto format14 = [](const std::vector<Record>& records) {
        Bytes b;
        // The length is written as 0 and patched at byte 2 once the size is known.
        b.u16(14).u32(0).u32(uint32_t(records.size()));
        uint32_t at = 10 + 11 * uint32_t(records.size());
        for (const Record& r : records) {
            // An absent list has offset 0 and takes no space. For fe00 then fe01 the data starts
            // at 10 + 11 * 2 = 32, with fe00's ranges at 32, its mappings at 40 and fe01's ranges
            // at 49. The loop that writes the lists must keep this same order.
            const uint32_t rangesAt = r.ranges.empty() ? 0 : at;
            at += r.ranges.empty() ? 0 : 4 + 4 * uint32_t(r.ranges.size());
            const uint32_t mappingsAt = r.mappings.empty() ? 0 : at;
            at += r.mappings.empty() ? 0 : 4 + 5 * uint32_t(r.mappings.size());
            b.u24(r.selector).u32(rangesAt).u32(mappingsAt);
        }
        for (const Record& r : records) {
            if (!r.ranges.empty()) {
                b.u32(uint32_t(r.ranges.size()));
                for (const auto& [start, extra] : r.ranges)
                    b.u24(start).u8(extra);
            }
            if (!r.mappings.empty()) {
                b.u32(uint32_t(r.mappings.size()));
                for (const auto& [code, glyph] : r.mappings)
                    b.u24(code).u16(glyph);
            }
        }
        b.putU32(2, uint32_t(b.size()));
        return b.data();
    };
    // fe01's range covers 0x41 and one more code, so it also yields 0x42. The table has no base
    // subtable, so default mappings keep the 0xFFFF marker instead of a real glyph.
    const std::vector<SfntCmapMapItem> expected = {
        {0x41, 0xFE00, 0xFFFF}, {0x41, 0xFE01, 0xFFFF}, {0x42, 0xFE00, 7}, {0x42, 0xFE01, 0xFFFF}};
    for (const auto& records : {std::vector<Record>{fe00, fe01}, std::vector<Record>{fe01, fe00}}) {
        SCOPED_TRACE(records[0].selector);
        auto table = cmapTable({{0, 5, format14(records)}});
        CmapRecord r;
        ASSERT_EQ(SfntExtIntCmap(table.data(), &r.cmap, uint32_t(table.size())), SFNT_OK);
        EXPECT_TRUE(sameItems(itemsOf(r.cmap->subtables[0]), expected));
    }
}
