#include "glyphrepo/fontWideValues.h"

#include "datatree/QZEBff.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_font_values.h"
#include "glyphrepo/kgl_glyphs.h"
#include "sfnt/sfnt_fieldpaths.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_recalc.h"

#include <cmath>
#include <cstring>

namespace {

struct FontValue {
    const char* path;  // from the font's main node: "<table>/Struct/<field>"
    // Which way the need may differ from the held value without harm.
    enum Kind { Max, Min, Box, Count } kind;
};

// In the order of the recalculation's values (sfnt_recalc.h).
const FontValue kValues[SFNT_RECALC_COUNT] = {
    {SfntPath::kMaxpMaxPoints, FontValue::Max},
    {SfntPath::kMaxpMaxContours, FontValue::Max},
    {SfntPath::kMaxpMaxCompositePoints, FontValue::Max},
    {SfntPath::kMaxpMaxCompositeContours, FontValue::Max},
    {SfntPath::kMaxpMaxZones, FontValue::Count},
    {SfntPath::kMaxpMaxTwilightPoints, FontValue::Count},
    {SfntPath::kMaxpMaxStorage, FontValue::Count},
    {SfntPath::kMaxpMaxFunctionDefs, FontValue::Count},
    {SfntPath::kMaxpMaxInstructionDefs, FontValue::Count},
    {SfntPath::kMaxpMaxStackElements, FontValue::Count},
    {SfntPath::kMaxpMaxSizeOfInstructions, FontValue::Count},
    {SfntPath::kMaxpMaxComponentElements, FontValue::Max},
    {SfntPath::kMaxpMaxComponentDepth, FontValue::Max},
    {SfntPath::kHeadXMin, FontValue::Min},
    {SfntPath::kHeadYMin, FontValue::Min},
    {SfntPath::kHeadXMax, FontValue::Max},
    {SfntPath::kHeadYMax, FontValue::Max},
    {SfntPath::kHheaAdvanceWidthMax, FontValue::Max},
    {SfntPath::kHheaMinLeftSideBearing, FontValue::Min},
    {SfntPath::kHheaMinRightSideBearing, FontValue::Min},
    {SfntPath::kHheaXMaxExtent, FontValue::Max},
    {SfntPath::kVheaAdvanceHeightMax, FontValue::Max},
    {SfntPath::kVheaMinTopSideBearing, FontValue::Min},
    {SfntPath::kVheaMinBottomSideBearing, FontValue::Min},
    {SfntPath::kVheaYMaxExtent, FontValue::Max},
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
    const char* field = std::strrchr(v.path, '/') + 1;
    const bool count = std::strncmp(field, "max", 3) == 0 || std::strncmp(field, "advance", 7) == 0;
    return count ? value >= 0 && value <= UINT16_MAX : value >= INT16_MIN && value <= INT16_MAX;
}

// The table's structure node that holds the value.
QByteArray structureOf(const FontValue& v)
{
    const char* field = std::strrchr(v.path, '/');
    return QByteArray(v.path, int(field - v.path));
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
    return QByteArray(kValues[k].path);
}

void setFontValues(QZEBffOTFMainNode* main, const int32_t* values, const int32_t* glyphs)
{
    for (int k = 0; main && k < SFNT_RECALC_COUNT; ++k) {
        if (glyphs[k] == -1 || !main->findNode(structureOf(kValues[k]).constData()))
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
        if (needGlyphs[k] == -1 || !main->findNode(structureOf(kValues[k]).constData()))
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
