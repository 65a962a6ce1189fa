// Whether a point lies inside, outside or on one closed contour of lines and
// arcs of an element store: crossings of the upward vertical ray from the
// point are counted, and a point within 0.05 unit of the contour lies on it.
#pragma once

class ElementStore;

// res: +1 outside, -1 inside, 0 on the contour (and +1 for a contour number
// the store does not hold).
void ptinel_(const ElementStore& store, const float* x, const float* y, const int* c, int* res);
