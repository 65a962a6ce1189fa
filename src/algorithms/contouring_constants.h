// The work limits and tolerances of the contouring, in the internal unit
// of 15000 per em unless said otherwise; the driver and its repairs share them.
#pragma once

#include "algorithms/contouring.h"
#include "algorithms/contouring_params.h"
#include "outline/pxb_contour.h"

#include <cstdint>

namespace contouring_detail {

enum : int {
    CN_WORK = CN_WORK_POINTS,              // points of every working outline
    CN_FIT_CONTOURS = 3000,                // contours the fit walks
    CN_STARTS = CN_PIECE_LIMIT,            // contour starts, depths, order
    CN_GROUP_LIST = 2 * CN_PIECE_LIMIT,    // first result point per group entry
    CN_ORDER_CONTOURS = 300,               // containment matrix side
    CN_WORK_TABLE = int(CONTOUR_WORDS) * int(CN_WORK_POINTS) + int(CONTOUR_TABLE_HEAD),  // any outline of CN_WORK points
    CN_FRAME = 6,
    CN_MODE_BY_LENGTH = 99,                // curve points placed by arc length
};

// A cubic segment whose two controls lie within this distance (internal
// units) of its chord's line is drawn as a line.
const float CN_FLAT_DISTANCE = 1.0f;
// A curve point closer than this to a join point ends a fit segment.
const float CN_JOIN_DISTANCE = 1.0f;
// Largest distance of the fitted cubics from the offset points.
const float CN_FIT_TOLERANCE = 25.0f;
// A fitted contour that crosses itself is fitted again with the tolerance
// divided by CN_REFIT_DIVISOR, at most CN_REFITS times; the crossing test
// draws each cubic as chords within CN_CROSS_FLATNESS output units of it,
// at most CN_CROSS_STEPS of them, and a cubic that ends at a tip (where the
// contour turns back by more than a right angle) within CN_TIP_FLATNESS.
const int CN_REFITS = 2;
const float CN_REFIT_DIVISOR = 4.0f;
const double CN_CROSS_FLATNESS = 0.1;
const double CN_TIP_FLATNESS = 0.01;
const int CN_CROSS_STEPS = 64;
// The baseline shift starts below any set's y distance.
const float CN_NO_SHIFT = -200000.0f;
const double INTERNAL_UPM = 15000.0;
// The distance the overlap package's union may stray from the input's curves
// when they are fitted back (internal units).
const float CN_UNION_TOLERANCE = 10.0f;
const float CN_UNION_MERGE = 2.0f;
// Contours whose curves come nearer than CN_APART_GAP internal units count as
// meeting, and go to the union: twice the union's tolerance, so that a
// contour the union fits again cannot reach one it leaves alone. The curves
// are drawn as chords within CN_APART_FLATNESS of them, at most
// CN_APART_STEPS chords a segment.
const double CN_APART_GAP = 2 * CN_UNION_TOLERANCE;
const double CN_APART_FLATNESS = 0.5;
const int CN_APART_STEPS = 64;
// On-curve neighbours of the input closer than this (internal units) are one
// point.
const float CN_INPUT_MERGE = 1.0f;
// A knot of an offset spans at most this many chords.
const int CN_KNOT_CHORDS = 12;
// A fold cut is checked against the contour's own crossings, counted up to
// this many.
const int CN_CUT_CROSSINGS = 16;
// The guard cuts at most this many lobes off a contour.
const int CN_UNTANGLE_CUTS = 8;
// A fitted contour that still crosses itself has its crossing cubics made
// straight in at most this many rounds.
const int CN_STRAIGHTEN_ROUNDS = 8;
// The chords at the tip of a fold open by less than this (radians), and its
// sides are cut back to where they lie CN_FOLD_WIDTH output units apart.
const double CN_FOLD_ANGLE = 0.35;
const double CN_FOLD_WIDTH = 2.0;
const int CN_FOLD_CHORDS = 16;
// The sides of a neck are pushed apart to CN_NECK_WIDTH output units where
// they lie more than CN_NECK_ARC times that apart along the contour; a
// chord of a neck is split into at most CN_NECK_PIECES pieces.
const double CN_NECK_WIDTH = 2.0;
const double CN_NECK_ARC = 8.0;
const int CN_NECK_PIECES = 32;
// Points within CN_NECK_OWN widths of each other along the contour are
// its own neighbourhood, never a neck.
const double CN_NECK_OWN = 2.0;
// Sides closer than CN_NECK_TOUCH widths touch; where they touch along more
// than a width, the contour runs along one stretch twice, which is cut out,
// at most CN_NECK_CUTS times a contour.
const double CN_NECK_TOUCH = 0.05;
const int CN_NECK_CUTS = 8;
// The guard draws each cubic of the outline as CN_GUARD_STEPS chords.
const int CN_GUARD_STEPS = 16;
// A chord that bridges points the guard drops is sampled every tolerance,
// at most CN_GUARD_BRIDGE_STEPS times.
const int CN_GUARD_BRIDGE_STEPS = 64;
// Longest run of curve points the fit is given as one segment.
const int CN_FIT_RUN = 96;
// Curve points closer than this to the point kept before them are left out
// of the fit (internal units).
const float CN_THIN_DISTANCE = 6.0f;
// Largest coordinate or distance in internal units: 100 em, far beyond any
// glyph, and small enough for the snapping grid of the overlap removal.
const double CN_COORD_LIMIT = 1.5e6;

} // namespace contouring_detail
