/*
 * Wraps one CFF table in a reader, a writer and the memory streams they work on, joined by
 * callback blocks whose contexts lead back to the KglCffFont. Opening begins the font on the
 * reader and copies its top dictionary into a record that can be changed apart from the reader's.
 * Selecting a glyph runs its charstring and keeps its metrics and information record until the
 * selection changes; the queries without a tag answer from that selection. Identity queries by tag
 * ask the reader directly and leave the selection alone. Stem reading uses the same callback block
 * as the selection, so it drops the selection first.
 */
#include "glyphrepo/kgl_cff_font.h"

#include "glyphrepo/kgl_repository.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- memory streams ----

void kglStreamInit(KglMemStream* stream, const uint8_t* bytes, uint32_t length)
{
    // The bytes are not copied and must stay valid while the stream borrows them. Null or
    // zero-length input gives an empty stream.
    std::memset(stream, 0, sizeof(*stream));
    if (bytes && length) {
        stream->borrowed = bytes;
        stream->length = length;
    }
}

// At most one of the two pointers is set: borrowed bytes give way to an owned block on the first
// change.
static const uint8_t* streamData(const KglMemStream* s) { return s->borrowed ? s->borrowed : s->owned; }

// Makes sure of an owned block of at least length bytes, leaving the stream's length to the
// caller. Borrowed bytes offer no capacity, so they are copied even when length is no larger.
// Without exact, an owned block at least doubles: from capacity 100, a need of 101 gives 200 and a
// need of 300 gives 300.
static int reserve(KglMemStream* stream, uint32_t length, bool exact)
{
    if (!stream->borrowed && length <= stream->capacity)
        return 0;
    // Counted in 64 bits, since doubling a capacity above 2 GB would wrap in 32; the result is
    // capped at the 32-bit maximum.
    uint64_t want = length;
    if (!exact && !stream->borrowed) {
        uint64_t doubled = uint64_t(stream->capacity) * 2;
        if (doubled > want)
            want = doubled > 0xFFFFFFFFu ? 0xFFFFFFFFu : doubled;
    }
    uint8_t* block;
    if (stream->borrowed) {
        block = static_cast<uint8_t*>(std::malloc(size_t(want)));
        if (block)
            std::memcpy(block, stream->borrowed, length < stream->length ? length : stream->length);
    } else {
        block = static_cast<uint8_t*>(std::realloc(stream->owned, size_t(want)));
    }
    if (!block) {
        // The old bytes remain in place after a failure; the mark makes streamStatus report it
        // until the stream is opened again or cleared.
        stream->error = -1;
        return -1;
    }
    stream->borrowed = nullptr;
    stream->owned = block;
    stream->capacity = uint32_t(want);
    return 0;
}

// Sets the length and zeroes what was added: growing from 10 to 16 clears bytes 10 to 15. The
// position is not touched, so after shrinking it may lie past the end, where kglStreamTell gives
// -1 and kglStreamWrite writes nothing.
static int resize(KglMemStream* stream, uint32_t length, bool exact)
{
    // A borrowed stream goes on even at its present length, because kglStreamWrite relies on this
    // call to get a writable block.
    if (length == stream->length && !stream->borrowed)
        return 0;
    if (length == 0) {
        std::free(stream->owned);
        stream->owned = nullptr;
        stream->borrowed = nullptr;
        stream->length = 0;
        stream->capacity = 0;
        return 0;
    }
    // Has to be taken before reserve, which clears the borrowed pointer.
    uint32_t before = stream->borrowed ? (stream->length < length ? stream->length : length) : stream->length;
    if (reserve(stream, length, exact))
        return -1;
    if (length > before)
        std::memset(stream->owned + before, 0, length - before);
    stream->length = length;
    return 0;
}

// Allocates exactly the length asked for, without the spare room that writes reserve.
int kglStreamResize(KglMemStream* stream, uint32_t length) { return resize(stream, length, true); }

// The end itself is a valid place. With 10 bytes, seeking to 10 succeeds; seeking to 11 leaves the
// position at 10, sets the error mark and returns -1.
int kglStreamSeek(KglMemStream* stream, int64_t offset)
{
    if (offset < 0 || offset > int64_t(stream->length)) {
        stream->position = offset < 0 ? 0 : stream->length;
        stream->error = -1;
        return -1;
    }
    stream->position = uint32_t(offset);
    return 0;
}

int64_t kglStreamTell(KglMemStream* stream)
{
    return stream->position <= stream->length ? int64_t(stream->position) : -1;
}

// Writes all of count or nothing, and returns 0 in the latter case. Writing inside the stream
// overwrites bytes and keeps the tail behind them.
uint32_t kglStreamWrite(KglMemStream* stream, uint32_t count, const uint8_t* bytes)
{
    if (stream->position > stream->length)
        return 0;
    uint64_t end = uint64_t(stream->position) + count;
    if (end > 0xFFFFFFFFu)
        return 0;
    // Grow by doubling: the writer appends many small pieces.
    if (end > stream->length || stream->borrowed) {
        // A write that ends inside borrowed bytes keeps the length but still passes through
        // resize, which makes the bytes owned.
        uint32_t target = end > stream->length ? uint32_t(end) : stream->length;
        if (resize(stream, target, false))
            return 0;
    }
    if (count)
        std::memcpy(stream->owned + stream->position, bytes, count);
    stream->position = uint32_t(end);
    return count;
}

// Frees an owned block only, and leaves an empty stream that can be used again.
void kglStreamFree(KglMemStream* stream)
{
    std::free(stream->owned);
    std::memset(stream, 0, sizeof(*stream));
}

// Moves the content out and leaves the stream empty. An owned block passes to the caller, who must
// release it with free; if the caller does not ask for it, it is freed here.
void kglStreamTake(KglMemStream* stream, const uint8_t** borrowed, uint8_t** owned, uint32_t* length)
{
    if (borrowed)
        *borrowed = stream->borrowed;
    if (owned)
        *owned = stream->owned;
    else
        std::free(stream->owned);
    if (length)
        *length = stream->length;
    std::memset(stream, 0, sizeof(*stream));
}

uint32_t kglStreamLength(const KglMemStream* stream) { return stream ? stream->length : 0; }

// ---- callbacks given to the reader and writer ----

namespace {

KglCffFont* fontOfStreams(CffStreamCallbacks* cb) { return static_cast<KglCffFont*>(cb->direct_ctx); }

// One function serves for allocating, resizing and freeing: size 0 frees, an old block is resized,
// anything else is new and zeroed. Bytes gained by resizing are not zeroed.
void* manage(CffMemCallbacks*, void* old, size_t size)
{
    if (size == 0) {
        std::free(old);
        return nullptr;
    }
    if (old)
        return std::realloc(old, size);
    return std::calloc(1, size);
}

// Opening rewinds the source but empties output and temp, so a result has to be taken from the
// output stream before the next opening.
void* streamOpen(CffStreamCallbacks* cb, int id, size_t)
{
    KglCffFont* f = fontOfStreams(cb);
    KglMemStream* s = nullptr;
    switch (id) {
    case CFF_STREAM_SOURCE:
        s = &f->source;
        break;
    case CFF_STREAM_OUTPUT:
        s = &f->output;
        kglStreamFree(s);
        break;
    case CFF_STREAM_TEMP:
        s = &f->temp;
        kglStreamFree(s);
        break;
    default:
        return nullptr;
    }
    s->position = 0;
    s->error = 0;
    return s;
}

int streamSeek(CffStreamCallbacks*, void* s, long offset) { return kglStreamSeek(static_cast<KglMemStream*>(s), offset); }
long streamTell(CffStreamCallbacks*, void* s) { return long(kglStreamTell(static_cast<KglMemStream*>(s))); }

// Hands out everything from the position to the end in one piece, without copying: at position 30
// of 100 the caller gets 70 bytes and the next read gets 0. The pointer leads into the stream's
// own block, so it holds only until that block is replaced or freed.
size_t streamRead(CffStreamCallbacks*, void* p, char** ptr)
{
    auto* s = static_cast<KglMemStream*>(p);
    if (s->position >= s->length) {
        *ptr = nullptr;
        return 0;
    }
    *ptr = reinterpret_cast<char*>(const_cast<uint8_t*>(streamData(s))) + s->position;
    size_t count = s->length - s->position;
    s->position = s->length;
    return count;
}

size_t streamWrite(CffStreamCallbacks*, void* p, size_t count, const char* bytes)
{
    auto* s = static_cast<KglMemStream*>(p);
    // Tested before the count is narrowed to 32 bits below.
    if (count > 0xFFFFFFFFu)
        return 0;
    // Amortised growth: reserve by doubling in the owned block, then copy.
    uint64_t end = uint64_t(s->position) + count;
    if (s->position > s->length || end > 0xFFFFFFFFu)
        return 0;
    return kglStreamWrite(s, uint32_t(count), reinterpret_cast<const uint8_t*>(bytes));
}

// Gives 0 while bytes remain, 1 after an error or without a stream, and 2 at the end.
int streamStatus(CffStreamCallbacks*, void* p)
{
    auto* s = static_cast<KglMemStream*>(p);
    if (!s || s->error)
        return 1;
    return s->position < s->length ? 0 : 2;
}

// Closing only rewinds; the bytes stay, so the output can be taken after the writer has closed it.
int streamClose(CffStreamCallbacks*, void* p)
{
    static_cast<KglMemStream*>(p)->position = 0;
    return 0;
}

// The contexts are null in this shared block; each font copies it and enters itself as the direct
// context.
const CffStreamCallbacks kStreamCallbacks = {nullptr, nullptr, streamOpen, streamSeek, streamTell,
                                             streamRead, streamWrite, streamStatus, streamClose};

} // namespace

// ---- the top-dictionary copy ----

void kglCffStringFree(CffString* string)
{
    std::free(string->ptr);
    string->ptr = nullptr;
    string->impl = 0;
}

// Overwrites the destination's pointer without freeing it, so the destination must not own a
// string. An absent source gives an absent copy and counts as success; 1 means that memory ran
// out.
int kglCffStringCopy(CffString* destination, const CffString* source)
{
    destination->ptr = nullptr;
    destination->impl = -1;
    if (!source || !source->ptr)
        return 0;
    destination->ptr = strdup(source->ptr);
    return destination->ptr ? 0 : 1;
}

static void fontDictFree(CffFontDictRecord* fd) { kglCffStringFree(&fd->FontName); }

// Meant for records made by copyTopDict, whose strings and array come from the C heap; the
// reader's own record must not come here.
void kglTopDictFree(CffTopDictRecord** top)
{
    if (!top || !*top)
        return;
    CffTopDictRecord* t = *top;
    for (int i = 0; i < CFF_TOP_STRING_COUNT; ++i)
        kglCffStringFree(CffTopDictStrings(t, i));
    for (int32_t i = 0; t->FDArray.array && i < t->FDArray.cnt; ++i)
        fontDictFree(&t->FDArray.array[i]);
    std::free(t->FDArray.array);
    std::free(t);
    *top = nullptr;
}

// Returns 0, or 5 when memory runs out, in which case the partial copy has been freed.
static int copyTopDict(const CffTopDictRecord* from, CffTopDictRecord** out)
{
    auto* t = static_cast<CffTopDictRecord*>(std::calloc(1, sizeof(CffTopDictRecord)));
    if (!t)
        return 5;
    *t = *from;
    // The strings and the FDArray are the reader's: replace them by our own.
    for (int i = 0; i < CFF_TOP_STRING_COUNT; ++i)
        CffTopDictStrings(t, i)->ptr = nullptr;
    // All the reader's pointers must be gone before the first copy can fail, because
    // kglTopDictFree on the failure path frees every string and array it finds.
    t->FDArray = CffFontDictArray{0, nullptr};
    int rc = 0;
    for (int i = 0; i < CFF_TOP_STRING_COUNT && !rc; ++i)
        rc = kglCffStringCopy(CffTopDictStrings(t, i), CffTopDictStrings(const_cast<CffTopDictRecord*>(from), i));
    if (!rc && from->FDArray.cnt > 0) {
        t->FDArray.array =
            static_cast<CffFontDictRecord*>(std::calloc(size_t(from->FDArray.cnt), sizeof(CffFontDictRecord)));
        if (!t->FDArray.array)
            rc = 5;
        else
            t->FDArray.cnt = from->FDArray.cnt;
        for (int32_t i = 0; !rc && i < from->FDArray.cnt; ++i) {
            CffFontDictRecord& fd = t->FDArray.array[i];
            // Gives the entry its defaults, which stand when the source has a count but no array.
            CffInitFontDict(&fd);
            if (!from->FDArray.array)
                continue;
            const CffFontDictRecord& src = from->FDArray.array[i];
            fd = src;
            fd.FontName.ptr = nullptr;
            rc = kglCffStringCopy(&fd.FontName, &src.FontName);
        }
    }
    if (rc) {
        kglTopDictFree(&t);
        return 5;
    }
    *out = t;
    return 0;
}

// ---- the CFF source ----

int kglCffFontOpen(const uint8_t* bytes, uint32_t length, KglCffFont** out)
{
    // Returns 0 on success, 1 without memory for the record, 2 without a reader, 3 without a
    // writer, 4 when the font cannot be begun and 5 when the top dictionary cannot be copied.
    // After a failure the font is freed and *out is null again. The source stream borrows the
    // bytes.
    if (!out)
        return 0;
    *out = static_cast<KglCffFont*>(std::calloc(1, sizeof(KglCffFont)));
    KglCffFont* f = *out;
    if (!f)
        return 1;
    f->memory = CffMemCallbacks{f, manage};
    f->streams = kStreamCallbacks;
    f->streams.direct_ctx = f;
    // Glyph 0 is a valid tag, so the zero left by calloc would pass for a selection; -1 means
    // none.
    f->currentGlyph = -1;
    kglStreamInit(&f->source, bytes, length);
    int rc = 0;
    f->reader = CffReadNew(&f->memory, &f->streams, CFF_READ_VERSION);
    if (!f->reader)
        rc = 2;
    if (!rc) {
        f->writer = CffWriteNew(&f->memory, &f->streams, CFF_WRITE_VERSION);
        if (!f->writer)
            rc = 3;
    }
    if (!rc) {
        if (CffReadBeginFont(f->reader, 0, 0, &f->readerTop) != CFF_OK)
            rc = 4;
        else
            f->begun = true;
    }
    if (!rc && f->readerTop)
        rc = copyTopDict(f->readerTop, &f->topCopy);
    if (rc)
        kglCffFontFree(out);
    return rc;
}

int kglCffFontOwnBytes(KglCffFont* font)
{
    if (!font || !font->sharedBytes)
        return 0;
    // With nothing borrowed there is nothing to copy, and only the mark has to go.
    if (!font->source.borrowed) {
        font->sharedBytes = false;
        return 0;
    }
    const uint32_t length = font->source.length;
    auto* copy = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    if (!copy)
        return 1;
    std::memcpy(copy, font->source.borrowed, length);
    // The reader moves first: if it cannot, the copy is dropped and both reader and stream still
    // use the old bytes.
    if (font->begun && CffReadMoveSource(font->reader, copy, length) != CFF_OK) {
        std::free(copy);
        return 1;
    }
    font->source.borrowed = copy;
    font->sharedBytes = false;
    return 0;
}

// Reader and writer go before the streams and the record, since the callback blocks they were
// created with lie inside the record and lead to its streams.
void kglCffFontFree(KglCffFont** font)
{
    if (!font || !*font)
        return;
    KglCffFont* f = *font;
    kglTopDictFree(&f->topCopy);
    if (f->reader) {
        if (f->begun)
            CffReadEndFont(f->reader);
        CffReadFree(f->reader);
    }
    if (f->writer)
        CffWriteFree(f->writer);
    kglStreamFree(&f->source);
    kglStreamFree(&f->output);
    kglStreamFree(&f->temp);
    std::free(f);
    *font = nullptr;
}

bool kglCffIsCid(const KglCffFont* font)
{
    // Asks the reader's record rather than the editable copy, so changes to the copy do not alter
    // the kind.
    return font && font->readerTop && (font->readerTop->flags & CFF_TOP_CID);
}

int kglCffSourceKind(const KglCffFont* font)
{
    if (!font)
        return 0;
    return kglCffIsCid(font) ? KGL_SOURCE_CFF_CID : KGL_SOURCE_CFF;
}

uint32_t kglCffGlyphCount(const KglCffFont* font)
{
    return font && font->readerTop && font->readerTop->glyphCount > 0 ? uint32_t(font->readerTop->glyphCount) : 0;
}

// The kit's metrics block, keeping the reader's information record of the
// glyph in the block as well.
static int selectBegin(CffGlyphCallbacks* cb, CffGlyphInfo* info)
{
    // The direct context belongs to the metrics, so the font travels in the indirect one. Only the
    // pointer is kept; the record remains the reader's.
    static_cast<KglCffFont*>(cb->indirect_ctx)->currentInfo = info;
    return CffGlyphMetricsCallbacks.beg ? CffGlyphMetricsCallbacks.beg(cb, info) : CFF_GLYPH_CONTINUE;
}

// Selecting the same tag again costs nothing and leaves the callbacks as they are. Any other tag
// runs the charstring with the metrics callbacks installed afresh.
int kglCffSelectGlyph(KglCffFont* font, uint16_t tag)
{
    if (!font)
        return -1;
    if (font->currentGlyph == int32_t(tag))
        return 0;
    font->glyphCallbacks = CffGlyphMetricsCallbacks;
    std::memset(&font->metrics, 0, sizeof(font->metrics));
    font->glyphCallbacks.direct_ctx = &font->metrics;
    font->glyphCallbacks.info = nullptr;
    font->glyphCallbacks.beg = selectBegin;
    font->glyphCallbacks.indirect_ctx = font;
    font->currentInfo = nullptr;
    int rc = CffReadGetGlyphByTag(font->reader, tag, &font->glyphCallbacks);
    // A failed read leaves no selection, so the queries give their defaults rather than half-read
    // values.
    font->currentGlyph = rc == CFF_OK ? int32_t(tag) : -1;
    return rc;
}

const CffGlyphInfo* kglCffGlyphIdentity(KglCffFont* font, uint16_t tag)
{
    return font ? CffReadGlyphInfo(font->reader, tag) : nullptr;
}

// After this even the same tag is read again by kglCffSelectGlyph.
void kglCffForgetGlyph(KglCffFont* font)
{
    if (font)
        font->currentGlyph = -1;
}

// Never null: without a selected glyph it gives a default record of the font's kind, named "void"
// unless the font is CID-keyed. That record is shared and is reset by each call that needs it.
const CffGlyphInfo* kglCffGlyphInfo(KglCffFont* font)
{
    if (font && font->currentGlyph >= 0 && font->currentInfo)
        return font->currentInfo;
    static CffGlyphInfo fallback;
    static char voidName[] = "void";
    CffInitGlyphInfo(&fallback);
    if (kglCffIsCid(font)) {
        fallback.flags |= CFF_GLYPH_CID;
    } else {
        fallback.flags &= ~CFF_GLYPH_CID;
        fallback.gname.ptr = voidName;
    }
    return &fallback;
}

// Accepts "CID" followed by digits and nothing else: "CID123" gives 123 and "CID007" gives 7,
// while "CID", "CID12a" and a null name give -1.
int kglParseCidName(const char* name)
{
    if (!name || std::strncmp(name, "CID", 3) != 0)
        return -1;
    const char* p = name + 3;
    if (*p < '0' || *p > '9')
        return -1;
    long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 0x7FFFFFFF)
            return -1;
    }
    return *p ? -1 : int(v);
}

// A name-keyed glyph has a CID too if its name is spelled like one, otherwise -1.
int kglCffInfoCid(const CffGlyphInfo* info)
{
    if (info->flags & CFF_GLYPH_CID)
        return info->cid;
    return kglParseCidName(info->gname.ptr);
}

const char* kglCffInfoName(const CffGlyphInfo* info)
{
    // Shared by all calls: the next CID name overwrites it, so copy a name before asking for
    // another. The longest number with its sign still fits.
    static char cidName[16];
    if (info->flags & CFF_GLYPH_CID) {
        std::snprintf(cidName, sizeof cidName, "CID%d", int(info->cid));
        return cidName;
    }
    return info->gname.ptr ? info->gname.ptr : "null";
}

int kglCffInfoFd(const CffGlyphInfo* info) { return (info->flags & CFF_GLYPH_CID) ? info->iFD : 0; }

int kglCffGlyphCid(KglCffFont* font) { return kglCffInfoCid(kglCffGlyphInfo(font)); }
const char* kglCffGlyphName(KglCffFont* font) { return kglCffInfoName(kglCffGlyphInfo(font)); }
int kglCffGlyphFd(KglCffFont* font) { return kglCffInfoFd(kglCffGlyphInfo(font)); }

// Gives zero metrics without a selection. Otherwise the pointer leads into the font, where the
// next selection overwrites the values.
const CffGlyphMetrics* kglCffGlyphMetrics(KglCffFont* font)
{
    static const CffGlyphMetrics zero{};
    return font && font->currentGlyph >= 0 ? &font->metrics : &zero;
}

// Identities come from the charset: no charstring runs for them.
int kglCffCidOfGlyph(KglCffFont* font, uint16_t tag)
{
    // Always -1 for a name-keyed font, even when a glyph's name reads like a CID.
    const CffGlyphInfo* info = kglCffIsCid(font) ? kglCffGlyphIdentity(font, tag) : nullptr;
    return info ? kglCffInfoCid(info) : -1;
}

const char* kglCffNameOfGlyph(KglCffFont* font, uint16_t tag)
{
    const CffGlyphInfo* info = kglCffGlyphIdentity(font, tag);
    // A glyph without a record goes by the default name "void".
    return info ? kglCffInfoName(info) : kglCffGlyphName(nullptr);
}

// This is the editable copy, so changes to it do not reach the reader's record.
CffTopDictRecord* kglCffTopDict(KglCffFont* font) { return font ? font->topCopy : nullptr; }

CffFontDictRecord* kglCffFontDict(KglCffFont* font, int fd)
{
    CffTopDictRecord* t = kglCffTopDict(font);
    if (!t || fd < 0 || fd >= t->FDArray.cnt || !t->FDArray.array)
        return nullptr;
    return &t->FDArray.array[fd];
}

// A name-keyed font counts as one, matching the FD 0 that kglCffInfoFd gives its glyphs.
int kglCffFdCount(const KglCffFont* font)
{
    if (font && kglCffIsCid(font) && font->topCopy)
        return font->topCopy->FDArray.cnt;
    return 1;
}

CffReader* kglCffReader(KglCffFont* font) { return font ? font->reader : nullptr; }
CffWriter* kglCffWriter(KglCffFont* font) { return font ? font->writer : nullptr; }
KglMemStream* kglCffSourceStream(KglCffFont* font) { return font ? &font->source : nullptr; }
KglMemStream* kglCffOutputStream(KglCffFont* font) { return font ? &font->output : nullptr; }
CffGlyphCallbacks* kglCffGlyphCallbacks(KglCffFont* font) { return font ? &font->glyphCallbacks : nullptr; }

// Replaces the whole block, contexts included.
void kglCffSetGlyphCallbacks(KglCffFont* font, const CffGlyphCallbacks* block)
{
    if (font && block)
        font->glyphCallbacks = *block;
}

// Not allocating is a success that leaves null; 1 means that memory ran out.
int kglGlyphInfoAlloc(CffGlyphInfo** out, bool allocate)
{
    *out = nullptr;
    if (!allocate)
        return 0;
    *out = static_cast<CffGlyphInfo*>(std::calloc(1, sizeof(CffGlyphInfo)));
    return *out ? 0 : 1;
}

// ---- stems ----

namespace {

// Both passes use this filter, so the number of values stored agrees with the number counted.
bool stemCounts(int flags) { return !(flags & (CFF_STEM_STEM3 | CFF_STEM_CNTR)); }

int stemBegin(CffGlyphCallbacks* cb, CffGlyphInfo* info)
{
    cb->info = info;
    return CFF_GLYPH_CONTINUE;
}
void stemEnd(CffGlyphCallbacks* cb) { cb->info = nullptr; }
void stemWidth(CffGlyphCallbacks*, double) {}
void stemPoint(CffGlyphCallbacks*, double, double) {}
void stemCurve(CffGlyphCallbacks*, double, double, double, double, double, double) {}
void stemFlex(CffGlyphCallbacks*, double, double, double, double, double, double, double, double, double, double, double, double,
              double)
{
}
void stemGenop(CffGlyphCallbacks*, int, const double*, int) {}
void stemSeac(CffGlyphCallbacks*, double, double, int, int) {}

// Counts edge values, not stems: three vertical stems make vCount 6.
void kglStemCount(CffGlyphCallbacks* cb, int flags, double, double)
{
    if (!stemCounts(flags))
        return;
    auto* s = static_cast<KglStemInfo*>(cb->direct_ctx);
    (flags & CFF_STEM_VERT ? s->vCount : s->hCount) += 2;
}

// The second pass stores into arrays sized by the first; the capacities
// travel in the indirect context so that no pass writes past them.
struct StemCapacity {
    uint32_t h, v;
};

void kglStemStore(CffGlyphCallbacks* cb, int flags, double edge0, double edge1)
{
    if (!stemCounts(flags))
        return;
    auto* s = static_cast<KglStemInfo*>(cb->direct_ctx);
    auto* cap = static_cast<StemCapacity*>(cb->indirect_ctx);
    bool vertical = flags & CFF_STEM_VERT;
    float* values = vertical ? s->vValues : s->hValues;
    // A reference, so that storing advances the count in the record itself.
    uint32_t& count = vertical ? s->vCount : s->hCount;
    // A pair goes in whole or not at all: with room for 4 values and 4 stored, the next stem is
    // dropped.
    if (count + 2 > (vertical ? cap->v : cap->h))
        return;
    values[count++] = edge0;
    values[count++] = edge1;
}

} // namespace

// Runs the charstring twice, first to count the edge values and then to store them in arrays of
// that size. Without a font the caller gets an empty record and 0. A record handed out is the
// caller's to release.
int kglCffGetStems(KglCffFont* font, uint16_t tag, KglStemInfo** out)
{
    if (!out)
        return 0;
    *out = static_cast<KglStemInfo*>(std::calloc(1, sizeof(KglStemInfo)));
    if (!*out)
        return -1;
    if (!font)
        return 0;
    KglStemInfo* s = *out;
    // The metrics callbacks are about to be overwritten, so the next kglCffSelectGlyph must not
    // take its shortcut.
    kglCffForgetGlyph(font);
    font->glyphCallbacks = CffGlyphCallbacks{s,         nullptr,  nullptr,  stemBegin, stemWidth, stemPoint, stemPoint,
                                             stemCurve, kglStemCount, stemFlex, stemGenop, stemSeac,  stemEnd};
    int rc = CffReadGetGlyphByTag(font->reader, tag, &font->glyphCallbacks);
    if (rc == CFF_OK) {
        uint32_t h = s->hCount, v = s->vCount;
        // At least one element, because a zero-sized allocation may return null and a glyph
        // without stems would then look like a failure.
        s->hValues = static_cast<float*>(std::calloc(h ? h : 1, sizeof(float)));
        s->vValues = static_cast<float*>(std::calloc(v ? v : 1, sizeof(float)));
        if (!s->hValues || !s->vValues) {
            rc = -1;
        } else {
            // From here the counts serve as write positions and grow back to the totals, which cap
            // keeps as limits.
            s->hCount = s->vCount = 0;
            StemCapacity cap{h, v};
            font->glyphCallbacks.stem = kglStemStore;
            font->glyphCallbacks.indirect_ctx = &cap;
            rc = CffReadGetGlyphByTag(font->reader, tag, &font->glyphCallbacks);
            // The limits are a local variable, so their address must not stay behind in the font.
            font->glyphCallbacks.indirect_ctx = nullptr;
        }
    }
    // Releases the record whichever step failed, so stems are handed out only together with a
    // return of 0.
    if (rc != CFF_OK) {
        kglStemInfoFree(out);
        return rc;
    }
    return 0;
}
