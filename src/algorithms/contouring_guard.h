// The guard that drops what loop removal leaves that offsets nothing.
#pragma once

#include "algorithms/contouring_chord_grid.h"
#include "algorithms/contouring_geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace contouring_detail {

// Loop removal can leave what is not an offset of anything: specks of a few
// chords where the offsets of small features knot (DejaVu Sans U+2603 30
// in), or a corner cut where two offsets cross inside the region instead of
// where they meet the offset between them (U+269A 60 out, 12 units short).
// Every point of an offset lies at the distance from the outline, so a point
// much closer than that is wrong. OffsetGuard measures each point of a
// pass's result against the outline it came from: a contour all of whose
// points are closer than the distance less the tolerance is left out; a
// point of another contour that close moves straight away from the nearest
// point of the outline, out to the distance, unless the contour would then
// cross itself. A point that cannot move clear (a spike where two offsets
// meet) is dropped with the other close points of its contour where the
// chords bridging them keep the distance. Points farther than the distance
// (mitred corners) stay. Shrinking, a contour whose points clear of the
// outline all lie outside it bounds nothing of the shrunk region, which
// lies within the outline: the far end of a mitre that runs out through
// the glyph (the notch of no angle where a curve leaves a line along it,
// DejaVu Sans tcommaaccent 15 in, whose mitre runs 17,000 units out).
class OffsetGuard {
public:
    // The outline: on-curve points and cubic controls in the work unit,
    // scaled by facx and facy as the passes see it.
    OffsetGuard(const int16_t* kinds, const float* x, const float* y, int n, float facx, float facy, float reach);

    // Checks the contours of a pass result (kinds, x, y, n points) at
    // distance, from inside the outline when shrinking; returns whether it
    // changed.
    bool apply(int16_t* kinds, float* x, float* y, int* n, int capacity, float distance, float tolerance,
               bool shrinking) const;

private:
    // apply() into the out arrays, tracing bridges at the distance where
    // trace is true; returns whether it traced one.
    bool apply(const int16_t* kinds, const float* x, const float* y, int n, float distance, float tolerance,
               bool shrinking, bool trace, std::vector<int16_t>* outKinds, std::vector<Point>* outPoints,
               bool* changed) const;
    // The distance from p to the outline and the outline's nearest point,
    // where it is less than within (at most reach_); within otherwise, the
    // foot untouched. Only the points closer than some bound are looked at
    // further, and most points lie beyond it: measuring from that bound
    // spares the roots and feet of the chords beyond it, and the nearest
    // of the chords within it is the same.
    double nearest(Point p, double within, Point* foot) const;
    // Whether the chord a b keeps at least near from the outline, sampled
    // every step.
    bool clearChord(Point a, Point b, double near, double step) const;
    // The line at the distance from a to b where the chord between them
    // runs further than the distance and the tolerance from the outline:
    // traced from a a step at a time, away from the contour's inside (to
    // the right of a b when left is true), each step's point the first
    // place at the distance on the circle of a step around the point before,
    // swept from the way back round through the far side. None where the
    // chord keeps to the distance or the line does not reach b within eight
    // times the chord's steps.
    std::vector<Point> bridgeAtDistance(Point a, Point b, bool left, double distance, double tolerance,
                                        double step) const;
    // Whether p lies inside the outline: the chords that cross the line
    // through p to its right, counted by their direction, do not cancel.
    // Meant for points clear of the outline.
    bool inside(Point p) const;
    // The outline's contours of three points or more as chords, each cubic
    // drawn as CN_GUARD_STEPS of them.
    static std::vector<std::pair<Point, Point>> outlineChords(const int16_t* kinds, const float* x, const float* y,
                                                              int n, float facx, float facy);

    // The box of a chord.
    struct Bounds {
        float x0, x1, y0, y1;
    };
    static std::vector<Bounds> boundsOf(const std::vector<std::pair<Point, Point>>& chords);
    // The boxes of runs of CN_GUARD_RUN boxes (fewer in the last run).
    static std::vector<Bounds> runBoundsOf(const std::vector<Bounds>& bounds);

    // Whether chord k lies nearer to p than best, the window x0 .. y1 framed
    // for it, and if so its foot and distance.
    bool nearer(Point p, int k, double best, float x0, float x1, float y0, float y1, Point* foot,
                double* d) const;
    // Whether some chord of the outline lies nearer to p than best, as
    // nearer() tells.
    bool anyNearer(Point p, double best, float x0, float x1, float y0, float y1) const;

    float reach_;
    std::vector<std::pair<Point, Point>> chords_;
    std::vector<Bounds> bounds_;
    // The boxes of the runs of chords_ (runs_[0]), of the runs of those
    // (runs_[1]) and of the runs of those (runs_[2]).
    std::array<std::vector<Bounds>, 3> runs_;
    // Built on the first point that some chord lies nearer to than it is
    // asked within: most outlines have none, and the grid costs more than
    // all the looks that find nothing. The guard lives in one call of
    // the contouring, on one thread.
    mutable std::optional<ChordGrid> grid_;
};

// Outline chords in a run: consecutive chords lie along one contour, so
// that a run's box is small and most lie outside the window of a point.

} // namespace contouring_detail
