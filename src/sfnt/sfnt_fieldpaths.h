// Paths of the fixed-record values that code outside the table nodes reads
// and writes (the font object, the checker, the glyph views), relative to a
// font's main node: "<table node>/Struct/<field>". The field of each path is
// checked at compile time against its record's description, so a renamed
// field cannot leave a reader looking for a value that no longer exists.
#pragma once

#include "sfnt/sfnt_fields.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_os2.h"

#include <cstddef>

// Whether the description has a field of that name.
template <size_t N>
constexpr bool SfntDescribes(const SfntField (&fields)[N], const char* name)
{
    for (const SfntField& f : fields) {
        size_t i = 0;
        while (f.name[i] && f.name[i] == name[i])
            ++i;
        if (f.name[i] == name[i])
            return true;
    }
    return false;
}

#define SFNT_FIELD_PATH(constant, table, fields, field)                      \
    inline constexpr char constant[] = table "/Struct/" #field;             \
    static_assert(SfntDescribes(fields, #field), #field " is not a field of " table)

namespace SfntPath {

SFNT_FIELD_PATH(kHeadUnitsPerEm, "head", kSfntHeadFields, unitsPerEm);
SFNT_FIELD_PATH(kHeadXMin, "head", kSfntHeadFields, xMin);
SFNT_FIELD_PATH(kHeadYMin, "head", kSfntHeadFields, yMin);
SFNT_FIELD_PATH(kHeadXMax, "head", kSfntHeadFields, xMax);
SFNT_FIELD_PATH(kHeadYMax, "head", kSfntHeadFields, yMax);
SFNT_FIELD_PATH(kHeadMacStyle, "head", kSfntHeadFields, macStyle);
SFNT_FIELD_PATH(kHeadModified, "head", kSfntHeadFields, modified);
SFNT_FIELD_PATH(kHeadIndexToLocFormat, "head", kSfntHeadFields, indexToLocFormat);
SFNT_FIELD_PATH(kHheaAscender, "hhea", kSfntHheaFields, ascender);
SFNT_FIELD_PATH(kHheaDescender, "hhea", kSfntHheaFields, descender);
SFNT_FIELD_PATH(kHheaCaretSlopeRise, "hhea", kSfntHheaFields, caretSlopeRise);
SFNT_FIELD_PATH(kHheaCaretSlopeRun, "hhea", kSfntHheaFields, caretSlopeRun);
SFNT_FIELD_PATH(kHheaNumberLongMetrics, "hhea", kSfntHheaFields, numberLongMetrics);
SFNT_FIELD_PATH(kHheaAdvanceWidthMax, "hhea", kSfntHheaFields, advanceWidthMax);
SFNT_FIELD_PATH(kHheaMinLeftSideBearing, "hhea", kSfntHheaFields, minLeftSideBearing);
SFNT_FIELD_PATH(kHheaMinRightSideBearing, "hhea", kSfntHheaFields, minRightSideBearing);
SFNT_FIELD_PATH(kHheaXMaxExtent, "hhea", kSfntHheaFields, xMaxExtent);
SFNT_FIELD_PATH(kVheaCaretSlopeRise, "vhea", kSfntVheaFields, caretSlopeRise);
SFNT_FIELD_PATH(kVheaCaretSlopeRun, "vhea", kSfntVheaFields, caretSlopeRun);
SFNT_FIELD_PATH(kVheaNumberOfLongVerMetrics, "vhea", kSfntVheaFields, numberOfLongVerMetrics);
SFNT_FIELD_PATH(kVheaAdvanceHeightMax, "vhea", kSfntVheaFields, advanceHeightMax);
SFNT_FIELD_PATH(kVheaMinTopSideBearing, "vhea", kSfntVheaFields, minTopSideBearing);
SFNT_FIELD_PATH(kVheaMinBottomSideBearing, "vhea", kSfntVheaFields, minBottomSideBearing);
SFNT_FIELD_PATH(kVheaYMaxExtent, "vhea", kSfntVheaFields, yMaxExtent);
SFNT_FIELD_PATH(kMaxpNumGlyphs, "maxp", kSfntMaxpFields, numGlyphs);
SFNT_FIELD_PATH(kMaxpMaxPoints, "maxp", kSfntMaxpFields, maxPoints);
SFNT_FIELD_PATH(kMaxpMaxContours, "maxp", kSfntMaxpFields, maxContours);
SFNT_FIELD_PATH(kMaxpMaxCompositePoints, "maxp", kSfntMaxpFields, maxCompositePoints);
SFNT_FIELD_PATH(kMaxpMaxCompositeContours, "maxp", kSfntMaxpFields, maxCompositeContours);
SFNT_FIELD_PATH(kMaxpMaxZones, "maxp", kSfntMaxpFields, maxZones);
SFNT_FIELD_PATH(kMaxpMaxTwilightPoints, "maxp", kSfntMaxpFields, maxTwilightPoints);
SFNT_FIELD_PATH(kMaxpMaxStorage, "maxp", kSfntMaxpFields, maxStorage);
SFNT_FIELD_PATH(kMaxpMaxFunctionDefs, "maxp", kSfntMaxpFields, maxFunctionDefs);
SFNT_FIELD_PATH(kMaxpMaxInstructionDefs, "maxp", kSfntMaxpFields, maxInstructionDefs);
SFNT_FIELD_PATH(kMaxpMaxStackElements, "maxp", kSfntMaxpFields, maxStackElements);
SFNT_FIELD_PATH(kMaxpMaxSizeOfInstructions, "maxp", kSfntMaxpFields, maxSizeOfInstructions);
SFNT_FIELD_PATH(kMaxpMaxComponentElements, "maxp", kSfntMaxpFields, maxComponentElements);
SFNT_FIELD_PATH(kMaxpMaxComponentDepth, "maxp", kSfntMaxpFields, maxComponentDepth);
SFNT_FIELD_PATH(kOs2WeightClass, "OS2", kSfntOs2Fields, usWeightClass);
SFNT_FIELD_PATH(kOs2WidthClass, "OS2", kSfntOs2Fields, usWidthClass);
SFNT_FIELD_PATH(kOs2FsSelection, "OS2", kSfntOs2Fields, fsSelection);
SFNT_FIELD_PATH(kOs2TypoAscender, "OS2", kSfntOs2Fields, sTypoAscender);
SFNT_FIELD_PATH(kOs2TypoDescender, "OS2", kSfntOs2Fields, sTypoDescender);
SFNT_FIELD_PATH(kOs2WinAscent, "OS2", kSfntOs2Fields, usWinAscent);
SFNT_FIELD_PATH(kOs2WinDescent, "OS2", kSfntOs2Fields, usWinDescent);

// The 'post' header is decoded by hand, not by a description.
inline constexpr char kPostItalicAngle[] = "post/Header/italicAngle";

// The values a glyph view draws its font-wide metrics from: a change of any
// of them redraws the view.
inline constexpr const char* kFontMetrics[] = {
    kHeadUnitsPerEm, kHeadXMin,     kHeadYMin,        kHeadXMax,         kHeadYMax,     kHheaAscender,
    kHheaDescender,  kOs2TypoAscender, kOs2TypoDescender, kOs2WinAscent, kOs2WinDescent,
};

} // namespace SfntPath
