// The table node of a font's glyph outlines ('glyf' or 'CFF '): its intern
// structure is the glyph repository, read from 'glyf' and 'loca' together
// (or from 'CFF ') and written back the same way. A 'CFF ' node also shows
// the font's dictionaries ("FontInfo") and, name-keyed, its "Encoding". It
// keeps 'maxp', the metric rows and the 'loca' rows in step when its glyph
// list changes as a whole, copies and pastes glyphs for its lists, and
// offers the outline operations the font object reaches glyphs through
// (QZEBffOTFGlyphStore).
#pragma once

#include "fontfile/QZEBffOTFGlyphStore.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "glyphrepo/kgl_holders.h"
#include "sfnt/sfnt_renumber.h"

#include <vector>

struct KglRepository;
class QZEBffCffGlyphInfoList;
class QZEBffOutline;
class QZEBClipboard;
class QZEBffSelection;
class QZEBffPostNameList;
struct SfntPostNames;
class QZEBffOTFMainNode;

class QZEBffKGLNode : public QZEBffOTFTabNode, public QZEBffOTFGlyphStore
{
    Q_OBJECT

public:
    QZEBffKGLNode(QZEBffNode* parent, const char* name = "glyf", int access = 0);

    void load() override;
    void notifyFormatChanged(const char* path) override;
    void* intern() override;
    SfntResult externToIntern() override;
    SfntResult internToExtern() override;
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    void freeIntern() override;

    // The repository as read so far: null until the table is read.
    KglRepository* repository() const { return repository_.get(); }
    // The repository, read from the font on first use; null when the table
    // cannot be read (reported once, until the node reads it again).
    KglRepository* loadedRepository() const;
    // The loadedRepository() of child's glyph outline node: children named
    // before the table was read bind through it.
    static KglRepository* repositoryOf(QZEBffNode* child);
    int cidOfGlyph(int glyph) const;

    // --- QZEBffOTFGlyphStore ---
    int outlineType() const override;
    bool glyphPoints(int glyph, int capacity, int16_t* count, float* x, float* y, int16_t* kinds) override;
    bool cidMappings(int* count, SfntCmapMapItem** records, int* codeClass, int* selectorClass) override;
    bool glyphBox(int glyph, int32_t box[4], uint32_t words[2], bool hasWords[2]) override;
    bool setGlyphOutline(int glyph, QZEBffOutline* outline) override;
    bool revertGlyph(int glyph) override;
    int storedGlyphIndex(int glyph) override;
    int findEditedGlyph(int glyph, int direction) override;
    KglStemInfo* stemInfo(int glyph) override;
    void setHMetrics(uint32_t first, const uint32_t* words, uint32_t n) override;
    void setVMetrics(uint32_t first, const uint32_t* words, uint32_t n) override;

    // --- Glyph rows, for the glyph lists ---
    // Metric words of the glyph records from the 'hmtx' and 'vmtx' rows
    // (computed from the outlines where a table is missing); false without
    // a main node.
    bool loadMetrics();
    bool removeGlyphs(uint32_t first, uint32_t last);
    bool copyGlyphs(QZEBClipboard* clipboard, uint32_t first, uint32_t last);
    bool pasteGlyphs(QZEBClipboard* clipboard, const QZEBffSelection& selection);
    // Copies first..last in right behind themselves. The copies are of this
    // font, so a composite copy names the same components as its original,
    // wherever the insertion moved them.
    bool growGlyphs(uint32_t first, uint32_t last);
    // Pastes glyphs over first..last: the pasted glyphs take the places of
    // the replaced ones, so every table that named a place keeps naming it;
    // only replaced glyphs left over are removed and pasted glyphs left over
    // inserted (with the refusals of a removal or insertion, after which the
    // font is as it was).
    bool replaceGlyphs(QZEBClipboard* clipboard, uint32_t first, uint32_t last);
    bool copyPostNames(QZEBClipboard* clipboard, uint32_t first, uint32_t last, const char* format, unsigned entry);
    bool pastePostNames(QZEBClipboard* clipboard, uint32_t position, uint32_t count, unsigned entry);
    bool removePostNames(uint32_t first, uint32_t last);
    QZEBffPostNameList* postNameList();
    SfntPostNames* postNameRecord();
    // Which predefined CFF charsets the glyph names match (KGL_CHARSET_*
    // bits) and which predefined encoding the codes match (KGL_ENCODING_*,
    // 0 for a custom one). The node dictionary, which cannot link the
    // repository, asks for them by name.
    Q_INVOKABLE int cffCharsetKind() const;
    Q_INVOKABLE int cffEncodingKind() const;

private:
    void announceGlyph(int glyph);
    // Names the glyph a failed write could not encode, when it was one.
    void reportRefusedGlyph();
    bool isCff() const;
    // The clipboard format of copied glyphs: this node's glyph list path.
    QByteArray glyphFormat();
    int16_t locaFormat(bool* found);
    QZEBffCffGlyphInfoList* loadGlyphInfo(bool cidKeyed, KglRepository* repository);
    // KGL_SOURCE_CFF or _CFF_CID from the stored table's top dictionary, with
    // its glyph count; KGL_SOURCE_NONE when it cannot be read so.
    int storedCffKind(uint32_t* glyphs);
    // Reads the table(s) into a fresh repository; the children stay as they are.
    SfntResult readRepository();
    SfntResult readGlyf();
    // A 'loca' shorter than the glyph count of 'maxp' completed with empty
    // glyphs (with a warning); false when it needs nothing.
    bool completeLoca(int16_t format, const uint8_t* loca, uint32_t length, std::vector<uint8_t>* completed);
    // Renumbers the font's other tables for added glyphs inserted at at
    // (before: the glyph count before); false, after the message, when one
    // cannot follow.
    bool renumberForInsertion(uint32_t before, uint32_t at, uint32_t added);
    // The remap of added glyphs inserted at at, with the advances of the
    // repository rows from firstAdded on (where the new glyphs are now).
    SfntGlyphRemap insertionRemap(QZEBffOTFMainNode* main, uint32_t before, uint32_t at, uint32_t added,
                                  uint32_t firstAdded);
    // A name-keyed CFF font names each glyph once: a pasted glyph of
    // first..first+count-1 whose name another glyph has takes the first
    // free "name.n", as the glyph copy tool names its copies. (Two glyphs of
    // one name would leave the Encoding, which codes glyphs by name, unable
    // to tell them apart.)
    void keepPastedNamesUnique(uint32_t first, uint32_t count);
    // Inserts the clipboard's glyphs at position (past the end appends);
    // added tells how many went in, nameEntry the clipboard entry of their
    // 'post' names.
    bool insertClipboardGlyphs(QZEBClipboard* clipboard, uint32_t position, uint32_t* added, unsigned* nameEntry);
    // Hands the repository's metric words to the 'hmtx' and 'vmtx' lists.
    void replaceMetricRows(QZEBffOTFMainNode* main);
    // The node at path below root, or null; a missing table is no error.
    static QZEBffNode* findNodeQuietly(QZEBffNode* root, const char* path);

    // Whether the stored 'CFF ' table the repository reads in place is no
    // longer the font's (replaced or removed behind the node).
    bool sharedTableGone() const;
    bool releaseStoredBytes() override;

    KglRepositoryHolder repository_;
    // The stored table's bytes the repository reads in place; null when it
    // owns its bytes.
    const uint8_t* sharedTable_ = nullptr;
    // The last read failed: no further reads until the node is freed.
    bool readFailed_ = false;
    // Whether 'hmtx'/'vmtx' rows stood behind the metric words at the last read.
    bool hasHMetrics_ = false;
    bool hasVMetrics_ = false;
};
