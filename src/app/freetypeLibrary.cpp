/*
 * Defines the shared FreeType handle, null until it is initialised at start-up.
 */
#include "app/freetypeLibrary.h"

FT_Library freetypeLibrary = nullptr;
