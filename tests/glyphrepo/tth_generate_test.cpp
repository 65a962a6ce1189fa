// The instruction generator over hand-made hinted glyphs: whole programs
// checked byte by byte, the push packing, and refused or overflowing input.
#include "tth_fixtures.h"

#include "glyphrepo/tth_generate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace gtest_tth;
using Bytes = std::vector<uint8_t>;

namespace {

struct Generated {
    int16_t status = -1;
    Bytes program;
    uint16_t stackElements = 0xFFFF;
    uint16_t instructionLength = 0xFFFF;
    bool nullProgram = false;
};

Generated generate(HintedGlyph& g, bool withTable = true)
{
    PXB_GLYPH_DESC* d = g.description(withTable);
    const std::vector<int16_t> kinds = g.kinds;
    uint8_t* program = reinterpret_cast<uint8_t*>(&g);   // must be replaced
    TthGlyphRecord record = {};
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
    const Bytes expected = {0x40, 0x12, 0x02, 0x01, 0x01, 0x03, 0x00, 0x00, 0x0E, 0x03, 0x02, 0x02, 0x01, 0x00, 0x01,
                            0x05, 0x01, 0x00, 0x01, 0x00, 0x2B, 0x2A, 0x2B, 0x3F, 0x3C, 0x3F, 0x3C, 0x31, 0x30};
    Generated out = generate(g);
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(out.program, expected);
    EXPECT_EQ(out.stackElements, 18);
    EXPECT_EQ(out.instructionLength, 29);
    // Same input, same bytes.
    EXPECT_EQ(generate(g).program, expected);
}
