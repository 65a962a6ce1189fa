// Enters the glyph repository's table nodes ('glyf', 'loca') in the
// tag-to-node factory of the font node.
#pragma once

void registerGlyphRepositoryNodes();
