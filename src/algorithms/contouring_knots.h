// Cutting the small knots loop removal leaves where a stroke ends.
#pragma once

#include <cstdint>

namespace contouring_detail {

void cnknots(int16_t* kinds, float* x, float* y, int* n);

} // namespace contouring_detail
