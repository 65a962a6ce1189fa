// The table count and exact nesting of a working outline, and whether its
// outer contours meet.
#pragma once

#include <cstdint>

namespace contouring_detail {

int cntablecount(const int16_t* table);
int cnnest(bool sordan, int16_t* kinds, float* x, float* y, int n, int16_t* table, int tableSize);
bool cnoutersmeet(const int16_t* table, const float* x, const float* y, int n);

} // namespace contouring_detail
