#include "glyphrepo/tth_hints.h"

#include <utility>

namespace {

// What an entry of each record type holds: how many values, and which of them
// (a bit per value position) are description points. Side lists are only
// compared with targets and types 11 and 12 only sorted: their values never
// index the points.
struct HintLayout {
    uint16_t type;
    uint8_t values;
    uint8_t points;
};

constexpr HintLayout kLayouts[] = {
    {TTH_HINT_Y_ALIGN, 1, 0x1},
    {TTH_HINT_X_ALIGN, 1, 0x1},
    {TTH_HINT_Y_ZONE_ANCHOR, 2, 0x1},
    {TTH_HINT_Y_LINK, 3, 0x3},
    {TTH_HINT_X_LINK, 3, 0x3},
    {TTH_HINT_Y_MARK, 1, 0x1},
    {TTH_HINT_X_MARK, 1, 0x1},
    {TTH_HINT_Y_CVT_ANCHOR, 2, 0x1},
    {TTH_HINT_Y_SINGLE_LINK, 3, 0x3},
    {TTH_HINT_X_SINGLE_LINK, 3, 0x3},
    {TTH_HINT_LINK_11, 3, 0},
    {TTH_HINT_LINK_12, 3, 0},
    {TTH_HINT_X_CLASS2, 1, 0x1},
    {TTH_HINT_Y_CLASS2, 2, 0x1},
    {TTH_HINT_PAIR, 4, 0x3},
    {TTH_HINT_SIDE_A, 1, 0},
    {TTH_HINT_SIDE_B, 1, 0},
};

const HintLayout* layoutOf(uint16_t type)
{
    for (const HintLayout& layout : kLayouts)
        if (layout.type == type)
            return &layout;
    return nullptr;
}

} // namespace

int tthHintValuesPerEntry(uint16_t type)
{
    const HintLayout* layout = layoutOf(type);
    return layout ? layout->values : 0;
}

unsigned tthHintPointFields(uint16_t type)
{
    const HintLayout* layout = layoutOf(type);
    return layout ? layout->points : 0;
}

bool tthIsLinkType(uint16_t type)
{
    return tthHintValuesPerEntry(type) == 3;
}

int32_t tthGlyphPointNumber(const PXB_GLYPH_DESC* description, int32_t index)
{
    if (!description || !description->contour_count || !description->end_points)
        return index;
    const uint32_t contours = description->contour_count;
    uint32_t c = 0;
    while (c + 1 < contours && description->end_points[c] < index)
        ++c;
    const int32_t end = description->end_points[c];
    if (index == end) {
        const int32_t first = c ? description->end_points[c - 1] + 1 : 0;
        return first - int32_t(c);
    }
    return index - int32_t(c);
}

int32_t tthDescriptionIndex(const PXB_GLYPH_DESC* description, int32_t number)
{
    int32_t index = number;
    if (!description || !description->end_points)
        return index;
    for (uint32_t c = 0; c < description->contour_count; ++c)
        if (description->end_points[c] <= index)
            ++index;
    return index;
}

int tthLinkOrder(const int16_t* a, const int16_t* b)
{
    if (a[0] == b[1])
        return -1;
    if (a[1] == b[0])
        return 1;
    return 0;
}

int tthSortLinks(TthHintRecord* record)
{
    if (!record || !tthIsLinkType(record->type))
        return 1;
    if (record->count <= 1 || !record->values)
        return 0;
    // Insertion sort: stable, and safe with a comparison that is not a
    // strict weak order (the standard sorts assume one).
    int16_t* v = record->values;
    for (int i = 1; i < record->count; ++i)
        for (int j = i; j > 0 && tthLinkOrder(v + 3 * j, v + 3 * (j - 1)) < 0; --j)
            for (int k = 0; k < 3; ++k)
                std::swap(v[3 * j + k], v[3 * (j - 1) + k]);
    return 0;
}
