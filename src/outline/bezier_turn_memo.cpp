#include "outline/bezier_turn_memo.h"

#include <cstring>

namespace {

// A memo stops keeping turns once it holds this many (one glyph measures a
// few thousand segments at most).
const std::size_t MEMO_TURNS = std::size_t(1) << 18;

} // namespace

bool BezierTurnMemo::Segment::operator==(const Segment& other) const
{
    return std::memcmp(bits, other.bits, sizeof bits) == 0;
}

std::size_t BezierTurnMemo::SegmentHash::operator()(const Segment& s) const
{
    uint64_t h = 1469598103934665603ull;
    for (uint32_t b : s.bits)
        h = (h ^ b ^ (h >> 29)) * 0x9e3779b97f4a7c15ull;
    return std::size_t(h);
}

// The bit patterns of the coordinates: a segment is the same only where its
// numbers are (a negative zero or another not-a-number is another segment).
BezierTurnMemo::Segment BezierTurnMemo::segmentOf(const float* x, const float* y)
{
    Segment s;
    std::memcpy(s.bits, x, 4 * sizeof(float));
    std::memcpy(s.bits + 4, y, 4 * sizeof(float));
    return s;
}

bool BezierTurnMemo::find(const float* x, const float* y, float* turn) const
{
    const auto found = turns_.find(segmentOf(x, y));
    if (found == turns_.end())
        return false;
    *turn = found->second;
    return true;
}

void BezierTurnMemo::keep(const float* x, const float* y, float turn)
{
    if (turns_.size() < MEMO_TURNS)
        turns_.emplace(segmentOf(x, y), turn);
}
