// A holder (sfnt_record.h) for an array or block the C code allocates with
// malloc and leaves to its caller to release with free, such as the metric
// words and encoded tables the glyph repository hands out.
#pragma once

#include "sfnt/sfnt_record.h"

#include <cstdlib>

template <class T>
void SfntFreeMalloced(T** block)
{
    std::free(*block);
    *block = nullptr;
}

template <class T>
using SfntMallocHolder = SfntRecord<T, SfntFreeMalloced<T>>;
