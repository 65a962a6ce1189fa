// Runs every table codec of the library over one font: each supported table
// is decoded and, where the library encodes it, encoded again. Shared by the
// fuzz target and the benchmark.
#pragma once

#include "sfnt/sfnt_font.h"

#include <unordered_set>

struct CodecWalkStats {
    int decoded = 0;   // tables decoded without failure
    int encoded = 0;   // tables encoded again
    int failed = 0;    // decoders or encoders that reported a failure
};

// When `replace` is set, every re-encoded table replaces its block in the
// font record (as the font file object does on save). With `seen`, a block
// already walked (shared by an earlier font of a collection) is skipped.
CodecWalkStats codecWalkFont(SfntFont* font, bool replace, std::unordered_set<const uint8_t*>* seen = nullptr);
