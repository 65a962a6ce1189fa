/*
 * Builds one block of bytes from numbered slots that can be filled out of order, then writes in
 * the offsets between them. A slot's start is not stored: it is the sum of the lengths before it.
 * Bytes are either appended with the Put functions, which shift later slots, or measured first
 * with Reserve, after which Allocate supplies a block to fill through Data. AddOffset records
 * links along the way; Join must come after the last length change, since it turns slot starts
 * into offset values, and Take then hands the block over. Functions without a result report
 * failure only through the shared status.
 */
#include "sfnt/sfnt_offsetbuffer.h"

#include <cstdlib>
#include <cstring>

// Growing reallocates first and then shifts the tail up, while shrinking shifts the tail down
// first and then reallocates, so no byte is cut off before it has moved. A zero length, or a
// removal starting at or past the end, returns the block untouched.
void* SfntMemSplice(void* block, uint32_t size, uint32_t position, int32_t length)
{
    if (size != 0 && block == nullptr)
        return nullptr;
    if (length > 0) {
        // An insertion past the end becomes an append, which keeps size - position below from
        // wrapping.
        if (position > size)
            position = size;
        uint64_t newSize = uint64_t(size) + uint64_t(length);
        if (newSize > UINT32_MAX)
            return nullptr;
        auto* bytes = static_cast<uint8_t*>(std::realloc(block, static_cast<size_t>(newSize)));
        if (!bytes)
            return nullptr;
        std::memmove(bytes + position + length, bytes + position, size - position);
        std::memset(bytes + position, 0, static_cast<size_t>(length));
        return bytes;
    }
    if (length < 0 && position < size) {
        // Widening before the negation matters for INT32_MIN, whose positive value does not fit in
        // 32 bits.
        uint64_t removal = uint64_t(-int64_t(length));
        // A removal reaching past the end stops there: size 10, position 8, length -5 removes 2
        // bytes.
        if (removal > size - position)
            removal = size - position;
        auto* bytes = static_cast<uint8_t*>(block);
        uint32_t tail = size - position - uint32_t(removal);
        std::memmove(bytes + position, bytes + position + removal, tail);
        uint64_t newSize = size - removal;
        // realloc with size 0 may free the block and return null, and the fallback below would
        // then return a dangling pointer. One byte is kept instead.
        if (newSize == 0)
            newSize = 1;
        void* shrunk = std::realloc(block, static_cast<size_t>(newSize));
        // A failed shrink leaves the (larger) block valid, which is all we need.
        return shrunk ? shrunk : block;
    }
    return block;
}

SfntOffsetBuffer* SfntOffsetBufferNew()
{
    auto* buffer = static_cast<SfntOffsetBuffer*>(SfntCalloc(sizeof(SfntOffsetBuffer)));
    // -1 marks that no slot is open; the zero left by the allocation would name slot 0.
    if (buffer)
        buffer->openSlot = -1;
    return buffer;
}

// Also clears the caller's pointer, so a second call does nothing. A block already handed out by
// SfntOffsetBufferTake is not freed here, because Take sets data to null.
void SfntOffsetBufferFree(SfntOffsetBuffer** buffer)
{
    if (!buffer || !*buffer)
        return;
    std::free((*buffer)->data);
    std::free((*buffer)->slots);
    std::free((*buffer)->links);
    std::free(*buffer);
    *buffer = nullptr;
}

namespace {

// Keeps the first failure; later ones, often its consequences, do not overwrite it.
void setStatus(SfntOffsetBuffer* buffer, SfntResult status)
{
    if (buffer->status == 0)
        buffer->status = status;
}

// Creates every slot up to and including slot; false (status set) when it
// cannot be had.
bool ensureSlot(SfntOffsetBuffer* buffer, int32_t slot)
{
    if (slot < 0) {
        setStatus(buffer, SFNT_ERR_BAD_DATA);
        return false;
    }
    uint32_t needed = uint32_t(slot) + 1;
    if (needed <= buffer->slotCount)
        return true;
    if (needed > buffer->slotCapacity) {
        // Doubling keeps repeated growth cheap, and a far slot jumps straight to its size: slot 20
        // in an empty buffer needs 21 entries, so 8 is raised to 21.
        uint64_t capacity = buffer->slotCapacity ? uint64_t(buffer->slotCapacity) * 2 : 8;
        if (capacity < needed)
            capacity = needed;
        auto* slots = static_cast<SfntOffsetBufferSlot*>(
            std::realloc(buffer->slots, static_cast<size_t>(capacity * sizeof(SfntOffsetBufferSlot))));
        if (!slots) {
            setStatus(buffer, SFNT_ERR_MEMORY);
            return false;
        }
        buffer->slots = slots;
        buffer->slotCapacity = uint32_t(capacity);
    }
    // New slots are empty and have no item yet. They take up no bytes, so creating them moves
    // nothing in data.
    for (uint32_t i = buffer->slotCount; i < needed; ++i)
        buffer->slots[i] = {-1, 0};
    buffer->slotCount = needed;
    return true;
}

// Adds up the lengths before slot, so each call costs time proportional to slot. The sum is 64-bit
// so that callers can check limits before narrowing. An index past the last slot gives the total
// length.
uint64_t slotStart64(const SfntOffsetBuffer* buffer, uint32_t slot)
{
    if (slot > buffer->slotCount)
        slot = buffer->slotCount;
    uint64_t start = 0;
    for (uint32_t i = 0; i < slot; ++i)
        start += buffer->slots[i].length;
    return start;
}

// Where slot's bytes end in the data block, counting the open gap of an
// earlier slot.
uint64_t physicalEnd(const SfntOffsetBuffer* buffer, uint32_t slot)
{
    // With lengths 4 and 6 and a gap of 3 after slot 0, slot 1 ends at 4 + 6 + 3 = 13 in data,
    // though its logical end is 10.
    uint64_t end = slotStart64(buffer, slot) + buffer->slots[slot].length;
    if (buffer->openSlot >= 0 && uint32_t(buffer->openSlot) < slot)
        end += buffer->room;
    return end;
}

// Cuts the unused bytes out of data, after which positions in data equal the sums of the slot
// lengths. Code that computes places with slotStart64 alone depends on this having run first.
void closeGap(SfntOffsetBuffer* buffer)
{
    if (buffer->openSlot >= 0 && buffer->room > 0 && buffer->data) {
        // The block is not null here, so a removal cannot return null and the result can be stored
        // directly.
        void* block = SfntMemSplice(buffer->data, buffer->dataLength, buffer->writePosition,
                                    -int32_t(buffer->room));
        buffer->data = static_cast<uint8_t*>(block);
        buffer->dataLength -= buffer->room;
    }
    buffer->openSlot = -1;
    buffer->room = 0;
}

// Room for n bytes at the end of slot; returns the place to write them or
// null (status set).
uint8_t* makeRoom(SfntOffsetBuffer* buffer, int32_t slot, uint32_t n)
{
    if (!ensureSlot(buffer, slot))
        return nullptr;
    if (buffer->openSlot == slot && buffer->room >= n && buffer->data)
        return buffer->data + buffer->writePosition;
    // The gap must go before end is computed, since slotStart64 does not count it.
    closeGap(buffer);
    uint64_t end = slotStart64(buffer, uint32_t(slot)) + buffer->slots[slot].length;
    // Reserved bytes may not exist in data yet. With dataLength 10, a slot end of 14 and n = 2,
    // missing is 4 and grow is 6: six zero bytes are added at 10, and writing starts at 14.
    uint64_t missing = end > buffer->dataLength ? end - buffer->dataLength : 0;
    uint64_t grow = missing + n;
    // SfntMemSplice takes a signed 32-bit length, and the margin of 4 lets the length still be
    // rounded up to a multiple of four within 32 bits.
    if (grow > uint64_t(INT32_MAX) || uint64_t(buffer->dataLength) + grow > UINT32_MAX - 4) {
        setStatus(buffer, SFNT_ERR_BAD_DATA);
        return nullptr;
    }
    // Only an n of 0 with nothing missing gets here. Without a data block the result is null, but
    // no status is set.
    if (grow == 0)
        return buffer->data ? buffer->data + end : nullptr;
    void* block = SfntMemSplice(buffer->data, buffer->dataLength, uint32_t(end < buffer->dataLength ? end : buffer->dataLength),
                                int32_t(grow));
    if (!block) {
        setStatus(buffer, SFNT_ERR_MEMORY);
        return nullptr;
    }
    buffer->data = static_cast<uint8_t*>(block);
    buffer->dataLength += uint32_t(grow);
    buffer->openSlot = slot;
    buffer->room = n;
    buffer->writePosition = uint32_t(end);
    return buffer->data + end;
}

// Must follow a successful makeRoom for the same slot with at least n bytes of room, or room would
// wrap below zero. Until this runs, the written bytes do not count as part of the slot.
void commit(SfntOffsetBuffer* buffer, int32_t slot, uint32_t n)
{
    buffer->writePosition += n;
    buffer->room -= n;
    buffer->slots[slot].length += n;
}

// Null bytes append n zeros. The source must not lie inside the buffer's own data, because
// makeRoom may move that block before the copy.
void putBytes(SfntOffsetBuffer* buffer, int32_t slot, const uint8_t* bytes, uint64_t n)
{
    if (!buffer)
        return;
    if (n > uint64_t(INT32_MAX)) {
        setStatus(buffer, SFNT_ERR_BAD_DATA);
        return;
    }
    uint8_t* dest = makeRoom(buffer, slot, uint32_t(n));
    if (!dest)
        return;
    if (bytes)
        std::memcpy(dest, bytes, static_cast<size_t>(n));
    else
        std::memset(dest, 0, static_cast<size_t>(n));
    commit(buffer, slot, uint32_t(n));
}

} // namespace

uint32_t SfntOffsetBufferSlotCount(const SfntOffsetBuffer* buffer)
{
    return buffer ? buffer->slotCount : 0;
}

// A slot past the last one gives the total length, the place where it would begin. A null buffer
// or negative slot gives 0.
uint32_t SfntOffsetBufferSlotStart(const SfntOffsetBuffer* buffer, int32_t slot)
{
    if (!buffer || slot < 0)
        return 0;
    return uint32_t(slotStart64(buffer, uint32_t(slot)));
}

uint32_t SfntOffsetBufferSlotLength(const SfntOffsetBuffer* buffer, int32_t slot)
{
    if (!buffer || slot < 0 || uint32_t(slot) >= buffer->slotCount)
        return 0;
    return buffer->slots[slot].length;
}

uint32_t SfntOffsetBufferTotalLength(const SfntOffsetBuffer* buffer)
{
    return buffer ? uint32_t(slotStart64(buffer, buffer->slotCount)) : 0;
}

// Lengthens a slot by n zero bytes. While there is no data block this only measures, which
// prepares for SfntOffsetBufferAllocate. If the slot is the open one its gap is closed first,
// because growing the length alone would leave writePosition behind the slot's new end.
void SfntOffsetBufferReserve(SfntOffsetBuffer* buffer, int32_t slot, uint32_t n)
{
    if (!buffer || !ensureSlot(buffer, slot))
        return;
    if (uint64_t(SfntOffsetBufferTotalLength(buffer)) + n > UINT32_MAX - 4) {
        setStatus(buffer, SFNT_ERR_BAD_DATA);
        return;
    }
    // Zero bytes after the end of the data need not exist yet: they are
    // added when a later gap or the join reaches them.
    if (buffer->openSlot == slot)
        closeGap(buffer);
    bool last = uint32_t(slot) + 1 == buffer->slotCount;
    // Only bytes that precede existing data must be inserted for real. With slots of 4 and 6 bytes
    // and dataLength 10, reserving in slot 0 inserts zeros at 4, while reserving in slot 1 just
    // raises its length.
    if (!buffer->data || last || physicalEnd(buffer, uint32_t(slot)) >= buffer->dataLength) {
        buffer->slots[slot].length += n;
        return;
    }
    putBytes(buffer, slot, nullptr, n);
}

void SfntOffsetBufferPutUShort(SfntOffsetBuffer* buffer, int32_t slot, uint16_t value)
{
    uint8_t bytes[2];
    SfntPutUShort(value, bytes);
    putBytes(buffer, slot, bytes, 2);
}

void SfntOffsetBufferPutULong(SfntOffsetBuffer* buffer, int32_t slot, uint32_t value)
{
    uint8_t bytes[4];
    SfntPutULong(value, bytes);
    putBytes(buffer, slot, bytes, 4);
}

namespace {

// Appends n big-endian words (absent values as 0) written by put.
template <class T>
void putWords(SfntOffsetBuffer* buffer, int32_t slot, const T* values, uint32_t n, void (*put)(T, uint8_t*))
{
    if (!buffer)
        return;
    // Computed in 64 bits because n * sizeof(T) can exceed 32 bits.
    uint64_t size = uint64_t(n) * sizeof(T);
    if (size > uint64_t(INT32_MAX)) {
        setStatus(buffer, SFNT_ERR_BAD_DATA);
        return;
    }
    uint8_t* dest = makeRoom(buffer, slot, uint32_t(size));
    if (!dest)
        return;
    for (uint32_t i = 0; i < n; ++i)
        put(values ? values[i] : 0, dest + sizeof(T) * uint64_t(i));
    commit(buffer, slot, uint32_t(size));
}

} // namespace

void SfntOffsetBufferPutUShorts(SfntOffsetBuffer* buffer, int32_t slot, const uint16_t* values, uint32_t n)
{
    putWords(buffer, slot, values, n, SfntPutUShort);
}

void SfntOffsetBufferPutULongs(SfntOffsetBuffer* buffer, int32_t slot, const uint32_t* values, uint32_t n)
{
    putWords(buffer, slot, values, n, SfntPutULong);
}

// Only records the link. The field's bytes must be put or reserved in the holder slot separately,
// and position and widthCode are not checked until the join. All three slots are created if
// needed, so a target may be named before it has content, and the join can index its table of
// starts without a range check.
void SfntOffsetBufferAddOffset(SfntOffsetBuffer* buffer, int32_t holderSlot, int32_t targetSlot,
                               int32_t baseSlot, uint32_t position, int32_t widthCode)
{
    if (!buffer)
        return;
    if (!ensureSlot(buffer, holderSlot) || !ensureSlot(buffer, targetSlot) || !ensureSlot(buffer, baseSlot))
        return;
    if (buffer->linkCount == buffer->linkCapacity) {
        uint64_t capacity = buffer->linkCapacity ? uint64_t(buffer->linkCapacity) * 2 : 16;
        if (capacity > UINT32_MAX) {
            setStatus(buffer, SFNT_ERR_MEMORY);
            return;
        }
        auto* links = static_cast<SfntOffsetBufferLink*>(
            std::realloc(buffer->links, static_cast<size_t>(capacity * sizeof(SfntOffsetBufferLink))));
        if (!links) {
            setStatus(buffer, SFNT_ERR_MEMORY);
            return;
        }
        buffer->links = links;
        buffer->linkCapacity = uint32_t(capacity);
    }
    buffer->links[buffer->linkCount++] = {uint32_t(holderSlot), uint32_t(targetSlot), uint32_t(baseSlot),
                                          position, widthCode};
}

// The counter starts at -1, so the first call makes it 0 and it then serves as the zero-based
// index of the current item.
void SfntOffsetBufferNextItem(SfntOffsetBuffer* buffer, int32_t slot)
{
    if (!buffer || !ensureSlot(buffer, slot))
        return;
    buffer->slots[slot].itemCounter++;
}

int32_t SfntOffsetBufferItemCounter(SfntOffsetBuffer* buffer, int32_t slot)
{
    if (!buffer || !ensureSlot(buffer, slot))
        return -1;
    return buffer->slots[slot].itemCounter;
}

void SfntOffsetBufferResetItems(SfntOffsetBuffer* buffer)
{
    if (!buffer)
        return;
    for (uint32_t i = 0; i < buffer->slotCount; ++i)
        buffer->slots[i].itemCounter = -1;
}

// Ends the measuring pass: the block gets the sum of the slot lengths, and the lengths stay as
// they are. It replaces the existing data, so bytes put earlier are lost.
SfntResult SfntOffsetBufferAllocate(SfntOffsetBuffer* buffer, int32_t slot)
{
    if (!buffer)
        return SFNT_ERR_BAD_DATA;
    if (slot != -1) {
        setStatus(buffer, SFNT_ERR_BAD_DATA);
        return SFNT_ERR_BAD_DATA;
    }
    closeGap(buffer);
    uint64_t total = SfntOffsetBufferTotalLength(buffer);
    // Zero filled all the same: measured slots are written sparsely.
    auto* block = static_cast<uint8_t*>(SfntCalloc(static_cast<size_t>(SfntPad4(total) ? SfntPad4(total) : 1)));
    if (!block) {
        setStatus(buffer, SFNT_ERR_MEMORY);
        return buffer->status;
    }
    std::free(buffer->data);
    buffer->data = block;
    // The block itself is rounded up to four bytes, but dataLength holds the exact total.
    buffer->dataLength = uint32_t(total);
    return buffer->status;
}

uint8_t* SfntOffsetBufferData(SfntOffsetBuffer* buffer, int32_t slot)
{
    if (!buffer || slot != -1)
        return nullptr;
    return buffer->data;
}

// Pads the block and fills in every recorded link. The result covers only this step: earlier
// append failures stay in status, and failures here are not added to it. On a bad link it stops,
// leaving the links before it already written.
SfntResult SfntOffsetBufferJoin(SfntOffsetBuffer* buffer)
{
    if (!buffer)
        return SFNT_ERR_BAD_DATA;
    closeGap(buffer);
    uint64_t total = SfntOffsetBufferTotalLength(buffer);
    uint64_t padded = SfntPad4(total);
    // An empty buffer still gets a block, so data is not null after a successful join.
    if (padded == 0)
        padded = 4;
    // Adds reserved tail bytes and padding in one step: with dataLength 6 and total 10, padded is
    // 12 and six zeros are appended.
    if (!buffer->data || buffer->dataLength < padded) {
        if (padded - buffer->dataLength > uint64_t(INT32_MAX))
            return SFNT_ERR_BAD_DATA;
        void* block = SfntMemSplice(buffer->data, buffer->dataLength, buffer->dataLength,
                                    int32_t(padded - buffer->dataLength));
        if (!block)
            return SFNT_ERR_MEMORY;
        buffer->data = static_cast<uint8_t*>(block);
    } else if (buffer->dataLength > total) {
        // Bytes past the total (none after a closed gap) are padding only.
        std::memset(buffer->data + total, 0, buffer->dataLength - total);
    }
    buffer->dataLength = uint32_t(total);

    // Slot starts once, not per link.
    auto* starts = static_cast<uint64_t*>(std::malloc((buffer->slotCount + 1) * sizeof(uint64_t)));
    if (!starts)
        return SFNT_ERR_MEMORY;
    starts[0] = 0;
    for (uint32_t i = 0; i < buffer->slotCount; ++i)
        starts[i + 1] = starts[i] + buffer->slots[i].length;

    SfntResult result = SFNT_OK;
    for (uint32_t i = 0; i < buffer->linkCount && result == SFNT_OK; ++i) {
        const SfntOffsetBufferLink& link = buffer->links[i];
        uint64_t base = starts[link.baseSlot];
        uint64_t target = starts[link.targetSlot];
        uint64_t field = starts[link.holderSlot] + link.position;
        // Offsets are unsigned, so a target must not start before its base. This holds even for an
        // empty target.
        if (target < base) {
            result = SFNT_ERR_BAD_DATA;
            break;
        }
        // An empty target slot is written as offset 0. Otherwise a base at 10 and a target at 34
        // give 24.
        uint64_t value = buffer->slots[link.targetSlot].length == 0 ? 0 : target - base;
        switch (link.widthCode) {
        case SFNT_OFFSET_32:
            if (field + 4 > total || value > UINT32_MAX)
                result = SFNT_ERR_BAD_DATA;
            else
                SfntPutULong(uint32_t(value), buffer->data + field);
            break;
        case SFNT_OFFSET_16:
            if (field + 2 > total || value > 0xFFFF)
                result = SFNT_ERR_BAD_DATA;
            else
                SfntPutUShort(uint16_t(value), buffer->data + field);
            break;
        case SFNT_OFFSET_8:
            if (field + 1 > total || value > 0xFF)
                result = SFNT_ERR_BAD_DATA;
            else
                buffer->data[field] = uint8_t(value);
            break;
        default:
            result = SFNT_ERR_BAD_DATA;
            break;
        }
    }
    std::free(starts);
    return result;
}

// Ownership of the block passes to the caller, who releases it with free; with a null data pointer
// it is freed here. Slots, links and status are left unchanged.
void SfntOffsetBufferTake(SfntOffsetBuffer* buffer, int32_t slot, uint8_t** data, uint32_t* length)
{
    if (!buffer)
        return;
    if (slot != -1) {
        setStatus(buffer, SFNT_ERR_BAD_DATA);
        return;
    }
    if (data)
        *data = buffer->data;
    else
        std::free(buffer->data);
    if (length)
        *length = buffer->dataLength;
    buffer->data = nullptr;
    buffer->dataLength = 0;
    buffer->openSlot = -1;
    buffer->room = 0;
    buffer->writePosition = 0;
}

SfntResult SfntOffsetBufferStatus(const SfntOffsetBuffer* buffer)
{
    return buffer ? buffer->status : SfntResult(SFNT_ERR_BAD_DATA);
}

uint32_t SfntOffsetBufferLinkCount(const SfntOffsetBuffer* buffer)
{
    return buffer ? buffer->linkCount : 0;
}
