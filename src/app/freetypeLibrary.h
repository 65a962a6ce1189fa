// The process-wide FreeType library handle: initialised by main before the
// application exists, released after the event loop; font nodes open their
// faces from it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

extern FT_Library freetypeLibrary;
