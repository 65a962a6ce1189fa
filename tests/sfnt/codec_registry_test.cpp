// The codec table: lookup by tag, the context taken from a font, and the
// adapters' round trip over real tables whose encoding is exact.
#include "sfnt/sfnt_codec.h"
#include "sfnt/sfnt_head.h"

#include "sfnt/table_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vorna::test;

TEST(CodecRegistry, LookupAndContext)
{
    int count = 0;
    const SfntCodec* codecs = SfntCodecs(&count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(SfntFindCodec(codecs[i].tag), &codecs[i]);
        EXPECT_NE(codecs[i].decode, nullptr);
        EXPECT_NE(codecs[i].free, nullptr);
    }
    EXPECT_EQ(SfntFindCodec(SfntStringToTag("zzzz")), nullptr);
    EXPECT_EQ(SfntFindCodec(SfntStringToTag("EBLC"))->encode, nullptr);

    const SfntCodecContext none = SfntCodecContextOf(nullptr);
    EXPECT_EQ(none.numGlyphs, 0);
    EXPECT_EQ(none.indexToLocFormat, -1);

    const SfntFont* dejavu = testFonts().front().font;   // DejaVu Sans
    const SfntCodecContext c = SfntCodecContextOf(dejavu);
    EXPECT_EQ(c.numGlyphs, dejavu->cache->numGlyphs);
    EXPECT_EQ(c.numberOfHMetrics, dejavu->cache->numberLongMetrics);
    EXPECT_EQ(c.indexToLocFormat, 1);
}

// The tables whose codecs write back what they read, byte for byte, through
// the adapters and the font's context.
TEST(CodecRegistry, RoundTripThroughTheAdapters)
{
    const SfntFont* font = testFonts().front().font;
    SfntCodecContext context = SfntCodecContextOf(font);
    for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "post"}) {
        SCOPED_TRACE(tag);
        const TableBytes t = findTable(font, tag);
        ASSERT_TRUE(t);
        const SfntCodec* codec = SfntFindCodec(SfntStringToTag(tag));
        ASSERT_NE(codec, nullptr);
        context.tableLength = t.length;
        void* record = nullptr;
        ASSERT_EQ(codec->decode(t.data, t.length, &record, &context), SFNT_OK);
        Block out;
        ASSERT_EQ(codec->encode(record, &out.data, &out.length, &context), SFNT_OK);
        EXPECT_EQ(out.bytes(), bytesOf(t));
        codec->free(&record);
        EXPECT_EQ(record, nullptr);
    }
}

// An edited glyph count is the record's: the font's count is the one read,
// and a collection's writer patches nothing into a 'maxp' block.
TEST(CodecRegistry, MaxpEncodesTheRecordsGlyphCount)
{
    const SfntFont* font = testFonts().front().font;
    const SfntCodecContext context = SfntCodecContextOf(font);
    const TableBytes t = findTable(font, "maxp");
    ASSERT_TRUE(t);
    const SfntCodec* codec = SfntFindCodec(SfntStringToTag("maxp"));
    ASSERT_NE(codec, nullptr);
    void* record = nullptr;
    ASSERT_EQ(codec->decode(t.data, t.length, &record, &context), SFNT_OK);
    const uint16_t edited = uint16_t(context.numGlyphs + 3);
    static_cast<SfntMaxp*>(record)->numGlyphs = edited;
    Block out;
    ASSERT_EQ(codec->encode(record, &out.data, &out.length, &context), SFNT_OK);
    ASSERT_GE(out.length, 6u);
    EXPECT_EQ(SfntGetUShort(out.data + 4), edited);
    codec->free(&record);
}
