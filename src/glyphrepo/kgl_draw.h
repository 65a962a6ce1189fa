// Drawing a glyph's stored outline into an outline buffer: TrueType glyphs
// as quadratic outlines with composites assembled from their components,
// CFF glyphs as cubic outlines through the CFF reader.
#pragma once

#include "glyphrepo/kgl_repository.h"

struct PXB_BUFFER;

// Limits of a composite's component tree: nesting deeper than this, or a
// component that is already being drawn on the current path, adds nothing.
constexpr int KGL_COMPONENT_DEPTH_LIMIT = 32;
// A composite takes no further components once it holds as many points as
// the format can number (point numbers are 16-bit).
constexpr int KGL_COMPOSITE_POINT_LIMIT = 0xFFFF;
// Components one drawing or walk of a glyph may follow, and one pass over
// all glyphs of a font: hostile trees that repeat glyphs exponentially stop
// here, at a cost that does not grow with the tree.
constexpr uint32_t KGL_COMPONENT_VISIT_LIMIT = 1 << 16;
constexpr uint32_t KGL_FONT_VISIT_LIMIT = 1 << 20;

// The status a whole drawing gives when one of the limits above left part
// of a composite out.
constexpr int KGL_DRAW_LIMIT_MET = 20;

int kglDrawGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer);
// kglDrawGlyph for a display, which must show a glyph whole or not at all:
// KGL_DRAW_LIMIT_MET when a limit of the component tree cut the outline.
int kglDrawWholeGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer);
int kglPxbDrawGlyfDataGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer);
int kglCffDrawGlyph(KglCffFont* font, uint16_t tag, PXB_BUFFER* buffer);
