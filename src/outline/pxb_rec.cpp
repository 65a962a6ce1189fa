/*
 * Keeps a font file of 16-bit words in memory and reads, writes, adds and deletes its character
 * records through a directory of three-word entries. rec_load or rec_new_header fills the image,
 * rec_char does one operation on it and rec_write_back stores it. The mode letter decides the
 * path: with s or S the image holds the whole file, with b or B just the header and directory, and
 * characters go straight to and from the unit's stream. The RecLayout taken from the image and the
 * image's own length words must be kept in step by whatever changes either.
 */
#include "pxb_rec.h"

#include "pxb_contour.h"
#include "pxb_rec_coding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

namespace {

enum : int {
    TEXT_FIRST = 3,
    TEXT_LAST = 49,
    WORD_KIND = 49,
    WORD_CREATED = 50,
    WORD_CHANGED = 53,
    WORD_FONT_SECTION = 56,
    WORD_CHARS = 58,
    SWAPPED_55 = 0x3700,
    NATIVE_55 = 55,
};

uint16_t uword(const PXB_FILE* f, int64_t i) { return uint16_t(f->image[i]); }

// Records and positions count from 1, the index from 0: record 1 position 1 is index 0, and record
// 2 position 1 is index REC_WORDS.
int64_t absolute(int record, int position) { return int64_t(record - 1) * REC_WORDS + position - 1; }

void put_position(int16_t* words, int64_t index)
{
    words[0] = int16_t(index / REC_WORDS + 1);
    words[1] = int16_t(index % REC_WORDS + 1);
}

int64_t get_position(const int16_t* words) { return absolute(words[0], words[1]); }

int16_t swap16(int16_t v) { return int16_t(uint16_t(uint16_t(v) << 8 | uint16_t(v) >> 8)); }

// Swaps count words that lie at absolute word index first of the file; the
// text words of record 1 are bytes in reading order whatever the byte order.
void swap_words(int16_t* words, int64_t count, int64_t first = 0)
{
    // The range test uses the index in the file, so a caller with a piece of the file must pass
    // where it starts, or text would be swapped and numbers left alone.
    for (int64_t i = 0; i < count; ++i)
        if (first + i < TEXT_FIRST || first + i > TEXT_LAST)
            words[i] = swap16(words[i]);
}

bool swapped(const PXB_FILE* f) { return f->mode == 'S' || f->mode == 'B'; }
bool header_only(const PXB_FILE* f) { return f->mode == 'b' || f->mode == 'B'; }

// Reads count words from absolute word index at of the file, in the
// machine's order.
int read_words(const PXB_FILE* f, int64_t at, int16_t* out, int64_t count)
{
    FILE* stream = pxb_unit_stream(f->unit);
    // The seek before each transfer also meets the C rule that a stream open for update be
    // repositioned between reading and writing.
    if (!stream || at < 0 || fseeko(stream, off_t(at) * 2, SEEK_SET) != 0 ||
        std::fread(out, 2, size_t(count), stream) != size_t(count))
        return PXB_REC_READ_FAILED;
    if (swapped(f))
        swap_words(out, count, at);
    return 0;
}

int write_words(PXB_FILE* f, int64_t at, const int16_t* in, int64_t count)
{
    FILE* stream = pxb_unit_stream(f->unit);
    if (!stream || at < 0 || fseeko(stream, off_t(at) * 2, SEEK_SET) != 0)
        return PXB_REC_WRITE_FAILED;
    // Only the other byte order needs a copy to swap.
    std::vector<int16_t> copy;
    if (swapped(f)) {
        copy.assign(in, in + count);
        swap_words(copy.data(), count, at);
        in = copy.data();
    }
    if (std::fwrite(in, 2, size_t(count), stream) != size_t(count))
        return PXB_REC_WRITE_FAILED;
    f->file_words = std::max(f->file_words, at + count);
    return 0;
}

// Grows the image so that it holds at least words, never beyond the
// standard image size: a file that needs more is held header-only.
bool reserve(PXB_FILE* f, int64_t words)
{
    if (words <= f->image_size)
        return true;
    if (words > PXB_FILE_IMAGE_WORDS)
        return false;
    int64_t size = std::min<int64_t>(std::max<int64_t>(words, f->image_size + f->image_size / 2),
                                     PXB_FILE_IMAGE_WORDS);
    auto* grown = static_cast<int16_t*>(std::realloc(f->image, size_t(size) * sizeof(int16_t)));
    if (!grown)
        return false;
    std::memset(grown + f->image_size, 0, size_t(size - f->image_size) * sizeof(int16_t));
    // realloc may have moved the image, so pointers into it taken before a call to reserve must
    // not be used afterwards.
    f->image = grown;
    f->image_size = size;
    return true;
}

// Entry i is three words, the stored number and a record and position pair, after the section's
// length word and two data end words.
int16_t* entry(PXB_FILE* f, const RecLayout& l, int i) { return f->image + l.s4 + 3 + 3 * int64_t(i); }
const int16_t* entry(const PXB_FILE* f, const RecLayout& l, int i) { return f->image + l.s4 + 3 + 3 * int64_t(i); }

void set_data_end(PXB_FILE* f, const RecLayout& l, int64_t index) { put_position(f->image + l.s4 + 1, index); }

void today(int16_t* words)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (now == std::time_t(-1) || !gmtime_r(&now, &tm)) {
        words[0] = 1, words[1] = 1, words[2] = 1900;
        return;
    }
    words[0] = int16_t(tm.tm_mday);
    words[1] = int16_t(tm.tm_mon + 1);
    words[2] = int16_t(tm.tm_year + 1900);
}

int first_stored(const PXB_FILE* f, const RecLayout& l, int64_t* start)
{
    if (l.count == 0)
        return PXB_REC_NOT_FOUND;
    // The directory need not be in order of position, so every entry is compared; with none, start
    // is left untouched.
    int64_t best = get_position(entry(f, l, 0) + 1);
    for (int i = 1; i < l.count; ++i)
        best = std::min(best, get_position(entry(f, l, i) + 1));
    *start = best;
    return 0;
}

// A character record's blocks, as offsets from its first word; checked
// against the words available before any of them is used.
struct CharRecord {
    int64_t length;
    int h, g;
    int64_t contour, points, c_len, p_len;
};

// The record is a two-word length, then two blocks that begin with their own lengths h and g, then
// contour and point blocks whose two-word lengths count themselves. With h = 10, g = 6, c_len = 20
// and p_len = 30, the contour starts at 18, the points at 38, and length must be 68.
int parse_record(const int16_t* rec, int64_t avail, CharRecord* r)
{
    // Each length word is checked to lie inside avail before it is read, since its offset depends
    // on lengths just taken from the record.
    auto in = [&](int64_t i) { return i >= 0 && i < avail; };
    if (!in(2))
        return PXB_REC_READ_FAILED;
    r->length = rec_get_length(rec);
    r->h = rec[2];
    if (r->length < 1 || r->length > avail || r->h < 1 || !in(r->h + 2))
        return PXB_REC_READ_FAILED;
    r->g = rec[r->h + 2];
    if (r->g < 1 || r->h + r->g + 2 > PXB_HEADER_SIZE)
        return PXB_REC_READ_FAILED;
    r->contour = r->h + r->g + 2;
    if (!in(r->contour + 1))
        return PXB_REC_READ_FAILED;
    r->c_len = rec_get_length(rec + r->contour);
    r->points = r->contour + r->c_len;
    if (r->c_len < 2 || !in(r->points + 1))
        return PXB_REC_READ_FAILED;
    r->p_len = rec_get_length(rec + r->points);
    if (r->p_len < 2 || 2 + r->h + r->g + r->c_len + r->p_len != r->length)
        return PXB_REC_READ_FAILED;
    return 0;
}

// The words of the character record at start: in the image when the file is
// held whole, otherwise read from the file into the scratch space after the
// font header record.
int load_record(PXB_FILE* f, const RecLayout& l, int64_t start, const int16_t** rec, int64_t* avail)
{
    if (start < l.header_words || start > l.data_end)
        return PXB_REC_READ_FAILED;
    if (!header_only(f)) {
        *rec = f->image + start;
        *avail = l.data_end + 1 - start;
        return 0;
    }
    int16_t head[2];
    if (start + 1 > l.data_end || read_words(f, start, head, 2) != 0)
        return PXB_REC_READ_FAILED;
    const int64_t length = rec_get_length(head);
    if (length < 2 || start + length - 1 > l.data_end)
        return PXB_REC_READ_FAILED;
    if (!reserve(f, l.header_words + length))
        return PXB_REC_TOO_SMALL;
    // The scratch space is shared by all loads, so the returned pointer holds until the next load
    // or the next growth of the image.
    if (read_words(f, start, f->image + l.header_words, length) != 0)
        return PXB_REC_READ_FAILED;
    *rec = f->image + l.header_words;
    *avail = length;
    return 0;
}

int read_record(PXB_FILE* f, const RecLayout& l, int64_t start, float* header, int16_t* contour, int contour_size,
                int16_t* data, int data_size)
{
    const int16_t* rec = nullptr;
    int64_t avail = 0;
    if (int s = load_record(f, l, start, &rec, &avail))
        return s;
    CharRecord r;
    if (int s = parse_record(rec, avail, &r))
        return s;
    for (int i = 0; i < r.h + r.g + 2; ++i)
        header[i] = rec[i];
    if (header[PXB_HDR_CHAR_NUMBER] < 0)
        header[PXB_HDR_CHAR_NUMBER] += 65535;
    // The header is already filled here, so a caller whose arrays are too small still gets it,
    // while contour and data stay untouched.
    if (r.c_len > contour_size || r.p_len > data_size)
        return PXB_REC_TOO_SMALL;
    std::copy(rec + r.contour, rec + r.contour + r.c_len, contour);
    std::copy(rec + r.points, rec + r.points + r.p_len, data);
    return 0;
}

bool same_record(PXB_FILE* f, const RecLayout& l, int64_t start, const int16_t* words, int64_t length)
{
    const int16_t* rec = nullptr;
    int64_t avail = 0;
    CharRecord r;
    if (load_record(f, l, start, &rec, &avail) || parse_record(rec, avail, &r) || r.length != length)
        return false;
    // The kind is looked up after load_record because that call may move the image. For these
    // kinds words 4 and 6 are left out of the comparison.
    const char* kind = reinterpret_cast<const char*>(f->image + WORD_KIND);
    bool skip_dates = !std::strncmp(kind, "XQ", 2) || !std::strncmp(kind, "xq", 2) ||
                      !std::strncmp(kind, "SC", 2) || !std::strncmp(kind, "sc", 2);
    for (int64_t i = 0; i < length; ++i) {
        if (skip_dates && (i == 4 || i == 6))
            continue;
        if (rec[i] != words[i])
            return false;
    }
    return true;
}

// Writes the font header record with its directory into the records of the
// file it spans; the character words that share its last record stay.
int write_header_in_place(PXB_FILE* f, const RecLayout& l)
{
    const int64_t span = (l.header_words + REC_WORDS - 1) / REC_WORDS * REC_WORDS;
    std::vector<int16_t> out(size_t(span), 0);
    const int64_t stored = std::min(span, f->file_words);
    // The words after the header come from the file, as in header-only mode the image behind the
    // header is scratch space.
    if (stored > l.header_words && read_words(f, l.header_words, out.data() + l.header_words,
                                              stored - l.header_words) != 0)
        return PXB_REC_READ_FAILED;
    std::copy(f->image, f->image + l.header_words, out.begin());
    if (int s = write_words(f, 0, out.data(), span))
        return s;
    // The file stays a sequence of whole records.
    if (f->file_words % REC_WORDS) {
        std::vector<int16_t> pad(size_t(REC_WORDS - f->file_words % REC_WORDS), 0);
        if (int s = write_words(f, f->file_words, pad.data(), int64_t(pad.size())))
            return s;
    }
    FILE* stream = pxb_unit_stream(f->unit);
    return stream && std::fflush(stream) == 0 ? 0 : int(PXB_REC_WRITE_FAILED);
}

// Writes the image back and goes on with only the font header record and
// directory in memory: the file no longer fits the image.
int pass_to_header_only(PXB_FILE* f, const RecLayout& l)
{
    // The characters must reach the file before the image behind the header is cleared; on failure
    // the mode stays and the image keeps the characters.
    if (int s = rec_write_back(f))
        return s;
    f->mode = swapped(f) ? 'B' : 'b';
    f->file_words = (l.data_end / REC_WORDS + 1) * REC_WORDS;
    std::fill(f->image + l.header_words, f->image + f->image_size, int16_t(0));
    return 0;
}

// Packs the characters of an image held whole: the directory sorted by its
// stored number words, the characters moved down in their stored order, the
// first one three words after the font header record so that one more entry
// fits, and the data end after the last. Characters whose records overlap
// or run past the data end leave everything as it was (status 3).
int compact_image(PXB_FILE* f, RecLayout* l)
{
    struct Entry {
        int16_t number;
        int64_t start, length;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < l->count; ++i) {
        const int16_t* e = entry(f, *l, i);
        const int64_t start = get_position(e + 1);
        CharRecord r;
        if (start < l->header_words || start > l->data_end ||
            parse_record(f->image + start, l->data_end + 1 - start, &r) != 0)
            return PXB_REC_READ_FAILED;
        entries.push_back({e[0], start, r.length});
    }
    // Two orders are needed: by position for moving the data, by number for the directory. Numbers
    // sort in stored form, so 40000, stored as -25535, comes before 65.
    std::vector<Entry> stored = entries;
    std::sort(stored.begin(), stored.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
    for (size_t i = 1; i < stored.size(); ++i)
        if (stored[i].start < stored[i - 1].start + stored[i - 1].length)
            return PXB_REC_READ_FAILED;
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
    int64_t next = l->header_words + 3;
    if (!stored.empty())
        std::fill(f->image + l->header_words, f->image + std::max(l->header_words, stored.front().start), int16_t(0));
    for (Entry& e : stored) {
        // A character is never moved up, which could overwrite the next one. With a header of 72
        // words and characters at 1024 (100 words) and 1200 (50 words), they land at 75 and 175
        // and the data ends at 224.
        const int64_t to = std::min(next, e.start);
        if (to < e.start)
            std::copy(f->image + e.start, f->image + e.start + e.length, f->image + to);
        // The entry is matched by its old start; as the target never lies above that start, an
        // entry already moved cannot match a later character.
        for (Entry& d : entries)
            if (d.start == e.start)
                d.start = to;
        next = to + e.length;
    }
    for (int i = 0; i < l->count; ++i) {
        int16_t* e = entry(f, *l, i);
        e[0] = entries[size_t(i)].number;
        put_position(e + 1, entries[size_t(i)].start);
    }
    // Without characters three free words after the header remain, as in a
    // new file's room for the first entry.
    const int64_t end = stored.empty() ? std::min(l->data_end, l->header_words + 2) : next - 1;
    std::fill(f->image + end + 1, f->image + l->data_end + 1, int16_t(0));
    l->data_end = end;
    set_data_end(f, *l, end);
    return 0;
}

// Moves count words of the file from absolute index from to index to, the
// highest block first so that an upward move never overwrites its source.
int move_file_words(PXB_FILE* f, int64_t from, int64_t to, int64_t count)
{
    constexpr int64_t STEP_WORDS = 64 * REC_WORDS;
    std::vector<int16_t> buffer(size_t(std::min(STEP_WORDS, std::max<int64_t>(count, 1))));
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min<int64_t>(STEP_WORDS, count - done);
        const int64_t at = count - done - n;
        if (int s = read_words(f, from + at, buffer.data(), n))
            return s;
        if (int s = write_words(f, to + at, buffer.data(), n))
            return s;
        done += n;
    }
    return 0;
}

// Makes room for one more directory entry, moving the character data up by
// one record when the header would run into it.
int grow_directory(PXB_FILE* f, RecLayout* l)
{
    const int64_t need = l->header_words + 3;
    if (need > 65535 || uint16_t(f->image[l->s4]) + 3 > 65535 || !reserve(f, need))
        return PXB_REC_TOO_SMALL;
    int64_t first = l->data_end + 1;
    int64_t stored;
    if (first_stored(f, *l, &stored) == 0)
        first = std::min(first, stored);
    // need is the index just after the enlarged directory, so the entry fits when no character
    // starts below it. Without characters, the word after the data end counts as first.
    if (need <= first)
        return 0;
    const int64_t c = REC_WORDS;
    if (!header_only(f) && !reserve(f, l->data_end + 1 + c)) {
        // This must come before anything is moved, since the image written back has to agree with
        // its directory.
        if (int s = pass_to_header_only(f, *l))
            return s;
    }
    if (header_only(f)) {
        if (int s = move_file_words(f, first, first + c, l->data_end + 1 - first))
            return s;
        std::fill(f->image + l->header_words, f->image + f->image_size, int16_t(0));
    } else {
        std::memmove(f->image + first + c, f->image + first, size_t(l->data_end + 1 - first) * sizeof(int16_t));
        std::fill(f->image + l->header_words, f->image + first + c, int16_t(0));
    }
    // A shift of exactly one record raises the record number by one and leaves the position within
    // the record as it was.
    for (int i = 0; i < l->count; ++i)
        put_position(entry(f, *l, i) + 1, get_position(entry(f, *l, i) + 1) + c);
    l->data_end += c;
    set_data_end(f, *l, l->data_end);
    // The file's directory must follow its moved data at once: until the
    // next flush it would otherwise point every character at stale words.
    return header_only(f) ? write_header_in_place(f, *l) : 0;
}

// Relies on grow_directory having freed the three words after the header. The lengths in word 0
// and in the directory must rise together, or rec_layout refuses the header.
void add_entry(PXB_FILE* f, RecLayout* l, int n, int64_t start)
{
    int16_t* e = f->image + l->header_words;
    e[0] = int16_t(rec_store_number(n));
    put_position(e + 1, start);
    f->image[0] = int16_t(uint16_t(f->image[0]) + 3);
    f->image[l->s4] = int16_t(uint16_t(f->image[l->s4]) + 3);
    f->image[WORD_CHARS] = int16_t(f->image[WORD_CHARS] + 1);
    l->header_words += 3;
    l->count += 1;
}

int find_entry(const PXB_FILE* f, const RecLayout& l, int n)
{
    // Numbers out of range are refused before the cast to 16 bits, which could otherwise wrap them
    // onto another character's number.
    if (n < 0 || n > REC_MAX_NUMBER)
        return -1;
    const int16_t stored = int16_t(rec_store_number(n));
    for (int i = 0; i < l.count; ++i)
        if (entry(f, l, i)[0] == stored)
            return i;
    return -1;
}

int write_record(PXB_FILE* f, RecLayout* l, RecOp op, int* n, float* header, const int16_t* contour,
                 const int16_t* data)
{
    const int h = int(header[2]);
    if (h < 1 || h + 2 >= PXB_HEADER_SIZE)
        return PXB_REC_TOO_SMALL;
    const int g = int(header[h + 2]);
    if (g < 1 || h + g + 2 > PXB_HEADER_SIZE)
        return PXB_REC_TOO_SMALL;
    int number = nint_(header[PXB_HDR_CHAR_NUMBER]);
    if (number < 0)
        number += 65535;
    if (op == REC_APP) {
        // APP ignores the number in the header and takes one above the largest of *n and the
        // stored numbers: with *n = 10 and characters up to 90 the new one is 91.
        int largest = *n;
        for (int i = 0; i < l->count; ++i)
            largest = std::max(largest, rec_decode_number(entry(f, *l, i)[0]));
        if (largest + 1 > REC_MAX_NUMBER)
            return PXB_REC_TOO_SMALL;
        number = largest + 1;
    }
    if (number < 0 || number > REC_MAX_NUMBER)
        return PXB_REC_TOO_SMALL;
    header[PXB_HDR_CHAR_NUMBER] = float(rec_store_number(number));

    const int64_t c_len = rec_get_length(contour);
    const int64_t p_len = rec_get_length(data);
    const int64_t length = 2 + h + g + c_len + p_len;
    // The length in the header's first two values must agree with the blocks, because parse_record
    // later refuses a record whose sum differs.
    if (c_len < 2 || p_len < 2 || int64_t(nint_(header[0])) * REC_WORDS + nint_(header[1]) != length)
        return PXB_REC_TOO_SMALL;
    std::vector<int16_t> words(static_cast<size_t>(length));
    for (int i = 0; i < h + g + 2; ++i) {
        // Written as a negated comparison so that a NaN fails it as well.
        if (!(std::fabs(header[i]) <= 32767.5))
            return PXB_REC_TOO_SMALL;
        words[size_t(i)] = int16_t(nint_(header[i]));
    }
    std::copy(contour, contour + c_len, words.begin() + h + g + 2);
    std::copy(data, data + p_len, words.begin() + h + g + 2 + c_len);

    int index = find_entry(f, *l, number);
    if (index >= 0 && op == REC_NEW)
        return PXB_REC_EXISTS;
    // An unchanged character is not written again, which would leave another dead copy in the
    // data. OVER skips this comparison, and NEW has already refused an existing number.
    if (index >= 0 && op == REC_WRITE && same_record(f, *l, get_position(entry(f, *l, index) + 1), words.data(), length)) {
        *n = number;
        return 0;
    }
    if (index < 0) {
        if (int s = grow_directory(f, l))
            return s;
    }
    if (!header_only(f) && !reserve(f, l->data_end + 1 + length)) {
        // The image is full: first take back the space of replaced and
        // deleted characters, and only when that is not enough go on with
        // the file held header-only.
        const bool compacted = compact_image(f, l) == 0;
        // Compaction sorts the directory: the entry is found again.
        if (compacted)
            index = find_entry(f, *l, number);
        if (!compacted || !reserve(f, l->data_end + 1 + length)) {
            if (int s = pass_to_header_only(f, *l))
                return s;
        }
    }
    // A replaced character is not overwritten in place: the new record goes after the data end and
    // the entry is pointed to it, leaving the old words unused until a compaction. With the data
    // end at 1023, a record of 68 words starts at 1024 and the data end becomes 1091.
    int64_t start = l->data_end + 1;
    if (header_only(f)) {
        // In header-only mode the data goes to the file at once, before the entry and data end
        // change, so after a failed write they do not refer to the new record.
        if (int s = write_words(f, start, words.data(), length))
            return s;
    } else {
        std::copy(words.begin(), words.end(), f->image + start);
    }
    l->data_end = start + length - 1;
    set_data_end(f, *l, l->data_end);
    if (index >= 0)
        put_position(entry(f, *l, index) + 1, start);
    else
        add_entry(f, l, number, start);
    *n = number;
    return 0;
}

int delete_entry(PXB_FILE* f, RecLayout* l, int n)
{
    int index = find_entry(f, *l, n);
    if (index < 0)
        return PXB_REC_NOT_FOUND;
    int64_t start = get_position(entry(f, *l, index) + 1);
    int64_t last = -1;
    for (int i = 0; i < l->count; ++i)
        last = std::max(last, get_position(entry(f, *l, i) + 1));
    if (start == last) {
        // The last character's space is free again: the data end moves to the word before it.
        l->data_end = start - 1;
        set_data_end(f, *l, l->data_end);
    }
    int16_t* e = entry(f, *l, index);
    int16_t* end = f->image + l->header_words;
    // Later entries close up over the removed one and the three words freed at the end are
    // cleared. The layout l keeps its old length and count, so it must not be used after this;
    // rec_char derives a new one on its next call.
    std::memmove(e, e + 3, size_t(end - e - 3) * sizeof(int16_t));
    std::fill(end - 3, end, int16_t(0));
    f->image[0] = int16_t(uint16_t(f->image[0]) - 3);
    f->image[l->s4] = int16_t(uint16_t(f->image[l->s4]) - 3);
    f->image[WORD_CHARS] = int16_t(f->image[WORD_CHARS] - 1);
    return 0;
}

}  // namespace

// Numbers above 32767 are kept as negative words with an offset of 65535, not 65536: 40000 becomes
// -25535 and comes back as 40000, where a plain unsigned cast would give 40001.
int rec_store_number(int n) { return n > 32767 ? n - 65535 : n; }
int rec_decode_number(int v) { return v < 0 ? v + 65535 : v; }

RecOp rec_op_from_word(const char* word)
{
    std::string w = word ? word : "";
    while (!w.empty() && w.back() == ' ')
        w.pop_back();
    static const struct {
        const char* upper;
        const char* lower;
        RecOp op;
    } words[] = {{"READ", "read", REC_READ}, {"NEXT", "next", REC_NEXT}, {"PREV", "prev", REC_PREV},
                 {"WRITE", "write", REC_WRITE}, {"OVER", "over", REC_OVER}, {"NEW", "new", REC_NEW},
                 {"APP", "app", REC_APP},      {"DEL", "del", REC_DEL}};
    // A word matches in all upper or all lower case only; anything else, such as Del or a null
    // word, falls through to REC_READ, which changes no record.
    for (const auto& entry : words)
        if (w == entry.upper || w == entry.lower)
            return entry.op;
    return REC_READ;
}

// Walks the three sections that follow word 0 by their length words to reach the directory.
// Lengths 55, 12 and 1, as in a new header, lead from 1 to 56, 68 and s4 = 69. A directory length
// of 3 must then end at word 0's value, 72, and means no entries, as each adds 3.
bool rec_layout(const PXB_FILE* f, RecLayout* l)
{
    if (!f->image || f->image_size < REC_HEADER_WORDS)
        return false;
    const int64_t words = uword(f, 0);
    if (words > f->image_size)
        return false;
    int64_t s = 1;
    for (int section = 0; section < 3; ++section) {
        if (s >= words)
            return false;
        int v = f->image[s];
        if (v < 1)
            return false;
        s += v;
    }
    if (s + 2 >= words)
        return false;
    const int64_t dir = uword(f, s);
    if (dir < 3 || dir % 3 != 0 || s + dir != words)
        return false;
    const int16_t* end = f->image + s + 1;
    if (end[0] < 1 || end[1] < 1 || end[1] > REC_WORDS)
        return false;
    l->header_words = words;
    l->s4 = s;
    l->count = int(dir / 3 - 1);
    l->data_end = get_position(end);
    // A header-only image does not hold the data, so the data end is checked against the file's
    // length instead.
    const int64_t limit = header_only(f) ? f->file_words : f->image_size;
    return l->data_end >= words - 1 && l->data_end < limit;
}

int rec_load(PXB_FILE* f, FILE* stream)
{
    if (fseeko(stream, 0, SEEK_END) != 0)
        return PXB_REC_READ_FAILED;
    const off_t bytes = ftello(stream);
    if (bytes < off_t(REC_HEADER_WORDS * 2))
        return PXB_REC_READ_FAILED;
    const bool asked_header_only = header_only(f);
    f->file_words = int64_t(bytes / 2);
    // The first record tells the byte order and the header's length.
    const int64_t first = std::min<int64_t>(f->file_words, REC_WORDS);
    if (!reserve(f, REC_WORDS))
        return PXB_ERR_MEMORY;
    std::fill(f->image, f->image + f->image_size, int16_t(0));
    // Mode b reads without swapping while the byte order is unknown, and makes rec_layout check
    // the data end against the file and not the image, which is not fully loaded yet.
    f->mode = 'b';
    if (read_words(f, 0, f->image, first))
        return PXB_REC_READ_FAILED;
    if (uint16_t(f->image[1]) == SWAPPED_55) {
        swap_words(f->image, first);
        f->mode = 'B';
    }
    const int64_t header_words = uint16_t(f->image[0]);
    if (header_words > f->file_words)
        return PXB_REC_READ_FAILED;
    if (!reserve(f, header_words))
        return PXB_REC_TOO_SMALL;
    if (header_words > first && read_words(f, first, f->image + first, header_words - first))
        return PXB_REC_READ_FAILED;
    RecLayout l;
    if (!rec_layout(f, &l))
        return PXB_REC_READ_FAILED;
    for (int i = 0; i < l.count; ++i) {
        int64_t start = get_position(entry(f, l, i) + 1);
        if (start < l.header_words || start > l.data_end)
            return PXB_REC_READ_FAILED;
    }
    // A file whose records would fill or exceed the standard image stays header-only even when the
    // whole was asked for.
    const int64_t end_record = l.data_end / REC_WORDS + 1;
    if (asked_header_only || end_record * REC_WORDS >= PXB_FILE_IMAGE_WORDS) {
        std::fill(f->image + l.header_words, f->image + f->image_size, int16_t(0));
        return 0;
    }
    // The whole file up to its data end fits the image.
    if (!reserve(f, l.data_end + 1))
        return PXB_ERR_MEMORY;
    // The first record may already hold character words after a short header, so reading goes on
    // after whichever reached further.
    const int64_t loaded = std::max(first, header_words);
    if (l.data_end + 1 > loaded && read_words(f, loaded, f->image + loaded, l.data_end + 1 - loaded))
        return PXB_REC_READ_FAILED;
    std::fill(f->image + l.data_end + 1, f->image + f->image_size, int16_t(0));
    f->mode = f->mode == 'B' ? 'S' : 's';
    return 0;
}

int rec_new_header(PXB_FILE* f, const char* path, const char* kind)
{
    if (!reserve(f, REC_WORDS))
        return PXB_ERR_MEMORY;
    std::fill(f->image, f->image + f->image_size, int16_t(0));
    f->mode = 's';
    std::string k(kind, 2);
    static const char* long_font[] = {"sc", "bi", "sn", "gs", "g1", "g2", "g3", "g4",
                                      "g5", "vc", "vs", "v1", "ve"};
    bool wide = false;
    for (const char* name : long_font) {
        std::string upper(name);
        for (auto& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        if (k == name || k == upper)
            wide = true;
    }
    // The font section is 7 words longer for the listed kinds, and shift moves what follows it by
    // as much, so word 0 becomes 72 or 79.
    const int font = wide ? 19 : 12;
    int16_t* w = f->image;
    w[1] = 55;
    std::string base = path;
    if (auto slash = base.rfind('/'); slash != std::string::npos)
        base = base.substr(slash + 1);
    if (auto dot = base.rfind('.'); dot != std::string::npos)
        base = base.substr(0, dot);
    // For a path ending in demo.old and the kind sn the text is demo.sn, padded to 94 bytes, the
    // 47 words from 3 to 49; the kind then overwrites the last of them.
    std::string text = base.substr(0, 10) + "." + k;
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    text.resize(94, ' ');
    std::memcpy(w + 3, text.data(), 94);
    std::memcpy(w + WORD_KIND, k.data(), 2);
    today(w + WORD_CREATED);
    today(w + WORD_CHANGED);
    w[56] = int16_t(font);
    const int shift = font - 12;
    w[57] = 1;
    w[59] = 666, w[60] = 1000, w[61] = 500, w[62] = 250;
    w[68 + shift] = 1;
    w[69 + shift] = 3;
    // Record 1 position 1024 puts the data end at index 1023, so the first character is stored at
    // 1024 and the directory can grow below it.
    w[70 + shift] = 1;
    w[71 + shift] = 1024;
    w[0] = int16_t(72 + shift);
    return 0;
}

int rec_write_back(PXB_FILE* f)
{
    RecLayout l;
    if (!rec_layout(f, &l))
        return PXB_REC_WRITE_FAILED;
    today(f->image + WORD_CHANGED);
    if (header_only(f))
        return write_header_in_place(f, l);
    const int64_t words = (l.data_end / REC_WORDS + 1) * REC_WORDS;
    std::vector<int16_t> out(f->image, f->image + l.data_end + 1);
    out.resize(size_t(words), 0);
    if (swapped(f))
        swap_words(out.data(), words);
    // A failed write must leave the stored file as it was: write a sibling and rename.
    std::string temp = std::string(f->path) + ".tmp";
    FILE* stream = std::fopen(temp.c_str(), "wb");
    if (!stream)
        return PXB_REC_WRITE_FAILED;
    bool ok = std::fwrite(out.data(), 2, out.size(), stream) == out.size();
    // fclose comes first in the expression so that the stream is closed even after a short write,
    // and its result counts because buffered words may fail only then.
    ok = (std::fclose(stream) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), f->path) != 0) {
        std::remove(temp.c_str());
        return PXB_REC_WRITE_FAILED;
    }
    // The stored file was replaced: the unit's stream follows it.
    pxb_set_unit_stream(f->unit, std::fopen(f->path, "r+b"));
    f->file_words = words;
    return 0;
}

// start is an index in the file; it is an index in the image as well only while the file is held
// whole.
int rec_find(const PXB_FILE* f, int n, int64_t* start)
{
    RecLayout l;
    if (!rec_layout(f, &l))
        return PXB_REC_READ_FAILED;
    int i = find_entry(f, l, n);
    if (i < 0)
        return PXB_REC_NOT_FOUND;
    *start = get_position(entry(f, l, i) + 1);
    return 0;
}

int rec_entry_number(const PXB_FILE* f, int position)
{
    RecLayout l;
    if (!rec_layout(f, &l) || position < 0 || position >= l.count)
        return -1;
    return rec_decode_number(entry(f, l, position)[0]);
}

int rec_char(PXB_FILE* f, RecOp op, int* n, float* header, int16_t* contour, int contour_size, int16_t* data,
             int data_size)
{
    RecLayout l;
    if (!rec_layout(f, &l))
        return PXB_REC_READ_FAILED;
    switch (op) {
    case REC_DEL:
        return delete_entry(f, &l, *n);
    case REC_WRITE:
    case REC_OVER:
    case REC_NEW:
    case REC_APP:
        return write_record(f, &l, op, n, header, contour, data);
    default:
        break;
    }
    int found = -1;
    if (op == REC_READ) {
        found = find_entry(f, l, *n);
    } else {
        int best = -1;
        // PREV with a negative *n starts above the stored numbers and so finds the largest; NEXT
        // with -1 finds the smallest.
        const int from = op == REC_PREV && *n < 0 ? 65535 : *n;
        for (int i = 0; i < l.count; ++i) {
            int number = rec_decode_number(entry(f, l, i)[0]);
            bool candidate = op == REC_NEXT ? number > from : number < from;
            if (!candidate)
                continue;
            // The directory need not be sorted, so the nearest candidate is kept: with 65, 90 and
            // 70, NEXT from 65 gives 70 and PREV from 65 finds nothing.
            if (found < 0 || (op == REC_NEXT ? number < best : number > best))
                found = i, best = number;
        }
    }
    if (found < 0)
        return PXB_REC_NOT_FOUND;
    *n = rec_decode_number(entry(f, l, found)[0]);
    return read_record(f, l, get_position(entry(f, l, found) + 1), header, contour, contour_size, data,
                       data_size);
}
