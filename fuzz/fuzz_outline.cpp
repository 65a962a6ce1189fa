// Fuzz target over the outline file readers: the input is a record file;
// every character is read in directory order in the three codings, held
// whole and header-only, and an open for update writes, deletes and writes
// back. The input is also decoded directly as a character's point block in
// every coding, and opened as a chunked font database: every record read in
// file and cached mode, as outline arrays and as structured characters, then
// saved into itself and into a second database, deleted and flushed through
// an open for update; and the database is read through the file layer.
// Last, the input is taken as a serialised outline and edited the way the
// glyph tools do: a selection made before the buffer has its arrays,
// inverted, cloned, contours and points removed, points inserted and labels
// changed on a quadratic outline (matched back segment by segment), segment
// matching into an output of fixed room, and the Sordan conversion.
// Every loop over characters is bounded, so that an input costs about
// the same whatever it claims to hold.
#include "fuzz/fuzz_scratch.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_convert.h"
#include "outline/pxb_db.h"
#include "outline/pxb_db_char.h"
#include "outline/pxb_db_record.h"
#include "outline/pxb_edit.h"
#include "outline/pxb_file.h"
#include "outline/pxb_rec_coding.h"
#include "outline/segment_match.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Characters visited per walk: enough to reach every kind of record a
// small input holds, few enough that each input runs in milliseconds.
constexpr int kWalk = 64;

// In memory where there is a tmpfs: every input rewrites the scratch files,
// and a disk file system flushes a truncated file at close.
const std::string& scratch()
{
    return FuzzScratch::folder("outline", true);
}

bool writeInput(const uint8_t* data, size_t size, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(data, 1, size, out) == size;
    return (std::fclose(out) == 0) && ok;
}

void readAll(PXB_FILE* file, PXB_BUFFER* buffer)
{
    int n = -1;
    for (int guard = 0; guard < kWalk; ++guard) {
        if (pxb_read_char(file, buffer, n, 1) != 0)
            break;
        n = buffer->char_number;
    }
    for (int i = 0; i < pxb_char_count(file) && i < kWalk; ++i)
        pxb_char_index(file, pxb_char_number_at(file, i));
}

// A character written in the file's own coding: a triangle, or for "sc" a
// few scan rows.
void fillCharacter(PXB_BUFFER* buffer, bool scanRows)
{
    if (scanRows) {
        pxb_alloc_arrays(buffer);
        pxb_update_header(buffer, false, false);
        const int16_t words[] = {2, 9, 32000, 2, 9, 32000, 32000};
        std::memcpy(buffer->sc_words, words, sizeof words);
        const int32_t values[] = {7, 3, 1, 4, 7};
        std::memcpy(buffer->sc_values, values, sizeof values);
    } else {
        pxb_begin(buffer);
        pxb_move_to(buffer, 0, 0);
        pxb_line_to(buffer, 100, 0);
        pxb_line_to(buffer, 50, 80);
        pxb_end(buffer);
    }
}

// The input's words as a point block (and, for the point codings, the first
// words as a contour block) decoded by each coding.
void decodeBlocks(const uint8_t* data, size_t size)
{
    std::vector<int16_t> words(size / 2 + 2);
    std::memcpy(words.data(), data, size - size % 2);
    static PXB_BUFFER* buffer = pxb_new();
    if (pxb_alloc_arrays(buffer) == 0) {
        for (RecCoding coding : {REC_CODING_BE, REC_CODING_XQ, REC_CODING_RO, REC_CODING_SB}) {
            pxb_update_header(buffer, false, false);
            buffer->header[PXB_HDR_SCALE] = words.size() > 2 ? float(words[2] & 3) : 1;
            buffer->header[PXB_HDR_POINT_COUNT] = words.size() > 3 ? float(words[3]) : 0;
            const size_t table = std::min<size_t>(words.size(), size_t(buffer->contour_table_size));
            std::memcpy(buffer->contour_table, words.data(), table * sizeof(int16_t));
            rec_decode(coding, buffer, words.data(), int(words.size()));
        }
        pxb_update_header(buffer, false, false);
        buffer->header[PXB_HDR_SCALE] = 1;
        rec_decode_sc(buffer, words.data(), int(words.size()));
    }
}

void readDatabase(XW_DATABASE* db)
{
    XW_INDEX_REF ref{};
    uint32_t n = 0;
    for (int guard = 0; guard < kWalk && XWNextChar(db, &n, &ref) == 0; ++guard)
        GetXWChar(db, ref);
    n = UINT32_MAX - 1;
    for (int guard = 0; guard < kWalk && XWPrevChar(db, &n, &ref) == 0; ++guard)
        GetXWChar(db, ref);
    // The records as outlines; on a handle opened for update a box that
    // misses the points is rewritten.
    static float header[17], x[1000], y[1000];
    static int16_t contour[602], kinds[1000];
    const int op = XW_CHAR_NEXT, contours = 602, points = 1000;
    int number = 0, status = 0;
    for (int guard = 0; guard < kWalk; ++guard) {
        XWCharOp(&op, &db, &number, header, contour, &contours, kinds, x, y, &points, &status);
        if (status != 0 && status != XW_ERR_CAPACITY)
            break;
        if (status == XW_ERR_CAPACITY && XWNextChar(db, reinterpret_cast<uint32_t*>(&number), &ref) != 0)
            break;
    }
}

// A three-point record in the write block, built through the handle's own
// byte order and key width.
void fillRecord(XW_DATABASE* db)
{
    XW_RECORD_BLOCK& w = db->write_block;
    const uint32_t sizes[4] = {db->section1_size, 16, 16, 4};
    for (int s = 0; s < 4; ++s) {
        if (XWReserveSection(&w, s, sizes[s]) != 0)
            return;
        std::memset(w.section[s], 0, sizes[s]);
        w.length[s] = sizes[s];
        if (s > 0)
            db->XWPut32(sizes[s], w.section[s]);
    }
    db->XWPut32(sizes[0] + 36, w.section[0] + db->key_width);
}

// Every character as a structured character, saved back into the database
// it came from and into a second, new one, which carries its references.
void structuredCharacters(XW_DATABASE* db, bool update)
{
    XW_DATABASE* copy = nullptr;
    // The copy is held in memory: its saves need not reach the disk.
    int cache = 1 << 16, status = 0;
    const int create = XW_OP_CREATE, close = XW_OP_CLOSE;
    if (update)
        XWFileOp(&create, &copy, (scratch() + "/copy.xw").c_str(), &cache, &status);
    uint32_t n = 0;
    const int next = XW_RECORD_NEXT, replace = XW_RECORD_REPLACE, append = XW_RECORD_APPEND;
    for (int guard = 0; guard < kWalk / 4; ++guard) {
        if (XWRecordOp(&next, &n, &db, &db) != 0)
            break;
        XWCharHasTables(db->character);
        if (!update)
            continue;
        uint32_t same = n, other = n;
        XWRecordOp(&replace, &same, &db, &copy);
        XWRecordOp(&append, &other, &db, &db);
        XWRecordOp(&replace, &same, &db, &db);
    }
    XWFileOp(&close, &copy, nullptr, &cache, &status);
}

// The database kinds through the file layer.
void databaseThroughFileLayer(const std::string& path)
{
    pxb_init_units();
    static PXB_FILE* file = pxb_file_new(0);
    static PXB_BUFFER* buffer = pxb_new();
    for (int mode : {PXB_OPEN_READ, PXB_OPEN_UPDATE}) {
        file->mode = ' ';
        if (pxb_open(file, path.c_str(), mode == PXB_OPEN_READ ? "xv" : "xw", mode) == 0) {
            readAll(file, buffer);
            int units = 0, count = 0;
            char name[81];
            pxb_font_header(file, PXB_FONT_HEADER_READ, nullptr, nullptr, name, nullptr, nullptr, nullptr, nullptr,
                            &count, nullptr, &units, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            if (mode == PXB_OPEN_UPDATE) {
                pxb_font_header(file, PXB_FONT_HEADER_WRITE, nullptr, nullptr, name, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, &units, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
                pxb_flush(file);
            }
        }
        pxb_close(file);
    }
}

void fuzzDatabase(const uint8_t* data, size_t size)
{
    // A database's directory names its font header chunk: without the tag
    // the open fails at once, and the four opens and their files are saved.
    if (!memmem(data, size, "FOHD", 4))
        return;
    const std::string path = scratch() + "/input.xw";
    // File or cached mode by the input's length: each input runs one, and
    // the mutations reach both.
    for (int op : {XW_OP_OPEN_READ, XW_OP_OPEN_UPDATE}) {
        for (int cache : {(size & 1) ? 1 << 16 : 0}) {
            if (!writeInput(data, size, path))
                return;
            XW_DATABASE* db = nullptr;
            int status = 0;
            XWFileOp(&op, &db, path.c_str(), &cache, &status);
            if (!db)
                continue;
            readDatabase(db);
            structuredCharacters(db, op == XW_OP_OPEN_UPDATE);
            if (op == XW_OP_OPEN_UPDATE) {
                fillRecord(db);
                uint32_t n = 65;
                SaveXWChar(db, 3, &n);
                n = 0;
                SaveXWChar(db, 5, &n);
                XWDeleteChar(db, XWLastKey(db));
                readDatabase(db);
                const int flush = XW_OP_FLUSH;
                XWFileOp(&flush, &db, path.c_str(), &cache, &status);
            }
            const int close = XW_OP_CLOSE;
            XWFileOp(&close, &db, path.c_str(), &cache, &status);
        }
    }
    if (writeInput(data, size, path))
        databaseThroughFileLayer(path);
}

// The input as a record file of the kind, held whole or (mode 'b')
// header-only, read; with update also opened for update, a character
// written and one deleted, flushed and read again. False when the input
// cannot be written.
bool recordFile(const uint8_t* data, size_t size, const char* kind, char mode, bool update)
{
    const std::string path = scratch() + "/input." + kind;
    if (!writeInput(data, size, path))
        return false;
    pxb_init_units();
    // One handle and one buffer for every input: the handle keeps its
    // character block from one file to the next.
    static PXB_FILE* file = pxb_file_new(0);
    static PXB_BUFFER* buffer = pxb_new();
    file->mode = mode;
    if (!update) {
        if (pxb_open(file, path.c_str(), nullptr, PXB_OPEN_READ) == 0)
            readAll(file, buffer);
    } else if (pxb_open(file, path.c_str(), nullptr, PXB_OPEN_UPDATE) == 0) {
        readAll(file, buffer);
        fillCharacter(buffer, std::strcmp(kind, "sc") == 0);
        pxb_set_metrics(buffer, 65, 120, 0);
        pxb_write_char(file, buffer);
        pxb_delete_char(file, pxb_char_number_at(file, 0));
        pxb_flush(file);
        pxb_close(file);
        file->mode = mode;
        if (pxb_open(file, path.c_str(), nullptr, PXB_OPEN_READ) == 0)
            readAll(file, buffer);
    }
    pxb_close(file);
    return true;
}

// A point kind the editing code knows, mostly; now and then the raw word.
int16_t fuzzKind(int16_t raw)
{
    return (raw & 0x700) == 0x700 ? raw : int16_t(12 + (raw & 3));
}

// A coordinate within a glyph's reach: the edits are after wrong indices,
// not after the arithmetic of huge or undefined numbers.
float fuzzCoordinate(float v)
{
    return std::isfinite(v) ? std::fmod(v, 4096.0f) : 0.0f;
}

void outlineEdits(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const uint8_t op = data[0];
    // One record kept between inputs; half of them start by dropping its
    // arrays and asking for the selection of a buffer that has none.
    static PXB_BUFFER* b = pxb_new();
    if (op & 1) {
        pxb_free_arrays(b);
        pxb_selection(b, PXB_SELECTION_MAKE);
    } else {
        pxb_reset(b);
    }
    // Contour edits rebuild the contour table per contour: a glyph's worth
    // of points keeps an input fast.
    size_t length = std::min<size_t>(size - 1, PXB_SERIAL_FIXED_BYTES + 24 * PXB_SERIAL_POINT_BYTES);
    if (pxb_deserialize(b, data + 1, &length) != 0) {
        pxb_free_arrays(b);
        return;
    }
    for (int i = 0; i < b->point_count; ++i) {
        b->kinds[i] = fuzzKind(b->kinds[i]);
        b->x[i] = fuzzCoordinate(b->x[i]);
        b->y[i] = fuzzCoordinate(b->y[i]);
    }
    pxb_update_header(b, false, true);
    pxb_set_outline_kind(b, (op & 2) ? PXB_OUTLINE_QUADRATIC : PXB_OUTLINE_CUBIC);
    pxb_set_selection_mode(b, (op & 4) ? PXB_SELECT_POINTS : PXB_SELECT_CONTOURS);
    int32_t* selection = pxb_selection(b, PXB_SELECTION_MAKE);
    if (selection)
        for (int i = 0; i < pxb_selection_count(b) && size_t(i) < size; ++i)
            selection[i] = data[i] & 1;
    pxb_invert_selection(b);
    float box[4];
    pxb_selection_bbox(b, &box[0], &box[1], &box[2], &box[3]);

    // The copies are kept from input to input, as the editor keeps its
    // undo and drawing copies.
    static PXB_BUFFER* c = pxb_new();
    static PXB_BUFFER* d = pxb_new();
    pxb_copy(c, b);
    if (op & 4)
        pxb_remove_selected_points(c);
    else
        pxb_remove_selected_contours(c);
    pxb_set_points(d, 0, nullptr, nullptr, nullptr);
    pxb_append_selected_contours(d, b);
    const float px = b->point_count ? b->x[b->point_count / 2] : 0, py = b->point_count ? b->y[b->point_count / 2] : 0;
    if (op & 8)
        pxb_insert_point(b, px + 1, py);
    else
        pxb_change_point_label(b, px, py);

    // The quadratic points matched back onto themselves through their cubic
    // copy, into an output of exactly the result's room.
    const int n = b->point_count;
    std::vector<int16_t> ck(size_t(2 * n + 8)), ok(size_t(n + 1));
    std::vector<float> cx(ck.size()), cy(ck.size()), ox(ok.size()), oy(ok.size());
    int nc = 0, no = 0, nr = n;
    conic2bezier(b->kinds, b->x, b->y, n, ck.data(), cx.data(), cy.data(), &nc, int(ck.size()));
    segmatch(&nr, b->kinds, b->x, b->y, &nr, b->kinds, b->x, b->y, &nc, ck.data(), cx.data(), cy.data(), &no,
             ok.data(), ox.data(), oy.data(), n + 1);

    // The Sordan conversion works through arrays of the buffer's capacity:
    // a quarter of the inputs take it.
    if ((op & 48) == 48) {
        pxb_copy(d, c);
        pxb_set_outline_kind(d, PXB_OUTLINE_SORDAN);
        pxb_sordan_to_bezier(d, 1000);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    decodeBlocks(data, size);
    outlineEdits(data, size);
    fuzzDatabase(data, size);
    // Every kind is read; the writing cycle, the costly part, runs for one
    // kind per input, and the file is held whole or header-only, both by the
    // input's length like the cache.
    const char* kinds[] = {"be", "xq", "sc"};
    for (int k = 0; k < 3; ++k)
        if (!recordFile(data, size, kinds[k], (size & 2) ? 'b' : ' ', size_t(k) == (size >> 2) % 3))
            return 0;
    return 0;
}
