// The codec table: lookup by tag, the context taken from a font, and the
// adapters' round trip over real tables whose encoding is exact.
#include "sfnt/sfnt_codec.h"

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
