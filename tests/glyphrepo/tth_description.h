// Glyph descriptions built by hand for the TrueType glyph encoder and the
// hint text writer, laid out as the outline library lays them out: each
// contour starts with a point of kind 12 and ends with a closing point that
// repeats the start's position and carries its real kind.
#pragma once

#include "glyphrepo/tth_hints.h"
#include "outline/pxb_glyph_records.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tthtest {

constexpr int16_t kOn = 13;
constexpr int16_t kOff = 14;
constexpr int16_t kSmooth = 15;

struct Pt {
    float x, y;
    int16_t kind = kOn;
};
using Contour = std::vector<Pt>;

class Description {
public:
    explicit Description(const std::vector<Contour>& contours)
    {
        for (const Contour& c : contours) {
            for (size_t i = 0; i < c.size(); ++i)
                add(c[i].x, c[i].y, i == 0 ? int16_t(12) : c[i].kind);
            if (!c.empty())
                add(c[0].x, c[0].y, c[0].kind);
            ends.push_back(int32_t(x.size()) - 1);
        }
        if (!x.empty()) {
            xMin = *std::min_element(x.begin(), x.end());
            xMax = *std::max_element(x.begin(), x.end());
            yMin = *std::min_element(y.begin(), y.end());
            yMax = *std::max_element(y.begin(), y.end());
        }
        lsb = xMin;
        advance = xMax + 50;
        table.resize(PXB_HINT_TABLE_RECORDS);
    }

    // A hint record at the given place of the table (values copied).
    Description& hint(int place, uint16_t type, std::initializer_list<int16_t> values)
    {
        const int per = tthHintValuesPerEntry(type);
        return rawHint(place, type, int16_t(per ? values.size() / size_t(per) : 0), values);
    }

    // A record with the entry count given, whatever its values hold.
    Description& rawHint(int place, uint16_t type, int16_t count, std::vector<int16_t> values)
    {
        values_.push_back(std::move(values));
        table[size_t(place)] = {type, count, values_.back().empty() ? nullptr : values_.back().data()};
        hinted = true;
        return *this;
    }

    // The description over this object's arrays; valid while it lives and
    // is not changed.
    PXB_GLYPH_DESC* get()
    {
        d = PXB_GLYPH_DESC{};
        d.char_number = charNumber;
        d.point_count = d.hint_point_count = d.point_count2 = pointCount ? *pointCount : uint32_t(x.size());
        d.advance_width = advance;
        d.left_side_bearing = lsb;
        d.xmin = xMin;
        d.xmax = xMax;
        d.ymin = yMin;
        d.ymax = yMax;
        d.contour_count = uint32_t(ends.size());
        d.end_points = ends.data();
        d.contour_groups = groups.empty() ? nullptr : groups.data();
        d.kinds = kinds.data();
        d.x = x.data();
        d.y = y.data();
        d.hint_table = hinted ? table.data() : nullptr;
        return &d;
    }

    std::vector<int32_t> ends;
    std::vector<int16_t> kinds, groups;
    std::vector<float> x, y;
    std::vector<TthHintRecord> table;
    float advance = 0, lsb = 0, xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    uint32_t charNumber = 65;
    const uint32_t* pointCount = nullptr;   // to lie about the point count
    bool hinted = false;

private:
    void add(float px, float py, int16_t kind)
    {
        x.push_back(px);
        y.push_back(py);
        kinds.push_back(kind);
    }

    std::vector<std::vector<int16_t>> values_;
    PXB_GLYPH_DESC d{};
};

// A hint set over arrays of its own.
struct HintSet {
    std::vector<int16_t> stemValues{0, 0, 0, 0}, stemSlots, heights, heightSlots;
    int16_t stemCount = 0;
    PXB_HINT_SET set{};

    PXB_HINT_SET* get()
    {
        set = PXB_HINT_SET{};
        set.stem_count = stemCount;
        set.items = stemValues.data();
        set.stem_slots = stemSlots.empty() ? nullptr : stemSlots.data();
        set.height_count = int16_t(heights.size());
        set.heights = heights.empty() ? nullptr : heights.data();
        set.height_slots = heightSlots.empty() ? nullptr : heightSlots.data();
        return &set;
    }
};

} // namespace tthtest
