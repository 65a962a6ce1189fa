#include "algorithms/run_tangent_cache.h"

#include "algorithms/point_kinds.h"

#include <cstring>

namespace {

// Kinds and coordinates a run reads reach from the point before it to the
// point after it.
size_t inputPoints(int length)
{
    return size_t(length) + 3;
}

} // namespace

void RunTangentCache::beginWalk()
{
    last_.swap(current_);
    lastKinds_.swap(kinds_);
    lastValues_.swap(values_);
    current_.clear();
    kinds_.clear();
    values_.clear();
}

// A run whose tangents depend on its inputs alone: it lies between two
// points of the contour on either side (no wrap around the start), begins
// at a point that is neither the start nor a curve point and ends at a
// corner or tangent point followed by a point of the same contour, so that
// splinetan_ reads no tangent, chord or kept value that another run wrote.
bool RunTangentCache::cacheable(int s, int e, int first, int last, const int16_t* kinds) const
{
    const int16_t* K = kinds - 1;
    return e - s >= 2 && s >= first + 2 && e <= last - 2 && K[s] != KIND_START && K[s] != KIND_CURVE
           && K[e] != KIND_CURVE && K[e + 1] > KIND_START;
}

uint64_t RunTangentCache::key(int s, int e, const int16_t* kinds, const float* x, const float* y) const
{
    // A multiplicative hash over the bit patterns, a point at a time; equal
    // keys are confirmed by comparing the inputs themselves.
    const int length = e - s;
    uint64_t h = 1469598103934665603ull ^ uint64_t(length);
    for (int i = s - 2; i <= e; ++i) {
        uint32_t px, py;
        std::memcpy(&px, x + i, sizeof px);
        std::memcpy(&py, y + i, sizeof py);
        h = (h ^ ((uint64_t(px) << 32) | py)) * 1099511628211ull;
        h = (h ^ uint16_t(kinds[i]) ^ (h >> 29)) * 0x9e3779b97f4a7c15ull;
    }
    return h;
}

bool RunTangentCache::sameInputs(const Run& run, int s, const int16_t* kinds, const float* x, const float* y) const
{
    const size_t n = inputPoints(run.length);
    return std::memcmp(&lastKinds_[run.kinds], kinds + s - 2, sizeof(int16_t) * n) == 0
           && std::memcmp(&lastValues_[run.values], x + s - 2, sizeof(float) * n) == 0
           && std::memcmp(&lastValues_[run.values + n], y + s - 2, sizeof(float) * n) == 0;
}

bool RunTangentCache::replay(int s, int e, int first, int last, const int16_t* kinds, const float* x,
                             const float* y, float* tx, float* ty, float* work, float* chx, float* chy,
                             float* chlen)
{
    if (last_.empty() || !cacheable(s, e, first, last, kinds))
        return false;
    const auto found = last_.find(key(s, e, kinds, x, y));
    if (found == last_.end() || found->second.length != e - s || !sameInputs(found->second, s, kinds, x, y))
        return false;
    const Run& run = found->second;
    const int length = run.length;
    const float* v = &lastValues_[run.values + 2 * inputPoints(length)];
    std::memcpy(tx + s - 1, v, sizeof(float) * size_t(length + 1));
    v += length + 1;
    std::memcpy(ty + s - 1, v, sizeof(float) * size_t(length + 1));
    v += length + 1;
    // Chords from s - 1 .. e: the one before s and the length at e only
    // where splinetan_ wrote them.
    const int from = run.chordBefore ? 0 : 1;
    std::memcpy(chx + s - 2 + from, v + from, sizeof(float) * size_t(length + 2 - from));
    v += length + 2;
    std::memcpy(chy + s - 2 + from, v + from, sizeof(float) * size_t(length + 2 - from));
    v += length + 2;
    std::memcpy(chlen + s - 2 + from, v + from, sizeof(float) * size_t(length + (run.chordAtEnd ? 2 : 1) - from));
    v += length + 2;
    work[e - 3] = v[0];
    work[e - 2] = v[1];
    ++replays_;
    // Kept again for the next walk.
    keep(found->first, s, e, kinds, x, y, tx, ty, work, chx, chy, chlen);
    return true;
}

void RunTangentCache::record(int s, int e, int first, int last, const int16_t* kinds, const float* x,
                             const float* y, const float* tx, const float* ty, const float* work, const float* chx,
                             const float* chy, const float* chlen)
{
    if (cacheable(s, e, first, last, kinds))
        keep(key(s, e, kinds, x, y), s, e, kinds, x, y, tx, ty, work, chx, chy, chlen);
}

void RunTangentCache::keep(uint64_t hash, int s, int e, const int16_t* kinds, const float* x, const float* y,
                           const float* tx, const float* ty, const float* work, const float* chx, const float* chy,
                           const float* chlen)
{
    const int16_t* K = kinds - 1;
    Run run;
    run.length = e - s;
    run.chordBefore = K[s] == KIND_TANGENT;
    run.chordAtEnd = K[e] == KIND_TANGENT;
    run.kinds = kinds_.size();
    run.values = values_.size();
    const size_t n = inputPoints(run.length);
    kinds_.insert(kinds_.end(), kinds + s - 2, kinds + s - 2 + n);
    values_.insert(values_.end(), x + s - 2, x + s - 2 + n);
    values_.insert(values_.end(), y + s - 2, y + s - 2 + n);
    values_.insert(values_.end(), tx + s - 1, tx + e);
    values_.insert(values_.end(), ty + s - 1, ty + e);
    values_.insert(values_.end(), chx + s - 2, chx + e);
    values_.insert(values_.end(), chy + s - 2, chy + e);
    values_.insert(values_.end(), chlen + s - 2, chlen + e);
    values_.push_back(work[e - 3]);
    values_.push_back(work[e - 2]);
    current_[hash] = run;
}
