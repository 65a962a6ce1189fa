// Edited glyphs of a real TrueType font go through the glyph encoder on the
// way into new 'glyf' and 'loca' tables; the codec's decoder and FreeType
// read the edited points back, and the unedited glyphs stay as they were.
#include "glyf_fixtures.h"

#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "glyphrepo/tth_encode.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_convert.h"
#include "outline/pxb_transform.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_glyf.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <unistd.h>

using namespace gtest_glyf;

namespace {

std::vector<uint8_t> tableBytes(const SfntFont* font, const char* tag)
{
    SfntTableEntry* entry = nullptr;
    if (!SfntFindTable(font, SfntStringToTag(tag), &entry) || !entry->data)
        return {};
    return std::vector<uint8_t>(entry->data, entry->data + entry->length);
}

// The font written with new 'glyf', 'loca', the loca format in 'head' and
// the left side bearings of the given glyphs in 'hmtx' (FreeType places a
// glyph by its 'hmtx' bearing against the xMin of its header).
std::vector<uint8_t> fontWithGlyf(const SfntFont* font, std::vector<uint8_t> glyf, std::vector<uint8_t> loca,
                                  int16_t format, const std::map<uint32_t, int16_t>& bearings)
{
    std::vector<uint8_t> head = tableBytes(font, "head"), hmtx = tableBytes(font, "hmtx");
    for (const auto& [glyph, lsb] : bearings) {
        hmtx[4 * glyph + 2] = uint8_t(uint16_t(lsb) >> 8);
        hmtx[4 * glyph + 3] = uint8_t(lsb);
    }
    hmtx.resize((hmtx.size() + 3) & ~size_t(3), 0);
    head[50] = uint8_t(format >> 8);
    head[51] = uint8_t(format);
    head.resize((head.size() + 3) & ~size_t(3), 0);   // the writer sums whole words
    SfntDirectory dir = *font->directory;
    std::vector<SfntTableEntry> entries(font->directory->entries, font->directory->entries + dir.numTables);
    const size_t glyfLength = glyf.size(), locaLength = loca.size();
    glyf.resize((glyfLength + 3) & ~size_t(3), 0);
    loca.resize((locaLength + 3) & ~size_t(3), 0);
    for (SfntTableEntry& e : entries) {
        if (e.tag == SfntStringToTag("glyf")) {
            e.data = glyf.data();
            e.length = uint32_t(glyfLength);
        } else if (e.tag == SfntStringToTag("loca")) {
            e.data = loca.data();
            e.length = uint32_t(locaLength);
        } else if (e.tag == SfntStringToTag("head")) {
            e.data = head.data();
        } else if (e.tag == SfntStringToTag("hmtx")) {
            e.data = hmtx.data();
        }
    }
    dir.entries = entries.data();
    SfntCache cache{};
    if (font->cache)
        cache = *font->cache;
    SfntFont copy{nullptr, nullptr, &dir, font->cache ? &cache : nullptr};
    std::string name = (std::filesystem::temp_directory_path() / "tthedittestXXXXXX").string();
    char* path = name.data();
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    ::close(fd);
    std::vector<uint8_t> bytes;
    if (SfntWrite(&copy, path) == SFNT_OK) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path);
    return bytes;
}

struct Face {
    FT_Face face = nullptr;
    explicit Face(const std::string& path) { FT_New_Face(cfftest::freetype(), path.c_str(), 0, &face); }
    // FreeType reads a memory face in place until FT_Done_Face: the face keeps the bytes.
    std::vector<uint8_t> bytes;
    explicit Face(std::vector<uint8_t> file) : bytes(std::move(file))
    {
        FT_New_Memory_Face(cfftest::freetype(), bytes.data(), FT_Long(bytes.size()), 0, &face);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// The points of one glyph of the tables as the codec decodes them.
cfftest::Outline codecOutline(const std::vector<uint8_t>& glyf, const std::vector<uint8_t>& loca, int16_t format,
                              uint32_t glyph)
{
    cfftest::Outline o;
    SfntLoca* offsets = nullptr;
    if (SfntExtIntLoca(loca.data(), uint32_t(loca.size()), format, &offsets) != SFNT_OK)
        return o;
    const uint32_t from = offsets->offsets[glyph], to = offsets->offsets[glyph + 1];
    SfntFreeLoca(&offsets);
    SfntGlyph* g = nullptr;
    if (SfntExtIntGlyph(glyf.data() + from, to - from, &g) == SFNT_OK && g->simple) {
        int x = 0, y = 0;
        uint32_t point = 0;
        for (uint32_t c = 0; c < g->simple->contourCount; ++c) {
            std::vector<cfftest::Point> pts;
            for (; point <= uint32_t(g->simple->contours[c].lastPoint); ++point) {
                x += g->simple->points[point].dx;
                y += g->simple->points[point].dy;
                pts.push_back({double(x), double(y), (g->simple->points[point].flags & SFNT_FLAG_ON_CURVE) != 0});
            }
            o.contours.push_back(pts);
        }
    }
    SfntFreeGlyph(&g);
    return o;
}

struct EncoderInstalled {
    SfntGlyphEncoder former = SfntSetGlyphEncoder(tthEncodeGlyphBytes);
    ~EncoderInstalled() { SfntSetGlyphEncoder(former); }
};

TEST(TthEditedGlyph, DejaVuEditReadsBackInTheCodecAndInFreeType)
{
    const std::string path = vorna::test::fontPath("DejaVuSans.ttf");
    ASSERT_FALSE(path.empty());
    EncoderInstalled encoder;
    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, path.c_str()), SFNT_OK);
    std::vector<uint8_t> glyf = tableBytes(font, "glyf"), loca = tableBytes(font, "loca"),
                         head = tableBytes(font, "head"), hmtx = tableBytes(font, "hmtx");
    KglRepository* r = nullptr;
    ASSERT_EQ(kglReadGlyf(glyf.data(), int32_t(glyf.size()), loca.data(), int32_t(loca.size()),
                          int16_t((head[50] << 8) | head[51]), &r),
              0);
    kglLoadMetrics(r, hmtx.data(), uint32_t(hmtx.size()), nullptr, 0);
    Face original(path);
    ASSERT_NE(original.face, nullptr);

    // 'o' (curves, two contours) moved and one of its points pulled up;
    // 'H' (straight lines) moved left beyond its bearing.
    const uint32_t o = FT_Get_Char_Index(original.face, 'o'), h = FT_Get_Char_Index(original.face, 'H');
    ASSERT_NE(o, 0u);
    ASSERT_NE(h, 0u);
    std::map<uint32_t, cfftest::Outline> expected;
    const struct {
        uint32_t glyph;
        float dx, dy;
        int pulled;   // a point moved up by 40 more, -1 none
    } edits[] = {{o, 7.4f, -3.6f, 1}, {h, -250, 10, -1}};
    for (const auto& e : edits) {
        PXB_BUFFER* b = pxb_new();
        ASSERT_EQ(kglDrawGlyph(r, int32_t(e.glyph), b), 0);
        const int n = pxb_point_count(b);
        pxb_transform_range(b, 0, n - 1, true, 1, 0, 0, 1, e.dx, e.dy);
        if (e.pulled >= 0)
            pxb_transform_range(b, e.pulled, e.pulled, true, 1, 0, 0, 1, 0, 40);
        ASSERT_EQ(kglSetPxb(r, int32_t(e.glyph), b), 0);
        // What the writer encodes: the edit without its implied points,
        // rounded, where it was moved to.
        PXB_BUFFER* written = pxb_clone(b);
        pxb_remove_implied_points(written);
        cfftest::Outline want = quadraticOutline(written);
        for (auto& contour : want.contours)
            for (auto& p : contour) {
                p.x = double(std::lround(p.x));
                p.y = double(std::lround(p.y));
            }
        want.width = 0;   // 'hmtx' is not written here
        expected[e.glyph] = want;
        pxb_delete(&written);
        pxb_delete(&b);
    }

    uint8_t *glyfOut = nullptr, *locaOut = nullptr;
    int32_t glyfLength = 0, locaLength = 0;
    int16_t format = -1;
    ASSERT_EQ(kglWriteGlyf(r, &glyfOut, &glyfLength, &locaOut, &locaLength, &format), 0);
    const std::vector<uint8_t> newGlyf(glyfOut, glyfOut + glyfLength), newLoca(locaOut, locaOut + locaLength);
    std::free(glyfOut);
    std::free(locaOut);

    // The font is given bearings equal to each glyph's written xMin, so that
    // FreeType draws the points where they are.
    std::map<uint32_t, int16_t> bearings;
    for (const auto& edited : expected) {
        const uint32_t glyph = edited.first;
        const uint32_t at = format ? (uint32_t(newLoca[4 * glyph]) << 24 | uint32_t(newLoca[4 * glyph + 1]) << 16 |
                                      uint32_t(newLoca[4 * glyph + 2]) << 8 | newLoca[4 * glyph + 3])
                                   : 2 * (uint32_t(newLoca[2 * glyph]) << 8 | newLoca[2 * glyph + 1]);
        bearings[glyph] = int16_t(newGlyf[at + 2] << 8 | newGlyf[at + 3]);
    }
    // Only the long metrics are patched.
    ASSERT_LT(std::max(o, h), uint32_t(tableBytes(font, "hhea")[34] << 8 | tableBytes(font, "hhea")[35]));
    Face written(fontWithGlyf(font, newGlyf, newLoca, format, bearings));
    ASSERT_NE(written.face, nullptr);
    for (const auto& [glyph, want] : expected) {
        SCOPED_TRACE("glyph " + std::to_string(glyph));
        const cfftest::Outline decoded = codecOutline(newGlyf, newLoca, format, glyph);
        EXPECT_EQ(cfftest::compare(decoded, want), "");
        cfftest::Outline loaded;
        ASSERT_TRUE(cfftest::freetypeOutline(written.face, glyph, &loaded));
        loaded.width = 0;
        EXPECT_EQ(cfftest::compare(loaded, want), "");
        EXPECT_GT(want.contours.size(), 0u);
        cfftest::Outline before;
        ASSERT_TRUE(cfftest::freetypeOutline(original.face, glyph, &before));
        before.width = 0;
        EXPECT_NE(cfftest::compare(before, want), "") << "the edit changes the glyph";
    }
    // The neighbours are untouched.
    for (uint32_t glyph : {o - 1, o + 1, h - 1, h + 1}) {
        cfftest::Outline before, after;
        ASSERT_TRUE(cfftest::freetypeOutline(original.face, glyph, &before));
        ASSERT_TRUE(cfftest::freetypeOutline(written.face, glyph, &after));
        EXPECT_EQ(cfftest::compare(after, before), "") << glyph;
    }
    kglFreeAll(&r);
    SfntFree(&font);
}

} // namespace

// An edited glyph keeps every stored point, the on-curve points that lie
// exactly between two off-curve neighbours too: instructions and anchors
// name the points after them by number. Only the implied points that the
// editor made explicit go again.
TEST(TthEditedGlyph, RedundantOnCurvePointsSurviveAnEdit)
{
    EncoderInstalled encoder;
    // Point 3 is redundant (the midpoint of 2 and 4); 4, 5 and 6 are
    // off-curve points in a row, with two implied points between them.
    const Contour stored = {{100, 0},         {500, 0},         {600, 200, false}, {550, 400},
                            {500, 600, false}, {400, 700, false}, {200, 700, false}, {100, 600}};
    constexpr int everyPoint = 100;
    const struct {
        const char* what;
        int moved;   // stored point moved by (30, 0), -1 none
    } cases[] = {{"unchanged", -1},
                 {"a corner moved", 1},
                 {"a neighbour of the redundant point moved", 2},
                 {"the redundant point moved", 3},
                 {"the whole glyph moved", everyPoint}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KglRepository* r = repository({simpleGlyph({{{0, 0}, {10, 0}, {10, 10}}}), simpleGlyph({stored})});
        ASSERT_NE(r, nullptr);
        // The outline as the editor has it: the implied points explicit.
        PXB_BUFFER* b = pxb_new();
        ASSERT_EQ(kglDrawGlyph(r, 1, b), 0);
        ASSERT_EQ(pxb_add_implied_points(b), 0);
        pxb_set_metrics(b, 1, 700, 100);
        ASSERT_GT(pxb_point_count(b), int(stored.size()));
        if (c.moved == everyPoint) {
            for (int i = 0; i < pxb_point_count(b); ++i)
                pxb_x_coords(b)[i] += 30;
            pxb_set_metrics(b, 1, 700, 130);
            pxb_update_header(b, false, true);
        } else if (c.moved >= 0) {
            int at = -1;
            for (int i = 0; i < pxb_point_count(b); ++i)
                if (pxb_x_coords(b)[i] == float(stored[size_t(c.moved)].x)
                    && pxb_y_coords(b)[i] == float(stored[size_t(c.moved)].y))
                    at = i;
            ASSERT_GE(at, 0);
            pxb_x_coords(b)[at] += 30;
            if (at == 0)  // the closing repeat moves with the start
                pxb_x_coords(b)[pxb_point_count(b) - 1] += 30;
            pxb_update_header(b, false, true);
        }
        ASSERT_EQ(kglSetPxb(r, 1, b), 0);
        pxb_delete(&b);

        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(kglGetGlyphBytes(r, 1, &bytes, &length), 0);
        SfntGlyph* g = nullptr;
        ASSERT_EQ(SfntExtIntGlyph(bytes, length, &g), SFNT_OK);
        ASSERT_NE(g->simple, nullptr);
        ASSERT_EQ(g->simple->pointCount, stored.size());
        int x = 0, y = 0;
        for (uint32_t i = 0; i < g->simple->pointCount; ++i) {
            x += g->simple->points[i].dx;
            y += g->simple->points[i].dy;
            const Pt& want = stored[i];
            EXPECT_EQ(x, want.x + (int(i) == c.moved || c.moved == everyPoint ? 30 : 0)) << i;
            EXPECT_EQ(y, want.y) << i;
            EXPECT_EQ((g->simple->points[i].flags & SFNT_FLAG_ON_CURVE) != 0, want.on) << i;
        }
        SfntFreeGlyph(&g);
        kglFreeAll(&r);
    }
}
