// Character side of the database: index lookups, record reads and saves,
// deletion, and giving up the cache.
#include "pxb_db.h"
#include "pxb_db_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// put_font_values writes 36 bytes (four 32-bit values, two 16-bit, four 32-bit), so these fill
// bytes 92 to 127 and the character count follows at 128.
enum : uint32_t { FOHD_VALUES = 92, FOHD_CHARS = 128, HDR_TOTAL = 8 };

uint32_t entry_size(const XW_DATABASE* db) { return db->key_width + 8u; }

void put_key(XW_DATABASE* db, uint8_t* at, uint32_t number)
{
    if (db->key_width == 2)
        db->XWPut16(uint16_t(number), at);
    else
        db->XWPut32(number, at);
}

void put_count(XW_DATABASE* db) { db->XWPut32(db->char_count, db->chunk[XW_FOHD].buffer + FOHD_CHARS); }

void put_directory(XW_DATABASE* db, int id)
{
    const XW_CHUNK& c = db->chunk[id];
    // XWPut32 returns the place behind the value it wrote, so the inner call stores the offset and
    // the outer one the length right after it.
    db->XWPut32(c.length, db->XWPut32(c.offset, db->chunk[XW_HEADER_BLOCK].buffer + c.dir_pos));
}

int write_header_block(XW_DATABASE* db)
{
    db->XWPut32(db->total_length, db->chunk[XW_HEADER_BLOCK].buffer + HDR_TOTAL);
    put_directory(db, XW_XQDR);
    put_directory(db, XW_XQDT);
    return xw_write_at(db->stream, 0, db->chunk[XW_HEADER_BLOCK].buffer, XW_HEADER_SIZE);
}

// The smallest record offset above offset and below the data length.
bool next_record_offset(const XW_DATABASE* db, uint32_t offset, uint32_t* next)
{
    // The index is in no particular order, so the whole of it is scanned. With offsets 0, 300 and
    // 120, a call for 0 gives 120.
    bool found = false;
    for (uint32_t i = 0; i < db->char_count; ++i) {
        uint32_t o = XWEntryAt(db, i).offset;
        if (o > offset && o < db->chunk[XW_XQDT].length && (!found || o < *next))
            *next = o, found = true;
    }
    return found;
}

// Decides where the write block goes, without changing the index or the data. Op 5 picks a fresh
// number, op 4 refuses a number in use, and otherwise the number is replaced or, when absent,
// added at the end. A position equal to char_count tells the later steps that a new entry is
// needed.
int place_record(XW_DATABASE* db, int op, uint32_t* number, XW_INDEX_REF* ref)
{
    if (op == 5) {
        uint32_t last = XWLastKey(db);
        // A 2-byte key cannot hold more than its own range either.
        if (last >= UINT32_MAX - 1 || (db->key_width == 2 && last >= UINT16_MAX))
            return XW_ERR_NO_NUMBER;
        *number = last + 1;
    }
    XW_RECORD_BLOCK& w = db->write_block;
    if (w.length[0] < db->key_width + 4u)
        return XW_ERR_RECORD_LENGTH;
    // The number is stamped into the record itself, because write_record copies the index key from
    // these same bytes.
    put_key(db, w.section[0], *number);
    uint32_t length = 0;
    db->XWGet32(&length, w.section[0] + db->key_width);
    XW_INDEX_REF found{};
    if (op == 5 || GetActXWChar(db, *number, &found) != XW_OK) {
        *ref = XW_INDEX_REF{db->char_count, db->chunk[XW_XQDT].length, length};
        return XW_OK;
    }
    if (op == 4)
        return XW_ERR_EXISTS;
    *ref = XW_INDEX_REF{found.position, found.offset, length};
    // The old place is kept when the record fits before the next indexed one, so space left by
    // deleted records can be used too. With the old record at 100, the next at 180 and a new
    // length of 90, the gap of 80 is too small and the record goes to the data end.
    uint32_t next = 0;
    if (next_record_offset(db, found.offset, &next) && next - found.offset < length)
        ref->offset = db->chunk[XW_XQDT].length;
    return XW_OK;
}

// Carries out a placement from place_record. The caller must have made room in the index buffer,
// and in the cache if there is one, because no capacity is checked here. With a cache the change
// stays in memory and unsaved is set; without one the record and its index slot go to the file at
// once.
int write_record(XW_DATABASE* db, const XW_INDEX_REF& ref)
{
    if (db->mode == XW_MODE_READ)
        return XW_ERR_READ_ONLY;
    const XW_RECORD_BLOCK& w = db->write_block;
    if (db->cached) {
        db->unsaved = 1;
        uint8_t* at = db->chunk[XW_XQDT].buffer + ref.offset;
        for (int s = 0; s < XW_SECTIONS; ++s)
            std::memcpy(at, w.section[s], w.length[s]), at += w.length[s];
    }
    uint8_t* entry = db->chunk[XW_XQDR].buffer + uint64_t(ref.position) * entry_size(db);
    std::memcpy(entry, w.section[0], db->key_width);
    db->XWPut32(ref.length, db->XWPut32(ref.offset, entry + db->key_width));
    if (ref.position == db->char_count) {
        db->char_count += 1;
        db->chunk[XW_XQDR].length += entry_size(db);
    }
    if (!db->cached) {
        uint64_t at = uint64_t(db->chunk[XW_XQDT].offset) + ref.offset;
        for (int s = 0; s < XW_SECTIONS; ++s) {
            if (int rc = xw_write_at(db->stream, at, w.section[s], w.length[s]))
                return rc;
            at += w.length[s];
        }
        uint64_t slot = uint64_t(db->chunk[XW_XQDR].offset) + uint64_t(ref.position) * entry_size(db);
        if (int rc = xw_write_at(db->stream, slot, entry, entry_size(db)))
            return rc;
    }
    if (uint64_t(ref.offset) + ref.length > db->chunk[XW_XQDT].length) {
        db->chunk[XW_XQDT].length = ref.offset + ref.length;
        db->total_length = db->chunk[XW_XQDT].offset + db->chunk[XW_XQDT].length;
    }
    // The font box grows by the record's own box.
    const uint8_t* box = w.section[0] + db->key_width + 14;
    // The four box values are in units of the fifth, the record's scale: a raw 500 with scale 16
    // counts as 8000. The font box is widened but not shrunk, so replacing a large character by a
    // small one leaves it as it was.
    uint16_t v[5] = {};
    for (int i = 0; i < 5; ++i)
        db->XWGet16(&v[i], box + 2 * i);
    const int32_t s = int16_t(v[4]);
    XW_FONT_HEADER& f = db->font;
    auto scaled = [s](uint16_t raw) { return int32_t(int64_t(int16_t(raw)) * s); };
    f.xmin = std::min(f.xmin, scaled(v[0]));
    f.xmax = std::max(f.xmax, scaled(v[1]));
    f.ymin = std::min(f.ymin, scaled(v[2]));
    f.ymax = std::max(f.ymax, scaled(v[3]));
    put_count(db);
    return XW_OK;
}

// Makes room for one more entry. The chunk takes the new buffer only after a successful realloc,
// so on false the index is still whole and SaveXWChar can try again after freeing the cache.
bool grow_index(XW_DATABASE* db)
{
    XW_CHUNK& c = db->chunk[XW_XQDR];
    while (uint64_t(c.capacity) < uint64_t(c.length) + entry_size(db)) {
        uint64_t size = uint64_t(c.capacity) + XW_INDEX_STEP;
        if (size > UINT32_MAX)
            return false;
        auto* grown = static_cast<uint8_t*>(std::realloc(c.buffer, size_t(size)));
        if (!grown)
            return false;
        std::memset(grown + c.capacity, 0, XW_INDEX_STEP);
        c.buffer = grown;
        c.capacity = uint32_t(size);
    }
    return true;
}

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

// Moves first records of the data to its end until the index has room for
// the entry at position; the records in between keep their place in the file.
int make_index_room(XW_DATABASE* db, uint32_t position)
{
    XW_CHUNK& data = db->chunk[XW_XQDT];
    // The index can grow in the file as far as data.offset. With the index at 200, 10-byte entries
    // and position 80, 81 entries end at 1010, so data starting at 1000 must give way.
    const uint64_t needed = uint64_t(db->chunk[XW_XQDR].offset) + (uint64_t(position) + 1) * entry_size(db);
    bool moved = false;
    for (uint32_t moves = 0; needed > data.offset; ++moves) {
        XW_INDEX_REF first = XWFirstRecord(db);
        if (db->char_count == 0 || moves >= db->char_count || first.length == 0 || first.length > data.length ||
            uint64_t(data.offset) + data.length + first.length > UINT32_MAX)
            return XW_ERR_WRITE;
        if (int rc = XWMoveFirstRecord(db, first, data.length))
            return rc;
        // Start and end of the data move by the same amount, so its length stays. Offsets count
        // from the start and shrink by what it moved: with data at 1000 and a first record of 80,
        // the start becomes 1080 and an entry at 80 becomes 0.
        data.offset += first.length;
        for (uint32_t i = 0; i < db->char_count; ++i) {
            uint8_t* at = db->chunk[XW_XQDR].buffer + uint64_t(i) * entry_size(db) + db->key_width;
            uint32_t o = 0;
            db->XWGet32(&o, at);
            db->XWPut32(o - first.length, at);
        }
        moved = true;
    }
    if (!moved)
        return XW_OK;
    if (int rc =
            xw_write_at(db->stream, db->chunk[XW_XQDR].offset, db->chunk[XW_XQDR].buffer, db->chunk[XW_XQDR].length))
        return rc;
    put_directory(db, XW_XQDT);
    return xw_write_at(db->stream, 0, db->chunk[XW_HEADER_BLOCK].buffer, XW_HEADER_SIZE);
}

}  // namespace

int GetActXWChar(const XW_DATABASE* db, uint32_t number, XW_INDEX_REF* ref)
{
    for (uint32_t i = 0; i < db->char_count; ++i)
        if (XWKeyAt(db, i) == number) {
            *ref = XWEntryAt(db, i);
            return XW_OK;
        }
    return XW_ERR_NOT_FOUND;
}

// Finds the smallest key above number, which need not exist itself, so starting from 0 walks the
// characters in ascending order whatever the index order. On failure number and ref keep their
// values.
int XWNextChar(const XW_DATABASE* db, uint32_t* number, XW_INDEX_REF* ref)
{
    if (*number >= UINT32_MAX - 1)
        return XW_ERR_NOT_FOUND;
    bool found = false;
    uint32_t best = 0, at = 0;
    for (uint32_t i = 0; i < db->char_count; ++i) {
        uint32_t k = XWKeyAt(db, i);
        if (k > *number && (!found || k < best)) {
            best = k, at = i, found = true;
            if (k == *number + 1)
                break;
        }
    }
    if (!found)
        return XW_ERR_NOT_FOUND;
    *number = best;
    *ref = XWEntryAt(db, at);
    return XW_OK;
}

// Mirror of XWNextChar with the largest key below number. Key 0 is passed over, so a walk down
// ends at 1 at the lowest.
int XWPrevChar(const XW_DATABASE* db, uint32_t* number, XW_INDEX_REF* ref)
{
    if (*number <= 1)
        return XW_ERR_NOT_FOUND;
    bool found = false;
    uint32_t best = 0, at = 0;
    for (uint32_t i = 0; i < db->char_count; ++i) {
        uint32_t k = XWKeyAt(db, i);
        if (k > 0 && k < *number && (!found || k > best)) {
            best = k, at = i, found = true;
            if (k == *number - 1)
                break;
        }
    }
    if (!found)
        return XW_ERR_NOT_FOUND;
    *number = best;
    *ref = XWEntryAt(db, at);
    return XW_OK;
}

uint32_t XWLastKey(const XW_DATABASE* db)
{
    uint32_t last = 0;
    for (uint32_t i = 0; i < db->char_count; ++i)
        last = std::max(last, XWKeyAt(db, i));
    return last;
}

// Keeps a buffer that is large enough and otherwise replaces it without copying, so old content is
// lost. Sections that point into the cache must not get here, because the old pointer is freed.
int XWReserveSection(XW_RECORD_BLOCK* block, int section, uint32_t size)
{
    if (block->capacity[section] >= size && (size == 0 || block->section[section]))
        return XW_OK;
    std::free(block->section[section]);
    block->section[section] = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    block->capacity[section] = block->section[section] ? size : 0;
    return block->section[section] ? int(XW_OK) : int(XW_ERR_MEMORY);
}

// Fills the read block with one record, whose lengths must agree: the one in the index, the one
// stored behind the key, and the sum of the sections. Sections after the first begin with their
// own 32-bit length, which counts those 4 bytes too. After a failure the block may mix sections of
// this record with older ones.
int GetXWChar(XW_DATABASE* db, const XW_INDEX_REF& ref)
{
    const XW_CHUNK& data = db->chunk[XW_XQDT];
    if (data.length == 0)
        return XW_ERR_EMPTY;
    if (uint64_t(ref.offset) + ref.length > data.length)
        return XW_ERR_NOT_FOUND;
    XW_RECORD_BLOCK& r = db->read_block;
    const uint32_t s1 = db->section1_size;
    // Every section length is checked against the record before it is used.
    if (s1 > ref.length)
        return XW_ERR_RECORD_LENGTH;
    if (db->cached) {
        uint8_t* at = data.buffer + ref.offset;
        uint32_t stored = 0;
        db->XWGet32(&stored, at + db->key_width);
        if (stored != ref.length)
            return XW_ERR_RECORD_LENGTH;
        uint64_t used = 0;
        for (int s = 0; s < XW_SECTIONS; ++s) {
            uint32_t len = s1;
            if (s > 0) {
                if (used + 4 > ref.length)
                    return XW_ERR_RECORD_LENGTH;
                db->XWGet32(&len, at + used);
            }
            if (used + len > ref.length || (s > 0 && len < 4))
                return XW_ERR_RECORD_LENGTH;
            // The sections point straight into the cache instead of being copied. Capacity 0 marks
            // them as not owned; they change or vanish with the cache.
            r.section[s] = at + used, r.length[s] = len, r.capacity[s] = 0;
            used += len;
        }
        return used == ref.length ? int(XW_OK) : int(XW_ERR_RECORD_LENGTH);
    }
    uint64_t at = uint64_t(data.offset) + ref.offset;
    if (int rc = XWReserveSection(&r, 0, s1))
        return rc;
    if (int rc = xw_read_at(db->stream, at, r.section[0], s1))
        return rc;
    r.length[0] = s1;
    uint32_t stored = 0;
    db->XWGet32(&stored, r.section[0] + db->key_width);
    if (stored != ref.length)
        return XW_ERR_RECORD_LENGTH;
    uint64_t used = s1;
    for (int s = 1; s < XW_SECTIONS; ++s) {
        uint8_t field[4];
        if (used + 4 > ref.length)
            return XW_ERR_RECORD_LENGTH;
        if (int rc = xw_read_at(db->stream, at + used, field, 4))
            return rc;
        uint32_t len = 0;
        db->XWGet32(&len, field);
        if (len < 4 || used + len > ref.length)
            return XW_ERR_RECORD_LENGTH;
        if (int rc = XWReserveSection(&r, s, len))
            return rc;
        if (int rc = xw_read_at(db->stream, at + used, r.section[s], len))
            return rc;
        r.length[s] = len;
        used += len;
    }
    return used == ref.length ? int(XW_OK) : int(XW_ERR_RECORD_LENGTH);
}

// Saves the write block under op 3, 4 or 5. With a cache that has room the save ends in memory;
// otherwise the cache is given up and the file is updated in the order record, index slot, font
// header, directory.
int SaveXWChar(XW_DATABASE* db, int op, uint32_t* number)
{
    if (db->mode == XW_MODE_READ)
        return XW_ERR_READ_ONLY;
    XW_INDEX_REF ref{};
    if (int rc = place_record(db, op, number, &ref))
        return rc;
    // The write block must hold exactly the record its first section announces.
    uint64_t sum = 0;
    for (int s = 0; s < XW_SECTIONS; ++s)
        sum += db->write_block.length[s];
    if (sum != ref.length || uint64_t(ref.offset) + ref.length > UINT32_MAX)
        return XW_ERR_RECORD_LENGTH;
    // A failed growth gives up the cache to free memory and tries once more. Without a cache
    // XWDropCache returns XW_ERR_INDEX_MEMORY, which is then what the caller gets.
    if (ref.position == db->char_count && !grow_index(db)) {
        if (int rc = XWDropCache(db))
            return rc;
        if (!grow_index(db))
            return XW_ERR_MEMORY;
    }
    if (db->cached) {
        // The first test counts the record as if it were appended, even for a replacement in
        // place. With capacity 1000 and 950 bytes in use, a record of 80 gives 1030 and leads to
        // the file path below.
        if (uint64_t(db->chunk[XW_XQDT].length) + ref.length <= db->chunk[XW_XQDT].capacity &&
            uint64_t(ref.offset) + ref.length <= db->chunk[XW_XQDT].capacity)
            return write_record(db, ref);
        if (int rc = XWDropCache(db))
            return rc;
    }
    if (int rc = make_index_room(db, ref.position))
        return rc;
    // Making index room shifts the data offsets, so the earlier placement can be stale. Op 3
    // serves this time because the number is settled and a duplicate under op 4 was already
    // refused.
    if (int rc = place_record(db, 3, number, &ref))
        return rc;
    if (int rc = write_record(db, ref))
        return rc;
    put_font_values(db);
    const XW_CHUNK& fohd = db->chunk[XW_FOHD];
    if (int rc = xw_write_at(db->stream, fohd.offset, fohd.buffer, fohd.length))
        return rc;
    if (int rc = write_header_block(db))
        return rc;
    return std::fflush(db->stream) == 0 ? int(XW_OK) : int(XW_ERR_WRITE);
}

// Removes the index entry alone and moves the last entry into the gap: with keys 65, 66, 67,
// deleting 65 leaves 67, 66. The record's bytes stay in the data, where a later save may overwrite
// them. A missing number returns before char_count - 1 is formed, so that cannot wrap.
int XWDeleteChar(XW_DATABASE* db, uint32_t number)
{
    if (db->mode == XW_MODE_READ)
        return XW_ERR_READ_ONLY;
    XW_INDEX_REF ref{};
    if (int rc = GetActXWChar(db, number, &ref))
        return rc;
    const uint32_t size = entry_size(db);
    uint8_t* index = db->chunk[XW_XQDR].buffer;
    const uint32_t last = db->char_count - 1;
    if (ref.position != last) {
        std::memcpy(index + uint64_t(ref.position) * size, index + uint64_t(last) * size, size);
        if (!db->cached) {
            uint64_t slot = uint64_t(db->chunk[XW_XQDR].offset) + uint64_t(ref.position) * size;
            if (int rc = xw_write_at(db->stream, slot, index + uint64_t(ref.position) * size, size))
                return rc;
        }
    }
    db->char_count -= 1;
    db->chunk[XW_XQDR].length -= size;
    put_count(db);
    if (db->cached) {
        db->unsaved = 1;
        return XW_OK;
    }
    if (int rc = write_header_block(db))
        return rc;
    uint8_t field[4];
    db->XWPut32(db->char_count, field);
    if (int rc = xw_write_at(db->stream, uint64_t(db->chunk[XW_FOHD].offset) + FOHD_CHARS, field, 4))
        return rc;
    return std::fflush(db->stream) == 0 ? int(XW_OK) : int(XW_ERR_WRITE);
}

int XWDropCache(XW_DATABASE* db)
{
    if (!db->cached)
        return XW_ERR_INDEX_MEMORY;
    if (int rc = XWFlush(db))
        return rc;
    db->cached = 0;
    for (int s = 0; s < XW_SECTIONS; ++s) {
        // Cached sections point into data.buffer, which is freed below. Left set, they would
        // dangle and XWReserveSection would pass them to free.
        db->read_block.section[s] = nullptr;
        db->read_block.length[s] = db->read_block.capacity[s] = 0;
    }
    XW_CHUNK& data = db->chunk[XW_XQDT];
    std::free(data.buffer);
    data.buffer = nullptr;
    data.capacity = 0;
    return XW_OK;
}
