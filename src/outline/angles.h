// Angle folding shared by angnorm_, angwrap_, angdiff_ and the loops that
// turn along a curve a hundred steps at a time: inline there, so that the hot
// loops pay no call, with the very same float operations everywhere.
#pragma once

#include <cmath>

// Folds an angle from (-2 pi, 2 pi) into about (-pi, pi].
inline float angle_norm(float angle)
{
    const float pi = 3.14159f;
    if (angle + pi < 0)
        return angle + 6.28318f;
    if (angle - pi > 0)
        return angle - 6.28318f;
    return angle;
}

// The turn from angle b to angle a, both from atan2.
inline float angle_diff(float a, float b)
{
    if (std::fabs(a - b) > 3.1415925f) {
        if (a < 0)
            a += 6.283185f;
        if (b < 0)
            b += 6.283185f;
    }
    return angle_norm(a - b);
}
