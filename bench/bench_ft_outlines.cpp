/*
 * Walks the glyphs of the file's first face in index order and replays each outline into one
 * reused point buffer, whose arrays are then copied out per glyph. FreeType drives the four
 * callbacks with that buffer as their user pointer; each returns 0, because any other value would
 * stop the decomposition.
 */
#include "bench_ft_outlines.h"

#include "outline/pxb_build.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

PXB_BUFFER* drawTarget(void* user) { return static_cast<PXB_BUFFER*>(user); }
int moveTo(const FT_Vector* p, void* u) { pxb_move_to(drawTarget(u), float(p->x), float(p->y)); return 0; }
int lineTo(const FT_Vector* p, void* u) { pxb_line_to(drawTarget(u), float(p->x), float(p->y)); return 0; }
int conicTo(const FT_Vector* c, const FT_Vector* p, void* u)
{
    // The control point must precede the end point; the curve stays quadratic, with one control
    // point, instead of being raised to a cubic.
    pxb_append_control(drawTarget(u), float(c->x), float(c->y));
    pxb_line_to(drawTarget(u), float(p->x), float(p->y));
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* p, void* u)
{
    pxb_curve_to(drawTarget(u), float(c1->x), float(c1->y), float(c2->x), float(c2->y), float(p->x), float(p->y));
    return 0;
}

} // namespace

BenchFont loadBenchFont(const char* path, long maxGlyphs)
{
    BenchFont font;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, path, 0, &face)) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return font;
    }
    font.unitsPerEm = face->units_per_EM;
    // The format string can be null, and a std::string must not be built from null.
    font.cubic = FT_Get_Font_Format(face) && std::string(FT_Get_Font_Format(face)) == "CFF";
    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    PXB_BUFFER* b = pxb_new();
    long n = std::min<long>(face->num_glyphs, maxGlyphs);
    for (long g = 0; g < n; ++g) {
        // A glyph that fails to load gets no entry, so positions in glyphs can differ from glyph
        // indices: if only glyph 3 fails, glyph 4 lands at position 3.
        if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
            continue;
        pxb_begin(b);
        FT_Outline_Decompose(&face->glyph->outline, &funcs, b);
        pxb_end(b);
        BenchGlyph glyph;
        glyph.kinds.assign(b->kinds, b->kinds + b->point_count);
        glyph.x.assign(b->x, b->x + b->point_count);
        glyph.y.assign(b->y, b->y + b->point_count);
        font.glyphs.push_back(std::move(glyph));
    }
    pxb_delete(&b);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return font;
}
