// Node of one font of a font file: "OTF" of a single-font file, "OTF<n>" of a
// collection. It shows the font's table directory and one node per table,
// edits the table set (paste, remove, directory recomputation) and keeps what
// belongs to the font rather than to one table: the glyph-name and code
// caches, the outline kind, the FreeType face and the outline work buffers.
#pragma once

#include "datatree/QZEBffNode.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct SfntFont;
struct SfntTableEntry;
struct SfntCmap;
struct SfntCmapMapItem;
struct SfntEblc;
struct SfntEbdt;
class QZEBffOTFTabNode;
class QZEBffOTFGlyphStore;

// Outline kind of a font.
enum OTFOutlineFlags : uint32_t {
    OTFOutlineTrueType = 1,
    OTFOutlineCff = 2,
    OTFOutlineCidBit = 4,
    OTFOutlineCid = 6,
    OTFOutlineNone = 0x80000000u,
};

class QZEBffOTFMainNode : public QZEBffNode
{
    Q_OBJECT

public:
    // Capacity of the outline work buffers in points.
    static constexpr int maxOutlinePoints = 30000;
    // Whether an outline of so many points and contours fits the work
    // buffers (each contour takes its closing point).
    static constexpr bool holdsOutline(int points, int contours)
    {
        return points >= 0 && contours >= 0 && points + contours <= maxOutlinePoints - 1;
    }

    QZEBffOTFMainNode(SfntFont* font, QZEBffNode* parent, const char* name, int access = 0);
    ~QZEBffOTFMainNode() override;

    bool canPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void dumpText(const char* fileName) override;
    bool importFrom(const QString& path, const char* format) override;
    bool exportTo(const QString& path, const char* format) override;
    void load() override;
    // Stores the loaded children, and every table node that holds changes
    // though it was never loaded (the glyph repository is read and edited
    // through the font object without its node being opened).
    void store() override;
    void notifyFormatChanged(const char* path) override;
    void doRemoveChild(const char* childPath, int fixupLevel, bool notify) override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void doFixup(int fixupLevel) override;

    // Index of the font in its file: "OTF<n>" is n - 1; "OTF", other names
    // and "OTF0" are 0.
    unsigned fontIndex() const;
    SfntFont* font() const { return m_font; }
    // Rebinds to a (possibly new) record; the subtree is rebuilt on next
    // access, the outline kind recomputed and the face reopened.
    void setFont(SfntFont* font);

    // The child "CFF ", else "glyf", else null (the glyph repository nodes).
    QZEBffOTFTabNode* kglNode();
    // Before the font record frees or replaces the stored bytes of table
    // tag: a table node already built that reads them in place copies them.
    // False when it could not; the bytes must then stay.
    bool releaseStoredBytes(uint32_t tag) const;
    // The glyph repository behind kglNode, or null when that node is none.
    QZEBffOTFGlyphStore* glyphStore();
    // The same when kglNode is the 'CFF ' node, else null.
    QZEBffOTFGlyphStore* cffGlyphStore();
    // Computes the outline kind, keeps and returns it.
    uint32_t outlineFormat();
    uint32_t outlineFlags() const { return m_outlineFlags; }
    void resetOutlineFlags() { m_outlineFlags = 0; }
    // The CID of a glyph; the glyph id itself without a CID-keyed "CFF ".
    unsigned cidOfGlyph(unsigned glyph);
    // cidOfGlyph of glyphs 0 .. count-1 in one reading of the charset.
    void cidsOfGlyphs(unsigned count, uint32_t* cids);
    // The PostScript name of the 'CFF ' table (its FontName; a CID-keyed
    // font's CIDFontName): from the dictionary nodes once the glyphs are read,
    // edits included, else from the stored table's Name INDEX alone. Empty
    // with ok false when the font has no such table or it cannot be read.
    QString cffFontName(bool* ok = nullptr);
    // The CID charset as code records through the 'CFF ' glyph node
    // (QZEBffOTFGlyphStore::cidMappings); false without such a node.
    bool cffEncodingCodes(int* count, SfntCmapMapItem** records, int* codeClass, int* selectorClass);

    // Offsets and checksums of the directory from the current tables.
    void updateDirectory();
    // The tag-to-node factory: keeps an existing table node of the entry's
    // name, else makes one (QZEBffOTFTableFactory).
    void createTableNode(const SfntTableEntry& entry);

    // --- Embedded bitmaps ---
    // Bitmap table kinds: 1 'EBLC'/'EBDT' when the font has them, else
    // 'bloc'/'bdat'; 3 'EBLC'/'EBDT' only; 5 'bloc'/'bdat' only.
    enum BitmapKind { BitmapAny = 1, BitmapEblc = 3, BitmapBloc = 5 };
    // The location ("EBLC"/"bloc") or data ("EBDT"/"bdat") table node of a
    // kind; null when the font has none.
    QZEBffOTFTabNode* eblcNode(int kind);
    QZEBffOTFTabNode* ebdtNode(int kind);
    // The decoded record of that node, as it stands: the node is not
    // loaded here, so there is none before its first load.
    SfntEblc* eblcIntern(int kind);
    SfntEbdt* ebdtIntern(int kind);

    // --- FreeType ---
    // The face of this font, opened on first use; null when FreeType cannot
    // read the file.
    FT_Face face();
    void closeFace();

    // --- Glyph outlines (QZEBffOTFGlyphOutline.cpp) ---
    // Loads the glyph from the face into the work buffers: each contour with
    // a start point (12), its points as on-curve (13) or control (14) by
    // FreeType's tag and its first point again. ppemX 0 is one pixel per
    // font unit, ppemY 0 is ppemX; coordinates are scaled by scaleX / 64 and
    // scaleY / 64 from FreeType's 26.6 values.
    bool loadFaceGlyph(unsigned glyph, int ppemX, int ppemY, double scaleX, double scaleY, bool hinting);
    // The face's outline in outline-buffer form: implied on-curve points of
    // TrueType glyphs added, smooth points of CFF glyphs marked. The arrays
    // point into the work buffers until the next request.
    bool faceOutline(unsigned glyph, int ppemX, int ppemY, double scaleX, double scaleY, bool hinting,
                     int* count, float** x, float** y, int16_t** kinds);
    // Where FreeType finds the glyph in the file as saved: its index among
    // the stored glyphs, which rows removed or added before it shift; -1
    // when only the glyph repository has its outline (edited, pasted from
    // another font, new).
    int storedGlyphIndex(unsigned glyph);
    // The outline a display shows for the glyph (render flag 0x2 hints it).
    bool glyphOutlineData(unsigned glyph, int ppemX, int ppemY, double scaleX, double scaleY, int flags,
                          int* count, float** x, float** y, int16_t** kinds);
    // The last loaded glyph's advance and left bearing in the caller's units.
    double faceAdvance = 0;
    double faceBearingX = 0;
    // The em size in pixels of the last load (ppemY, or its default).
    int facePpemY = 0;

    // --- Glyph names and codes ---
    void resetGlyphCaches();
    // Only the names: the next name query reads them again, the codes stay.
    void resetGlyphNames() { m_namesLoaded = false; }
    void loadCmap();
    const uint32_t* codeTable(unsigned* count);
    uint32_t codeOfGlyph(unsigned glyph);
    int glyphOfCode(uint32_t code);
    bool cmapEncodingCodes(int subtable, int* count, SfntCmapMapItem** records, int* codeClass,
                           int* selectorClass, int* glyphIdClass);
    void loadGlyphNames();
    // The font's own name of the glyph ('post' or the CFF charset), or null.
    const char* fontGlyphName(unsigned glyph);
    // The name shown for a glyph: the font's own, else "uni%04X" / "uni%08X"
    // from its code, else "GID%d"; ".noindex." for -1.
    const char* glyphName(unsigned glyph);
    // Appends the name and, with withSource, where it came from.
    void glyphNameInfo(QString& text, unsigned glyph, bool withSource);
    // The names that the font file gives its glyphs to other tools, for the
    // files they read with it (feature files, "name2gid.txt"): glyphName, but
    // the three standard 'post' names that glyphName spells "uni0000",
    // "uni000D" and "uni00A0" in their published spelling, ".null",
    // "nonmarkingreturn" and "nonbreakingspace", and the glyphs of a
    // CID-keyed CFF font, which have no names, as "cid" and their CID in
    // five digits.
    std::vector<QByteArray> interchangeGlyphNames();
    // C-heap copies of every glyph's interchange name; free with
    // freeGlyphNameList.
    char** glyphNameList(unsigned* count);
    static void freeGlyphNameList(char** list, unsigned count);
    void freeGlyphNames();
    void clearCodeTable();
    // The node at relPath when its table has a node class of its own (raw
    // tables have no structure to look into), else null.
    QZEBffNode* decodedTableNode(const char* relPath);
    // The glyph count's node ('maxp/Struct/numGlyphs'), null without one.
    QZEBffNode* glyphCountNode();
    int bmpSubtable() const { return m_bmpSubtable; }
    int fullSubtable() const { return m_fullSubtable; }

    // The glyph-name source of the layout listings over a main node (context).
    static bool dumpNameSource(void* context, int32_t glyph, char* buffer, size_t capacity);

    // --- Character layout and glyph-name files ---
    bool writeCharacterLayout(const QString& path);
    bool writeNameToGidFile(const QString& path);

    // Raised by the 'head' structure when "modified" is edited by hand; read
    // and cleared by the save's time stamp.
    bool modifiedByHand = false;

    // Outline work buffers, reused by each outline request.
    int16_t pointCount = 0;
    std::unique_ptr<int16_t[]> pointKinds;
    std::unique_ptr<float[]> pointX;
    std::unique_ptr<float[]> pointY;

private:
    uint32_t m_outlineFlags = 0;
    char m_nameBuffer[32] = {};
    bool m_codesLoaded = false;
    bool m_namesLoaded = false;
    char** m_glyphNames = nullptr;
    uint32_t* m_codes = nullptr;
    unsigned m_nameCount = 0;
    unsigned m_codeCount = 0;
    int m_bmpSubtable = -1;
    int m_fullSubtable = -1;
    SfntCmap* m_cmap = nullptr;  // decoded on the first code look-up
    QPointer<QZEBffNode> m_glyphCountNode;  // while it stands where its path points
    FT_Face m_face = nullptr;
    bool m_faceFailed = false;
    SfntFont* m_font;

    QZEBffNode* childNamed(const char* childName) const;
    QZEBffOTFTabNode* bitmapChild(int kind, const char* primary, const char* secondary);
    // The 'cmap' record lookups use: the node's when it has decoded the
    // table, else the stored table decoded once.
    SfntCmap* cmapRecord();
    // The 'cmap' node's record with the edits of its loaded rows, or null
    // while the node has not decoded the table.
    SfntCmap* nodeCmap();
    unsigned glyphCountFromFont();
};
