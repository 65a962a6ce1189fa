// Merging on-curve neighbours that lie too close together.
#pragma once

#include <cstdint>

namespace contouring_detail {

void cnmergenear(int16_t* kinds, float* x, float* y, int* n, float within);

} // namespace contouring_detail
