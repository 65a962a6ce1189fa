// Test programs whose font nodes write text dumps install the dumper's
// listings, as the program does at start. Including this header is enough.
#pragma once

#include "dumper/dump_listings.h"
#include "fontfile/nodeDump.h"

namespace vorna::test {
inline const bool nodeListingsInstalled = (installNodeListings(dumperListings()), true);
}
