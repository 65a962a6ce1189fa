// What the TrueType glyph encoder gives back for one glyph.
#pragma once

#include <cstdint>

struct TthGlyphRecord {
    uint32_t charNumber;
    uint8_t* glyphBytes;        // malloc'ed, the caller's
    uint32_t glyphLength;       // even
    int16_t advanceWidth;
    int16_t leftSideBearing;
    int16_t xMin;               // equal to leftSideBearing
    int16_t yMin;
    int16_t xMax;
    int16_t yMax;
    uint16_t pointCount;        // TrueType points
    uint16_t contourCount;
    uint16_t stackElements;     // values the glyph program pushes
    uint16_t instructionLength; // bytes of the glyph program
    uint16_t compositePoints;
    uint16_t compositeContours;
    char* hintText;             // malloc'ed, the caller's; hint-text mode only
    uint32_t hintTextLength;    // even
    uint16_t characterGroup;    // set by the caller, read by the hint text writer
};
