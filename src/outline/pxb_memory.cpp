/*
 * Backs the library's zeroed allocations; size 0 becomes one byte, so null means failure.
 */
#include "outline/pxb_memory.h"

#include <cstdio>

void* pxb_zalloc(size_t size)
{
    void* block = std::calloc(size ? size : 1, 1);
    if (!block)
        std::fprintf(stderr, "<zebmalloc> malloc failed for %zu bytes\n", size);
    return block;
}
