// The font record: one sfnt font in memory with every table in a block of its
// own, and the reader and writer of sfnt files.
#pragma once

#include "sfnt/sfnt_base.h"

#include <cstdio>

struct SfntTableEntry {
    uint8_t* data;      // table block, zero padded to SfntPad4(length)
    uint32_t tag;
    uint32_t checkSum;
    uint32_t offset;    // file offset as read
    uint32_t length;    // unpadded
};

struct SfntDirectory {
    SfntTableEntry* entries;  // numTables entries, null when none
    uint32_t version;
    uint16_t numTables;
    uint16_t searchRange;
    uint16_t entrySelector;
    uint16_t rangeShift;
};

struct SfntCache {
    uint32_t modified;           // low 32 bits of head.modified
    uint16_t numberLongMetrics;  // hhea bytes 34-35
    uint16_t numGlyphs;          // maxp bytes 4-5
};

struct SfntFont {
    char* path;
    FILE* stream;                // open only while reading or writing
    SfntDirectory* directory;
    SfntCache* cache;            // null when reading stopped before it was made
};

SfntResult SfntRead(SfntFont** font, const char* path);
SfntResult SfntWrite(SfntFont* font, const char* path);
void SfntFree(SfntFont** font);

// 1 with *entry at the table; 0 with *entry at the insertion place.
int SfntFindTable(const SfntFont* font, uint32_t tag, SfntTableEntry** entry);
SfntResult SfntAddTable(SfntFont* font, const SfntTableEntry* entry);
void SfntRemoveTable(SfntFont* font, uint32_t tag);
int SfntDetachTable(SfntFont* font, uint32_t tag);

int SfntReadBytes(FILE* stream, void* buffer, size_t count);
int SfntWriteBytes(FILE* stream, const void* data, size_t count);
// A table's block as it stands in a file: its length bytes, then zero bytes
// up to the next multiple of 4. Reads nothing past length.
int SfntWriteTableBlock(FILE* stream, const uint8_t* data, uint32_t length);

// Shared with the collection reader and writer.
void SfntComputeSearchValues(uint16_t numTables, uint16_t* searchRange, uint16_t* entrySelector,
                             uint16_t* rangeShift);
// Reads the offset table and table records at the stream's position into a
// new directory (blocks not read); records outside the file are refused.
SfntResult SfntReadDirectory(SfntFont* font, FILE* stream, int64_t fileSize, uint64_t directoryOffset);
// The block a directory entry's table is read into: 7004 (and the fault
// noted for SfntLastReadFault) when the table reaches past the file's end or
// no memory holds it. `font` is the font of a collection, -1 in a single font.
SfntResult SfntNewTableBlockFor(SfntTableEntry* entry, int64_t fileSize, int32_t font);
// Notes that the tables' bytes could not be read; returns 7004.
SfntResult SfntNoteUnreadableTables(int64_t fileSize, int32_t font);
// Allocates the cache and fills it from 'head', 'hhea' and 'maxp'.
SfntResult SfntFillCache(SfntFont* font);
// Frees the record; the table blocks only when freeBlocks is set.
void SfntFreeRecord(SfntFont** font, bool freeBlocks);
