/*
 * Opens, reads, writes and closes font files through one handle, in two storage forms picked by a
 * two-letter kind. Record files are held in f->image and worked through the rec_ calls, with
 * f->data carrying one character's coded words between file and buffer; databases go through the
 * XW calls on f->database. A non-null f->path marks the handle as open, and a set f->database then
 * selects the database branch. An open handle holds a slot in the shared pxb_units table until
 * pxb_close gives it back.
 */
#include "pxb_file.h"

#include "pxb_contour.h"
#include "pxb_db_char.h"
#include "pxb_rec.h"
#include "pxb_rec_coding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// A null slot is free, UNIT_TAKEN is reserved without a stream, and another value is a stream that
// the table owns and closes. Slot 0 is never handed out, because alloc_unit uses 0 both as the
// request for any unit and as its failure result.
FILE* pxb_units[PXB_FILE_UNITS];

namespace {

enum : int { PXB_FONT_HEADER_SCRATCH = 100 };

// Marks the slot of a unit that is taken but keeps no stream of its own.
FILE* const UNIT_TAKEN = reinterpret_cast<FILE*>(uintptr_t(1));

// Returns a usable unit without reserving it; the caller has to fill the slot. A request from 1 to
// PXB_FILE_UNITS - 1 gets that very unit or 0 if it is taken, with no fallback to another. A
// request of 0 takes the highest free unit, and any other number yields 0.
int alloc_unit(int unit)
{
    if (unit >= 1 && unit < PXB_FILE_UNITS)
        return pxb_units[unit] ? 0 : unit;
    if (unit != 0)
        return 0;
    for (int u = PXB_FILE_UNITS - 1; u >= 1; --u)
        if (!pxb_units[u])
            return u;
    return 0;
}

void free_unit(PXB_FILE* f)
{
    if (f->unit >= 1 && f->unit < PXB_FILE_UNITS) {
        // UNIT_TAKEN is a marker and not a real stream, so it must not reach fclose.
        if (pxb_units[f->unit] && pxb_units[f->unit] != UNIT_TAKEN)
            std::fclose(pxb_units[f->unit]);
        pxb_units[f->unit] = nullptr;
    }
    f->unit = 0;
}

// Ignores the case of the file's kind, but the literal passed in must be lower case. Only two
// characters count.
bool kind_is(const PXB_FILE* f, const char* kind)
{
    return std::tolower(static_cast<unsigned char>(f->kind[0])) == kind[0] &&
           std::tolower(static_cast<unsigned char>(f->kind[1])) == kind[1];
}

bool is_record_kind(const PXB_FILE* f) { return kind_is(f, "be") || kind_is(f, "xq") || kind_is(f, "sc"); }
bool is_database_kind(const PXB_FILE* f) { return kind_is(f, "xw") || kind_is(f, "xv"); }

// Drops what belongs to the open file. The point block of one character is
// the handle's, kept for the next file opened through it (it is large, and
// a handle is often reopened), and freed only with the handle.
void release(PXB_FILE* f, bool with_data = false)
{
    std::free(f->image);
    f->image = nullptr;
    f->image_size = 0;
    // The point block survives a close, so open_record_file can skip its allocation on the next
    // open.
    if (with_data) {
        std::free(f->data);
        f->data = nullptr;
        f->data_size = 0;
    }
    // Clearing the path is what turns the handle back into a closed one for the other functions.
    std::free(f->path);
    f->path = nullptr;
    f->char_count = 0;
    f->file_words = 0;
}

int open_record_file(PXB_FILE* f, int mode)
{
    if (!f->data) {
        f->data = static_cast<int16_t*>(std::calloc(PXB_FILE_DATA_WORDS, sizeof(int16_t)));
        if (!f->data)
            return PXB_ERR_MEMORY;
        f->data_size = PXB_FILE_DATA_WORDS;
    }
    const bool update = mode == PXB_OPEN_UPDATE || mode == PXB_OPEN_UPDATE_CREATE;
    const bool create = mode == PXB_OPEN_UPDATE_CREATE || mode == PXB_OPEN_READ_CREATE;
    f->read_only = !update;
    // A missing file is created only in the two create modes, and the handle is then writable even
    // if the mode was PXB_OPEN_READ_CREATE. An existing file opened in that same mode stays
    // read-only.
    if (access(f->path, F_OK) != 0) {
        if (!create)
            return PXB_REC_MISSING;
        FILE* stream = std::fopen(f->path, "w+b");
        if (!stream)
            return PXB_REC_BAD_UNIT;
        // The stream is registered before the header is made, so that if a later step fails,
        // free_unit in pxb_open finds it and closes it.
        pxb_units[f->unit] = stream;
        f->read_only = false;
        if (int s = rec_new_header(f, f->path, f->kind))
            return s;
    } else {
        if (access(f->path, R_OK) != 0 || (update && access(f->path, W_OK) != 0))
            return PXB_REC_NO_ACCESS;
        // Neither mode truncates the file, unlike the "w+b" used for a new one.
        FILE* stream = std::fopen(f->path, update ? "r+b" : "rb");
        if (!stream)
            return PXB_REC_MISSING;
        pxb_units[f->unit] = stream;
        if (int s = rec_load(f, stream))
            return s;
        int16_t* w = f->image;
        // Fills in missing header words in the loaded image. Word 60 must come first because the
        // other three derive from it: with 1000 there, word 59 becomes 666, word 61 becomes 500
        // and word 62 becomes 250. Values already set are kept.
        if (w[60] <= 0)
            w[60] = 1000;
        if (w[59] == 0)
            w[59] = int16_t(w[60] * 2 / 3);
        if (w[61] == 0)
            w[61] = int16_t(w[60] / 2);
        if (w[62] == 0)
            w[62] = int16_t(w[60] / 4);
    }
    f->char_count = f->image[58];
    return 0;
}

int open_database(PXB_FILE* f, int mode)
{
    const bool update = mode == PXB_OPEN_UPDATE || mode == PXB_OPEN_UPDATE_CREATE;
    const bool create = mode == PXB_OPEN_UPDATE_CREATE || mode == PXB_OPEN_READ_CREATE;
    f->cache_size = PXB_FILE_CACHE_BYTES;
    int op = update ? XW_OP_OPEN_UPDATE : XW_OP_OPEN_READ;
    f->read_only = !update;
    // Creation replaces the open operation only when the file is absent; an existing one is opened
    // for reading or update as the mode says.
    if (create && access(f->path, F_OK) != 0) {
        op = XW_OP_CREATE;
        f->read_only = false;
    }
    int status = 0;
    XWFileOp(&op, &f->database, f->path, &f->cache_size, &status);
    // Success without a database counts as failure, since the rest of the code tells a database
    // from a record file by this pointer alone.
    if (status == 0 && !f->database)
        status = PXB_ERR_MEMORY;
    if (status)
        return status;
    f->char_count = int(std::min<uint32_t>(f->database->char_count, INT32_MAX));
    return 0;
}

int close_database(PXB_FILE* f)
{
    int op = XW_OP_CLOSE, status = 0;
    XWFileOp(&op, &f->database, f->path, &f->cache_size, &status);
    f->database = nullptr;
    f->cache_size = 0;
    return status;
}

RecCoding coding_of(const PXB_FILE* f) { return kind_is(f, "be") ? REC_CODING_BE : REC_CODING_XQ; }

int outline_kind_of(const PXB_FILE* f) { return kind_is(f, "be") ? PXB_OUTLINE_CUBIC : PXB_OUTLINE_SORDAN; }

// Copies a fixed-width field without its leading blanks and its trailing blanks or zero bytes. The
// out buffer needs width + 1 bytes, as a full field is followed by the terminator; an all-blank
// field gives an empty string.
void trimmed(char* out, const char* in, int width)
{
    int a = 0, b = width;
    while (a < b && in[a] == ' ')
        ++a;
    while (b > a && (in[b - 1] == ' ' || in[b - 1] == '\0'))
        --b;
    std::memcpy(out, in + a, size_t(b - a));
    out[b - a] = '\0';
}

// Writes exactly width bytes and no terminator: longer text is cut, shorter text is filled with
// blanks. "Ab" in a field of 12 becomes those two letters and ten blanks.
void padded(char* out, const char* in, int width)
{
    size_t len = std::min(std::strlen(in), size_t(width));
    std::memset(out, ' ', size_t(width));
    std::memcpy(out, in, len);
}

}  // namespace

// Forgets the slots without closing their streams, so it belongs before the first open and not
// between opens.
void pxb_init_units() { std::fill(std::begin(pxb_units), std::end(pxb_units), nullptr); }

// Null covers a free slot, a reserved one and a number out of range alike, so it can't be used to
// test whether a unit is free.
FILE* pxb_unit_stream(int unit)
{
    if (unit < 1 || unit >= PXB_FILE_UNITS || pxb_units[unit] == UNIT_TAKEN)
        return nullptr;
    return pxb_units[unit];
}

void pxb_set_unit_stream(int unit, FILE* stream)
{
    if (unit < 1 || unit >= PXB_FILE_UNITS)
        return;
    // Going through pxb_unit_stream turns UNIT_TAKEN into null, so the marker is never closed.
    // Setting the same stream again leaves it open.
    if (FILE* old = pxb_unit_stream(unit); old && old != stream)
        std::fclose(old);
    // A null stream reserves the unit instead of freeing it.
    pxb_units[unit] = stream ? stream : UNIT_TAKEN;
}

// Overwrites the whole handle and frees nothing, so it is for new handles only; one that has been
// opened must go through pxb_file_delete or pxb_close. A unit of 0 lets pxb_open choose.
void pxb_file_init(PXB_FILE* f, int unit)
{
    if (!f)
        return;
    *f = PXB_FILE{};
    f->mode = ' ';
    f->kind[0] = f->kind[1] = ' ';
    f->unit = unit;
}

PXB_FILE* pxb_file_new(int unit)
{
    auto* f = static_cast<PXB_FILE*>(std::calloc(1, sizeof(PXB_FILE)));
    pxb_file_init(f, unit);
    return f;
}

void pxb_file_delete(PXB_FILE** f)
{
    if (!f || !*f)
        return;
    // Closing comes first because it still needs the path and database; the release after it frees
    // the point block that a close leaves in place.
    pxb_close(*f);
    release(*f, true);
    std::free(*f);
    *f = nullptr;
}

// Writes three bytes into kind and keeps the letter case. Without a suffix, or with a bare dot at
// the end, the result stays "be". "font.sc" gives "sc", and a one-letter suffix is filled up with
// a blank.
void pxb_kind_from_path(const char* path, char* kind)
{
    kind[0] = 'b', kind[1] = 'e', kind[2] = '\0';
    // The suffix of the file's own name: a dot in a folder's name is none.
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* name = slash ? slash + 1 : path;
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot || !dot[1])
        return;
    kind[0] = dot[1];
    kind[1] = dot[2] ? dot[2] : ' ';
}

int pxb_open(PXB_FILE* f, const char* path, const char* kind, int mode)
{
    if (!f || !path)
        return PXB_ERR_MEMORY;
    // The close also resets f->unit to 0, so a handle reopened while still open gets whichever
    // unit is free, not its former number.
    if (f->path)
        pxb_close(f);
    f->path = strdup(path);
    if (!f->path)
        return f->status = PXB_ERR_MEMORY;
    if (kind) {
        // The second character is read only if the first is not the terminator, so an empty kind
        // becomes two blanks and ends in PXB_ERR_FILE_KIND.
        f->kind[0] = kind[0] ? kind[0] : ' ';
        f->kind[1] = kind[0] && kind[1] ? kind[1] : ' ';
    } else {
        pxb_kind_from_path(path, f->kind);
    }
    f->kind[2] = '\0';
    const char preset = f->mode;
    int status;
    int unit = alloc_unit(f->unit);
    if (unit == 0) {
        status = PXB_ERR_NO_UNIT;
    } else if (is_record_kind(f)) {
        f->unit = unit;
        // Reserves the slot before opening. A record file soon replaces the marker with its
        // stream, while a database keeps it for as long as it is open.
        pxb_units[unit] = UNIT_TAKEN;
        status = open_record_file(f, mode);
    } else if (is_database_kind(f)) {
        f->unit = unit;
        pxb_units[unit] = UNIT_TAKEN;
        status = open_database(f, mode);
    } else {
        status = PXB_ERR_FILE_KIND;
    }
    // On failure the slot is given back and the path dropped, so the handle reads as closed, with
    // the reason kept in f->status. When no unit was free, f->unit keeps the number asked for.
    if (status) {
        if (unit && f->unit == unit)
            free_unit(f);
        release(f);
        f->mode = preset;
    }
    return f->status = status;
}

int pxb_flush(PXB_FILE* f)
{
    if (!f)
        return PXB_ERR_MEMORY;
    // A closed handle has nothing to write, which counts as success, whereas a read-only record
    // file is reported as a failed write.
    if (!f->path)
        return f->status = 0;
    if (f->database) {
        int op = XW_OP_FLUSH, status = 0;
        XWFileOp(&op, &f->database, f->path, &f->cache_size, &status);
        return f->status = status;
    }
    if (f->read_only)
        return f->status = PXB_REC_WRITE_FAILED;
    return f->status = rec_write_back(f);
}

int pxb_close(PXB_FILE* f)
{
    if (!f)
        return PXB_ERR_MEMORY;
    f->status = 0;
    if (!f->path)
        return 0;
    // The database must be closed before release, which frees the path handed to XWFileOp. A
    // record file is not written back here, so header changes made in the image need pxb_flush
    // first.
    const int status = f->database ? close_database(f) : 0;
    free_unit(f);
    release(f);
    f->mode = ' ';
    return f->status = status;
}

// Fetches character n, or with next set the one that follows n, into the buffer. For record files
// rec_char brings header, contour table and coded words, and a decoder then turns f->data into
// points. The number found ends up in b->char_number, so a caller can walk a file by passing it
// back with next set, starting from -1.
int pxb_read_char(PXB_FILE* f, PXB_BUFFER* b, int n, int next)
{
    if (!f)
        return PXB_ERR_NO_FILE;
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    if (!f->path) {
        status = PXB_REC_READ_FAILED;
    } else if (f->database) {
        const int contours = b->contour_table_size, points = b->capacity;
        // Takes the starting number and returns the one XWCharOp leaves behind; the outcome goes
        // into the outer status, which must be checked before that number is used.
        auto charOp = [&](int op, int from) {
            int number = from;
            XWCharOp(&op, &f->database, &number, b->header, b->contour_table, &contours, b->kinds, b->x, b->y,
                     &points, &status);
            return number;
        };
        int number = 0;
        if (next && n < 0) {
            // "Next" from before the first character: the database only
            // looks above a number, so character 0 is read on its own first.
            number = charOp(XW_CHAR_READ, 0);
            if (status == XW_ERR_NOT_FOUND)
                number = charOp(XW_CHAR_NEXT, 0);
        } else {
            number = charOp(next ? XW_CHAR_NEXT : XW_CHAR_READ, n);
        }
        pxb_set_outline_kind(b, kind_is(f, "xv") ? PXB_OUTLINE_CUBIC : PXB_OUTLINE_SORDAN);
        b->units_per_em = pxb_file_units(f);
        if (status == 0)
            b->char_number = number;
    } else if (kind_is(f, "sc")) {
        int number = n;
        status = rec_char(f, next ? REC_NEXT : REC_READ, &number, b->header, b->contour_table,
                          b->contour_table_size, f->data, f->data_size);
        if (status == 0)
            status = rec_decode_sc(b, f->data, f->data_size);
        pxb_set_outline_kind(b, PXB_OUTLINE_SC_WORDS);
        b->units_per_em = f->image[60];
        if (status == 0)
            b->char_number = number;
    } else {
        int number = n;
        status = rec_char(f, next ? REC_NEXT : REC_READ, &number, b->header, b->contour_table,
                          b->contour_table_size, f->data, f->data_size);
        if (status == 0)
            status = rec_decode(coding_of(f), b, f->data, f->data_size);
        pxb_set_outline_kind(b, outline_kind_of(f));
        b->units_per_em = f->image[60];
        if (status == 0)
            b->char_number = number;
    }
    if (status == 0) {
        b->point_count = int(b->header[PXB_HDR_POINT_COUNT]);
        b->advance_width = b->header[PXB_HDR_ADVANCE];
        b->left_side_bearing = b->header[PXB_HDR_LSB];
    } else {
        // After a failure the buffer's counts and metrics are cleared, so it doesn't pass for the
        // character it held before.
        b->char_number = -1;
        b->point_count = 0;
        b->advance_width = 0;
        b->left_side_bearing = 0;
    }
    return f->status = b->status = status;
}

// Stores the buffer's character under the number in its header. The order matters: the header is
// brought up to date first, then the points are coded into f->data, and only then does rec_char
// store both. Databases are refused with PXB_ERR_NOT_AVAILABLE.
int pxb_write_char(PXB_FILE* f, PXB_BUFFER* b)
{
    if (!f)
        return PXB_ERR_NO_FILE;
    if (!b)
        return PXB_ERR_NO_BUFFER;
    int status = pxb_alloc_arrays(b);
    if (status)
        return status;
    if (!f->path)
        return f->status = b->status = PXB_REC_WRITE_FAILED;
    if (is_database_kind(f))
        return f->status = b->status = PXB_ERR_NOT_AVAILABLE;
    if (f->read_only)
        return f->status = b->status = PXB_REC_NO_ACCESS;
    if (kind_is(f, "sc")) {
        // Scan rows have no contours: the contour table is left alone.
        status = pxb_update_header(b, true, false);
        if (status == 0)
            status = rec_encode_sc(b, f->data, f->data_size, false);
        int number = int(b->header[PXB_HDR_CHAR_NUMBER]);
        if (status == 0)
            status = rec_char(f, REC_WRITE, &number, b->header, b->contour_table, b->contour_table_size, f->data,
                              f->data_size);
        if (status == 0) {
            b->char_number = number;
            // The count is taken from the image again, as the write may have added a character.
            f->char_count = f->image[58];
        }
        return f->status = b->status = status;
    }
    status = pxb_update_header(b, true, true);
    if (status)
        return f->status = status;
    status = rec_encode(coding_of(f), b, f->data, f->data_size);
    int number = int(b->header[PXB_HDR_CHAR_NUMBER]);
    if (status == 0)
        status = rec_char(f, REC_WRITE, &number, b->header, b->contour_table, b->contour_table_size, f->data,
                          f->data_size);
    if (status == 0) {
        b->char_number = number;
        f->char_count = f->image[58];
    }
    // The header and points now hold the stored form; read it back as it is kept.
    if (status == 0)
        status = rec_decode(coding_of(f), b, f->data, f->data_size);
    return f->status = b->status = status;
}

int pxb_delete_char(PXB_FILE* f, int n)
{
    if (!f)
        return PXB_ERR_MEMORY;
    if (!f->path)
        return f->status = PXB_REC_NOT_FOUND;
    if (is_database_kind(f))
        return f->status = PXB_ERR_NOT_AVAILABLE;
    if (f->read_only)
        return f->status = PXB_REC_NO_ACCESS;
    int number = n;
    int status = rec_char(f, REC_DEL, &number, nullptr, nullptr, 0, nullptr, 0);
    if (status == 0)
        f->char_count = f->image[58];
    return f->status = status;
}

// Moves font header fields between the caller's variables and the 16-bit words of the header; a
// null pointer skips its field. Without an open file a read hands out defaults and a write does
// nothing. Writes to a record file change only f->image.
void pxb_font_header(PXB_FILE* f, int direction, int* number, char* short_name, char* long_name, char* kind,
                     int* created, int* changed, int* w57, int* w58, int* w59, int* w60, int* w61, int* w62,
                     int* w63, int* w64, double* w65, int* w66, int* w67)
{
    if (f && !f->path)
        f = nullptr;
    if (!f) {
        if (direction != PXB_FONT_HEADER_READ)
            return;
        if (number) *number = 0;
        if (short_name) short_name[0] = '\0';
        if (long_name) long_name[0] = '\0';
        if (kind) kind[0] = '\0';
        if (created) created[0] = created[1] = created[2] = 0;
        if (changed) changed[0] = changed[1] = changed[2] = 0;
        // In the order of out below. Words 59, 61 and 62 keep the proportions used in
        // open_record_file: 10000, 7500 and 3750 are two thirds, a half and a quarter of 15000.
        int defaults[] = {1, 0, 10000, 15000, 7500, 3750, 0, 0};
        int* out[] = {w57, w58, w59, w60, w61, w62, w63, w64};
        for (int i = 0; i < 8; ++i)
            if (out[i]) *out[i] = defaults[i];
        if (w65) *w65 = 0.0;
        if (w66) *w66 = 12;
        if (w67) *w67 = 0;
        return;
    }
    // A database has no font header record of its own: it lends a scratch
    // copy built from its values and takes the written fields back.
    int16_t scratch[PXB_FONT_HEADER_SCRATCH] = {};
    int16_t* w = f->image;
    if (f->database) {
        w = scratch;
        if (direction == PXB_FONT_HEADER_READ) {
            // Text the database does not keep reads as blanks.
            std::memset(w + 3, ' ', 2 * (49 - 3));
            XWGetFontHeader(f->database, w);
            w[58] = int16_t(pxb_char_count(f));
        }
    }
    // Word is an index into the header words. Fields marked all_only are written just with
    // PXB_FONT_HEADER_WRITE_ALL, so an ordinary write leaves the character count, the kind and the
    // changed date alone.
    struct IntField { int word; int* value; bool all_only; };
    IntField ints[] = {{2, number, false}, {57, w57, false}, {58, w58, true}, {59, w59, false},
                       {60, w60, false},   {61, w61, false}, {62, w62, false}, {63, w63, false},
                       {64, w64, false},   {66, w66, false}, {67, w67, false}};
    // Width is in bytes, while word counts two bytes each, so word 9 starts at byte 18. When
    // reading, the caller's buffers need 13, 81 and 3 bytes.
    struct TextField { int word; int width; char* value; bool all_only; };
    TextField texts[] = {{3, 12, short_name, false}, {9, 80, long_name, false}, {49, 2, kind, true}};
    struct DateField { int word; int* value; bool all_only; };
    DateField dates[] = {{50, created, false}, {53, changed, true}};
    char* bytes = reinterpret_cast<char*>(w);
    if (direction == PXB_FONT_HEADER_READ) {
        for (auto& i : ints)
            if (i.value) *i.value = w[i.word];
        for (auto& t : texts)
            if (t.value) trimmed(t.value, bytes + 2 * t.word, t.width);
        for (auto& d : dates)
            if (d.value) std::copy(w + d.word, w + d.word + 3, d.value);
        if (w65) *w65 = w[65] / 10.0;
        return;
    }
    const bool all = direction == PXB_FONT_HEADER_WRITE_ALL;
    for (auto& i : ints)
        if (i.value && (all || !i.all_only)) w[i.word] = int16_t(*i.value);
    for (auto& t : texts)
        if (t.value && (all || !t.all_only)) padded(bytes + 2 * t.word, t.value, t.width);
    for (auto& d : dates)
        if (d.value && (all || !d.all_only))
            for (int k = 0; k < 3; ++k) w[d.word + k] = int16_t(d.value[k]);
    // Word 65 holds tenths: 12.5 is stored as 125 and divided by 10 again on reading.
    if (w65) w[65] = int16_t(nint_(*w65 * 10));
    if (f->database)
        XWSetFontHeader(w, f->database);
}

int pxb_char_count(const PXB_FILE* f)
{
    if (!f || !f->path)
        return 0;
    // The database count is unsigned, so it is capped at INT32_MAX to keep it from turning
    // negative.
    if (f->database)
        return int(std::min<uint32_t>(f->database->char_count, INT32_MAX));
    return f->image[58];
}

// Gives the position of character n, or -1 if it is absent, the file is closed or n is not
// positive. Record files are searched entry by entry, so the cost grows with the character count.
int pxb_char_index(const PXB_FILE* f, int n)
{
    if (!f || !f->path || n <= 0)
        return -1;
    if (f->database) {
        XW_INDEX_REF ref{};
        return GetActXWChar(f->database, uint32_t(n), &ref) == 0 ? int(ref.position) : -1;
    }
    RecLayout l;
    if (!rec_layout(f, &l))
        return -1;
    for (int i = 0; i < l.count; ++i)
        if (rec_entry_number(f, i) == n)
            return i;
    return -1;
}

int pxb_char_number_at(const PXB_FILE* f, int position)
{
    if (!f || !f->path)
        return -1;
    if (f->database) {
        // The sign is tested before the cast, which would turn a negative position into a huge
        // unsigned one.
        if (position < 0 || uint32_t(position) >= f->database->char_count)
            return -1;
        return int(std::min<uint32_t>(XWKeyAt(f->database, uint32_t(position)), INT32_MAX));
    }
    return rec_entry_number(f, position);
}

int pxb_file_units(const PXB_FILE* f)
{
    if (!f || !f->path)
        return 0;
    return f->database ? f->database->font.unit : f->image[60];
}
bool pxb_file_is_open(const PXB_FILE* f) { return f && f->path; }
// The string belongs to the handle and is freed by pxb_close, so a caller who needs it longer must
// copy it.
const char* pxb_file_path(const PXB_FILE* f) { return f ? f->path : nullptr; }
// Gives the result of the last operation that recorded one; -1 stands for a null handle.
int pxb_file_status(const PXB_FILE* f) { return f ? f->status : -1; }
