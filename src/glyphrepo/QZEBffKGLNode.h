// The table node of a font's glyph outlines ('glyf' or 'CFF '): its intern
// structure is the glyph repository, read from 'glyf' and 'loca' together
// and written back to both, or from the 'CFF ' table alone. A 'CFF ' node
// shows the font's dictionaries ("FontInfo") and, name-keyed, its
// "Encoding". It keeps 'maxp' and the 'loca' rows in step when
// its glyph list changes as a whole, and offers the outline operations the
// font object reaches glyphs through.
#pragma once

#include "fontfile/QZEBffOTFTabNode.h"

struct KglRepository;
class QZEBffOutline;

class QZEBffKGLNode : public QZEBffOTFTabNode
{
    Q_OBJECT

public:
    QZEBffKGLNode(QZEBffNode* parent, const char* name = "glyf", int access = 0);
    ~QZEBffKGLNode() override;

    void load() override;
    void notifyFormatChanged(const char* path) override;
    void* intern() override;
    SfntResult externToIntern() override;
    SfntResult internToExtern() override;
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    void freeIntern() override;

    KglRepository* repository() const { return repository_; }
    int outlineType() const;
    int cidOfGlyph(int glyph) const;
    // Points of the edited outline, else of the stored glyph drawn anew;
    // false (count 0) when it cannot be drawn or holds more than capacity.
    bool glyphPoints(int glyph, int capacity, int16_t* count, float* x, float* y, int16_t* kinds);
    bool setGlyphOutline(int glyph, QZEBffOutline* outline);
    bool revertGlyph(int glyph);
    int findEditedGlyph(int glyph, int direction);
    bool removeGlyphs(uint32_t first, uint32_t last);
    // Which predefined CFF charsets the glyph names match (KGL_CHARSET_*
    // bits) and which predefined encoding the codes match (KGL_ENCODING_*,
    // 0 for a custom one). The node dictionary, which cannot link the
    // repository, asks for them by name.
    Q_INVOKABLE int cffCharsetKind() const;
    Q_INVOKABLE int cffEncodingKind() const;

private:
    void announceGlyph(int glyph);
    int16_t locaFormat(bool* found);

    KglRepository* repository_ = nullptr;
};
