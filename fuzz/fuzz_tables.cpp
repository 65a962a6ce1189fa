#include "fuzz/fuzz_targets.h"

void fuzzFont(SfntFont* font, const char* scratchPath)
{
    (void)font;
    (void)scratchPath;
}
