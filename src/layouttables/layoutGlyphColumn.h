// Rows that are one glyph id each, shown in the column "GID": the covered
// glyphs of a multiple or alternate substitution.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

namespace layoutglyphcolumn {
extern const QZEBffRowArray kRows;
} // namespace layoutglyphcolumn
