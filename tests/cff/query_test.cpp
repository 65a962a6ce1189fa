// The single-fact queries over CFF bytes: charset codes of every charset
// form checked against the reader, glyph names, and tables cut short or
// pointing past their end.
#include "cff_testutil.h"

#include "cff/cff_format.h"
#include "cff/cff_query.h"
#include "sfnt/sfnt_ttc.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace cfftest;

namespace {

// The queries look at the table's structure and not at outlines, so a bare endchar is enough for
// each glyph.
CffBuilder glyphs(size_t count)
{
    CffBuilder b;
    b.charstrings.assign(count, cs("endchar"));
    return b;
}

// Adds the ROS operator (12 30), which marks a font as CID-keyed. Its operands go in ahead of it
// in a fixed order: registry, ordering, supplement. The first two are string numbers that sid()
// hands out.
void makeCidKeyed(CffBuilder& b)
{
    CffPutDictNumber(b.topExtra, b.sid("Adobe"));
    CffPutDictNumber(b.topExtra, b.sid("Identity"));
    CffPutDictNumber(b.topExtra, 0);
    CffPutDictOp(b.topExtra, CffEscaped(30));
}

// Rewrites the 5-byte operand of op in the Top DICT (the builder writes
// every locator in that form).
void patchOperand(std::vector<uint8_t>& bytes, int op, int32_t value)
{
    // 29 introduces a four-byte integer in a DICT, so the operator stands five bytes after it. The
    // scan starts at the first byte of the table and takes the first match, and op must be a
    // one-byte operator.
    for (size_t i = 0; i + 5 < bytes.size(); ++i)
        if (bytes[i] == 29 && bytes[i + 5] == op) {
            // High byte first: 300 is stored as 00 00 01 2c, and -5 as ff ff ff fb.
            for (int k = 0; k < 4; ++k)
                bytes[i + 1 + k] = uint8_t(uint32_t(value) >> (24 - 8 * k));
            return;
        }
    ADD_FAILURE() << "no operand of " << op;
}

// The charset entry of every glyph, UINT32_MAX where the query fails.
std::vector<uint32_t> codesOf(const std::vector<uint8_t>& bytes)
{
    // Runs both charset queries over the same bytes and checks that they agree before returning
    // the codes, so each caller tests the two at once.
    CffTopFacts facts;
    EXPECT_EQ(CffQueryTop(bytes.data(), uint32_t(bytes.size()), &facts), CFF_OK);
    std::vector<uint32_t> codes;
    for (uint32_t g = 0; g < facts.glyphCount; ++g) {
        uint32_t code = 0;
        const int r = CffQueryCharsetCode(bytes.data(), uint32_t(bytes.size()), facts, g, &code);
        codes.push_back(r == CFF_OK ? code : UINT32_MAX);
    }
    // Glyph numbers end at glyphCount - 1; the count itself is already out of range.
    uint32_t code = 0;
    EXPECT_EQ(CffQueryCharsetCode(bytes.data(), uint32_t(bytes.size()), facts, facts.glyphCount, &code),
              CFF_ERR_NO_GLYPH);
    // The whole list in one walk answers the same.
    std::vector<uint32_t> all(facts.glyphCount, UINT32_MAX);
    // The list starts out filled with UINT32_MAX, so an entry the walk does not reach compares
    // equal to one whose single query failed.
    CffQueryCharsetCodes(bytes.data(), uint32_t(bytes.size()), facts, all.data(), facts.glyphCount);
    EXPECT_EQ(all, codes);
    // The list has room for glyphCount entries only, so the call must refuse the larger count
    // before it stores the extra one.
    EXPECT_EQ(CffQueryCharsetCodes(bytes.data(), uint32_t(bytes.size()), facts, all.data(), facts.glyphCount + 1),
              CFF_ERR_NO_GLYPH);
    return codes;
}

// The names the reader gives the glyphs of a name-keyed font.
std::vector<std::string> readerNames(const std::vector<uint8_t>& bytes)
{
    Reader reader(bytes);
    EXPECT_EQ(reader.status, CFF_OK);
    std::vector<std::string> names;
    if (reader.status != CFF_OK)
        return names;
    // The beg callback stores the glyph's info here through indirect_ctx, since a lambda used as a
    // plain function pointer cannot capture. It returns CFF_GLYPH_SKIP because the name is known
    // by then and the path is not needed.
    CffGlyphInfo* info = nullptr;
    Outline o;
    CffGlyphCallbacks cb = collector(&o);
    cb.indirect_ctx = &info;
    cb.beg = [](CffGlyphCallbacks* c, CffGlyphInfo* i) {
        *static_cast<CffGlyphInfo**>(c->indirect_ctx) = i;
        return int(CFF_GLYPH_SKIP);
    };
    for (int g = 0; g < reader.top->glyphCount; ++g) {
        // Cleared for each glyph, so that one whose beg is not called shows up as "?" and not
        // under the name of the glyph before it.
        info = nullptr;
        EXPECT_EQ(CffReadGetGlyphByTag(reader.reader, uint16_t(g), &cb), CFF_OK);
        names.push_back(info && info->gname.ptr ? info->gname.ptr : "?");
    }
    return names;
}

// Slots for CffQueryGlyphNames, which fills them with strings the caller has to free. The
// destructor does that even when an ASSERT leaves the test early; slots still null are harmless to
// free. Do not copy a Names, as both copies would free the same strings.
struct Names {
    std::vector<char*> names;
    explicit Names(size_t count) : names(count, nullptr) {}
    ~Names()
    {
        for (char* n : names)
            std::free(n);
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        // Makes an unfilled slot visible in a comparison, and keeps a null pointer out of
        // std::string.
        for (const char* n : names)
            out.push_back(n ? n : "(none)");
        return out;
    }
};

} // namespace

// Checks the codes against hand-written lists, then turns the SIDs into text and compares that
// with the names the reader reports.
TEST(CffQuery, CharsetCodesOfEveryFormAgreeWithTheReader)
{
    struct Case {
        const char* what;
        size_t glyphs;
        std::vector<uint8_t> charset;
        // Number of the built-in charset to use when the charset bytes are empty: 0 ISOAdobe, 1
        // Expert, 2 Expert Subset.
        int predefined;
        bool cid;
        std::vector<uint32_t> codes;
    };
    // Glyph 0 is not stored in a charset and has code 0. Format 0 lists one code per glyph: 01 87
    // is 391. Format 1 gives a first code and how many follow it: 00 0a 1 yields 10 and 11, then
    // 01 00 0 yields 256. Format 2 does the same with a two-byte count. Without a charset, a CID
    // font uses the glyph number as the CID.
    const Case cases[] = {
        {"format 0", 3, {0, 0x01, 0x87, 0x00, 0x05}, 0, false, {0, 391, 5}},
        {"format 1, second range", 4, {1, 0x00, 0x0a, 1, 0x01, 0x00, 0}, 0, false, {0, 10, 11, 256}},
        {"format 2, one long range", 4, {2, 0x00, 0x14, 0x00, 0x02}, 0, false, {0, 20, 21, 22}},
        {"ISOAdobe", 4, {}, 0, false, {0, 1, 2, 3}},
        {"Expert: SIDs, not rows", 4, {}, 1, false, {0, 1, 229, 230}},
        {"Expert Subset", 4, {}, 2, false, {0, 1, 231, 232}},
        {"CID format 2", 4, {2, 0x12, 0x34, 0x00, 0x02}, 0, true, {0, 0x1234, 0x1235, 0x1236}},
        {"CID without a charset", 3, {}, 0, true, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CffBuilder b = glyphs(c.glyphs);
        b.sid("alpha");  // SID 391
        b.charset = c.charset;
        b.predefinedCharset = c.predefined;
        if (c.cid)
            makeCidKeyed(b);
        const std::vector<uint8_t> bytes = b.build();
        EXPECT_EQ(CffQueryIsCidKeyed(bytes.data(), uint32_t(bytes.size())), c.cid);
        EXPECT_EQ(codesOf(bytes), c.codes);
        // The codes of a CID-keyed font are CIDs, which have no text to look up.
        if (c.cid)
            continue;
        // The reader names every glyph from the same charset.
        CffTopFacts facts;
        ASSERT_EQ(CffQueryTop(bytes.data(), uint32_t(bytes.size()), &facts), CFF_OK);
        std::vector<std::string> ours;
        for (uint32_t code : c.codes) {
            const char* text = nullptr;
            uint32_t length = 0;
            // Codes below 391 name standard strings; 391 is the first entry of the font's String
            // INDEX, here "alpha".
            ASSERT_TRUE(CffQuerySidText(facts, code, &text, &length)) << code;
            ours.emplace_back(text, length);
        }
        EXPECT_EQ(ours, readerNames(bytes));
    }
}

// The offset counts from the start of the table and leads to the format byte, which the comparison
// with the builder's bytes confirms.
TEST(CffQuery, CharsetOffsetOnlyForACharsetOfTheFontsOwn)
{
    CffBuilder own = glyphs(3);
    own.charset = {0, 0x00, 0x22, 0x00, 0x23};
    const std::vector<uint8_t> bytes = own.build();
    uint32_t offset = 0;
    ASSERT_TRUE(CffQueryCharsetOffset(bytes.data(), uint32_t(bytes.size()), &offset));
    // Must hold before std::equal, which would otherwise read past the end on a wrong offset.
    ASSERT_LE(offset + own.charset.size(), bytes.size());
    EXPECT_TRUE(std::equal(own.charset.begin(), own.charset.end(), bytes.begin() + offset));

    // In the Top DICT the values 0, 1 and 2 select a built-in charset and are not positions, so
    // there is no offset to report.
    for (int predefined : {0, 1, 2}) {
        CffBuilder b = glyphs(3);
        b.predefinedCharset = predefined;
        const std::vector<uint8_t> p = b.build();
        EXPECT_FALSE(CffQueryCharsetOffset(p.data(), uint32_t(p.size()), &offset)) << predefined;
    }
}

TEST(CffQuery, GlyphNamesOfANameKeyedFont)
{
    CffBuilder b = glyphs(4);
    // 0x22 is SID 34, the standard string "A"; 0x188 is 392 and 0x187 is 391, the second and first
    // custom strings.
    b.charset = {0, 0x00, 0x22, 0x01, 0x88, 0x01, 0x87};  // A, then the custom strings backwards
    b.sid("alpha");
    b.sid("beta");
    const std::vector<uint8_t> bytes = b.build();
    {
        // Two slots more than the font has glyphs; the surplus ones must stay null.
        Names names(6);
        ASSERT_EQ(CffQueryGlyphNames(bytes.data(), uint32_t(bytes.size()), names.names.data(), 6), CFF_OK);
        EXPECT_EQ(names.texts(), (std::vector<std::string>{".notdef", "A", "beta", "alpha", "(none)", "(none)"}));
        EXPECT_EQ(names.texts(), [&] {
            auto r = readerNames(bytes);
            r.push_back("(none)");
            r.push_back("(none)");
            return r;
        }());
    }
    {
        Names names(2);  // fewer slots than glyphs
        ASSERT_EQ(CffQueryGlyphNames(bytes.data(), uint32_t(bytes.size()), names.names.data(), 2), CFF_OK);
        EXPECT_EQ(names.texts(), (std::vector<std::string>{".notdef", "A"}));
    }
    // A custom SID beyond the String INDEX leaves its glyph unnamed.
    CffBuilder missing = glyphs(2);
    // 0x190 is SID 400, entry 9 of the String INDEX (400 - 391). The query still succeeds, because
    // one nameless glyph does not spoil the others.
    missing.charset = {0, 0x01, 0x90};
    const std::vector<uint8_t> m = missing.build();
    Names unnamed(2);
    ASSERT_EQ(CffQueryGlyphNames(m.data(), uint32_t(m.size()), unnamed.names.data(), 2), CFF_OK);
    EXPECT_EQ(unnamed.texts(), (std::vector<std::string>{".notdef", "(none)"}));

    // Glyphs of a CID-keyed font have no names, so the query refuses the font and leaves the slots
    // untouched.
    CffBuilder cid = glyphs(2);
    makeCidKeyed(cid);
    const std::vector<uint8_t> c = cid.build();
    Names none(2);
    EXPECT_EQ(CffQueryGlyphNames(c.data(), uint32_t(c.size()), none.names.data(), 2), CFF_ERR_CHARSET);
    EXPECT_EQ(none.texts(), (std::vector<std::string>{"(none)", "(none)"}));
}

// Every cut of a table in a block of exactly its size (the sanitizer sees any
// read past it): the top fails until the CharStrings INDEX is whole, and no
// query crashes.
// The name a reader of the whole table keeps for the first font (the
// FontName of a name-keyed font; the CIDFontName of a CID-keyed one is
// checked on a real font below).
TEST(CffQuery, FontNameIsTheNameTheReaderKeeps)
{
    struct Case {
        const char* what;
        std::string name;
        const char* expected;
    };
    // The second name needs its length spelled out, as a string built from the bare literal would
    // end at the NUL. An empty name counts as found, with length 0.
    const Case cases[] = {
        {"plain", "Vorna-Regular", "Vorna-Regular"},
        {"cut at a NUL byte", std::string("Abc\0def", 7), "Abc"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CffBuilder b = glyphs(3);
        b.name = c.name;
        const std::vector<uint8_t> bytes = b.build();
        const char* text = nullptr;
        uint32_t textLength = 0;
        ASSERT_TRUE(CffQueryFontName(bytes.data(), uint32_t(bytes.size()), &text, &textLength));
        EXPECT_EQ(std::string(text, textLength), c.expected);
        Reader reader(bytes);
        ASSERT_EQ(reader.status, CFF_OK);
        // For a name-keyed font the reader keeps the name in the first entry of FDArray. The
        // pointer may be null for an empty name, so it is compared as "".
        const char* kept = reader.top->FDArray.array[0].FontName.ptr;
        EXPECT_STREQ(kept ? kept : "", c.expected);
    }
}

TEST(CffQueryHostile, EveryTruncationFailsCleanly)
{
    CffBuilder b = glyphs(5);
    // Format 1 with SID 34 and three more after it, which covers glyphs 1 to 4 with 34 to 37.
    b.charset = {1, 0x00, 0x22, 3};
    const std::vector<uint8_t> full = b.build();
    CffTopFacts whole;
    ASSERT_EQ(CffQueryTop(full.data(), uint32_t(full.size()), &whole), CFF_OK);
    int refused = 0;
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<uint8_t> part(full.begin(), full.begin() + cut);
        // The empty cut is passed as a null pointer, so length 0 with no data is tested too.
        const uint8_t* data = part.empty() ? nullptr : part.data();
        CffTopFacts facts;
        const int r = CffQueryTop(data, uint32_t(cut), &facts);
        // Once the top is refused, the other queries have to refuse the same bytes as well.
        if (r != CFF_OK) {
            ++refused;
            EXPECT_TRUE(r == CFF_ERR_HEADER || r == CFF_ERR_INDEX || r == CFF_ERR_DICT) << cut << ": " << r;
            EXPECT_FALSE(CffQueryIsCidKeyed(data, uint32_t(cut)));
            uint32_t offset;
            EXPECT_FALSE(CffQueryCharsetOffset(data, uint32_t(cut), &offset));
            char* names[5] = {};
            EXPECT_NE(CffQueryGlyphNames(data, uint32_t(cut), names, 5), CFF_OK);
            // Preset to values the query would not leave behind, to prove that a failing call
            // clears both outputs.
            const char* text = "unset";
            uint32_t textLength = 1;
            EXPECT_FALSE(CffQueryFontName(data, uint32_t(cut), &text, &textLength)) << cut;
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(textLength, 0u);
            continue;
        }
        // From here on the cut lies behind the CharStrings INDEX. The name and all codes must
        // still read, so this relies on the builder placing the charset ahead of that point.
        EXPECT_EQ(facts.glyphCount, 5u) << cut;
        const char* text = nullptr;
        uint32_t textLength = 0;
        ASSERT_TRUE(CffQueryFontName(data, uint32_t(cut), &text, &textLength)) << cut;
        EXPECT_EQ(std::string(text, textLength), "Test") << cut;
        uint32_t codes[5];
        for (uint32_t g = 0; g < 5; ++g) {
            uint32_t code = 0;
            EXPECT_EQ(CffQueryCharsetCode(data, uint32_t(cut), facts, g, &code), CFF_OK) << cut;
        }
        EXPECT_EQ(CffQueryCharsetCodes(data, uint32_t(cut), facts, codes, 5), CFF_OK) << cut;
    }
    // Keeps the test from passing with hardly any refusals, as it could if short cuts were
    // accepted.
    EXPECT_GT(refused, 40);
}

// Each case damages one place of a good font. A broken top makes every query fail, while a broken
// charset costs only codes and names.
TEST(CffQueryHostile, OffsetsPastTheEndAreRefused)
{
    CffBuilder b = glyphs(4);
    b.charset = {2, 0x00, 0x22, 0x00, 0x02};
    const std::vector<uint8_t> good = b.build();

    struct Case {
        const char* what;
        void (*mutate)(std::vector<uint8_t>&);
        int top;       // CffQueryTop
        int glyph3;    // CffQueryCharsetCode of glyph 3 when the top reads
    };
    // Operator 17 is CharStrings and 15 is charset. Cases that point at v.size() - n leave exactly
    // n bytes to read: with 3 bytes left, a count starting with 0x40 announces at least 16,384
    // charstrings and has one byte behind it.
    const Case cases[] = {
        {"header of another version", [](std::vector<uint8_t>& v) { v[0] = 2; }, CFF_ERR_HEADER, 0},
        {"header size past the end", [](std::vector<uint8_t>& v) { v[2] = 0xff; v.resize(0x80); },
         CFF_ERR_HEADER, 0},
        {"Name INDEX count past the end", [](std::vector<uint8_t>& v) { v[4] = 0x7f; }, CFF_ERR_INDEX, 0},
        {"CharStrings past the end",
         [](std::vector<uint8_t>& v) { patchOperand(v, 17, int32_t(v.size())); }, CFF_ERR_DICT, 0},
        {"CharStrings before the table", [](std::vector<uint8_t>& v) { patchOperand(v, 17, -5); }, CFF_ERR_DICT, 0},
        {"CharStrings INDEX cut at the end",
         [](std::vector<uint8_t>& v) { patchOperand(v, 17, int32_t(v.size()) - 3); v[v.size() - 3] = 0x40; },
         CFF_ERR_INDEX, 0},
        {"charset past the end", [](std::vector<uint8_t>& v) { patchOperand(v, 15, int32_t(v.size())); }, CFF_OK,
         CFF_ERR_CHARSET},
        {"format 0 charset running off the end",
         [](std::vector<uint8_t>& v) { patchOperand(v, 15, int32_t(v.size()) - 3); v[v.size() - 3] = 0; }, CFF_OK,
         CFF_ERR_CHARSET},
        {"format 2 range cut by the end",
         [](std::vector<uint8_t>& v) {
             // Format 2 starting at code 16, whose two-byte count has only one byte left.
             patchOperand(v, 15, int32_t(v.size()) - 4);
             std::memcpy(&v[v.size() - 4], "\x02\x00\x10\x00", 4);
         },
         CFF_OK, CFF_ERR_CHARSET},
        {"ranges covering too few glyphs",
         [](std::vector<uint8_t>& v) {
             patchOperand(v, 15, int32_t(v.size()) - 4);
             // Format 1 with the single code 16, which serves glyph 1; the data ends before glyphs
             // 2 and 3 get one.
             std::memcpy(&v[v.size() - 4], "\x01\x00\x10\x00", 4);
         },
         CFF_OK, CFF_ERR_CHARSET},
        {"unknown charset format",
         [](std::vector<uint8_t>& v) { patchOperand(v, 15, int32_t(v.size()) - 1); v.back() = 3; }, CFF_OK,
         CFF_ERR_CHARSET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.mutate(bytes);
        // Asks for a block without spare capacity, since a read into leftover room after the
        // shortening case might go unnoticed.
        bytes.shrink_to_fit();
        CffTopFacts facts;
        ASSERT_EQ(CffQueryTop(bytes.data(), uint32_t(bytes.size()), &facts), c.top);
        Names names(4);
        uint32_t offset = 0;
        const char* text = nullptr;
        uint32_t textLength = 0;
        // The name is refused along with the top, even where only the CharStrings offset is bad
        // and the Name INDEX is intact.
        EXPECT_EQ(CffQueryFontName(bytes.data(), uint32_t(bytes.size()), &text, &textLength), c.top == CFF_OK);
        if (c.top != CFF_OK) {
            EXPECT_FALSE(CffQueryCharsetOffset(bytes.data(), uint32_t(bytes.size()), &offset));
            EXPECT_EQ(CffQueryGlyphNames(bytes.data(), uint32_t(bytes.size()), names.names.data(), 4), c.top);
            continue;
        }
        uint32_t code = 0;
        EXPECT_EQ(CffQueryCharsetCode(bytes.data(), uint32_t(bytes.size()), facts, 3, &code), c.glyph3);
        // Names are filled in as far as the charset goes: the call succeeds and glyph 3 just stays
        // unnamed.
        ASSERT_EQ(CffQueryGlyphNames(bytes.data(), uint32_t(bytes.size()), names.names.data(), 4), CFF_OK);
        EXPECT_EQ(names.texts()[3], "(none)");
    }
}

TEST(CffQueryRealFont, NameAndCidsOfNotoSansCjkAgreeWithTheReader)
{
    const std::string path = vorna::test::fontPath("NotoSansCJK-Regular.ttc");
    TTCFile* ttc = nullptr;
    ASSERT_FALSE(path.empty()) << "fonts-noto-cjk must be installed";
    ASSERT_EQ(TTCRead(&ttc, path.c_str()), SFNT_OK);
    const SfntTableEntry* cff = cffTable(ttc->header->fonts[0]);
    ASSERT_NE(cff, nullptr);
    EXPECT_TRUE(CffQueryIsCidKeyed(cff->data, cff->length));
    CffTopFacts facts;
    ASSERT_EQ(CffQueryTop(cff->data, cff->length, &facts), CFF_OK);
    // The highest count a two-byte field can hold, so every glyph number fits the uint16_t the
    // reader takes.
    EXPECT_EQ(facts.glyphCount, 65535u);

    Reader reader(cff->data, cff->length);
    ASSERT_EQ(reader.status, CFF_OK);
    const char* name = nullptr;
    uint32_t nameLength = 0;
    ASSERT_TRUE(CffQueryFontName(cff->data, cff->length, &name, &nameLength));
    // Checked first because building a std::string from a null pointer is undefined.
    ASSERT_NE(reader.top->CIDFontName.ptr, nullptr);
    EXPECT_EQ(std::string(name, nameLength), reader.top->CIDFontName.ptr);
    CffGlyphInfo* info = nullptr;
    Outline o;
    CffGlyphCallbacks cb = collector(&o);
    cb.indirect_ctx = &info;
    // Hands over the glyph's info, which carries the CID, and skips the path.
    cb.beg = [](CffGlyphCallbacks* c, CffGlyphInfo* i) {
        *static_cast<CffGlyphInfo**>(c->indirect_ctx) = i;
        return int(CFF_GLYPH_SKIP);
    };
    int differing = 0, compared = 0;
    // Every 97th glyph gives 676 comparisons out of 65,535, which the lower bound of 600 below
    // confirms.
    for (uint32_t g = 0; g < facts.glyphCount; g += 97) {
        uint32_t cid = 0;
        ASSERT_EQ(CffQueryCharsetCode(cff->data, cff->length, facts, g, &cid), CFF_OK) << g;
        ASSERT_EQ(CffReadGetGlyphByTag(reader.reader, uint16_t(g), &cb), CFF_OK);
        ASSERT_NE(info, nullptr);
        // Mismatches are counted instead of reported one by one, so a systematic error gives a
        // single failure.
        differing += cid != info->cid;
        ++compared;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(compared, 600);
    // The queries and the reader work on cff->data, which belongs to these tables, so they are
    // released only after the last comparison.
    TTCFreeTables(ttc);
    TTCFree(&ttc);
}
