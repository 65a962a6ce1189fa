// Codecs of the 'OS/2' table (versions 0 to 5; later versions keep the bytes
// that follow the version 5 fields) and the 'PCLT' table.
#pragma once

#include "sfnt/sfnt_base.h"

struct SfntPanose {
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

struct SfntOs2 {
    uint16_t version;
    int16_t xAvgCharWidth;
    uint16_t usWeightClass;
    uint16_t usWidthClass;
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
    int16_t sFamilyClass;
    SfntPanose panose;
    uint32_t ulUnicodeRange1;
    uint32_t ulUnicodeRange2;
    uint32_t ulUnicodeRange3;
    uint32_t ulUnicodeRange4;
    char achVendID[4];           // as in the table, no terminator
    uint16_t fsSelection;
    uint16_t usFirstCharIndex;
    uint16_t usLastCharIndex;
    int16_t sTypoAscender;
    int16_t sTypoDescender;
    int16_t sTypoLineGap;
    uint16_t usWinAscent;
    uint16_t usWinDescent;
    uint32_t ulCodePageRange1;   // version 1 on
    uint32_t ulCodePageRange2;
    int16_t sxHeight;            // version 2 on
    int16_t sCapHeight;
    uint16_t usDefaultChar;
    uint16_t usBreakChar;
    uint16_t usMaxContext;
    uint16_t usLowerOpticalPointSize;  // version 5 on
    uint16_t usUpperOpticalPointSize;
    // A version above 5: the table's bytes after the version 5 fields, kept
    // as read and written back after them. Owned by the record.
    uint8_t* tail;
    uint32_t tailLength;
};

// The fields lie at their table positions (numbers native).
struct SfntPclt {
    int32_t Version;             // Fixed, bytes 0-3
    uint32_t FontNumber;
    uint16_t Pitch;
    uint16_t xHeight;
    uint16_t Style;
    uint16_t TypeFamily;
    uint16_t CapHeight;
    uint16_t SymbolSet;
    char Typeface[16];           // bytes 20-35
    uint8_t CharacterComplement[8];
    char FileName[6];
    int8_t StrokeWeight;         // byte 50
    int8_t WidthType;
    uint8_t SerifStyle;
    uint8_t Reserved;
};

// Table length of a record's version: 78 (0), 86 (1), 96 (2-4), 100 (5 and
// above, without a later version's tail).
uint32_t SfntOs2Length(uint16_t version);
// Version 0 gets code page ranges 1 and 1. A table shorter than its
// version's length is refused (7006).
SfntResult SfntExtIntOs2(const uint8_t* bytes, uint32_t length, SfntOs2** os2);
SfntResult SfntIntExtOs2(const SfntOs2* os2, uint8_t** block, uint32_t* length);
void SfntFreeOs2(SfntOs2** os2);

// The PCLT record is one plain block: its owner frees it.
SfntResult SfntExtIntPclt(const uint8_t* bytes, uint32_t length, SfntPclt** pclt);
SfntResult SfntIntExtPclt(const SfntPclt* pclt, uint8_t** block, uint32_t* length);
