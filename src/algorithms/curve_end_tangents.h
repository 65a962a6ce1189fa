// The directions in which the curves of a contouring call's cubic input leave
// their end points. The Sordan outline keeps only points on the curves, and
// the spline through them leaves a corner in the mean direction of its first
// chords: where a curve turns fast near its end (a quadratic whose control
// lies a few units from the corner) that differs by a few degrees, and a
// mitre at a sharp corner moves by many times the distance. The offset pass
// takes a curve's own direction from here.
#pragma once

#include "outline/thread_active.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// While one lives it is the one the offset pass consults on its thread.
class CurveEndTangents : public ThreadActive<CurveEndTangents> {
public:
    // The cubic outline of n points (arrays from 0; contours from a start
    // point, each closing on its start), scaled by facx and facy as the
    // passes see the Sordan outline made from it. The arrays stay as they
    // are while it lives: the curves are gathered when first asked for, as
    // most glyphs have no sharp mitre beside a curve.
    CurveEndTangents(const int16_t* kinds, const float* x, const float* y, int n, float facx, float facy);
    // The unit direction in which the input curve through the Sordan curve
    // point (nx, ny) leaves its end point (cx, cy); false when no input curve
    // ends there and passes through that point.
    bool leaving(float cx, float cy, float nx, float ny, float* ux, float* uy);

private:
    struct Curve {
        float x[4], y[4];  // the segment, oriented away from the end it is kept under
        float ux, uy;      // its direction there
    };
    static uint64_t key(float x, float y);
    static double distanceTo(const Curve& c, double px, double py);
    void gather();

    const int16_t* kinds_;
    const float *x_, *y_;
    int n_;
    float facx_, facy_;
    bool gathered_ = false;
    std::unordered_multimap<uint64_t, int> ends_;
    std::vector<Curve> curves_;
};
