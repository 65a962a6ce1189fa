// The input check of the outline algorithms that take coordinates from a
// glyph: their single-precision geometry handles coordinates up to about
// 100 em of the largest unit; beyond that, and for values that are not
// numbers, an outline is refused rather than computed into nonsense.
#pragma once

#include <cmath>

// The largest coordinate magnitude taken, in the algorithms' units.
inline constexpr double OUTLINE_COORD_LIMIT = 1.5e6;

inline bool usableCoordinates(const float* x, const float* y, int n)
{
    auto fits = [](float v) { return std::isfinite(v) && std::fabs(double(v)) <= OUTLINE_COORD_LIMIT; };
    for (int i = 0; i < n; ++i)
        if (!fits(x[i]) || !fits(y[i]))
            return false;
    return true;
}
