#include "glyphrepo/fontWideValues.h"

#include "datatree/QZEBff.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_font_values.h"
#include "glyphrepo/kgl_glyphs.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_recalc.h"

#include <cmath>
#include <cstring>

namespace {

struct FontValue {
    const char* structure;
    const char* field;
    // Which way the need may differ from the held value without harm.
    enum Kind { Max, Min, Box, Count } kind;
};

const FontValue kValues[SFNT_RECALC_COUNT] = {
    {"maxp/Struct", "maxPoints", FontValue::Max},
    {"maxp/Struct", "maxContours", FontValue::Max},
    {"maxp/Struct", "maxCompositePoints", FontValue::Max},
    {"maxp/Struct", "maxCompositeContours", FontValue::Max},
    {"maxp/Struct", "maxZones", FontValue::Count},
    {"maxp/Struct", "maxTwilightPoints", FontValue::Count},
    {"maxp/Struct", "maxStorage", FontValue::Count},
    {"maxp/Struct", "maxFunctionDefs", FontValue::Count},
    {"maxp/Struct", "maxInstructionDefs", FontValue::Count},
    {"maxp/Struct", "maxStackElements", FontValue::Count},
    {"maxp/Struct", "maxSizeOfInstructions", FontValue::Count},
    {"maxp/Struct", "maxComponentElements", FontValue::Max},
    {"maxp/Struct", "maxComponentDepth", FontValue::Max},
    {"head/Struct", "xMin", FontValue::Min},
    {"head/Struct", "yMin", FontValue::Min},
    {"head/Struct", "xMax", FontValue::Max},
    {"head/Struct", "yMax", FontValue::Max},
    {"hhea/Struct", "advanceWidthMax", FontValue::Max},
    {"hhea/Struct", "minLeftSideBearing", FontValue::Min},
    {"hhea/Struct", "minRightSideBearing", FontValue::Min},
    {"hhea/Struct", "xMaxExtent", FontValue::Max},
    {"vhea/Struct", "advanceHeightMax", FontValue::Max},
    {"vhea/Struct", "minTopSideBearing", FontValue::Min},
    {"vhea/Struct", "minBottomSideBearing", FontValue::Min},
    {"vhea/Struct", "yMaxExtent", FontValue::Max},
};

// Whether a held value still serves glyphs that need `need`.
bool holds(FontValue::Kind kind, int64_t held, int64_t need)
{
    return kind == FontValue::Min ? held <= need : held >= need;
}

// The value a save writes: the need where the edits changed it (or where
// the held value no longer holds the glyphs, when that is unknown), else
// the held value.
int64_t followed(FontValue::Kind kind, int64_t held, int64_t need, bool haveStored, int64_t storedNeed)
{
    if (kind == FontValue::Count)
        return need > held ? need : held;
    if (haveStored)
        return need != storedNeed ? need : held;
    return holds(kind, held, need) ? held : need;
}

// The counts and advances are unsigned 16-bit fields, the rest signed.
bool fits(const FontValue& v, int64_t value)
{
    const bool count = std::strncmp(v.field, "max", 3) == 0 || std::strncmp(v.field, "advance", 7) == 0;
    return count ? value >= 0 && value <= UINT16_MAX : value >= INT16_MIN && value <= INT16_MAX;
}

const uint8_t* storedTable(QZEBffOTFMainNode* main, const char* tag, uint32_t* length)
{
    *length = 0;
    SfntTableEntry* entry = nullptr;
    if (!main->font() || !SfntFindTable(main->font(), SfntStringToTag(tag), &entry) || !entry || !entry->data)
        return nullptr;
    *length = entry->length;
    return entry->data;
}

} // namespace

QByteArray fontValuePath(int k)
{
    if (k < 0 || k >= SFNT_RECALC_COUNT)
        return QByteArray();
    return QByteArray(kValues[k].structure) + '/' + kValues[k].field;
}

void setFontValues(QZEBffOTFMainNode* main, const int32_t* values, const int32_t* glyphs)
{
    for (int k = 0; main && k < SFNT_RECALC_COUNT; ++k) {
        if (glyphs[k] == -1 || !main->findNode(kValues[k].structure))
            continue;
        QZEBff::setIntegerAt(main, fontValuePath(k).constData(), values[k]);
    }
}

void followEditedGlyphs(QZEBffOTFMainNode* main, KglRepository* repository)
{
    if (!main || !repository ||
        (kglFindEditedGlyph(repository, 0, 0) == -1 && kglFindEditedGlyph(repository, 0, 1) == -1))
        return;
    int32_t need[SFNT_RECALC_COUNT], needGlyphs[SFNT_RECALC_COUNT];
    int32_t stored[SFNT_RECALC_COUNT], storedGlyphs[SFNT_RECALC_COUNT];
    uint32_t hmtxLength = 0, vmtxLength = 0;
    const uint8_t* hmtx = storedTable(main, "hmtx", &hmtxLength);
    const uint8_t* vmtx = storedTable(main, "vmtx", &vmtxLength);
    bool haveStored = false;
    if (kglRecalcEditedFontValues(repository, hmtx, hmtxLength, vmtx, vmtxLength, need, needGlyphs, stored,
                                  storedGlyphs, &haveStored) != 0)
        return;
    for (int k = 0; k < SFNT_RECALC_COUNT; ++k) {
        if (needGlyphs[k] == -1 || !main->findNode(kValues[k].structure))
            continue;
        const QByteArray path = fontValuePath(k);
        bool ok = false;
        const int held = QZEBff::integerAt(main, path.constData(), &ok);
        if (!ok)
            continue;
        const bool knownBefore = haveStored && storedGlyphs[k] != -1;
        const int64_t value = followed(kValues[k].kind, held, need[k], knownBefore, stored[k]);
        // A glyph beyond what the fields hold cannot be saved either; the
        // glyph's refusal says so, the field keeps its value.
        if (value != held && fits(kValues[k], value))
            QZEBff::setIntegerAt(main, path.constData(), int(value));
    }
    // The FontBBox is what the 'head' box is in a CFF font.
    KglCffFont* cff = kglFirstCffSource(repository);
    CffTopDictRecord* top = cff ? kglCffTopDict(cff) : nullptr;
    if (!top)
        return;
    const int boxValues[4] = {SFNT_RECALC_X_MIN, SFNT_RECALC_Y_MIN, SFNT_RECALC_X_MAX, SFNT_RECALC_Y_MAX};
    for (int side = 0; side < 4; ++side) {
        const int k = boxValues[side];
        if (needGlyphs[k] == -1)
            continue;
        const double held = top->FontBBox[side];
        const FontValue::Kind kind = kValues[k].kind;
        const bool knownBefore = haveStored && storedGlyphs[k] != -1;
        if ((knownBefore ? need[k] != stored[k] : !holds(kind, int64_t(std::floor(held)), need[k])) &&
            fits(kValues[k], need[k]))
            top->FontBBox[side] = float(need[k]);
    }
}
