// The dumper's listings as the record the font nodes call (see
// sfnt/sfnt_listings.h); the program installs it at start.
#pragma once

#include "sfnt/sfnt_listings.h"

const SfntListings& dumperListings();
