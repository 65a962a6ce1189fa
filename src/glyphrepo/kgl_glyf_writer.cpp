#include "glyphrepo/kgl_glyf_writer.h"

#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_convert.h"
#include "sfnt/sfnt_malloc_holder.h"
#include "sfnt/sfnt_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

using UnitPoint = std::pair<long, long>;

// A kind outside the outline library's: a point the implied-point removal
// must pass over, turned back into an on-curve point right after.
constexpr int16_t kKeptOnCurve = 16;

// What the glyph's stored outline says about the implied points of an
// edited outline, which has them made explicit. An on-curve point that the
// stored glyph holds between two off-curve neighbours looks like an implied
// midpoint, but it is a point of the glyph: instructions and anchors name
// the points after it by number.
struct StoredPoints {
    // The stored outline as the editor has it: point kinds with the implied
    // points explicit, and which of those points are implied.
    std::vector<int16_t> kinds;
    std::vector<bool> implied;
    // The positions of the stored on-curve points between two off-curve
    // points, for an outline whose points were added or removed.
    std::set<UnitPoint> midpoints;
};

StoredPoints storedPoints(KglRepository* repository, const KglGlyph* g)
{
    StoredPoints stored;
    const KglGlyfData* data = kglGlyfSource(repository, g->sourceIndex);
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!data || g->sourceGlyph < 0 || kglGlyfDataGlyph(data, uint32_t(g->sourceGlyph), &bytes, &length) != 0
        || length == 0)
        return stored;
    SfntGlyphHolder decoded;
    if (SfntExtIntGlyph(bytes, length, decoded.out()) != SFNT_OK || !decoded || !decoded->simple)
        return stored;
    const SfntSimpleGlyph* simple = decoded->simple;
    std::vector<UnitPoint> at(simple->pointCount);
    long x = 0, y = 0;
    for (uint32_t i = 0; i < simple->pointCount; ++i) {
        x += simple->points[i].dx;
        y += simple->points[i].dy;
        at[i] = {x, y};
    }
    auto on = [simple](uint32_t i) { return (simple->points[i].flags & SFNT_FLAG_ON_CURVE) != 0; };
    for (uint32_t c = 0; c < simple->contourCount; ++c) {
        const int32_t first = simple->contours[c].firstPoint, last = simple->contours[c].lastPoint;
        if (first < 0 || last < first || last >= int32_t(simple->pointCount))
            break;
        for (int32_t i = first; i <= last && last > first; ++i) {
            const int32_t before = i == first ? last : i - 1, after = i == last ? first : i + 1;
            if (on(uint32_t(i)) && !on(uint32_t(before)) && !on(uint32_t(after)))
                stored.midpoints.insert(at[size_t(i)]);
        }
    }
    // The stored outline drawn as the editor gets it, each point tagged by
    // an even x: the points the implied-point insertion adds fall between
    // two tags, on odd values.
    PXB_BUFFER* drawn = pxb_new();
    if (drawn) {
        pxb_begin(drawn);
        pxb_set_outline_kind(drawn, PXB_OUTLINE_QUADRATIC);
        SfntGlyphDrawContours(drawn, simple);
        pxb_end(drawn);
        int n = pxb_point_count(drawn);
        if (pxb_status(drawn) == 0 && n > 0) {
            std::vector<int16_t> kinds(pxb_point_kinds(drawn), pxb_point_kinds(drawn) + n);
            kinds.resize(2 * size_t(n));
            std::vector<float> tags(2 * size_t(n)), zeros(2 * size_t(n));
            for (int i = 0; i < n; ++i)
                tags[size_t(i)] = float(2 * i);
            if (add_implied_points(&n, kinds.data(), tags.data(), zeros.data(), 2 * n) == 0) {
                kinds.resize(size_t(n));
                stored.kinds = kinds;
                for (int i = 0; i < n; ++i)
                    stored.implied.push_back(int(tags[size_t(i)]) % 2 != 0);
            }
        }
        pxb_delete(&drawn);
    }
    return stored;
}

// Drops the implied on-curve points of a quadratic outline, keeping the
// points the stored glyph has of its own. While the outline has the stored
// glyph's points, moved or not, they are known by their places in it;
// otherwise by their positions.
int removeImpliedPoints(PXB_BUFFER* b, const StoredPoints& stored)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (b->point_count <= 0 || pxb_outline_kind(b) != PXB_OUTLINE_QUADRATIC)
        return 0;
    const size_t n = size_t(b->point_count);
    const bool sameLayout = stored.kinds.size() == n && std::equal(stored.kinds.begin(), stored.kinds.end(), b->kinds);
    bool anyKept = false;
    for (size_t i = 0; i < n; ++i) {
        if (b->kinds[i] != PXB_KIND_ON)
            continue;
        const bool own = sameLayout ? !stored.implied[i]
                                    : stored.midpoints.count({std::lround(b->x[i]), std::lround(b->y[i])}) > 0;
        if (own) {
            b->kinds[i] = kKeptOnCurve;
            anyKept = true;
        }
    }
    remove_implied_points(&b->point_count, b->kinds, b->x, b->y);
    for (int i = 0; i < b->point_count && anyKept; ++i)
        if (b->kinds[i] == kKeptOnCurve)
            b->kinds[i] = PXB_KIND_ON;
    pxb_update_header(b, false, true);
    return 0;
}

} // namespace

int kglEncodeEditedGlyph(KglRepository* repository, int32_t glyph)
{
    KglGlyph* g = kglGlyph(repository, glyph);
    if (!g || !g->edited)
        return 1;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    int rc;
    PXB_BUFFER* copy = pxb_clone(g->edited);
    if (!copy) {
        rc = 1;
    } else {
        rc = removeImpliedPoints(copy, storedPoints(repository, g));
        // The encoder refuses (7006) what the glyph format cannot hold.
        if (rc == 0)
            rc = SfntOutlineToGlyf(copy, &bytes, &length);
        pxb_delete(&copy);
    }
    if (rc != 0) {
        std::free(bytes);
        bytes = nullptr;
        length = 0;
    }
    kglSetWriteBuffer(repository, bytes, length);
    return rc;
}

int kglGetGlyphBytes(KglRepository* repository, int32_t glyph, const uint8_t** bytes, uint32_t* length)
{
    const uint8_t* b = nullptr;
    uint32_t n = 0;
    int rc;
    KglGlyph* g = kglGlyph(repository, glyph);
    if (!g) {
        rc = 1;
    } else if (g->edited) {
        rc = kglEncodeEditedGlyph(repository, glyph);
        b = repository->writeBuffer;
        n = repository->writeBufferLength;
    } else {
        KglGlyfData* data = kglGlyfSource(repository, g->sourceIndex);
        rc = data && g->sourceGlyph >= 0 ? kglGlyfDataGlyph(data, uint32_t(g->sourceGlyph), &b, &n) : 1;
    }
    if (bytes)
        *bytes = b;
    if (length)
        *length = n;
    return rc;
}

int kglGetGlyphLocation(KglRepository* repository, int32_t glyph, int32_t* sourceIndex, uint32_t* offset,
                        uint32_t* length)
{
    uint32_t off = 0, len = 0;
    int rc;
    KglGlyph* g = kglGlyph(repository, glyph);
    if (!g) {
        rc = 1;
    } else if (g->edited) {
        rc = kglEncodeEditedGlyph(repository, glyph);
        if (rc == 0)
            len = repository->writeBufferLength;
    } else {
        KglGlyfData* data = kglGlyfSource(repository, g->sourceIndex);
        if (!data) {
            rc = -1;
        } else {
            const uint8_t* b = nullptr;
            rc = g->sourceGlyph >= 0 ? kglGlyfDataGlyph(data, uint32_t(g->sourceGlyph), &b, &len) : 1;
            if (rc == 0)
                off = data->loca.offsets[g->sourceGlyph];
            else
                len = 0;
        }
    }
    if (sourceIndex)
        *sourceIndex = rc == 0 ? g->sourceIndex : -1;
    if (offset)
        *offset = off;
    if (length)
        *length = len;
    return rc;
}

int kglGetGlyfGlyph(KglRepository* repository, int32_t glyph, SfntGlyph* record)
{
    if (!record)
        return 1;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    int rc = kglGetGlyphBytes(repository, glyph, &bytes, &length);
    if (rc)
        return rc;
    return SfntInitGlyph(record, bytes, length);
}

int kglBuildGlyf(KglRepository* repository, uint32_t count, const int32_t* list, int32_t options, uint8_t** glyf,
                 int32_t* glyfLength, uint8_t** loca, int32_t* locaLength, int16_t* locaFormat)
{
    SfntLocaValueHolder record;
    int16_t format = (options & KGL_GLYF_LONG_LOCA) ? 1 : 0;
    SfntInitLoca(record.get(), nullptr, 0, format);
    record->format = format;
    *glyf = nullptr;
    *glyfLength = 0;
    *loca = nullptr;
    *locaLength = 0;
    *locaFormat = -1;
    if (!repository || (list && count == 0)) {
        *locaFormat = format;
        return 0;
    }
    repository->writeOptions = options;
    repository->refusedGlyph = -1;
    if (!list)
        count = repository->glyphCount;
    auto glyphAt = [&](uint32_t place) { return list ? list[place] : int32_t(place); };

    int rc = 0;
    uint64_t total = 0;
    for (uint32_t i = 0; i < count && !rc; ++i) {
        uint32_t n = 0;
        rc = kglGetGlyphBytes(repository, glyphAt(i), nullptr, &n);
        if (rc == SFNT_ERR_BAD_DATA)
            repository->refusedGlyph = glyphAt(i);
        total += n;
    }
    // The table length goes out as int32; a sum beyond it cannot be written.
    if (!rc && total > 0x7FFFFFFFu)
        rc = SFNT_ERR_BAD_DATA;
    SfntMallocHolder<uint8_t> block;
    SfntMallocHolder<uint32_t> offsets;
    if (!rc) {
        block.reset(static_cast<uint8_t*>(std::calloc(total ? size_t(total) : 1, 1)));
        if (!block)
            rc = 2;
    }
    if (!rc) {
        offsets.reset(static_cast<uint32_t*>(std::calloc(size_t(count) + 1, sizeof(uint32_t))));
        if (!offsets)
            rc = 3;
    }
    for (uint32_t i = 0; i < count && !rc; ++i) {
        const uint8_t* bytes = nullptr;
        uint32_t n = 0;
        rc = kglGetGlyphBytes(repository, glyphAt(i), &bytes, &n);
        // An edit encodes to the same bytes twice; a second length beyond
        // the first would not fit the block.
        if (!rc && uint64_t(offsets[i]) + n > total)
            rc = SFNT_ERR_BAD_DATA;
        if (!rc) {
            if (n)
                std::memcpy(block.get() + offsets[i], bytes, n);
            offsets[i + 1] = offsets[i] + n;
        }
    }
    SfntMallocHolder<uint8_t> locaBytes;
    uint32_t locaBytesLength = 0;
    if (!rc) {
        // The record frees the offsets from here on.
        record->count = count + 1;
        record->offsets = offsets.release();
        rc = SfntIntExtLoca(record.get(), locaBytes.out(), &locaBytesLength);
    }
    if (!rc) {
        *glyf = block.release();
        *glyfLength = int32_t(total);
        *loca = locaBytes.release();
        *locaLength = int32_t(locaBytesLength);
        *locaFormat = record->format;
    }
    repository->writeOptions = 0;
    return rc;
}

int kglWriteGlyf(KglRepository* repository, uint8_t** glyf, int32_t* glyfLength, uint8_t** loca, int32_t* locaLength,
                 int16_t* locaFormat)
{
    return kglBuildGlyf(repository, 0, nullptr, 0, glyf, glyfLength, loca, locaLength, locaFormat);
}
