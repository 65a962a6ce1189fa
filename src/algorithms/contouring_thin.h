// Thinning the curve points of tiny curves.
#pragma once

#include <cstdint>

namespace contouring_detail {

void cnthin(int16_t* kinds, float* x, float* y, int* n, int32_t* fitend, int contours);

} // namespace contouring_detail
