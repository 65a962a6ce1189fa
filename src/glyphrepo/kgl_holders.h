// Holders (sfnt/sfnt_record.h) for the glyph repository's records, for C++
// code that owns one.
#pragma once

#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_repository.h"
#include "sfnt/sfnt_record.h"

// A repository together with the table bytes it was given to keep.
using KglRepositoryHolder = SfntRecord<KglRepository, kglFreeAll>;
using KglGlyfDataHolder = SfntRecord<KglGlyfData, kglGlyfDataFree>;
using KglStemInfoHolder = SfntRecord<KglStemInfo, kglStemInfoFree>;
