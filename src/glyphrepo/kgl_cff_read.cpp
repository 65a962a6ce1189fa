// The repository's CFF entry points: reading a repository from 'CFF '
// bytes, inserting the glyphs of further CFF bytes, stems of a glyph and the
// accessors of the dictionary records.
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_holders.h"
#include "glyphrepo/kgl_repository.h"
#include "sfnt/sfnt_malloc_holder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The returned buffer comes from malloc and belongs to the caller; it is null when memory fails,
// and the bytes are then not touched.
static uint8_t* copyBytes(const uint8_t* bytes, uint32_t length)
{
    auto* copy = static_cast<uint8_t*>(std::malloc(length));
    if (copy)
        std::memcpy(copy, bytes, length);
    return copy;
}

// Rebuilds the repository's code table from the font. The table is cleared first, so a CID font,
// which returns early, leaves it cleared.
static void fillEncoding(KglRepository* r, KglCffFont* font)
{
    kglClearEncoding(r->encoding);
    if (kglCffIsCid(font))
        return;
    // The codes come with the glyphs' identities (the font's Encoding read
    // against its charset): no charstring runs, so a font of hostile
    // charstrings opens at the cost of its tables.
    uint32_t n = kglCffGlyphCount(font);
    // Glyphs are looked up by a 16-bit tag, so the loop ends at 0xFFFF; tag 0x10000 would wrap
    // round to glyph 0.
    for (uint32_t tag = 0; tag < n && tag <= 0xFFFF; ++tag) {
        const CffGlyphInfo* info = kglCffGlyphIdentity(font, uint16_t(tag));
        if (!info)
            continue;
        // A chain has at most one node per code; more means a loop.
        int guard = 0;
        // The first node sits inside the information record and further codes hang off it. When
        // two glyphs claim the same code, the higher tag wins because it is stored later.
        for (const CffEncoding* e = &info->encoding; e && guard <= KGL_ENCODING_SIZE; e = e->next, ++guard)
            if (e->code >= 0 && e->code < KGL_ENCODING_SIZE)
                r->encoding[e->code] = int32_t(tag);
    }
}

// Shared body of both readers. It gives 1 for bad arguments or when the repository or its glyph
// list cannot be made, 2 when copying or opening the bytes fails, and otherwise the code of
// kglAddSource. Once the arguments pass, *out stays null until everything has succeeded.
static int readCff(const uint8_t* bytes, uint32_t length, bool shared, KglRepository** out)
{
    if (!out || !bytes || length == 0)
        return 1;
    *out = nullptr;
    SfntMallocHolder<uint8_t> copy(shared ? nullptr : copyBytes(bytes, length));
    if (!shared && !copy)
        return 2;
    KglRepositoryHolder r(kglCreate());
    if (!r)
        return 1;
    // The source slot is added empty before the font is opened. Storing the font in it later
    // cannot fail, so an opened font always reaches an owner.
    int rc = kglAddSource(r.get(), nullptr, KGL_SOURCE_NONE);
    KglCffFont* font = nullptr;
    if (!rc && kglCffFontOpen(shared ? bytes : copy.get(), length, &font) != 0)
        rc = 2;
    if (!rc) {
        // With the font as a source the copy goes with the repository.
        copy.release();
        // Set before the repository takes the font, so that freeing the repository after a failed
        // splice leaves the caller's bytes alone.
        font->sharedBytes = shared;
        fillEncoding(r.get(), font);
        r->sources[0] = KglSource{kglCffSourceKind(font), font};
        if (kglSpliceSourceGlyphs(r.get(), 0, kglCffGlyphCount(font), 0, nullptr, 0))
            rc = 1;
    }
    if (rc)
        return rc;
    *out = r.release();
    return 0;
}

int kglReadCff(const uint8_t* bytes, uint32_t length, KglRepository** out)
{
    return readCff(bytes, length, false, out);
}

int kglReadCffShared(const uint8_t* bytes, uint32_t length, KglRepository** out)
{
    return readCff(bytes, length, true, out);
}

// Stops at the first source that cannot be copied. Sources copied before it keep their copies, and
// a second call passes over them, so the call can be repeated.
int kglOwnCffBytes(KglRepository* repository)
{
    if (!repository)
        return 0;
    for (uint32_t i = 0; i < repository->sourceCount; ++i)
        if (kglIsCffKind(repository->sources[i].kind) &&
            kglCffFontOwnBytes(static_cast<KglCffFont*>(repository->sources[i].handle)))
            return 1;
    return 0;
}

int kglInsertCff(KglRepository* repository, uint32_t position, const uint8_t* bytes, uint32_t length,
                 const void* records, uint32_t recordCount)
{
    // Nothing to insert counts as success and leaves the repository unchanged.
    if (!repository || !bytes || length == 0)
        return 0;
    SfntMallocHolder<uint8_t> copy(copyBytes(bytes, length));
    if (!copy)
        return 1;
    SfntRecord<KglCffFont, kglCffFontFree> font;
    if (kglCffFontOpen(copy.get(), length, font.out()) != 0)
        return 2;
    if (int rc = kglAddSource(repository, font.get(), kglCffSourceKind(font.get())))
        return rc;
    // The repository's new source owns the font and its bytes.
    copy.release();
    const KglCffFont* added = font.release();
    // The inserted font's .notdef stays out: its glyphs are taken from tag 1 on.
    const uint32_t n = kglCffGlyphCount(added);
    // A font of 5 glyphs adds 4, tags 1 to 4. The test for n keeps a font without glyphs from
    // wrapping 0 - 1 to a huge count.
    return kglSpliceSourceGlyphs(repository, position, n ? n - 1 : 0, 1, records, recordCount);
}

int kglGetStemInfo(KglRepository* repository, int32_t glyph, KglStemInfo** out)
{
    if (out)
        *out = nullptr;
    KglGlyph* g = kglGlyph(repository, glyph);
    KglCffFont* font = g ? kglCffSource(repository, g->sourceIndex) : nullptr;
    // Stems come from the source charstring, which no longer describes a glyph whose outline was
    // edited, so such a glyph is refused like one without a CFF source. *out is already null by
    // then.
    if (!out || !g || g->edited || !font)
        return 1;
    return kglCffGetStems(font, uint16_t(g->sourceGlyph), out);
}

uint32_t kglStemInfoHCount(const KglStemInfo* info) { return info ? info->hCount : 0; }
uint32_t kglStemInfoVCount(const KglStemInfo* info) { return info ? info->vCount : 0; }
float* kglStemInfoHStems(const KglStemInfo* info) { return info ? info->hValues : nullptr; }
float* kglStemInfoVStems(const KglStemInfo* info) { return info ? info->vValues : nullptr; }

void kglStemInfoPrint(const KglStemInfo* info)
{
    if (!info)
        return;
    const struct {
        const char* label;
        uint32_t count;
        const float* values;
    } lines[2] = {{"h", info->hCount, info->hValues}, {"v", info->vCount, info->vValues}};
    // A direction without stems prints no line; two horizontal values print as "h[2] = 0.000
    // 20.000".
    for (const auto& line : lines) {
        if (!line.count)
            continue;
        std::printf("%s[%u] =", line.label, unsigned(line.count));
        for (uint32_t i = 0; i < line.count; ++i)
            std::printf(" %.3f", double(line.values[i]));
        std::printf("\n");
    }
}

// Only zeroes the record; arrays it still points to are not freed, which is the work of
// kglStemInfoRelease.
void kglStemInfoClear(KglStemInfo* info)
{
    if (info)
        std::memset(info, 0, sizeof(*info));
}

// Frees the arrays but not the record itself. The clearing at the end makes a second release
// harmless.
void kglStemInfoRelease(KglStemInfo* info)
{
    if (!info)
        return;
    std::free(info->hValues);
    std::free(info->vValues);
    kglStemInfoClear(info);
}

// Frees the arrays, then the record, and nulls the caller's pointer, so a repeated call does
// nothing.
void kglStemInfoFree(KglStemInfo** info)
{
    if (!info || !*info)
        return;
    kglStemInfoRelease(*info);
    std::free(*info);
    *info = nullptr;
}

// With several CFF sources only the first one's dictionary is given, the same one kglBuildCff
// writes with when it is not making a subset.
CffTopDictRecord* kglGetCffTopDict(KglRepository* repository)
{
    return kglCffTopDict(kglFirstCffSource(repository));
}

// A null array reads as an empty one here and in the accessors below, so callers can loop without
// a test.
int32_t kglLongArrayCount(const CffLongArray16* array) { return array ? array->cnt : 0; }
const int32_t* kglLongArrayValues(const CffLongArray16* array) { return array ? array->array : nullptr; }
int32_t kglFontDictArrayCount(const CffFontDictArray* array) { return array ? array->cnt : 0; }
CffFontDictRecord* kglFontDictArrayItems(const CffFontDictArray* array) { return array ? array->array : nullptr; }
