// Splitting runs of curve points too long for one fitted segment.
#pragma once

#include <cstdint>

namespace contouring_detail {

void cnsplitruns(int16_t* kinds, int n);

} // namespace contouring_detail
