// The abstract font records shared by the CFF reader and writer: the top,
// font and Private dictionaries, the glyph-information record, the glyph
// callbacks through which a glyph is delivered, and the memory and stream
// callbacks through which both libraries reach their bytes. Plain records,
// laid out for the glyph repository that fills and reads them.
#pragma once

#include <cstddef>
#include <cstdint>

// Results of the reader and writer (CffErrorText gives the texts).
enum : int {
    CFF_OK = 0,
    CFF_ERR_MEMORY = 1,         // allocation through the memory callbacks failed
    CFF_ERR_STREAM = 2,         // a stream could not be opened, read or written
    CFF_ERR_VERSION = 3,        // interface version not supported
    CFF_ERR_HEADER = 4,         // not a CFF font (header, version or sizes)
    CFF_ERR_INDEX = 5,          // an INDEX or offset outside the data
    CFF_ERR_DICT = 6,           // a DICT that cannot be parsed
    CFF_ERR_CHARSET = 7,        // charset, encoding or FDSelect outside the data or bad
    CFF_ERR_CHARSTRING = 8,     // a charstring that cannot be interpreted
    CFF_ERR_STACK = 9,          // operand stack overflow or underflow
    CFF_ERR_SUBR_DEPTH = 10,    // subroutine nesting deeper than allowed
    CFF_ERR_SUBR_INDEX = 11,    // subroutine number outside its INDEX
    CFF_ERR_NO_GLYPH = 12,      // glyph tag beyond the glyph count
    CFF_ERR_STATE = 13,         // call out of order (no font begun, font not ended)
    CFF_ERR_GLYPH_NAME = 14,    // name-keyed glyph without a name
    CFF_ERR_GLYPH_CID = 15,     // CID-keyed output with a glyph without a CID
    CFF_ERR_TOO_BIG = 16,       // more than 65,535 glyphs or a table above the format's offsets
    CFF_ERR_FAIL = 17,          // the glyph callbacks asked to stop
    CFF_ERR_RANGE = 18,         // a charstring number beyond the 16.16 range
    CFF_ERR_COUNT = 19,
};
// "unknown error" beyond the table.
const char* CffErrorText(int code);

// Interface versions the create routines accept.
constexpr uint32_t CFF_READ_VERSION = 0x20029;
constexpr uint32_t CFF_WRITE_VERSION = 0x10022;

// Stream identifiers the libraries open.
enum : int {
    CFF_STREAM_SOURCE = 5,  // the CFF bytes to read
    CFF_STREAM_OUTPUT = 11, // the finished CFF of the writer
    CFF_STREAM_TEMP = 12,   // the writer's scratch space
};

// Options of CffWriteBeginSet (bit values).
enum : long {
    CFF_WRITE_KEEP_ORDER = 0x10,    // glyphs in delivery order; else a CID-keyed font is sorted by CID
    CFF_WRITE_OMIT_DEFAULTS = 0x20, // dictionary values equal to the format's defaults are left out
    CFF_WRITE_HINTS = 0x40,         // stems and hint masks are written; else dropped
};

// Answers of a glyph-callback block's begin entry.
enum : int {
    CFF_GLYPH_CONTINUE = 0,
    CFF_GLYPH_WIDTH_ONLY = 1,
    CFF_GLYPH_SKIP = 2,
    CFF_GLYPH_QUIT = 3,
    CFF_GLYPH_FAIL = 4,
};

// Flags of the stem entry.
enum : int {
    CFF_STEM_VERT = 1,      // vertical stem (x edges)
    CFF_STEM_CNTR = 2,      // counter-control group (cntrmask)
    CFF_STEM_STEM3 = 4,     // hstem3/vstem3 (never delivered by a Type 2 reader)
    CFF_STEM_NEW_HINTS = 8, // first stem of a hint-substitution group (hintmask)
    CFF_STEM_NEW_GROUP = 16,// first stem of a counter group
};

// A string field: the text (owned by whoever made the record) and a word
// that copies set to -1.
struct CffString {
    char* ptr;
    int32_t impl;
};

struct CffLongArray16 {
    int32_t cnt;
    int32_t array[16];
};
struct CffFloatArray6 {
    int32_t cnt;
    float array[6];
};
struct CffFloatArray10 {
    int32_t cnt;
    float array[10];
};
struct CffFloatArray12 {
    int32_t cnt;
    float array[12];
};
struct CffFloatArray14 {
    int32_t cnt;
    float array[14];
};

// Private dictionary with absolute (not delta-encoded) arrays.
struct CffPrivateDictRecord {
    CffFloatArray14 BlueValues;
    CffFloatArray10 OtherBlues;
    CffFloatArray14 FamilyBlues;
    CffFloatArray10 FamilyOtherBlues;
    float BlueScale;
    float BlueShift;
    float BlueFuzz;
    float StdHW;
    float StdVW;
    CffFloatArray12 StemSnapH;
    CffFloatArray12 StemSnapV;
    int32_t ForceBold;
    int32_t LanguageGroup;
    float ExpansionFactor;
    float initialRandomSeed;
    // The reader's working values; the writer chooses its own.
    float defaultWidthX;
    float nominalWidthX;
};

// Which entries the font's own DICTs gave: bit i for field i of CffFields()
// (cff_format.h), and the two Private width entries, which are no field. A
// value the font spelled out stays spelled out when it is written again,
// even where it equals the format's default.
using CffPresentMask = uint64_t;
constexpr CffPresentMask CFF_PRESENT_DEFAULT_WIDTH = CffPresentMask(1) << 62;
constexpr CffPresentMask CFF_PRESENT_NOMINAL_WIDTH = CffPresentMask(1) << 63;

struct CffFontDictRecord {
    CffString FontName;
    int32_t PaintType;
    CffFloatArray6 FontMatrix;
    CffPrivateDictRecord Private;
    // Font and Private entries (a name-keyed font's font entries stand in
    // its Top DICT).
    CffPresentMask present;
};

struct CffFontDictArray {
    int32_t cnt;
    CffFontDictRecord* array;
};

enum : int32_t {
    CFF_TOP_CID = 1,  // flags: CID-keyed font
    // flags: read from a font, so the present masks say which entries it
    // spelled out and its Private widths are the ones to keep; a record
    // without it (a fresh one) leaves the writer its own choices.
    CFF_TOP_READ = 2,
};

struct CffTopDictRecord {
    CffString version;
    CffString Notice;
    CffString Copyright;
    CffString FullName;
    CffString FamilyName;
    CffString Weight;
    int32_t isFixedPitch;
    float ItalicAngle;
    float UnderlinePosition;
    float UnderlineThickness;
    int32_t UniqueID;
    float FontBBox[4];
    float StrokeWidth;
    CffLongArray16 XUID;
    int32_t FSType;             // carried as "/FSType n def" in the PostScript string
    CffString CIDFontName;      // the Name INDEX entry of a CID-keyed font
    CffString Registry;
    CffString Ordering;
    int32_t Supplement;
    float CIDFontVersion;
    int32_t CIDFontRevision;
    int32_t CIDCount;
    int32_t UIDBase;
    CffFontDictArray FDArray;
    // Kit fields no dictionary node shows.
    CffString PostScript;
    CffString BaseFontName;
    int32_t CharstringType;
    int32_t flags;              // CFF_TOP_CID, CFF_TOP_READ
    int32_t sup;                // reserved, 0
    int32_t glyphCount;         // -1 when unknown
    CffPresentMask present;     // top-level entries of the Top DICT
};

// The string fields of a top dictionary in record order, for code that copies
// or frees them all.
constexpr int CFF_TOP_STRING_COUNT = 11;
CffString* CffTopDictStrings(CffTopDictRecord* top, int index);

// One code of a glyph's encoding; a glyph's chain starts in its
// information record and links nodes the caller owns.
struct CffEncoding {
    CffEncoding* next;
    int32_t code;  // -1 unencoded
};

enum : int16_t {
    CFF_GLYPH_CID = 1, // glyph-information flags: CID-keyed glyph
};

struct CffGlyphInfo {
    int16_t flags;
    uint16_t tag;          // glyph index in the font
    CffString gname;       // name of a name-keyed glyph (owned by the reader)
    CffEncoding encoding;  // head of the chain
    uint16_t cid;
    uint8_t iFD;
    int32_t supBegin;      // the charstring's byte range in the source
    int32_t supEnd;
};

// The glyph callbacks: the reader calls them to deliver a glyph, the writer
// offers its own set to receive one. begin answers CFF_GLYPH_*.
struct CffGlyphCallbacks {
    void* direct_ctx;
    void* indirect_ctx;
    CffGlyphInfo* info;
    int (*beg)(CffGlyphCallbacks* cb, CffGlyphInfo* info);
    void (*width)(CffGlyphCallbacks* cb, double hAdv);
    void (*move)(CffGlyphCallbacks* cb, double x0, double y0);
    void (*line)(CffGlyphCallbacks* cb, double x1, double y1);
    void (*curve)(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3);
    void (*stem)(CffGlyphCallbacks* cb, int flags, double edge0, double edge1);
    // Null: the reader delivers a flex as two curves.
    void (*flex)(CffGlyphCallbacks* cb, double depth, double x1, double y1, double x2, double y2, double x3, double y3,
                 double x4, double y4, double x5, double y5, double x6, double y6);
    void (*genop)(CffGlyphCallbacks* cb, int cnt, const double* args, int op);
    // Information only: the reader delivers the composed outline itself.
    void (*seac)(CffGlyphCallbacks* cb, double adx, double ady, int bchar, int achar);
    void (*end)(CffGlyphCallbacks* cb);
};

// Memory: size 0 frees old and answers null; with old resizes; else a new
// zero-filled block.
struct CffMemCallbacks {
    void* ctx;
    void* (*manage)(CffMemCallbacks* cb, void* old, size_t size);
};

// Streams: open answers the stream of an id (null for none) positioned at 0;
// read points *ptr at the next bytes and answers their count (0 at the end);
// status answers 0 while bytes remain, 2 at the end, 1 on error.
struct CffStreamCallbacks {
    void* direct_ctx;
    void* indirect_ctx;
    void* (*open)(CffStreamCallbacks* cb, int id, size_t size);
    int (*seek)(CffStreamCallbacks* cb, void* stream, long offset);
    long (*tell)(CffStreamCallbacks* cb, void* stream);
    size_t (*read)(CffStreamCallbacks* cb, void* stream, char** ptr);
    size_t (*write)(CffStreamCallbacks* cb, void* stream, size_t count, const char* ptr);
    int (*status)(CffStreamCallbacks* cb, void* stream);
    int (*close)(CffStreamCallbacks* cb, void* stream);
};

// The kit's defaults (the values a font that does not set a field reads as).
void CffInitTopDict(CffTopDictRecord* top);
void CffInitFontDict(CffFontDictRecord* fd);
void CffInitGlyphInfo(CffGlyphInfo* info);

// Glyph metrics gathered by CffGlyphMetricsCallbacks (direct context a
// CffGlyphMetrics with flags 0): integer bounds, left and bottom rounded
// down, right and top up, and the rounded advance width.
struct CffGlyphMetrics {
    int32_t flags;   // 0: no transformation
    // working values
    float x0, y0;    // current point
    float fLeft, fBottom, fRight, fTop;
    float fWidth;
    int32_t havePoint;
    // results
    int32_t left, bottom, right, top;
    int32_t width;
};
extern const CffGlyphCallbacks CffGlyphMetricsCallbacks;
