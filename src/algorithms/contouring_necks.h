// Widening the necks where two parts of one contour nearly meet.
#pragma once

#include <cstdint>

namespace contouring_detail {

void cnnecks(int16_t* kinds, float* x, float* y, int* n, int capacity, float width);

} // namespace contouring_detail
