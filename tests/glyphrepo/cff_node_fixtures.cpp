/*
 * Builds small name-keyed CFF tables in memory and wraps them in complete OpenType fonts. The CFF
 * step chooses glyphs, charset, encoding and dictionary entries by fixture kind; the font step
 * calls it and adds the other tables a reader needs. The font step works out the glyph count on
 * its own, so a change to the glyphs of a kind has to be made in both functions. No state is kept
 * between calls.
 */
#include "cff_node_fixtures.h"

#include "../cff/cff_testutil.h"
#include "cff/cff_format.h"
#include "support/SfntBuilder.h"

#include <string>

namespace cffnodes_test {

namespace {

using vorna::test::Bytes;
using vorna::test::SfntBuilder;

// .notdef and the 228 glyphs with SIDs 1 to 228. It sets both the number of charstrings and the
// count in 'maxp'.
constexpr uint16_t kIsoAdobeCount = 229;

// A 'name' table of one string under two Windows languages.
std::vector<uint8_t> nameTable(const std::string& postScriptName)
{
    // Each char is widened to one UTF-16 unit, so the name has to be ASCII; "Test" takes 8 bytes.
    Bytes utf16;
    for (char c : postScriptName)
        utf16.u16(uint8_t(c));
    Bytes table;
    // The strings start after the 6-byte header and two 12-byte records, at 30. Both records point
    // to offset 0 there, and 1031 comes before 1033 because name records are sorted.
    table.u16(0).u16(2).u16(6 + 2 * 12);
    for (uint16_t language : {uint16_t(1031), uint16_t(1033)})
        table.u16(3).u16(1).u16(language).u16(6).u16(uint32_t(utf16.size())).u16(0);
    table.raw(utf16.data());
    return table.data();
}

} // namespace

std::vector<uint8_t> nameKeyedCff(CffFixture kind)
{
    cfftest::CffBuilder b;
    b.nominalWidthX = 0;
    b.defaultWidthX = 500;
    if (kind == CffFixture::Custom || kind == CffFixture::ExplicitDefaults) {
        const uint16_t a = b.sid("A"), bee = b.sid("B");
        // Charset format 0: a zero byte, then one SID per glyph after .notdef, high byte first.
        b.charset = {0, uint8_t(a >> 8), uint8_t(a), uint8_t(bee >> 8), uint8_t(bee)};
        b.charstrings = {cfftest::cs("endchar"),
                         cfftest::cs("50 100 0 rmoveto 400 hlineto 500 vlineto -400 hlineto endchar"),
                         cfftest::cs("20 100 700 rmoveto 200 -600 rlineto -400 0 rlineto endchar")};
        // Format 0 with a supplement: A at 65 and 97, B at 66; the other
        // font keeps the Standard Encoding (A at 65, B at 66).
        if (kind == CffFixture::Custom)
            b.encoding = {0x80, 2, 65, 66, 1, 97, uint8_t(a >> 8), uint8_t(a)};
        cfftest::addBasicDictEntries(b);
        if (kind == CffFixture::ExplicitDefaults) {
            // The leading charstring operands now give 600 for A (550 + 50) and 570 for B (550 +
            // 20); .notdef, with no operand, gets 0.
            b.defaultWidthX = 0;
            b.nominalWidthX = 550;
            const std::pair<const char*, int> texts[] = {{"1.000", 0}, {"Test notice", 1}, {"Regular", 4}};
            for (const auto& [value, op] : texts) {
                // In a DICT the operand comes before its operator, and a text is given by its SID.
                CffPutDictNumber(b.topExtra, b.sid(value));
                CffPutDictOp(b.topExtra, op);
            }
            CffPutDictNumber(b.privateExtra, 0);
            CffPutDictOp(b.privateExtra, CffEscaped(14));  // ForceBold
            CffPutDictNumber(b.privateExtra, 0);
            CffPutDictOp(b.privateExtra, 20);  // defaultWidthX
        }
    } else {
        const uint16_t count = kind == CffFixture::Standard ? kIsoAdobeCount : 2;
        b.predefinedCharset = 0;    // ISOAdobe
        b.predefinedEncoding = 0;   // Standard
        // CFF defines charset formats 0 to 2, so 9 cannot be read.
        if (kind == CffFixture::UnreadableCharset)
            b.charset = {9, 0, 1};
        b.charstrings.push_back(cfftest::cs("endchar"));
        for (uint16_t g = 1; g < count; ++g)
            b.charstrings.push_back(cfftest::cs("10 10 rmoveto 100 0 rlineto 0 100 rlineto endchar"));
    }
    return b.build();
}

std::vector<uint8_t> nameKeyedFont(CffFixture kind)
{
    const std::vector<uint8_t> cff = nameKeyedCff(kind);
    const bool threeGlyphs = kind == CffFixture::Custom || kind == CffFixture::ExplicitDefaults;
    // Must match the number of charstrings nameKeyedCff makes for the same kind.
    const uint16_t glyphs = threeGlyphs ? 3 : kind == CffFixture::Standard ? kIsoAdobeCount : 2;
    SfntBuilder font(0x4F54544F);  // 'OTTO'
    font.add("CFF ", cff);
    font.add("head", SfntBuilder::minimalHead());
    font.add("hhea", SfntBuilder::minimalHhea());
    font.add("maxp", SfntBuilder::minimalMaxp(glyphs));
    // FreeType opens a font only with its horizontal metrics: one long
    // metric, then a side bearing per further glyph.
    Bytes hmtx;
    // Every glyph gets the advance 500 here, whatever width its charstring gives.
    hmtx.u16(500).s16(0);
    for (uint16_t g = 1; g < glyphs; ++g)
        hmtx.s16(0);
    font.add("hmtx", hmtx.data());
    Bytes post;  // format 3: no glyph names
    // The 12 bytes of fields and 20 zeros make the 32 bytes of a format 3 table.
    post.u32(0x00030000).u32(0).s16(-100).s16(50).zeros(20);
    font.add("post", post.data());
    font.add("name", nameTable("Test"));
    return font.sortTags(true).build();
}

} // namespace cffnodes_test
