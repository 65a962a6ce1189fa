/*
 * Loads an sfnt file into one memory block per table, edits the table list and writes the font
 * back. SfntRead goes from the directory to the blocks and then to the cache, a copy of three
 * fields from 'head', 'hhea' and 'maxp'; SfntWrite puts those copies back into the tables before
 * it computes checksums, so the cache overrides the table bytes. Lookup, insertion and removal
 * share SfntFindTable, which relies on entries in ascending tag order. Adding or removing a table
 * may move the entry array, so entry pointers obtained earlier must be looked up again.
 */
#include "sfnt/sfnt_font.h"

#include "sfnt/sfnt_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kHead = SFNT_TAG('h', 'e', 'a', 'd');
constexpr uint32_t kHhea = SFNT_TAG('h', 'h', 'e', 'a');
constexpr uint32_t kMaxp = SFNT_TAG('m', 'a', 'x', 'p');

// Largest numTables whose power of two fits the 16-bit searchRange.
void searchValues(uint16_t numTables, uint16_t* searchRange, uint16_t* entrySelector, uint16_t* rangeShift)
{
    // For 10 tables the loop ends with pow2 8 and log2 3, giving searchRange 128, entrySelector 3
    // and rangeShift 160 - 128 = 32. With no tables all three are 0.
    uint32_t pow2 = 1, log2 = 0;
    while (pow2 * 2 <= numTables) {
        pow2 *= 2;
        ++log2;
    }
    uint32_t range = numTables ? 16 * pow2 : 0;
    *searchRange = static_cast<uint16_t>(range);
    *entrySelector = static_cast<uint16_t>(numTables ? log2 : 0);
    *rangeShift = static_cast<uint16_t>(16u * numTables - range);
}

// Gives a table only when its block holds at least minLength bytes, so that SfntWrite can patch
// fields at fixed offsets: 36 covers the four bytes at 32 in 'head' and the two at 34 in 'hhea', 6
// covers the two at 4 in 'maxp'.
SfntTableEntry* findBlock(const SfntFont* font, uint32_t tag, uint32_t minLength)
{
    SfntTableEntry* e = nullptr;
    if (!SfntFindTable(font, tag, &e) || !e->data || e->length < minLength)
        return nullptr;
    return e;
}

} // namespace

void SfntComputeSearchValues(uint16_t numTables, uint16_t* searchRange, uint16_t* entrySelector,
                             uint16_t* rangeShift)
{
    searchValues(numTables, searchRange, entrySelector, rangeShift);
}

SfntResult SfntFillCache(SfntFont* font)
{
    // Expects a font without a cache, since the pointer is overwritten.
    font->cache = static_cast<SfntCache*>(SfntCalloc(sizeof(SfntCache)));
    if (!font->cache)
        return SFNT_ERR_MEMORY;
    // Tables too short for a cached field leave it 0 rather than being read
    // past their end.
    SfntTableEntry* e = nullptr;
    // A missing table ends the filling but keeps the cache: without 'hhea', modified is already
    // set while both counts stay 0. When several tables are missing, the result names the first in
    // the order 'head', 'hhea', 'maxp'.
    if (!SfntFindTable(font, kHead, &e))
        return SFNT_ERR_NO_HEAD;
    if (e->data && e->length >= 36)
        font->cache->modified = SfntGetULong(e->data + 32);
    if (!SfntFindTable(font, kHhea, &e))
        return SFNT_ERR_NO_HHEA;
    if (e->data && e->length >= 36)
        font->cache->numberLongMetrics = SfntGetUShort(e->data + 34);
    if (!SfntFindTable(font, kMaxp, &e))
        return SFNT_ERR_NO_MAXP;
    if (e->data && e->length >= 6)
        font->cache->numGlyphs = SfntGetUShort(e->data + 4);
    return SFNT_OK;
}

SfntResult SfntNewTableBlockFor(SfntTableEntry* entry, int64_t fileSize, int32_t font)
{
    SfntReadFault fault;
    fault.tag = entry->tag;
    fault.offset = entry->offset;
    fault.length = entry->length;
    fault.fileSize = fileSize;
    fault.font = font;
    // The sum is taken in 64 bits because two 32-bit values can wrap: offset 0xFFFFFFF0 with
    // length 0x20 gives 0x100000010, not 0x10. A negative file size is refused here, whereas
    // SfntReadDirectory merely skips its own size check.
    if (fileSize < 0 || uint64_t(entry->offset) + entry->length > uint64_t(fileSize)) {
        fault.kind = SfntReadFaultKind::TablePastEnd;
        SfntNoteReadFault(fault);
        return SFNT_ERR_READ;
    }
    entry->data = SfntNewTableBlock(entry->length);
    if (!entry->data) {
        // Lack of memory returns the same code as a table past the end; the kind of the noted
        // fault tells them apart.
        fault.kind = SfntReadFaultKind::TableNoMemory;
        SfntNoteReadFault(fault);
        return SFNT_ERR_READ;
    }
    return SFNT_OK;
}

SfntResult SfntNoteUnreadableTables(int64_t fileSize, int32_t font)
{
    // The blocks are read in one batch, so this fault carries no tag, offset or length of a
    // particular table.
    SfntReadFault fault;
    fault.kind = SfntReadFaultKind::TableUnreadable;
    fault.fileSize = fileSize;
    fault.font = font;
    SfntNoteReadFault(fault);
    return SFNT_ERR_READ;
}

SfntResult SfntReadDirectory(SfntFont* font, FILE* stream, int64_t fileSize, uint64_t directoryOffset)
{
    // Attached to the font at once, so that freeing the font after a later failure also releases a
    // half-built directory.
    font->directory = static_cast<SfntDirectory*>(SfntCalloc(sizeof(SfntDirectory)));
    if (!font->directory)
        return SFNT_ERR_MEMORY;
    SfntDirectory* dir = font->directory;
    uint8_t head[12];
    // The caller must have placed the stream at the directory; directoryOffset serves the bounds
    // check and the fault reports and does not move the stream.
    if (SfntReadBytes(stream, head, 12)) {
        SfntReadFault fault;
        fault.kind = SfntReadFaultKind::ShortHeader;
        fault.offset = directoryOffset;
        fault.fileSize = fileSize;
        SfntNoteReadFault(fault);
        return SFNT_ERR_READ;
    }
    dir->version = SfntGetULong(head);
    dir->numTables = SfntGetUShort(head + 4);
    dir->searchRange = SfntGetUShort(head + 6);
    dir->entrySelector = SfntGetUShort(head + 8);
    dir->rangeShift = SfntGetUShort(head + 10);
    if (dir->numTables == 0)
        return SFNT_OK;
    uint64_t recordBytes = 16 * uint64_t(dir->numTables);
    // The table records must lie in the file.
    // Told alike whether the records are found short before or in reading.
    const SfntReadFault recordsPastEnd{.kind = SfntReadFaultKind::RecordsPastEnd,
                                       .offset = directoryOffset + 12,
                                       .length = recordBytes,
                                       .count = dir->numTables,
                                       .fileSize = fileSize};
    // Ten tables in a directory at offset 0 need 12 + 160 = 172 bytes. With a negative file size a
    // shortage shows up in the read below instead.
    if (fileSize >= 0 && directoryOffset + 12 + recordBytes > uint64_t(fileSize)) {
        SfntNoteReadFault(recordsPastEnd);
        return SFNT_ERR_READ;
    }
    uint8_t* records = static_cast<uint8_t*>(SfntCalloc(recordBytes));
    dir->entries = static_cast<SfntTableEntry*>(SfntCalloc(sizeof(SfntTableEntry) * dir->numTables));
    // Either allocation may have failed alone, so both are freed. The count goes back to 0 to
    // agree with the null entries.
    if (!records || !dir->entries) {
        std::free(records);
        std::free(dir->entries);
        dir->entries = nullptr;
        dir->numTables = 0;
        return SFNT_ERR_MEMORY;
    }
    SfntResult rc = SFNT_OK;
    if (SfntReadBytes(stream, records, recordBytes)) {
        SfntNoteReadFault(recordsPastEnd);
        rc = SFNT_ERR_READ;
    }
    // Record i starts at byte 16 * i and holds four big-endian 32-bit values. The data pointer
    // stays null until SfntNewTableBlockFor sets it.
    for (uint16_t i = 0; i < dir->numTables && !rc; ++i) {
        const uint8_t* r = records + 16 * i;
        dir->entries[i].tag = SfntGetULong(r);
        dir->entries[i].checkSum = SfntGetULong(r + 4);
        dir->entries[i].offset = SfntGetULong(r + 8);
        dir->entries[i].length = SfntGetULong(r + 12);
    }
    std::free(records);
    return rc;
}

SfntResult SfntRead(SfntFont** fontOut, const char* path)
{
    *fontOut = nullptr;
    SfntFont* font = static_cast<SfntFont*>(SfntCalloc(sizeof(SfntFont)));
    if (!font)
        return SFNT_ERR_MEMORY;
    *fontOut = font;
    int64_t fileSize = -1;
    SfntResult rc = SfntOpenForReading(path, &font->path, &font->stream, &fileSize);
    if (!rc)
        rc = SfntReadDirectory(font, font->stream, fileSize, 0);
    // All tables are bounds-checked and given blocks before any table bytes are read. Entries that
    // point at the same file range still get separate blocks, so each can be freed by itself.
    std::vector<SfntBlockRead> blocks;
    for (uint16_t i = 0; !rc && i < font->directory->numTables; ++i) {
        SfntTableEntry* e = &font->directory->entries[i];
        // A table outside the file is refused before its block is allocated.
        rc = SfntNewTableBlockFor(e, fileSize, -1);
        if (!rc)
            blocks.push_back({e->offset, e->length, e->data});
    }
    if (!rc && SfntReadBlocks(font->stream, blocks.data(), blocks.size()))
        rc = SfntNoteUnreadableTables(fileSize, -1);
    if (!rc)
        rc = SfntFillCache(font);
    // Closed on success and failure alike, and set to null so that SfntFreeRecord does not close
    // it a second time.
    if (font->stream) {
        std::fclose(font->stream);
        font->stream = nullptr;
    }
    // A font lacking 'head', 'hhea' or 'maxp' is still handed over along with its error code, so
    // the caller must free it even though the result is not SFNT_OK. Any other error frees it and
    // leaves *fontOut null.
    if (rc && rc != SFNT_ERR_NO_HEAD && rc != SFNT_ERR_NO_HHEA && rc != SFNT_ERR_NO_MAXP)
        SfntFree(fontOut);
    return rc;
}

SfntResult SfntWrite(SfntFont* font, const char* path)
{
    if (!font || !font->directory || !font->directory->entries || !font->directory->numTables)
        return SFNT_ERR_WRITE;
    SfntDirectory* dir = font->directory;
    SfntTableEntry* hhea = findBlock(font, kHhea, 36);
    SfntTableEntry* maxp = findBlock(font, kMaxp, 6);
    SfntTableEntry* head = findBlock(font, kHead, 36);
    if (!hhea || !maxp || !head)
        return SFNT_ERR_BAD_DATA;
    const uint64_t headerBytes = 12 + 16 * uint64_t(dir->numTables);
    uint64_t total = headerBytes;
    // Runs before the tables are changed or a file is opened. An entry may lack a block only if
    // its length is 0, which the writing loop below relies on.
    for (uint16_t i = 0; i < dir->numTables; ++i) {
        if (!dir->entries[i].data && dir->entries[i].length)
            return SFNT_ERR_BAD_DATA;
        total += SfntPad4(dir->entries[i].length);
    }
    if (total > UINT32_MAX)
        return SFNT_ERR_BAD_DATA;  // offsets would not fit their 32-bit fields

    // Must precede the checksum loop, or the sums would describe the old bytes. This changes the
    // font's tables in memory as well as the file.
    if (font->cache) {
        SfntPutUShort(font->cache->numberLongMetrics, hhea->data + 34);
        SfntPutUShort(font->cache->numGlyphs, maxp->data + 4);
    }
    SfntAtomicFile out;
    if (!SfntAtomicOpen(&out, path))
        return SFNT_ERR_WRITE;
    // The stream is only borrowed from out and is cleared on each way out, so that freeing the
    // font later does not close it.
    font->stream = out.stream;
    uint8_t* header = static_cast<uint8_t*>(SfntCalloc(headerBytes));
    if (!header) {
        SfntAtomicAbort(&out);
        font->stream = nullptr;
        return SFNT_ERR_MEMORY;
    }
    searchValues(dir->numTables, &dir->searchRange, &dir->entrySelector, &dir->rangeShift);
    SfntPutULong(dir->version, header);
    SfntPutUShort(dir->numTables, header + 4);
    SfntPutUShort(dir->searchRange, header + 6);
    SfntPutUShort(dir->entrySelector, header + 8);
    SfntPutUShort(dir->rangeShift, header + 10);

    // Bytes 8-11 of 'head' hold the whole-file checksum adjustment and must be zero while the sums
    // are taken. The modified date is eight bytes from 28: the upper half is zeroed, and the lower
    // half comes from the cache when there is one.
    SfntPutULong(0, head->data + 8);
    SfntPutULong(0, head->data + 28);
    if (font->cache)
        SfntPutULong(font->cache->modified, head->data + 32);

    uint32_t sum = 0;
    // Tables follow the header in entry order on 4-byte boundaries. With 10 tables the first lies
    // at 172; if it is 54 bytes long, the next lies at 172 + 56 = 228. These offsets go into the
    // header, while the entries keep the ones they were read with.
    uint32_t offset = static_cast<uint32_t>(headerBytes);
    for (uint16_t i = 0; i < dir->numTables; ++i) {
        SfntTableEntry* e = &dir->entries[i];
        uint8_t* r = header + 12 + 16 * i;
        e->checkSum = e->data ? SfntCalcTableChecksum(e->data, e->length) : 0;
        SfntPutULong(e->tag, r);
        SfntPutULong(e->checkSum, r + 4);
        SfntPutULong(offset, r + 8);
        SfntPutULong(e->length, r + 12);
        // Unsigned wraparound is intended, as sfnt checksums are sums modulo 2^32.
        sum += e->checkSum;
        offset += static_cast<uint32_t>(SfntPad4(e->length));
    }
    // The header is summed last because its records must already hold their final checksums and
    // offsets.
    sum += SfntCalcTableChecksum(header, static_cast<uint32_t>(headerBytes));
    // Storing the constant minus the sum makes the finished file add up to the constant. The
    // checksum recorded for 'head' stays the one taken with this field at zero.
    SfntPutULong(0xB1B0AFBAu - sum, head->data + 8);

    SfntResult rc = SFNT_OK;
    if (SfntWriteBytes(out.stream, header, headerBytes))
        rc = SFNT_ERR_WRITE;
    for (uint16_t i = 0; i < dir->numTables && !rc; ++i) {
        SfntTableEntry* e = &dir->entries[i];
        if (e->length && SfntWriteTableBlock(out.stream, e->data, e->length))
            rc = SFNT_ERR_WRITE;
    }
    std::free(header);
    font->stream = nullptr;
    if (rc) {
        SfntAtomicAbort(&out);
        return rc;
    }
    return SfntAtomicCommit(&out) ? SFNT_OK : SFNT_ERR_WRITE;
}

void SfntFreeRecord(SfntFont** fontPtr, bool freeBlocks)
{
    if (!fontPtr || !*fontPtr)
        return;
    SfntFont* font = *fontPtr;
    // The blocks go before the entries that point to them. Without freeBlocks those pointers are
    // lost here, so the blocks' owner must hold its own.
    if (font->directory) {
        if (freeBlocks && font->directory->entries)
            for (uint16_t i = 0; i < font->directory->numTables; ++i)
                std::free(font->directory->entries[i].data);
        std::free(font->directory->entries);
        std::free(font->directory);
    }
    if (font->stream)
        std::fclose(font->stream);
    std::free(font->cache);
    std::free(font->path);
    std::free(font);
    *fontPtr = nullptr;
}

void SfntFree(SfntFont** font)
{
    SfntFreeRecord(font, true);
}

int SfntFindTable(const SfntFont* font, uint32_t tag, SfntTableEntry** entry)
{
    SfntTableEntry* found = nullptr;
    if (!font || !font->directory) {
        if (entry)
            *entry = nullptr;
        return 0;
    }
    SfntDirectory* dir = font->directory;
    uint16_t i = 0;
    int result = 0;
    // Stops at the first larger tag: looking for 'hhea' among 'head' and 'maxp' ends at index 1,
    // where it would be inserted.
    for (; i < dir->numTables && dir->entries; ++i) {
        if (dir->entries[i].tag == tag) {
            result = 1;
            break;
        }
        if (dir->entries[i].tag > tag)
            break;
    }
    // After a miss this may point one past the last entry or be null, so callers must check the
    // result before reading through it.
    found = dir->entries ? dir->entries + i : nullptr;
    if (entry)
        *entry = found;
    return result;
}

SfntResult SfntAddTable(SfntFont* font, const SfntTableEntry* entry)
{
    if (!font || !font->directory || !entry)
        return SFNT_ERR_BAD_DATA;
    SfntDirectory* dir = font->directory;
    uint16_t place = 0;
    if (dir->numTables && dir->entries) {
        SfntTableEntry* at = nullptr;
        if (SfntFindTable(font, entry->tag, &at))
            return SFNT_ERR_TABLE_EXISTS;
        if (dir->numTables == UINT16_MAX)
            return SFNT_ERR_BAD_DATA;  // numTables is a 16-bit field
        // Kept as an index because realloc may move the array and leave the pointer stale.
        place = static_cast<uint16_t>(at - dir->entries);
        auto* grown = static_cast<SfntTableEntry*>(
            std::realloc(dir->entries, sizeof(SfntTableEntry) * (dir->numTables + 1u)));
        if (!grown)
            return SFNT_ERR_MEMORY;
        dir->entries = grown;
        // Opens a gap at place: with 3 entries and place 1, the last two move up by one.
        std::memmove(grown + place + 1, grown + place, sizeof(SfntTableEntry) * (dir->numTables - place));
    } else {
        std::free(dir->entries);
        dir->entries = static_cast<SfntTableEntry*>(SfntCalloc(sizeof(SfntTableEntry)));
        if (!dir->entries)
            return SFNT_ERR_MEMORY;
        dir->numTables = 0;
    }
    SfntTableEntry* e = dir->entries + place;
    e->tag = entry->tag;
    e->checkSum = entry->checkSum;
    e->length = entry->length;
    // The block is taken over, not copied: after success it belongs to the font, and after an
    // error it remains the caller's.
    e->data = entry->data;
    e->offset = 0;
    ++dir->numTables;
    return SFNT_OK;
}

static int removeEntry(SfntFont* font, uint32_t tag, bool freeBlock)
{
    // Yields the number of tables left, so 0 means either that the tag was absent or that the last
    // table has gone. When the block is not freed, the caller must have fetched its pointer
    // beforehand.
    SfntTableEntry* e = nullptr;
    if (!SfntFindTable(font, tag, &e))
        return 0;
    SfntDirectory* dir = font->directory;
    if (freeBlock)
        std::free(e->data);
    uint16_t i = static_cast<uint16_t>(e - dir->entries);
    std::memmove(dir->entries + i, dir->entries + i + 1, sizeof(SfntTableEntry) * (dir->numTables - i - 1));
    --dir->numTables;
    if (dir->numTables == 0) {
        // The last removal frees the array outright, keeping entries null when there are no
        // tables. Otherwise, if shrinking fails, the larger array simply stays in use.
        std::free(dir->entries);
        dir->entries = nullptr;
    } else if (void* smaller = std::realloc(dir->entries, sizeof(SfntTableEntry) * dir->numTables)) {
        dir->entries = static_cast<SfntTableEntry*>(smaller);
    }
    return dir->numTables;
}

void SfntRemoveTable(SfntFont* font, uint32_t tag)
{
    removeEntry(font, tag, true);
}

int SfntDetachTable(SfntFont* font, uint32_t tag)
{
    return removeEntry(font, tag, false);
}

int SfntReadBytes(FILE* stream, void* buffer, size_t count)
{
    if (count == 0)
        return 0;
    // A short read counts as failure, whether it comes from the end of the file or an error.
    return stream && std::fread(buffer, 1, count, stream) == count ? 0 : 1;
}

int SfntWriteBytes(FILE* stream, const void* data, size_t count)
{
    if (count == 0)
        return 0;
    if (stream && std::fwrite(data, 1, count, stream) == count)
        return 0;
    // errno is taken straight after fwrite, before another call can change it; a null stream is
    // noted as 0.
    SfntNoteWriteError(stream ? errno : 0);
    return 1;
}

int SfntWriteTableBlock(FILE* stream, const uint8_t* data, uint32_t length)
{
    // At most three bytes of padding are needed: a length of 54 takes two, and 56 takes none.
    static const uint8_t kZeros[3] = {0, 0, 0};
    if (SfntWriteBytes(stream, data, length))
        return 1;
    return SfntWriteBytes(stream, kZeros, size_t(SfntPad4(length) - length));
}
