// The selection of an outline: point-index ranges of the outline's own
// buffer and the mode in which the edit operations read them.
#pragma once

#include "datatree/zebselection.h"

// Selection modes.
enum : int {
    OutlineSelectPoints = 1,
    OutlineSelectContours = 2,
    OutlineSelectContourGroups = 3,
    OutlineSelectCharacter = 4,
};

class QZEBOutlineSelection : public zebselection<unsigned long>
{
public:
    QZEBOutlineSelection() = default;
    explicit QZEBOutlineSelection(const std::vector<range_type>& ranges, int mode = OutlineSelectPoints)
        : zebselection<unsigned long>(ranges), mode(mode)
    {
    }

    // The indices in both, with the mode of a.
    static QZEBOutlineSelection intersection(const QZEBOutlineSelection& a, const zebselection<unsigned long>& b);
    // Every index of 0 .. 0xffffffff that s does not hold; mode points.
    static QZEBOutlineSelection complement(const zebselection<unsigned long>& s);

    // Byte form: the ranges as (first, last) uint32 pairs, then the mode as
    // int32. *size in: bytes available; out: bytes written, 0 when they do
    // not fit; with a null buffer the size needed.
    void serialize(uint32_t* data, unsigned* size) const;
    // Reads ranges and mode from *size bytes (at least 4); stored ranges are
    // sorted and merged on reading.
    void deserialize(const uint32_t* data, unsigned* size);

    int32_t mode = OutlineSelectPoints;
};
