// Description of the extension subtable ('GSUB' type 7, 'GPOS' type 9): a
// lookup type and an Offset32 to a subtable of that type (see
// sfnt_layout_describe.h).
#pragma once

#include "sfnt/sfnt_layout_describe.h"

namespace sfntlayout {

// The last lookup type an extension may wrap: an extension never wraps
// another.
inline uint16_t lastWrappedType(LayoutTableKind table)
{
    return table == LayoutTableKind::Gsub ? GSUB_LOOKUP_CHAINING_CONTEXT : GPOS_LOOKUP_CHAINED_CONTEXT;
}

template <class V>
void describe(V& v, ExtensionFormat1Subtable& s, LayoutTableKind table)
{
    v.u16(Field::LookupType, s.ExtensionLookupType);
    if (s.ExtensionLookupType < 1 || s.ExtensionLookupType > lastWrappedType(table)) {
        v.u32(Field::Word, s.ExtensionOffset); // leads to no subtable this table has
        return;
    }
    v.offset(Link::Required, s.ExtensionOffset, s.Inner, table, s.ExtensionLookupType);
}

} // namespace sfntlayout
