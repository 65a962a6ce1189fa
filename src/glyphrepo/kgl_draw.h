// Drawing a glyph's stored outline into an outline buffer: TrueType glyphs
// as quadratic outlines with composites assembled from their components,
// CFF glyphs as cubic outlines through the CFF reader.
#pragma once

#include "glyphrepo/kgl_repository.h"

struct PXB_BUFFER;

// Limits of a composite's component tree: nesting deeper than this, or a
// component that is already being drawn on the current path, adds nothing.
constexpr int KGL_COMPONENT_DEPTH_LIMIT = 32;
// Points a composite may reach, and components one drawing or walk may
// visit: hostile trees that repeat glyphs exponentially stop here.
constexpr int KGL_COMPOSITE_POINT_LIMIT = 1 << 20;
constexpr int KGL_COMPONENT_VISIT_LIMIT = 1 << 16;

int kglDrawGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer);
int kglPxbDrawGlyfDataGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer);
int kglCffDrawGlyph(KglCffFont* font, uint16_t tag, PXB_BUFFER* buffer);
