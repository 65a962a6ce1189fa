/*
 * Converts characters between a caller's flat arrays (float header, contour words, points and
 * kinds) and the sectioned records of the database. XWCharOp directs the work: a read looks up the
 * index, has GetXWChar fill the handle's read block and unpacks that with XWCharToOutline; a save
 * packs the arrays into the write block with OutlineToXWChar before SaveXWChar is called. Both
 * blocks are shared state of the handle, so the order of these calls matters. A read can also
 * write, because box_repair corrects a stored box that disagrees with its points.
 */
#include "pxb_db_char.h"

#include "pxb_db_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

enum : int {
    HDR_LEN_HIGH = 0,
    HDR_LEN_LOW = 1,
    HDR_NUMBER = 3,
    HDR_POINTS = 7,
    HDR_ADVANCE = 8,
    HDR_LSB = 9,
    HDR_WIDTH = 10,
    HDR_RSB = 11,
    HDR_XMIN = 12,
    HDR_XMAX = 13,
    HDR_YMIN = 14,
    HDR_YMAX = 15,
    HDR_SCALE = 16,
    WORDS_PER_CONTOUR = 6,
    // Larger numbers are split over two words as high * 2048 + low: 5000 becomes 2 and 904.
    PART = 2048,
    // Font header record words.
    FH_TEXT = 10,
    FH_TEXT_BYTES = 78,
    FH_KIND = 49,
    FH_REF1 = 59,
    FH_UNIT = 60,
    FH_REF2 = 61,
    FH_DEPTH = 62,
    FH_SCAL = 64,
    FH_VALUES = 65,
    SCAL_VALUE = 8,
};

constexpr double MAX_MAGNITUDE = 32767;

int16_t rounded(double v) { return int16_t(std::lround(v)); }

// Length of the contour table in words, counting the two that hold it: three contours give 2 + 6 *
// 3 = 20.
int table_words(const int16_t* contour) { return contour[0] * PART + contour[1]; }

void put_split(int16_t* words, int value)
{
    words[0] = int16_t(value / PART);
    words[1] = int16_t(value % PART);
}

// The smallest integer scale that keeps every header value and every packed
// magnitude within 16 bits. A point outside the stored box would lose the
// sign that carries its kind, and a value beyond every scale has no 16-bit
// form: both refuse the character (30) rather than store it wrapped.
int outline_scale(const float* header, int points, const float* x, const float* y, int* scale)
{
    // The scale is itself stored in a 16-bit word and read back signed.
    constexpr double MAX_SCALE = 32767;
    double largest = 0;
    for (int i = HDR_ADVANCE; i <= HDR_YMAX; ++i) {
        if (!std::isfinite(header[i]))
            return XW_ERR_CAPACITY;
        largest = std::max(largest, double(std::fabs(header[i])));
    }
    double reach = 0;
    for (int i = 0; i < points; ++i) {
        const double dx = x[i], dy = double(y[i]) - header[HDR_YMIN];
        // x is already relative to xmin here. An offset of -0.5 still packs as lround(0.5) = 1 at
        // scale 1, so an accepted point never gets magnitude 0.
        if (!std::isfinite(dx) || !std::isfinite(dy) || dx < -0.5 || dy < -0.5)
            return XW_ERR_CAPACITY;
        reach = std::max({reach, dx, dy});
    }
    double s = 1;
    // First estimate from the header alone: 40000 gives 2. The loop then raises it until the
    // points fit too, each with its extra 1: a reach of 65534 would pack as 32768 at scale 2, so
    // it needs 3.
    if (largest > MAX_MAGNITUDE)
        s = std::floor(largest / MAX_MAGNITUDE) + 1;
    // Rounding to the nearest integer may still carry a value past 16 bits.
    while (s <= MAX_SCALE && (largest / s >= MAX_MAGNITUDE + 0.5 || reach / s + 1 >= MAX_MAGNITUDE + 0.5))
        ++s;
    if (s > MAX_SCALE)
        return XW_ERR_CAPACITY;
    *scale = int(s);
    return XW_OK;
}

// Recomputes the box from the points just read; if it differs, the record is saved with the new
// box and read again, so the caller's arrays match what is stored. XWReadChar is given no number,
// so this must directly follow the read of the same character. Without points there is no box to
// check.
int box_repair(XW_DATABASE* db, uint32_t number, float* header, int16_t* contour, int contour_capacity, int16_t* kinds,
               float* x, float* y, int point_capacity)
{
    const int n = int(std::lround(header[HDR_POINTS]));
    if (n < 1)
        return XW_OK;
    float lo[2] = {1000000, 1000000}, hi[2] = {-1000000, -1000000};
    for (int i = 0; i < n; ++i) {
        lo[0] = std::min(lo[0], x[i]), hi[0] = std::max(hi[0], x[i]);
        lo[1] = std::min(lo[1], y[i]), hi[1] = std::max(hi[1], y[i]);
    }
    const float found[4] = {lo[0], hi[0], lo[1], hi[1]};
    // Compared as whole numbers, so 99.6 against 100 causes no save.
    bool equal = true;
    for (int k = 0; k < 4; ++k)
        equal = equal && std::lround(header[HDR_XMIN + k]) == std::lround(found[k]);
    if (equal)
        return XW_OK;
    // The record is rebuilt from its structured form so that its typed tables
    // survive the repair.
    const int contours = (table_words(contour) - 2) / WORDS_PER_CONTOUR;
    XW_CHAR* ch = XWNewChar(contours, n);
    if (!ch)
        return XW_ERR_MEMORY;
    int rc = XWReadChar(db, ch);
    if (rc != XW_OK) {
        XWDeleteStructuredChar(&ch);
        return rc;
    }
    std::printf("Updating character header data of character %d:\n", int(number));
    const char* names[4] = {"Xmin", "Xmax", "Ymin", "Ymax"};
    float* box[4] = {&ch->xmin, &ch->xmax, &ch->ymin, &ch->ymax};
    for (int k = 0; k < 4; ++k)
        std::printf("    %s old %f new %f\n", names[k], double(*box[k]), double(found[k]));
    for (int k = 0; k < 4; ++k)
        *box[k] = found[k];
    rc = XWWriteChar(ch, db);
    XWDeleteStructuredChar(&ch);
    if (rc != XW_OK)
        return rc;
    uint32_t saved = number;
    if ((rc = SaveXWChar(db, XW_CHAR_REPLACE, &saved)) != XW_OK) {
        std::printf("    SaveXWChar failed\n");
        return rc;
    }
    // The entry is looked up afresh, as the place known before the save need not hold after it.
    XW_INDEX_REF ref{};
    if ((rc = GetActXWChar(db, number, &ref)) != XW_OK) {
        std::printf("    GetActXWChar failed\n");
        return rc;
    }
    if ((rc = GetXWChar(db, ref)) != XW_OK) {
        std::printf("    GetXWChar failed\n");
        return rc;
    }
    if ((rc = XWCharToOutline(db, header, contour, contour_capacity, x, y, kinds, point_capacity)) != XW_OK)
        std::printf("    XQtoXW failed\n");
    return rc;
}

}  // namespace

// The array must reach at least word 71. Words not assigned here keep the caller's content, and so
// does the SCAL word when that chunk is absent or shorter than 10 bytes.
void XWGetFontHeader(const XW_DATABASE* db, int16_t* words)
{
    words[0] = 72;
    words[1] = 55;
    // 78 bytes are 39 words, so this fills words 10 to 48, just short of FH_KIND. The bytes are
    // copied without byte order conversion.
    std::memcpy(words + FH_TEXT, db->chunk[XW_FOHD].buffer, FH_TEXT_BYTES);
    words[FH_KIND] = int16_t('X' << 8 | 'Q');
    words[56] = 12;
    words[57] = 1;
    words[FH_REF1] = int16_t(db->font.ref1);
    words[FH_UNIT] = int16_t(db->font.unit > 0 ? db->font.unit : int32_t(XW_DEFAULT_UNIT));
    words[FH_REF2] = int16_t(db->font.ref2);
    words[FH_DEPTH] = int16_t(db->font.depth);
    const XW_CHUNK& scal = db->chunk[XW_SCAL];
    if (scal.buffer && scal.length >= SCAL_VALUE + 2)
        words[FH_SCAL] = XWReadInt16(db, scal.buffer + SCAL_VALUE);
    words[FH_VALUES] = db->font.value1;
    words[68] = 1;
    words[69] = 3;
    words[70] = 1;
    words[71] = 1024;
}

void XWSetFontHeader(const int16_t* words, XW_DATABASE* db)
{
    std::memcpy(db->chunk[XW_FOHD].buffer, words + FH_TEXT, FH_TEXT_BYTES);
    db->font.ref1 = words[FH_REF1];
    db->font.unit = words[FH_UNIT] > 0 ? words[FH_UNIT] : int32_t(XW_DEFAULT_UNIT);
    db->font.ref2 = words[FH_REF2];
    db->font.depth = std::abs(int32_t(words[FH_DEPTH]));
    XW_CHUNK& scal = db->chunk[XW_SCAL];
    if (scal.buffer && scal.length >= SCAL_VALUE + 2)
        db->XWPut16(uint16_t(words[FH_SCAL]), scal.buffer + SCAL_VALUE);
    // One word sets both values, while XWGetFontHeader hands out value1, so a get followed by a
    // set makes value2 equal to value1.
    db->font.value1 = db->font.value2 = words[FH_VALUES];
    // Comes last because the fixed rows are derived from the font values set above.
    XWSetFixedPairs(db);
}

// Builds the record in the write block without saving it. The caller's header and x are shifted so
// that xmin becomes 0, and they stay shifted even if a later step fails.
int OutlineToXWChar(XW_DATABASE* db, uint32_t number, float* header, const int16_t* contour, int contour_capacity,
                    float* x, const float* y, const int16_t* kinds, int point_capacity)
{
    const int words = table_words(contour);
    const int contours = (words - 2) / WORDS_PER_CONTOUR;
    const float count = header[HDR_POINTS];
    // The negated range test also refuses a NaN count.
    if (!(count >= 0 && count <= float(point_capacity)) || words < 2 || words > contour_capacity)
        return XW_ERR_CAPACITY;
    const int n = int(count);
    XW_RECORD_BLOCK& w = db->write_block;
    // Sections after the first start with their own byte length, those four bytes included: 2
    // contours and 10 points give 28, 44 and 4. The last holds nothing else, so a record built
    // here has no typed tables.
    const uint32_t sizes[4] = {db->section1_size, 12u * uint32_t(contours) + 4, 4u * uint32_t(n) + 4, 4};
    for (int s = 0; s < XW_SECTIONS; ++s) {
        if (int rc = XWReserveSection(&w, s, sizes[s]))
            return rc;
        std::memset(w.section[s], 0, sizes[s]);
        w.length[s] = sizes[s];
        if (s > 0)
            db->XWPut32(sizes[s], w.section[s]);
    }
    uint8_t* p = w.section[1] + 4;
    // Running index of the contour's first point: contours of 4 and 6 points are stored with 0 and
    // 4. The first two words of each contour entry are not read, since XWCharToOutline derives
    // them from this index.
    uint32_t first = 0;
    for (int c = 0; c < contours; ++c) {
        const int16_t* e = contour + 2 + WORDS_PER_CONTOUR * c;
        p = db->XWPut32(first, p);
        for (int k = 2; k < 6; ++k)
            p = db->XWPut16(uint16_t(e[k]), p);
        first += uint16_t(e[5]);
    }
    const float xmin = header[HDR_XMIN];
    // Checked before the shift, which would otherwise spoil every x in the caller's array.
    if (!std::isfinite(xmin))
        return XW_ERR_CAPACITY;
    for (int i = 0; i < n; ++i)
        x[i] -= xmin;
    header[HDR_XMAX] -= std::trunc(xmin);
    header[HDR_XMIN] = 0;
    int s = 1;
    if (int rc = outline_scale(header, n, x, y, &s))
        return rc;
    p = w.section[2] + 4;
    // The added 1 keeps a zero offset from packing as 0, which has no sign to carry the kind. At
    // scale 2 an offset of 101 gives 51.5, is stored as 52 and reads back as 102.
    for (int i = 0; i < n; ++i) {
        p = XWPutPoint(db, p, kinds[i], int(std::abs(std::lround(double(x[i]) / s + 1))),
                       int(std::abs(std::lround((double(y[i]) - header[HDR_YMIN]) / s + 1))));
    }
    // This order fixes the offsets XWCharToOutline uses. After the key come the total length at 0,
    // a zero word at 4, the point count at 6, six measures from 10 to 20 and the scale at 22.
    p = w.section[0];
    p = db->key_width == 2 ? db->XWPut16(uint16_t(number), p) : db->XWPut32(number, p);
    p = db->XWPut32(sizes[0] + sizes[1] + sizes[2] + sizes[3], p);
    p = db->XWPut32(uint32_t(n), db->XWPut16(0, p));
    for (int i : {HDR_ADVANCE, HDR_LSB, HDR_XMIN, HDR_XMAX, HDR_YMIN, HDR_YMAX})
        p = db->XWPut16(uint16_t(rounded(double(header[i]) / s)), p);
    db->XWPut16(uint16_t(s), p);
    return XW_OK;
}

// Unpacks the read block, so GetXWChar must have succeeded first. The point capacity is checked
// after the contours are written, so a refusal there leaves contour already overwritten.
int XWCharToOutline(const XW_DATABASE* db, float* header, int16_t* contour, int contour_capacity, float* x, float* y,
                    int16_t* kinds, int point_capacity)
{
    const XW_RECORD_BLOCK& r = db->read_block;
    const uint32_t contours = (r.length[1] - 4) / 12;
    const uint64_t words = uint64_t(WORDS_PER_CONTOUR) * contours + 2;
    if (words > uint64_t(std::max(contour_capacity, 0)))
        return XW_ERR_CAPACITY;
    put_split(contour, int(words));
    const uint8_t* p = r.section[1] + 4;
    for (uint32_t c = 0; c < contours; ++c, p += 12) {
        int16_t* e = contour + 2 + WORDS_PER_CONTOUR * c;
        // Position, counted from 1, of the first point in a table of two length words and two
        // words per point: index 4 gives 2 * 4 + 3 = 11.
        put_split(e, int(2 * XWReadUInt32(db, p) + 3));
        for (int k = 0; k < 4; ++k)
            e[2 + k] = XWReadInt16(db, p + 4 + 2 * k);
    }
    const uint32_t points = (r.length[2] - 4) / 4;
    if (points > uint32_t(std::max(point_capacity, 0)))
        return XW_ERR_CAPACITY;
    const uint8_t* s1 = r.section[0] + db->key_width;
    const int32_t adv = XWReadInt16(db, s1 + 10), lsb = XWReadInt16(db, s1 + 12), xmin = XWReadInt16(db, s1 + 14);
    const int32_t xmax = XWReadInt16(db, s1 + 16), ymin = XWReadInt16(db, s1 + 18), ymax = XWReadInt16(db, s1 + 20);
    const int32_t s = XWReadInt16(db, s1 + 22);
    p = r.section[2] + 4;
    for (uint32_t i = 0; i < points; ++i, p += 4) {
        const int16_t X = XWReadInt16(db, p), Y = XWReadInt16(db, p + 2);
        kinds[i] = XWPointKind(X, Y);
        x[i] = float(s * (std::abs(int32_t(X)) - 1 + xmin));
        y[i] = float(s * (std::abs(int32_t(Y)) - 1 + ymin));
    }
    uint32_t number = 0;
    // A two-byte key is sign-extended, so 0xFFFF is reported as -1.
    if (db->key_width == 2)
        number = uint32_t(int32_t(XWReadInt16(db, r.section[0])));
    else
        number = XWReadUInt32(db, r.section[0]);
    // 2 contours and 10 points give 14 + 22 + 17 = 53 words.
    const uint64_t record_words = words + (2 * uint64_t(points) + 2) + 17;
    header[HDR_LEN_HIGH] = float(record_words / PART);
    header[HDR_LEN_LOW] = float(record_words % PART);
    // Pairs of header index and fixed value. The scale is reported as 1 because the coordinates
    // are already multiplied out.
    const float constants[][2] = {{2, 3}, {4, 0}, {5, 12}, {6, 1}, {HDR_XMIN, 0}, {HDR_SCALE, 1}};
    for (const auto& c : constants)
        header[int(c[0])] = c[1];
    header[HDR_NUMBER] = float(int32_t(number));
    header[HDR_POINTS] = float(points);
    header[HDR_ADVANCE] = float(adv * s);
    header[HDR_LSB] = float(lsb * s);
    header[HDR_XMAX] = header[HDR_WIDTH] = float((xmax - xmin) * s);
    header[HDR_RSB] = float((adv - lsb - (xmax - xmin)) * s);
    header[HDR_YMIN] = float(ymin * s);
    header[HDR_YMAX] = float(ymax * s);
    return XW_OK;
}

// Returns 0 if the stored outline equals the one in the write block, which OutlineToXWChar must
// have filled. A record that cannot be found or read counts as different. The read block is
// overwritten.
int XWCompareChar(XW_DATABASE* db, uint32_t number)
{
    XW_INDEX_REF ref{};
    if (GetActXWChar(db, number, &ref) != XW_OK || GetXWChar(db, ref) != XW_OK)
        return 1;
    const XW_RECORD_BLOCK& a = db->read_block;
    const XW_RECORD_BLOCK& b = db->write_block;
    // Starts at the point count, past the key, the total length and the zero word. The total
    // covers the typed tables, which are not compared.
    const uint32_t skip = db->key_width + 6u;
    if (a.length[0] != b.length[0] || std::memcmp(a.section[0] + skip, b.section[0] + skip, a.length[0] - skip) != 0)
        return 1;
    for (int s : {1, 2})
        if (a.length[s] != b.length[s] || std::memcmp(a.section[s], b.section[s], a.length[s]) != 0)
            return 1;
    return 0;
}

void XWCharOp(const int* op, XW_DATABASE** handle, int* number, float* header, int16_t* contour,
              const int* contour_capacity, int16_t* kinds, float* x, float* y, const int* point_capacity, int* status)
{
    XW_DATABASE* db = *handle;
    // An operation outside the range leaves *status untouched.
    if (*op < XW_CHAR_READ || *op > XW_CHAR_COMPARE)
        return;
    if (!db) {
        *status = XW_ERR_NOT_FOUND;
        return;
    }
    uint32_t n = uint32_t(*number);
    XW_INDEX_REF ref{};
    int rc = XW_OK;
    switch (*op) {
    case XW_CHAR_READ:
    case XW_CHAR_NEXT:
    case XW_CHAR_PREV:
        rc = *op == XW_CHAR_READ   ? GetActXWChar(db, n, &ref)
             : *op == XW_CHAR_NEXT ? XWNextChar(db, &n, &ref)
                                   : XWPrevChar(db, &n, &ref);
        if (rc == XW_OK)
            rc = GetXWChar(db, ref);
        if (rc == XW_OK)
            rc = XWCharToOutline(db, header, contour, *contour_capacity, x, y, kinds, *point_capacity);
        if (rc == XW_OK)
            *number = int(n);
        // The repair saves, so read-only handles skip it. If it fails, its status is returned
        // although the number has already been passed back.
        if (rc == XW_OK && db->mode != XW_MODE_READ)
            rc = box_repair(db, n, header, contour, *contour_capacity, kinds, x, y, *point_capacity);
        break;
    case XW_CHAR_DELETE:
        rc = XWDeleteChar(db, n);
        break;
    default:
        // Tested before the mode, so adding an existing number on a read-only handle reports
        // XW_ERR_EXISTS.
        if (*op == XW_CHAR_ADD && GetActXWChar(db, n, &ref) == XW_OK) {
            rc = XW_ERR_EXISTS;
            break;
        }
        // This turns away a compare as well as the saves.
        if (db->mode == XW_MODE_READ) {
            rc = XW_ERR_READ_ONLY;
            break;
        }
        rc = OutlineToXWChar(db, n, header, contour, *contour_capacity, x, y, kinds, *point_capacity);
        if (rc != XW_OK)
            break;
        // Replacing with an identical outline succeeds without a save and so keeps the stored
        // typed tables. A compare ends here either way, with 0 or 9999.
        if (*op == XW_CHAR_REPLACE || *op == XW_CHAR_COMPARE) {
            const bool same = XWCompareChar(db, n) == 0;
            if (*op == XW_CHAR_COMPARE || same) {
                rc = same ? int(XW_OK) : int(XW_DIFFERENT);
                break;
            }
        }
        rc = SaveXWChar(db, *op, &n);
        if (rc == XW_OK)
            *number = int(n);
        break;
    }
    *status = rc;
}
