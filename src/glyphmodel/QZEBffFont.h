// What glyph displays, the glyph editor and its tools may ask of an opened
// font: counts, encodings, names, metrics, outlines, images, hints, the data
// tree paths of glyph rows and the edit state of glyphs. A display holds a
// file node and reaches this interface by a dynamic cast; every operation has
// a harmless default so that another font source need implement only what it
// offers. Objects are never deleted through it (no virtual destructor): the
// implementing file node owns itself as a tree node.
#pragma once

#include "datatree/QZEBffXNode.h"

#include <QString>

#include <string>

class QImage;
class QZEBffNode;
class QZEBffOutline;
struct KglStemInfo;
struct SfntCmapMapItem;

class QZEBffFont
{
public:
    // A bit of fontProperties beside those of outlines, vertical metrics and
    // images: the font's glyphs are bitmaps alone, so that no glyph of it
    // has an outline to give.
    enum : int { PropertyBitmapsOnly = 0x20000 };

    virtual bool hasChar(unsigned charIndex, unsigned fontIndex);
    virtual int fontCount();
    virtual int glyphCount(unsigned fontIndex);
    virtual int encodingCount(unsigned fontIndex);
    virtual int defaultEncoding(unsigned fontIndex);
    virtual int validCharIndex(unsigned charIndex, unsigned fontIndex);
    virtual int glyphIdOf(unsigned charIndex, unsigned fontIndex);
    virtual const char* glyphName(unsigned charIndex, unsigned fontIndex);
    virtual int fontProperties(unsigned fontIndex);
    virtual bool fontMetrics(unsigned fontIndex, double* unitsPerEm, double* xMin, double* yMin, double* xMax,
                             double* yMax, double* ascender, double* descender, double* typoAscender,
                             double* typoDescender, double* winAscent, double* winDescent, int* properties);
    virtual bool glyphMetrics(unsigned fontIndex, int glyphId, double* lsb, double* rsb, double* tsb, double* bsb,
                              double* xMin, double* yMin, double* xMax, double* yMax);
    virtual QZEBffOutline* glyphOutline(unsigned fontIndex, int glyphId, int ppemX, int ppemY, double scaleX,
                                        double scaleY, int renderMode);
    virtual QImage* glyphImage(unsigned fontIndex, unsigned charIndex, int ppemX, int ppemY, double scaleX,
                               double scaleY, int flags, double* dx, double* dy);
    virtual KglStemInfo* glyphStemInfo(unsigned fontIndex, int charIndex);
    virtual bool encodingCodes(unsigned fontIndex, int encoding, int* count, SfntCmapMapItem** table,
                               int* codeBytes, int* varselBytes, int* kind, bool* hex);
    virtual QString encodingName(unsigned fontIndex, int encoding);
    virtual QString fontName(unsigned fontIndex);
    virtual std::string glyphNodePath(unsigned fontIndex, unsigned charIndex);
    virtual void parseGlyphNodePath(const char* path, int* fontIndex, int* charIndex) = 0;
    virtual QZEBffXNode glyphListXNode(unsigned fontIndex);
    virtual QZEBffNode* pointListNode(unsigned fontIndex, int glyphId);
    virtual bool setOutline(unsigned fontIndex, unsigned charIndex, QZEBffOutline* outline);
    virtual bool revertGlyph(unsigned fontIndex, unsigned charIndex);
    virtual bool newGlyph(unsigned fontIndex);
    virtual int glyphVersionOriginal(unsigned fontIndex, unsigned charIndex);
    virtual int glyphVersionCurrent(unsigned fontIndex, unsigned charIndex);
    virtual int glyphChanged(unsigned fontIndex, unsigned charIndex, int incr);

    // The defaults of fontMetrics on an em of unitsPerEm (0 becomes 1000),
    // shared by displays that have no font.
    static void defaultFontMetrics(double* unitsPerEm, double* xMin, double* yMin, double* xMax, double* yMax,
                                   double* ascender, double* descender, double* typoAscender,
                                   double* typoDescender, double* winAscent, double* winDescent);

protected:
    QZEBffFont() = default;
    ~QZEBffFont() = default;
};
