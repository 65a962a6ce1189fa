/*
 * Turns the bitmap location table into strikes with flat, sorted glyph lists and ties those glyphs
 * to the bitmap data. SfntExtIntEblc decodes the table, walks each strike's index subtables
 * through a callback, first to count and then to fill, and frees the decoded form. The glyphs then
 * hold only offsets and sizes; SfntEblcFullTableUpdateData must run with the loaded data table
 * before their image pointers can be used. Those pointers lead into the data record, which
 * therefore has to outlive their use.
 */
#include "sfnt/sfnt_ebdt.h"

#include "sfnt/sfnt_cursor.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

SfntResult SfntExtIntEbdt(const uint8_t* bytes, SfntEbdt** ebdt, uint32_t length)
{
    if (!ebdt)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<SfntEbdt*>(SfntCalloc(sizeof(SfntEbdt)));
    *ebdt = out;
    if (!out)
        return SFNT_ERR_MEMORY;
    constexpr uint32_t header = SfntFieldsEnd(kSfntEbdtHeaderFields);
    if (!SfntReadFields(bytes, length, kSfntEbdtHeaderFields, std::size(kSfntEbdtHeaderFields), out)) {
        SfntFreeEbdt(ebdt);
        return SFNT_ERR_BAD_DATA;
    }
    SfntCursor c(bytes, length);
    c.skip(header);
    // The header read above has to succeed first, as this subtraction would wrap for a table
    // shorter than its version field.
    out->size = length - header;
    out->size2 = out->size;
    // A table with nothing after the version still gets one byte, so null means only that memory
    // ran out.
    out->data = static_cast<uint8_t*>(SfntCalloc(out->size ? out->size : 1));
    if (!out->data) {
        SfntFreeEbdt(ebdt);
        return SFNT_ERR_MEMORY;
    }
    c.bytes(out->data, out->size);
    return SFNT_OK;
}

void SfntFreeEbdt(SfntEbdt** ebdt)
{
    if (!ebdt || !*ebdt)
        return;
    std::free((*ebdt)->data);
    std::free(*ebdt);
    *ebdt = nullptr;
}

// Bytes of metrics in front of the image: 5 for small metrics, 8 for big ones. For the other
// formats 0 is returned, and the metrics come from the index subtable if it has them.
uint32_t SfntEbdtMetricsSize(uint16_t imageFormat)
{
    switch (imageFormat) {
    case 1: case 2: case 8: return 5;
    case 6: case 7: case 9: return 8;
    default: return 0;
    }
}

// Row alignment in bits: 1 when rows follow each other without padding, 8 when each starts on a
// byte. 0 means the format has no alignment of its own here, as with the composite formats 8 and
// 9.
int SfntEbdtImageAlignment(uint16_t imageFormat)
{
    switch (imageFormat) {
    case 2: case 5: case 7: return 1;
    case 1: case 6: return 8;
    default: return 0;
    }
}

// Calls back for the glyphs of one strike in subtable order, not glyph order. A nonzero callback
// result ends the walk at once and is returned; 0 means the walk was completed or there was
// nothing to walk. The glyph passed is a local that is reused, so a callback must copy what it
// keeps.
int SfntEblcForEachGlyph(const EblcBitmapSizeTable* size, void* context, SfntEblcGlyphCallback callback)
{
    if (!size || !size->indexSubTableArray || !size->indexSubTables)
        return 0;
    for (uint32_t j = 0; j < size->numberOfIndexSubTables; ++j) {
        const EblcIndexSubTableArray& range = size->indexSubTableArray[j];
        const EblcIndexSubTable& sub = size->indexSubTables[j];
        SfntEblcGlyph g{};
        g.indexFormat = sub.indexFormat;
        g.imageFormat = sub.imageFormat;
        // The EBDT record's data starts after the table's version.
        uint32_t base = sub.imageDataOffset - 4;
        uint32_t metricsSize = SfntEbdtMetricsSize(sub.imageFormat);
        uint32_t first = range.firstGlyphIndex;
        uint32_t last = range.lastGlyphIndex;
        int r = 0;
        if ((sub.indexFormat == 1 && sub.offsets32) || (sub.indexFormat == 3 && sub.offsets16)) {
            // The 32-bit counter lets the loop end when the last glyph is 65535, where a 16-bit
            // one would wrap.
            for (uint32_t k = first; k <= last && !r; ++k) {
                uint32_t at = k - first;
                uint32_t from = sub.offsets32 ? sub.offsets32[at] : sub.offsets16[at];
                // Neighbouring offsets give the size, which is why the array has one more entry
                // than glyphs. Offsets 0, 10, 25 for glyphs 5 and 6 give sizes 10 and 15. Equal
                // offsets give a size of 0, and the glyph is still listed.
                uint32_t to = sub.offsets32 ? sub.offsets32[at + 1] : sub.offsets16[at + 1];
                g.glyphId = uint16_t(k);
                g.offset = base + from;
                g.size = to - from;
                g.metricsSize = metricsSize;
                r = callback(context, &g);
            }
        } else if (sub.indexFormat == 2 && sub.format2) {
            // All glyphs of this subtable share one set of metrics, copied here once and carried
            // along in g.
            std::memcpy(g.metrics, &sub.format2->bigMetrics, 8);
            for (uint32_t k = first; k <= last && !r; ++k) {
                g.glyphId = uint16_t(k);
                // Images have a fixed size and lie in glyph order: with first 10 and imageSize 20,
                // glyph 12 starts at base + 40.
                g.offset = base + (k - first) * sub.format2->imageSize;
                g.size = sub.format2->imageSize;
                g.metricsSize = metricsSize;
                r = callback(context, &g);
            }
        } else if (sub.indexFormat == 5 && sub.format5) {
            std::memcpy(g.metrics, &sub.format5->bigMetrics, 8);
            for (uint32_t k = 0; k < sub.format5->numGlyphs && !r; ++k) {
                // The ids come from the code array and may have gaps, so the position k, not the
                // glyph id, selects the image. The range in the subtable array is not consulted.
                g.glyphId = sub.format5->glyphCodeArray[k];
                g.offset = base + k * sub.format5->imageSize;
                g.size = sub.format5->imageSize;
                g.metricsSize = metricsSize;
                r = callback(context, &g);
            }
        } else {
            // For other index formats only the two ends of the range are reported, with size 0. A
            // range of a single glyph reports that glyph twice.
            g.offset = base;
            g.glyphId = uint16_t(first);
            r = callback(context, &g);
            if (!r) {
                g.glyphId = uint16_t(last);
                r = callback(context, &g);
            }
        }
        if (r)
            return r;
    }
    return 0;
}

int SfntEblcCountGlyph(void* context, const SfntEblcGlyph*)
{
    auto* c = static_cast<SfntEblcGlyphCount*>(context);
    return ++c->count > c->limit ? 1 : 0;
}

int SfntEblcAddGlyph(void* context, const SfntEblcGlyph* glyph)
{
    auto* fill = static_cast<SfntEblcGlyphFill*>(context);
    // The check comes before the write, so a full list is never overrun.
    if (fill->strike->glyphCount >= fill->capacity)
        return 1;
    fill->strike->glyphs[fill->strike->glyphCount++] = *glyph;
    return 0;
}

int SfntCompareEblcGlyph(const void* a, const void* b)
{
    uint16_t x = static_cast<const SfntEblcGlyph*>(a)->glyphId;
    uint16_t y = static_cast<const SfntEblcGlyph*>(b)->glyphId;
    return x < y ? -1 : x > y ? 1 : 0;
}

int SfntCompareEblcStrike(const void* a, const void* b)
{
    auto* x = static_cast<const SfntEblcStrike*>(a);
    auto* y = static_cast<const SfntEblcStrike*>(b);
    if (x->ppemY != y->ppemY)
        return x->ppemY < y->ppemY ? -1 : 1;
    if (x->ppemX != y->ppemX)
        return x->ppemX < y->ppemX ? -1 : 1;
    return 0;
}

// Works in two passes over the same walk: count, allocate exactly that many entries, then fill and
// sort. On failure glyphCount is 0 or the list is null, provided the strike was zero-filled
// beforehand.
SfntResult SfntEblcBuildGlyphList(const EblcBitmapSizeTable* size, SfntEblcStrike* strike, SfntReadBudget* budget)
{
    // Format 2 ranges and ranges sharing one index subtable list glyphs
    // without bytes of their own, so the count is bounded by the budget.
    const uint64_t most = 0x7FFFFFFF / sizeof(SfntEblcGlyph);
    SfntEblcGlyphCount count{0, budget && budget->left() < most ? budget->left() : most};
    strike->glyphCount = 0;
    // The walk stops as soon as the limit is passed, so a hostile range costs no more than the
    // limit. The exact count is then taken from the budget, leaving less for the strikes that
    // follow.
    if (SfntEblcForEachGlyph(size, &count, SfntEblcCountGlyph) || (budget && !budget->take(count.count)))
        return SFNT_ERR_BAD_DATA;
    strike->glyphs = static_cast<SfntEblcGlyph*>(SfntCalloc(sizeof(SfntEblcGlyph) * (count.count ? count.count : 1)));
    if (!strike->glyphs)
        return SFNT_ERR_MEMORY;
    SfntEblcGlyphFill fill{strike, uint32_t(count.count)};
    SfntEblcForEachGlyph(size, &fill, SfntEblcAddGlyph);
    // qsort promises no order among equal elements, so which of several entries for one glyph id
    // comes first is unspecified.
    qsort(strike->glyphs, strike->glyphCount, sizeof(SfntEblcGlyph), SfntCompareEblcGlyph);
    return SFNT_OK;
}

void SfntEblcFreeGlyphList(SfntEblcStrike* strike)
{
    if (!strike)
        return;
    std::free(strike->glyphs);
    strike->glyphs = nullptr;
    strike->glyphCount = 0;
}

SfntResult SfntExtIntEblc(const uint8_t* bytes, uint32_t length, SfntEblc** eblc)
{
    if (!eblc)
        return SFNT_ERR_BAD_DATA;
    *eblc = nullptr;
    EblcTable* table = nullptr;
    int16_t r = ExtIntEblcTable(bytes, length, &table);
    // The decoder can leave a partly filled table behind when it fails, so it is freed on this
    // path too.
    if (r != SFNT_OK) {
        freeEblcTable(&table);
        return r;
    }
    auto* out = static_cast<SfntEblc*>(SfntCalloc(sizeof(SfntEblc)));
    if (out)
        out->strikes = static_cast<SfntEblcStrike*>(
            SfntCalloc(sizeof(SfntEblcStrike) * (table->numSizes ? table->numSizes : 1)));
    if (!out || !out->strikes) {
        std::free(out);
        freeEblcTable(&table);
        return SFNT_ERR_MEMORY;
    }
    *eblc = out;
    out->version = table->version;
    // Glyph entries: one for each table byte, and a million more for the
    // ranges of format 2, which cost no bytes per glyph.
    SfntReadBudget budget(length, 1, 1 << 20);
    for (uint32_t i = 0; i < table->numSizes; ++i) {
        const EblcBitmapSizeTable& s = table->sizes[i];
        SfntEblcStrike& strike = out->strikes[i];
        strike.colorRef = s.colorRef;
        strike.hori = s.hori;
        strike.vert = s.vert;
        strike.ppemX = s.ppemX;
        strike.ppemY = s.ppemY;
        strike.bitDepth = s.bitDepth;
        strike.flags = s.flags;
        // Raised before the list is built, so that SfntFreeEblc also covers the strike being
        // worked on if it fails.
        out->count = i + 1;
        if (SfntResult rc = SfntEblcBuildGlyphList(&s, &strike, &budget)) {
            freeEblcTable(&table);
            SfntFreeEblc(eblc);
            return rc;
        }
    }
    // Whole strikes are moved, and their glyph lists go with them by pointer. From here on the
    // index no longer matches the order in the table.
    qsort(out->strikes, out->count, sizeof(SfntEblcStrike), SfntCompareEblcStrike);
    // The strikes hold copies of the values and metrics, so nothing points into the decoded table
    // any more.
    freeEblcTable(&table);
    return SFNT_OK;
}

void SfntFreeEblc(SfntEblc** eblc)
{
    if (!eblc || !*eblc)
        return;
    for (uint32_t i = 0; (*eblc)->strikes && i < (*eblc)->count; ++i)
        SfntEblcFreeGlyphList(&(*eblc)->strikes[i]);
    std::free((*eblc)->strikes);
    std::free(*eblc);
    *eblc = nullptr;
}

// Sets the image pointer after checking that the glyph's bytes lie inside the data. The pointer
// addresses the start of the glyph's record, so any metrics come first and the bitmap follows
// after metricsSize bytes.
SfntResult SfntEblcGlyphUpdateData(SfntEblcGlyph* glyph, const SfntEbdt* ebdt)
{
    // Metrics no longer than the glyph's bytes mean that the range check below also covers the
    // copies.
    if (glyph->metricsSize > glyph->size || !ebdt || !ebdt->data)
        return SFNT_ERR_BAD_DATA;
    // Added in 64 bits, since an offset near the 32-bit limit plus a size would wrap and appear to
    // fit.
    if (uint64_t(glyph->offset) + glyph->size > ebdt->size)
        return SFNT_ERR_BAD_DATA;
    glyph->image = ebdt->data + glyph->offset;
    // Small metrics fill the first 5 bytes and leave the last 3 alone; big metrics pass both tests
    // and fill all 8. With a metricsSize of 0 the metrics from the index subtable stay.
    if (glyph->metricsSize > 4)
        std::memcpy(glyph->metrics, glyph->image, 5);
    if (glyph->metricsSize > 7)
        std::memcpy(glyph->metrics + 5, glyph->image + 5, 3);
    return SFNT_OK;
}

// Stops at the first glyph that fails; the glyphs before it keep their image pointers.
SfntResult SfntEblcStrikeUpdateData(SfntEblcStrike* strike, const SfntEbdt* ebdt)
{
    for (uint32_t i = 0; i < strike->glyphCount; ++i) {
        SfntResult r = SfntEblcGlyphUpdateData(&strike->glyphs[i], ebdt);
        if (r != SFNT_OK)
            return r;
    }
    return SFNT_OK;
}

SfntResult SfntEblcFullTableUpdateData(SfntEblc* eblc, const SfntEbdt* ebdt)
{
    if (!eblc)
        return SFNT_ERR_BAD_DATA;
    for (uint32_t i = 0; i < eblc->count; ++i) {
        SfntResult r = SfntEblcStrikeUpdateData(&eblc->strikes[i], ebdt);
        if (r != SFNT_OK)
            return r;
    }
    return SFNT_OK;
}

// Both sizes must match exactly. When strikes differ only in something else, such as bit depth,
// the first in the sorted array is returned.
SfntEblcStrike* SfntEblcFindStrike(SfntEblc* eblc, uint8_t ppemX, uint8_t ppemY)
{
    for (uint32_t i = 0; eblc && i < eblc->count; ++i)
        if (eblc->strikes[i].ppemX == ppemX && eblc->strikes[i].ppemY == ppemY)
            return &eblc->strikes[i];
    return nullptr;
}

SfntEblcGlyph* SfntEblcStrikeFindGlyph(SfntEblcStrike* strike, uint16_t glyphId)
{
    for (uint32_t i = 0; strike && i < strike->glyphCount; ++i)
        if (strike->glyphs[i].glyphId == glyphId)
            return &strike->glyphs[i];
    return nullptr;
}

// The strike is reported even when it lacks the glyph, so a caller can tell a missing size (null
// strike) from a missing glyph. A null strike is accepted by the glyph search, which then returns
// null.
SfntEblcGlyph* SfntEblcFindGlyph(SfntEblc* eblc, SfntEblcStrike** strike, uint16_t glyphId, uint8_t ppemX,
                                 uint8_t ppemY)
{
    SfntEblcStrike* found = SfntEblcFindStrike(eblc, ppemX, ppemY);
    if (strike)
        *strike = found;
    return SfntEblcStrikeFindGlyph(found, glyphId);
}
