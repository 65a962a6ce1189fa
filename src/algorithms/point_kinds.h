// The point kinds of the outline library under the names the algorithms use
// for Sordan outlines (start, corner, curve and tangent points) and for the
// cubic outlines they fit back (control points).
#pragma once

#include "outline/pxb_buffer.h"

enum : int16_t {
    KIND_START = PXB_KIND_START,
    KIND_CORNER = PXB_KIND_ON,
    KIND_CURVE = PXB_KIND_CONTROL,
    KIND_TANGENT = PXB_KIND_SMOOTH,
    KIND_CONTROL = PXB_KIND_CONTROL,
};
