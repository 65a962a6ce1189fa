// Hand-made TrueType glyph descriptions with hint tables for the instruction
// generator's tests. A contour is given by its TrueType points; the fixture
// adds the closing point that repeats the first, as the outline library does.
#pragma once

#include "glyphrepo/tth_hints.h"
#include "outline/pxb_glyph_records.h"

#include <cstdint>
#include <vector>

namespace gtest_tth {

struct P {
    float x, y;
    int16_t kind = 13;   // 14 for a control point
};

struct HintedGlyph {
    std::vector<int16_t> kinds;
    std::vector<float> x, y;
    std::vector<int32_t> ends;
    std::vector<std::vector<int16_t>> values = std::vector<std::vector<int16_t>>(PXB_HINT_TABLE_RECORDS);
    TthHintRecord table[PXB_HINT_TABLE_RECORDS] = {};
    int used = 0;

    // Stem values, single widths, minimum distances, cut-ins and heights.
    std::vector<int16_t> stemValues, stemSlots, heights;
    PXB_HINT_SET hints = {};
    PXB_GLYPH_DESC desc = {};

    explicit HintedGlyph(const std::vector<std::vector<P>>& contours)
    {
        for (const auto& contour : contours) {
            for (size_t i = 0; i < contour.size(); ++i)
                add(contour[i], i == 0 ? int16_t(12) : contour[i].kind);
            add(contour[0], 13);
            ends.push_back(int32_t(kinds.size()) - 1);
        }
        setStems({}, 0, 0, 64, 64);
        setHeights({});
    }

    void add(const P& p, int16_t kind)
    {
        kinds.push_back(kind);
        x.push_back(p.x);
        y.push_back(p.y);
    }

    // Appends a record of the type with the given flat values.
    HintedGlyph& record(uint16_t type, std::vector<int16_t> flat)
    {
        const int width = tthHintValuesPerEntry(type);
        values[used] = std::move(flat);
        table[used].type = type;
        table[used].count = int16_t(width ? values[used].size() / width : values[used].size());
        ++used;
        return *this;
    }

    void setStems(std::vector<int16_t> stems, int16_t yWidth, int16_t xWidth, int16_t yMinDist, int16_t xMinDist,
                  int16_t yCutIn = 0, int16_t xCutIn = 0)
    {
        stemValues = stems;
        stemValues.insert(stemValues.end(), {yWidth, xWidth, yMinDist, xMinDist});
        stemSlots = stems;
        stemSlots.insert(stemSlots.end(), {yCutIn, xCutIn});
        hints.stem_count = int16_t(stems.size());
    }

    void setHeights(std::vector<int16_t> h) { heights = std::move(h); }

    // Points every pointer at the vectors; call after the last change.
    PXB_GLYPH_DESC* description(bool withTable = true)
    {
        hints.items = stemValues.data();
        hints.stem_slots = stemSlots.data();
        hints.height_count = int16_t(heights.size());
        hints.heights = heights.data();
        for (int r = 0; r < PXB_HINT_TABLE_RECORDS; ++r)
            table[r].values = values[r].data();
        desc.point_count = desc.hint_point_count = desc.point_count2 = uint32_t(kinds.size());
        desc.contour_count = uint32_t(ends.size());
        desc.end_points = ends.data();
        desc.kinds = kinds.data();
        desc.x = x.data();
        desc.y = y.data();
        desc.hint_table = withTable ? table : nullptr;
        desc.zone_set = &hints;
        return &desc;
    }
};

} // namespace gtest_tth

#include "glyphrepo/tth_hint_steps.h"

namespace gtest_tth {

// The values (in the order the instructions take them) and the instructions
// of one direction.
struct Pass {
    int16_t status = -1;
    std::vector<int16_t> values;
    std::vector<uint8_t> code;
};

// Runs the analysis and one direction's steps on a glyph, as the generator
// does, with stores of the generator's size.
inline Pass runDirection(HintedGlyph& g, int direction, int16_t singleWidth = 0, int16_t cutIn = 0,
                         TthGlyphState* keep = nullptr)
{
    PXB_GLYPH_DESC* d = g.description();
    Pass out;
    if ((out.status = tthCheckDescription(&g.hints, d)))
        return out;
    TthGlyphState local;
    TthGlyphState* state = keep ? keep : &local;
    tthGlyphStateInit(state, &g.hints, d);
    tthAnalyzePoints(state);
    const int32_t capacity = int32_t(d->point_count) * 20;
    std::vector<int16_t> values(size_t(capacity), 0);
    std::vector<uint8_t> code(size_t(capacity), 0);
    TthStores stores;
    stores.values = values.data();
    stores.valueCapacity = capacity;
    stores.code = code.data();
    stores.codeCapacity = capacity;
    out.status = tthDirectionCode(state, direction, singleWidth, cutIn, &stores);
    out.values.assign(values.begin(), values.begin() + stores.valueCount);
    out.code.assign(code.begin(), code.begin() + stores.codeLength);
    return out;
}

} // namespace gtest_tth
