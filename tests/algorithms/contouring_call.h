#pragma once

// A direct call of contouring_ on a cubic point list, as the glue makes it,
// shared by the contouring tests.

#include "outline/outline_algorithm_entries.h"
#include "outline/pxb_contour.h"

#include <cstdint>
#include <vector>

namespace algorithms_test {

// A direct call of contouring_ with room for the result and a kept
// original.
struct DriverCall {
    float header[100] = {};
    std::vector<int16_t> table = std::vector<int16_t>(1000, 0);
    std::vector<int16_t> kinds = std::vector<int16_t>(20000, 0);
    std::vector<float> x = std::vector<float>(20000, 0.0f), y = std::vector<float>(20000, 0.0f);
    float units = 1000, facx = 1, facy = 1;
    float distances[16] = {};
    int notCut = 1, keepOriginal = 0, mode = 1, notKeepBaseline = 1, keepSideBearings = 0;
    int tableSize = 1000;
    int n = 0;

    void square(float x0, float y0, float side)
    {
        const float px[5] = {x0, x0 + side, x0 + side, x0, x0}, py[5] = {y0, y0, y0 + side, y0 + side, y0};
        for (int i = 0; i < 5; ++i) {
            kinds[size_t(n)] = i == 0 ? 12 : 13;
            x[size_t(n)] = px[i];
            y[size_t(n)] = py[i];
            ++n;
        }
    }
    // A circle of four cubic quarters, counter-clockwise.
    void circle(float cx, float cy, float r)
    {
        const float k = 0.5522847f * r;
        const float pts[13][2] = {{cx + r, cy},     {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r},
                                  {cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy},     {cx - r, cy - k},
                                  {cx - k, cy - r}, {cx, cy - r},     {cx + k, cy - r}, {cx + r, cy - k},
                                  {cx + r, cy}};
        for (int i = 0; i < 13; ++i) {
            kinds[size_t(n)] = i == 0 ? 12 : (i % 3 == 0 ? 13 : 14);
            x[size_t(n)] = pts[i][0];
            y[size_t(n)] = pts[i][1];
            ++n;
        }
    }
    // The input's count and contour table, as the glue hands them over.
    void prepare()
    {
        header[7] = float(n);
        int size = int(table.size()), st = 0;
        qdmxq_(kinds.data(), x.data(), y.data(), &n, table.data(), &size, &st);
    }
    int call()
    {
        int status = -1;
        contouring_(header, table.data(), &tableSize, kinds.data(), x.data(), y.data(), &units, &facx, &facy,
                    distances, &notCut, &keepOriginal, &mode, &notKeepBaseline, &keepSideBearings, &status);
        return status;
    }
    int run()
    {
        prepare();
        return call();
    }
    int count() const { return int(header[7]); }
    int contours() const { return (contour_get_split(table.data()) - 2) / 6; }
};

} // namespace algorithms_test
