#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_cursor.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

TEST(SfntBase, TagsFromText)
{
    EXPECT_EQ(SfntStringToTag("DFL"), 0x44464C20u);
    EXPECT_EQ(SfntStringToTag(""), 0x20202020u);
    EXPECT_EQ(SfntStringToTag("GSUBX"), SFNT_TAG('G', 'S', 'U', 'B'));
    EXPECT_EQ(SfntStringToShort("a"), static_cast<int16_t>(0x6120));
    char buf[5];
    EXPECT_STREQ(SfntTagToString(SFNT_TAG('c', 'v', 't', ' '), buf), "cvt ");
    EXPECT_EQ(SfntTagToLower(SFNT_TAG('G', 'S', 'U', 'B')), SFNT_TAG('g', 's', 'u', 'b'));
}

TEST(SfntBase, LowerCaseTagsSortLast)
{
    EXPECT_GT(SfntCompareTags(SFNT_TAG('c', 'm', 'a', 'p'), SFNT_TAG('O', 'S', '/', '2')), 0);
    EXPECT_EQ(SfntCompareTags(SFNT_TAG('h', 'e', 'a', 'd'), SFNT_TAG('h', 'e', 'a', 'd')), 0);
    EXPECT_LT(SfntCompareTags(SFNT_TAG('V', 'O', 'R', 'G'), SFNT_TAG('a', 'v', 'a', 'r')), 0);
}

TEST(SfntBase, FixedPointLimitsAndTruncation)
{
    struct { double x; int16_t f2; } f2[] = {
        {2.5, 32767}, {-3.0, -32768}, {1.0, 16384}, {0.99999, 16383}, {-0.5, -8192}, {-1.99999, -32767}};
    for (auto& c : f2)
        EXPECT_EQ(SfntDoubleToF2Dot14(c.x), c.f2) << c.x;
    struct { double x; int32_t fx; } fx[] = {
        {40000.0, 2147483647}, {-40000.0, -2147483647 - 1}, {1.5, 98304}, {-0.00001, 0}};
    for (auto& c : fx)
        EXPECT_EQ(SfntDoubleToFixed(c.x), c.fx) << c.x;
    EXPECT_DOUBLE_EQ(SfntFixedToDouble(98304), 1.5);
    EXPECT_DOUBLE_EQ(SfntF2Dot14ToDouble(-8192), -0.5);
}

TEST(SfntBase, ChecksumCoversPadding)
{
    uint8_t block[8] = {1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(SfntCalcTableChecksum(block, 5), 0x06020304u);
}

// A block handed over without its padding: the bytes after length are not
// the checksum's (here they are not zero, and the sanitizer sees a read of
// them in an exact-sized heap block).
TEST(SfntBase, ChecksumReadsNothingPastTheLength)
{
    const uint8_t bytes[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0xFF};
    struct { uint32_t length; uint32_t sum; } cases[] = {
        {0, 0u},
        {1, 0x10000000u},
        {3, 0x10203000u},
        {4, 0x10203040u},
        {6, 0x10203040u + 0x50600000u},
        {7, 0x10203040u + 0x50607000u},
    };
    for (const auto& c : cases) {
        auto* exact = static_cast<uint8_t*>(std::malloc(c.length ? c.length : 1));
        std::memcpy(exact, bytes, c.length);
        EXPECT_EQ(SfntCalcTableChecksum(exact, c.length), c.sum) << c.length;
        std::free(exact);
        // The same bytes followed by others than zero.
        EXPECT_EQ(SfntCalcTableChecksum(bytes, c.length), c.sum) << c.length;
    }
}

// Long blocks are summed by byte lanes in counters that are folded every
// 2,048 bytes: blocks of 0xFF bytes (the largest lane sums) and of varied
// bytes around those folds, in exact-sized heap blocks, against a plain sum
// of big-endian words.
TEST(SfntBase, ChecksumOfLongBlocksMatchesWordSum)
{
    const auto wordSum = [](const uint8_t* b, uint32_t n) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < n; i += 4) {
            uint32_t word = 0;
            for (uint32_t k = 0; k < 4; ++k)
                word = word << 8 | (i + k < n ? b[i + k] : 0u);
            sum += word;
        }
        return sum;
    };
    const uint32_t lengths[] = {8, 9, 2047, 2048, 2049, 2053, 4096, 6150, 65536 + 3, 1u << 20};
    for (int fill = 0; fill < 2; ++fill)
        for (uint32_t length : lengths) {
            auto* block = static_cast<uint8_t*>(std::malloc(length));
            for (uint32_t i = 0; i < length; ++i)
                block[i] = fill ? uint8_t(i * 2654435761u >> 13) : 0xFF;
            EXPECT_EQ(SfntCalcTableChecksum(block, length), wordSum(block, length)) << length << " fill " << fill;
            std::free(block);
        }
}

TEST(SfntBase, ZebmallocOfZeroIsUsable)
{
    auto* p = static_cast<uint8_t*>(zebmalloc(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    std::free(p);
}

TEST(SfntCursor, RefusesReadsOutsideTheData)
{
    const uint8_t data[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    SfntCursor c(data, sizeof data);
    EXPECT_EQ(c.u32(), 0x12345678u);
    EXPECT_TRUE(c.ok());
    EXPECT_EQ(c.u16(), 0u);  // only one byte left
    EXPECT_FALSE(c.ok());

    SfntCursor d(data, sizeof data);
    EXPECT_FALSE(d.at(6).ok());
    EXPECT_TRUE(d.at(5).ok());
    EXPECT_FALSE(d.at(3, 3).ok());
    SfntCursor sub = d.at(3, 2);
    EXPECT_EQ(sub.u16(), 0x789Au);
    EXPECT_TRUE(sub.ok());
}
