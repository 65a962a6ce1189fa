// Generated glyph programs run by FreeType's TrueType interpreter in pedantic
// mode, inside a font whose font program defines the functions the programs
// call with the arguments they are documented to take. A stack that runs
// short, a point or CVT out of range, or values left over at the end (checked
// by a tail appended to each program) fail the glyph load.
#include "glyf_fixtures.h"
#include "tth_fixtures.h"

#include "support/SfntBuilder.h"
#include "glyphrepo/tth_generate.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace gtest_tth;
using vorna::test::SfntBuilder;
using Bytes = std::vector<uint8_t>;

namespace {

enum : uint8_t {
    PUSHB1 = 0xB0, PUSHB2 = 0xB1, FDEF = 0x2C, ENDF = 0x2D, POP = 0x21, SWAP = 0x23, ADD = 0x60, SLOOP = 0x17,
    FLIPPT = 0x80, SZPS = 0x16, SVTCA_Y = 0x00, MDRP_GREY = 0xC4, MDRP_PLAIN = 0xC0, DEPTH = 0x24, IF = 0x58,
    EIF = 0x59, MDAP = 0x2E,
};

// Pops "k, then k + 1 points" as FLIPPT in a loop; glyph zone for the points.
const Bytes kPopPointGroup = {PUSHB1, 1, SZPS, PUSHB1, 1, ADD, SLOOP, FLIPPT};

Bytes fontProgram()
{
    std::vector<Bytes> bodies(15);
    bodies[0] = kPopPointGroup;                                              // k, points
    bodies[2] = {POP, POP, POP};                                             // lower, upper, point
    bodies[3] = {POP, POP, PUSHB1, 1, SZPS, SLOOP, FLIPPT};                  // lower, upper, count, points
    bodies[4] = bodies[5] = {POP, SWAP, POP};                                // reference, k, CVT, points
    bodies[4].insert(bodies[4].end(), kPopPointGroup.begin(), kPopPointGroup.end());
    bodies[5] = bodies[4];
    bodies[6] = {POP};                                                       // reference, k, points
    bodies[6].insert(bodies[6].end(), kPopPointGroup.begin(), kPopPointGroup.end());
    bodies[7] = bodies[6];
    bodies[8] = bodies[9] = {POP, POP, POP};                                 // reference, CVT, point
    bodies[10] = bodies[11] = {POP, POP};                                    // reference, point
    bodies[12] = {MDRP_GREY};
    bodies[13] = {MDRP_PLAIN};
    bodies[14] = {SVTCA_Y};
    Bytes fpgm;
    for (int f = 0; f < 15; ++f) {
        fpgm.insert(fpgm.end(), {PUSHB1, uint8_t(f), FDEF});
        fpgm.insert(fpgm.end(), bodies[f].begin(), bodies[f].end());
        fpgm.push_back(ENDF);
    }
    return fpgm;
}

// The glyph's TrueType bytes with the generated program and a tail that
// fails the load when values are left on the stack.
Bytes glyphWithProgram(const HintedGlyph& g, const Bytes& program)
{
    std::vector<gtest_glyf::Contour> contours;
    int32_t first = 0;
    for (int32_t end : g.ends) {
        gtest_glyf::Contour c;
        for (int32_t i = first; i < end; ++i)
            c.push_back({int(g.x[i]), int(g.y[i]), g.kinds[i] != 14});
        contours.push_back(c);
        first = end + 1;
    }
    Bytes code = program;
    code.insert(code.end(), {DEPTH, IF, PUSHB1, 200, MDAP, EIF});
    Bytes glyph = gtest_glyf::simpleGlyph(contours, uint16_t(code.size()));
    const size_t at = 10 + 2 * contours.size() + 2;
    std::copy(code.begin(), code.end(), glyph.begin() + long(at));
    return glyph;
}

Bytes fontWith(const Bytes& glyph)
{
    auto tables = gtest_glyf::tables({glyph});
    Bytes m = SfntBuilder::minimalMaxp(1, true);
    auto put = [&](size_t at, uint16_t v) {
        m[at] = uint8_t(v >> 8);
        m[at + 1] = uint8_t(v);
    };
    put(6, 100);    // maxPoints
    put(8, 10);     // maxContours
    put(14, 2);     // maxZones
    put(16, 16);    // maxTwilightPoints: zone heights as points of zone 0
    put(18, 0);     // maxStorage
    put(20, 15);    // maxFunctionDefs
    put(24, 1000);  // maxStackElements
    put(26, 4000);  // maxSizeOfInstructions
    vorna::test::Bytes cvt;
    for (int i = 0; i < 16; ++i)
        cvt.s16(i * 50);
    vorna::test::Bytes hmtx;
    hmtx.u16(500).s16(0);
    SfntBuilder font;
    font.add("head", SfntBuilder::minimalHead(1000, 1))
        .add("hhea", SfntBuilder::minimalHhea(1))
        .add("maxp", m)
        .add("hmtx", hmtx)
        .add("loca", tables.loca)
        .add("glyf", tables.glyf)
        .add("fpgm", fontProgram())
        .add("cvt ", cvt)
        .sortTags(true);
    return font.build();
}

// FT_Err_Ok when FreeType runs the glyph's program at every size tried.
int runProgram(const HintedGlyph& g, const Bytes& program)
{
    const Bytes file = fontWith(glyphWithProgram(g, program));
    FT_Face face = nullptr;
    int error = FT_New_Memory_Face(cfftest::freetype(), file.data(), FT_Long(file.size()), 0, &face);
    if (error)
        return 1000 + error;
    for (int pixels : {9, 16, 37}) {
        if ((error = FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))))
            break;
        if ((error = FT_Load_Glyph(face, 0, FT_LOAD_PEDANTIC | FT_LOAD_NO_AUTOHINT | FT_LOAD_NO_BITMAP)))
            break;
    }
    FT_Done_Face(face);
    return error;
}

Bytes generated(HintedGlyph& g)
{
    uint8_t* program = nullptr;
    TthGlyphRecord record = {};
    EXPECT_EQ(tthGenerateInstructions(&g.hints, g.description(), &program, &record), 0);
    Bytes out(program, program + record.instructionLength);
    std::free(program);
    EXPECT_FALSE(out.empty());
    return out;
}

HintedGlyph stairs()
{
    return HintedGlyph({{{0, -50}, {0, 100}, {100, 100}, {100, 400}, {200, 400}, {200, 800}, {300, 800}, {300, -50}}});
}

} // namespace

TEST(TthFreeType, TheHarnessCatchesAStackLeftOver)
{
    HintedGlyph g = stairs();
    EXPECT_EQ(runProgram(g, {SVTCA_Y}), 0);
    EXPECT_NE(runProgram(g, {PUSHB1, 3, SVTCA_Y}), 0);
    EXPECT_NE(runProgram(g, {POP}), 0);
}

TEST(TthFreeType, GeneratedProgramsRunCleanly)
{
    struct Case {
        const char* what;
        HintedGlyph glyph;
    };
    std::vector<Case> cases;
    {
        HintedGlyph g({{{100, 0}, {100, 700}, {200, 700}, {200, 0}}});
        g.setStems({100}, 0, 0, 64, 64);
        g.setHeights({0, 700});
        g.record(TTH_HINT_Y_ZONE_ANCHOR, {0, 0, 1, 1}).record(TTH_HINT_X_ALIGN, {0}).record(TTH_HINT_X_LINK, {3, 0, 0});
        cases.push_back({"square with zones, alignment and a link", g});
    }
    {
        HintedGlyph g({{{0, 0}, {0, 500}, {50, 500}, {50, 100}, {100, 100}, {100, 500}, {150, 500}, {150, 100},
                        {200, 100}, {200, 500}, {250, 500}, {250, 0}}});
        g.setStems({50}, 0, 40, 64, 96, 0, 32);
        g.record(TTH_HINT_X_ALIGN, {0, 4, 8}).record(TTH_HINT_X_LINK, {2, 0, 0, 6, 4, 0, 10, 8, -1});
        cases.push_back({"comb: three groups, shared link runs, single width", g});
    }
    {
        HintedGlyph g({{{0, 0}, {0, 500}, {50, 500}, {50, 100}, {100, 100}, {100, 500}, {150, 500}, {150, 100},
                        {200, 100}, {200, 500}, {250, 500}, {250, 0}}});
        g.record(TTH_HINT_X_ALIGN, {0}).record(TTH_HINT_X_LINK, {4, 2, -1, 2, 0, -1});
        cases.push_back({"link chain and a looped move above", g});
    }
    {
        HintedGlyph g({{{0, 0}, {0, 600}, {100, 600}, {100, 750}, {200, 750}, {200, 0}}});
        g.setHeights({0, 700});
        g.record(TTH_HINT_Y_ZONE_ANCHOR, {0, 0}).record(TTH_HINT_Y_CVT_ANCHOR, {2, 1});
        cases.push_back({"zone references through zone 0", g});
    }
    {
        HintedGlyph g = stairs();
        g.setStems({80}, 30, 0, 32, 64, 20, 0);
        g.record(TTH_HINT_SIDE_A, {3}).record(TTH_HINT_SIDE_B, {5});
        g.record(TTH_HINT_Y_SINGLE_LINK, {3, 1, 0, 5, 3, -1}).record(TTH_HINT_PAIR, {1, 2, 0, -1});
        cases.push_back({"single links, pairs and free points", g});
    }
    {
        HintedGlyph g = stairs();
        g.record(TTH_HINT_Y_ALIGN, {1, 5}).record(TTH_HINT_X_MARK, {3});
        cases.push_back({"points below and between", g});
    }
    {
        // Two contours, points numbered across them.
        HintedGlyph g({{{0, 0}, {0, 700}, {100, 700}, {100, 0}}, {{300, 0}, {300, 700}, {400, 700}, {400, 0}}});
        g.setStems({100}, 0, 0, 64, 64);
        g.setHeights({0, 700});
        g.record(TTH_HINT_Y_ZONE_ANCHOR, {0, 0, 6, 1}).record(TTH_HINT_X_ALIGN, {0, 5});
        g.record(TTH_HINT_X_LINK, {3, 0, 0, 8, 5, 0});
        cases.push_back({"two contours", g});
    }
    {
        // Anchor groups of three and four points (SLOOP), class-1 points
        // below the lowest position (function 12 in a loop).
        HintedGlyph g({{{0, 0}, {0, 700}, {100, 700}, {100, 300}, {150, 300}, {150, 700}, {200, 700}, {200, 0},
                        {100, 0}, {100, -40}, {60, -40}, {60, -80}, {0, -80}}});
        g.setHeights({0, 700});
        g.record(TTH_HINT_Y_ZONE_ANCHOR, {0, 0, 1, 1}).record(TTH_HINT_Y_MARK, {9, 10, 11});
        cases.push_back({"anchor loops and looped class-1 moves", g});
    }
    for (Case& c : cases) {
        const Bytes program = generated(c.glyph);
        EXPECT_EQ(runProgram(c.glyph, program), 0) << c.what;
    }
}
