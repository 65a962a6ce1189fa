// Cutting the folds where a contour runs out to a tip and back along itself.
#pragma once

#include <cstdint>

namespace contouring_detail {

void cnfolds(int16_t* kinds, float* x, float* y, int* n, int capacity, float width);

} // namespace contouring_detail
