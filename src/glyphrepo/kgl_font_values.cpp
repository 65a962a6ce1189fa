#include "glyphrepo/kgl_font_values.h"

#include "glyphrepo/kgl_cff_writer.h"
#include "glyphrepo/kgl_glyphs.h"
#include "outline/pxb_buffer.h"
#include "sfnt/sfnt_recalc.h"

#include <vector>

namespace {

// A CFF glyph's box in whole units outward; false for a glyph without points.
// An edited outline is bounded as its charstring will draw it (the curves,
// not their control points), as the stored glyphs are.
bool cffGlyphBox(KglRepository* r, int32_t glyph, int32_t box[4])
{
    KglGlyph* g = kglGlyph(r, glyph);
    if (!g)
        return false;
    if (g->edited) {
        if (pxb_point_count(g->edited) <= 0)
            return false;
        CffGlyphMetrics metrics{};
        CffGlyphCallbacks block = CffGlyphMetricsCallbacks;
        block.direct_ctx = &metrics;
        CffGlyphInfo info;
        CffInitGlyphInfo(&info);
        kglCffWriteOutline(g->edited, &info, &block);
        if (!metrics.havePoint)
            return false;
        box[0] = metrics.left;
        box[1] = metrics.bottom;
        box[2] = metrics.right;
        box[3] = metrics.top;
        return true;
    }
    if (g->sourceIndex < 0)
        return false;
    kglGetGlyphInfo(r, glyph, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &box[0], &box[1], &box[2],
                    &box[3]);
    // The metrics of a glyph without a path are all zero.
    return box[0] != 0 || box[1] != 0 || box[2] != 0 || box[3] != 0;
}

// As fontTools recalculates a CFF font: the advances of every glyph, the
// bearings and extents of the glyphs that have points.
void recalcCff(KglRepository* r, int32_t* values, int32_t* glyphIds)
{
    for (uint32_t i = 0; i < r->glyphCount; ++i) {
        const int32_t id = int32_t(i);
        const KglGlyph& g = r->glyphs[i];
        const int32_t adv = kglMetricAdvance(g.hMetric), lsb = kglMetricBearing(g.hMetric);
        const int32_t advH = kglMetricAdvance(g.vMetric), tsb = kglMetricBearing(g.vMetric);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_ADVANCE_WIDTH_MAX, adv, id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_ADVANCE_HEIGHT_MAX, advH, id);
        int32_t box[4] = {};
        if (!cffGlyphBox(r, id, box))
            continue;
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_X_MIN, box[0], id);
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_Y_MIN, box[1], id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_X_MAX, box[2], id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_Y_MAX, box[3], id);
        const int32_t width = box[2] - box[0], height = box[3] - box[1];
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_MIN_LSB, lsb, id);
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_MIN_RSB, adv - lsb - width, id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_X_MAX_EXTENT, lsb + width, id);
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_MIN_TSB, tsb, id);
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_MIN_BSB, advH - tsb - height, id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_Y_MAX_EXTENT, tsb + height, id);
    }
}

} // namespace

int kglRecalcFontValues(KglRepository* repository, int32_t* values, int32_t* glyphIds)
{
    SfntRecalcInit(values, glyphIds);
    if (!repository)
        return 1;
    if (kglGetType(repository) == KGL_SOURCE_GLYF)
        return kglRecalcGlyfValues(repository, values, glyphIds);
    if (kglIsCffKind(kglGetType(repository)))
        recalcCff(repository, values, glyphIds);
    return 0;
}

int kglRecalcStoredFontValues(KglRepository* repository, const uint8_t* hmtx, uint32_t hmtxLength,
                              const uint8_t* vmtx, uint32_t vmtxLength, int32_t* values, int32_t* glyphIds)
{
    SfntRecalcInit(values, glyphIds);
    if (!repository)
        return 1;
    const uint32_t n = repository->glyphCount;
    // The repository is lent for the walk: its edited outlines and metric
    // words go back whatever the walk met.
    std::vector<PXB_BUFFER*> edited(n);
    std::vector<uint32_t> words(2 * size_t(n));
    for (uint32_t i = 0; i < n; ++i) {
        KglGlyph& g = repository->glyphs[i];
        edited[i] = g.edited;
        words[2 * size_t(i)] = g.hMetric;
        words[2 * size_t(i) + 1] = g.vMetric;
        g.edited = nullptr;
    }
    int rc = kglLoadMetrics(repository, hmtx, hmtxLength, vmtx, vmtxLength);
    if (rc == 0)
        rc = kglRecalcFontValues(repository, values, glyphIds);
    else
        SfntRecalcInit(values, glyphIds);
    for (uint32_t i = 0; i < n; ++i) {
        KglGlyph& g = repository->glyphs[i];
        g.edited = edited[i];
        g.hMetric = words[2 * size_t(i)];
        g.vMetric = words[2 * size_t(i) + 1];
    }
    return rc;
}
