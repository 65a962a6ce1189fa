// Name-keyed OpenType fonts around hand-built CFF tables, for the tests of
// the CFF dictionary and encoding nodes and of the texts that describe them
// (no name-keyed CFF font is among the installed test fonts).
#pragma once

#include <cstdint>
#include <vector>

namespace cffnodes_test {

enum class CffFixture {
    // .notdef, A, B; A at codes 65 and 97, B at 66 (a custom encoding);
    // FontName "Test", FullName "Basic Test", ItalicAngle -12.5, FSType 8,
    // BlueValues -15 0 485 500 700 720, BlueScale 0.039625, ExpansionFactor
    // 0.06, no Notice, no XUID, no StdHW.
    Custom,
    // Custom's glyphs and entries under the Standard Encoding, with a Top
    // DICT that also gives version "1.000", Notice "Test notice" and Weight
    // "Regular" (no Copyright), and a Private DICT that spells out entries
    // at their defaults (ForceBold false, defaultWidthX 0, besides BlueScale
    // and ExpansionFactor) with a nominalWidthX of 550.
    ExplicitDefaults,
    // The 229 glyphs of the ISOAdobe charset under the Standard Encoding.
    Standard,
    // .notdef and space only: a prefix of all three predefined charsets.
    TwoGlyphs,
    // Two glyphs over a charset of an unknown format: the top dictionary
    // reads, the font does not.
    UnreadableCharset,
};

// The whole font file ('OTTO': head, hhea, maxp, hmtx, post, 'CFF ' and a
// 'name' table with the PostScript name "Test" as (3,1,1033,6) and
// (3,1,1031,6)).
std::vector<uint8_t> nameKeyedFont(CffFixture kind);
// The 'CFF ' table alone.
std::vector<uint8_t> nameKeyedCff(CffFixture kind);

} // namespace cffnodes_test
