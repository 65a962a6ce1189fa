// Tool parameters are plain records that the tools and their panels compare
// as a whole: byte for byte where the record is plain data (so that -0.0
// and 0.0 differ and a NaN equals itself), by value where it holds a
// guarded reference.
#pragma once

#include <cstring>
#include <type_traits>

template <class T>
bool sameParameter(const T& a, const T& b)
{
    if constexpr (std::is_trivially_copyable_v<T>)
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    else
        return a == b;
}
