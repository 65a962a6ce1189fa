// Shared ground of the table codec library: status codes, allocation,
// big-endian access, tags, fixed-point conversions and table checksums.
//
// Calling convention of every table codec:
//  - decoder SfntExtIntXxx(bytes, ..., &record): allocates the record, stores
//    it through the pointer first, fills it; after a failure the record is
//    released and the pointer is null (warnings >= 8000 keep the record);
//  - encoder SfntIntExtXxx(record, ..., &block, &length): returns a fresh
//    block of the length rounded up to 4, zero padded, owned by the caller;
//  - free routine SfntFreeXxx(&record): releases and nulls, accepts null.
// Every decoder reads through SfntCursor, so that an offset or count pointing
// outside the table is refused (7006) and never read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

typedef int16_t SfntResult;

enum : int16_t {
    SFNT_OK = 0,
    SFNT_ERR_NO_TABLE = 7000,      // font record holds no such table (font file object)
    SFNT_ERR_TABLE_EXISTS = 7001,  // SfntAddTable: tag already present
    SFNT_ERR_MEMORY = 7002,        // out of memory
    SFNT_ERR_OPEN = 7003,          // file cannot be opened for reading
    SFNT_ERR_READ = 7004,          // short read, failed seek, block not allocated
    SFNT_ERR_WRITE = 7005,         // nothing to write, cannot create, short write
    SFNT_ERR_BAD_DATA = 7006,      // bad data or argument
    SFNT_ERR_NO_HEAD = 7010,       // record returned all the same
    SFNT_ERR_NO_HHEA = 7011,       // record returned all the same
    SFNT_ERR_NO_MAXP = 7014,       // record returned all the same
    SFNT_ERR_NAME_FORMAT = 7015,   // 'name' not of format 0
    SFNT_ERR_UNSUPPORTED = 7022,   // unsupported subtable format or type
    SFNT_ERR_OFFSET_OVERFLOW = 7023, // layout offset does not fit 16 bits
    SFNT_WARN_CMAP_GID = 8001,     // cmap mappings above 65534 left out
    SFNT_WARN_LOCA_SIZE = 8002,    // loca holds more than 65536 offsets
};

// True for the failure range 1..7999 (warnings keep the result).
inline bool SfntFailed(SfntResult r) { return r > 0 && r < 8000; }

// Allocation: zero-filled; zebmalloc(0) gives a 1-byte block. zebmalloc
// reports a failure on stderr, SfntCalloc is silent. Release with free().
void* zebmalloc(int32_t size);
void* SfntCalloc(size_t size);

// Big-endian access to raw bytes (no bounds: callers own the range).
void SfntPutUShort(uint16_t value, uint8_t* dest);
void SfntPutULong(uint32_t value, uint8_t* dest);
uint16_t SfntGetUShort(const uint8_t* src);
uint32_t SfntGetULong(const uint8_t* src);

// Tags and two-character codes as text.
char* SfntTagToString(uint32_t tag, char* buffer);        // 5 bytes
char* SfntShortToString(uint16_t code, char* buffer);     // 3 bytes
uint32_t SfntStringToTag(const char* text);
int16_t SfntStringToShort(const char* text);
uint32_t SfntTagToLower(uint32_t tag);
int SfntCompareTags(uint32_t first, uint32_t second);
bool SfntIsPrintableByte(uint8_t byte);
bool SfntIsPrintableShort(uint16_t code);
bool SfntIsPrintableTag(uint32_t tag);

// Fixed-point conversions.
double SfntF2Dot14ToDouble(int16_t value);
double SfntFixedToDouble(int32_t value);
int16_t SfntDoubleToF2Dot14(double x);
int32_t SfntDoubleToFixed(double x);

// Sum of the big-endian words of the block; a final partial word is taken
// with zero bytes after it. Reads no byte past length.
uint32_t SfntCalcTableChecksum(const uint8_t* bytes, uint32_t length);

// A native word in big-endian byte order, and back (the swap is its own
// inverse): for whole arrays of words, in loops the compiler can widen.
inline uint16_t SfntToBigEndian16(uint16_t v)
{
    return std::endian::native == std::endian::big ? v : uint16_t(v << 8 | v >> 8);
}
inline uint32_t SfntToBigEndian32(uint32_t v)
{
    return std::endian::native == std::endian::big ? v : __builtin_bswap32(v);
}

// Length rounded up to a multiple of 4, computed in 64 bits.
inline uint64_t SfntPad4(uint64_t length) { return (length + 3) & ~uint64_t(3); }

#define SFNT_TAG(a, b, c, d) \
    ((uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d)))
