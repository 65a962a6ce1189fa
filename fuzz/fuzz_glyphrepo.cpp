// Feeds arbitrary tables to the glyph repository's readers: a 'CFF ' table,
// or 'glyf' and 'loca' with the location format of 'head' (and 'maxp' to
// bound the glyphs), with 'hmtx'/'vmtx' metrics. Every glyph is drawn into
// an outline buffer (and walked, and its stems read), a drawn outline is put
// back as an edit, and the repository is written back and the written
// tables read again.
//
// Input: a series of tables, each a 4-byte tag, a 4-byte big-endian length
// and that many bytes (cut to what is left).
#include "fuzz/fuzz_targets.h"

#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_cff_writer.h"
#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "glyphrepo/tth_encode.h"
#include "outline/pxb_buffer.h"
#include "sfnt/sfnt_diagnostics.h"
#include "sfnt/sfnt_recalc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Glyphs drawn, and glyphs a whole-font walk may take, per input: enough for
// every seed, few enough that one input stays quick.
constexpr uint32_t kDrawLimit = 1024;
constexpr uint32_t kRecalcLimit = 2048;

struct Table {
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
};

struct Tables {
    Table glyf, loca, head, maxp, hmtx, vmtx, cff;
};

constexpr uint32_t tag(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

Tables split(const uint8_t* data, size_t size)
{
    Tables t;
    size_t at = 0;
    while (size - at >= 8) {
        const uint32_t which = be32(data + at);
        uint64_t length = be32(data + at + 4);
        at += 8;
        if (length > size - at)
            length = size - at;
        const Table table{data + at, uint32_t(length)};
        at += size_t(length);
        switch (which) {
        case tag('g', 'l', 'y', 'f'): t.glyf = table; break;
        case tag('l', 'o', 'c', 'a'): t.loca = table; break;
        case tag('h', 'e', 'a', 'd'): t.head = table; break;
        case tag('m', 'a', 'x', 'p'): t.maxp = table; break;
        case tag('h', 'm', 't', 'x'): t.hmtx = table; break;
        case tag('v', 'm', 't', 'x'): t.vmtx = table; break;
        case tag('C', 'F', 'F', ' '): t.cff = table; break;
        default: break;
        }
    }
    return t;
}

// The location format of 'head' (offset 50); short offsets without one.
int16_t locaFormat(const Table& head)
{
    return head.length >= 52 ? int16_t(uint16_t(head.bytes[50] << 8 | head.bytes[51])) : 0;
}

// What 'loca' gives, cut to the glyph count of 'maxp' as the font reader
// does; the whole table without a 'maxp'.
int32_t locaLength(const Table& loca, const Table& maxp, int16_t format)
{
    if (maxp.length < 6)
        return int32_t(loca.length);
    const uint64_t glyphs = uint32_t(maxp.bytes[4] << 8 | maxp.bytes[5]);
    const uint64_t wanted = (glyphs + 1) * (format ? 4 : 2);
    return int32_t(wanted < loca.length ? wanted : loca.length);
}

volatile double sink;

void touch(PXB_BUFFER* b)
{
    const int n = pxb_point_count(b);
    const float* x = pxb_x_coords(b);
    const float* y = pxb_y_coords(b);
    const int16_t* kinds = pxb_point_kinds(b);
    for (int i = 0; i < n && x && y && kinds; ++i)
        sink = double(x[i]) + double(y[i]) + kinds[i];
    sink = pxb_advance_width(b) + pxb_xmin(b) + pxb_ymax(b);
}

// Draws (and walks) every glyph; the first outline that draws with points
// is kept in keep.
void drawAll(KglRepository* r, PXB_BUFFER* keep)
{
    const uint32_t n = kglGlyphCount(r);
    bool kept = false;
    for (uint32_t g = 0; g < n && g < kDrawLimit; ++g) {
        PXB_BUFFER* b = kept ? pxb_new() : keep;
        if (!b)
            return;
        if (kglDrawGlyph(r, int32_t(g), b) == 0) {
            touch(b);
            if (!kept && pxb_point_count(b) > 0)
                kept = true;
        }
        if (b != keep)
            pxb_delete(&b);
        else if (!kept)
            pxb_reset(keep);
        if (kglGetType(r) == KGL_SOURCE_GLYF) {
            int32_t contours = 0, points = 0, instructions = 0, components = 0, depth = 0;
            int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            kglWalkGlyph(r, int32_t(g), nullptr, &contours, &points, &instructions, &components, &depth, &x0, &y0,
                         &x1, &y1);
        } else {
            KglStemInfo* stems = nullptr;
            if (kglGetStemInfo(r, int32_t(g), &stems) == 0)
                kglStemInfoFree(&stems);
        }
    }
}

void metrics(KglRepository* r, const Tables& t)
{
    kglLoadMetrics(r, t.hmtx.bytes, t.hmtx.length, t.vmtx.bytes, t.vmtx.length);
    if (kglGlyphCount(r) <= kRecalcLimit) {
        int32_t values[SFNT_RECALC_Y_MAX_EXTENT + 1];
        int32_t glyphs[SFNT_RECALC_Y_MAX_EXTENT + 1];
        kglRecalcGlyfValues(r, values, glyphs);
        kglRecalcMetrics(r, KGL_METRICS_H | KGL_METRICS_V);
    }
    uint32_t* words = nullptr;
    uint32_t count = 0;
    if (kglGetHMetrics(r, &words, &count) == 0)
        for (uint32_t i = 0; i < count; ++i)
            sink = words[i];
    std::free(words);
}

// An outline drawn from the font becomes the edit of its last glyph, so
// that the writers encode one edited glyph beside the stored ones.
void editLast(KglRepository* r, PXB_BUFFER* outline)
{
    const uint32_t n = kglGlyphCount(r);
    if (n > 0 && pxb_point_count(outline) > 0)
        kglSetPxb(r, int32_t(n - 1), outline);
}

// What a writer made must read again, with every glyph (a font without
// glyphs is written with the .notdef every CFF font needs), and draw.
void readBack(int status, KglRepository* again, KglRepository* written)
{
    const uint32_t before = kglGlyphCount(written);
    if (status != 0 || (kglGlyphCount(again) != before && !(before == 0 && kglGlyphCount(again) == 1))) {
        std::fprintf(stderr, "written tables read back with status %d and %u of %u glyphs\n", status,
                     kglGlyphCount(again), before);
        __builtin_trap();
    }
    PXB_BUFFER* b = pxb_new();
    for (uint32_t g = 0; b && g < kglGlyphCount(again) && g < kDrawLimit; ++g)
        kglDrawGlyph(again, int32_t(g), b);
    pxb_delete(&b);
    kglFreeAll(&again);
}

void writeGlyfAndReadBack(KglRepository* r)
{
    uint8_t *glyf = nullptr, *loca = nullptr;
    int32_t glyfLength = 0, locaLength = 0;
    int16_t format = -1;
    if (kglWriteGlyf(r, &glyf, &glyfLength, &loca, &locaLength, &format) == 0) {
        KglRepository* again = nullptr;
        const int status = kglReadGlyf(glyf, glyfLength, loca, locaLength, format, &again);
        readBack(status, again, r);
    }
    std::free(glyf);
    std::free(loca);
}

void writeCffAndReadBack(KglRepository* r)
{
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    if (kglWriteCff(r, &bytes, &length) == 0) {
        KglRepository* again = nullptr;
        const int status = kglReadCff(bytes, uint32_t(length), &again);
        readBack(status, again, r);
    }
    std::free(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The diagnostics of hostile input would flood the fuzzer's output.
    static const bool ready = (SfntSetDiagnosticSink(SfntDiscardDiagnostic, nullptr), tthInstallGlyphEncoder(), true);
    (void)ready;
    const Tables t = split(data, size);
    KglRepository* r = nullptr;
    bool cff = false;
    // A 'CFF ' table is read in place, as the font file reads its stored
    // table, from a block of its own that goes once the repository owns its
    // bytes: whatever still read the block would read freed memory.
    std::vector<uint8_t> stored;
    if (t.cff.bytes) {
        cff = true;
        stored.assign(t.cff.bytes, t.cff.bytes + t.cff.length);
        if (kglReadCffShared(stored.data(), uint32_t(stored.size()), &r) != 0)
            kglFreeAll(&r);
    } else if (t.glyf.bytes || t.loca.bytes) {
        const int16_t format = locaFormat(t.head);
        if (kglReadGlyf(t.glyf.bytes, int32_t(t.glyf.length), t.loca.bytes, locaLength(t.loca, t.maxp, format),
                        format, &r) != 0)
            kglFreeAll(&r);
    }
    if (!r)
        return 0;
    PXB_BUFFER* outline = pxb_new();
    if (outline) {
        drawAll(r, outline);
        if (cff) {
            if (kglOwnCffBytes(r) != 0) {
                kglFreeAll(&r);
                pxb_delete(&outline);
                return 0;
            }
            std::fill(stored.begin(), stored.end(), uint8_t(0xff));
            stored = std::vector<uint8_t>();
        }
        metrics(r, t);
        editLast(r, outline);
        pxb_delete(&outline);
    }
    if (cff)
        writeCffAndReadBack(r);
    else
        writeGlyfAndReadBack(r);
    kglFreeAll(&r);
    return 0;
}
