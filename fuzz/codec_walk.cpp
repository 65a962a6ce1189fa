#include "fuzz/codec_walk.h"

#include "sfnt/sfnt_codec.h"
#include "sfnt/sfnt_glyf.h"
#include "sfnt/sfnt_head.h"

#include <cstdlib>

namespace {

struct Table {
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
};

Table find(SfntFont* font, uint32_t tag)
{
    SfntTableEntry* e = nullptr;
    if (!SfntFindTable(font, tag, &e) || !e->data)
        return {};
    return {e->data, e->length};
}

thread_local std::unordered_set<const uint8_t*>* gSeen = nullptr;

// The table's bytes unless they were walked already.
Table findUnseen(SfntFont* font, uint32_t tag)
{
    Table t = find(font, tag);
    if (gSeen && t.bytes && !gSeen->insert(t.bytes).second)
        return {};
    return t;
}

// Hands a freshly encoded block to the font record in place of the table.
void replaceTable(SfntFont* font, uint32_t tag, uint8_t* block, uint32_t length)
{
    SfntRemoveTable(font, tag);
    SfntTableEntry entry{block, tag, 0, 0, length};
    if (SfntAddTable(font, &entry))
        std::free(block);
}

// Decodes one table with its codec, encodes it again (when the library
// encodes it) and frees the record.
void walk(SfntFont* font, const SfntCodec& codec, SfntCodecContext context, CodecWalkStats& stats, bool replace)
{
    Table t = findUnseen(font, codec.tag);
    if (!t.bytes)
        return;
    context.tableLength = t.length;
    void* record = nullptr;
    SfntResult rc = codec.decode(t.bytes, t.length, &record, &context);
    if (SfntFailed(rc) || !record) {
        ++stats.failed;
        codec.free(&record);
        return;
    }
    ++stats.decoded;
    if (codec.encode) {
        uint8_t* block = nullptr;
        uint32_t length = 0;
        rc = codec.encode(record, &block, &length, &context);
        if (SfntFailed(rc) || !block) {
            ++stats.failed;
            std::free(block);
        } else {
            ++stats.encoded;
            if (replace)
                replaceTable(font, codec.tag, block, length);
            else
                std::free(block);
        }
    }
    codec.free(&record);
}

void walkGlyphs(SfntFont* font, CodecWalkStats& stats)
{
    Table head = find(font, SfntStringToTag("head")), loca = findUnseen(font, SfntStringToTag("loca")),
          glyf = find(font, SfntStringToTag("glyf"));
    if (!head.bytes || !loca.bytes || !glyf.bytes)
        return;
    SfntHead* h = nullptr;
    if (SfntFailed(SfntExtIntHead(head.bytes, head.length, &h)) || !h) {
        SfntFreeHead(&h);
        return;
    }
    const SfntCodec* codec = SfntFindCodec(SfntStringToTag("loca"));
    SfntCodecContext context;
    context.indexToLocFormat = h->indexToLocFormat;
    SfntFreeHead(&h);
    void* record = nullptr;
    SfntResult rc = codec->decode(loca.bytes, loca.length, &record, &context);
    SfntLoca* l = static_cast<SfntLoca*>(record);
    if (SfntFailed(rc) || !l) {
        ++stats.failed;
        codec->free(&record);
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
    if (SfntFailed(codec->encode(l, &block, &length, &context)))
        ++stats.failed;
    else
        ++stats.encoded;
    std::free(block);
    codec->free(&record);
}

} // namespace

CodecWalkStats codecWalkFont(SfntFont* font, bool replace, std::unordered_set<const uint8_t*>* seen)
{
    gSeen = seen;
    CodecWalkStats s;
    if (!font || !font->directory)
        return s;
    const SfntCodecContext context = SfntCodecContextOf(font);
    int count = 0;
    const SfntCodec* codecs = SfntCodecs(&count);
    const uint32_t loca = SfntStringToTag("loca");
    for (int i = 0; i < count; ++i)
        if (codecs[i].tag != loca)   // walked with the glyphs below
            walk(font, codecs[i], context, s, replace);
    walkGlyphs(font, s);
    gSeen = nullptr;
    return s;
}
