/*
 * Gives neutral answers for a font of which nothing is known: no glyphs or encodings, null
 * outlines and images, placeholder names, and metrics worked out from the em size alone. Queries
 * answer silently, while the calls that edit glyphs or ask for their versions post an error with
 * their arguments and return false, 0 or -1. Some answers rest on others: hasChar follows
 * validCharIndex, and fontMetrics combines defaultFontMetrics with fontProperties.
 */
#include "glyphmodel/QZEBffFont.h"

#include "app/postMessage.h"

#include <QCoreApplication>

namespace {
// Translates at the time of the call; a text without a translation comes back unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("QZEBffFont", text);
}
} // namespace

bool QZEBffFont::hasChar(unsigned charIndex, unsigned fontIndex)
{
    // Only -1 means absent, so a character index of 0 counts as present.
    return validCharIndex(charIndex, fontIndex) != -1;
}

int QZEBffFont::fontCount() { return -1; }
int QZEBffFont::glyphCount(unsigned) { return 0; }
int QZEBffFont::encodingCount(unsigned) { return 0; }
int QZEBffFont::defaultEncoding(unsigned) { return -1; }
int QZEBffFont::validCharIndex(unsigned, unsigned) { return -1; }
int QZEBffFont::glyphIdOf(unsigned, unsigned) { return -1; }
const char* QZEBffFont::glyphName(unsigned, unsigned) { return nullptr; }
int QZEBffFont::fontProperties(unsigned) { return 0; }

void QZEBffFont::defaultFontMetrics(double* unitsPerEm, double* xMin, double* yMin, double* xMax, double* yMax,
                                    double* ascender, double* descender, double* typoAscender,
                                    double* typoDescender, double* winAscent, double* winDescent)
{
    // The em size is input as well as output, so the caller must set it before the call: 0 asks
    // for 1000, any other value is kept and scales the rest.
    if (*unitsPerEm == 0)
        *unitsPerEm = 1000;
    // For 1000 units the box runs from -250 to 750 vertically and the ascender is 500. The
    // descenders are -200, but winDescent is +200, since it is given as a distance below the
    // baseline.
    const double u = *unitsPerEm;
    *xMin = 0;
    *yMin = -0.25 * u;
    *xMax = u;
    *yMax = 0.75 * u;
    *ascender = 0.5 * u;
    *descender = -0.2 * u;
    *typoAscender = 0.5 * u;
    *typoDescender = -0.2 * u;
    *winAscent = 0.5 * u;
    *winDescent = 0.2 * u;
}

bool QZEBffFont::fontMetrics(unsigned fontIndex, double* unitsPerEm, double* xMin, double* yMin, double* xMax,
                             double* yMax, double* ascender, double* descender, double* typoAscender,
                             double* typoDescender, double* winAscent, double* winDescent, int* properties)
{
    defaultFontMetrics(unitsPerEm, xMin, yMin, xMax, yMax, ascender, descender, typoAscender, typoDescender,
                       winAscent, winDescent);
    *properties = fontProperties(fontIndex);
    // True even though the figures are defaults, so the result does not tell measured metrics from
    // assumed ones. Unlike in glyphMetrics, the output pointers must not be null.
    return true;
}

bool QZEBffFont::glyphMetrics(unsigned, int, double* lsb, double* rsb, double* tsb, double* bsb, double* xMin,
                              double* yMin, double* xMax, double* yMax)
{
    // Callers may pass null for figures they do not need; the others become 0 and the call still
    // succeeds.
    for (double* out : {lsb, rsb, tsb, bsb, xMin, yMin, xMax, yMax})
        if (out)
            *out = 0;
    return true;
}

QZEBffOutline* QZEBffFont::glyphOutline(unsigned, int, int, int, double, double, int) { return nullptr; }

QImage* QZEBffFont::glyphImage(unsigned, unsigned, int, int, double, double, int, double* dx, double* dy)
{
    // The offsets are set even though no image is returned, so a caller that reads them finds
    // defined values.
    if (dx)
        *dx = 0;
    if (dy)
        *dy = 0;
    return nullptr;
}

KglStemInfo* QZEBffFont::glyphStemInfo(unsigned, int) { return nullptr; }

// Fills its outputs before returning false: a count of 0 goes with the null table, so a loop over
// the codes does nothing. None of the output pointers may be null.
bool QZEBffFont::encodingCodes(unsigned, int, int* count, SfntCmapMapItem** table, int* codeBytes,
                               int* varselBytes, int* kind, bool* hex)
{
    *count = 0;
    *table = nullptr;
    *codeBytes = 4;
    *varselBytes = 0;
    *kind = 2;
    *hex = true;
    return false;
}

QString QZEBffFont::encodingName(unsigned, int) { return tr("Unknown Glyph Encoding"); }
QString QZEBffFont::fontName(unsigned fontIndex) { return tr("Font %1").arg(fontIndex); }
std::string QZEBffFont::glyphNodePath(unsigned, unsigned) { return std::string(); }
QZEBffXNode QZEBffFont::glyphListXNode(unsigned) { return QZEBffXNode(); }
QZEBffNode* QZEBffFont::pointListNode(unsigned, int) { return nullptr; }

// The outline is neither read, kept nor released, so it stays with the caller.
bool QZEBffFont::setOutline(unsigned fontIndex, unsigned charIndex, QZEBffOutline*)
{
    postMessage(tr("[ERROR] setOutline(fid=%1,cid=%2,outline) not yet implemented.").arg(fontIndex).arg(charIndex),
                true);
    return false;
}

bool QZEBffFont::revertGlyph(unsigned fontIndex, unsigned charIndex)
{
    postMessage(tr("[ERROR] revertGlyph(fid=%1,cid=%2) not yet implemented.").arg(fontIndex).arg(charIndex), true);
    return false;
}

bool QZEBffFont::newGlyph(unsigned fontIndex)
{
    postMessage(tr("[ERROR] newGlyph(fontindex=%1) not yet implemented.").arg(fontIndex), true);
    return false;
}

int QZEBffFont::glyphVersionOriginal(unsigned fontIndex, unsigned charIndex)
{
    postMessage(tr("[ERROR] glyphVersionOriginal(fid=%1,cid=%2) not yet implemented.").arg(fontIndex).arg(charIndex),
                true);
    return 0;
}

int QZEBffFont::glyphVersionCurrent(unsigned fontIndex, unsigned charIndex)
{
    postMessage(tr("[ERROR] glyphVersionCurrent(fid=%1,cid=%2) not yet implemented.").arg(fontIndex).arg(charIndex),
                true);
    return 0;
}

// Returns -1 after the message, whereas the two version queries return 0, so a shared test for
// failure would not fit all three.
int QZEBffFont::glyphChanged(unsigned fontIndex, unsigned charIndex, int incr)
{
    postMessage(tr("[ERROR] glyphChanged(fid=%1,cid=%2,incr=%3) not yet implemented.")
                    .arg(fontIndex)
                    .arg(charIndex)
                    .arg(incr),
                true);
    return -1;
}
