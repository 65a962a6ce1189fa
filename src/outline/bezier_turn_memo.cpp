#include "outline/bezier_turn_memo.h"

#include <cstring>

namespace {

// A memo stops keeping turns once it holds this many (one glyph measures a
// few thousand segments at most).
const std::size_t MEMO_TURNS = std::size_t(1) << 18;
// The entries of a memo's first table (a power of two); the table doubles
// before it is half full.
const std::size_t FIRST_ENTRIES = std::size_t(1) << 5;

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
    if (count_ == 0)
        return false;
    const Segment wanted = segmentOf(x, y);
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t i = SegmentHash()(wanted) & mask; entries_[i].used; i = (i + 1) & mask) {
        if (entries_[i].segment == wanted) {
            *turn = entries_[i].turn;
            return true;
        }
    }
    return false;
}

void BezierTurnMemo::keep(const float* x, const float* y, float turn)
{
    if (count_ >= MEMO_TURNS)
        return;
    if (2 * (count_ + 1) > entries_.size())
        grow();
    const Segment kept = segmentOf(x, y);
    const std::size_t mask = entries_.size() - 1;
    std::size_t i = SegmentHash()(kept) & mask;
    for (; entries_[i].used; i = (i + 1) & mask) {
        if (entries_[i].segment == kept)
            return;  // the first turn kept for the segment stays
    }
    entries_[i].segment = kept;
    entries_[i].turn = turn;
    entries_[i].used = true;
    ++count_;
}

void BezierTurnMemo::grow()
{
    std::vector<Entry> kept(entries_.empty() ? FIRST_ENTRIES : 2 * entries_.size());
    kept.swap(entries_);
    const std::size_t mask = entries_.size() - 1;
    for (const Entry& entry : kept) {
        if (!entry.used)
            continue;
        std::size_t i = SegmentHash()(entry.segment) & mask;
        while (entries_[i].used)
            i = (i + 1) & mask;
        entries_[i] = entry;
    }
}
