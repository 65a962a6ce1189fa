// The instruction generator over hand-made hinted glyphs: whole programs
// checked byte by byte, the push packing, and refused or overflowing input.
#include "tth_fixtures.h"

#include "glyphrepo/tth_generate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace gtest_tth;
using Bytes = std::vector<uint8_t>;

namespace {

// The defaults are values that no test expects, so a field that was never filled in cannot pass
// for a real result.
struct Generated {
    int16_t status = -1;
    Bytes program;
    uint16_t stackElements = 0xFFFF;
    uint16_t instructionLength = 0xFFFF;
    bool nullProgram = false;
};

// Takes the description itself, so a test may change the glyph up to this call and may call again
// on the same glyph. The program is copied into the result and then freed, which leaves callers
// nothing to release.
Generated generate(HintedGlyph& g, bool withTable = true)
{
    PXB_GLYPH_DESC* d = g.description(withTable);
    // The description points straight at the vector in g, so marks the generator writes into the
    // kinds show up there. This copy is what they are compared with after the run.
    const std::vector<int16_t> kinds = g.kinds;
    uint8_t* program = reinterpret_cast<uint8_t*>(&g);   // must be replaced
    TthGlyphRecord record = {};
    // A start value other than zero makes the later checks for 0 prove that the generator wrote
    // both fields, also when it returns no program.
    record.stackElements = record.instructionLength = 77;
    Generated out;
    out.status = tthGenerateInstructions(&g.hints, d, &program, &record);
    out.nullProgram = program == nullptr;
    if (program)
        out.program.assign(program, program + record.instructionLength);
    std::free(program);
    out.stackElements = record.stackElements;
    out.instructionLength = record.instructionLength;
    EXPECT_EQ(g.kinds, kinds) << "the analysis marks must not stay in the kinds";
    return out;
}

// The square of the worked example: TrueType points 0 (100, 0), 1 (100, 700),
// 2 (200, 700), 3 (200, 0); zones 0 and 700; one stem of 100.
HintedGlyph square()
{
    HintedGlyph g({{{100, 0}, {100, 700}, {200, 700}, {200, 0}}});
    g.setStems({100}, 0, 0, 64, 64);
    g.setHeights({0, 700});
    return g;
}

} // namespace

TEST(TthGenerate, WorkedExampleSquare)
{
    HintedGlyph g = square();
    g.record(TTH_HINT_Y_ZONE_ANCHOR, {0, 0, 1, 1}).record(TTH_HINT_X_ALIGN, {0}).record(TTH_HINT_X_LINK, {3, 0, 0});
    // NPUSHB pushes 18 bytes, and the code takes them from the end. The first CALL takes function
    // 0, then k = 1 and points 0 and 1. LOOPCALL takes function 5 and count 1, then reference 0, k
    // = 1, CVT 2 and points 2 and 3. The second CALL takes function 14, the switch to y. MIAP then
    // takes CVT 0 and point 0, ALIGNRP point 3, MIAP CVT 1 and point 1, ALIGNRP point 2. Both IUP
    // instructions take nothing, so the stack ends empty.
    const Bytes expected = {0x40, 0x12, 0x02, 0x01, 0x01, 0x03, 0x00, 0x00, 0x0E, 0x03, 0x02, 0x02, 0x01, 0x00, 0x01,
                            0x05, 0x01, 0x00, 0x01, 0x00, 0x2B, 0x2A, 0x2B, 0x3F, 0x3C, 0x3F, 0x3C, 0x31, 0x30};
    Generated out = generate(g);
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(out.program, expected);
    // All values are pushed before the first instruction takes one, so the deepest stack equals
    // the number of values: 2 push bytes, 18 values and 9 instructions make the 29 bytes.
    EXPECT_EQ(out.stackElements, 18);
    EXPECT_EQ(out.instructionLength, 29);
    // Same input, same bytes.
    EXPECT_EQ(generate(g).program, expected);
}

namespace {

// Points on one diagonal line: all weightless, so no candidates and no code
// from the steps.
HintedGlyph diagonal()
{
    return HintedGlyph({{{0, 0}, {10, 10}, {20, 20}, {30, 30}}});
}

} // namespace

TEST(TthGenerate, WithoutHintsNoProgram)
{
    // No hint table at all.
    HintedGlyph plain = square();
    // The glyph still has stems and heights here; only the hint table pointer is null, and that
    // alone is enough for success without a program.
    Generated none = generate(plain, false);
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.nullProgram);
    EXPECT_EQ(none.stackElements, 0);
    EXPECT_EQ(none.instructionLength, 0);
    // A table that yields nothing and no zones: SVTCA[0] IUP[1] IUP[0] is dropped.
    HintedGlyph empty = diagonal();
    // One record keeps the table from being empty, so this goes past the case without a table and
    // reaches the point where a program of bare framing is dropped.
    empty.record(TTH_HINT_SIDE_A, {1});
    Generated dropped = generate(empty);
    EXPECT_EQ(dropped.status, 0);
    EXPECT_TRUE(dropped.nullProgram);
    EXPECT_EQ(dropped.instructionLength, 0);
    // With zones the switch to y is font function 14.
    HintedGlyph zoned = diagonal();
    zoned.setHeights({0});
    zoned.record(TTH_HINT_SIDE_A, {1});
    Generated five = generate(zoned);
    ASSERT_EQ(five.status, 0);
    // PUSHB pushes 14, CALL takes it, then IUP runs for x and for y. The call counts as content,
    // so this program is kept although no point is moved by a hint.
    EXPECT_EQ(five.program, (Bytes{0xB0, 0x0E, 0x2B, 0x31, 0x30}));
    EXPECT_EQ(five.stackElements, 1);
}

TEST(TthGenerate, MinimumDistances)
{
    struct Case {
        int16_t x, y;
        Bytes program;
    };
    // 64 is one pixel in 26.6 units and the TrueType default for the minimum distance, so SMD
    // (0x1A) is needed only on a change. In the second case 96 is pushed last and taken first, for
    // x; 64 must then be set again for y, because the graphics state would still hold 96. In the
    // third case x keeps the default and the only SMD follows SVTCA.
    const Case cases[] = {
        {64, 64, {}},
        // 96 before the x pass, 64 before the y pass.
        {96, 64, {0xB1, 0x40, 0x60, 0x1A, 0x00, 0x1A, 0x31, 0x30}},
        {64, 32, {0xB0, 0x20, 0x00, 0x1A, 0x31, 0x30}},
    };
    for (const Case& c : cases) {
        HintedGlyph g = diagonal();
        // setStems takes the y distance before the x distance, the reverse of the order in Case.
        g.setStems({}, 0, 0, c.y, c.x);
        g.record(TTH_HINT_SIDE_A, {1});
        Generated out = generate(g);
        ASSERT_EQ(out.status, 0) << c.x << " " << c.y;
        EXPECT_EQ(out.program, c.program) << c.x << " " << c.y;
        EXPECT_EQ(out.nullProgram, c.program.empty());
    }
}

TEST(TthPushes, RunsByWidthAndLength)
{
    // Packs into a buffer far larger than the cases need, so room plays no part here, and cuts it
    // to the reported length. A wrong length therefore fails the comparison as well.
    auto pack = [](const std::vector<int16_t>& values) {
        Bytes program(2000, 0xEE);
        int32_t length = 0;
        EXPECT_EQ(tthPackPushes(values.data(), int32_t(values.size()), program.data(),
                                program.data() + program.size(), &length),
                  0);
        program.resize(size_t(length));
        return program;
    };
    // Counts up from 1 so that each value is distinct and a wrong push order shows.
    auto seq = [](int n) {
        std::vector<int16_t> v;
        for (int i = 1; i <= n; ++i)
            v.push_back(int16_t(i));
        return v;
    };
    struct Case {
        const char* what;
        std::vector<int16_t> values;
        Bytes expected;
    };
    // Values are listed in the order the instructions take them, so the last goes out first and
    // the first ends on top of the stack. Runs of up to 8 carry their count in the opcode (0xB0 or
    // 0xB8 plus count - 1); longer ones use 0x40 or 0x41 and a count byte. Only 0 to 255 fits a
    // byte push: -300 becomes the word 0xFED4 and forces a new byte run after it.
    const Case cases[] = {
        {"one byte", {5}, {0xB0, 5}},
        {"eight bytes, last value first", seq(8), {0xB7, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"nine bytes", seq(9), {0x40, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"256 is a word", {256}, {0xB8, 0x01, 0x00}},
        {"-1 is a word", {-1}, {0xB8, 0xFF, 0xFF}},
        {"a word splits byte runs", {1, -300, 2}, {0xB0, 2, 0xB8, 0xFE, 0xD4, 0xB0, 1}},
        {"255 is a byte", {255, 0}, {0xB1, 0, 255}},
        {"eight words", std::vector<int16_t>(8, 1000), {0xBF, 3, 0xE8, 3, 0xE8, 3, 0xE8, 3, 0xE8, 3, 0xE8, 3, 0xE8,
                                                          3, 0xE8, 3, 0xE8}},
        {"nine words", std::vector<int16_t>(9, -2), {0x41, 9, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF,
                                                       0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pack(c.values), c.expected) << c.what;

    // 300 bytes: the last 255 values go first.
    std::vector<int16_t> many;
    // The remainder keeps each value below 256, so only the count limit of 255 can split the run.
    for (int i = 0; i < 300; ++i)
        many.push_back(int16_t(i % 200));
    Bytes packed = pack(many);
    ASSERT_EQ(packed.size(), 2u + 255 + 2 + 45);
    EXPECT_EQ(packed[0], 0x40);
    EXPECT_EQ(packed[1], 255);
    EXPECT_EQ(packed[2], 299 % 200);
    // The first run holds values 299 down to 45 and ends at index 256. The second starts with its
    // own opcode and count at 257 and carries values 44 down to 0.
    EXPECT_EQ(packed[256], 45);
    EXPECT_EQ(packed[257], 0x40);
    EXPECT_EQ(packed[258], 45);
    EXPECT_EQ(packed[259], 44);
    EXPECT_EQ(packed.back(), 0);
}

TEST(TthPushes, RoomIsCheckedBeforeWriting)
{
    struct Case {
        const char* what;
        std::vector<int16_t> values;
        int32_t room;
        int16_t status;
    };
    // The status tells which part did not fit: the opcode with its count byte, or the values
    // behind it. The exact fit is PUSHB and 1, then PUSHW and the two bytes of 300, which makes 5.
    const Case cases[] = {
        {"no room for the opcode", {1}, 0, TTH_ERR_CODE_FULL},
        {"opcode but no value", {1}, 1, TTH_ERR_VALUES_FULL},
        {"NPUSHB needs two bytes", std::vector<int16_t>(9, 1), 1, TTH_ERR_CODE_FULL},
        {"a word needs two bytes", {300}, 2, TTH_ERR_VALUES_FULL},
        {"exact fit", {300, 1}, 5, TTH_OK},
    };
    for (const Case& c : cases) {
        // A guard byte behind the end must stay untouched.
        Bytes program(size_t(c.room) + 1, 0xEE);
        int32_t length = 0;
        EXPECT_EQ(tthPackPushes(c.values.data(), int32_t(c.values.size()), program.data(), program.data() + c.room,
                                &length),
                  c.status)
            << c.what;
        EXPECT_EQ(program.back(), 0xEE) << c.what;
        // The length has to stay within the room after a failure too, since it marks how far the
        // program is filled.
        EXPECT_LE(length, c.room) << c.what;
    }
    Bytes program(4, 0xEE);
    // One byte counts as already used, so 2 of the 3 are left. Three instructions are refused
    // without moving the length, which is why the next call can still place two at indexes 1 and
    // 2. The bytes on both sides keep their filler.
    int32_t length = 1;
    const uint8_t code[] = {0x31, 0x30, 0x30};
    EXPECT_EQ(tthAppendCode(code, 3, program.data(), program.data() + 3, &length), TTH_ERR_CODE_FULL);
    EXPECT_EQ(tthAppendCode(code, 2, program.data(), program.data() + 3, &length), TTH_OK);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(program, (Bytes{0xEE, 0x31, 0x30, 0xEE}));
}

TEST(TthGenerate, HostileHintDataIsRefused)
{
    struct Case {
        const char* what;
        void (*spoil)(HintedGlyph&);
        int16_t status;
    };
    // The square has 4 points and the repeated closing point, so valid indexes run from 0 to 4 and
    // 5 is the first one refused.
    const Case cases[] = {
        {"align point past the points", [](HintedGlyph& g) { g.record(TTH_HINT_X_ALIGN, {5}); }, TTH_ERR_BAD_HINTS},
        {"negative link reference", [](HintedGlyph& g) { g.record(TTH_HINT_Y_LINK, {1, -1, 0}); }, TTH_ERR_BAD_HINTS},
        {"single link target past the points",
         [](HintedGlyph& g) { g.record(TTH_HINT_X_SINGLE_LINK, {32000, 0, 0}); }, TTH_ERR_BAD_HINTS},
        {"pair's second point", [](HintedGlyph& g) { g.record(TTH_HINT_PAIR, {0, 9, 0, 0}); }, TTH_ERR_BAD_HINTS},
        {"CVT anchor point", [](HintedGlyph& g) { g.record(TTH_HINT_Y_CVT_ANCHOR, {7, 0}); }, TTH_ERR_BAD_HINTS},
        {"negative entry count",
         [](HintedGlyph& g) {
             g.record(TTH_HINT_Y_MARK, {0});
             // record() derives the count from the number of values, so a count that disagrees
             // with them has to be written afterwards.
             g.table[g.used - 1].count = -3;
         },
         TTH_ERR_BAD_HINTS},
        {"entries without values",
         [](HintedGlyph& g) {
             g.record(TTH_HINT_X_MARK, {});
             g.table[g.used - 1].count = 2;
         },
         TTH_ERR_BAD_HINTS},
        {"contour ends past the points", [](HintedGlyph& g) { g.ends[0] = 9; }, TTH_ERR_BAD_HINTS},
        {"zone set without heights",
         [](HintedGlyph& g) {
             g.description();
             g.hints.heights = nullptr;
         },
         TTH_ERR_BAD_HINTS},
        // Values that only name CVTs, zones or side lists are no indices.
        {"side list and zone values out of range",
         [](HintedGlyph& g) {
             g.record(TTH_HINT_SIDE_A, {999}).record(TTH_HINT_Y_ZONE_ANCHOR, {0, 999});
             g.record(TTH_HINT_Y_CVT_ANCHOR, {1, 999}).record(TTH_HINT_Y_LINK, {1, 0, 999});
         },
         TTH_OK},
    };
    for (const Case& c : cases) {
        HintedGlyph g = square();
        c.spoil(g);
        PXB_GLYPH_DESC* d = g.description();
        // description() has just pointed heights at the vector again, so the null must be put back
        // after it; the height count stays 2.
        if (std::string(c.what) == "zone set without heights")
            g.hints.heights = nullptr;
        uint8_t* program = nullptr;
        TthGlyphRecord record = {};
        record.stackElements = record.instructionLength = 77;
        const int16_t status = tthGenerateInstructions(&g.hints, d, &program, &record);
        EXPECT_EQ(status, c.status) << c.what;
        // After a refusal the caller must find no program and zero sizes, not the 77 set above. On
        // success the program is only released, because these cases are about acceptance and not
        // about bytes.
        if (status) {
            EXPECT_EQ(program, nullptr) << c.what;
            EXPECT_EQ(record.instructionLength, 0) << c.what;
            EXPECT_EQ(record.stackElements, 0) << c.what;
        }
        std::free(program);
    }
    // No hint set to read the stems from.
    HintedGlyph g = square();
    g.record(TTH_HINT_X_ALIGN, {0});
    uint8_t* program = nullptr;
    TthGlyphRecord record = {};
    // The description still refers to the glyph's hint set through zone_set, yet the missing
    // argument alone leads to the refusal.
    EXPECT_EQ(tthGenerateInstructions(nullptr, g.description(), &program, &record), TTH_ERR_BAD_HINTS);
    EXPECT_EQ(program, nullptr);
}

TEST(TthGenerate, FullStoresFailWithoutAProgram)
{
    // 5 description points: stores of 100 values and bytes. Each pair entry
    // takes 2 values and 2 instructions per direction.
    struct Case {
        int entries;
        int16_t status;
    };
    // Both directions share the stores, so 30 entries need 30 * 2 * 2 = 120 values against room
    // for 100. With 20 entries each store holds its part, but pushes and instructions have to go
    // into one program and come to at least 88 + 91 = 179 bytes.
    const Case cases[] = {
        {20, TTH_ERR_CODE_FULL},     // 88 values and 91 bytes fit the stores, not the program
        {30, TTH_ERR_VALUES_FULL},   // 120 values
        {5, TTH_OK},
    };
    for (const Case& c : cases) {
        HintedGlyph g = square();
        std::vector<int16_t> pairs;
        for (int e = 0; e < c.entries; ++e)
            pairs.insert(pairs.end(), {0, 2, 0, -1});
        g.record(TTH_HINT_PAIR, pairs);
        Generated out = generate(g);
        EXPECT_EQ(out.status, c.status) << c.entries;
        EXPECT_EQ(out.nullProgram, c.status != TTH_OK) << c.entries;
        if (c.status) {
            EXPECT_EQ(out.instructionLength, 0);
            EXPECT_EQ(out.stackElements, 0);
        }
    }
}

TEST(TthGenerate, ProgramLongerThanTheGlyphFormatHoldsIsRefused)
{
    // 10000 points give stores of 200000, but a glyph counts at most 65535
    // instruction bytes: 8000 pairs of word-sized point numbers pass that.
    std::vector<P> zigzag;
    for (int i = 0; i < 5000; ++i) {
        zigzag.push_back({float(i * 10), 0});
        zigzag.push_back({float(i * 10), 100});
    }
    HintedGlyph g({zigzag});
    std::vector<int16_t> pairs;
    // Point numbers from 1000 up need word pushes. Over both directions that is 8000 * 2 * 2 =
    // 32000 values or 64000 bytes, and 32000 instruction bytes on top pass 65535, while each store
    // stays far from full.
    for (int e = 0; e < 8000; ++e)
        pairs.insert(pairs.end(), {int16_t(1000 + e % 100), int16_t(3000 + e % 100), 0, -1});
    g.record(TTH_HINT_PAIR, pairs);
    Generated out = generate(g);
    EXPECT_EQ(out.status, TTH_ERR_CODE_FULL);
    EXPECT_TRUE(out.nullProgram);
}
