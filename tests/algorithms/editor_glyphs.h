#pragma once

// Glyphs of an installed font as the glyph editor loads them: the font opened
// through the font file node (FreeType started, table and glyph nodes
// registered), each glyph's outline taken from the node at its own units per
// em, unhinted. A TrueType glyph comes as the editor's quadratic buffer
// (FreeType's points with the implied on-curve points made explicit), a CFF
// glyph as its cubic buffer with smooth points marked: the buffers the tool
// glue gets. Where the build leaves out the font file libraries (a subset of
// the folders), nothing loads and the maps stay empty.

#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline_fixture.h"

#if VORNA_TEST_EDITOR_GLYPHS
#include "app/freetypeLibrary.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphmodel/QZEBffOutline.h"
#include "tables/tableNodes.h"

#include <QString>
#endif

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace algorithms_test {

struct EditorBufferFree {
    void operator()(PXB_BUFFER* b) const { pxb_delete(&b); }
};
using EditorBuffer = std::unique_ptr<PXB_BUFFER, EditorBufferFree>;

// A glyph with a copy of itself moved by (dx, dy) appended, every contour
// selected, as Hidden Lines gets a glyph over a pasted, moved copy (the Merge
// tool appends contours to one buffer).
inline EditorBuffer glyphOverCopy(const PXB_BUFFER* glyph, double dx, double dy)
{
    EditorBuffer b(pxb_clone(glyph));
    const int n = glyph->point_count;
    std::vector<int16_t> k(glyph->kinds, glyph->kinds + n);
    std::vector<float> x(glyph->x, glyph->x + n), y(glyph->y, glyph->y + n);
    for (int i = 0; i < n; ++i) {
        k.push_back(glyph->kinds[i]);
        x.push_back(float(glyph->x[i] + dx));
        y.push_back(float(glyph->y[i] + dy));
    }
    pxb_set_points(b.get(), int(k.size()), k.data(), x.data(), y.data());
    pxb_build_contour_table(b.get());
    std::vector<int32_t> all(size_t(pxb_contour_count(b.get())), 1);
    pxb_set_selection(b.get(), all.data(), PXB_SELECT_CONTOURS);
    return b;
}

// A buffer's contours as path steps, as a font draws them: on-curve points
// as lines, a control point before an on-curve point as a quadratic step (a
// quadratic buffer) or two of them as a cubic step (a cubic one). Smooth
// points are on-curve points. Every contour of the buffer ends on a copy of
// its start, which the steps keep; in a quadratic buffer that copy carries
// the start's real kind, and a contour whose start is a control point
// (closing copy 14) begins on the curve after it: the next point, or the
// midpoint of the two when the next is a control too.
inline Shape shapeOfBuffer(const PXB_BUFFER* b)
{
    const bool quadratic = pxb_outline_kind(b) == PXB_OUTLINE_QUADRATIC;
    struct P {
        bool control;
        double x, y;
    };
    Shape shape;
    auto walk = [&](const std::vector<P>& points) {
        // points: the contour from its on-curve start round to it again.
        shape.push_back({{'M', {points[0].x, points[0].y}}});
        std::vector<std::pair<double, double>> controls;
        for (size_t i = 1; i < points.size(); ++i) {
            const P& p = points[i];
            if (p.control) {
                controls.push_back({p.x, p.y});
            } else if (controls.empty()) {
                shape.back().push_back({'L', {p.x, p.y}});
            } else if (quadratic || controls.size() == 1) {
                // Consecutive quadratic controls have their implied
                // midpoints on the curve.
                for (size_t c = 0; c < controls.size(); ++c) {
                    const auto [qx, qy] = controls[c];
                    const bool last = c + 1 == controls.size();
                    const double ex = last ? p.x : (qx + controls[c + 1].first) / 2;
                    const double ey = last ? p.y : (qy + controls[c + 1].second) / 2;
                    shape.back().push_back({'Q', {qx, qy, ex, ey}});
                }
                controls.clear();
            } else {
                const auto [ax, ay] = controls.front();
                const auto [bx, by] = controls.back();
                shape.back().push_back({'C', {ax, ay, bx, by, p.x, p.y}});
                controls.clear();
            }
        }
    };
    for (int first = 0; first < b->point_count;) {
        int end = first + 1;
        while (end < b->point_count && b->kinds[end] != PXB_KIND_START)
            ++end;
        if (b->kinds[first] != PXB_KIND_START || end - first < 2) {
            first = end;
            continue;
        }
        // The contour's points without the closing copy, the start with its
        // real kind. A hand-made contour may lack the copy: it stays as drawn.
        const bool copied = end - first > 1 && b->x[end - 1] == b->x[first] && b->y[end - 1] == b->y[first];
        const int stop = copied ? end - 1 : end;
        std::vector<P> ring;
        for (int i = first; i < stop; ++i)
            ring.push_back({b->kinds[i] == PXB_KIND_CONTROL, b->x[i], b->y[i]});
        ring[0].control = copied && b->kinds[end - 1] == PXB_KIND_CONTROL;
        const size_t m = ring.size();
        std::vector<P> path;
        if (quadratic && ring[0].control && m > 1) {
            // From the first on-curve point after the start, round to it.
            const bool both = ring[1].control;
            const P from = both ? P{false, (ring[0].x + ring[1].x) / 2, (ring[0].y + ring[1].y) / 2} : ring[1];
            path.push_back(from);
            for (size_t k = both ? 1 : 2; k <= m; ++k)
                path.push_back(ring[k % m]);
            path.push_back(from);
        } else {
            path = ring;
            path[0].control = false;
            if (copied)
                path.push_back(path[0]);
        }
        walk(path);
        first = end;
    }
    return shape;
}

// One glyph as the editor holds it: its buffer, and the outline the font
// draws as path steps for the reference scripts (fontTools' reading of the
// file where it is installed, else the buffer's drawing).
struct EditorGlyph {
    EditorBuffer buffer;
    Shape shape;
};

// The named glyphs of the font at fontIndex of a font file (a collection
// holds several), as the glyph editor loads them; upm receives the font's
// units per em. Glyphs the font lacks, or that fail to load, are missing
// from the map. Names are those fontTools gives (post names, cidNNNNN of a
// CID-keyed font).
inline std::map<std::string, EditorGlyph> editorGlyphBuffers(const std::string& fontPath,
                                                              const std::vector<std::string>& names, int* upm,
                                                              int fontIndex = 0)
{
    std::map<std::string, EditorGlyph> glyphs;
#if VORNA_TEST_EDITOR_GLYPHS
    static const bool started = [] {
        if (!freetypeLibrary)
            FT_Init_FreeType(&freetypeLibrary);
        registerTableNodes();
        registerGlyphRepositoryNodes();
        return true;
    }();
    (void)started;
    std::unique_ptr<QZEBffOTF> file(
        static_cast<QZEBffOTF*>(createFontFileNode(QString::fromStdString(fontPath))));
    if (!file)
        return glyphs;
    QZEBffOTFMainNode* main = file->mainNode(fontIndex);
    if (!main)
        return glyphs;
    std::unordered_map<std::string, int> ids;
    const std::vector<QByteArray> all = main->interchangeGlyphNames();
    for (size_t g = 0; g < all.size(); ++g)
        ids.emplace(all[g].toStdString(), int(g));
    for (const std::string& name : names) {
        const auto at = ids.find(name);
        if (at == ids.end())
            continue;
        // Size 0 and scale 1: the outline in font units, as the editor
        // shows a glyph at its own size.
        std::unique_ptr<QZEBffOutline> outline(file->glyphOutline(unsigned(fontIndex), at->second, 0, 0, 1, 1, 0));
        if (!outline || !outline->buffer())
            continue;
        EditorGlyph glyph{EditorBuffer(pxb_clone(outline->buffer())), {}};
        if (!glyph.buffer)
            continue;
        *upm = pxb_units_per_em(glyph.buffer.get(), 0);
        glyph.shape = shapeOfBuffer(glyph.buffer.get());
        glyphs.emplace(name, std::move(glyph));
    }
    // The reference is the outline the font draws, as fontTools reads it,
    // not the buffer the tools are to be checked on.
    if (!glyphs.empty() && haveFontTools()) {
        std::vector<std::string> loaded;
        for (const auto& entry : glyphs)
            loaded.push_back(entry.first);
        int fontUpm = 0;
        for (auto& [name, shape] : readFontGlyphs(fontPath, loaded, &fontUpm, true, fontIndex))
            if (glyphs.count(name))
                glyphs[name].shape = std::move(shape);
    }
#else
    (void)fontPath;
    (void)names;
    (void)upm;
    (void)fontIndex;
#endif
    return glyphs;
}

// The named glyphs as path steps only (see editorGlyphBuffers): quadratic
// steps for a TrueType font, cubic ones for a CFF font.
inline std::map<std::string, Shape> editorGlyphs(const std::string& fontPath, const std::vector<std::string>& names,
                                                 int* upm, int fontIndex = 0)
{
    std::map<std::string, Shape> shapes;
    for (auto& [name, glyph] : editorGlyphBuffers(fontPath, names, upm, fontIndex))
        shapes.emplace(name, std::move(glyph.shape));
    return shapes;
}

// Whether this build loads glyphs as the editor does.
constexpr bool haveEditorGlyphs()
{
    return VORNA_TEST_EDITOR_GLYPHS != 0;
}

} // namespace algorithms_test
