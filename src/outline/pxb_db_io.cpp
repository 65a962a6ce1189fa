/*
 * Moves blocks of bytes between memory and a given offset of a stdio stream, and gives a database
 * its integer accessors. A transfer of one or more bytes seeks first, so it does not depend on
 * where an earlier call left the stream. Separately, one call sets four function pointers to
 * either low-byte-first or high-byte-first routines, so that code which packs and unpacks records
 * need not know the order.
 */
#include "pxb_db_io.h"

#include "pxb_db.h"

#include <cstdint>
#include <sys/types.h>

namespace {

// Transfers larger than this are issued in pieces.
constexpr uint64_t kPiece = 0x7fffffffu;

// The offset is checked against the signed 64-bit range first, because a larger value would turn
// negative when converted to off_t.
bool seek(FILE* stream, uint64_t at) { return at <= uint64_t(INT64_MAX) && fseeko(stream, off_t(at), SEEK_SET) == 0; }

// Stores 0x01020304 as 04 03 02 01. The returned pointer is the byte after the value, so calls can
// be chained.
uint8_t* put32_le(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
    return p + 4;
}
const uint8_t* get32_le(uint32_t* v, const uint8_t* p)
{
    *v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return p + 4;
}
uint8_t* put16_le(uint16_t v, uint8_t* p)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
    return p + 2;
}
const uint8_t* get16_le(uint16_t* v, const uint8_t* p)
{
    *v = uint16_t(p[0] | p[1] << 8);
    return p + 2;
}
uint8_t* put32_be(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
    return p + 4;
}
const uint8_t* get32_be(uint32_t* v, const uint8_t* p)
{
    *v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    return p + 4;
}
uint8_t* put16_be(uint16_t v, uint8_t* p)
{
    p[0] = uint8_t(v >> 8), p[1] = uint8_t(v);
    return p + 2;
}
const uint8_t* get16_be(uint16_t* v, const uint8_t* p)
{
    *v = uint16_t(p[0] << 8 | p[1]);
    return p + 2;
}

}  // namespace

// A size of 0 succeeds without touching the stream. After a short read the buffer may already hold
// part of the data.
int xw_read_at(FILE* stream, uint64_t at, void* buffer, uint64_t size)
{
    if (size == 0)
        return XW_OK;
    if (!seek(stream, at))
        return XW_ERR_SEEK;
    auto* p = static_cast<uint8_t*>(buffer);
    for (uint64_t done = 0; done < size;) {
        uint64_t piece = size - done < kPiece ? size - done : kPiece;
        if (std::fread(p + done, 1, size_t(piece), stream) != piece)
            return XW_ERR_READ;
        done += piece;
    }
    return XW_OK;
}

int xw_write_at(FILE* stream, uint64_t at, const void* buffer, uint64_t size)
{
    if (size == 0)
        return XW_OK;
    if (!seek(stream, at))
        return XW_ERR_SEEK;
    auto* p = static_cast<const uint8_t*>(buffer);
    for (uint64_t done = 0; done < size;) {
        uint64_t piece = size - done < kPiece ? size - done : kPiece;
        if (std::fwrite(p + done, 1, size_t(piece), stream) != piece)
            return XW_ERR_WRITE;
        done += piece;
    }
    return XW_OK;
}

// Leaves the stream positioned at its end.
int xw_file_size(FILE* stream, uint64_t* size)
{
    if (fseeko(stream, 0, SEEK_END) != 0)
        return XW_ERR_SEEK;
    off_t end = ftello(stream);
    if (end < 0)
        return XW_ERR_SEEK;
    *size = uint64_t(end);
    return XW_OK;
}

// Must run before the first use of the four accessors on this database.
void xw_choose_order(XW_DATABASE* db, bool little_endian)
{
    db->XWPut32 = little_endian ? put32_le : put32_be;
    db->XWGet32 = little_endian ? get32_le : get32_be;
    db->XWPut16 = little_endian ? put16_le : put16_be;
    db->XWGet16 = little_endian ? get16_le : get16_be;
}
