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

struct GlyphBox {
    bool has = false;
    int32_t box[4] = {};
};

// As fontTools recalculates a CFF font: the advances of every glyph, the
// bearings and extents of the glyphs that have points.
void recalcCff(KglRepository* r, const std::vector<GlyphBox>& boxes, int32_t* values, int32_t* glyphIds)
{
    for (uint32_t i = 0; i < r->glyphCount; ++i) {
        const int32_t id = int32_t(i);
        const KglGlyph& g = r->glyphs[i];
        const int32_t adv = kglMetricAdvance(g.hMetric), lsb = kglMetricBearing(g.hMetric);
        const int32_t advH = kglMetricAdvance(g.vMetric), tsb = kglMetricBearing(g.vMetric);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_ADVANCE_WIDTH_MAX, adv, id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_ADVANCE_HEIGHT_MAX, advH, id);
        if (!boxes[i].has)
            continue;
        const int32_t* box = boxes[i].box;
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

// The repository is lent for a walk over the glyphs as stored: edited
// outlines set aside and the stored metric words in place, all given back
// when it ends.
class StoredView
{
public:
    StoredView(KglRepository* r, const uint8_t* hmtx, uint32_t hmtxLength, const uint8_t* vmtx, uint32_t vmtxLength)
        : r_(r), edited_(r->glyphCount), words_(2 * size_t(r->glyphCount))
    {
        for (uint32_t i = 0; i < r->glyphCount; ++i) {
            KglGlyph& g = r->glyphs[i];
            edited_[i] = g.edited;
            words_[2 * size_t(i)] = g.hMetric;
            words_[2 * size_t(i) + 1] = g.vMetric;
            g.edited = nullptr;
        }
        ok_ = kglLoadMetrics(r, hmtx, hmtxLength, vmtx, vmtxLength) == 0;
    }
    ~StoredView()
    {
        for (uint32_t i = 0; i < r_->glyphCount; ++i) {
            KglGlyph& g = r_->glyphs[i];
            g.edited = edited_[i];
            g.hMetric = words_[2 * size_t(i)];
            g.vMetric = words_[2 * size_t(i) + 1];
        }
    }
    StoredView(const StoredView&) = delete;
    StoredView& operator=(const StoredView&) = delete;
    bool ok() const { return ok_; }
    bool wasEdited(uint32_t glyph) const { return edited_[glyph] != nullptr; }

private:
    KglRepository* r_;
    std::vector<PXB_BUFFER*> edited_;
    std::vector<uint32_t> words_;
    bool ok_ = false;
};

} // namespace

int kglRecalcEditedFontValues(KglRepository* repository, const uint8_t* hmtx, uint32_t hmtxLength,
                              const uint8_t* vmtx, uint32_t vmtxLength, int32_t* values, int32_t* glyphIds,
                              int32_t* storedValues, int32_t* storedGlyphIds, bool* haveStored)
{
    SfntRecalcInit(values, glyphIds);
    SfntRecalcInit(storedValues, storedGlyphIds);
    *haveStored = false;
    if (!repository)
        return 1;
    const int type = kglGetType(repository);
    if (type == KGL_SOURCE_GLYF) {
        const int rc = kglRecalcGlyfValues(repository, values, glyphIds);
        if (rc != 0)
            return rc;
        StoredView stored(repository, hmtx, hmtxLength, vmtx, vmtxLength);
        *haveStored = stored.ok() && kglRecalcGlyfValues(repository, storedValues, storedGlyphIds) == 0;
        return 0;
    }
    if (!kglIsCffKind(type))
        return 0;
    // Running a charstring is the cost: each glyph runs once, an edited one
    // once more for its stored outline.
    const uint32_t n = repository->glyphCount;
    std::vector<GlyphBox> boxes(n);
    for (uint32_t i = 0; i < n; ++i)
        boxes[i].has = cffGlyphBox(repository, int32_t(i), boxes[i].box);
    recalcCff(repository, boxes, values, glyphIds);
    StoredView stored(repository, hmtx, hmtxLength, vmtx, vmtxLength);
    if (!stored.ok())
        return 0;
    for (uint32_t i = 0; i < n; ++i)
        if (stored.wasEdited(i))
            boxes[i].has = cffGlyphBox(repository, int32_t(i), boxes[i].box);
    recalcCff(repository, boxes, storedValues, storedGlyphIds);
    *haveStored = true;
    return 0;
}
