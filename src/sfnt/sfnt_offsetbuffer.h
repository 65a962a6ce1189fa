// Offset buffer: numbered byte slots laid out one after another, joined with
// the offsets recorded between them computed and written in.
//
// A writer puts each sub-table into a slot of its own and records the offset
// fields that point at other slots; the offsets are known only at the join.
// At most one slot keeps a gap of free bytes at its end, so a run of appends
// to one slot moves the later slots only once.
#pragma once

#include "sfnt/sfnt_base.h"

struct SfntOffsetBufferSlot {
    int32_t itemCounter;  // -1 before the first item
    uint32_t length;
};

struct SfntOffsetBufferLink {
    uint32_t holderSlot;
    uint32_t targetSlot;
    uint32_t baseSlot;
    uint32_t position;    // of the field within the holder slot
    int32_t widthCode;    // 0 = 32-bit, 1 = 16-bit, 2 = 8-bit
};

enum : int32_t {
    SFNT_OFFSET_32 = 0,
    SFNT_OFFSET_16 = 1,
    SFNT_OFFSET_8 = 2,
};

struct SfntOffsetBuffer {
    int16_t status;           // 0 or the first failure (7002, 7006)
    uint32_t dataLength;
    uint8_t* data;            // null while slots are only measured
    int32_t openSlot;         // slot with a gap at its end, or -1
    uint32_t room;            // free bytes in that gap
    uint32_t writePosition;   // offset in data where the open slot's next bytes go
    uint32_t slotCount;
    uint32_t slotCapacity;
    SfntOffsetBufferSlot* slots;
    uint32_t linkCount;
    uint32_t linkCapacity;
    SfntOffsetBufferLink* links;
};

SfntOffsetBuffer* SfntOffsetBufferNew();
void SfntOffsetBufferFree(SfntOffsetBuffer** buffer);

uint32_t SfntOffsetBufferSlotCount(const SfntOffsetBuffer* buffer);
uint32_t SfntOffsetBufferSlotStart(const SfntOffsetBuffer* buffer, int32_t slot);
uint32_t SfntOffsetBufferSlotLength(const SfntOffsetBuffer* buffer, int32_t slot);
uint32_t SfntOffsetBufferTotalLength(const SfntOffsetBuffer* buffer);

void SfntOffsetBufferReserve(SfntOffsetBuffer* buffer, int32_t slot, uint32_t n);
void SfntOffsetBufferPutUShort(SfntOffsetBuffer* buffer, int32_t slot, uint16_t value);
void SfntOffsetBufferPutULong(SfntOffsetBuffer* buffer, int32_t slot, uint32_t value);
void SfntOffsetBufferPutUShorts(SfntOffsetBuffer* buffer, int32_t slot, const uint16_t* values, uint32_t n);
void SfntOffsetBufferPutULongs(SfntOffsetBuffer* buffer, int32_t slot, const uint32_t* values, uint32_t n);
void SfntOffsetBufferAddOffset(SfntOffsetBuffer* buffer, int32_t holderSlot, int32_t targetSlot,
                               int32_t baseSlot, uint32_t position, int32_t widthCode);

void SfntOffsetBufferNextItem(SfntOffsetBuffer* buffer, int32_t slot);
int32_t SfntOffsetBufferItemCounter(SfntOffsetBuffer* buffer, int32_t slot);
void SfntOffsetBufferResetItems(SfntOffsetBuffer* buffer);

// Slot must be -1 (the whole buffer): a block of the total length, not cleared.
SfntResult SfntOffsetBufferAllocate(SfntOffsetBuffer* buffer, int32_t slot);
uint8_t* SfntOffsetBufferData(SfntOffsetBuffer* buffer, int32_t slot);

SfntResult SfntOffsetBufferJoin(SfntOffsetBuffer* buffer);
// Hands the data block (padded to 4) and its unpadded length to the caller.
void SfntOffsetBufferTake(SfntOffsetBuffer* buffer, int32_t slot, uint8_t** data, uint32_t* length);
SfntResult SfntOffsetBufferStatus(const SfntOffsetBuffer* buffer);
uint32_t SfntOffsetBufferLinkCount(const SfntOffsetBuffer* buffer);

// Inserts (length > 0) zero bytes at position or removes (length < 0) bytes
// from position in a malloc'ed block of size bytes. Returns the block after
// the change, or null (the old block then stays valid and unchanged).
void* SfntMemSplice(void* block, uint32_t size, uint32_t position, int32_t length);
