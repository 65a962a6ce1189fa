#pragma once

#include "sfnt/sfnt_font.h"

#include <cstddef>
#include <cstdint>

// Runs every table decoder (and encoder where one exists) of the codec
// library and every listing of the dumper over one font's tables.
// `scratchPath` is a private file the listings may write.
void fuzzFont(SfntFont* font, const char* scratchPath);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
