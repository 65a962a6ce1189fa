// Whether the straight line between two points of an outline stays inside
// the region the outline encloses, as a renderer's nonzero fill paints it.
//
// The T-disconnector cuts a contour along the line between its two anchor
// points. Where that line leaves the glyph (the two tips of a bar's serifs,
// with the white under the bar between them) the cut pieces cross
// themselves and overlap where the glyph has nothing.
#pragma once

#include <cstdint>

// The point list uses the buffer's cubic kinds (a start point, then lines to
// on-curve points and curves of two control points and an on-curve point);
// each contour is taken as closed. True when a stretch of the line from
// (ax, ay) to (bx, by) longer than tolerance lies outside the painted region
// by more than tolerance (stretches along the outline count as inside).
bool chordLeavesOutline(int n, const int16_t* kinds, const float* x, const float* y, double ax, double ay, double bx,
                        double by, double tolerance);
