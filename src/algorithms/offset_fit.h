// Curve fit of the offset result: every dense ring of the offset union is
// written back as cubic Bézier segments. A ring is cut at its corners and at
// its horizontal and vertical extremes (where fonts put their on-curve
// points); each span between cuts is fitted by cubic segments whose end
// tangents follow the polyline, split where a segment strays further than
// the tolerance from the points it stands for. Straight spans stay lines.
#pragma once

#include "algorithms/offset_outline.h"

#include <cstdint>
#include <vector>

// Fit tolerance in internal units (15000 per em).
inline constexpr double OFFSET_FIT_TOLERANCE = 25.0;

// Kinds the fit writes: a contour start, an on-curve point, a control point.
enum : int16_t {
    FIT_KIND_START = 12,
    FIT_KIND_ON_CURVE = 15,
    FIT_KIND_CONTROL = 14,
};

struct FitPoint {
    int16_t kind = FIT_KIND_ON_CURVE;
    double x = 0, y = 0;
};

// The ring as one closed cubic contour: kind 12 at its start, then control
// points and on-curve points, ending on a copy of the start.
void offsetfit(const OffsetRing& ring, double tolerance, std::vector<FitPoint>& out);

// Whether the closed contour (cubic kinds as written by offsetfit) crosses or
// touches itself anywhere but at neighbouring pieces.
bool offsetfitcrosses(const std::vector<FitPoint>& contour);
