// Operations on the repository's glyph records: edited outlines, the
// combined information of a glyph, names and FD indices, deleting and
// inserting glyphs, the component walk of TrueType glyphs and the
// font-wide extremes it feeds, metric words, and the tests of names and
// encoding against the predefined CFF charsets and encodings.
#pragma once

#include "glyphrepo/kgl_repository.h"

struct PXB_BUFFER;

enum : int { KGL_METRICS_H = 1, KGL_METRICS_V = 2 };
enum : int { KGL_CHARSET_ISOADOBE = 1, KGL_CHARSET_EXPERT = 2, KGL_CHARSET_EXPERT_SUBSET = 4 };
enum : int { KGL_ENCODING_STANDARD = 1, KGL_ENCODING_EXPERT = 2 };

PXB_BUFFER* kglGetPxb(KglRepository* repository, int32_t glyph);
int kglSetPxb(KglRepository* repository, int32_t glyph, const PXB_BUFFER* buffer);
int kglRevertGlyph(KglRepository* repository, int32_t glyph);
int32_t kglFindEditedGlyph(KglRepository* repository, int32_t glyph, int direction);
// A CFF glyph's charstring runs only when one of the metric outputs
// (advance to top) is asked for; its name, CID and FD index come from the
// charset and FDSelect.
void kglGetGlyphInfo(KglRepository* repository, int32_t glyph, int32_t* sourceGlyph, int32_t* sourceIndex,
                     const char** name, int32_t* cid, int32_t* fd, int32_t* advance, int32_t* left, int32_t* bottom,
                     int32_t* right, int32_t* top);
int kglGetGlyphCid(KglRepository* repository, int32_t glyph);
void kglSetGlyphName(KglRepository* repository, int32_t glyph, const char* name, int32_t fd);
void kglClearGlyphNames(KglRepository* repository, uint32_t first, uint32_t last);
// Status of kglDeleteGlyphs when a glyph that stays uses a removed glyph as
// a component: the composite would lose its outline (nothing is removed).
constexpr int KGL_STATUS_COMPONENT_IN_USE = 3;
// Removes glyphs first..last; component references of the glyphs that stay
// follow the renumbering.
int kglDeleteGlyphs(KglRepository* repository, uint32_t first, uint32_t last);
// The first glyph outside first..last that uses a glyph of that range as a
// component, with that component; false when there is none.
bool kglFindComponentUser(KglRepository* repository, uint32_t first, uint32_t last, int32_t* user,
                          int32_t* component);
// The same, with the users looked for outside skipFirst..skipLast.
bool kglFindComponentUserOutside(KglRepository* repository, uint32_t first, uint32_t last, uint32_t skipFirst,
                                 uint32_t skipLast, int32_t* user, int32_t* component);
// Completes a paste over glyphs: the replaced glyphs first..first+replaced-1
// are followed by the inserted ones (kglInsertGlyf or kglInsertCff at
// first + replaced). The first min(replaced, inserted) inserted glyphs take
// the places of replaced ones, so the component references and Encoding
// codes that named those places name them; the other replaced glyphs go as
// kglDeleteGlyphs removes them (KGL_STATUS_COMPONENT_IN_USE, with nothing
// changed, when a glyph that stays uses one), the other inserted glyphs
// follow the places.
int kglSettleReplacement(KglRepository* repository, uint32_t first, uint32_t replaced, uint32_t inserted);
// The glyphs first..first+count-1 were just inserted (kglInsertGlyf) as
// copies of glyphs of this same repository: their component references
// name the glyphs as they were numbered before the insertion, so those from
// first on move up by count, as the other glyphs' references did.
void kglFollowInsertionInCopies(KglRepository* repository, uint32_t first, uint32_t count);
int kglInsertGlyf(KglRepository* repository, uint32_t position, const uint8_t* glyf, int32_t glyfLength,
                  const uint8_t* loca, int32_t locaLength, int16_t locaFormat, const void* records,
                  uint32_t recordCount);
bool kglIsComponentOf(KglRepository* repository, int32_t glyph, int32_t candidate);
int kglRecalcGlyfValues(KglRepository* repository, int32_t* values, int32_t* glyphIds);
int kglGetHMetrics(KglRepository* repository, uint32_t** words, uint32_t* count);
int kglGetVMetrics(KglRepository* repository, uint32_t** words, uint32_t* count);
void kglSetHMetrics(KglRepository* repository, uint32_t first, const uint32_t* words, uint32_t count);
void kglSetVMetrics(KglRepository* repository, uint32_t first, const uint32_t* words, uint32_t count);
int kglLoadMetrics(KglRepository* repository, const uint8_t* hmtx, uint32_t hmtxLength, const uint8_t* vmtx,
                   uint32_t vmtxLength);
int kglLongMetricCount(uint32_t glyphCount, uint32_t length, uint32_t* shortCount, uint32_t* longCount);
// Returns 7006 when a value of some glyph does not fit its 16-bit field;
// that glyph keeps its former word, the others are recomputed.
int kglRecalcMetrics(KglRepository* repository, int flags);
// counters: one per glyph or null; sums are added to the outputs.
int kglWalkGlyph(KglRepository* repository, int32_t glyph, uint16_t* counters, int32_t* contours, int32_t* points,
                 int32_t* instructions, int32_t* components, int32_t* depth, int32_t* xMin, int32_t* yMin,
                 int32_t* xMax, int32_t* yMax);
int kglCffCharsetKind(KglRepository* repository);
bool kglCharsetMatches(KglRepository* repository, const char* (*nameOf)(uint16_t), uint32_t count);
int kglCffEncodingKind(KglRepository* repository);
bool kglEncodingMatches(KglRepository* repository, uint16_t (*sidOf)(uint8_t));

// Metric words: advance (uint16) low, side bearing (int16) high.
inline uint32_t kglMetricWord(uint16_t advance, int16_t bearing)
{
    return uint32_t(advance) | (uint32_t(uint16_t(bearing)) << 16);
}
inline uint16_t kglMetricAdvance(uint32_t word) { return uint16_t(word & 0xFFFF); }
inline int16_t kglMetricBearing(uint32_t word) { return int16_t(uint16_t(word >> 16)); }
