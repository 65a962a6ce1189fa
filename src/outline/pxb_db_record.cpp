/*
 * Converts a character between its in-memory form, with float metrics and points, and the four
 * sections of a database record, and carries out record operations given by code. Reading decodes
 * the database's read block, which must have been loaded before; writing fills the write block,
 * which a separate save then stores. Coordinates are stored as 16-bit magnitudes that share one
 * integer scale. A character also keeps a copy of the pair tables of the database it was read
 * from, so that its table references can be translated when it is written to another.
 */
#include "pxb_db_record.h"

#include "pxb_db_char.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The limit is symmetric because a point's kind is stored by negating its magnitudes, and both
// signs must fit 16 bits.
constexpr double MAX_PACKED = 32767;
constexpr int MAX_SCALE = 32767;

// ITEM_HEAD is used both for the type and size words before an item and for the 4-byte length that
// opens section 4.
enum : int {
    ITEM_HEAD = 4,
    CONTOUR_BYTES = 12,
    POINT_BYTES = 4,
};

// Where an element of a typed table refers to pair-table rows: the word of
// its FORT reference and of its FOGL reference, -1 for none.
struct TableShape {
    // Bytes of one element. The two fields below count 16-bit words instead, so a FORT reference
    // at word 2 starts at byte 4 of the element.
    int size;
    int fort;
    int fogl;
};

// Types outside the listed ones get size 1 rather than 0, so dividing by the size is still
// defined.
TableShape shape_of(int type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: case 13: case 20: case 21:
        return {2, -1, -1};
    case 3: case 8: case 14:
        return {4, -1, 1};
    case 4: case 5: case 9: case 10: case 11: case 12: case 16: case 17:
        return {6, 2, -1};
    case 18: case 19:
        return {6, -1, -1};
    case 15:
        return {8, 2, 3};
    case 22: case 23: case 24: case 25: case 26:
        return {8, -1, -1};
    default:
        return {1, -1, -1};
    }
}

// On failure the old array stays valid and is still owned by the caller's pointer. At least one
// element is requested, so a count of 0 does not become a zero-size realloc.
template <typename T>
bool grow_array(T** array, int64_t count)
{
    auto* grown = static_cast<T*>(std::realloc(*array, size_t(std::max<int64_t>(count, 1)) * sizeof(T)));
    if (!grown)
        return false;
    *array = grown;
    return true;
}

bool grow_contours(XW_CHAR* ch, int64_t count)
{
    if (count <= ch->contour_capacity)
        return true;
    if (count > INT32_MAX || !grow_array(&ch->contours, count))
        return false;
    ch->contour_capacity = int(count);
    return true;
}

// The three arrays are enlarged one after another and the capacity is raised last. If a later one
// fails, the earlier ones are merely longer than the recorded capacity, which still holds for all
// three.
bool grow_points(XW_CHAR* ch, int64_t count)
{
    if (count <= ch->point_capacity)
        return true;
    if (count > INT32_MAX || !grow_array(&ch->kinds, count) || !grow_array(&ch->x, count) ||
        !grow_array(&ch->y, count))
        return false;
    ch->point_capacity = int(count);
    return true;
}

// Unlike the array growers this discards the old elements when it reallocates, so callers must
// fill the table afterwards. Success means data is not null, even for a count of 0.
bool grow_table(XW_TYPED_TABLE* t, uint32_t count)
{
    if (count <= t->capacity && t->data)
        return true;
    std::free(t->data);
    t->data = static_cast<int16_t*>(std::malloc(std::max<size_t>(size_t(count) * t->element_size, 2)));
    t->capacity = t->data ? count : 0;
    return t->data != nullptr;
}

// Overwrites the data pointers without freeing them, so it is meant for fresh memory. Table i
// holds type i + 1, and the readers and writers index by that rule.
void init_tables(XW_TYPED_TABLE* tables)
{
    for (int i = 0; i < XW_TABLE_TYPES; ++i) {
        tables[i] = XW_TYPED_TABLE{};
        tables[i].type = uint16_t(i + 1);
        tables[i].element_size = uint16_t(XWElementSize(i + 1));
    }
}

// Type and element size are kept, so the tables can be filled again without another init_tables.
void free_tables(XW_TYPED_TABLE* tables)
{
    for (int i = 0; i < XW_TABLE_TYPES; ++i) {
        std::free(tables[i].data);
        tables[i].data = nullptr;
        tables[i].count = 0;
        tables[i].capacity = 0;
    }
}

void free_pairs(XW_PAIR_SOURCE* source)
{
    for (XW_PAIR_TABLE& t : source->pairs) {
        std::free(t.first);
        std::free(t.second);
        t = XW_PAIR_TABLE{};
    }
    // Serial 0 marks a character without a source database; the remapping code tests for it.
    source->database = 0;
}

// Takes a private copy, so the character's references can still be resolved after the database's
// own pair tables change. The serial is set last: if memory runs out, the source still reads as
// none.
bool copy_pairs(const XW_DATABASE* db, XW_PAIR_SOURCE* source)
{
    free_pairs(source);
    for (int k = 0; k < 2; ++k) {
        const XW_PAIR_TABLE& from = db->pairs[k];
        XW_PAIR_TABLE& to = source->pairs[k];
        const int count = std::max<int>(from.count, 0);
        if (!XWGrowPairs(&to, count))
            return false;
        if (count) {
            std::memcpy(to.first, from.first, size_t(count) * sizeof(int16_t));
            std::memcpy(to.second, from.second, size_t(count) * sizeof(int16_t));
        }
        to.count = int16_t(count);
    }
    source->database = db->serial;
    return true;
}

// Decodes section 4 into the typed tables. Counts are cleared first, so types absent from this
// record end up empty although their buffers remain. If a type occurs twice, the later item
// replaces the earlier one.
int read_tables(const XW_DATABASE* db, const uint8_t* section, uint32_t length, XW_CHAR* ch)
{
    for (XW_TYPED_TABLE& t : ch->tables)
        t.count = 0;
    if (length <= ITEM_HEAD)
        return XW_OK;
    const bool head_counted = db->version >= XW_VERSION;
    // An item that runs past the section ends the scan: nothing after it can
    // be placed.
    for (uint64_t at = ITEM_HEAD; at + 2 <= length;) {
        uint16_t type = 0;
        db->XWGet16(&type, section + at);
        if (type == 0 || type > XW_TABLE_TYPES) {
            // A word that is no known type is stepped over two bytes at a time, which also passes
            // zero padding between items.
            at += 2;
            continue;
        }
        if (at + ITEM_HEAD > length)
            break;
        uint16_t size = 0;
        db->XWGet16(&size, section + at + 2);
        at += ITEM_HEAD;
        if (head_counted) {
            if (size < ITEM_HEAD)
                break;
            // From XW_VERSION on, the size word includes the item head. For type 4, with 6-byte
            // elements, a size word of 16 leaves 12 bytes, so 2 elements.
            size = uint16_t(size - ITEM_HEAD);
        }
        if (at + size > length)
            break;
        XW_TYPED_TABLE& t = ch->tables[type - 1];
        const uint32_t count = size / t.element_size;
        if (!grow_table(&t, count))
            return XW_ERR_MEMORY;
        // Only whole elements are taken: the buffer holds count elements.
        const uint32_t words = count * t.element_size / 2;
        for (uint32_t w = 0; w < words; ++w)
            t.data[w] = XWReadInt16(db, section + at + 2 * w);
        t.count = uint16_t(count);
        // Advances by the stated size, not by the words taken, so a trailing partial element is
        // passed over as well.
        at += size;
    }
    return XW_OK;
}

bool finite_all(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool fits(double v) { return std::fabs(std::round(v)) <= MAX_PACKED; }

// The smallest scale from the largest magnitude on that keeps the metrics,
// the box and every packed point within 16 bits.
int char_scale(const XW_CHAR* ch, int* scale)
{
    const double xmin = ch->xmin, xmax = ch->xmax, ymin = ch->ymin, ymax = ch->ymax;
    if (!finite_all({ch->advance, ch->lsb, xmin, xmax, ymin, ymax}))
        return XW_ERR_CAPACITY;
    // The spans get 2 added because a packed magnitude is the distance from the box edge plus 1,
    // with room for rounding.
    double m = std::max({std::fabs(double(ch->advance)), std::fabs(double(ch->lsb)), std::fabs(xmin), std::fabs(xmax),
                         std::fabs(ymin), std::fabs(ymax), xmax - xmin + 2, ymax - ymin + 2});
    // Starting guess: for a largest magnitude of 40000, 40000.5 / 32768 truncates to 1, so the
    // search starts at scale 2, where 40000 becomes 20000.
    const double first = std::trunc((m + 0.5) / 32768) + 1;
    if (first > MAX_SCALE)
        return XW_ERR_CAPACITY;
    // The guess is confirmed against every metric and point after rounding, and raised by one
    // until all of them fit.
    for (int s = int(first); s <= MAX_SCALE; ++s) {
        bool ok = fits(ch->advance / s) && fits(ch->lsb / s) && fits(xmin / s) && fits(xmax / s) &&
                  fits(ymin / s) && fits(ymax / s);
        for (uint32_t i = 0; ok && i < ch->point_count; ++i)
            ok = fits(ch->x[i] / s - xmin / s + 1) && fits(ch->y[i] / s - ymin / s + 1);
        if (ok) {
            *scale = s;
            return XW_OK;
        }
    }
    return XW_ERR_CAPACITY;
}

// Relies on tables_size having accepted the same tables, since neither the buffer nor the 16-bit
// item size is checked here.
int write_tables(XW_DATABASE* db, const XW_TYPED_TABLE* tables, uint8_t* at)
{
    const uint16_t head = db->version >= XW_VERSION ? ITEM_HEAD : 0;
    for (int i = 0; i < XW_TABLE_TYPES; ++i) {
        const XW_TYPED_TABLE& t = tables[i];
        if (!t.count)
            continue;
        const uint32_t bytes = uint32_t(t.count) * t.element_size;
        // The inner call runs first, so the type word precedes the size word.
        at = db->XWPut16(uint16_t(bytes + head), db->XWPut16(t.type, at));
        for (uint32_t w = 0; w < bytes / 2; ++w)
            at = db->XWPut16(uint16_t(t.data[w]), at);
    }
    return XW_OK;
}

// Bytes of section 4 for the tables; 0 when an item would not fit its
// 16-bit size.
uint64_t tables_size(const XW_DATABASE* db, const XW_TYPED_TABLE* tables)
{
    const uint64_t head = db->version >= XW_VERSION ? ITEM_HEAD : 0;
    uint64_t size = ITEM_HEAD;
    for (int i = 0; i < XW_TABLE_TYPES; ++i) {
        const uint64_t bytes = uint64_t(tables[i].count) * tables[i].element_size;
        if (!bytes)
            continue;
        if (tables[i].count > tables[i].capacity || !tables[i].data)
            return 0;
        if (bytes + head > UINT16_MAX)
            return 0;
        // The 4 head bytes take up space in every version; the version only decides whether the
        // item's size word counts them.
        size += bytes + ITEM_HEAD;
    }
    return size;
}

}  // namespace

int XWElementSize(int type) { return shape_of(type).size; }

// Both arrays get room for at least one entry, so their pointers are never null in a new
// character. The zeroed allocation lets the failure path free a half-built one.
XW_CHAR* XWNewChar(int contour_capacity, int point_capacity)
{
    auto* ch = static_cast<XW_CHAR*>(std::calloc(1, sizeof(XW_CHAR)));
    if (!ch)
        return nullptr;
    init_tables(ch->tables);
    if (!grow_contours(ch, std::max(contour_capacity, 1)) || !grow_points(ch, std::max(point_capacity, 1))) {
        XWDeleteStructuredChar(&ch);
        return nullptr;
    }
    return ch;
}

// Releases what the character owns but not the structure itself. Pointers and capacities are reset
// together, so the growers can fill it again.
void XWFreeChar(XW_CHAR* ch)
{
    if (!ch)
        return;
    std::free(ch->contours);
    std::free(ch->kinds);
    std::free(ch->x);
    std::free(ch->y);
    ch->contours = nullptr;
    ch->kinds = nullptr;
    ch->x = ch->y = nullptr;
    ch->contour_capacity = ch->point_capacity = 0;
    ch->contour_count = 0;
    ch->point_count = 0;
    free_tables(ch->tables);
    free_pairs(&ch->source);
}

void XWDeleteStructuredChar(XW_CHAR** ch)
{
    if (!ch || !*ch)
        return;
    XWFreeChar(*ch);
    std::free(*ch);
    *ch = nullptr;
}

int XWCharHasTables(const XW_CHAR* ch)
{
    for (const XW_TYPED_TABLE& t : ch->tables)
        if (t.count)
            return 1;
    return 0;
}

// The character is created on first use and kept in the database, which the caller must not free
// separately. Returns null when memory runs out.
XW_CHAR* XWHandleChar(XW_DATABASE* db)
{
    if (!db->character)
        db->character = XWNewChar(1, 1);
    return db->character;
}

// Section 1 holds the key of K bytes, the total length, a zero word, the point count at K + 6, six
// metrics from K + 10 and the scale at K + 22, hence the minimum of K + 24 bytes.
int XWReadChar(const XW_DATABASE* db, XW_CHAR* ch)
{
    const XW_RECORD_BLOCK& r = db->read_block;
    const uint32_t K = db->key_width;
    for (int s = 0; s < XW_SECTIONS; ++s)
        if (!r.section[s])
            return XW_ERR_RECORD_LENGTH;
    if (r.length[0] < K + 24 || r.length[1] < 4 || r.length[2] < 4 || r.length[3] < 4)
        return XW_ERR_RECORD_LENGTH;
    const uint8_t* s1 = r.section[0];
    const uint32_t points = XWReadUInt32(db, s1 + K + 6);
    const uint64_t contours = (r.length[1] - 4) / CONTOUR_BYTES;
    // The count of section 1 must be held by section 3 before it sizes anything.
    if (points > (r.length[2] - 4) / POINT_BYTES)
        return XW_ERR_RECORD_LENGTH;
    if (!copy_pairs(db, &ch->source) || !grow_contours(ch, int64_t(contours)) || !grow_points(ch, points))
        return XW_ERR_MEMORY;
    // Two-byte keys are sign-extended, so 0xFFFF becomes 0xFFFFFFFF; four-byte keys are taken as
    // they are.
    ch->number = K == 2 ? uint32_t(int32_t(XWReadInt16(db, s1))) : XWReadUInt32(db, s1);
    ch->point_count = points;
    const int64_t s = XWReadInt16(db, s1 + K + 22);
    const int64_t adv = XWReadInt16(db, s1 + K + 10), lsb = XWReadInt16(db, s1 + K + 12);
    const int64_t xmin_s = XWReadInt16(db, s1 + K + 14), xmax_s = XWReadInt16(db, s1 + K + 16);
    const int64_t ymin_s = XWReadInt16(db, s1 + K + 18), ymax_s = XWReadInt16(db, s1 + K + 20);
    const int64_t x0 = xmin_s * s;
    ch->advance = float(adv * s);
    ch->lsb = float(lsb * s);
    // The box is moved so that its left edge is 0. With scale 2, advance 300, lsb 20, xmin 10 and
    // xmax 260, the width becomes 500 and rsb is 600 - 40 - 500 = 60.
    ch->xmin = 0;
    ch->xmax = ch->width = float(xmax_s * s - x0);
    ch->rsb = float(adv * s - lsb * s - (xmax_s * s - x0));
    ch->ymin = float(ymin_s * s);
    ch->ymax = float(ymax_s * s);

    const uint8_t* p = r.section[1] + 4;
    for (uint64_t c = 0; c < contours; ++c, p += CONTOUR_BYTES) {
        const int64_t first = XWReadUInt32(db, p);
        uint16_t count = 0;
        db->XWGet16(&count, p + 10);
        // The record stores first index and count, memory keeps the last index: first 4 with count
        // 3 gives last 6.
        const int64_t last = first + count - 1;
        if (last > INT32_MAX)
            return XW_ERR_RECORD_LENGTH;
        ch->contours[c] = XW_CONTOUR{int32_t(last), XWReadInt16(db, p + 4), XWReadInt16(db, p + 6), XWReadInt16(db, p + 8)};
    }
    ch->contour_count = int(contours);
    p = r.section[2] + 4;
    for (uint32_t i = 0; i < points; ++i, p += POINT_BYTES) {
        const int16_t X = XWReadInt16(db, p), Y = XWReadInt16(db, p + 2);
        ch->kinds[i] = XWPointKind(X, Y);
        // Undoes the packing: magnitudes start at 1 because a zero could not carry a sign. With
        // scale 2 and ymin_s -100, a Y magnitude of 51 gives 2 * (51 - 1 - 100) = -100.
        ch->x[i] = float(s * (std::abs(int64_t(X)) - 1 + xmin_s));
        ch->y[i] = float(s * (std::abs(int64_t(Y)) - 1 + ymin_s));
    }
    if (int rc = read_tables(db, r.section[3], r.length[3], ch))
        return rc;
    ch->loaded = 1;
    return XW_OK;
}

// Equal pairs share a row: the table is searched from the start and a new row is appended only
// when none matches. Existing rows keep their numbers, so references already stored stay valid.
int XWFindOrAddPair(XW_PAIR_TABLE* table, int16_t first, int16_t second, int* row)
{
    for (int i = 0; i < table->count; ++i)
        if (table->first[i] == first && table->second[i] == second) {
            *row = i;
            return XW_OK;
        }
    if (table->count >= table->capacity && !XWGrowPairs(table, table->capacity + XW_PAIR_GROWTH))
        return XW_ERR_MEMORY;
    table->first[table->count] = first;
    table->second[table->count] = second;
    *row = table->count;
    table->count = int16_t(table->count + 1);
    return XW_OK;
}

// Builds in copy the character's tables with references renumbered for target, adding pairs there
// as needed. On success the caller owns copy and must free it; on failure it is already freed.
// Without a source database, tables that hold references are left out.
int XWRemapTables(const XW_CHAR* ch, XW_DATABASE* target, XW_TYPED_TABLE* copy)
{
    init_tables(copy);
    const XW_PAIR_TABLE* from = ch->source.database ? ch->source.pairs : nullptr;
    for (int i = 0; i < XW_TABLE_TYPES; ++i) {
        const XW_TYPED_TABLE& t = ch->tables[i];
        XW_TYPED_TABLE& out = copy[i];
        const TableShape shape = shape_of(t.type);
        if (!t.count)
            continue;
        const bool refers = shape.fort >= 0 || shape.fogl >= 0;
        if (refers && !from)
            continue;
        if (!grow_table(&out, t.count)) {
            free_tables(copy);
            return XW_ERR_MEMORY;
        }
        const int words = t.element_size / 2;
        uint16_t kept = 0;
        for (uint32_t e = 0; e < t.count; ++e) {
            // Writes at the kept position, so the next element overwrites one that was dropped.
            int16_t* element = out.data + kept * words;
            std::memcpy(element, t.data + e * words, size_t(words) * sizeof(int16_t));
            // An element whose reference lies outside the source table is
            // dropped whole; the others close up.
            const uint16_t fort = shape.fort >= 0 ? uint16_t(element[shape.fort]) : uint16_t(XW_NO_REFERENCE);
            const uint16_t fogl = shape.fogl >= 0 ? uint16_t(element[shape.fogl]) : uint16_t(XW_NO_REFERENCE);
            const bool fortCopied = fort == XW_NO_REFERENCE;
            // FOGL rows below XW_FIXED_FOGL_ROWS keep their number and are not looked up in either
            // pair table.
            const bool foglCopied = fogl == XW_NO_REFERENCE || fogl < XW_FIXED_FOGL_ROWS;
            // Both references are checked before either is added, so a dropped element leaves no
            // new pair in the target.
            if ((!fortCopied && fort >= from[0].count) || (!foglCopied && fogl >= from[1].count))
                continue;
            int row = 0;
            if (!fortCopied) {
                if (XWFindOrAddPair(&target->pairs[0], from[0].first[fort], from[0].second[fort], &row)) {
                    free_tables(copy);
                    return XW_ERR_MEMORY;
                }
                element[shape.fort] = int16_t(row);
            }
            if (!foglCopied) {
                if (XWFindOrAddPair(&target->pairs[1], from[1].first[fogl], from[1].second[fogl], &row)) {
                    free_tables(copy);
                    return XW_ERR_MEMORY;
                }
                element[shape.fogl] = int16_t(row);
            }
            ++kept;
        }
        out.count = kept;
    }
    return XW_OK;
}

// Packs the character into db's write block without saving it. The character itself is changed on
// the way: points are rounded, the box is recomputed and x is shifted to start at 0. These
// changes, and pairs added to db, remain if a later step fails.
int XWWriteChar(XW_CHAR* ch, XW_DATABASE* db)
{
    const uint32_t K = db->key_width;
    const uint32_t n = ch->point_count;
    if (n > uint32_t(std::max(ch->point_capacity, 0)) || ch->contour_count < 0 ||
        ch->contour_count > ch->contour_capacity)
        return XW_ERR_CAPACITY;

    // Tables first: a character read from another database brings references
    // into that database's pair tables.
    XW_TYPED_TABLE remapped[XW_TABLE_TYPES];
    init_tables(remapped);
    const XW_TYPED_TABLE* tables = ch->tables;
    uint64_t size4 = tables_size(db, tables);
    // References are already right when the character came from this same database, so its tables
    // are then written unchanged.
    if (size4 > ITEM_HEAD && ch->source.database && ch->source.database != db->serial) {
        if (int rc = XWRemapTables(ch, db, remapped))
            return rc;
        tables = remapped;
        size4 = tables_size(db, tables);
    }
    // Frees the remapped tables on every return below; when no remapping took place it frees null
    // pointers.
    struct Release {
        XW_TYPED_TABLE* t;
        ~Release() { free_tables(t); }
    } release{remapped};
    if (size4 == 0)
        return XW_ERR_CAPACITY;

    // Contours: each one's point count from its last index and the last
    // index of the one before it.
    int32_t previous = -1;
    for (int c = 0; c < ch->contour_count; ++c) {
        // Starting from -1, last indexes 3 and 6 give counts 4 and 3. An index that goes backwards
        // gives a negative count and is refused, as is a count beyond its 16-bit field.
        const int64_t count = int64_t(ch->contours[c].last) - previous;
        if (count < 0 || count > UINT16_MAX)
            return XW_ERR_CAPACITY;
        previous = ch->contours[c].last;
    }

    for (uint32_t i = 0; i < n; ++i) {
        if (!finite_all({ch->x[i], ch->y[i]}))
            return XW_ERR_CAPACITY;
        ch->x[i] = std::round(ch->x[i]);
        ch->y[i] = std::round(ch->y[i]);
    }
    ch->point_count = n;
    float taken = ch->xmax;
    if (n) {
        // The minimum starts from the old maximum and the reverse, so a wide old box does not hide
        // the points: with an old box of 0 to 600 and points from 100 to 500, the result is 100 to
        // 500.
        float xmin = ch->xmax, xmax = ch->xmin, ymin = ch->ymax, ymax = ch->ymin;
        for (uint32_t i = 0; i < n; ++i) {
            xmin = std::min(xmin, ch->x[i]), xmax = std::max(xmax, ch->x[i]);
            ymin = std::min(ymin, ch->y[i]), ymax = std::max(ymax, ch->y[i]);
        }
        ch->xmin = xmin, ch->xmax = xmax, ch->ymin = ymin, ch->ymax = ymax;
        taken = xmin;
    }
    // Without points, taken is the old xmax, so the box collapses to zero width. Advance, lsb and
    // the y values are not shifted.
    if (taken != 0) {
        ch->xmin = 0;
        ch->xmax -= taken;
        for (uint32_t i = 0; i < n; ++i)
            ch->x[i] -= taken;
    }
    // The scale must be found after the shift, since it is tested against the final box and
    // points.
    int s = 1;
    if (int rc = char_scale(ch, &s))
        return rc;

    const uint64_t sizes[XW_SECTIONS] = {db->section1_size, uint64_t(CONTOUR_BYTES) * uint64_t(ch->contour_count) + 4,
                                         uint64_t(POINT_BYTES) * n + 4, size4};
    const uint64_t total = sizes[0] + sizes[1] + sizes[2] + sizes[3];
    if (total > UINT32_MAX)
        return XW_ERR_CAPACITY;
    XW_RECORD_BLOCK& w = db->write_block;
    for (int k = 0; k < XW_SECTIONS; ++k) {
        if (int rc = XWReserveSection(&w, k, uint32_t(sizes[k])))
            return rc;
        // Clearing first leaves zeros in any part of section 1 beyond the fields written below.
        std::memset(w.section[k], 0, size_t(sizes[k]));
        w.length[k] = uint32_t(sizes[k]);
        // Sections 2 to 4 open with their own length, while section 1 carries the total of all
        // four.
        if (k > 0)
            db->XWPut32(uint32_t(sizes[k]), w.section[k]);
    }
    write_tables(db, tables, w.section[3] + ITEM_HEAD);

    uint8_t* p = w.section[1] + 4;
    int32_t first = 0;
    for (int c = 0; c < ch->contour_count; ++c) {
        const XW_CONTOUR& e = ch->contours[c];
        p = db->XWPut32(uint32_t(first), p);
        p = db->XWPut16(uint16_t(e.direction), p);
        p = db->XWPut16(uint16_t(e.depth), p);
        p = db->XWPut16(uint16_t(e.reserved), p);
        p = db->XWPut16(uint16_t(e.last - first + 1), p);
        first = e.last + 1;
    }

    p = w.section[0];
    p = K == 2 ? db->XWPut16(uint16_t(ch->number), p) : db->XWPut32(ch->number, p);
    p = db->XWPut32(uint32_t(total), p);
    // The inner call runs first and puts the zero word ahead of the point count, which thus lands
    // at K + 6 where XWReadChar expects it.
    p = db->XWPut32(n, db->XWPut16(0, p));
    for (float v : {ch->advance, ch->lsb, ch->xmin, ch->xmax, ch->ymin, ch->ymax})
        p = db->XWPut16(uint16_t(int16_t(std::round(double(v) / s))), p);
    db->XWPut16(uint16_t(s), p);

    p = w.section[2] + 4;
    const double xmin = ch->xmin, ymin = ch->ymin;
    // Scales above 1 lose precision: at scale 2 with xmin 0, x = 5 packs as round(2.5 + 1) = 4 and
    // reads back as 2 * (4 - 1) = 6.
    for (uint32_t i = 0; i < n; ++i)
        p = XWPutPoint(db, p, ch->kinds[i], int(std::round(ch->x[i] / s - xmin / s + 1)),
                  int(std::round(ch->y[i] / s - ymin / s + 1)));
    return XW_OK;
}

// Reads go from the first database into the second one's character; writes take the first one's
// character and store it in the second. Delete needs just the first. An operation code outside the
// range does nothing and returns XW_OK.
int XWRecordOp(const int* op, uint32_t* number, XW_DATABASE** first, XW_DATABASE** second)
{
    if (!op || *op < XW_RECORD_READ || *op > XW_RECORD_PREV)
        return XW_OK;
    XW_DATABASE* a = first ? *first : nullptr;
    XW_DATABASE* b = second ? *second : nullptr;
    if (!a || !number)
        return XW_ERR_NOT_FOUND;
    XW_INDEX_REF ref{};
    switch (*op) {
    case XW_RECORD_READ:
    case XW_RECORD_NEXT:
    case XW_RECORD_PREV: {
        if (!b)
            return XW_ERR_NOT_FOUND;
        // Works on a copy, so the caller's number changes only when the whole read succeeds.
        // Locating, loading the read block and decoding must run in this order.
        uint32_t n = *number;
        int rc = *op == XW_RECORD_READ   ? GetActXWChar(a, n, &ref)
                 : *op == XW_RECORD_NEXT ? XWNextChar(a, &n, &ref)
                                         : XWPrevChar(a, &n, &ref);
        if (rc == XW_OK)
            rc = GetXWChar(a, ref);
        XW_CHAR* ch = rc == XW_OK ? XWHandleChar(b) : nullptr;
        if (rc == XW_OK && !ch)
            rc = XW_ERR_MEMORY;
        if (rc == XW_OK)
            rc = XWReadChar(a, ch);
        if (rc == XW_OK)
            *number = n;
        return rc;
    }
    case XW_RECORD_DELETE:
        return XWDeleteChar(a, *number);
    default: {
        if (!b)
            return XW_ERR_NOT_FOUND;
        // Tested before packing, because XWWriteChar would already alter the character and the
        // target's pair tables.
        if (b->mode == XW_MODE_READ)
            return XW_ERR_READ_ONLY;
        XW_CHAR* ch = XWHandleChar(a);
        if (!ch)
            return XW_ERR_MEMORY;
        if (int rc = XWWriteChar(ch, b))
            return rc;
        return SaveXWChar(b, *op, number);
    }
    }
}
