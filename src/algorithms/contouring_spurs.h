// Dropping the spurs where a contour of lines turns straight back.
#pragma once

#include <cstdint>

namespace contouring_detail {

void cndropspurs(int16_t* kinds, float* x, float* y, int* n);

} // namespace contouring_detail
