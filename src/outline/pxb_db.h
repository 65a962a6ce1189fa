// Chunked font database file: one font in one file, a 16-byte header, a
// chunk directory, small chunks of font-wide data, the character index
// (XQDR) and the character records (XQDT). The handle keeps every chunk but
// the character data in memory; the data is read record by record, or held
// whole in a cache.
#pragma once

#include <cstdint>
#include <cstdio>

enum XWStatus : int {
    XW_OK = 0,
    XW_ERR_READ = 3,
    XW_ERR_WRITE = 4,
    XW_ERR_OPEN = 5,
    XW_ERR_DELETE_OLD = 9,
    XW_ERR_RENAME = 10,
    XW_ERR_INDEX_MEMORY = 16,
    XW_ERR_MEMORY = 17,
    XW_ERR_NOT_FOUND = 18,
    XW_ERR_EXISTS = 19,
    XW_ERR_LAYOUT = 20,
    XW_ERR_EMPTY_PATH = 21,
    XW_ERR_READ_ONLY = 22,
    XW_ERR_SEEK = 23,
    XW_ERR_DIRECTORY = 24,
    XW_ERR_CAPACITY = 30,
    XW_ERR_EMPTY = 50,
    XW_ERR_KEY_WIDTH = 60,
    XW_ERR_RECORD_LENGTH = 61,
    XW_ERR_NO_NUMBER = 62,
    XW_DIFFERENT = 9999,
};

enum XWOp : int {
    XW_OP_OPEN_UPDATE = 1,
    XW_OP_CREATE = 2,
    XW_OP_FLUSH = 3,
    XW_OP_OPEN_READ = 4,
    XW_OP_CLOSE = 6,
    XW_OP_REMOVE = 7,
};

enum XWMode : int { XW_MODE_UPDATE = 1, XW_MODE_CREATED = 2, XW_MODE_READ = 4 };

// Chunk descriptors in directory order; XW_HEADER_BLOCK is the file header
// with the directory.
enum XWChunkId : int {
    XW_HEADER_BLOCK,
    XW_FDBL,
    XW_FOHD,
    XW_SCAL,
    XW_FINF,
    XW_FORT,
    XW_FOGL,
    XW_XQDR,
    XW_XQDT,
    XW_CHUNKS,
};

enum : uint32_t {
    XW_HEADER_SIZE = 112,  // header and an eight-entry directory
    XW_DIRECTORY_LENGTH = 96,
    XW_FDBL_SIZE = 8,
    XW_FOHD_SIZE = 132,
    XW_INDEX_STEP = 1200,
    XW_VERSION = 259,
    XW_INFO_IDS = 308,
    XW_DEFAULT_UNIT = 15000,
};

// Section sizes of a record: key and header, contours, points, typed tables.
enum : int { XW_SECTIONS = 4 };

struct XW_CHUNK {
    uint32_t offset;
    uint32_t length;
    uint8_t* buffer;
    uint32_t capacity;
    uint32_t dir_pos;  // byte position of the chunk's offset field in the header block
};

struct XW_RECORD_BLOCK {
    uint8_t* section[XW_SECTIONS];
    uint32_t length[XW_SECTIONS];
    uint32_t capacity[XW_SECTIONS];
};

struct XW_PAIR_TABLE {
    int16_t capacity;
    int16_t count;
    int16_t* first;
    int16_t* second;
};

struct XW_INFO_ITEM {
    int16_t id;
    int16_t kind;
    uint32_t number;
    uint8_t* data;
    uint16_t length;  // payload length; 0: not present
};

struct XW_FONT_HEADER {
    int32_t unit;
    int32_t ref1;
    int32_t ref2;
    int32_t depth;
    int16_t value1;
    int16_t value2;
    int32_t xmin;
    int32_t xmax;
    int32_t ymin;
    int32_t ymax;
};

using XWPut32Fn = uint8_t* (*)(uint32_t value, uint8_t* at);
using XWGet32Fn = const uint8_t* (*)(uint32_t* value, const uint8_t* at);
using XWPut16Fn = uint8_t* (*)(uint16_t value, uint8_t* at);
using XWGet16Fn = const uint8_t* (*)(uint16_t* value, const uint8_t* at);

struct XW_CHAR;

struct XW_DATABASE {
    uint64_t serial;  // tells databases apart for as long as the process runs
    int cached;
    int unsaved;  // cached saves or deletions not yet flushed
    int mode;
    char* path;
    FILE* stream;
    uint32_t total_length;
    uint32_t char_count;  // all ones while an open is in progress
    XW_CHUNK chunk[XW_CHUNKS];
    XW_RECORD_BLOCK read_block;
    XW_RECORD_BLOCK write_block;
    uint16_t version;
    uint16_t key_width;
    uint16_t third_word;
    uint16_t section1_size;
    XWPut32Fn XWPut32;
    XWGet32Fn XWGet32;
    XWPut16Fn XWPut16;
    XWGet16Fn XWGet16;
    XW_PAIR_TABLE pairs[2];  // FORT, FOGL
    XW_INFO_ITEM* items;     // indexed by id - 1
    uint16_t item_count;
    XW_FONT_HEADER font;
    XW_CHAR* character;  // the structured character, made on first use
};

// Words of a record in the database's byte order.
inline int16_t XWReadInt16(const XW_DATABASE* db, const uint8_t* at)
{
    uint16_t v = 0;
    db->XWGet16(&v, at);
    return int16_t(v);
}

inline uint32_t XWReadUInt32(const XW_DATABASE* db, const uint8_t* at)
{
    uint32_t v = 0;
    db->XWGet32(&v, at);
    return v;
}

// A position in the character index with the record it points to.
struct XW_INDEX_REF {
    uint32_t position;
    uint32_t offset;
    uint32_t length;
};

// Entry routine: open for update (1), create (2), flush (3), open read-only
// (4), close (6), close and delete (7). The cache size is in and out.
void XWFileOp(const int* op, XW_DATABASE** handle, const char* path, int* cache_size, int* status);

int XWOpen(XW_DATABASE** handle, const char* path, int op, int* cache_size);
int XWCreate(XW_DATABASE** handle, const char* path, int* cache_size);
int XWFlush(XW_DATABASE* db);
// 0, or the status of the flush that keeps a cached handle's unflushed saves.
int XWClose(XW_DATABASE** handle);
void XWRemove(XW_DATABASE** handle);

// Moves the record at index position i to offset t of the data.
int XWMoveFirstRecord(XW_DATABASE* db, const XW_INDEX_REF& record, uint32_t to);
// The index entry whose record comes first in the data; (0, 0, 0) for an empty
// index.
XW_INDEX_REF XWFirstRecord(const XW_DATABASE* db);
// Rows of FOGL fixed by the font header, valid in every font.
enum : int { XW_FIXED_FOGL_ROWS = 4 };
// Sets the four fixed FOGL rows from the font header values.
int XWSetFixedPairs(XW_DATABASE* db);
// Room for rows rows in the table; false when memory runs out or rows pass
// the table's 16-bit count.
bool XWGrowPairs(XW_PAIR_TABLE* table, int rows);

// Character index and record store.
int GetActXWChar(const XW_DATABASE* db, uint32_t number, XW_INDEX_REF* ref);
int XWNextChar(const XW_DATABASE* db, uint32_t* number, XW_INDEX_REF* ref);
int XWPrevChar(const XW_DATABASE* db, uint32_t* number, XW_INDEX_REF* ref);
uint32_t XWLastKey(const XW_DATABASE* db);
int GetXWChar(XW_DATABASE* db, const XW_INDEX_REF& ref);
int SaveXWChar(XW_DATABASE* db, int op, uint32_t* number);
int XWDeleteChar(XW_DATABASE* db, uint32_t number);
int XWDropCache(XW_DATABASE* db);

// Record block sections of the write block, for the caller that builds a
// record.
int XWReserveSection(XW_RECORD_BLOCK* block, int section, uint32_t size);

// Index entry access, shared by the file and the store.
uint32_t XWKeyAt(const XW_DATABASE* db, uint32_t position);
XW_INDEX_REF XWEntryAt(const XW_DATABASE* db, uint32_t position);
