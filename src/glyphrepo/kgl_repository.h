// The glyph repository: the glyph outlines of one font, kept as the table
// data they came from ('glyf'/'loca' or 'CFF ' sources), one glyph record per
// glyph pointing into a source, and what the user changed beside each glyph
// (edited outline, name, FD index, metrics). Plain records and kgl* routines.
//
// Status convention: 0 success; 1 bad argument, missing glyph or source, or
// allocation failed here; 2 CFF read failures; 3 a glyph to remove is a
// component of a glyph that stays; 4 to 6 CFF write failures;
// 100 and above from the outline library; -1 nothing to do; codes of the
// table codec library (7002, 7006, loca codes) passed through.
#pragma once

#include "cff/cff_records.h"
#include "sfnt/sfnt_glyf.h"

#include <cstdint>

struct PXB_BUFFER;
struct KglCffFont;

// Source kinds (also the repository's outline type).
enum : int32_t {
    KGL_SOURCE_NONE = 0,
    KGL_SOURCE_GLYF = 1,
    KGL_SOURCE_CFF = 2,      // name-keyed
    KGL_SOURCE_CFF_CID = 3,  // CID-keyed
};

// Write options of the table writers.
enum : int32_t {
    KGL_CFF_SUBSET = 1,          // clipboard subset led by a blank .notdef
    KGL_CFF_CID_OUTPUT = 2,      // set by the write itself
    KGL_GLYF_LONG_LOCA = 4,      // forces 32-bit loca offsets
};

constexpr int KGL_ENCODING_SIZE = 256;

struct KglSource {
    int32_t kind;
    void* handle;  // KglGlyfData* or KglCffFont* by kind
};

struct KglGlyfData {
    SfntLoca loca;
    uint8_t* glyf;       // private copy
    uint32_t glyfLength; // kept so that no offset leads outside the copy
};

struct KglGlyph {
    char* name;              // own name, null: the source's applies
    int32_t fdOverride;      // -1: the source glyph's FD index applies
    uint32_t hMetric;        // advance (uint16) low, left side bearing (int16) high
    uint32_t vMetric;        // advance height low, top side bearing high
    PXB_BUFFER* edited;      // owned; null while unedited
    int32_t sourceGlyph;     // glyph index in the glyf data / tag in the CFF
    int32_t sourceIndex;     // index into the source array
    CffGlyphInfo cffInfo;    // identity handed to the CFF writer
};

struct KglRepository {
    int32_t currentGlyph;    // glyph a CFF write is writing; -1 otherwise
    int32_t writeOptions;    // options of the write under way; 0 otherwise
    int32_t encoding[KGL_ENCODING_SIZE];
    CffEncoding encodingPool[KGL_ENCODING_SIZE];
    uint32_t sourceCount;
    KglSource* sources;
    uint32_t glyphCount;
    KglGlyph* glyphs;        // contiguous: the glyph clipboard copies them raw
    uint8_t* writeBuffer;    // bytes of the edited glyph encoded last
    uint32_t writeBufferLength;
    uint32_t componentVisits; // components followed by the last drawing, walk or recalculation
    int32_t refusedGlyph;    // the glyph the last write could not encode; -1 otherwise
};

// Public routines.
KglRepository* kglCreate();
int kglReadGlyf(const uint8_t* glyf, int32_t glyfLength, const uint8_t* loca, int32_t locaLength, int16_t locaFormat,
                KglRepository** out);
void kglFree(KglRepository** repository);
void kglFreeAll(KglRepository** repository);
uint32_t kglGlyphCount(const KglRepository* repository);
int kglGetType(const KglRepository* repository);
int kglGlyphRecordSize();
int32_t* kglEncoding(KglRepository* repository);
int32_t kglGetGlyphSource(const KglRepository* repository, int32_t glyph);
uint32_t kglClampRange(uint32_t count, uint32_t* first, uint32_t* last);

// Shared by the other repository routines.
KglGlyph* kglGlyph(KglRepository* repository, int32_t index);
int kglAddSource(KglRepository* repository, void* handle, int32_t kind);
int kglSpliceGlyphs(KglRepository* repository, uint32_t position, int32_t count);
// Splices in count glyph records at position (at most the end) that show the
// glyphs of the source added last from firstSourceGlyph on; record i takes
// the metric words of records[i] (laid out as KglGlyph) where one is given.
int kglSpliceSourceGlyphs(KglRepository* repository, uint32_t position, uint32_t count, int32_t firstSourceGlyph,
                          const void* records, uint32_t recordCount);
void kglFreeGlyphRange(KglGlyph* glyphs, uint32_t glyphCount, uint32_t first, uint32_t last);
void kglSetWriteBuffer(KglRepository* repository, uint8_t* bytes, uint32_t length);
uint32_t kglWriteBufferLength(const KglRepository* repository);
int kglGlyfDataCreate(const uint8_t* glyf, int32_t glyfLength, const uint8_t* loca, int32_t locaLength,
                      int16_t locaFormat, KglGlyfData** out);
uint32_t kglGlyfDataGlyphCount(const KglGlyfData* data);
void kglGlyfDataFree(KglGlyfData** data);
// The bytes of glyph i of a glyf source; 7006 when loca leads outside the
// 'glyf' copy (never a byte outside it), 1 when i is beyond the glyphs.
int kglGlyfDataGlyph(const KglGlyfData* data, uint32_t glyph, const uint8_t** bytes, uint32_t* length);
KglGlyfData* kglGlyfSource(KglRepository* repository, int32_t sourceIndex);
KglCffFont* kglCffSource(KglRepository* repository, int32_t sourceIndex);
KglCffFont* kglFirstCffSource(KglRepository* repository);
bool kglIsCffKind(int32_t kind);
void kglResetCurrentGlyph(KglRepository* repository);
void kglClearEncoding(int32_t* encoding);
