// Small 'glyf'/'loca' fixtures built by hand, and outline buffers read back
// as plain point lists for comparisons.
#pragma once

#include "../cff/cff_testutil.h"

#include <cstdint>
#include <vector>

struct PXB_BUFFER;
struct KglRepository;

namespace gtest_glyf {

struct Pt {
    int x, y;
    bool on = true;
};
using Contour = std::vector<Pt>;

struct Component {
    uint16_t glyph;
    int16_t arg1 = 0, arg2 = 0;
    bool xy = true;        // ARGS_ARE_XY_VALUES, else point numbers
    double scale = 0;      // WE_HAVE_A_SCALE when not 0
};

std::vector<uint8_t> simpleGlyph(const std::vector<Contour>& contours, uint16_t instructionLength = 0);
std::vector<uint8_t> compositeGlyph(const std::vector<Component>& components);

// glyf and long loca of the glyphs in order.
struct GlyfTables {
    std::vector<uint8_t> glyf, loca;
};
GlyfTables tables(const std::vector<std::vector<uint8_t>>& glyphs);
// A repository over those tables; null when the read fails.
KglRepository* repository(const std::vector<std::vector<uint8_t>>& glyphs);

// The buffer's contours without their closing repeat, the start point's
// on-curve flag taken from that repeat.
cfftest::Outline quadraticOutline(PXB_BUFFER* buffer);
// Cubic outlines as the CFF tests collect them.
cfftest::Outline cubicOutline(PXB_BUFFER* buffer);

} // namespace gtest_glyf
