// Helpers of the CFF tests: outlines collected from the reader and from
// FreeType in one comparable form, readers over memory, a font copy with a
// replaced 'CFF ' table, and a builder of small CFF fonts.
#pragma once

#include "cff/cff_memstreams.h"
#include "cff/cff_reader.h"
#include "cff/cff_records.h"
#include "cff/cff_writer.h"
#include "sfnt/sfnt_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cfftest {

struct Point {
    double x, y;
    bool on;
};

struct Outline {
    std::vector<std::vector<Point>> contours;
    double width = 0;
    int moves = 0;   // move calls seen
    int flexes = 0;  // flex calls seen
    std::vector<std::vector<float>> stems;  // flags, edge 0, edge 1
    std::vector<int> seac;                  // adx, ady, bchar, achar of a seac call
};

// A glyph-callback block that collects into an outline (direct context).
CffGlyphCallbacks collector(Outline* outline, bool withFlex = false);
// Drops what FreeType drops: contours of a lone point and a last point that
// repeats the first.
void normalise(Outline& outline);
// Empty when equal, else the first difference.
std::string compare(const Outline& ours, const Outline& theirs);
std::string describe(const Outline& outline);
// The glyph as FreeType loads it unscaled and unhinted.
bool freetypeOutline(FT_Face face, unsigned glyph, Outline* outline);

// A reader over bytes in memory, begun.
struct Reader {
    std::vector<uint8_t> owned;
    std::unique_ptr<CffMemStreams> streams;
    CffReader* reader = nullptr;
    CffTopDictRecord* top = nullptr;
    int status = 0;
    Reader(const uint8_t* bytes, size_t length);
    // Keeps its own copy of the bytes.
    explicit Reader(const std::vector<uint8_t>& bytes);
    ~Reader();
    // Reads one glyph through the collector.
    int glyph(uint16_t tag, Outline* outline, bool withFlex = false);
};

// Writes every glyph of the reader unchanged, and the reader's top
// dictionary; the glyph callbacks may be replaced for one tag by an edit.
struct WriteResult {
    int status = 0;
    std::vector<uint8_t> bytes;
};
using GlyphSource = int (*)(void* ctx, uint16_t tag, CffGlyphCallbacks* writer);
WriteResult rewrite(Reader& source, long options = 0x70, GlyphSource edit = nullptr, void* editCtx = nullptr);

// A copy of the font with its 'CFF ' table replaced, as file bytes.
std::vector<uint8_t> fontWithCff(const SfntFont* font, const std::vector<uint8_t>& cff);
const SfntTableEntry* cffTable(const SfntFont* font);

// The FreeType library of the test program.
FT_Library freetype();

// Independent readers of a written font. Each answers "" when the tool
// accepts the font, else what it said; toolMissing() names a tool that is
// not installed ("" when both are), for tests to skip on.
std::string toolMissing();
std::string otsSanitize(const std::vector<uint8_t>& file);
// fontTools on the first font of the original file and on the written one:
// the same charset and Encoding, and every step-th glyph drawn the same
// (glyph skip left out).
std::string fontToolsCompare(const std::string& originalPath, const std::vector<uint8_t>& written, int step,
                             int skip = -1);

// Every glyph of the font's first 'CFF ' as closed contours the way fontTools
// draws them (cff_fonttools_points.py): the pen's points, and the start once
// more where a contour ends elsewhere. Empty when fontTools cannot run.
std::vector<std::vector<std::vector<Point>>> fontToolsClosedContours(const std::string& path);

// Small CFF fonts built by hand.
struct CffBuilder {
    std::vector<std::string> strings;   // custom strings, SID 391 on
    std::vector<std::vector<uint8_t>> charstrings;
    std::vector<std::vector<uint8_t>> localSubrs;
    std::vector<std::vector<uint8_t>> globalSubrs;
    std::vector<uint8_t> charset;       // bytes of a custom charset, or empty
    int predefinedCharset = 0;          // when charset is empty
    std::vector<uint8_t> encoding;      // bytes of a custom encoding, or empty
    int predefinedEncoding = 0;         // when encoding is empty
    std::vector<uint8_t> topExtra;      // more Top DICT entries
    std::vector<uint8_t> privateExtra;  // more Private DICT entries
    double defaultWidthX = 0;
    double nominalWidthX = 0;
    std::string name = "Test";
    uint16_t sid(const std::string& s);
    std::vector<uint8_t> build() const;
};

// Top DICT: ItalicAngle -12.5, PostScript "/FSType 8 def", FullName "Basic
// Test"; Private DICT: BlueScale 0.039625, ExpansionFactor 0.06, BlueValues
// -15 0 485 500 700 720. Appended to what the builder holds.
void addBasicDictEntries(CffBuilder& b);

// A name-keyed font of glyphCount glyphs (.notdef, then g1, g2 ...) whose
// every charstring calls a tree of local subroutines ten deep, each calling
// the next twenty times: run to the end it would take 20^10 calls. Glyphs 1
// to 3 are encoded at 65, 66 and 67 (format 0).
std::vector<uint8_t> callTreeFont(int glyphCount);

// Charstring bytes: numbers and operators ("12 35" escapes) from text.
std::vector<uint8_t> cs(const std::string& text);

} // namespace cfftest
