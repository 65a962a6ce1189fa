// Cutting the thin lobes off a closed polyline that crosses itself.
#pragma once

#include "algorithms/contouring_geometry.h"

#include <cstdint>
#include <vector>

namespace contouring_detail {

bool cnuntangle(std::vector<Point>* ring, std::vector<int16_t>* kinds, double width);

} // namespace contouring_detail
