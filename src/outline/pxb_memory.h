// Allocation helpers of the outline library: zero-filled blocks released with
// free, and the free-and-null idiom of the procedural code.
#pragma once

#include <cstddef>
#include <cstdlib>

// A zero-filled block (1 byte for size 0), or null with a line on stderr.
void* pxb_zalloc(size_t size);

// Frees *pointer when it is not null and nulls it.
template <typename T>
void free_and_null(T** pointer)
{
    if (pointer && *pointer) {
        std::free(static_cast<void*>(*pointer));
        *pointer = nullptr;
    }
}
