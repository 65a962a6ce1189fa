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

// Whether an extension of the table leads to a subtable of the lookup type.
// The decoded record keeps no reverse chained single substitution, but a
// walker of the table bytes (V::kWalksBytes) follows one wrapped here too.
inline bool wrapsLookupType(LayoutTableKind table, uint16_t lookupType, bool bytes)
{
    if (bytes && table == LayoutTableKind::Gsub && lookupType == GSUB_LOOKUP_REVERSE_CHAINING_SINGLE)
        return true;
    return lookupType >= 1 && lookupType <= lastWrappedType(table);
}

template <class V>
void describe(V& v, ExtensionFormat1Subtable& s, LayoutTableKind table)
{
    constexpr bool bytes = [] {
        if constexpr (requires { V::kWalksBytes; })
            return bool(V::kWalksBytes);
        return false;
    }();
    v.u16(Field::LookupType, s.ExtensionLookupType);
    if (!wrapsLookupType(table, s.ExtensionLookupType, bytes)) {
        v.u32(Field::Word, s.ExtensionOffset); // leads to no subtable this table has
        return;
    }
    v.offset(Link::Required, s.ExtensionOffset, s.Inner, table, s.ExtensionLookupType);
}

} // namespace sfntlayout
