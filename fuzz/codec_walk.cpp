#include "fuzz/codec_walk.h"

#include "sfnt/sfnt_records.h"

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
// encodes it) and frees the record; `more` walks what the record leads to
// (the glyphs of a 'loca' table).
void walk(SfntFont* font, const SfntCodec& codec, SfntCodecContext context, CodecWalkStats& stats, bool replace,
          void (*more)(SfntFont*, const void*, CodecWalkStats&) = nullptr)
{
    Table t = findUnseen(font, codec.tag);
    if (!t.bytes)
        return;
    context.tableLength = t.length;
    SfntCodecRecord record(codec);
    SfntResult rc = record.decode(t.bytes, t.length, &context);
    if (SfntFailed(rc) || !record) {
        ++stats.failed;
        return;
    }
    ++stats.decoded;
    if (more)
        more(font, record.get(), stats);
    if (!codec.encode)
        return;
    SfntBlock block;
    rc = record.encode(block, &context);
    if (SfntFailed(rc) || !block.data) {
        ++stats.failed;
    } else {
        ++stats.encoded;
        if (replace)
            replaceTable(font, codec.tag, block.release(), block.length);
    }
}

// Every glyph the 'loca' record locates in 'glyf'.
void walkGlyphs(SfntFont* font, const void* record, CodecWalkStats& stats)
{
    const auto* loca = static_cast<const SfntLoca*>(record);
    Table glyf = find(font, SFNT_TAG('g', 'l', 'y', 'f'));
    for (uint32_t i = 0; i + 1 < loca->count; ++i) {
        uint32_t from = loca->offsets[i], to = loca->offsets[i + 1];
        if (to <= from || to > glyf.length)
            continue;
        SfntGlyphHolder g;
        if (SfntFailed(SfntExtIntGlyph(glyf.bytes + from, to - from, g.out())))
            ++stats.failed;
    }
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
    const uint32_t loca = SFNT_TAG('l', 'o', 'c', 'a');
    for (int i = 0; i < count; ++i)
        if (codecs[i].tag != loca)
            walk(font, codecs[i], context, s, replace);
    // The glyphs with their 'loca' table, which is encoded but never
    // replaced: the font's glyphs stay where the table says.
    const Table head = find(font, SFNT_TAG('h', 'e', 'a', 'd'));
    SfntHeadHolder h;
    if (head.bytes && find(font, SFNT_TAG('g', 'l', 'y', 'f')).bytes
        && !SfntFailed(SfntExtIntHead(head.bytes, head.length, h.out())) && h) {
        SfntCodecContext withHead = context;
        withHead.indexToLocFormat = h->indexToLocFormat;
        walk(font, *SfntFindCodec(loca), withHead, s, false, walkGlyphs);
    }
    gSeen = nullptr;
    return s;
}
