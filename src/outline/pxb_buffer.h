// The outline buffer: one glyph outline as parallel point arrays (kind, x, y)
// with a 100-entry summary header, a contour table, the glyph's metrics, an
// optional selection and the status of the last operation. Every outline of
// the program passes through it; the operations are free functions that take
// the buffer first and store their status in it.
#pragma once

#include <cstddef>
#include <cstdint>

// Point kinds. What they mean depends on the outline kind: Sordan outlines
// call 13 a corner, 14 a curve and 15 a tangent point; the Bezier kinds call
// 13 on-curve, 14 control and 15 a smooth on-curve point.
enum : int16_t {
    PXB_KIND_REMOVED = 0,     // marked for removal by an edit
    PXB_KIND_START = 12,      // first point of a contour
    PXB_KIND_ON = 13,         // corner / on-curve point
    PXB_KIND_CONTROL = 14,    // curve point / control point
    PXB_KIND_SMOOTH = 15,     // tangent point / smooth on-curve point
};

// Outline kinds (flags bits 0-3).
enum : int {
    PXB_OUTLINE_NONE = 0,
    PXB_OUTLINE_SORDAN = 1,
    PXB_OUTLINE_CUBIC = 2,
    PXB_OUTLINE_QUADRATIC = 4,
    PXB_OUTLINE_SC_WORDS = 5,  // raw words of an "sc" record file
};

// Flags word.
enum : int {
    PXB_FLAGS_KIND_MASK = 0xF,
    PXB_FLAGS_SELECTION_MASK = 0xF0,
    PXB_SELECT_NONE = 0,
    PXB_SELECT_POINTS = 16,     // one selection flag per point
    PXB_SELECT_CONTOURS = 32,   // one selection flag per contour
    PXB_FLAG_BUILDING = 0x100,
    PXB_FLAG_CONTOUR_OPEN = 0x200,
    PXB_FLAGS_BUILDER_MASK = 0xF00,
};

// Status codes, returned and stored in the buffer.
enum : int {
    PXB_OK = 0,
    PXB_ERR_TABLE_FULL = 17,        // contour table full
    PXB_ERR_NOT_FOUND = 18,         // character not in the outline file
    PXB_ERR_MEMORY = 100,           // also: destination contour table too small
    PXB_ERR_NO_FILE = 101,
    PXB_ERR_NO_BUFFER = 102,
    PXB_ERR_NO_UNIT = 103,
    PXB_ERR_FILE_KIND = 104,
    PXB_ERR_TOO_MANY_POINTS = 105,
    PXB_ERR_STATE = 106,            // building call in the wrong builder state
    PXB_ERR_TARGET_SMALL = 107,     // serialised form does not fit the block
    PXB_ERR_SHORT_DATA = 108,       // serialised data shorter than 16 bytes
    PXB_ERR_EMPTY_CONTOUR = 109,
    PXB_ERR_NOT_AVAILABLE = 110,
};

// Sizes of the arrays when first made. Ordinary glyphs never reallocate.
enum : int {
    PXB_HEADER_SIZE = 100,
    PXB_CONTOUR_TABLE_SIZE = 6000,
    PXB_INITIAL_CAPACITY = 30000,
    PXB_GROWTH_STEP = 30000,
    PXB_SERIAL_FIXED_BYTES = 16,   // the two metrics before the point arrays
    PXB_SERIAL_POINT_BYTES = 10,   // int16 kind + float x + float y
};

// Header entries (0-based).
enum : int {
    PXB_HDR_CHAR_NUMBER = 3,
    PXB_HDR_WORD4 = 4,
    PXB_HDR_WORD5 = 5,
    PXB_HDR_WORD6 = 6,
    PXB_HDR_POINT_COUNT = 7,
    PXB_HDR_ADVANCE = 8,
    PXB_HDR_LSB = 9,
    PXB_HDR_WIDTH = 10,
    PXB_HDR_RSB = 11,
    PXB_HDR_XMIN = 12,
    PXB_HDR_XMAX = 13,
    PXB_HDR_YMIN = 14,
    PXB_HDR_YMAX = 15,
    PXB_HDR_SCALE = 16,
};

struct PXB_BUFFER {
    float* header;              // PXB_HEADER_SIZE entries, or null until the arrays are made
    int16_t* contour_table;
    int contour_table_size;     // words in contour_table
    int16_t* kinds;
    float* x;
    float* y;
    int32_t* selection;         // per point or per contour by the selection mode; on demand
    int capacity;               // entries of kinds, x, y (and selection)
    int16_t* sc_words;          // the storage of x read as int16 words ("sc" coding)
    int sc_word_count;
    int32_t* sc_values;         // the storage of y read as int32 values ("sc" coding)
    int sc_value_count;
    int units_per_em;           // 0 or less when unknown
    int char_number;            // -1 for none
    int point_count;
    double advance_width;
    double left_side_bearing;
    int open_contour_start;     // start point of the contour being built
    int flags;
    int status;
};

// Lifetime and memory.
PXB_BUFFER* pxb_new();
void pxb_init(PXB_BUFFER* buffer);
void pxb_delete(PXB_BUFFER** buffer);
void pxb_free_arrays(PXB_BUFFER* buffer);
int pxb_alloc_arrays(PXB_BUFFER* buffer);
enum : int { PXB_GROW_UP = 1, PXB_GROW_DOWN = 2 };
int pxb_grow(PXB_BUFFER* buffer, int mode, int size);
int pxb_reset(PXB_BUFFER* buffer);

// Accessors.
int pxb_status(const PXB_BUFFER* buffer);
bool pxb_not_found(const PXB_BUFFER* buffer);
double pxb_advance_width(const PXB_BUFFER* buffer);
double pxb_left_side_bearing(const PXB_BUFFER* buffer);
int pxb_units_per_em(const PXB_BUFFER* buffer, int fallback);
int pxb_char_number(const PXB_BUFFER* buffer);
int pxb_point_count(const PXB_BUFFER* buffer);
int pxb_capacity(PXB_BUFFER* buffer);
int16_t* pxb_point_kinds(PXB_BUFFER* buffer);
float* pxb_x_coords(PXB_BUFFER* buffer);
float* pxb_y_coords(PXB_BUFFER* buffer);
double pxb_xmin(const PXB_BUFFER* buffer);
double pxb_xmax(const PXB_BUFFER* buffer);
double pxb_ymin(const PXB_BUFFER* buffer);
double pxb_ymax(const PXB_BUFFER* buffer);
void pxb_bbox(const PXB_BUFFER* buffer, double* xmin, double* xmax, double* ymin, double* ymax);
// The left edge of a cubic outline's curves, which lies right of a control
// point further left (the header's xmin is the points' own); other outlines
// and an empty buffer give pxb_xmin.
double pxb_curve_xmin(const PXB_BUFFER* buffer);
int pxb_flags(const PXB_BUFFER* buffer);
int pxb_outline_kind(const PXB_BUFFER* buffer);
int pxb_selection_mode(const PXB_BUFFER* buffer);
int pxb_selection_count(const PXB_BUFFER* buffer);

enum : int { PXB_HEADER_READ = 0, PXB_HEADER_WRITE = 1, PXB_HEADER_WRITE_ALL = 2 };
int pxb_header_values(PXB_BUFFER* buffer, int mode, int* char_number, int* word4, int* word6,
                      int* point_count, double* advance, double* lsb, double* width, double* rsb,
                      double* xmin, double* xmax, double* ymin, double* ymax, int* scale);

// Setters.
int pxb_set_flags(PXB_BUFFER* buffer, int value);
void pxb_set_flag_bits(PXB_BUFFER* buffer, int bits, bool on);
void pxb_set_outline_kind(PXB_BUFFER* buffer, int kind);
void pxb_set_selection_mode(PXB_BUFFER* buffer, int mode);
int pxb_set_units_per_em(PXB_BUFFER* buffer, int units);
int pxb_set_metrics(PXB_BUFFER* buffer, int char_number, double advance, double lsb);
int pxb_set_points(PXB_BUFFER* buffer, int n, const int16_t* kinds, const float* x, const float* y);

// Selection.
enum : int {
    PXB_SELECTION_GET = 0,
    PXB_SELECTION_MAKE = 1,
    PXB_SELECTION_DROP_EMPTY = 2,
    PXB_SELECTION_CLEAR = 3,
    PXB_SELECTION_FREE = 4,
};
int32_t* pxb_selection(PXB_BUFFER* buffer, int op);
int pxb_set_selection(PXB_BUFFER* buffer, const int32_t* flags, int mode);
void pxb_invert_selection(PXB_BUFFER* buffer);
void pxb_selection_bbox(PXB_BUFFER* buffer, float* xmin, float* xmax, float* ymin, float* ymax);

// Copy, clone, compare.
int pxb_copy(PXB_BUFFER* destination, const PXB_BUFFER* source);
PXB_BUFFER* pxb_clone(const PXB_BUFFER* source);
int pxb_compare(const PXB_BUFFER* a, const PXB_BUFFER* b);

// Serialised form: advance and bearing as little-endian doubles, then the
// kinds (int16), x and y (float), all little-endian; 10n + 16 bytes.
int pxb_serialize(PXB_BUFFER* buffer, void* target, size_t* length);
int pxb_deserialize(PXB_BUFFER* buffer, const void* source, size_t* length);

// Header and contour table.
int pxb_update_header(PXB_BUFFER* buffer, bool shift_to_zero, bool rebuild_table);
int pxb_build_contour_table(PXB_BUFFER* buffer);
