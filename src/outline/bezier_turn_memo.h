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
#include <cstddef>
#include <vector>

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

    // The turns by segment in a table of open addressing: a glyph keeps
    // thousands of turns, and a node allocated for each cost about what
    // the turns found again saved.
    struct Entry {
        Segment segment;
        float turn = 0;
        bool used = false;
    };
    void grow();

    std::vector<Entry> entries_;
    std::size_t count_ = 0;
};
