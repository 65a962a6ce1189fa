// Offset geometry of contouring on dense polylines: the cubic contours of a
// glyph are flattened, their exact nesting depths counted on the polylines,
// each contour is offset along its normals (round or mitred outer corners,
// inner corners joined through the original vertex so that the loop they
// form is filled), and the region the raw offset rings cover with a positive
// winding number is traced back as simple closed rings. The last step removes
// the loops of a single offset ring, splits it at its self-crossings and
// unites the offsets of different contours in one go, so no result ring
// crosses itself or another.
//
// Coordinates are doubles in the internal unit of 15000 per em. Every
// container is bounded: a step that would exceed OFFSET_POINT_LIMIT points or
// OFFSET_CROSSING_LIMIT crossings fails instead of growing further.
#pragma once

#include <cstdint>
#include <vector>

enum : int {
    OFFSET_POINT_LIMIT = 200000,     // points of all flattened or raw rings together
    OFFSET_CROSSING_LIMIT = 400000,  // edge crossings of one union
    OFFSET_RESULT_POINTS = 10000,    // points of the traced result
};

// Flattening tolerance and the chord error allowed on a round corner.
inline constexpr double OFFSET_FLAT_TOLERANCE = 0.25;
// The offset may follow a coarser polyline, within this share of its
// distance.
inline constexpr double OFFSET_RELATIVE_TOLERANCE = 0.004;
// Result rings whose area lies below this (internal units squared) are
// slivers of nearly coincident edges and are dropped.
inline constexpr double OFFSET_MIN_AREA = 2000.0;
// After an offset below OFFSET_SMALL_DISTANCE in x and y, only rings below
// this area are dropped.
inline constexpr double OFFSET_SMALL_MIN_AREA = 100.0;
inline constexpr double OFFSET_SMALL_DISTANCE = 10.0;
// The traced result may move by this much when points nearly on the line of
// their neighbours are dropped (a thirtieth of a unit at 1000 units per em).
inline constexpr double OFFSET_COLLINEAR_TOLERANCE = 0.5;

struct OffsetPoint {
    double x = 0, y = 0;
};

// One closed ring; the closing point is not repeated.
struct OffsetRing {
    std::vector<OffsetPoint> points;
    int depth = 0;  // nesting depth: even for an outer contour, odd for a hole
};

enum class OffsetStatus : int {
    Ok = 0,
    Full = 17,  // a bounded container would overflow
};

// Flattens the cubic contours of a point list (kinds 12 start, 13 and 15
// on-curve, 14 control point; points 0 .. n - 1). Open contours, contours of
// fewer than three distinct points and control points without an on-curve
// end are left out.
OffsetStatus offsetflatten(const int16_t* kinds, const float* x, const float* y, int n, std::vector<OffsetRing>& rings);

// Nesting depth of every ring: the number of other rings that contain a
// point of it (the midpoint of its first edge); then every ring is turned so
// that outer rings run counter-clockwise and holes clockwise.
void offsetnest(std::vector<OffsetRing>& rings);

// Raw offset rings of oriented rings: every point moves by the distance along
// the outward normal (sign +1) or inward (sign -1); x and y distances may
// differ (the offset then follows an ellipse of those half axes). roundCorners
// cuts outer corners by arcs, otherwise they are mitred.
OffsetStatus offsetrings(const std::vector<OffsetRing>& rings, double xdist, double ydist, double sign,
                         bool roundCorners, std::vector<OffsetRing>& raw);

// The boundary of the region the rings cover with a positive winding number,
// as simple rings (outer counter-clockwise, holes clockwise), without rings
// whose area lies below minArea.
OffsetStatus offsetunion(const std::vector<OffsetRing>& raw, std::vector<OffsetRing>& result,
                         double minArea = OFFSET_MIN_AREA);

// Twice the signed area (counter-clockwise positive).
double offsetarea2(const OffsetRing& ring);

// Whether a closed polyline (closing point not repeated) crosses or touches
// itself anywhere but where neighbouring edges meet; also true when there
// are too many meeting points to count.
bool offsetcrosses(const std::vector<OffsetPoint>& ring);
