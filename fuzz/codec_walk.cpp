#include "fuzz/codec_walk.h"

CodecWalkStats codecWalkFont(SfntFont* font, bool replace)
{
    (void)font;
    (void)replace;
    return {};
}
