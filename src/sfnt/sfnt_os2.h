// Codecs and field descriptions of the 'OS/2' table (versions 0 to 5; later
// versions keep the bytes that follow the version 5 fields) and the 'PCLT'
// table.
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_fields.h"

// Ten single bytes without padding, at table bytes 32 to 41. The field table describes each one
// separately and marks it to be shown signed, although it is stored unsigned.
struct SfntPanose {
    // In the PANOSE scheme this digit decides how the other nine are read, so changing it alone
    // changes their meaning.
    uint8_t bFamilyType;
    uint8_t bSerifStyle;
    uint8_t bWeight;
    uint8_t bProportion;
    uint8_t bContrast;
    uint8_t bStrokeVariation;
    uint8_t bArmStyle;
    uint8_t bLetterform;
    uint8_t bMidline;
    uint8_t bXHeight;
};

// Native form of the table, not an image of it. The ten panose bytes end at offset 42, and the
// compiler then aligns ulUnicodeRange1 to 44, while the table has it at 42. Copying the struct as
// raw bytes would therefore shift everything after panose; go through kSfntOs2Fields instead.
struct SfntOs2 {
    // Controls how many of the fields below are read and written. Raising it from 1 to 2 makes the
    // written table grow from 86 to 96 bytes, so the fields that join in need sensible values
    // first.
    uint16_t version;
    // In font design units, like the subscript, superscript, strikeout and vertical metrics below.
    int16_t xAvgCharWidth;
    uint16_t usWeightClass;
    uint16_t usWidthClass;
    // Embedding permission bits. Unsigned here, although the field table describes it as Short;
    // both are two bytes wide.
    uint16_t fsType;
    int16_t ySubscriptXSize;
    int16_t ySubscriptYSize;
    int16_t ySubscriptXOffset;
    int16_t ySubscriptYOffset;
    int16_t ySuperscriptXSize;
    int16_t ySuperscriptYSize;
    int16_t ySuperscriptXOffset;
    int16_t ySuperscriptYOffset;
    int16_t yStrikeoutSize;
    int16_t yStrikeoutPosition;
    // Two numbers in one: the high byte is the family class and the low byte its subclass, so
    // 0x0805 is class 8, subclass 5.
    int16_t sFamilyClass;
    SfntPanose panose;
    // The four range words form one 128-bit set, with bits 0 to 31 in this one. Bit 57, for
    // example, is bit 25 of ulUnicodeRange2.
    uint32_t ulUnicodeRange1;
    uint32_t ulUnicodeRange2;
    uint32_t ulUnicodeRange3;
    uint32_t ulUnicodeRange4;
    // Four characters that may fill the array completely, so string functions that expect a
    // terminating zero must not be used on it.
    char achVendID[4];           // as in the table, no terminator
    uint16_t fsSelection;
    // Sixteen bits wide, so a character above U+FFFF cannot be given here or in usLastCharIndex.
    uint16_t usFirstCharIndex;
    uint16_t usLastCharIndex;
    int16_t sTypoAscender;
    // Signed, and normally negative for a depth below the baseline, whereas usWinDescent is
    // unsigned and counts downward as positive.
    int16_t sTypoDescender;
    int16_t sTypoLineGap;
    uint16_t usWinAscent;
    uint16_t usWinDescent;
    // Not present in a version 0 table: the decoder sets both code page words to 1 there, and the
    // encoder leaves them out again for that version.
    uint32_t ulCodePageRange1;   // version 1 on
    uint32_t ulCodePageRange2;
    // Starts at table byte 86, directly after the version 1 fields. The five fields of this group
    // take 10 bytes, giving the length of 96.
    int16_t sxHeight;            // version 2 on
    int16_t sCapHeight;
    uint16_t usDefaultChar;
    uint16_t usBreakChar;
    uint16_t usMaxContext;
    // In twentieths of a point, so 240 stands for 12 points. The two optical size fields bring the
    // table from 96 to 100 bytes.
    uint16_t usLowerOpticalPointSize;  // version 5 on
    uint16_t usUpperOpticalPointSize;
    // A version above 5: the table's bytes after the version 5 fields, kept
    // as read and written back after them. Owned by the record.
    uint8_t* tail;
    // Number of bytes at tail. The encoder uses it only when version is above 5 and tail is not
    // null, so it must be updated together with the pointer.
    uint32_t tailLength;
};

// The fields lie at their table positions (numbers native).
struct SfntPclt {
    // A 16.16 fixed-point number: 1.0 is stored as 0x00010000.
    int32_t Version;             // Fixed, bytes 0-3
    uint32_t FontNumber;
    uint16_t Pitch;
    uint16_t xHeight;
    uint16_t Style;
    uint16_t TypeFamily;
    uint16_t CapHeight;
    // Packs a PCL symbol set name as number * 32 + (letter code - 64): 8U gives 8 * 32 + 21 = 277.
    uint16_t SymbolSet;
    // Holds up to 16 characters and has no space for a terminator when full, so reads must be
    // limited to the array size.
    char Typeface[16];           // bytes 20-35
    // Kept as bytes at 36 to 43, in table order. A 64-bit integer here would usually be aligned to
    // 40 and break the match with the table positions. The field table names the elements from 1,
    // so index 0 appears as CharacterComplement1.
    uint8_t CharacterComplement[8];
    // Bytes 44 to 49, with no terminator when all six are used.
    char FileName[6];
    // Signed: the byte 0xFD means -3.
    int8_t StrokeWeight;         // byte 50
    int8_t WidthType;
    // Stored unsigned, yet marked in the field table to be shown signed, unlike the two signed
    // fields before it.
    uint8_t SerifStyle;
    // Last table byte, at 53. The struct is padded to 56 bytes after it, so sizeof is not the
    // table length.
    uint8_t Reserved;
};

// The fields of each record, in table order. The part of an OS/2 field is
// the version that adds it.
inline constexpr SfntField kSfntOs2Fields[] = {
    SFNT_FIELD(SfntOs2, version, 0, UShort, SfntEdit | SfntHex),
    SFNT_FIELD(SfntOs2, xAvgCharWidth, 2, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, usWeightClass, 4, UShort, SfntEdit),
    SFNT_FIELD(SfntOs2, usWidthClass, 6, UShort, SfntEdit),
    SFNT_FIELD(SfntOs2, fsType, 8, Short, SfntEdit | SfntHex),
    SFNT_FIELD(SfntOs2, ySubscriptXSize, 10, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, ySubscriptYSize, 12, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, ySubscriptXOffset, 14, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, ySubscriptYOffset, 16, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, ySuperscriptXSize, 18, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, ySuperscriptYSize, 20, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, ySuperscriptXOffset, 22, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, ySuperscriptYOffset, 24, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, yStrikeoutSize, 26, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, yStrikeoutPosition, 28, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, sFamilyClass, 30, Short, SfntEdit | SfntHex),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bFamilyType, 32, Char, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bSerifStyle, 33, Char, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bWeight, 34, Char, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bProportion, 35, Char, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bContrast, 36, Char, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bStrokeVariation, 37, Char, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bArmStyle, 38, Char, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bLetterform, 39, Char, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bMidline, 40, Char, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntOs2, panose.bXHeight, 41, Char, SfntEdit | SfntHex)),
    SFNT_FIELD(SfntOs2, ulUnicodeRange1, 42, ULong, SfntEdit | SfntHex),
    SFNT_FIELD(SfntOs2, ulUnicodeRange2, 46, ULong, SfntEdit | SfntHex),
    SFNT_FIELD(SfntOs2, ulUnicodeRange3, 50, ULong, SfntEdit | SfntHex),
    SFNT_FIELD(SfntOs2, ulUnicodeRange4, 54, ULong, SfntEdit | SfntHex),
    SFNT_BYTES(SfntOs2, achVendID, 58, SfntEdit),
    SFNT_FIELD(SfntOs2, fsSelection, 62, UShort, SfntEdit | SfntHex),
    SFNT_FIELD(SfntOs2, usFirstCharIndex, 64, UShort, SfntEdit | SfntHex),
    SFNT_FIELD(SfntOs2, usLastCharIndex, 66, UShort, SfntEdit | SfntHex),
    SFNT_FIELD(SfntOs2, sTypoAscender, 68, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, sTypoDescender, 70, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, sTypoLineGap, 72, Short, SfntEdit),
    SFNT_FIELD(SfntOs2, usWinAscent, 74, UShort, SfntEdit),
    SFNT_FIELD(SfntOs2, usWinDescent, 76, UShort, SfntEdit),
    SfntInPart(1, SFNT_FIELD(SfntOs2, ulCodePageRange1, 78, ULong, SfntEdit | SfntHex)),
    SfntInPart(1, SFNT_FIELD(SfntOs2, ulCodePageRange2, 82, ULong, SfntEdit | SfntHex)),
    SfntInPart(2, SFNT_FIELD(SfntOs2, sxHeight, 86, Short, SfntEdit)),
    SfntInPart(2, SFNT_FIELD(SfntOs2, sCapHeight, 88, Short, SfntEdit)),
    SfntInPart(2, SFNT_FIELD(SfntOs2, usDefaultChar, 90, UShort, SfntEdit | SfntHex)),
    SfntInPart(2, SFNT_FIELD(SfntOs2, usBreakChar, 92, UShort, SfntEdit | SfntHex)),
    SfntInPart(2, SFNT_FIELD(SfntOs2, usMaxContext, 94, UShort, SfntEdit)),
    SfntInPart(5, SFNT_FIELD(SfntOs2, usLowerOpticalPointSize, 96, UShort, SfntEdit)),
    SfntInPart(5, SFNT_FIELD(SfntOs2, usUpperOpticalPointSize, 98, UShort, SfntEdit)),
};

// The character complement is shown byte by byte.
inline constexpr SfntField kSfntPcltFields[] = {
    SFNT_FIELD(SfntPclt, Version, 0, Fixed, SfntDerived | SfntKeep | SfntHex),
    SFNT_FIELD(SfntPclt, FontNumber, 4, ULong, SfntEdit | SfntHex),
    SFNT_FIELD(SfntPclt, Pitch, 8, UShort, SfntEdit),
    SFNT_FIELD(SfntPclt, xHeight, 10, UShort, SfntEdit),
    SFNT_FIELD(SfntPclt, Style, 12, UShort, SfntEdit),
    SFNT_FIELD(SfntPclt, TypeFamily, 14, UShort, SfntEdit | SfntHex),
    SFNT_FIELD(SfntPclt, CapHeight, 16, UShort, SfntEdit),
    SFNT_FIELD(SfntPclt, SymbolSet, 18, UShort, SfntEdit),
    SFNT_BYTES(SfntPclt, Typeface, 20, SfntEdit),
    SfntShownSigned(
        SFNT_FIELD_NAMED(SfntPclt, CharacterComplement[0], "CharacterComplement1", 36, Char1, SfntEdit | SfntHex)),
    SfntShownSigned(
        SFNT_FIELD_NAMED(SfntPclt, CharacterComplement[1], "CharacterComplement2", 37, Char1, SfntEdit | SfntHex)),
    SfntShownSigned(
        SFNT_FIELD_NAMED(SfntPclt, CharacterComplement[2], "CharacterComplement3", 38, Char1, SfntEdit | SfntHex)),
    SfntShownSigned(
        SFNT_FIELD_NAMED(SfntPclt, CharacterComplement[3], "CharacterComplement4", 39, Char1, SfntEdit | SfntHex)),
    SfntShownSigned(
        SFNT_FIELD_NAMED(SfntPclt, CharacterComplement[4], "CharacterComplement5", 40, Char1, SfntEdit | SfntHex)),
    SfntShownSigned(
        SFNT_FIELD_NAMED(SfntPclt, CharacterComplement[5], "CharacterComplement6", 41, Char1, SfntEdit | SfntHex)),
    SfntShownSigned(
        SFNT_FIELD_NAMED(SfntPclt, CharacterComplement[6], "CharacterComplement7", 42, Char1, SfntEdit | SfntHex)),
    SfntShownSigned(
        SFNT_FIELD_NAMED(SfntPclt, CharacterComplement[7], "CharacterComplement8", 43, Char1, SfntEdit | SfntHex)),
    SFNT_BYTES(SfntPclt, FileName, 44, SfntEdit),
    SFNT_FIELD(SfntPclt, StrokeWeight, 50, Char1, SfntEdit | SfntHex),
    SFNT_FIELD(SfntPclt, WidthType, 51, Char1, SfntEdit | SfntHex),
    SfntShownSigned(SFNT_FIELD(SfntPclt, SerifStyle, 52, Char1, SfntEdit | SfntHex)),
    SfntShownSigned(SFNT_FIELD(SfntPclt, Reserved, 53, Char1, SfntEdit | SfntHex)),
};

// Table length of a record's version: 78 (0), 86 (1), 96 (2-4), 100 (5 and
// above, without a later version's tail).
uint32_t SfntOs2Length(uint16_t version);
// Version 0 gets code page ranges 1 and 1. A table shorter than its
// version's length is refused (7006).
SfntResult SfntExtIntOs2(const uint8_t* bytes, uint32_t length, SfntOs2** os2);
// Writes the fields that belong to the record's version, followed by the tail if the version is
// above 5. Fields of a higher version are left out even when they hold values.
SfntResult SfntIntExtOs2(const SfntOs2* os2, uint8_t** block, uint32_t* length);
// Frees the tail as well as the record and sets the caller's pointer to null, so freeing the
// record alone would leak the tail. Both are released with free, so a replacement tail must come
// from the malloc family.
void SfntFreeOs2(SfntOs2** os2);

// The PCLT record is one plain block: its owner frees it.
SfntResult SfntExtIntPclt(const uint8_t* bytes, uint32_t length, SfntPclt** pclt);
// The output is 54 bytes whatever the record holds, since this table has no fields that depend on
// a version.
SfntResult SfntIntExtPclt(const SfntPclt* pclt, uint8_t** block, uint32_t* length);
