// File access shared by the sfnt and collection readers and writers.
#pragma once

#include <cstdint>
#include <cstdio>

// Size of an open file in bytes; -1 when it cannot be told.
int64_t SfntFileSize(FILE* stream);

// Copies the path and opens the file for reading: 0, 7002 (no memory for the
// copy) or 7003 (cannot be opened, or not a regular file). The copy is made
// first and belongs to the caller even when opening fails.
int16_t SfntOpenForReading(const char* path, char** pathCopy, FILE** stream, int64_t* fileSize);

// Seek to a 64-bit offset; 0 on success.
int SfntSeek(FILE* stream, uint64_t offset);

// One block to fill from the file: length bytes at offset.
struct SfntBlockRead {
    uint64_t offset;
    uint32_t length;
    uint8_t* dest;
};

// Fills every block from the open file, 0 on success, 1 when a block could
// not be read whole. The stream's position is left as it was. Large reads
// are split over a few threads: copying the tables of a large collection out
// of the page cache is most of what opening it costs.
int SfntReadBlocks(FILE* stream, const SfntBlockRead* blocks, size_t count);
// A block for a table of `length` bytes that SfntReadBlocks fills: its
// padding to 4 bytes is zero (the checksums count it), the bytes before are
// left for the read, which fills them all or fails. Null when out of memory.
uint8_t* SfntNewTableBlock(uint32_t length);

// A file written beside its target and renamed over it only after the whole
// write succeeded, so that a failed save leaves the old file as it was.
struct SfntAtomicFile {
    FILE* stream = nullptr;
    char* tempPath = nullptr;
    char* targetPath = nullptr;
};

// Creates the temporary file: the target's name (shortened where the file
// system's name limit asks it) with ".tmp" and six random characters, in the
// target's folder. False when it cannot be created.
bool SfntAtomicOpen(SfntAtomicFile* file, const char* targetPath);
// Removes the temporary files of that target that no save is writing (left
// by a save that was killed): only names of the pattern above, regular files
// of this user. Opening a font and starting a save call it.
void SfntRemoveAbandonedTemporaries(const char* targetPath);
// Flushes, closes and renames over the target; false (and the temporary file
// removed) on any failure.
bool SfntAtomicCommit(SfntAtomicFile* file);
// Closes and removes the temporary file.
void SfntAtomicAbort(SfntAtomicFile* file);

// Why the last save of this thread failed at the file system: the errno of
// the first failing step since SfntAtomicOpen or SfntResetWriteError (ENOSPC
// for a full device), 0 when it did not fail there. The caller names the
// cause from it.
int SfntLastWriteError();
void SfntResetWriteError();
// Records a failing step's errno for SfntLastWriteError; the first one of a
// save stands, later ones are its consequences.
void SfntNoteWriteError(int error);

// Every stream a save writes to passes through the filter, which returns the
// stream to write through (it then owns the one it got) or null to refuse.
// Tests stand a failing device in for the file system with it; null removes
// the filter.
using SfntWriteStreamFilter = FILE* (*)(FILE* stream);
void SfntSetWriteStreamFilter(SfntWriteStreamFilter filter);

// Why the last read of this thread refused a file with 7004 (SFNT_ERR_READ),
// for a message that names the fault and the table: the kind of fault and
// the figures it concerns. Reset when a file is opened for reading.
enum class SfntReadFaultKind {
    None,
    ShortHeader,        // the file ends inside the 12-byte directory header
    RecordsPastEnd,     // `count` table records of 16 bytes reach past the end
    TablePastEnd,       // table `tag`: `length` bytes at `offset` reach past the end
    TableNoMemory,      // table `tag`: no memory for `length` bytes
    TableUnreadable,    // the file could not be read where its tables are
    FontOffsetsPastEnd, // a collection's `count` font offsets reach past the end
    FontOffsetPastEnd,  // a collection's font `font` starts at `offset`, past the end
};
struct SfntReadFault {
    SfntReadFaultKind kind = SfntReadFaultKind::None;
    uint32_t tag = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
    uint32_t count = 0;
    int64_t fileSize = -1;
    int32_t font = -1;  // the font of a collection, -1 in a single font
};
const SfntReadFault& SfntLastReadFault();
void SfntNoteReadFault(const SfntReadFault& fault);
