/*
 * Checks how values put into numbered slots end up as one block, with the offset fields between
 * slots filled in by the join. A typical test creates a buffer, puts or reserves bytes and records
 * offsets in mixed slot order, then passes it to joinAndTake and compares the bytes. Offsets are
 * recorded before the layout is final, so they must follow slots that move later. Errors show in
 * two places, the result of the join and the status kept by the buffer, and the tests tell them
 * apart. The last test covers the splice helper on a plain malloc block.
 */
#include "sfnt/sfnt_offsetbuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Joined {
    SfntResult result;
    std::vector<uint8_t> bytes;
    uint32_t length;
};

// Joins, then takes the whole block as slot -1. The take runs even after a failed join, so data
// and length are set beforehand and bytes stays empty if no block comes back. A block that is
// handed over belongs to the caller, hence the free.
Joined joinAndTake(SfntOffsetBuffer* buffer)
{
    Joined j;
    j.result = SfntOffsetBufferJoin(buffer);
    uint8_t* data = nullptr;
    j.length = 0;
    SfntOffsetBufferTake(buffer, -1, &data, &j.length);
    // The length is the unpadded size, but the copy runs to the next multiple of 4: a length of 10
    // gives 12 bytes, so the padding is compared too.
    if (data)
        j.bytes.assign(data, data + SfntPad4(j.length));
    std::free(data);
    return j;
}

TEST(OffsetBuffer, LaterSlotMovesBackWhenEarlierSlotGrows)
{
    SfntOffsetBuffer* b = SfntOffsetBufferNew();
    SfntOffsetBufferPutUShort(b, 0, 0x0101);
    SfntOffsetBufferPutUShort(b, 0, 0);          // offset field to slot 2
    SfntOffsetBufferPutULong(b, 2, 0xAABBCCDD);
    // Slot 0 grows from 4 to 6 bytes after slot 2 was written, so slot 2 must now start at 6.
    SfntOffsetBufferPutUShort(b, 0, 0x0303);
    // The arguments are base slot, target slot, the slot with the field, the position in that slot
    // and the width. Bytes 2 and 3 of slot 0 receive 6 - 0 = 6.
    SfntOffsetBufferAddOffset(b, 0, 2, 0, 2, SFNT_OFFSET_16);
    EXPECT_EQ(SfntOffsetBufferSlotCount(b), 3u);
    EXPECT_EQ(SfntOffsetBufferSlotLength(b, 1), 0u);
    EXPECT_EQ(SfntOffsetBufferSlotStart(b, 2), 6u);
    Joined j = joinAndTake(b);
    ASSERT_EQ(j.result, SFNT_OK);
    EXPECT_EQ(SfntOffsetBufferStatus(b), SFNT_OK);
    EXPECT_EQ(j.length, 10u);
    std::vector<uint8_t> expected = {1, 1, 0, 6, 3, 3, 0xAA, 0xBB, 0xCC, 0xDD, 0, 0};
    EXPECT_EQ(j.bytes, expected);
    SfntOffsetBufferFree(&b);
    EXPECT_EQ(b, nullptr);
}

TEST(OffsetBuffer, EmptyTargets)
{
    // After the base: written as 0.
    SfntOffsetBuffer* b = SfntOffsetBufferNew();
    SfntOffsetBufferPutUShort(b, 0, 0xFFFF);
    SfntOffsetBufferPutUShort(b, 2, 7);
    // Slot 1 is empty and starts at 2, so plain subtraction would give 2. The expected 0 must
    // replace the 0xFFFF put there at first.
    SfntOffsetBufferAddOffset(b, 0, 1, 0, 0, SFNT_OFFSET_16);
    Joined j = joinAndTake(b);
    EXPECT_EQ(j.result, SFNT_OK);
    EXPECT_EQ(j.bytes[0], 0);
    EXPECT_EQ(j.bytes[1], 0);
    SfntOffsetBufferFree(&b);

    // Before the base: a negative offset all the same.
    b = SfntOffsetBufferNew();
    SfntOffsetBufferPutUShort(b, 2, 0);
    SfntOffsetBufferAddOffset(b, 2, 0, 2, 0, SFNT_OFFSET_16);
    // These two bytes push base slot 2 to position 2 while the empty target stays at 0, which
    // makes the offset -2.
    SfntOffsetBufferPutUShort(b, 1, 1);
    EXPECT_EQ(joinAndTake(b).result, SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntOffsetBufferStatus(b), SFNT_OK);
    SfntOffsetBufferFree(&b);
}

TEST(OffsetBuffer, OffsetWidthLimits)
{
    struct Case { int32_t width; uint32_t before; SfntResult result; };
    // Each width is tried at its largest offset or one past it. Width 7 is no valid width, so it
    // fails although an offset of 4 is small.
    const Case cases[] = {
        {SFNT_OFFSET_16, 0xFFFF, SFNT_OK},
        {SFNT_OFFSET_16, 0x10000, SFNT_ERR_BAD_DATA},
        {SFNT_OFFSET_8, 0xFF, SFNT_OK},
        {SFNT_OFFSET_8, 0x100, SFNT_ERR_BAD_DATA},
        {SFNT_OFFSET_32, 0x10000, SFNT_OK},
        {7, 4, SFNT_ERR_BAD_DATA},
    };
    for (const Case& c : cases) {
        SfntOffsetBuffer* b = SfntOffsetBufferNew();
        SfntOffsetBufferPutULong(b, 0, 0);
        // Slot 0 holds 4 bytes, so this puts slot 2 exactly at c.before: for 0xFF, 4 + 251 = 255.
        SfntOffsetBufferReserve(b, 1, c.before - 4);
        SfntOffsetBufferPutUShort(b, 2, 0x1234);
        SfntOffsetBufferAddOffset(b, 0, 2, 0, 0, c.width);
        Joined j = joinAndTake(b);
        EXPECT_EQ(j.result, c.result) << c.width << " " << c.before;
        if (c.result == SFNT_OK) {
            uint32_t v = c.width == SFNT_OFFSET_32 ? SfntGetULong(j.bytes.data())
                       : c.width == SFNT_OFFSET_16 ? SfntGetUShort(j.bytes.data()) : j.bytes[0];
            EXPECT_EQ(v, c.before);
            EXPECT_EQ(j.bytes[c.before], 0x12);
        }
        SfntOffsetBufferFree(&b);
    }
}

TEST(OffsetBuffer, FieldOutsideDataFailsJoin)
{
    SfntOffsetBuffer* b = SfntOffsetBufferNew();
    SfntOffsetBufferPutUShort(b, 0, 0);
    SfntOffsetBufferPutUShort(b, 1, 0);
    // A 32-bit field at position 1 would cover bytes 1 to 4, but the data ends at byte 3. Base and
    // target are the same slot, so the offset of 0 is not what fails.
    SfntOffsetBufferAddOffset(b, 1, 1, 0, 1, SFNT_OFFSET_32);
    EXPECT_EQ(joinAndTake(b).result, SFNT_ERR_BAD_DATA);
    SfntOffsetBufferFree(&b);
}

TEST(OffsetBuffer, ReservedBytesAreZeroAndPadded)
{
    SfntOffsetBuffer* b = SfntOffsetBufferNew();
    SfntOffsetBufferPutUShort(b, 0, 0xFFFF);
    SfntOffsetBufferPutUShort(b, 1, 0xEEEE);
    SfntOffsetBufferReserve(b, 1, 3);
    SfntOffsetBufferPutUShort(b, 1, 0xDDDD);  // after the reserved bytes
    SfntOffsetBufferReserve(b, 0, 1);         // middle slot: moves slot 1
    SfntOffsetBufferReserve(b, 2, 2);
    // 3 + 7 + 2 = 12 is already a multiple of 4, so the two closing zeros are the bytes of slot 2
    // and not padding.
    EXPECT_EQ(SfntOffsetBufferTotalLength(b), 12u);
    Joined j = joinAndTake(b);
    ASSERT_EQ(j.result, SFNT_OK);
    EXPECT_EQ(j.length, 12u);
    std::vector<uint8_t> expected = {0xFF, 0xFF, 0, 0xEE, 0xEE, 0, 0, 0, 0xDD, 0xDD, 0, 0};
    EXPECT_EQ(j.bytes, expected);
    SfntOffsetBufferFree(&b);
}

TEST(OffsetBuffer, MeasureThenFill)
{
    SfntOffsetBuffer* b = SfntOffsetBufferNew();
    for (int i = 0; i < 3; ++i) {
        SfntOffsetBufferNextItem(b, 1);
        SfntOffsetBufferReserve(b, 1, 2);
    }
    SfntOffsetBufferReserve(b, 0, 4);
    EXPECT_EQ(SfntOffsetBufferItemCounter(b, 1), 2);
    EXPECT_EQ(SfntOffsetBufferData(b, -1), nullptr);
    ASSERT_EQ(SfntOffsetBufferAllocate(b, -1), SFNT_OK);
    // Slot -1 was allocated as one block, so asking for a single slot still gives null.
    EXPECT_EQ(SfntOffsetBufferData(b, 0), nullptr);
    SfntOffsetBufferResetItems(b);
    EXPECT_EQ(SfntOffsetBufferItemCounter(b, 1), -1);
    uint8_t* data = SfntOffsetBufferData(b, -1);
    for (int i = 0; i < 3; ++i) {
        SfntOffsetBufferNextItem(b, 1);
        // NextItem raises the counter from -1, so item i lies at 4 + 2 * i and the last one at 8.
        uint32_t at = SfntOffsetBufferSlotStart(b, 1) + 2 * uint32_t(SfntOffsetBufferItemCounter(b, 1));
        SfntPutUShort(uint16_t(0x100 + i), data + at);
    }
    Joined j = joinAndTake(b);
    ASSERT_EQ(j.result, SFNT_OK);
    EXPECT_EQ(j.length, 10u);
    EXPECT_EQ(SfntGetUShort(j.bytes.data() + 8), 0x102);
    SfntOffsetBufferFree(&b);
}

TEST(OffsetBuffer, SlotMinusOneIsRefusedWhereASlotIsNeeded)
{
    SfntOffsetBuffer* b = SfntOffsetBufferNew();
    SfntOffsetBufferPutUShort(b, -1, 1);
    EXPECT_EQ(SfntOffsetBufferStatus(b), SFNT_ERR_BAD_DATA);
    // The refused put left an error in the status, and later calls on valid slots return it as
    // well.
    EXPECT_EQ(SfntOffsetBufferAllocate(b, 0), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntOffsetBufferTotalLength(b), 0u);
    SfntOffsetBufferFree(&b);
    // Null buffers are ignored.
    SfntOffsetBufferPutUShort(nullptr, 0, 1);
    EXPECT_EQ(SfntOffsetBufferStatus(nullptr), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntOffsetBufferSlotCount(nullptr), 0u);
}

TEST(OffsetBuffer, MemSplice)
{
    auto* block = static_cast<uint8_t*>(std::malloc(4));
    for (int i = 0; i < 4; ++i)
        block[i] = uint8_t(i + 1);
    EXPECT_EQ(SfntMemSplice(block, 4, 1, 0), block);
    EXPECT_EQ(SfntMemSplice(block, 4, 4, -2), block);  // removal at the end: unchanged
    // The block may move, so the returned pointer must replace the old one.
    block = static_cast<uint8_t*>(SfntMemSplice(block, 4, 1, 2));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 6), (std::vector<uint8_t>{1, 0, 0, 2, 3, 4}));
    block = static_cast<uint8_t*>(SfntMemSplice(block, 6, 9, 1));  // beyond the end appends
    EXPECT_EQ(block[6], 0);
    block = static_cast<uint8_t*>(SfntMemSplice(block, 7, 4, -100));  // only what follows
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 4), (std::vector<uint8_t>{1, 0, 0, 2}));
    // Removing all 4 bytes would leave a size of 0; the one byte kept means the result is not null
    // and can still be freed.
    block = static_cast<uint8_t*>(SfntMemSplice(block, 4, 0, -4));  // keeps one byte
    ASSERT_NE(block, nullptr);
    std::free(block);
    EXPECT_EQ(SfntMemSplice(nullptr, 3, 0, 1), nullptr);
}

} // namespace
