// Row moves of the table lists whose rows own C-heap data (strings, mappings,
// bodies) and live in one malloc'd array: removing a range, splicing pasted
// rows in, and dropping repeats after a sort. Rows move as plain bytes, so
// what a row owns moves with it; release() frees what a dropped row owns.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace tablerows {

// The rows first..last of count rows, last cut to the final row; first must
// be below count.
struct Span {
    uint32_t from;
    uint32_t to;
};
inline Span clampSpan(int first, int last, uint32_t count)
{
    return {uint32_t(first), uint32_t(last) < count ? uint32_t(last) : count - 1};
}

// Replaces the array by a new one without the span's rows, which are
// released. False when the new array cannot be allocated: then nothing has
// changed and beforeMove() was not called; it is called once the moves can
// no longer fail.
template <class Row, class Count, class Release, class BeforeMove>
bool removeRows(Row*& rows, Count& count, Span span, Release release, BeforeMove beforeMove)
{
    const uint32_t total = count;
    const uint32_t kept = total - (span.to - span.from + 1);
    Row* array = nullptr;
    if (kept) {
        array = static_cast<Row*>(std::calloc(kept, sizeof(Row)));
        if (!array)
            return false;
    }
    beforeMove();
    uint32_t n = 0;
    for (uint32_t i = 0; i < total; ++i) {
        if (i >= span.from && i <= span.to)
            release(rows[i]);
        else
            array[n++] = rows[i];
    }
    std::free(rows);
    rows = array;
    count = Count(kept);
    return true;
}

// Moves the rows around the n rows already filled in at position at of
// array (count + n rows, malloc'd), which then replaces the old array.
template <class Row, class Count>
void spliceRows(Row*& rows, Count& count, Row* array, uint32_t at, uint32_t n)
{
    const uint32_t total = count;
    for (uint32_t i = 0; i < at; ++i)
        array[i] = rows[i];
    for (uint32_t i = at; i < total; ++i)
        array[i + n] = rows[i];
    std::free(rows);
    rows = array;
    count = Count(total + n);
}

// Of rows sorted with compare, keeps the first of each run of equal ones,
// in order, and releases the others.
template <class Row, class Count, class Release>
void dropRepeats(Row* rows, Count& count, int (*compare)(const void*, const void*), Release release)
{
    uint32_t kept = 1;
    for (uint32_t i = 1; i < count; ++i) {
        if (compare(&rows[kept - 1], &rows[i]) == 0) {
            release(rows[i]);
            continue;
        }
        rows[kept++] = rows[i];
    }
    count = Count(kept);
}

} // namespace tablerows
