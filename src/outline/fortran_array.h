// The routines named with a trailing underscore count array positions from 1,
// as the outline algorithms they serve do. F1 lets their bodies say a[i] for
// the i-th element without shifting every index by hand.
#pragma once

template <typename T>
struct F1 {
    T* p;
    T& operator[](long i) const { return p[i - 1]; }
};

template <typename T>
F1<T> f1(T* p) { return F1<T>{p}; }

// Copies entry `from` to entry `to` in each of the parallel arrays given
// (F1 views or anything else indexed the same way).
template <typename... Arrays>
void copyEntry(long to, long from, Arrays&&... arrays)
{
    ((arrays[to] = arrays[from]), ...);
}
