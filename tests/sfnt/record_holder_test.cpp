// The record holders release through the codec's free routines exactly once,
// whether the record is replaced, moved or handed over.
#include "sfnt/sfnt_records.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

int gFreed = 0;

struct Counted {
    int id;
};

void freeCounted(Counted** c)
{
    ++gFreed;
    delete *c;
    *c = nullptr;
}

using CountedHolder = SfntRecord<Counted, freeCounted>;

} // namespace

TEST(RecordHolder, ReleasesOnceThroughTheFreeRoutine)
{
    gFreed = 0;
    {
        CountedHolder a(new Counted{1});
        *a.out() = new Counted{2};   // the first is released before the decoder writes
        EXPECT_EQ(gFreed, 1);
        CountedHolder b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b->id, 2);
        a = std::move(b);
        Counted* mine = a.release();
        EXPECT_FALSE(a);
        a.reset(mine);
        EXPECT_EQ(gFreed, 1);
    }
    EXPECT_EQ(gFreed, 2);
}

TEST(RecordHolder, CodecRecordAndBlock)
{
    // A 'maxp' of version 0.5 through the codec table's holder.
    const uint8_t maxp[] = {0, 0, 0x50, 0, 0, 7};
    const SfntCodec* codec = SfntFindCodec(SFNT_TAG('m', 'a', 'x', 'p'));
    ASSERT_NE(codec, nullptr);
    SfntCodecRecord record(*codec);
    ASSERT_EQ(record.decode(maxp, sizeof maxp, nullptr), SFNT_OK);
    ASSERT_TRUE(record);
    SfntCodecContext context;
    context.numGlyphs = 7;
    SfntBlock block;
    ASSERT_EQ(record.encode(block, &context), SFNT_OK);
    ASSERT_EQ(block.length, sizeof maxp);
    EXPECT_EQ(std::vector<uint8_t>(block.data, block.data + block.length), std::vector<uint8_t>(maxp, maxp + 6));
    SfntCodecRecord eblc(*SfntFindCodec(SFNT_TAG('E', 'B', 'L', 'C')));
    EXPECT_EQ(eblc.encode(block, nullptr), SFNT_ERR_UNSUPPORTED);
}
