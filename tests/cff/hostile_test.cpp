// Hostile CFF data: malformed structures refused with their code, charstrings
// that overflow the bounds of the interpreter, and cut or corrupted real
// tables that must fail cleanly or read.
#include "cff_testutil.h"

#include "cff/cff_format.h"
#include "sfnt/sfnt_ttc.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <random>

using namespace cfftest;

namespace {

// Puts the charstring under test at glyph 1, behind a glyph 0 that is a bare endchar, so drawGlyph
// can read it by a fixed number.
CffBuilder oneGlyph(const std::string& charstring)
{
    CffBuilder b;
    b.charstrings = {cs("endchar"), cs(charstring)};
    return b;
}

// Reads glyph 1; the status and the path points delivered.
int drawGlyph(const CffBuilder& b, size_t* points = nullptr)
{
    Reader reader(b.build());
    // EXPECT rather than ASSERT, because the ASSERT_ macros return without a value and compile
    // only in void functions. A font that does not open gives -1, and points is then left as the
    // caller set it.
    EXPECT_EQ(reader.status, CFF_OK);
    if (reader.status != CFF_OK)
        return -1;
    Outline o;
    int r = reader.glyph(1, &o);
    // The points are counted whatever the glyph returned, so a test can see what was delivered
    // before a failure.
    if (points) {
        *points = 0;
        for (auto& c : o.contours)
            *points += c.size();
    }
    return r;
}

// Every glyph of bytes that read; never a crash.
void readEverything(const uint8_t* bytes, size_t length)
{
    Reader reader(bytes, length);
    // A damaged table may be refused here, but only with a known code, above 0 and below
    // CFF_ERR_COUNT.
    if (reader.status != CFF_OK) {
        EXPECT_GT(reader.status, 0);
        EXPECT_LT(reader.status, CFF_ERR_COUNT);
        return;
    }
    uint32_t n = uint32_t(reader.top->glyphCount);
    for (uint32_t g = 0; g < n; ++g) {
        Outline o;
        int r = reader.glyph(uint16_t(g), &o);
        // A damaged glyph may succeed or fail; the check rejects only values outside the range of
        // codes.
        EXPECT_GE(r, 0);
        EXPECT_LT(r, CFF_ERR_COUNT);
    }
}

} // namespace

// Each case runs its charstring as glyph 1 and compares the returned code. Tokens such as #1c
// stand for raw bytes, which lets a case stop inside a number: 1c announces two more bytes and
// gets one, ff announces four and gets two.
TEST(CffHostile, CharstringsBeyondTheBoundsAreRefused)
{
    std::string deep = "";
    struct Case {
        const char* what;
        std::string charstring;
        std::vector<std::string> subrs;
        int expected;
    } cases[] = {
        {"48 operands fit", "0 0 rmoveto " + [] {
             // 24 pairs make 48 operands, a full stack that still has to be accepted.
             std::string s;
             for (int i = 0; i < 24; ++i) s += "1 1 ";
             return s;
         }() + "rlineto endchar", {}, CFF_OK},
        {"49 operands overflow", [] {
             std::string s;
             for (int i = 0; i < 49; ++i) s += "1 ";
             return s;
         }() + "rlineto endchar", {}, CFF_ERR_STACK},
        {"operator without operands", "rmoveto endchar", {}, CFF_ERR_STACK},
        {"odd line operands", "0 0 rmoveto 1 2 3 rlineto endchar", {}, CFF_ERR_STACK},
        {"line before any move", "10 10 rlineto endchar", {}, CFF_ERR_CHARSTRING},
        {"number cut short", "0 0 rmoveto #1c #01", {}, CFF_ERR_CHARSTRING},
        {"fixed number cut short", "0 0 rmoveto #ff #00 #01", {}, CFF_ERR_CHARSTRING},
        {"escape at the end", "0 0 rmoveto #0c", {}, CFF_ERR_CHARSTRING},
        {"hint mask past the end", "1 2 3 4 5 6 7 8 9 10 hstemhm hintmask", {}, CFF_ERR_CHARSTRING},
        {"subroutine calls itself", "-107 callsubr endchar", {"-107 callsubr return"}, CFF_ERR_SUBR_DEPTH},
        {"nine levels of nesting", "-107 callsubr endchar",
         {"-106 callsubr return", "-105 callsubr return", "-104 callsubr return", "-103 callsubr return",
          "-102 callsubr return", "-101 callsubr return", "-100 callsubr return", "-99 callsubr return",
          "0 0 rmoveto return"}, CFF_OK},
        {"subroutine number beyond the INDEX", "-100 callsubr endchar", {"return"}, CFF_ERR_SUBR_INDEX},
        {"no local subroutines", "0 callsubr endchar", {}, CFF_ERR_SUBR_INDEX},
        {"no global subroutines", "0 callgsubr endchar", {}, CFF_ERR_SUBR_INDEX},
        {"return outside a subroutine", "return", {}, CFF_ERR_CHARSTRING},
        {"transient index out of range", "1 32 put endchar", {}, CFF_ERR_CHARSTRING},
        {"index beyond the stack", "1 2 5 index endchar", {}, CFF_ERR_STACK},
        {"roll beyond the stack", "1 2 5 1 roll endchar", {}, CFF_ERR_STACK},
        {"seac of a code the font lacks", "0 0 65 194 endchar", {}, CFF_ERR_CHARSTRING},
        {"seac of a code beyond 255", "0 0 300 194 endchar", {}, CFF_ERR_CHARSTRING},
    };
    for (const Case& c : cases) {
        CffBuilder b = oneGlyph(c.charstring);
        // Push order gives the subroutine numbers. In an INDEX this small the operand is biased by
        // 107, so -107 calls entry 0 and -106 entry 1, while -100 asks for entry 7, which a list
        // of one lacks. The nine-level case walks entries 0 to 8 this way.
        for (const std::string& s : c.subrs)
            b.localSubrs.push_back(cs(s));
        EXPECT_EQ(drawGlyph(b), c.expected) << c.what;
    }
}

TEST(CffHostile, ExponentialSubroutineTreeStopsAtTheOperationLimit)
{
    // 20^10 calls if nothing stopped it. The longest glyphs of the installed
    // fonts run about 4,300 tokens (Linux Libertine), the CJK ones 2,400: a
    // hostile glyph stops after 65,536, a millisecond or two of work.
    Reader reader(callTreeFont(4));
    ASSERT_EQ(reader.status, CFF_OK);
    EXPECT_EQ(CffReadOperationCount(reader.reader), 0u);
    // The count runs on from glyph to glyph, so each turn takes a difference. Three glyphs through
    // one reader show that the limit starts afresh for each and that a refused glyph leaves the
    // reader usable.
    for (uint16_t g = 1; g <= 3; ++g) {
        Outline o;
        uint64_t before = CffReadOperationCount(reader.reader);
        EXPECT_EQ(reader.glyph(g, &o), CFF_ERR_CHARSTRING);
        uint64_t ran = CffReadOperationCount(reader.reader) - before;
        // The lower bound shows that the glyph ran up to the limit and did not stop at an earlier
        // error; the upper one allows 65,536 operations and the one that trips the limit.
        EXPECT_GT(ran, 60000u);
        EXPECT_LE(ran, 65537u);
        // What was drawn before the bound stays delivered.
        ASSERT_EQ(o.contours.size(), 1u);
        EXPECT_GT(o.contours[0].size(), 1000u);
    }
}

// An endchar with four operands composes a glyph from a base and an accent given by code, here 65
// for both. Code 65 leads to glyph 1, a composite that names itself again, so following it would
// never end.
TEST(CffHostile, SeacInsideAComponentIsRefused)
{
    CffBuilder b;
    b.charset = {0, 0, 34};  // glyph 1 "A", code 65 by the Standard Encoding
    b.charstrings = {cs("0 0 65 65 endchar"), cs("0 0 65 65 endchar")};
    Reader reader(b.build());
    ASSERT_EQ(reader.status, CFF_OK);
    Outline o;
    EXPECT_EQ(reader.glyph(0, &o), CFF_ERR_CHARSTRING);
}

TEST(CffHostile, PointsBeforeAFailureStayDelivered)
{
    size_t points = 0;
    // The move and two lines give three points; the last rlineto has an odd operand count and
    // fails without adding one.
    EXPECT_EQ(drawGlyph(oneGlyph("0 0 rmoveto 10 0 rlineto 0 10 rlineto 1 2 3 rlineto"), &points), CFF_ERR_STACK);
    EXPECT_EQ(points, 3u);
}

TEST(CffHostile, MalformedStructuresAreRefusedWithTheirCode)
{
    // The unpatched font has to open first, otherwise a refusal below could come from something
    // other than the patch.
    std::vector<uint8_t> good = oneGlyph("0 0 rmoveto 10 10 rlineto endchar").build();
    Reader ok(good);
    ASSERT_EQ(ok.status, CFF_OK);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int expected;
    };
    std::vector<Case> cases;
    cases.push_back({"no bytes", {}, CFF_ERR_STREAM});
    // Overwrites bytes in a fresh copy of the good font and keeps its length, so the patch must
    // end inside it. Bytes 0 to 3 are the header; the Name INDEX follows, with its count at 4 and
    // its offset size at 6.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> v = good;
        for (size_t i = 0; i < bytes.size(); ++i)
            v[at + i] = bytes[i];
        return v;
    };
    cases.push_back({"major version 2", patched(0, {2}), CFF_ERR_HEADER});
    cases.push_back({"header size beyond the data", patched(2, {0xff}), CFF_ERR_HEADER});
    cases.push_back({"offset size 5", patched(3, {5}), CFF_ERR_HEADER});
    cases.push_back({"Name INDEX count beyond the data", patched(4, {0x7f, 0xff}), CFF_ERR_INDEX});
    cases.push_back({"Name INDEX offset size 0", patched(6, {0}), CFF_ERR_INDEX});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 4), CFF_ERR_INDEX});
    {
        CffBuilder b = oneGlyph("endchar");
        b.charset = {3, 0, 1};
        cases.push_back({"charset format 3", b.build(), CFF_ERR_CHARSET});
        // Back to a valid charset, because charset and encoding errors share one code and a bad
        // charset would hide the encoding cases.
        b.charset = {0, 0, 1};
        b.encoding = {2, 0};
        cases.push_back({"encoding format 2", b.build(), CFF_ERR_CHARSET});
        // 0x80 is format 0 with the supplement bit: no codes, then 5 supplements of three bytes
        // each, for which only two bytes are given.
        b.encoding = {0x80, 0, 5, 1, 0};
        cases.push_back({"supplements cut", b.build(), CFF_ERR_CHARSET});
    }
    {
        CffBuilder b = oneGlyph("endchar");
        b.privateExtra = {0x1e, 0x12};  // a real number without its end nibble
        cases.push_back({"DICT real without its end", b.build(), CFF_ERR_DICT});
        b.privateExtra = {139, 139};    // operands without an operator
        cases.push_back({"DICT operands without operator", b.build(), CFF_ERR_DICT});
    }
    {
        // Subrs offset far beyond the data.
        CffBuilder b = oneGlyph("endchar");
        CffPutDictInt5(b.privateExtra, 100000);
        // Operator 19 is Subrs, whose offset counts from the start of the Private DICT.
        CffPutDictOp(b.privateExtra, 19);
        cases.push_back({"Subrs beyond the data", b.build(), CFF_ERR_INDEX});
    }
    for (const Case& c : cases) {
        Reader reader(c.bytes);
        EXPECT_EQ(reader.status, c.expected) << c.what;
    }
}

namespace {

// Copies the CFF table of the collection's first font, so the result does not depend on the file
// object freed here. On failure it comes back empty, which callers must check with an ASSERT.
std::vector<uint8_t> realTable()
{
    TTCFile* ttc = nullptr;
    std::string path = vorna::test::fontPath("NotoSansCJK-Regular.ttc");
    EXPECT_FALSE(path.empty());
    std::vector<uint8_t> bytes;
    if (TTCRead(&ttc, path.c_str()) == SFNT_OK) {
        if (const SfntTableEntry* e = cffTable(ttc->header->fonts[0]))
            bytes.assign(e->data, e->data + e->length);
        TTCFreeTables(ttc);
    }
    TTCFree(&ttc);
    return bytes;
}

} // namespace

// Cuts of a real table at every length of its first structures and then at
// spread points through its charstrings: each reads or fails with a code.
TEST(CffHostile, CutRealTableFailsCleanly)
{
    std::vector<uint8_t> table = realTable();
    ASSERT_GT(table.size(), 1000000u);
    std::vector<size_t> cuts;
    for (size_t n = 0; n < 400; ++n)
        cuts.push_back(n);
    // For a table of 1,000,000 bytes the step is 10,310, which gives 97 cuts. The full length is
    // not among them.
    for (size_t n = 400; n < table.size(); n += table.size() / 97 + 1)
        cuts.push_back(n);
    int read = 0;
    for (size_t n : cuts) {
        // A private copy of the cut, so that reading past it is caught.
        std::vector<uint8_t> cut(table.begin(), table.begin() + long(n));
        Reader reader(cut);
        if (reader.status != CFF_OK) {
            EXPECT_LT(reader.status, CFF_ERR_COUNT) << n;
            continue;
        }
        ++read;
        for (uint32_t g = 0; g < uint32_t(reader.top->glyphCount); g += 7) {
            Outline o;
            int r = reader.glyph(uint16_t(g), &o);
            EXPECT_LT(r, CFF_ERR_COUNT);
        }
    }
    // This font keeps its font dictionaries after the charstrings, so no cut opens.
    EXPECT_EQ(read, 0);
    // The uncut table opens, so the refusals above come from the cuts.
    Reader whole(table);
    EXPECT_EQ(whole.status, CFF_OK);
}

TEST(CffHostile, CorruptedTablesFailCleanly)
{
    std::vector<std::vector<uint8_t>> seeds;
    {
        CffBuilder b = oneGlyph("0 0 rmoveto 10 10 rlineto 20 20 30 30 40 40 rrcurveto endchar");
        b.localSubrs = {cs("1 1 rlineto return")};
        b.globalSubrs = {cs("2 2 rlineto return")};
        // Format 1 with one range: SID 34 and none after it, which covers glyph 1.
        b.charset = {1, 0, 34, 0};
        // Format 0 with a supplement: code 65 for glyph 1, then code 97 for SID 34. Together with
        // both kinds of subroutines this gives the random bytes many structures to hit.
        b.encoding = {0x80, 1, 65, 1, 97, 0, 34};
        seeds.push_back(b.build());
    }
    std::vector<uint8_t> table = realTable();
    ASSERT_FALSE(table.empty());
    // The head of the real table with its dictionaries and first charstrings.
    Reader reader(table);
    ASSERT_EQ(reader.status, CFF_OK);
    WriteResult cut = rewrite(reader, 0x70, [](void*, uint16_t tag, CffGlyphCallbacks*) { return tag < 12 ? 1 : 0; });
    ASSERT_EQ(cut.status, CFF_OK);
    seeds.push_back(cut.bytes);
    // A fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(1234);
    for (const auto& seed : seeds) {
        // Each round damages a new copy of the seed, so errors do not pile up. It writes one to
        // four bytes, and a write may hit the same place twice or store the value already there.
        for (int round = 0; round < 1500; ++round) {
            std::vector<uint8_t> bytes = seed;
            int flips = 1 + int(random() % 4);
            for (int k = 0; k < flips; ++k)
                bytes[random() % bytes.size()] = uint8_t(random());
            readEverything(bytes.data(), bytes.size());
        }
    }
}
