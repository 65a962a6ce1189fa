// Node of one opened font file (.otf, .ttf) or collection (.ttc): reads the
// whole file into the codec's records when constructed, builds the font
// nodes on demand, saves the file, and answers the font interface through
// which glyph displays and tools reach the fonts.
//
// A collection stays shared in memory while it is open: a table block that
// several fonts hold is held once, and a font gets a block of its own only
// when that table is replaced in it (replaceTable / removeTable never free a
// block another font still holds).
#pragma once

#include "datatree/QZEBffFile.h"
#include "glyphmodel/QZEBffFont.h"

#include "sfnt/sfnt_base.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct SfntFont;
struct TTCFile;
class QZEBffOTFMainNode;
class QZEBffOTFTabNode;
class QZEBffOTFGlyphStore;
class QZEBffCharacterLayout;

class QZEBffOTF : public QZEBffFile, public QZEBffFont
{
    Q_OBJECT

public:
    QZEBffOTF(const QString& path, int access);
    ~QZEBffOTF() override;

    void dumpText(const char* fileName) override;
    bool importFrom(const QString& path, const char* format) override;
    bool exportTo(const QString& path, const char* format) override;
    void load() override;
    void store() override;
    void unload() override;
    void assignPath(const QString& path) override;

    SfntResult readFile();
    SfntResult readSfnt();
    SfntResult readCollection();
    void freeSfnt();
    void freeCollection();
    void freeFontData();
    void stampModified();
    SfntResult writeFile();
    SfntResult writeSfnt();
    SfntResult writeCollection();
    // The status of the last store (0 when it wrote the file).
    SfntResult lastWriteStatus() const { return m_lastWrite; }
    // A table node whose edits could not be converted back reports it here
    // while the file stores: the file is then not written, so the edits are
    // never silently replaced by the table's old bytes.
    void noteFailedTableStore(SfntResult rc) { if (m_failedTableStore == SFNT_OK) m_failedTableStore = rc; }

    SfntFont* sfnt() const { return m_font; }
    TTCFile* collection() const { return m_collection; }
    int versionStamp() const { return m_versionStamp; }
    // Moves the stamp on at every read or write of the file, strictly upwards.
    void advanceVersionStamp();
    // A font of embedded bitmaps alone (FreeType has no outlines to scale).
    static bool isBitmapOnly(QZEBffOTFMainNode* main);

    // --- Node-to-font queries ---
    QZEBffOTFMainNode* mainNode(int fontIndex);
    QZEBffOTFTabNode* kglNodeOf(int fontIndex);
    // The glyph repository of a font, reached through its outline node.
    QZEBffOTFGlyphStore* glyphStoreOf(int fontIndex);
    static bool isFontFileNode(QZEBffNode* node);
    static QZEBffOTF* fontFileOf(QZEBffNode* node);
    static uint32_t tableTagOfPath(const char* path);
    // The tag of a table node name ("OS2" is 'OS/2').
    static uint32_t tableTagOfName(const char* name);
    static QZEBffOTFMainNode* mainNodeOf(QZEBffNode* node, int fontIndex);
    static int fontIndexOf(QZEBffNode* node);
    static unsigned glyphCountOf(QZEBffNode* node, bool* ok, int fontIndex);
    static SfntFont* sfntOf(QZEBffNode* node, int fontIndex);
    static QByteArray mainNodePathOf(QZEBffNode* node, int fontIndex);
    static QByteArray tablePathOf(const char* relPath, QZEBffNode* node, int fontIndex);
    static QZEBffNode* tableNodeOf(const char* relPath, QZEBffNode* node, int fontIndex);
    static QZEBffXNode mainXNodeOf(QZEBffXNode& handle, int fontIndex);
    static bool isCidKeyedOf(QZEBffNode* node, int fontIndex);
    static bool hasGlyfOutlinesOf(QZEBffNode* node, int fontIndex);
    static bool hasCffOutlinesOf(QZEBffNode* node, int fontIndex);
    static bool hasGlyphNamesOf(QZEBffNode* node, int fontIndex);
    // A node path of any font in the "/OTF" form.
    static QByteArray fontRelativePath(const QByteArray& path);

    // --- Table blocks of a font (shared blocks of a collection respected) ---
    // Puts bytes (C heap, padded to 4, taken over on success) in place of the
    // font's table tag, or adds it. The old block stays until the new one is
    // in; it is freed unless another font of the collection holds it.
    static SfntResult replaceTable(QZEBffOTFMainNode* main, uint32_t tag, uint8_t* bytes, uint32_t length);
    static void removeTable(QZEBffOTFMainNode* main, uint32_t tag);
    // Whether another font of the file holds block.
    bool blockShared(const SfntFont* font, const uint8_t* block) const;

    // --- Character layout (.cha), one for each font ---
    // Loads a layout for one font of the file in place of its earlier one.
    // A file that is no character layout file is reported and leaves the
    // earlier layout loaded.
    bool readCharacterLayout(const char* path, int fontIndex = 0);
    void clearCharacterLayout();
    // The PSName that the font's layout gives a glyph, or null.
    const char* layoutGlyphName(unsigned glyph, int fontIndex = 0) const;
    // Whether the font has a layout with glyph index and PSName columns.
    bool layoutNamesGlyphs(int fontIndex = 0) const;

    // --- Font interface ---
    int fontCount() override;
    int glyphCount(unsigned fontIndex) override;
    int encodingCount(unsigned fontIndex) override;
    int defaultEncoding(unsigned fontIndex) override;
    int validCharIndex(unsigned charIndex, unsigned fontIndex) override;
    int glyphIdOf(unsigned charIndex, unsigned fontIndex) override;
    const char* glyphName(unsigned charIndex, unsigned fontIndex) override;
    int fontProperties(unsigned fontIndex) override;
    bool fontMetrics(unsigned fontIndex, double* unitsPerEm, double* xMin, double* yMin, double* xMax, double* yMax,
                     double* ascender, double* descender, double* typoAscender, double* typoDescender,
                     double* winAscent, double* winDescent, int* properties) override;
    bool glyphMetrics(unsigned fontIndex, int glyphId, double* lsb, double* rsb, double* tsb, double* bsb,
                      double* xMin, double* yMin, double* xMax, double* yMax) override;
    QZEBffOutline* glyphOutline(unsigned fontIndex, int glyphId, int ppemX, int ppemY, double scaleX,
                                double scaleY, int renderMode) override;
    QImage* glyphImage(unsigned fontIndex, unsigned charIndex, int ppemX, int ppemY, double scaleX, double scaleY,
                       int flags, double* dx, double* dy) override;
    KglStemInfo* glyphStemInfo(unsigned fontIndex, int charIndex) override;
    bool encodingCodes(unsigned fontIndex, int encoding, int* count, SfntCmapMapItem** table, int* codeBytes,
                       int* varselBytes, int* kind, bool* hex) override;
    QString encodingName(unsigned fontIndex, int encoding) override;
    QString fontName(unsigned fontIndex) override;
    std::string glyphNodePath(unsigned fontIndex, unsigned charIndex) override;
    void parseGlyphNodePath(const char* path, int* fontIndex, int* charIndex) override;
    QZEBffXNode glyphListXNode(unsigned fontIndex) override;
    bool setOutline(unsigned fontIndex, unsigned charIndex, QZEBffOutline* outline) override;
    bool revertGlyph(unsigned fontIndex, unsigned charIndex) override;
    bool newGlyph(unsigned fontIndex) override;
    int glyphVersionOriginal(unsigned fontIndex, unsigned charIndex) override;
    int glyphVersionCurrent(unsigned fontIndex, unsigned charIndex) override;
    int glyphChanged(unsigned fontIndex, unsigned charIndex, int incr) override;

private:
    // A failed write: the cause the file system gave with the file line, or
    // the library's code line and the file line when it gave none.
    static void reportWriteFailure(const QString& codeLine, const QString& fileLine);
    // What a refused read found wrong (": the 'GSUB' table ... reaches past the
    // end of the file ..."), empty when the library did not say.
    static QString readFaultText(SfntResult rc);
    SfntFont* m_font = nullptr;
    TTCFile* m_collection = nullptr;
    int m_versionStamp = 0;
    SfntResult m_lastWrite = SFNT_OK;
    SfntResult m_failedTableStore = SFNT_OK;
    std::map<int, std::unique_ptr<QZEBffCharacterLayout>> m_layouts;  // by font index
    // The main node found last for each font: every glyph query of the
    // displays starts by finding it, several times a glyph. It answers only
    // while it still stands where its path points.
    std::vector<QPointer<QZEBffOTFMainNode>> m_mainNodes;

    void closeFaces();
    // The names of the table nodes that hold changes not handed to the font
    // record, quoted.
    QStringList changedTables();
    // Tells every table node that the file was written.
    void tablesWritten();
    void forEachTableNode(const std::function<void(QZEBffOTFTabNode*)>& visit);
    void fillCache(SfntFont* font, QZEBffOTFMainNode* main);
};
