// The tangents that splinetan_ gave the curve runs of one contour, kept
// for the next walk over it. Loop removal walks a contour's runs again after
// every loop it cuts, and a cut changes a few runs only: a run lying
// between two others whose points, kinds and neighbouring points are all as
// they were in the last walk (wherever they now lie) gets the values
// splinetan_ wrote then, written again in the same places relative to the
// run and in the same order of runs, which leaves the arrays exactly as a
// new computation would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class RunTangentCache {
public:
    // Starts a walk: the runs recorded in the last one can be replayed.
    void beginWalk();
    // Writes the kept values of run s .. e of the contour first .. last (the
    // arrays as splinetan_ takes them, from 1) and returns true when the run
    // was recorded in the last walk with the same inputs.
    bool replay(int s, int e, int first, int last, const int16_t* kinds, const float* x, const float* y, float* tx,
                float* ty, float* work, float* chx, float* chy, float* chlen);
    // Keeps what splinetan_ has just written for run s .. e, where the run
    // depends on nothing but its inputs.
    void record(int s, int e, int first, int last, const int16_t* kinds, const float* x, const float* y,
                const float* tx, const float* ty, const float* work, const float* chx, const float* chy,
                const float* chlen);
    // Runs replayed since the cache was made.
    long replays() const { return replays_; }

private:
    struct Run {
        int length = 0;            // e - s
        bool chordBefore = false;  // the chord from s - 1 was written
        bool chordAtEnd = false;   // the chord from e was written
        std::size_t kinds = 0;          // where its inputs and values start in the
        std::size_t values = 0;         // walk's kinds and values
    };
    bool cacheable(int s, int e, int first, int last, const int16_t* kinds) const;
    uint64_t key(int s, int e, const int16_t* kinds, const float* x, const float* y) const;
    bool sameInputs(const Run& run, int s, const int16_t* kinds, const float* x, const float* y) const;
    void keep(uint64_t hash, int s, int e, const int16_t* kinds, const float* x, const float* y, const float* tx,
              const float* ty, const float* work, const float* chx, const float* chy, const float* chlen);

    // The last walk's runs and the current walk's, by the hash of their
    // inputs.
    std::unordered_map<uint64_t, Run> last_, current_;
    std::vector<int16_t> lastKinds_, kinds_;
    std::vector<float> lastValues_, values_;
    long replays_ = 0;
};
