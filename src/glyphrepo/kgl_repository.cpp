/*
 * Builds, resizes and frees the in-memory record of a font's glyphs. Sources hold the table data,
 * and each glyph record points at one of them by source index and glyph index. A read creates the
 * repository, adds a source, then splices in records that refer to the source added last, so a
 * source has to be in place before its records. Splicing also renumbers the encoding table, which
 * names glyphs by index. Glyph and source arrays are reallocated as they change, so a pointer into
 * either holds until the next change of that array.
 */
#include "glyphrepo/kgl_repository.h"

#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_holders.h"
#include "outline/pxb_buffer.h"
#include "sfnt/sfnt_base.h"

#include <cstdlib>
#include <cstring>

KglRepository* kglCreate()
{
    // Zeroed memory gives null arrays and zero counts; the fields set below are those where 0
    // would be a real glyph index.
    auto* r = static_cast<KglRepository*>(std::calloc(1, sizeof(KglRepository)));
    if (!r)
        return nullptr;
    r->currentGlyph = -1;
    r->refusedGlyph = -1;
    kglClearEncoding(r->encoding);
    return r;
}

void kglClearEncoding(int32_t* encoding)
{
    // -1 marks a code without a glyph, since 0 is a valid index.
    if (encoding)
        for (int i = 0; i < KGL_ENCODING_SIZE; ++i)
            encoding[i] = -1;
}

int kglGlyfDataCreate(const uint8_t* glyf, int32_t glyfLength, const uint8_t* loca, int32_t locaLength,
                      int16_t locaFormat, KglGlyfData** out)
{
    // An empty glyf table is accepted, even with a null pointer, but loca must have bytes. This
    // return happens before *out is written, so the caller's pointer keeps its old value.
    if (!out || (glyfLength != 0 && !glyf) || glyfLength < 0 || !loca || locaLength <= 0)
        return 1;
    *out = nullptr;
    // A half-built record goes through kglGlyfDataFree like a whole one.
    KglGlyfDataHolder data(static_cast<KglGlyfData*>(std::calloc(1, sizeof(KglGlyfData))));
    if (!data)
        return 1;
    SfntResult rc = SfntInitLoca(&data->loca, loca, uint32_t(locaLength), locaFormat);
    if (rc != SFNT_OK)
        return rc;
    if (glyfLength > 0) {
        data->glyf = static_cast<uint8_t*>(std::malloc(size_t(glyfLength)));
        if (!data->glyf)
            return SFNT_ERR_MEMORY;
        std::memcpy(data->glyf, glyf, size_t(glyfLength));
    }
    data->glyfLength = uint32_t(glyfLength);
    *out = data.release();
    return 0;
}

uint32_t kglGlyfDataGlyphCount(const KglGlyfData* data)
{
    // loca holds one offset more than there are glyphs, because the last one closes the final
    // glyph: 5 offsets describe 4 glyphs.
    return data && data->loca.count > 0 ? data->loca.count - 1 : 0;
}

int kglGlyfDataGlyph(const KglGlyfData* data, uint32_t glyph, const uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    if (!data || glyph >= kglGlyfDataGlyphCount(data))
        return 1;
    // Reading entry glyph + 1 is in range because the count checked above is one less than the
    // number of offsets.
    uint32_t begin = data->loca.offsets[glyph], end = data->loca.offsets[glyph + 1];
    // Equal offsets pass: with offsets 0, 40, 40, glyph 1 succeeds with length 0 and null bytes,
    // so an empty glyph differs from an error by the return code alone.
    if (end < begin || end > data->glyfLength)
        return SFNT_ERR_BAD_DATA;
    *length = end - begin;
    *bytes = *length ? data->glyf + begin : nullptr;
    return 0;
}

void kglGlyfDataFree(KglGlyfData** data)
{
    if (!data || !*data)
        return;
    SfntClearLoca(&(*data)->loca);
    std::free((*data)->glyf);
    std::free(*data);
    *data = nullptr;
}

int kglAddSource(KglRepository* repository, void* handle, int32_t kind)
{
    if (!repository)
        return 1;
    // Grows by one slot per source. On failure the old array and count stay valid and the handle
    // still belongs to the caller; on success freeRepository releases it according to its kind.
    auto* grown = static_cast<KglSource*>(
        std::realloc(repository->sources, sizeof(KglSource) * (size_t(repository->sourceCount) + 1)));
    if (!grown)
        return 1;
    repository->sources = grown;
    grown[repository->sourceCount++] = KglSource{kind, handle};
    return 0;
}

namespace {

// The CFF Encoding names glyphs by index: codes follow their glyphs when
// records are inserted or removed before them, and a removed glyph's codes
// go. Only indices of glyphs that exist move (a read fills the codes before
// its glyphs are spliced in).
void spliceEncoding(int32_t* encoding, uint32_t glyphs, uint32_t position, int64_t count)
{
    for (int code = 0; code < KGL_ENCODING_SIZE; ++code) {
        const int32_t glyph = encoding[code];
        // The glyphs argument is the count before the splice. Negative entries, indices beyond
        // that count and glyphs ahead of the position stay as they are.
        if (glyph < 0 || uint32_t(glyph) >= glyphs || uint32_t(glyph) < position)
            continue;
        // With 2 glyphs removed at position 3, a code naming glyph 4 is cleared (4 - 3 < 2), while
        // one naming glyph 5 moves to 3.
        if (count < 0 && uint32_t(glyph) - position < uint64_t(-count))
            encoding[code] = -1;
        else
            encoding[code] = int32_t(glyph + count);
    }
}

} // namespace

// A positive count inserts zeroed records and a negative one removes records. Removal drops the
// records without freeing what they own, so kglFreeGlyphRange has to run on that range first if
// names or edited outlines are still held.
int kglSpliceGlyphs(KglRepository* repository, uint32_t position, int32_t count)
{
    if (!repository)
        return 1;
    if (count == 0)
        return 0;
    uint32_t n = repository->glyphCount;
    if (count > 0) {
        if (position > n)
            position = n;
        // The sum is taken in 64 bits so that it cannot wrap before the limit on the array's byte
        // size is tested.
        uint64_t total = uint64_t(n) + uint64_t(count);
        if (total > 0xFFFFFFFFull / sizeof(KglGlyph))
            return 1;
        auto* grown = static_cast<KglGlyph*>(std::realloc(repository->glyphs, size_t(total) * sizeof(KglGlyph)));
        if (!grown)
            return 1;
        // Opens the gap by moving the tail up; the regions may overlap, hence memmove. The records
        // are moved raw, so their owned pointers travel with them.
        std::memmove(grown + position + count, grown + position, (n - position) * sizeof(KglGlyph));
        std::memset(grown + position, 0, size_t(count) * sizeof(KglGlyph));
        repository->glyphs = grown;
        repository->glyphCount = uint32_t(total);
        spliceEncoding(repository->encoding, n, position, count);
        return 0;
    }
    if (position >= n)
        return 0;
    // Widening before the negation keeps the most negative int32_t from overflowing. The result is
    // then cut to the records that exist: removing 5 at position 8 of 10 removes 2.
    uint32_t remove = uint32_t(-int64_t(count));
    if (remove > n - position)
        remove = n - position;
    uint32_t left = n - remove;
    std::memmove(repository->glyphs + position, repository->glyphs + position + remove,
                 (n - position - remove) * sizeof(KglGlyph));
    // Emptying the array is handled apart, because realloc with size 0 does not behave the same
    // everywhere.
    if (left == 0) {
        std::free(repository->glyphs);
        repository->glyphs = nullptr;
    } else {
        // Shrinking cannot lose the records; a refused shrink keeps the larger block.
        auto* shrunk = static_cast<KglGlyph*>(std::realloc(repository->glyphs, left * sizeof(KglGlyph)));
        if (shrunk)
            repository->glyphs = shrunk;
    }
    repository->glyphCount = left;
    // Passes the old count and the clamped removal, so codes shift by the number of records really
    // removed.
    spliceEncoding(repository->encoding, n, position, -int64_t(remove));
    return 0;
}

int kglSpliceSourceGlyphs(KglRepository* repository, uint32_t position, uint32_t count, int32_t firstSourceGlyph,
                          const void* records, uint32_t recordCount)
{
    // The splice takes a signed count, so a larger value would turn negative and remove glyphs
    // instead.
    if (!repository || repository->sourceCount == 0 || count > 0x7FFFFFFFu)
        return 1;
    // Clamped here as well as in kglSpliceGlyphs, whose clamp changes just its own copy, while the
    // loop below indexes from this one.
    if (position > repository->glyphCount)
        position = repository->glyphCount;
    if (int rc = kglSpliceGlyphs(repository, position, int32_t(count)))
        return rc;
    const int32_t sourceIndex = int32_t(repository->sourceCount - 1);
    const auto* given = static_cast<const KglGlyph*>(records);
    for (uint32_t i = 0; i < count; ++i) {
        KglGlyph& g = repository->glyphs[position + i];
        g.sourceGlyph = firstSourceGlyph + int32_t(i);
        g.sourceIndex = sourceIndex;
        // The zero left by the splice would select FD 0; -1 lets the source glyph's index apply.
        g.fdOverride = -1;
        if (given && i < recordCount) {
            // Just the metric words are taken from the given records. Their name and edited
            // pointers are left alone, so no ownership is shared.
            std::memcpy(&g.hMetric, &given[i].hMetric, sizeof g.hMetric);
            std::memcpy(&g.vMetric, &given[i].vMetric, sizeof g.vMetric);
        }
    }
    return 0;
}

uint32_t kglClampRange(uint32_t count, uint32_t* first, uint32_t* last)
{
    if (count == 0 || *first >= count || *first > *last) {
        *first = 0xFFFFFFFFu;
        *last = 0;
        return 0;
    }
    if (*last >= count)
        *last = count - 1;
    return *last - *first + 1;
}

// Releases what the records own but leaves the records in place, so it can precede either a splice
// or the freeing of the whole array.
void kglFreeGlyphRange(KglGlyph* glyphs, uint32_t glyphCount, uint32_t first, uint32_t last)
{
    if (!glyphs || kglClampRange(glyphCount, &first, &last) == 0)
        return;
    for (uint32_t i = first; i <= last; ++i) {
        std::free(glyphs[i].name);
        glyphs[i].name = nullptr;
        pxb_delete(&glyphs[i].edited);
    }
}

// Takes ownership of bytes in every case, freeing them at once when there is no repository. They
// must come from malloc and must not be the buffer already held, which is freed first.
void kglSetWriteBuffer(KglRepository* repository, uint8_t* bytes, uint32_t length)
{
    if (!repository) {
        std::free(bytes);
        return;
    }
    std::free(repository->writeBuffer);
    repository->writeBuffer = bytes;
    repository->writeBufferLength = bytes ? length : 0;
}

uint32_t kglWriteBufferLength(const KglRepository* repository)
{
    return repository ? repository->writeBufferLength : 0;
}

// On failure *out may hold a partly built repository, which the caller still has to free.
int kglReadGlyf(const uint8_t* glyf, int32_t glyfLength, const uint8_t* loca, int32_t locaLength, int16_t locaFormat,
                KglRepository** out)
{
    if (!out)
        return 0;
    *out = kglCreate();
    KglRepository* r = *out;
    if (!r)
        return 1;
    // The slot is reserved before the glyf data exists, so once the data is created it can be
    // stored without another step that might fail and leak it.
    int rc = kglAddSource(r, nullptr, KGL_SOURCE_NONE);
    if (rc)
        return rc;
    KglGlyfData* data = nullptr;
    rc = kglGlyfDataCreate(glyf, glyfLength, loca, locaLength, locaFormat, &data);
    if (rc)
        return rc;
    r->sources[0] = KglSource{KGL_SOURCE_GLYF, data};
    return kglSpliceSourceGlyphs(r, 0, kglGlyfDataGlyphCount(data), 0, nullptr, 0);
}

static void freeRepository(KglRepository** repository, bool releaseCffBytes)
{
    if (!repository || !*repository)
        return;
    KglRepository* r = *repository;
    for (uint32_t i = 0; i < r->sourceCount; ++i) {
        KglSource& s = r->sources[i];
        if (!s.handle)
            continue;
        // The handle is untyped, so the kind decides how it is freed; a kind that is neither glyf
        // nor CFF is released as a plain allocation.
        if (s.kind == KGL_SOURCE_GLYF) {
            auto* data = static_cast<KglGlyfData*>(s.handle);
            kglGlyfDataFree(&data);
        } else if (kglIsCffKind(s.kind)) {
            auto* font = static_cast<KglCffFont*>(s.handle);
            // The reader may point into the bytes until it is freed.
            const uint8_t* bytes = kglCffSourceStream(font)->borrowed;
            // Read before the font is freed, since the flag lives in the font. Shared bytes are
            // left alone even when releasing was asked for.
            const bool shared = font->sharedBytes;
            kglCffFontFree(&font);
            if (releaseCffBytes && !shared)
                std::free(const_cast<uint8_t*>(bytes));
        } else {
            std::free(s.handle);
        }
    }
    std::free(r->sources);
    if (r->glyphCount)
        kglFreeGlyphRange(r->glyphs, r->glyphCount, 0, r->glyphCount - 1);
    std::free(r->glyphs);
    kglSetWriteBuffer(r, nullptr, 0);
    std::free(r);
    *repository = nullptr;
}

// Leaves the CFF bytes to the caller, whereas kglFreeAll frees unshared ones too, which requires
// them to come from malloc.
void kglFree(KglRepository** repository) { freeRepository(repository, false); }
void kglFreeAll(KglRepository** repository) { freeRepository(repository, true); }

uint32_t kglGlyphCount(const KglRepository* repository) { return repository ? repository->glyphCount : 0; }

int kglGetType(const KglRepository* repository)
{
    // The first source alone sets the type, whatever kinds were added later; without sources the
    // result equals KGL_SOURCE_NONE.
    return repository && repository->sourceCount ? repository->sources[0].kind : 0;
}

int kglGlyphRecordSize() { return int(sizeof(KglGlyph)); }

int32_t* kglEncoding(KglRepository* repository) { return repository ? repository->encoding : nullptr; }

int32_t kglGetGlyphSource(const KglRepository* repository, int32_t glyph)
{
    if (!repository || glyph < 0 || uint32_t(glyph) >= repository->glyphCount)
        return -1;
    return repository->glyphs[glyph].sourceIndex;
}

// The pointer goes stale at the next splice, which may move the array or shift another glyph into
// this slot.
KglGlyph* kglGlyph(KglRepository* repository, int32_t index)
{
    if (!repository || index < 0 || uint32_t(index) >= repository->glyphCount)
        return nullptr;
    return &repository->glyphs[index];
}

KglGlyfData* kglGlyfSource(KglRepository* repository, int32_t sourceIndex)
{
    if (!repository || sourceIndex < 0 || uint32_t(sourceIndex) >= repository->sourceCount)
        return nullptr;
    const KglSource& s = repository->sources[sourceIndex];
    // The kind is tested before the cast, so asking for glyf data from a CFF source yields null
    // rather than a wrongly typed pointer.
    return s.kind == KGL_SOURCE_GLYF ? static_cast<KglGlyfData*>(s.handle) : nullptr;
}

bool kglIsCffKind(int32_t kind) { return kind == KGL_SOURCE_CFF || kind == KGL_SOURCE_CFF_CID; }

KglCffFont* kglCffSource(KglRepository* repository, int32_t sourceIndex)
{
    if (!repository || sourceIndex < 0 || uint32_t(sourceIndex) >= repository->sourceCount)
        return nullptr;
    const KglSource& s = repository->sources[sourceIndex];
    return kglIsCffKind(s.kind) ? static_cast<KglCffFont*>(s.handle) : nullptr;
}

KglCffFont* kglFirstCffSource(KglRepository* repository) { return kglCffSource(repository, 0); }

void kglResetCurrentGlyph(KglRepository* repository)
{
    if (repository)
        repository->currentGlyph = -1;
}
