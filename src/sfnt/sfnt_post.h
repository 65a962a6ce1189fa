// The 'post' table record and its glyph-name list. Name indexes 0 to 257
// stand for the standard Macintosh names, which the list does not store;
// 258 and above for the list's custom names.
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_fields.h"

struct SfntPostNames {
    uint16_t numGlyphs;
    uint16_t* glyphNameIndex;   // numGlyphs entries
    uint32_t customCount;
    char** customNames;         // custom name i has name index 258 + i
    uint32_t customCapacity;    // entries allocated in customNames
};

struct SfntPost {
    uint32_t version;           // 16.16
    uint32_t italicAngle;       // 16.16 as read
    int16_t underlinePosition;
    int16_t underlineThickness;
    uint32_t isFixedPitch;
    uint32_t minMemType42;
    uint32_t maxMemType42;
    uint32_t minMemType1;
    uint32_t maxMemType1;
    SfntPostNames names;        // version 0x00020000 only
    uint32_t extraLength;
    uint8_t* extra;             // bytes after the header for every other version
};

// The fixed header of every version. The version is set by the system and
// written back.
inline constexpr SfntField kSfntPostHeaderFields[] = {
    SFNT_FIELD_NAMED(SfntPost, version, "formatType", 0, Fixed, SfntDerived | SfntKeep | SfntHex),
    SFNT_FIELD(SfntPost, italicAngle, 4, Fixed, SfntEdit),
    SFNT_FIELD(SfntPost, underlinePosition, 8, FWord, SfntEdit),
    SFNT_FIELD(SfntPost, underlineThickness, 10, FWord, SfntEdit),
    SFNT_FIELD(SfntPost, isFixedPitch, 12, ULong, SfntEdit),
    SFNT_FIELD(SfntPost, minMemType42, 16, ULong, SfntEdit),
    SFNT_FIELD(SfntPost, maxMemType42, 20, ULong, SfntEdit),
    SFNT_FIELD(SfntPost, minMemType1, 24, ULong, SfntEdit),
    SFNT_FIELD(SfntPost, maxMemType1, 28, ULong, SfntEdit),
};

enum : uint32_t {
    SFNT_POST_STANDARD_NAMES = 258,
    SFNT_POST_MAX_CUSTOM_NAMES = 65278,  // 258 + count - 1 stays within 16 bits
};

SfntResult SfntExtIntPost(const uint8_t* bytes, uint32_t length, SfntPost** post);
SfntResult SfntIntExtPost(const SfntPost* post, uint8_t** block, uint32_t* length);
void SfntFreePost(SfntPost** post);
uint32_t SfntPostVersion(const SfntPost* post);
SfntPostNames* SfntPostGlyphNames(SfntPost* post);

// Standard name 0 to 257 (null otherwise).
const char* SfntPostStandardName(int32_t index);
// The published spelling of the standard names 1, 2 and 172 (".null",
// "nonmarkingreturn", "nonbreakingspace"), which SfntPostStandardName gives
// in their "uniXXXX" form; null for every other index.
const char* SfntPostPublishedName(int32_t index);
// The name index that a stored 'post' table (version 1 or 2) gives a glyph,
// read straight from its bytes; -1 for another version, a glyph the table
// does not name or a table too short.
int32_t SfntPostStoredNameIndex(const uint8_t* bytes, uint32_t length, uint32_t glyph);

SfntResult SfntExtIntPostNames(SfntPostNames* list, const uint8_t* bytes, uint32_t length);
void SfntPostFreeNames(SfntPostNames* list);
uint16_t SfntPostNameCount(const SfntPostNames* list);
int32_t SfntPostGetNameIndex(const SfntPostNames* list, int32_t glyph);
const char* SfntPostGlyphName(const SfntPostNames* list, int32_t glyph);
const char* SfntPostNameString(const SfntPostNames* list, int32_t nameIndex, const char* fallback);
SfntResult SfntPostSetGlyphName(SfntPostNames* list, int32_t glyph, int32_t nameIndex, const char* name);
// Fails (7006) rather than take the list past 0xFFFF entries.
SfntResult SfntPostInsertGlyphs(SfntPostNames* list, int32_t position, int32_t count);
SfntResult SfntPostPackNames(SfntPostNames* list);
uint32_t SfntPostNamesLength(const SfntPostNames* list, int32_t first, int32_t last);
void SfntPostWriteNames(const SfntPostNames* list, int32_t first, int32_t last, uint8_t* buffer, uint32_t bufferLength);
SfntResult SfntPostInsertNamedGlyphs(SfntPostNames* list, int32_t position, int32_t count, const uint8_t* buffer,
                                     uint32_t bufferLength);
SfntResult SfntPostAddCustomName(SfntPostNames* list, const char* name);
// The name index of name (Algorithms of the list): -1 when it is not there
// and may not or cannot be added.
int32_t SfntPostFindOrAddName(SfntPostNames* list, const char* name, int32_t glyph, bool add);
