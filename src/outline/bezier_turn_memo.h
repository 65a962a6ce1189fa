// The total turns bezturn_ measured, kept while one outline is worked on.
// Contouring measures the same segments again: inward, the union of
// overlapping outer contours converts the input first and hands back the
// contours it left alone segment for segment, which the conversion of the
// united outline measures once more. The turn is a function of the
// segment's four points alone, so a segment of the same points gets the
// value it got before.
#pragma once

#include "outline/thread_active.h"

#include <cstdint>
#include <unordered_map>

// While a memo lives it is the one bezturn_ consults on its thread.
class BezierTurnMemo : public ThreadActive<BezierTurnMemo> {
public:
    // The turn kept for the segment of points x[0..3], y[0..3].
    bool find(const float* x, const float* y, float* turn) const;
    void keep(const float* x, const float* y, float turn);

private:
    struct Segment {
        uint32_t bits[8];
        bool operator==(const Segment& other) const;
    };
    struct SegmentHash {
        std::size_t operator()(const Segment& s) const;
    };
    static Segment segmentOf(const float* x, const float* y);

    std::unordered_map<Segment, float, SegmentHash> turns_;
};
