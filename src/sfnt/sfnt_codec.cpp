/*
 * Maps table tags to decode, encode and free functions of one signature, so callers can handle a
 * font's tables without knowing their record types. Small templates adapt the typed routines;
 * tables that depend on counts or formats stored elsewhere in the font have functions of their own
 * that take them from an SfntCodecContext. SfntCodecContextOf gathers that context from a font,
 * except for tableLength, which the caller sets. Records travel as void pointers, so one must go
 * back to the codec entry that made it.
 */
#include "sfnt/sfnt_codec.h"

#include "sfnt/sfnt_basetab.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_cvtgasp.h"
#include "sfnt/sfnt_ebdt.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_gdef.h"
#include "sfnt/sfnt_glyf.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_kern.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_metrics.h"
#include "sfnt/sfnt_name.h"
#include "sfnt/sfnt_os2.h"
#include "sfnt/sfnt_post.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Stands in for a null context: the counts are 0 and the loca format is -1.
const SfntCodecContext kNoContext{};

const SfntCodecContext& contextOr(const SfntCodecContext* c) { return c ? *c : kNoContext; }

// Runs a decoder call into a typed record and stores it as the untyped one.
template <class R, class Call>
SfntResult into(void** record, Call call)
{
    // Starts as null and is stored whatever rc says, so the caller gets either null or a possibly
    // partial record to pass to the free function. The typed local is needed because a void**
    // cannot be handed over as an R**.
    R* r = nullptr;
    SfntResult rc = call(&r);
    *record = r;
    return rc;
}

// Adapters of the codec routines' own argument orders to the one signature.
template <class R, SfntResult (*Fn)(const uint8_t*, uint32_t, R**)>
SfntResult decode(const uint8_t* bytes, uint32_t length, void** record, const SfntCodecContext*)
{
    // Fn is a template argument, not a captured value, so each instance is a plain function whose
    // address fits SfntCodecDecode.
    return into<R>(record, [&](R** r) { return Fn(bytes, length, r); });
}

// For routines that take the record pointer before the length.
template <class R, SfntResult (*Fn)(const uint8_t*, R**, uint32_t)>
SfntResult decodeLengthLast(const uint8_t* bytes, uint32_t length, void** record, const SfntCodecContext*)
{
    return into<R>(record, [&](R** r) { return Fn(bytes, r, length); });
}

template <class R, SfntResult (*Fn)(const R*, uint8_t**, uint32_t*)>
SfntResult encode(void* record, uint8_t** block, uint32_t* length, const SfntCodecContext*)
{
    return Fn(static_cast<const R*>(record), block, length);
}

template <class R, void (*Fn)(R**)>
void release(void** record)
{
    // Fn needs the address of a typed pointer, so it nulls this local copy at most; the caller's
    // pointer is cleared separately.
    R* r = static_cast<R*>(*record);
    Fn(&r);
    *record = nullptr;
}

// The record goes in a single free, so this holds as long as an SfntPclt owns no further blocks.
void releasePclt(void** record)
{
    std::free(*record);
    *record = nullptr;
}

// The record's own count: it is the one an edit or the glyph repository
// changed. The font's count is the one read, and in a collection nothing
// patches it into the block afterwards.
SfntResult encodeMaxp(void* record, uint8_t** block, uint32_t* length, const SfntCodecContext*)
{
    const auto* maxp = static_cast<const SfntMaxp*>(record);
    // A null record is passed on with a count of 0, leaving the encoder to judge it.
    return SfntIntExtMaxp(maxp, maxp ? maxp->numGlyphs : 0, block, length);
}

SfntResult decodeHmtx(const uint8_t* bytes, uint32_t length, void** record, const SfntCodecContext* c)
{
    const SfntCodecContext& x = contextOr(c);
    // An hmtx record is a bare metric pointer without its counts, so both come from the context.
    // Encoding has to be given counts that match the record, or the two will disagree about its
    // size.
    return into<SfntHmtxMetric>(
        record, [&](SfntHmtxMetric** m) { return SfntExtIntHmtx(bytes, length, x.numGlyphs, x.numberOfHMetrics, m); });
}

SfntResult encodeHmtx(void* record, uint8_t** block, uint32_t* length, const SfntCodecContext* c)
{
    return SfntIntExtHmtx(static_cast<const SfntHmtxMetric*>(record), contextOr(c).numGlyphs,
                          contextOr(c).numberOfHMetrics, block, length);
}

SfntResult decodeVmtx(const uint8_t* bytes, uint32_t length, void** record, const SfntCodecContext* c)
{
    const SfntCodecContext& x = contextOr(c);
    // Works like hmtx, but with the long metric count of 'vhea' in place of the one from 'hhea'.
    return into<SfntVmtx>(
        record, [&](SfntVmtx** v) { return SfntExtIntVmtx(bytes, length, v, x.numGlyphs, x.numberOfVMetrics); });
}

SfntResult encodeVmtx(void* record, uint8_t** block, uint32_t* length, const SfntCodecContext* c)
{
    return SfntIntExtVmtx(static_cast<const SfntVmtx*>(record), contextOr(c).numGlyphs,
                          contextOr(c).numberOfVMetrics, block, length);
}

SfntResult decodeLoca(const uint8_t* bytes, uint32_t length, void** record, const SfntCodecContext* c)
{
    // The table does not say whether its offsets are short or long. Without a context the format
    // goes in as -1, not known.
    return into<SfntLoca>(
        record, [&](SfntLoca** l) { return SfntExtIntLoca(bytes, length, contextOr(c).indexToLocFormat, l); });
}

SfntResult encodeLoca(void* record, uint8_t** block, uint32_t* length, const SfntCodecContext*)
{
    // The context's indexToLocFormat plays no part in encoding; the routine gets just the record.
    return SfntIntExtLoca(static_cast<SfntLoca*>(record), block, length);
}

SfntResult decodeGpos(const uint8_t* bytes, uint32_t length, void** record, const SfntCodecContext*)
{
    SfntLayout* l = nullptr;
    SfntResult rc = SfntExtIntGpos(bytes, length, &l);
    // Tests the layout and not rc, so a partial layout from a failed decode is resolved as well.
    if (l)
        SfntResolveExtensionLookups(&l->LookupList, GPOS_LOOKUP_EXTENSION);
    *record = l;
    return rc;
}

SfntResult encodeGpos(void* record, uint8_t** block, uint32_t* length, const SfntCodecContext* c)
{
    // Like the table node: plain lookups first, extension lookups when an
    // offset does not fit 16 bits.
    auto* layout = static_cast<SfntLayout*>(record);
    // Room for 16 times the decoded length plus 64 KB, at most 64 MB: a length of 10000 gives
    // 225536, while 5000000 would give 80065536 and is held to 67108864. The sum is formed in 64
    // bits because a large length times 16 would wrap in 32. With tableLength left at 0 the
    // capacity is 65536.
    const uint32_t capacity = std::min<uint64_t>(uint64_t(contextOr(c).tableLength) * 16 + 65536, 64u << 20);
    *length = capacity;
    SfntResult rc = SfntIntExtGposExtended(0, layout, block, length);
    // Just an offset overflow is worth a second try; other errors go straight back. The first
    // block is freed and *length set to the capacity again, as the first call may have changed
    // both. If the extension form fails too, its result is returned.
    if (rc == SFNT_ERR_OFFSET_OVERFLOW) {
        std::free(*block);
        *block = nullptr;
        *length = capacity;
        rc = SfntIntExtGposExtended(1, layout, block, length);
    }
    return rc;
}

// The order counts for callers that walk the table: 'head', 'hhea', 'vhea' and 'maxp' come before
// 'hmtx', 'vmtx' and 'loca', which need values from them. Some entries have a null encoder, so
// test it before calling. GSUB and GPOS share the SfntLayout type but not the free routine.
const SfntCodec kCodecs[] = {
    {SFNT_TAG('h', 'e', 'a', 'd'), decode<SfntHead, SfntExtIntHead>, encode<SfntHead, SfntIntExtHead>, release<SfntHead, SfntFreeHead>},
    {SFNT_TAG('h', 'h', 'e', 'a'), decode<SfntHhea, SfntExtIntHhea>, encode<SfntHhea, SfntIntExtHhea>, release<SfntHhea, SfntFreeHhea>},
    {SFNT_TAG('v', 'h', 'e', 'a'), decode<SfntVhea, SfntExtIntVhea>, encode<SfntVhea, SfntIntExtVhea>, release<SfntVhea, SfntFreeVhea>},
    {SFNT_TAG('m', 'a', 'x', 'p'), decodeLengthLast<SfntMaxp, SfntExtIntMaxp>, encodeMaxp, release<SfntMaxp, SfntFreeMaxp>},
    {SFNT_TAG('h', 'm', 't', 'x'), decodeHmtx, encodeHmtx, release<SfntHmtxMetric, SfntFreeHmtx>},
    {SFNT_TAG('v', 'm', 't', 'x'), decodeVmtx, encodeVmtx, release<SfntVmtx, SfntFreeVmtx>},
    {SFNT_TAG('V', 'O', 'R', 'G'), decode<SfntVorg, SfntExtIntVorg>, encode<SfntVorg, SfntIntExtVorg>, release<SfntVorg, SfntFreeVorg>},
    {SFNT_TAG('n', 'a', 'm', 'e'), decode<SfntName, SfntExtIntName>, encode<SfntName, SfntIntExtName>, release<SfntName, SfntFreeName>},
    {SFNT_TAG('O', 'S', '/', '2'), decode<SfntOs2, SfntExtIntOs2>, encode<SfntOs2, SfntIntExtOs2>, release<SfntOs2, SfntFreeOs2>},
    {SFNT_TAG('P', 'C', 'L', 'T'), decode<SfntPclt, SfntExtIntPclt>, encode<SfntPclt, SfntIntExtPclt>, releasePclt},
    {SFNT_TAG('p', 'o', 's', 't'), decode<SfntPost, SfntExtIntPost>, encode<SfntPost, SfntIntExtPost>, release<SfntPost, SfntFreePost>},
    {SFNT_TAG('k', 'e', 'r', 'n'), decode<SfntKern, SfntExtIntKern>, encode<SfntKern, SfntIntExtKern>, release<SfntKern, SfntFreeKern>},
    {SFNT_TAG('c', 'v', 't', ' '), decodeLengthLast<SfntCvt, SfntExtIntCvt>, encode<SfntCvt, SfntIntExtCvt>, release<SfntCvt, SfntFreeCvt>},
    {SFNT_TAG('g', 'a', 's', 'p'), decode<SfntGasp, SfntExtIntGasp>, encode<SfntGasp, SfntIntExtGasp>, release<SfntGasp, SfntFreeGasp>},
    {SFNT_TAG('c', 'm', 'a', 'p'), decodeLengthLast<SfntCmap, SfntExtIntCmap>, encode<SfntCmap, SfntIntExtCmap>, release<SfntCmap, SfntFreeCmap>},
    {SFNT_TAG('E', 'B', 'L', 'C'), decode<SfntEblc, SfntExtIntEblc>, nullptr, release<SfntEblc, SfntFreeEblc>},
    {SFNT_TAG('E', 'B', 'D', 'T'), decodeLengthLast<SfntEbdt, SfntExtIntEbdt>, nullptr, release<SfntEbdt, SfntFreeEbdt>},
    {SFNT_TAG('G', 'D', 'E', 'F'), decode<SfntGdef, SfntExtIntGdef>, nullptr, release<SfntGdef, SfntFreeGdef>},
    {SFNT_TAG('G', 'S', 'U', 'B'), decode<SfntLayout, SfntExtIntGsub>, nullptr, release<SfntLayout, SfntFreeGsub>},
    {SFNT_TAG('G', 'P', 'O', 'S'), decodeGpos, encodeGpos, release<SfntLayout, SfntFreeGpos>},
    {SFNT_TAG('B', 'A', 'S', 'E'), decode<SfntBase, SfntExtIntBase>, encode<SfntBase, SfntIntExtBase>, release<SfntBase, SfntFreeBase>},
    {SFNT_TAG('l', 'o', 'c', 'a'), decodeLoca, encodeLoca, release<SfntLoca, SfntFreeLoca>},
};

} // namespace

// count may be null. The array is static, so the caller must not free it.
const SfntCodec* SfntCodecs(int* count)
{
    if (count)
        *count = int(sizeof(kCodecs) / sizeof(kCodecs[0]));
    return kCodecs;
}

// Scans in table order and returns the first match, so a second entry with the same tag would
// never be found.
const SfntCodec* SfntFindCodec(uint32_t t)
{
    for (const SfntCodec& c : kCodecs)
        if (c.tag == t)
            return &c;
    return nullptr;
}

// Each value is looked up on its own: a missing font, cache or table, or one that does not decode,
// leaves just its own default in place.
SfntCodecContext SfntCodecContextOf(const SfntFont* font)
{
    SfntCodecContext c;
    if (!font)
        return c;
    // The cache is the one source for these two counts; without it they stay 0, even if the font
    // has 'maxp' and 'hhea' tables.
    if (font->cache) {
        c.numGlyphs = font->cache->numGlyphs;
        c.numberOfHMetrics = font->cache->numberLongMetrics;
    }
    SfntTableEntry* e = nullptr;
    if (SfntFindTable(font, SFNT_TAG('v', 'h', 'e', 'a'), &e) && e->data) {
        SfntVhea* v = nullptr;
        if (!SfntFailed(SfntExtIntVhea(e->data, e->length, &v)) && v)
            c.numberOfVMetrics = v->numberOfLongVerMetrics;
        // Outside the test on purpose, since a failed decode may leave a partial record behind.
        SfntFreeVhea(&v);
    }
    // The whole 'head' table is decoded for this one field, and the record is released again at
    // once.
    if (SfntFindTable(font, SFNT_TAG('h', 'e', 'a', 'd'), &e) && e->data) {
        SfntHead* h = nullptr;
        if (!SfntFailed(SfntExtIntHead(e->data, e->length, &h)) && h)
            c.indexToLocFormat = h->indexToLocFormat;
        SfntFreeHead(&h);
    }
    return c;
}
