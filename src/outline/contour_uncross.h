// Contours of a cubic point list that cross themselves, split at their
// crossings into loops that do not, and the specks of a result left out.
//
// The overlap package decides where two outlines meet on its own arcs,
// which lie up to its tolerance from the curves; the result then takes the
// curves back. Where a curve of one outline passes within that tolerance of
// a corner of the other, or two edges run along each other closer than it,
// the restored result can cross itself in a lobe a fraction of a unit wide,
// or keep a speck with no inside where a cusp touches a curve. Splitting a
// contour at a crossing keeps every point's winding number; a loop or a
// contour that encloses next to nothing is such a lobe or speck and is left
// out.
#pragma once

#include <cstdint>

// The point list uses the buffer's kinds (a start point, then lines to
// on-curve points and curves of two control points and an on-curve point).
// Contours that cross themselves are replaced by their loops, each closed
// on its start, crossing points becoming corners; loops and contours
// enclosing less than least_area (in the square of the list's unit) are left
// out, and so are the pieces of no length a split leaves. Every other
// contour keeps its points as they are. Returns the number of contours
// split or left out, or -1, with the list as it was, when the loops would
// not fit capacity points.
int uncrossContours(int* n, int16_t* kinds, float* x, float* y, int capacity, double least_area);

// The same split for the contours of an offset, which run outer contours one
// way and holes the other: a loop that runs against the contour it was split
// from is the offset's own artefact (a twist where the offsets of two edges
// cross), never part of the shape, and is left out with the loops enclosing
// less than least_area; a contour that does not cross itself keeps its points
// whatever it encloses. Returns as uncrossContours does.
int uncrossOffsetContours(int* n, int16_t* kinds, float* x, float* y, int capacity, double least_area);

// The same split for an outline as a font draws it, before it is offset: a
// contour that crosses itself is replaced by its loops (each keeping its
// direction, so a nonzero fill paints the loops as it painted the contour),
// leaving out those enclosing less than least_area and those lying inside
// another loop of the contour that runs their way and inside none running
// the other way (they paint nothing more); a contour that does not
// cross itself keeps its points whatever it encloses. Returns as
// uncrossContours does.
int splitSelfCrossingContours(int* n, int16_t* kinds, float* x, float* y, int capacity, double least_area);

// The number (from 1) of the first contour of a cubic point list that
// crosses itself into loops running opposite ways, each enclosing at least
// least_area, whose signed areas cancel more than half of their whole (a
// bow-tie: a nonzero fill paints both lobes, but a contour taken for a
// simple one has them cancel); 0 when none does. Contours that overlap
// themselves in loops of one direction (strokes of one contour laid over
// each other), or that keep a clear direction beside a smaller loop the
// other way, do not count.
int firstContourWithOpposedLoops(int n, const int16_t* kinds, const float* x, const float* y, double least_area);
