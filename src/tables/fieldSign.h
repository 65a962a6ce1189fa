// Field descriptions whose shown sign differs from the C member's: the
// value type of the table layout decides how a raw field is widened, and a
// few records keep such fields in a member of the other sign.
#pragma once

#include "fontfile/QZEBffOTFField.h"

constexpr QZEBffField widenedSigned(QZEBffField field)
{
    field.isSigned = true;
    return field;
}

constexpr QZEBffField widenedUnsigned(QZEBffField field)
{
    field.isSigned = false;
    return field;
}
