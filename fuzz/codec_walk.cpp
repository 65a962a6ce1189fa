#include "fuzz/codec_walk.h"

#include "sfnt/sfnt_basetab.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_cvtgasp.h"
#include "sfnt/sfnt_ebdt.h"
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
#include <functional>

namespace {

struct Table {
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
};

Table find(SfntFont* font, const char* tag)
{
    SfntTableEntry* e = nullptr;
    if (!SfntFindTable(font, SfntStringToTag(tag), &e) || !e->data)
        return {};
    return {e->data, e->length};
}

thread_local std::unordered_set<const uint8_t*>* gSeen = nullptr;

// The table's bytes unless they were walked already.
Table findUnseen(SfntFont* font, const char* tag)
{
    Table t = find(font, tag);
    if (gSeen && t.bytes && !gSeen->insert(t.bytes).second)
        return {};
    return t;
}

// Hands a freshly encoded block to the font record in place of the table.
void replaceTable(SfntFont* font, const char* tag, uint8_t* block, uint32_t length)
{
    uint32_t t = SfntStringToTag(tag);
    SfntRemoveTable(font, t);
    SfntTableEntry entry{block, t, 0, 0, length};
    if (SfntAddTable(font, &entry))
        std::free(block);
}

// Decodes one table with `decode`, encodes it again with `encode` (when the
// library encodes it) and frees the record with `release`.
template <class R>
void walk(SfntFont* font, const char* tag, CodecWalkStats& stats, bool replace,
          const std::function<SfntResult(const uint8_t*, uint32_t, R**)>& decode,
          const std::function<SfntResult(R*, uint8_t**, uint32_t*)>& encode, void (*release)(R**))
{
    Table t = findUnseen(font, tag);
    if (!t.bytes)
        return;
    R* record = nullptr;
    SfntResult rc = decode(t.bytes, t.length, &record);
    if (SfntFailed(rc) || !record) {
        ++stats.failed;
        release(&record);
        return;
    }
    ++stats.decoded;
    if (encode) {
        uint8_t* block = nullptr;
        uint32_t length = 0;
        rc = encode(record, &block, &length);
        if (SfntFailed(rc) || !block) {
            ++stats.failed;
            std::free(block);
        } else {
            ++stats.encoded;
            if (replace)
                replaceTable(font, tag, block, length);
            else
                std::free(block);
        }
    }
    release(&record);
}

template <class R>
using Decode = std::function<SfntResult(const uint8_t*, uint32_t, R**)>;
template <class R>
using Encode = std::function<SfntResult(R*, uint8_t**, uint32_t*)>;

// Decoders whose arguments come in the other order.
template <class R>
Decode<R> lengthLast(SfntResult (*fn)(const uint8_t*, R**, uint32_t))
{
    return [fn](const uint8_t* b, uint32_t n, R** r) { return fn(b, r, n); };
}

template <class R>
Encode<R> plain(SfntResult (*fn)(const R*, uint8_t**, uint32_t*))
{
    return [fn](R* r, uint8_t** b, uint32_t* n) { return fn(r, b, n); };
}

SfntResult encodeGpos(SfntLayout* layout, uint8_t** block, uint32_t* length, uint32_t tableLength)
{
    // Like the table node: plain lookups first, extension lookups when an
    // offset does not fit 16 bits.
    const uint32_t capacity = std::min<uint64_t>(uint64_t(tableLength) * 16 + 65536, 64u << 20);
    *length = capacity;
    SfntResult rc = SfntIntExtGposExtended(0, layout, block, length);
    if (rc == SFNT_ERR_OFFSET_OVERFLOW) {
        std::free(*block);
        *block = nullptr;
        *length = capacity;
        rc = SfntIntExtGposExtended(1, layout, block, length);
    }
    return rc;
}

void walkGlyphs(SfntFont* font, CodecWalkStats& stats)
{
    Table head = find(font, "head"), loca = findUnseen(font, "loca"), glyf = find(font, "glyf");
    if (!head.bytes || !loca.bytes || !glyf.bytes)
        return;
    SfntHead* h = nullptr;
    if (SfntFailed(SfntExtIntHead(head.bytes, head.length, &h)) || !h) {
        SfntFreeHead(&h);
        return;
    }
    SfntLoca* l = nullptr;
    SfntResult rc = SfntExtIntLoca(loca.bytes, loca.length, h->indexToLocFormat, &l);
    SfntFreeHead(&h);
    if (SfntFailed(rc) || !l) {
        ++stats.failed;
        SfntFreeLoca(&l);
        return;
    }
    ++stats.decoded;
    for (uint32_t i = 0; i + 1 < l->count; ++i) {
        uint32_t from = l->offsets[i], to = l->offsets[i + 1];
        if (to <= from || to > glyf.length)
            continue;
        SfntGlyph* g = nullptr;
        if (SfntFailed(SfntExtIntGlyph(glyf.bytes + from, to - from, &g)))
            ++stats.failed;
        SfntFreeGlyph(&g);
    }
    uint8_t* block = nullptr;
    uint32_t length = 0;
    if (SfntFailed(SfntIntExtLoca(l, &block, &length)))
        ++stats.failed;
    else
        ++stats.encoded;
    std::free(block);
    SfntFreeLoca(&l);
}

} // namespace

CodecWalkStats codecWalkFont(SfntFont* font, bool replace, std::unordered_set<const uint8_t*>* seen)
{
    gSeen = seen;
    CodecWalkStats s;
    if (!font || !font->directory)
        return s;
    const uint16_t numGlyphs = font->cache ? font->cache->numGlyphs : 0;
    const uint16_t longMetrics = font->cache ? font->cache->numberLongMetrics : 0;

    walk<SfntHead>(font, "head", s, replace, SfntExtIntHead, plain(SfntIntExtHead), SfntFreeHead);
    walk<SfntHhea>(font, "hhea", s, replace, SfntExtIntHhea, plain(SfntIntExtHhea), SfntFreeHhea);
    walk<SfntVhea>(font, "vhea", s, replace, SfntExtIntVhea, plain(SfntIntExtVhea), SfntFreeVhea);
    walk<SfntMaxp>(font, "maxp", s, replace, lengthLast(SfntExtIntMaxp),
                   [numGlyphs](SfntMaxp* m, uint8_t** b, uint32_t* n) { return SfntIntExtMaxp(m, numGlyphs, b, n); },
                   SfntFreeMaxp);
    walk<SfntHmtxMetric>(
        font, "hmtx", s, replace,
        [=](const uint8_t* b, uint32_t n, SfntHmtxMetric** m) { return SfntExtIntHmtx(b, n, numGlyphs, longMetrics, m); },
        [=](SfntHmtxMetric* m, uint8_t** b, uint32_t* n) { return SfntIntExtHmtx(m, numGlyphs, longMetrics, b, n); },
        SfntFreeHmtx);
    {
        uint16_t longVer = 0;
        Table vhea = find(font, "vhea");
        SfntVhea* v = nullptr;
        if (vhea.bytes && !SfntFailed(SfntExtIntVhea(vhea.bytes, vhea.length, &v)) && v)
            longVer = v->numberOfLongVerMetrics;
        SfntFreeVhea(&v);
        walk<SfntVmtx>(
            font, "vmtx", s, replace,
            [=](const uint8_t* b, uint32_t n, SfntVmtx** m) { return SfntExtIntVmtx(b, n, m, numGlyphs, longVer); },
            [=](SfntVmtx* m, uint8_t** b, uint32_t* n) { return SfntIntExtVmtx(m, numGlyphs, longVer, b, n); },
            SfntFreeVmtx);
    }
    walk<SfntVorg>(font, "VORG", s, replace, SfntExtIntVorg, plain(SfntIntExtVorg), SfntFreeVorg);
    walk<SfntName>(font, "name", s, replace, SfntExtIntName, plain(SfntIntExtName), SfntFreeName);
    walk<SfntOs2>(font, "OS/2", s, replace, SfntExtIntOs2, plain(SfntIntExtOs2), SfntFreeOs2);
    walk<SfntPclt>(font, "PCLT", s, replace, SfntExtIntPclt, plain(SfntIntExtPclt),
                   [](SfntPclt** p) { std::free(*p); *p = nullptr; });
    walk<SfntPost>(font, "post", s, replace, SfntExtIntPost, plain(SfntIntExtPost), SfntFreePost);
    walk<SfntKern>(font, "kern", s, replace, SfntExtIntKern, plain(SfntIntExtKern), SfntFreeKern);
    walk<SfntCvt>(font, "cvt ", s, replace, lengthLast(SfntExtIntCvt), plain(SfntIntExtCvt), SfntFreeCvt);
    walk<SfntGasp>(font, "gasp", s, replace, SfntExtIntGasp, plain(SfntIntExtGasp), SfntFreeGasp);
    walk<SfntCmap>(font, "cmap", s, replace, lengthLast(SfntExtIntCmap), plain(SfntIntExtCmap), SfntFreeCmap);
    walk<SfntEblc>(font, "EBLC", s, replace, SfntExtIntEblc, nullptr, SfntFreeEblc);
    walk<SfntEbdt>(font, "EBDT", s, replace, lengthLast(SfntExtIntEbdt), nullptr, SfntFreeEbdt);
    walk<SfntGdef>(font, "GDEF", s, replace, SfntExtIntGdef, nullptr, SfntFreeGdef);
    walk<SfntLayout>(font, "GSUB", s, replace, SfntExtIntGsub, nullptr, SfntFreeGsub);
    {
        const uint32_t gposLength = find(font, "GPOS").length;
        walk<SfntLayout>(
            font, "GPOS", s, replace,
            [](const uint8_t* b, uint32_t n, SfntLayout** l) {
                SfntResult rc = SfntExtIntGpos(b, n, l);
                if (*l)
                    SfntResolveExtensionLookups(&(*l)->LookupList, GPOS_LOOKUP_EXTENSION);
                return rc;
            },
            [gposLength](SfntLayout* l, uint8_t** b, uint32_t* n) { return encodeGpos(l, b, n, gposLength); },
            SfntFreeGpos);
    }
    walk<SfntBase>(font, "BASE", s, replace, SfntExtIntBase, plain(SfntIntExtBase), SfntFreeBase);
    walkGlyphs(font, s);
    gSeen = nullptr;
    return s;
}
