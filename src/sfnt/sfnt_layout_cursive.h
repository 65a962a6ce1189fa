// Description of the cursive attachment subtable ('GPOS' type 3) (see
// sfnt_layout_describe.h).
#pragma once

#include "sfnt/sfnt_layout_describe.h"

namespace sfntlayout {

// The anchors' offsets are from the subtable.
template <class V>
void describe(V& v, EntryExitRecord& r)
{
    v.offsetHeld(Link::Optional, r.EntryAnchorOffset, r.EntryAnchor);
    v.offsetHeld(Link::Optional, r.ExitAnchorOffset, r.ExitAnchor);
}

template <class V>
void describe(V& v, CursivePosFormat1Subtable& s)
{
    v.formatCopy(s.SubstFormat);
    v.offsetHeld(Link::Required, s.CoverageOffset, s.Coverage);
    v.u16(Field::Count, s.EntryExitCount);
    v.parallel(s.CoverageOffset);
    v.records(s.EntryExitCount, s.EntryExitRecords);
}

} // namespace sfntlayout
