#include "outline/spline_tangent_memo.h"
#include "outline/pxb_buffer.h"

#include <bit>
#include <cstring>

namespace {

// Kinds a run's point may have in splinetan_'s reading.
const int16_t START = PXB_KIND_START, CORNER = PXB_KIND_ON, CURVE = PXB_KIND_CONTROL, TANGENT = PXB_KIND_SMOOTH;
// A memo stops keeping runs once it holds this many values (one glyph's
// runs take a few hundred thousand at most).
const std::size_t MEMO_VALUES = std::size_t(1) << 22;
// The slots of a memo's first table (a power of two); the table doubles
// before it is half full.
const std::size_t FIRST_SLOTS = std::size_t(1) << 6;
// The most values whose memory a thread keeps for its next memo (a glyph
// fills some tens of thousands; a larger memo gives its memory back).
const std::size_t SPARE_VALUES = std::size_t(1) << 20;

std::size_t slotOf(uint64_t hash, std::size_t mask)
{
    return std::size_t(hash ^ (hash >> 32)) & mask;
}

} // namespace

SplineTangentMemo::Kept& SplineTangentMemo::spare()
{
    thread_local Kept kept;
    return kept;
}

SplineTangentMemo::SplineTangentMemo()
{
    // A memo made inside another finds the spare memory taken and starts
    // with none.
    Kept& kept = spare();
    runs_.swap(kept.runs);
    kinds_.swap(kept.kinds);
    values_.swap(kept.values);
    runs_.clear();
    kinds_.clear();
    values_.clear();
}

SplineTangentMemo::~SplineTangentMemo()
{
    Kept& kept = spare();
    if (values_.capacity() > kept.values.capacity() && values_.capacity() <= SPARE_VALUES) {
        runs_.swap(kept.runs);
        kinds_.swap(kept.kinds);
        values_.swap(kept.values);
    }
}

int SplineTangentMemo::inputPoints(int s, int e, int first, int last, const int16_t* kinds, const float* x,
                                   const float* y)
{
    const int16_t* K = kinds - 1;
    if (e - s < 2 || s < first || K[s] == CURVE || K[e] == CURVE)
        return 0;
    // A tangent point at s takes the chord from the point before it, which
    // at the contour's first point is its last; a start kind stands only
    // at the first point.
    if (s == first ? K[s] == TANGENT : K[s] == START)
        return 0;
    // Points read from s - 1 on for a tangent point at s, from s on for any
    // other (the point before is then not read).
    const int before = K[s] == TANGENT ? 1 : 0;
    // A tangent point at e takes the chord to the point after it, which
    // must be the next point of the contour, not its start.
    if (K[e] == TANGENT)
        return e < last && K[e + 1] > START ? e - s + 2 + before : 0;
    // Any other end reads no point after it, but for a corner closing its
    // contour where the run began, which takes the tangent at the
    // contour's start: the run's own first tangent when it begins there.
    const bool closes = e == last || K[e + 1] <= START;
    if (s != first && K[e] == CORNER && closes && x[s - 1] == x[e - 1] && y[s - 1] == y[e - 1])
        return 0;
    return e - s + 1 + before;
}

int SplineTangentMemo::firstInput(int s, const int16_t* kinds)
{
    return kinds[s - 1] == TANGENT ? s - 2 : s - 1;
}

uint64_t SplineTangentMemo::key(int from, int inputs, const int16_t* kinds, const float* x, const float* y)
{
    // A multiplicative hash over the bit patterns, a point (its x, y and
    // kind in one word) at a time, with one multiplication per point: every
    // run of every pass is keyed before it is looked up. The rotation
    // brings the high bits to where the next multiplication spreads them.
    // Equal keys are confirmed by comparing the inputs themselves.
    uint64_t h = 1469598103934665603ull ^ uint64_t(inputs);
    for (int i = from; i < from + inputs; ++i) {
        uint32_t px, py;
        std::memcpy(&px, x + i, sizeof px);
        std::memcpy(&py, y + i, sizeof py);
        const uint64_t point = ((uint64_t(px) << 32) | py) ^ (uint64_t(uint16_t(kinds[i])) << 16);
        h = std::rotl(h ^ point, 29) * 0x9e3779b97f4a7c15ull;
    }
    return h ^ (h >> 31);
}

const SplineTangentMemo::Run* SplineTangentMemo::find(uint64_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slotOf(hash, mask);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.run == 0)
            return nullptr;
        if (slot.hash == hash)
            return &runs_[slot.run - 1];
    }
}

SplineTangentMemo::Run* SplineTangentMemo::insert(uint64_t hash, bool* added)
{
    if (2 * (runs_.size() + 1) > slots_.size())
        grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slotOf(hash, mask);
    for (; slots_[i].run != 0; i = (i + 1) & mask) {
        if (slots_[i].hash == hash) {
            *added = false;
            return &runs_[slots_[i].run - 1];
        }
    }
    runs_.emplace_back();
    slots_[i] = {hash, uint32_t(runs_.size())};
    *added = true;
    return &runs_.back();
}

void SplineTangentMemo::grow()
{
    std::vector<Slot> kept(slots_.empty() ? FIRST_SLOTS : 2 * slots_.size());
    kept.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : kept) {
        if (slot.run == 0)
            continue;
        std::size_t i = slotOf(slot.hash, mask);
        while (slots_[i].run != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

bool SplineTangentMemo::sameInputs(const Run& run, int from, const int16_t* kinds, const float* x,
                                   const float* y) const
{
    const std::size_t n = std::size_t(run.inputs);
    return std::memcmp(&kinds_[run.kinds], kinds + from, sizeof(int16_t) * n) == 0
           && std::memcmp(&values_[run.values], x + from, sizeof(float) * n) == 0
           && std::memcmp(&values_[run.values + n], y + from, sizeof(float) * n) == 0;
}

bool SplineTangentMemo::replay(int s, int e, int first, int last, const int16_t* kinds, const float* x,
                               const float* y, float* tx, float* ty, float* work, float* chx, float* chy,
                               float* chlen)
{
    if (runs_.empty())
        return false;
    const int inputs = inputPoints(s, e, first, last, kinds, x, y);
    if (inputs == 0)
        return false;
    const int from = firstInput(s, kinds);
    const uint64_t hash = key(from, inputs, kinds, x, y);
    const Run* found = find(hash);
    if (!found) {
        // splinetan_ solves the run next and records it with these same
        // inputs (solving writes no kinds or points).
        missed_ = {s, e, kinds, x, y, inputs, hash};
        return false;
    }
    if (found->length != e - s || found->inputs != inputs || found->chordBefore != (from == s - 2)
        || !sameInputs(*found, from, kinds, x, y))
        return false;
    const Run& run = *found;
    const int length = run.length;
    // The values: tangents of s .. e, chords (both parts and lengths) of
    // s .. e, and of s - 1 where a tangent point at s takes it (the length
    // at e only where splinetan_ wrote it), and the tangent kept for the
    // point at e.
    const float* v = &values_[run.values + 2 * std::size_t(inputs)];
    std::memcpy(tx + s - 1, v, sizeof(float) * std::size_t(length + 1));
    v += length + 1;
    std::memcpy(ty + s - 1, v, sizeof(float) * std::size_t(length + 1));
    v += length + 1;
    const int before = run.chordBefore ? 1 : 0;
    const std::size_t chords = std::size_t(length + 1 + before);
    std::memcpy(chx + s - 1 - before, v, sizeof(float) * chords);
    v += chords;
    std::memcpy(chy + s - 1 - before, v, sizeof(float) * chords);
    v += chords;
    std::memcpy(chlen + s - 1 - before, v, sizeof(float) * (chords - (run.chordAtEnd ? 0 : 1)));
    v += chords;
    work[e - 3] = v[0];
    work[e - 2] = v[1];
    ++replays_;
    return true;
}

void SplineTangentMemo::record(int s, int e, int first, int last, const int16_t* kinds, const float* x,
                               const float* y, const float* tx, const float* ty, const float* work,
                               const float* chx, const float* chy, const float* chlen)
{
    const Missed missed = missed_;
    missed_ = Missed{};
    if (values_.size() >= MEMO_VALUES)
        return;
    const bool known = missed.s == s && missed.e == e && missed.kinds == kinds && missed.x == x && missed.y == y;
    const int inputs = known ? missed.inputs : inputPoints(s, e, first, last, kinds, x, y);
    if (inputs == 0)
        return;
    const int from = firstInput(s, kinds);
    const uint64_t hash = known ? missed.hash : key(from, inputs, kinds, x, y);
    bool added = false;
    Run* slot = insert(hash, &added);
    if (!added)
        return;  // the same run, or one whose key it shares: the first stays
    const int16_t* K = kinds - 1;
    Run run;
    run.length = e - s;
    run.chordBefore = K[s] == TANGENT;
    run.chordAtEnd = K[e] == TANGENT;
    run.kinds = kinds_.size();
    run.inputs = inputs;
    run.values = values_.size();
    const std::size_t n = std::size_t(inputs);
    kinds_.insert(kinds_.end(), kinds + from, kinds + from + n);
    values_.insert(values_.end(), x + from, x + from + n);
    values_.insert(values_.end(), y + from, y + from + n);
    values_.insert(values_.end(), tx + s - 1, tx + e);
    values_.insert(values_.end(), ty + s - 1, ty + e);
    // The chord before s is kept only where it was written, the length at
    // e in every case (its place is read back only where it was written).
    const int chordFrom = run.chordBefore ? s - 2 : s - 1;
    values_.insert(values_.end(), chx + chordFrom, chx + e);
    values_.insert(values_.end(), chy + chordFrom, chy + e);
    values_.insert(values_.end(), chlen + chordFrom, chlen + e);
    values_.push_back(work[e - 3]);
    values_.push_back(work[e - 2]);
    *slot = run;
}
