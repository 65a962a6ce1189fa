// The outlines of a font read through FreeType into outline-buffer point
// arrays, once, outside the timing of the outline benchmarks.
#pragma once

#include <cstdint>
#include <vector>

struct BenchGlyph {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
};

struct BenchFont {
    std::vector<BenchGlyph> glyphs;
    int unitsPerEm = 1000;
    bool cubic = false;
};

// Up to maxGlyphs glyphs of the font at path, in font units, unhinted; an
// empty font when FreeType cannot open it.
BenchFont loadBenchFont(const char* path, long maxGlyphs);
