// The tangents splinetan_ gave curve runs, kept while one outline is worked
// on. Contouring solves the same runs many times over: the nesting
// flattens the outline by its tangents, the offset pass takes them again,
// loop removal walks a contour's runs again after every loop it cuts, and
// the result's runs return in the element pass and the overlap removal. A
// run that neither begins nor ends at a curve point, begins at a tangent
// point only after its contour's first point and ends at a tangent point
// only where a point of the same contour follows, reads nothing but its
// own kinds and points, the point before it when it begins at a tangent
// point, and the point after it when it ends at one (a corner that closes
// its contour where the run began takes the contour's first tangent: it is
// kept only when the run begins at the contour's first point, whose tangent
// is the run's own): for such a run splinetan_ writes again, in the same
// places relative to the run, the values it wrote for the same inputs
// before, which leaves every array as solving it would. (The point before
// a run that begins at a corner is not read: a move of it, as a loop cut
// before the run makes, leaves the run's values as they were.)
#pragma once

#include "outline/thread_active.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// While a memo lives it is the one splinetan_ consults on its thread; while
// an Off lives, splinetan_ consults none.
class SplineTangentMemo : public ThreadActive<SplineTangentMemo> {
public:
    SplineTangentMemo();
    ~SplineTangentMemo();
    // Writes the values kept for run s .. e of the contour first .. last
    // (arrays from 1, as splinetan_ takes them) and returns true when a run
    // with the same inputs was recorded.
    bool replay(int s, int e, int first, int last, const int16_t* kinds, const float* x, const float* y, float* tx,
                float* ty, float* work, float* chx, float* chy, float* chlen);
    // Keeps what splinetan_ has just written for run s .. e.
    void record(int s, int e, int first, int last, const int16_t* kinds, const float* x, const float* y,
                const float* tx, const float* ty, const float* work, const float* chx, const float* chy,
                const float* chlen);
    // Runs replayed so far.
    long replays() const { return replays_; }

private:
    struct Run {
        int length = 0;            // e - s
        int inputs = 0;            // points read, from s on (s - 1 when
        bool chordBefore = false;  // the chord from s - 1 was written)
        bool chordAtEnd = false;   // the chord from e was written
        std::size_t kinds = 0;     // where its inputs and values start in
        std::size_t values = 0;    // kinds_ and values_
    };
    // How many points from s - 1 on the solve of run s .. e reads, when it
    // reads nothing else; 0 when it does (or the run is too short to keep).
    static int inputPoints(int s, int e, int first, int last, const int16_t* kinds, const float* x,
                           const float* y);
    // Where (from 0) the points run s .. e reads begin: at s - 1 for a
    // tangent point at s, which takes the chord from there, else at s.
    static int firstInput(int s, const int16_t* kinds);
    static uint64_t key(int from, int inputs, const int16_t* kinds, const float* x, const float* y);
    bool sameInputs(const Run& run, int from, const int16_t* kinds, const float* x, const float* y) const;

    // The last run replay found no values for, with its key.
    struct Missed {
        int s = 0, e = 0;
        const int16_t* kinds = nullptr;
        const float *x = nullptr, *y = nullptr;
        int inputs = 0;
        uint64_t hash = 0;
    };

    // The kept runs by key, in a table of open addressing: a slot holds a
    // key and its run's place in runs_ plus one (0 marks an empty slot).
    // Every pass looks up every run and a glyph keeps tens of thousands:
    // a node allocated per run cost more than the lookups.
    struct Slot {
        uint64_t hash = 0;
        uint32_t run = 0;
    };
    const Run* find(uint64_t hash) const;
    // The run kept under hash; a new one, and added set, when none was.
    Run* insert(uint64_t hash, bool* added);
    void grow();

    // The kept runs and their inputs and values; their memory passes from
    // memo to memo on a thread (one memo per glyph, which fills them to
    // much the same size each time).
    struct Kept {
        std::vector<Run> runs;
        std::vector<int16_t> kinds;
        std::vector<float> values;
    };
    static Kept& spare();

    std::vector<Slot> slots_;
    std::vector<Run> runs_;
    Missed missed_;
    std::vector<int16_t> kinds_;
    std::vector<float> values_;
    long replays_ = 0;
};
