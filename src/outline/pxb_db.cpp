/*
 * Keeps a font database in one file: a header block with a directory, seven small chunks held in
 * memory, and the character records of XQDT, which stay on disk unless the caller's cache can hold
 * them all. Opening checks the directory against the file, repairs the layout in update mode, then
 * turns FINF, FORT and FOGL into tables. Flushing rebuilds those three chunks from the tables and
 * writes the file from the cache or by compacting it in place. Record offsets are relative to the
 * start of XQDT, so the data can move without touching the index. A char_count of UINT32_MAX marks
 * a handle whose opening has not finished, and XWClose then neither flushes nor deletes.
 */
#include "pxb_db.h"

#include "pxb_db_io.h"
#include "pxb_db_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Indexed by chunk id. Loops over the tags start at XW_FDBL, because the header block has no
// directory entry of its own.
const char* const kTags[XW_CHUNKS] = {"", "FDBL", "FOHD", "SCAL", "FINF", "FORT", "FOGL", "XQDR", "XQDT"};

// The FOHD offsets follow from the field sizes: 80 bytes of text, two dates of 6 bytes at 80 and
// 86, then 36 bytes of font values from 92, which end where the character count starts at 128.
// FOHD_TEXT is a length, the other FOHD values are offsets.
enum : uint32_t {
    FOHD_TEXT = 80,
    FOHD_CREATED = 80,
    FOHD_UPDATED = 86,
    FOHD_VALUES = 92,
    FOHD_CHARS = 128,
    HDR_TOTAL = 8,
    HDR_DIRLEN = 12,
    // The chunk just before the data starts at least this far into the file.
    MIN_CHUNK_OFFSET = 27,
    COMPACT_MIN_CHARS = 5,
    COMPACT_MIN_TOTAL = 10000,
};

// Which FINF ids hold a single number; every other id holds bytes.
int info_kind(int id)
{
    // Both tables hold inclusive ranges, so {24, 25} covers two ids and {16, 16} one.
    static const int numbers[][2] = {{16, 16},   {24, 25},   {28, 31},   {33, 34},   {64, 64},
                                     {67, 71},   {129, 129}, {131, 145}, {256, 257}, {260, 267},
                                     {277, 281}, {283, 283}, {286, 294}, {296, 297}, {299, 308}};
    static const int texts[][2] = {{17, 23},   {26, 27},   {32, 32},   {65, 66},   {128, 128}, {130, 130},
                                   {258, 259}, {268, 276}, {282, 282}, {284, 284}, {295, 295}, {298, 298}};
    for (const auto& r : numbers)
        if (id >= r[0] && id <= r[1])
            return 0;
    for (const auto& r : texts)
        if (id >= r[0] && id <= r[1])
            return 1;
    // Loading and saving treat kinds 1, 2 and 3 alike, as bytes; kind 0 is the one that goes
    // through the byte order routines.
    return id == 285 ? 2 : 3;
}

// Writes day, month and year as three 16-bit words, 6 bytes in all. The month is stored from 1 and
// the year as years since 1900, so 2024 becomes 124. When the clock or the conversion fails, the
// date is 1, 1, 0.
void put_today(XW_DATABASE* db, uint32_t at)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (now == std::time_t(-1) || !localtime_r(&now, &tm))
        tm.tm_mday = 1, tm.tm_mon = 0, tm.tm_year = 0;
    uint8_t* p = db->chunk[XW_FOHD].buffer + at;
    p = db->XWPut16(uint16_t(tm.tm_mday), p);
    p = db->XWPut16(uint16_t(tm.tm_mon + 1), p);
    db->XWPut16(uint16_t(tm.tm_year), p);
}

// Writes 4 * 4 + 2 * 2 + 4 * 4 = 36 bytes. The field order and widths must stay the same as in
// get_font_values, and the bytes must end before FOHD_CHARS.
void put_font_values(XW_DATABASE* db)
{
    const XW_FONT_HEADER& h = db->font;
    uint8_t* p = db->chunk[XW_FOHD].buffer + FOHD_VALUES;
    for (int32_t v : {h.unit, h.ref1, h.ref2, h.depth})
        p = db->XWPut32(uint32_t(v), p);
    p = db->XWPut16(uint16_t(h.value1), p);
    p = db->XWPut16(uint16_t(h.value2), p);
    for (int32_t v : {h.xmin, h.xmax, h.ymin, h.ymax})
        p = db->XWPut32(uint32_t(v), p);
}

void get_font_values(XW_DATABASE* db)
{
    XW_FONT_HEADER& h = db->font;
    const uint8_t* p = db->chunk[XW_FOHD].buffer + FOHD_VALUES;
    uint32_t v = 0;
    uint16_t w = 0;
    for (int32_t* field : {&h.unit, &h.ref1, &h.ref2, &h.depth})
        p = db->XWGet32(&v, p), *field = int32_t(v);
    p = db->XWGet16(&w, p), h.value1 = int16_t(w);
    p = db->XWGet16(&w, p), h.value2 = int16_t(w);
    for (int32_t* field : {&h.xmin, &h.xmax, &h.ymin, &h.ymax})
        p = db->XWGet32(&v, p), *field = int32_t(v);
    // A unit of zero or less is replaced in the buffer as well as in the struct, so that the FOHD
    // chunk and db->font agree even before the next flush.
    if (h.unit <= 0) {
        h.unit = XW_DEFAULT_UNIT;
        db->XWPut32(uint32_t(h.unit), db->chunk[XW_FOHD].buffer + FOHD_VALUES);
    }
}

// A directory entry is a 4-byte tag, an offset and a length; dir_pos points past the tag. This
// changes the header block in memory, and the file sees it at the next write_header_block.
void update_directory(XW_DATABASE* db, int id)
{
    const XW_CHUNK& c = db->chunk[id];
    uint8_t* p = db->chunk[XW_HEADER_BLOCK].buffer + c.dir_pos;
    db->XWPut32(c.length, db->XWPut32(c.offset, p));
}

void set_total(XW_DATABASE* db, uint32_t total)
{
    db->total_length = total;
    db->XWPut32(total, db->chunk[XW_HEADER_BLOCK].buffer + HDR_TOTAL);
}

// The header block in its standard form, eight entries in directory order.
void build_header_block(XW_DATABASE* db)
{
    uint8_t* hb = db->chunk[XW_HEADER_BLOCK].buffer;
    db->XWPut32(XW_DIRECTORY_LENGTH, hb + HDR_DIRLEN);
    for (int id = XW_FDBL; id < XW_CHUNKS; ++id) {
        std::memcpy(hb + db->chunk[id].dir_pos - 4, kTags[id], 4);
        update_directory(db, id);
    }
    set_total(db, db->total_length);
}

// The length is set again here because open_database may have stored the size of a longer or
// shorter directory in it.
int write_header_block(XW_DATABASE* db, FILE* stream)
{
    db->chunk[XW_HEADER_BLOCK].length = XW_HEADER_SIZE;
    return xw_write_at(stream, 0, db->chunk[XW_HEADER_BLOCK].buffer, XW_HEADER_SIZE);
}

// Writes FDBL to XQDR one after another from the end of the header block.
int write_small_chunks(XW_DATABASE* db, FILE* stream)
{
    uint64_t at = XW_HEADER_SIZE;
    for (int id = XW_FDBL; id <= XW_XQDR; ++id) {
        XW_CHUNK& c = db->chunk[id];
        // An empty chunk gets the offset at which the next chunk starts. The caller must have made
        // sure that no record it still needs lies in this range of the file, and must write the
        // header block afterwards.
        c.offset = uint32_t(at);
        update_directory(db, id);
        if (c.length) {
            if (!c.buffer)
                return XW_ERR_WRITE;
            if (int rc = xw_write_at(stream, at, c.buffer, c.length))
                return rc;
        }
        at += c.length;
    }
    return at > UINT32_MAX ? XW_ERR_WRITE : XW_OK;
}

void release_chunk(XW_CHUNK& c)
{
    std::free(c.buffer);
    c.buffer = nullptr;
    c.capacity = 0;
}

// The zero fill matters: build_font_chunks leaves the padding after its payloads unwritten. A size
// of 0 succeeds with a null buffer.
bool give_buffer(XW_CHUNK& c, uint32_t size)
{
    release_chunk(c);
    if (size == 0)
        return true;
    c.buffer = static_cast<uint8_t*>(std::calloc(size, 1));
    if (!c.buffer)
        return false;
    c.capacity = size;
    return true;
}

// An index entry is the key, a 4-byte offset and a 4-byte length. With 4-byte keys an entry takes
// 12 bytes, and the offset of entry 3 is at 3 * 12 + 4 = 40. The product is taken in 64 bits so
// that a large position does not wrap.
void set_index_offset(XW_DATABASE* db, uint32_t position, uint32_t offset)
{
    db->XWPut32(offset, db->chunk[XW_XQDR].buffer + uint64_t(position) * (db->key_width + 8u) + db->key_width);
}

// Subtracts gap from every record offset of the index.
void shift_index(XW_DATABASE* db, uint32_t gap)
{
    if (gap == 0)
        return;
    // Callers pass the smallest record offset as the gap, so no subtraction goes below zero and
    // the first record ends up at 0.
    for (uint32_t i = 0; i < db->char_count; ++i)
        set_index_offset(db, i, XWEntryAt(db, i).offset - gap);
}

// The chunk with the largest offset of at least MIN_CHUNK_OFFSET below at;
// of several at that offset the last in directory order.
int chunk_before(const XW_DATABASE* db, uint32_t at)
{
    // Zero is the id of the header block and serves as "none found". Chunks missing from the
    // directory have offset 0 and fall below the minimum.
    int found = 0;
    for (int id = XW_FDBL; id < XW_CHUNKS; ++id) {
        uint32_t o = db->chunk[id].offset;
        if (o >= MIN_CHUNK_OFFSET && o < at && (!found || o >= db->chunk[found].offset))
            found = id;
    }
    return found;
}

// The chunk with the smallest offset above at and below the total length.
int chunk_after(const XW_DATABASE* db, uint32_t at)
{
    int found = 0;
    for (int id = XW_FDBL; id < XW_CHUNKS; ++id) {
        uint32_t o = db->chunk[id].offset;
        if (o > at && o < db->total_length && (!found || o < db->chunk[found].offset))
            found = id;
    }
    return found;
}

uint64_t chunk_end(const XW_CHUNK& c) { return uint64_t(c.offset) + c.length; }

// Copies n bytes within or between files through one buffer that shrinks by
// halves when memory is short.
int copy_bytes(FILE* from, uint64_t src, FILE* to, uint64_t dst, uint64_t n)
{
    if (n == 0)
        return XW_OK;
    uint64_t size = n;
    uint8_t* buffer = nullptr;
    // The first try is for all n bytes. Once a request below 8192 fails the copy gives up: for
    // 10000 bytes it tries 10000, then 5000, then returns XW_ERR_MEMORY.
    while (!(buffer = static_cast<uint8_t*>(std::malloc(size_t(size))))) {
        if (size < 8192)
            return XW_ERR_MEMORY;
        size /= 2;
    }
    int rc = XW_OK;
    for (uint64_t done = 0; done < n && rc == XW_OK; done += size) {
        uint64_t piece = std::min(size, n - done);
        rc = xw_read_at(from, src + done, buffer, piece);
        if (rc == XW_OK)
            rc = xw_write_at(to, dst + done, buffer, piece);
    }
    std::free(buffer);
    return rc;
}

// Writes a complete new file beside the old one, with the chunks in directory order and the data
// last, then puts it in place of the old. Until the rename the file at db->path is not written to,
// so a failure up to there leaves its bytes as they were.
int reorganise(XW_DATABASE* db)
{
    const std::string temp = std::string(db->path) + "_REO";
    FILE* out = std::fopen(temp.c_str(), "w+b");
    if (!out)
        return XW_ERR_OPEN;
    // Taken before the XQDT offset is changed below, since the copy still reads from the old
    // place.
    const uint32_t old_data = db->chunk[XW_XQDT].offset;
    int rc = write_header_block(db, out);
    if (rc == XW_OK)
        rc = write_small_chunks(db, out);
    const uint64_t b = chunk_end(db->chunk[XW_XQDR]);
    if (rc == XW_OK && b + db->chunk[XW_XQDT].length > UINT32_MAX)
        rc = XW_ERR_WRITE;
    if (rc == XW_OK) {
        db->chunk[XW_XQDT].offset = uint32_t(b);
        update_directory(db, XW_XQDT);
        set_total(db, uint32_t(b + db->chunk[XW_XQDT].length));
        rc = copy_bytes(db->stream, old_data, out, b, db->chunk[XW_XQDT].length);
    }
    // The first header write went out with the old offsets; this one carries the final directory
    // and total length.
    if (rc == XW_OK)
        rc = write_header_block(db, out);
    if (rc == XW_OK && std::fflush(out) != 0)
        rc = XW_ERR_WRITE;
    if (rc != XW_OK) {
        std::fclose(out);
        std::remove(temp.c_str());
        return rc;
    }
    // One rename replaces the database, so that no moment leaves it missing.
    if (std::rename(temp.c_str(), db->path) != 0) {
        std::fclose(out);
        std::remove(temp.c_str());
        return XW_ERR_RENAME;
    }
    // The old stream still belongs to the replaced file. The new one was opened for reading and
    // writing and takes over all further access.
    std::fclose(db->stream);
    db->stream = out;
    return XW_OK;
}

XW_INDEX_REF first_record(const XW_DATABASE* db) { return XWFirstRecord(db); }

// Moves records that stand before the room the small chunks need to the
// end of the data, drops the gap in front of the first record and rewrites
// the chunks and the header block.
int compact(XW_DATABASE* db)
{
    XW_CHUNK& data = db->chunk[XW_XQDT];
    // The end of the small chunks once they are packed behind the header block. No record may
    // start below it when write_small_chunks runs.
    uint64_t needed = XW_HEADER_SIZE;
    for (int id = XW_FDBL; id <= XW_XQDR; ++id)
        needed += db->chunk[id].length;
    if (db->char_count == 0) {
        // No record to keep: the data, with any dead space, goes.
        data.offset = uint32_t(std::max<uint64_t>(data.offset, needed));
        data.length = 0;
    }
    // Say the data starts at 1000 with length 200, holds A at 0 (50 bytes) and B at 50 (150
    // bytes), and 1040 bytes are needed. A starts at 1000, so it is copied to offset 200 and the
    // length becomes 250. B is now first at 1050 and the loop ends. The gap of 50 is then dropped:
    // the data starts at 1050 with length 200, B at 0 and A at 150. Needing more moves than there
    // are records means that the layout cannot be trusted.
    for (uint32_t moves = 0; db->char_count && uint64_t(data.offset) + first_record(db).offset < needed; ++moves) {
        XW_INDEX_REF first = first_record(db);
        if (moves > db->char_count || uint64_t(data.offset) + data.length + first.length > UINT32_MAX)
            return XW_ERR_LAYOUT;
        // The record goes to the present end of the data, and the length grows after the copy has
        // succeeded.
        if (int rc = XWMoveFirstRecord(db, first, data.length))
            return rc;
        data.length += first.length;
    }
    set_total(db, uint32_t(uint64_t(data.offset) + data.length));
    if (db->char_count) {
        uint32_t gap = first_record(db).offset;
        data.offset += gap;
        // Dropping the gap raises the start and lowers the length by the same amount, so the total
        // set above stays right.
        data.length = db->total_length - data.offset;
        shift_index(db, gap);
    }
    update_directory(db, XW_XQDT);
    // Must follow the moves, as the chunks may now cover the bytes where moved records stood.
    if (int rc = write_small_chunks(db, db->stream))
        return rc;
    return write_header_block(db, db->stream);
}

int compact_or_reorganise(XW_DATABASE* db)
{
    // Small files are copied whole: 4 characters, or 9999 bytes with any number of characters, go
    // to reorganise.
    if (db->char_count < COMPACT_MIN_CHARS || db->total_length < COMPACT_MIN_TOTAL)
        return reorganise(db);
    return compact(db);
}

// Brings a file opened for update into the order that flushing relies on: small chunks without
// overlap, then the index, then the data at the end. It needs char_count set and the small chunks
// still in their buffers, because both repairs write from them.
int check_layout(XW_DATABASE* db)
{
    XW_CHUNK* c = db->chunk;
    // Repairs move records: every record must lie inside the data.
    for (uint32_t i = 0; i < db->char_count; ++i) {
        XW_INDEX_REF e = XWEntryAt(db, i);
        if (uint64_t(e.offset) + e.length > c[XW_XQDT].length)
            return XW_ERR_LAYOUT;
    }
    // The index must come directly before the data and nothing may follow the data. compact takes
    // the end of the data for the end of the file, so any other order needs the full copy.
    int before = chunk_before(db, c[XW_XQDT].offset);
    if (!before || c[before].offset != c[XW_XQDR].offset || chunk_after(db, c[XW_XQDT].offset))
        return reorganise(db);
    // q becomes the chunk that starts last among FDBL, FOHD and SCAL, and end1 the place where it
    // ends. An empty SCAL that does not start after q takes q's offset, which keeps it out of the
    // overlap tests.
    int q = c[XW_FDBL].offset > c[XW_FOHD].offset ? XW_FDBL : XW_FOHD;
    if (c[XW_SCAL].offset > c[q].offset) {
        q = XW_SCAL;
    } else if (c[XW_SCAL].length == 0) {
        c[XW_SCAL].offset = c[q].offset;
        update_directory(db, XW_SCAL);
    }
    const uint64_t end1 = chunk_end(c[q]);
    int r = c[XW_FINF].offset > c[XW_FORT].offset ? XW_FINF : c[XW_FOGL].offset > c[XW_FORT].offset ? XW_FOGL : XW_FORT;
    const uint64_t d = c[r].offset ? chunk_end(c[r]) : end1;
    if (c[XW_XQDR].offset < d)
        return compact_or_reorganise(db);
    // Offset 0 means that the directory had no such entry. The chunk gets a place at d, so the
    // test against end1 below does not take it for one that lies too early.
    for (int id : {XW_FINF, XW_FORT, XW_FOGL})
        if (c[id].offset == 0) {
            c[id].offset = uint32_t(d);
            update_directory(db, id);
        }
    for (int id : {XW_FINF, XW_FORT, XW_FOGL})
        if (c[id].offset < end1)
            return compact_or_reorganise(db);
    // Walks back from the index to the first chunk. chunk_before returns a strictly smaller offset
    // each time, so the walk ends.
    for (int cur = XW_XQDR, prev; (prev = chunk_before(db, c[cur].offset)) != 0; cur = prev)
        if (chunk_end(c[prev]) > c[cur].offset)
            return compact_or_reorganise(db);
    // Written even when nothing had to move, since the directory was rebuilt in standard form and
    // may have gained offsets above.
    return write_header_block(db, db->stream);
}

void load_info(XW_DATABASE* db)
{
    XW_CHUNK& c = db->chunk[XW_FINF];
    // Four bytes hold an item head without payload, so such a chunk counts as empty.
    if (c.length <= 4) {
        release_chunk(c);
        c.length = 0;
        return;
    }
    auto* items = static_cast<XW_INFO_ITEM*>(std::calloc(XW_INFO_IDS, sizeof(XW_INFO_ITEM)));
    if (!items)
        return;
    db->items = items;
    db->item_count = XW_INFO_IDS;
    // Items with an id outside the table, a size below the head or a payload
    // running past the chunk end end the scan: what follows cannot be trusted.
    for (uint32_t at = 0; at + 4 <= c.length;) {
        uint16_t id = 0, size = 0;
        db->XWGet16(&size, db->XWGet16(&id, c.buffer + at));
        if (id == 0 || id > XW_INFO_IDS || size < 4 || uint64_t(at) + size > c.length)
            break;
        XW_INFO_ITEM& item = db->items[id - 1];
        // When an id occurs twice the later item wins, and the payload of the earlier one is
        // freed.
        std::free(item.data);
        // The length is that of the stored payload, padding included: 5 bytes saved by
        // build_font_chunks come back as 8.
        item = XW_INFO_ITEM{int16_t(id), int16_t(info_kind(id)), 0, nullptr, uint16_t(size - 4)};
        if (size > 4 && item.kind == 0) {
            if (size < 8) {
                // A number with fewer than 4 payload bytes cannot be read. Length 0 marks the slot
                // as empty, and the next flush leaves it out.
                item.length = 0;
            } else {
                db->XWGet32(&item.number, c.buffer + at + 4);
                item.length = 4;
            }
        } else if (size > 4) {
            item.data = static_cast<uint8_t*>(std::malloc(size - 4u));
            if (!item.data) {
                item.length = 0;
            } else {
                std::memcpy(item.data, c.buffer + at + 4, size - 4u);
            }
        }
        // The size is at least 4 here, so the scan moves forward with each item.
        at += size;
    }
}

// Reads rows of two 16-bit values, overwriting the table from row 0; one to three bytes left over
// at the end are ignored. Row counts are kept in 16 bits, hence the limit. Afterwards the table
// holds the data and the chunk is empty until build_font_chunks fills it again.
int load_pairs(XW_DATABASE* db, int id, XW_PAIR_TABLE* t)
{
    XW_CHUNK& c = db->chunk[id];
    if (c.length > 3) {
        uint32_t rows = c.length / 4;
        if (rows > uint32_t(INT16_MAX))
            return XW_ERR_DIRECTORY;
        if (!XWGrowPairs(t, int(rows)))
            return XW_ERR_MEMORY;
        const uint8_t* p = c.buffer;
        for (uint32_t i = 0; i < rows; ++i) {
            uint16_t a = 0, b = 0;
            p = db->XWGet16(&b, db->XWGet16(&a, p));
            t->first[i] = int16_t(a), t->second[i] = int16_t(b);
        }
        t->count = int16_t(rows);
    }
    release_chunk(c);
    c.length = 0;
    return XW_OK;
}

// FINF from the item table, FORT and FOGL from the pair tables.
int build_font_chunks(XW_DATABASE* db)
{
    uint64_t total = 0;
    // Each item takes a 4-byte head and its payload rounded up to a multiple of 4, so 5 bytes take
    // 4 + 8 = 12. Items of length 0 are not stored. The same rounding is used below when writing,
    // and the two must agree or the buffer would be too small.
    for (uint16_t i = 0; i < db->item_count; ++i)
        if (db->items[i].length)
            total += 4 + (db->items[i].length + 3u) / 4 * 4;
    XW_CHUNK& info = db->chunk[XW_FINF];
    release_chunk(info);
    info.length = 0;
    if (total > 4) {
        if (total > UINT32_MAX || !give_buffer(info, uint32_t(total)))
            return XW_ERR_MEMORY;
        info.length = uint32_t(total);
        uint8_t* p = info.buffer;
        for (uint16_t i = 0; i < db->item_count; ++i) {
            const XW_INFO_ITEM& item = db->items[i];
            if (!item.length)
                continue;
            uint16_t size = uint16_t(4 + (item.length + 3u) / 4 * 4);
            // The id comes from the slot, not from the item: slot i holds id i + 1, as in
            // load_info.
            uint8_t* payload = db->XWPut16(size, db->XWPut16(uint16_t(i + 1), p));
            if (item.kind == 0)
                db->XWPut32(item.number, payload);
            else if (item.data)
                std::memcpy(payload, item.data, item.length);
            p += size;
        }
    }
    for (int k = 0; k < 2; ++k) {
        const XW_PAIR_TABLE& t = db->pairs[k];
        XW_CHUNK& c = db->chunk[k == 0 ? XW_FORT : XW_FOGL];
        if (t.count <= 0)
            continue;
        if (!give_buffer(c, uint32_t(t.count) * 4))
            return XW_ERR_MEMORY;
        c.length = uint32_t(t.count) * 4;
        uint8_t* p = c.buffer;
        for (int i = 0; i < t.count; ++i)
            p = db->XWPut16(uint16_t(t.second[i]), db->XWPut16(uint16_t(t.first[i]), p));
    }
    return XW_OK;
}

// The whole of XQDT is in memory, so the small chunks may overwrite old records on disk. The gap
// before the first record is closed in the buffer, the index is shifted to match before it is
// written, and the data follows directly behind the index.
int flush_cached(XW_DATABASE* db)
{
    XW_CHUNK& data = db->chunk[XW_XQDT];
    if (db->char_count) {
        uint32_t gap = first_record(db).offset;
        if (gap && gap <= data.length) {
            std::memmove(data.buffer, data.buffer + gap, data.length - gap);
            data.length -= gap;
            shift_index(db, gap);
        }
    } else {
        data.length = 0;
    }
    if (int rc = write_small_chunks(db, db->stream))
        return rc;
    const uint64_t b = chunk_end(db->chunk[XW_XQDR]);
    if (b + data.length > UINT32_MAX)
        return XW_ERR_WRITE;
    data.offset = uint32_t(b);
    if (int rc = xw_write_at(db->stream, b, data.buffer, data.length))
        return rc;
    set_total(db, uint32_t(b + data.length));
    update_directory(db, XW_XQDT);
    return write_header_block(db, db->stream);
}

// With owned false the pointers are dropped without being freed. XWClose asks for this for the
// read block of a cached handle.
void release_block(XW_RECORD_BLOCK* block, bool owned)
{
    for (int s = 0; s < XW_SECTIONS; ++s) {
        if (owned)
            std::free(block->section[s]);
        block->section[s] = nullptr;
        block->length[s] = block->capacity[s] = 0;
    }
}

// The zeroed struct lets XWClose take a handle at any stage of its making, because freeing null
// pointers does nothing. Serials start at 1 and differ between the handles of one process.
XW_DATABASE* new_handle()
{
    auto* db = static_cast<XW_DATABASE*>(std::calloc(1, sizeof(XW_DATABASE)));
    if (!db)
        return nullptr;
    static uint64_t serials = 0;
    db->serial = ++serials;
    db->char_count = UINT32_MAX;
    db->font = XW_FONT_HEADER{int32_t(XW_DEFAULT_UNIT), 10000, 7000, 3750, 0, 0, 0, 0, 0, 0};
    // Entries are 12 bytes and follow the first 16 bytes of the file. Id 1 has its tag at 16 and
    // its offset field at 8 + 12 = 20.
    for (int id = XW_FDBL; id < XW_CHUNKS; ++id)
        db->chunk[id].dir_pos = 8 + 12 * uint32_t(id);
    if (!XWGrowPairs(&db->pairs[1], XW_FIXED_FOGL_ROWS) ||
        !(db->chunk[XW_HEADER_BLOCK].buffer = static_cast<uint8_t*>(std::calloc(XW_HEADER_SIZE, 1)))) {
        XWClose(&db);
        return nullptr;
    }
    db->chunk[XW_HEADER_BLOCK].capacity = XW_HEADER_SIZE;
    return db;
}

// Gives every small chunk a buffer of its length, the index spare room.
bool give_chunk_buffers(XW_DATABASE* db)
{
    for (int id = XW_FDBL; id <= XW_XQDR; ++id) {
        uint64_t size = uint64_t(db->chunk[id].length) + (id == XW_XQDR ? uint32_t(XW_INDEX_STEP) : 0u);
        if (size > UINT32_MAX || !give_buffer(db->chunk[id], uint32_t(size)))
            return false;
    }
    return true;
}

// The cache is used when it can hold all of the data, and room beyond that is left for growth.
// Otherwise *cache_size is set to 0, which tells the caller that records are read from disk.
void start_cache(XW_DATABASE* db, int* cache_size)
{
    if (*cache_size <= 0 || uint32_t(*cache_size) < db->chunk[XW_XQDT].length) {
        *cache_size = 0;
        return;
    }
    XW_CHUNK& data = db->chunk[XW_XQDT];
    data.buffer = static_cast<uint8_t*>(std::malloc(size_t(*cache_size)));
    if (!data.buffer) {
        *cache_size = 0;
        return;
    }
    data.capacity = uint32_t(*cache_size);
    db->cached = 1;
}

// Returns at the first error and leaves what it has opened or allocated to XWClose, which XWOpen
// calls on any failure.
int open_database(XW_DATABASE* db, const char* path, int op, int* cache_size)
{
    if (!path || !*path)
        return XW_ERR_EMPTY_PATH;
    db->stream = std::fopen(path, op == XW_OP_OPEN_UPDATE ? "r+b" : "rb");
    if (!db->stream)
        return XW_ERR_OPEN;
    if (!(db->path = strdup(path)))
        return XW_ERR_MEMORY;
    db->mode = op == XW_OP_OPEN_UPDATE ? XW_MODE_UPDATE : XW_MODE_READ;
    uint8_t mark[2];
    if (int rc = xw_read_at(db->stream, 2, mark, 2))
        return rc;
    // Must come before the first XWGet call, since it settles how the numbers in the file are
    // read.
    xw_choose_order(db, mark[0] == 1 && mark[1] == 1);
    uint8_t head[16];
    if (int rc = xw_read_at(db->stream, 0, head, 16))
        return rc;
    uint32_t dir_length = 0;
    db->XWGet32(&dir_length, head + HDR_DIRLEN);
    uint64_t file_size = 0;
    if (int rc = xw_file_size(db->stream, &file_size))
        return rc;
    // The stored directory length does not count the 16 bytes in front of the directory.
    const uint64_t dir_end = uint64_t(dir_length) + 16;
    // Lengths from the file are checked against the file before anything is
    // allocated for them.
    if (dir_end > file_size)
        return XW_ERR_READ;
    auto* dir = static_cast<uint8_t*>(std::malloc(size_t(dir_end)));
    if (!dir)
        return XW_ERR_MEMORY;
    int rc = xw_read_at(db->stream, 0, dir, dir_end);
    // Entries are matched by tag, so their order is free and unknown tags are skipped. A tag that
    // does not occur leaves offset and length at 0.
    for (uint64_t at = 16; rc == XW_OK && at + 12 <= dir_end; at += 12)
        for (int id = XW_FDBL; id < XW_CHUNKS; ++id)
            if (std::memcmp(dir + at, kTags[id], 4) == 0) {
                db->XWGet32(&db->chunk[id].length, db->XWGet32(&db->chunk[id].offset, dir + at + 4));
                break;
            }
    uint8_t* hb = db->chunk[XW_HEADER_BLOCK].buffer;
    if (rc == XW_OK)
        std::memcpy(hb, dir, 12);
    std::free(dir);
    if (rc)
        return rc;
    const XW_CHUNK* c = db->chunk;
    // These four chunks are required. A missing one has offset 0, which is below the end of the
    // directory, and is refused here too; the other four may be absent.
    for (int id : {XW_FDBL, XW_FOHD, XW_XQDR, XW_XQDT})
        if (c[id].offset < dir_end)
            return XW_ERR_DIRECTORY;
    if (c[XW_FDBL].length < XW_FDBL_SIZE || c[XW_FOHD].length < XW_FOHD_SIZE)
        return XW_ERR_DIRECTORY;
    for (int id = XW_FDBL; id < XW_CHUNKS; ++id)
        if (c[id].length && chunk_end(c[id]) > file_size)
            return XW_ERR_READ;
    db->XWGet32(&db->total_length, hb + HDR_TOTAL);
    // Replaces the directory read from the file by the standard one. The first 12 bytes were kept,
    // and the total is written back as read.
    build_header_block(db);
    db->chunk[XW_HEADER_BLOCK].length = uint32_t(std::min<uint64_t>(dir_end, UINT32_MAX));
    if (!give_chunk_buffers(db))
        return XW_ERR_MEMORY;
    for (int id = XW_FDBL; id <= XW_XQDR; ++id)
        if (c[id].length)
            if (int rc2 = xw_read_at(db->stream, c[id].offset, c[id].buffer, c[id].length))
                return rc2;
    const uint8_t* p = c[XW_FDBL].buffer;
    p = db->XWGet16(&db->version, p);
    p = db->XWGet16(&db->key_width, p);
    p = db->XWGet16(&db->third_word, p);
    db->XWGet16(&db->section1_size, p);
    if (db->key_width != 2 && db->key_width != 4)
        return XW_ERR_KEY_WIDTH;
    // A record's first section must hold the key, the length and the character
    // header.
    if (db->section1_size < db->key_width + 24u)
        return XW_ERR_DIRECTORY;
    uint32_t count = 0;
    db->XWGet32(&count, c[XW_FOHD].buffer + FOHD_CHARS);
    // Each character needs an index entry: with 4-byte keys, 100 characters need 1200 bytes. Later
    // index lookups do no range check of their own and rely on this.
    if (uint64_t(count) * (db->key_width + 8u) > c[XW_XQDR].length)
        return XW_ERR_DIRECTORY;
    get_font_values(db);
    // Comes before FOGL is loaded, so rows stored in the file replace the fixed ones.
    if (int rc2 = XWSetFixedPairs(db))
        return rc2;
    if (db->mode == XW_MODE_UPDATE) {
        put_today(db, FOHD_UPDATED);
        // The check may move records: the index must be known, yet a failure
        // here must still never delete the file at the close that follows.
        db->char_count = count;
        int layout = check_layout(db);
        db->char_count = UINT32_MAX;
        if (layout != XW_OK)
            return XW_ERR_LAYOUT;
        std::fflush(db->stream);
    }
    // Loading comes after check_layout because load_pairs frees its chunk and sets the length to
    // 0; a repair made later would write FORT and FOGL as empty.
    load_info(db);
    if (int rc2 = load_pairs(db, XW_FORT, &db->pairs[0]))
        return rc2;
    if (int rc2 = load_pairs(db, XW_FOGL, &db->pairs[1]))
        return rc2;
    // The layout check may have changed the offset and length of the data, so the cache is sized
    // and filled after it.
    start_cache(db, cache_size);
    if (db->cached) {
        if (int rc2 = xw_read_at(db->stream, c[XW_XQDT].offset, c[XW_XQDT].buffer, c[XW_XQDT].length)) {
            release_chunk(db->chunk[XW_XQDT]);
            db->cached = 0;
            *cache_size = 0;
            return rc2;
        }
    }
    db->char_count = count;
    return XW_OK;
}

int create_database(XW_DATABASE* db, const char* path, int* cache_size)
{
    if (!path || !*path)
        return XW_ERR_EMPTY_PATH;
    db->stream = std::fopen(path, "w+b");
    if (!db->stream)
        return XW_ERR_OPEN;
    if (!(db->path = strdup(path)))
        return XW_ERR_MEMORY;
    db->mode = XW_MODE_CREATED;
    // Zero from the start, unlike in opening: if a later step fails, XWClose removes the
    // unfinished file.
    db->char_count = 0;
    xw_choose_order(db, true);
    // FOGL has 16 bytes for its four fixed rows, and XQDR 12 for one zeroed entry with a 4-byte
    // key.
    const uint32_t lengths[XW_CHUNKS] = {0, XW_FDBL_SIZE, XW_FOHD_SIZE, 16, 0, 0, 16, 12, 0};
    uint32_t at = XW_HEADER_SIZE;
    for (int id = XW_FDBL; id < XW_CHUNKS; ++id) {
        db->chunk[id].offset = at;
        db->chunk[id].length = lengths[id];
        at += lengths[id];
    }
    db->total_length = at;
    uint8_t* hb = db->chunk[XW_HEADER_BLOCK].buffer;
    std::memcpy(hb, "XW", 2);
    // 257 is two bytes of value 1 in either byte order, so the mark can be read before the order
    // is known.
    db->XWPut16(257, hb + 2);
    build_header_block(db);
    if (!give_chunk_buffers(db))
        return XW_ERR_MEMORY;
    XW_CHUNK& scal = db->chunk[XW_SCAL];
    if (scal.length >= 6)
        db->XWPut16(XW_DEFAULT_UNIT, scal.buffer + 4);
    if (scal.length >= 8)
        db->XWPut16(XW_DEFAULT_UNIT, scal.buffer + 6);
    start_cache(db, cache_size);
    std::memset(db->chunk[XW_FOHD].buffer, ' ', FOHD_TEXT);
    put_today(db, FOHD_CREATED);
    if (int rc = XWSetFixedPairs(db))
        return rc;
    // 28 is the key width of 4 plus 24, the smallest first section that open_database accepts.
    db->version = XW_VERSION, db->key_width = 4, db->third_word = 2, db->section1_size = 28;
    uint8_t* p = db->chunk[XW_FDBL].buffer;
    for (uint16_t v : {db->version, db->key_width, db->third_word, db->section1_size})
        p = db->XWPut16(v, p);
    if (int rc = write_header_block(db, db->stream))
        return rc;
    if (int rc = XWFlush(db))
        return rc;
    // The blank entry has been written to the file; in memory the index starts empty.
    db->chunk[XW_XQDR].length = 0;
    return XW_OK;
}

}  // namespace

// Grows to exactly the rows asked for and leaves new rows unset. If the second realloc fails, the
// first array is larger but capacity is unchanged, so the table stays usable.
bool XWGrowPairs(XW_PAIR_TABLE* t, int rows)
{
    if (rows <= t->capacity)
        return true;
    if (rows > INT16_MAX)
        return false;
    auto* first = static_cast<int16_t*>(std::realloc(t->first, size_t(rows) * sizeof(int16_t)));
    if (!first)
        return false;
    t->first = first;
    auto* second = static_cast<int16_t*>(std::realloc(t->second, size_t(rows) * sizeof(int16_t)));
    if (!second)
        return false;
    t->second = second;
    t->capacity = int16_t(rows);
    return true;
}

// Rewrites the four leading FOGL rows from the font header, for example -3750 in the last one for
// a depth of 3750. Further rows are kept, as the count is raised to four but not lowered.
int XWSetFixedPairs(XW_DATABASE* db)
{
    XW_PAIR_TABLE* t = &db->pairs[1];
    if (!XWGrowPairs(t, XW_FIXED_FOGL_ROWS))
        return XW_ERR_MEMORY;
    // The depth comes from the file: negate it in 64 bits, since the
    // 16-bit row keeps only its low word anyway.
    const int64_t firsts[XW_FIXED_FOGL_ROWS] = {db->font.ref1, db->font.ref2, 0, -int64_t(db->font.depth)};
    for (int i = 0; i < int(XW_FIXED_FOGL_ROWS); ++i)
        t->first[i] = int16_t(firsts[i]), t->second[i] = 0;
    t->count = std::max<int16_t>(t->count, XW_FIXED_FOGL_ROWS);
    return XW_OK;
}

uint32_t XWKeyAt(const XW_DATABASE* db, uint32_t position)
{
    const uint8_t* p = db->chunk[XW_XQDR].buffer + uint64_t(position) * (db->key_width + 8u);
    if (db->key_width == 2) {
        uint16_t k = 0;
        db->XWGet16(&k, p);
        return k;
    }
    uint32_t k = 0;
    db->XWGet32(&k, p);
    return k;
}

XW_INDEX_REF XWEntryAt(const XW_DATABASE* db, uint32_t position)
{
    XW_INDEX_REF ref{position, 0, 0};
    const uint8_t* p = db->chunk[XW_XQDR].buffer + uint64_t(position) * (db->key_width + 8u) + db->key_width;
    db->XWGet32(&ref.length, db->XWGet32(&ref.offset, p));
    return ref;
}

// Looks through the whole index, because entries need not be in the order of their records. With
// no characters it returns zeros, so callers test char_count first.
XW_INDEX_REF XWFirstRecord(const XW_DATABASE* db)
{
    XW_INDEX_REF best{0, 0, 0};
    for (uint32_t i = 0; i < db->char_count; ++i) {
        XW_INDEX_REF e = XWEntryAt(db, i);
        if (i == 0 || e.offset < best.offset)
            best = e;
    }
    return best;
}

// The copy comes first: if it fails, the index still points to the old bytes. The new offset then
// goes to the index in memory and to its entry in the file. The target is relative to the start of
// the data, and the caller extends the data length.
int XWMoveFirstRecord(XW_DATABASE* db, const XW_INDEX_REF& record, uint32_t to)
{
    const uint64_t base = db->chunk[XW_XQDT].offset;
    if (int rc = copy_bytes(db->stream, base + record.offset, db->stream, base + to, record.length))
        return rc;
    set_index_offset(db, record.position, to);
    uint8_t field[4];
    db->XWPut32(to, field);
    const uint64_t at =
        uint64_t(db->chunk[XW_XQDR].offset) + uint64_t(record.position) * (db->key_width + 8u) + db->key_width;
    return xw_write_at(db->stream, at, field, 4);
}

int XWOpen(XW_DATABASE** handle, const char* path, int op, int* cache_size)
{
    XW_DATABASE* db = new_handle();
    if (!db)
        return XW_ERR_MEMORY;
    int rc = open_database(db, path, op, cache_size);
    if (rc != XW_OK) {
        // XWClose sets db to null, so the caller receives a null handle together with the error.
        XWClose(&db);
        *cache_size = 0;
    }
    *handle = db;
    return rc;
}

int XWCreate(XW_DATABASE** handle, const char* path, int* cache_size)
{
    XW_DATABASE* db = new_handle();
    if (!db)
        return XW_ERR_MEMORY;
    int rc = create_database(db, path, cache_size);
    if (rc != XW_OK) {
        XWClose(&db);
        *cache_size = 0;
    }
    *handle = db;
    return rc;
}

int XWFlush(XW_DATABASE* db)
{
    if (db->mode == XW_MODE_READ)
        return XW_ERR_READ_ONLY;
    put_today(db, FOHD_UPDATED);
    put_font_values(db);
    int rc = build_font_chunks(db);
    // With a cache all data is written from memory; without one the records stay in the file and
    // are moved only as far as the chunks need.
    if (rc == XW_OK)
        rc = db->cached ? flush_cached(db) : compact(db);
    if (rc == XW_OK && std::fflush(db->stream) != 0)
        rc = XW_ERR_WRITE;
    // The tables hold the contents, so these buffers are freed whether or not the write succeeded.
    for (int id : {XW_FINF, XW_FORT, XW_FOGL})
        release_chunk(db->chunk[id]);
    // Stays set after a failure, so XWClose tries once more to write a cached database.
    if (rc == XW_OK)
        db->unsaved = 0;
    return rc;
}

int XWClose(XW_DATABASE** handle)
{
    XW_DATABASE* db = *handle;
    if (!db)
        return XW_OK;
    // Cached saves live only in memory: closing must not lose them, nor
    // report success when they could not be written.
    int status = XW_OK;
    // Flushing needs the stream and the buffers, so it comes before anything is released. The
    // handle is freed even if it fails, and the status carries the error.
    if (db->stream && db->cached && db->unsaved && db->mode != XW_MODE_READ && db->char_count != UINT32_MAX)
        status = XWFlush(db);
    if (db->stream && std::fclose(db->stream) != 0 && status == XW_OK && db->mode != XW_MODE_READ)
        status = XW_ERR_WRITE;
    // Only a file this handle made is removed for being empty; a file opened
    // for update keeps whatever the user had in it.
    if (db->stream && db->char_count == 0 && db->mode == XW_MODE_CREATED)
        std::remove(db->path);
    for (int id = 0; id < XW_CHUNKS; ++id)
        release_chunk(db->chunk[id]);
    release_block(&db->read_block, !db->cached);
    release_block(&db->write_block, true);
    for (XW_PAIR_TABLE& t : db->pairs) {
        std::free(t.first);
        std::free(t.second);
    }
    for (uint16_t i = 0; i < db->item_count; ++i)
        std::free(db->items[i].data);
    std::free(db->items);
    XWDeleteStructuredChar(&db->character);
    std::free(db->path);
    std::free(db);
    *handle = nullptr;
    return status;
}

void XWRemove(XW_DATABASE** handle)
{
    XW_DATABASE* db = *handle;
    if (!db)
        return;
    if (db->mode != XW_MODE_READ && db->stream) {
        std::fclose(db->stream);
        // With a null stream XWClose neither flushes, closes nor deletes again; it just frees the
        // memory. A handle opened for reading skips this block and its file stays.
        db->stream = nullptr;
        std::remove(db->path);
    }
    XWClose(handle);
}

void XWFileOp(const int* op, XW_DATABASE** handle, const char* path, int* cache_size, int* status)
{
    switch (*op) {
    case XW_OP_OPEN_UPDATE:
    case XW_OP_OPEN_READ:
        *status = XWOpen(handle, path, *op, cache_size);
        break;
    case XW_OP_CREATE:
        *status = XWCreate(handle, path, cache_size);
        break;
    case XW_OP_FLUSH:
        // A database without characters is not written and gives XW_ERR_EMPTY. With a null handle
        // *status keeps its value, as it does for an unknown operation.
        if (*handle)
            *status = (*handle)->char_count == 0 ? int(XW_ERR_EMPTY) : XWFlush(*handle);
        break;
    case XW_OP_CLOSE:
        *status = XWClose(handle);
        break;
    case XW_OP_REMOVE:
        XWRemove(handle);
        *status = XW_OK;
        break;
    default:
        break;
    }
}
