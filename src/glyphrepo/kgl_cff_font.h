// A CFF source of the glyph repository: a private copy of a 'CFF ' table
// opened by the CFF reader, a CFF writer for the table writer, the three
// memory streams both read and write through, a private copy of the top
// dictionary that the dictionary nodes edit, and the glyph read last.
#pragma once

#include "cff/cff_reader.h"
#include "cff/cff_records.h"
#include "cff/cff_writer.h"

#include <cstdint>

struct KglRepository;

struct KglMemStream {
    const uint8_t* borrowed;  // not owned (only the source stream)
    uint8_t* owned;
    uint32_t length;
    uint32_t position;
    int32_t error;            // -1 after a failed operation
    uint32_t capacity;        // bytes allocated in owned (writes grow it by doubling)
};

struct KglCffFont {
    CffMemCallbacks memory;
    CffStreamCallbacks streams;
    CffGlyphCallbacks glyphCallbacks;
    CffReader* reader;
    CffWriter* writer;
    CffTopDictRecord* readerTop;   // owned by the reader
    CffTopDictRecord* topCopy;     // owned here, edited by the dictionary nodes
    int32_t currentGlyph;          // tag read last for its information; -1 none
    const CffGlyphInfo* currentInfo; // its information record (the reader's, valid while the font is begun)
    KglMemStream source;
    KglMemStream output;
    KglMemStream temp;
    CffGlyphMetrics metrics;
    bool begun;
    // The source bytes are the caller's (a stored table read in place):
    // never freed here, and copied (kglCffFontOwnBytes) before the caller
    // lets them go.
    bool sharedBytes;
};

struct KglStemInfo {
    uint32_t hCount;
    float* hValues;
    uint32_t vCount;
    float* vValues;
};

// Memory streams.
void kglStreamInit(KglMemStream* stream, const uint8_t* bytes, uint32_t length);
int kglStreamResize(KglMemStream* stream, uint32_t length);
int kglStreamSeek(KglMemStream* stream, int64_t offset);
int64_t kglStreamTell(KglMemStream* stream);
uint32_t kglStreamWrite(KglMemStream* stream, uint32_t count, const uint8_t* bytes);
void kglStreamFree(KglMemStream* stream);
// Hands the data to the caller (who owns an owned buffer) and empties the stream.
void kglStreamTake(KglMemStream* stream, const uint8_t** borrowed, uint8_t** owned, uint32_t* length);
uint32_t kglStreamLength(const KglMemStream* stream);

// The CFF source.
int kglCffFontOpen(const uint8_t* bytes, uint32_t length, KglCffFont** out);
void kglCffFontFree(KglCffFont** font);
// A font that reads shared bytes takes a copy of its own and reads that from
// then on; 0 also when it owns its bytes already, 1 when memory fails (the
// font still reads the shared bytes).
int kglCffFontOwnBytes(KglCffFont* font);
bool kglCffIsCid(const KglCffFont* font);
int kglCffSourceKind(const KglCffFont* font);
uint32_t kglCffGlyphCount(const KglCffFont* font);
int kglCffSelectGlyph(KglCffFont* font, uint16_t tag);
void kglCffForgetGlyph(KglCffFont* font);
// The reader's information record of a glyph without running its
// charstring (the encoding, the table writer and the CID list need only the
// identity); null when the reader has no such glyph. The current glyph stays.
const CffGlyphInfo* kglCffGlyphIdentity(KglCffFont* font, uint16_t tag);
const CffGlyphInfo* kglCffGlyphInfo(KglCffFont* font);
// The CID, name ("CID%d" for a CID glyph, into a static buffer valid until
// the next call) and FD index an information record gives.
int kglCffInfoCid(const CffGlyphInfo* info);
const char* kglCffInfoName(const CffGlyphInfo* info);
int kglCffInfoFd(const CffGlyphInfo* info);
int kglCffGlyphCid(KglCffFont* font);
const char* kglCffGlyphName(KglCffFont* font);
int kglCffGlyphFd(KglCffFont* font);
const CffGlyphMetrics* kglCffGlyphMetrics(KglCffFont* font);
int kglCffCidOfGlyph(KglCffFont* font, uint16_t tag);
const char* kglCffNameOfGlyph(KglCffFont* font, uint16_t tag);
CffTopDictRecord* kglCffTopDict(KglCffFont* font);
CffFontDictRecord* kglCffFontDict(KglCffFont* font, int fd);
int kglCffFdCount(const KglCffFont* font);
CffReader* kglCffReader(KglCffFont* font);
CffWriter* kglCffWriter(KglCffFont* font);
KglMemStream* kglCffSourceStream(KglCffFont* font);
KglMemStream* kglCffOutputStream(KglCffFont* font);
CffGlyphCallbacks* kglCffGlyphCallbacks(KglCffFont* font);
void kglCffSetGlyphCallbacks(KglCffFont* font, const CffGlyphCallbacks* block);
int kglCffGetStems(KglCffFont* font, uint16_t tag, KglStemInfo** out);
void kglTopDictFree(CffTopDictRecord** top);
int kglCffStringCopy(CffString* destination, const CffString* source);
void kglCffStringFree(CffString* string);
int kglGlyphInfoAlloc(CffGlyphInfo** out, bool allocate);
// "CID%d" with exactly one number: the number; else -1.
int kglParseCidName(const char* name);

// Public routines.
int kglReadCff(const uint8_t* bytes, uint32_t length, KglRepository** out);
// As kglReadCff, but the repository reads the bytes in place instead of a
// copy: a large table opens without copying it. The bytes must stay
// unchanged until the repository is freed or kglOwnCffBytes has run.
int kglReadCffShared(const uint8_t* bytes, uint32_t length, KglRepository** out);
// Gives every CFF source that reads shared bytes a copy of its own, so that
// the caller may replace or free them; 1 when memory fails.
int kglOwnCffBytes(KglRepository* repository);
int kglInsertCff(KglRepository* repository, uint32_t position, const uint8_t* bytes, uint32_t length,
                 const void* records, uint32_t recordCount);
int kglGetStemInfo(KglRepository* repository, int32_t glyph, KglStemInfo** out);
uint32_t kglStemInfoHCount(const KglStemInfo* info);
uint32_t kglStemInfoVCount(const KglStemInfo* info);
float* kglStemInfoHStems(const KglStemInfo* info);
float* kglStemInfoVStems(const KglStemInfo* info);
void kglStemInfoPrint(const KglStemInfo* info);
void kglStemInfoFree(KglStemInfo** info);
void kglStemInfoClear(KglStemInfo* info);
void kglStemInfoRelease(KglStemInfo* info);
CffTopDictRecord* kglGetCffTopDict(KglRepository* repository);
int32_t kglLongArrayCount(const CffLongArray16* array);
const int32_t* kglLongArrayValues(const CffLongArray16* array);
template <typename A> int32_t kglFloatArrayCount(const A* array) { return array ? array->cnt : 0; }
template <typename A> const float* kglFloatArrayValues(const A* array) { return array ? array->array : nullptr; }
int32_t kglFontDictArrayCount(const CffFontDictArray* array);
CffFontDictRecord* kglFontDictArrayItems(const CffFontDictArray* array);
