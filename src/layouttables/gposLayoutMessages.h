// The failure line of a row-list builder of the layout nodes.
#pragma once

#include "sfnt/sfnt_base.h"

namespace gposmessages {

// "[ERROR] <routine>() failed with error code %1 %2.", %2 naming an
// exhausted memory ("(out of memory)" or, where the line has always read
// so, "out of memory").
void allocFailed(const char* routine, SfntResult rc, bool parenthesised);

} // namespace gposmessages
