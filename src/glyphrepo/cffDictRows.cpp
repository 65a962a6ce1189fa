/*
 * Moves values between CFF dictionary records and the value children of a node, driven by tables
 * of rows. Each row names a child and gives its kind, its access and a function that finds the
 * field in the bound records. Loading walks a table and updates a child per row; storing walks the
 * same table and writes back the children that exist. Kind and field type have to agree, because
 * both directions cast the untyped field pointer by kind alone.
 */
#include "glyphrepo/cffDictRows.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"

#include <cstdint>

namespace cffrows {

// The lambda captures nothing, so it converts to the plain function pointer a Row holds. It
// dereferences top unchecked: bind top before walking these tables.
#define TOP_FIELD(member) [](const Binding& b) -> void* { return &b.top->member; }

const Row kTopHead[3] = {
    {"version", Text, 2, TOP_FIELD(version)},
    {"Notice", Text, 2, TOP_FIELD(Notice)},
    {"Copyright", Text, 2, TOP_FIELD(Copyright)},
};

// The bounding box is the outlines' own: it is shown, not edited.
const Row kTopBody[14] = {
    {"FullName", Text, 2, TOP_FIELD(FullName)},
    {"FamilyName", Text, 2, TOP_FIELD(FamilyName)},
    {"Weight", Text, 2, TOP_FIELD(Weight)},
    {"isFixedPitch", Long, 2, TOP_FIELD(isFixedPitch)},
    {"ItalicAngle", Float, 2, TOP_FIELD(ItalicAngle)},
    {"UnderlinePosition", Float, 2, TOP_FIELD(UnderlinePosition)},
    {"UnderlineThickness", Float, 2, TOP_FIELD(UnderlineThickness)},
    {"UniqueID", Long, 2, TOP_FIELD(UniqueID)},
    {"FontBBox.left", Float, 1, TOP_FIELD(FontBBox[0])},
    {"FontBBox.bottom", Float, 1, TOP_FIELD(FontBBox[1])},
    {"FontBBox.right", Float, 1, TOP_FIELD(FontBBox[2])},
    {"FontBBox.top", Float, 1, TOP_FIELD(FontBBox[3])},
    {"StrokeWidth", Float, 2, TOP_FIELD(StrokeWidth)},
    {"FSType", Long, 2, TOP_FIELD(FSType)},
};

#undef TOP_FIELD

// The guard looks only at null fields, so emptying a text the font does have still goes on to
// moveValue.
void storeText(CffString* field, QZEBffValue* value)
{
    // A string the font does not have shows as an empty text; left empty, it
    // stays absent rather than turning into an empty string in the font.
    if (!field->ptr && value && value->text().isEmpty())
        return;
    QZEBff::moveValue(&field->ptr, value);
}

void load(QZEBffNode* node, const Row* rows, size_t count, const Binding& binding)
{
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        void* field = row.field(binding);
        switch (row.kind) {
        case Text: {
            // A null string shows as "", which storeText later recognises as still absent.
            const char* text = static_cast<CffString*>(field)->ptr;
            node->updateTextValue(row.name, QString::fromLatin1(text ? text : ""), row.access);
            break;
        }
        case Long:
            node->updateIntValue(row.name, kTypeLong, *static_cast<int32_t*>(field), false, row.access);
            break;
        case Float:
            node->updateRealValue(row.name, kTypeFloat, double(*static_cast<float*>(field)), row.access);
            break;
        }
    }
}

void store(QZEBffNode* node, const Row* rows, size_t count, const Binding& binding)
{
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        QZEBffValue* value = node->valueChild(row.name);
        // A row without a child leaves its field as it was.
        if (!value)
            continue;
        void* field = row.field(binding);
        if (row.kind == Text)
            storeText(static_cast<CffString*>(field), value);
        else
            QZEBff::moveValue(field, value, 4);
    }
}

} // namespace cffrows
