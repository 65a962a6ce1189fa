// What the font object asks of the node that holds a font's glyph outlines
// (the 'glyf' or 'CFF ' table node of the glyph repository). The repository
// sits above the font object, so the font object reaches it only through
// this interface, found on the main node's outline table node by a cast.
#pragma once

#include <cstdint>

struct KglStemInfo;
struct SfntCmapMapItem;
class QZEBffOutline;

class QZEBffOTFGlyphStore
{
public:
    // 0 none, 1 TrueType, 2 name-keyed CFF, 3 CID-keyed CFF.
    virtual int outlineType() const = 0;
    // Stores a copy of the outline's buffer as the glyph's edited outline.
    virtual bool setGlyphOutline(int glyph, QZEBffOutline* outline) = 0;
    // The glyph's index in the font's stored outline data, the glyphs
    // FreeType reads from the file; -1 when its outline comes from elsewhere
    // (pasted from another font, a new glyph) and only the store has it.
    // Rows removed, grown or pasted move glyphs away from their stored index.
    virtual int storedGlyphIndex(int glyph) = 0;
    // Drops the glyph's edited outline.
    virtual bool revertGlyph(int glyph) = 0;
    // Direction 0: the glyph when edited; > 0 the next edited glyph after
    // it; < 0 the previous one; -1 when none.
    virtual int findEditedGlyph(int glyph, int direction) = 0;
    // The stem hints of an unedited CFF glyph, the caller's (kglStemInfoFree).
    virtual KglStemInfo* stemInfo(int glyph) = 0;
    // The points of the edited outline, else of the stored glyph drawn anew,
    // in font units; false (count 0) when they do not fit capacity.
    virtual bool glyphPoints(int glyph, int capacity, int16_t* count, float* x, float* y, int16_t* kinds) = 0;
    // Copies n metric words (16-bit advance low, 16-bit side bearing high)
    // into the glyph records from first on; nothing without a repository.
    virtual void setHMetrics(uint32_t first, const uint32_t* words, uint32_t n) = 0;
    virtual void setVMetrics(uint32_t first, const uint32_t* words, uint32_t n) = 0;
    // The CID charset of a CID-keyed CFF font as code records (CID, 0, glyph),
    // in glyph order, glyphs without a CID left out; the caller owns the
    // records (array delete). False, with count 0 and no records, for any
    // other font. Both classes come back 2 (16-bit codes).
    virtual bool cidMappings(int* count, SfntCmapMapItem** records, int* codeClass, int* selectorClass) = 0;
    // What a glyph's rows show, without selecting any row: its box (xMin,
    // yMin, xMax, yMax, of the edited outline when edited) and the metric
    // words the store keeps in step with the 'hmtx' and 'vmtx' rows, with
    // whether the font has such rows. False without such a glyph.
    virtual bool glyphBox(int glyph, int32_t box[4], uint32_t words[2], bool hasWords[2])
    {
        (void)glyph, (void)box, (void)words, (void)hasWords;
        return false;
    }

protected:
    // Never deleted through the interface: the node owns itself in the tree.
    ~QZEBffOTFGlyphStore() = default;
};
