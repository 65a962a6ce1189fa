// One glyph of one font as the displays see it: the font behind a file node,
// the font-wide and glyph metrics, the outline with its cached image and
// view path, colours and show flags, the device transform, the placement of
// the glyph in a glyph run, anchor marks, a caption and a load status. The
// glyph cell widget and the editor's glyph item derive from it; the grid,
// the glyph run and printing keep or make plain ones.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphview/QZEBffCharStyle.h"
#include "glyphmodel/QZEBffCharTransform.h"

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPixmap;
class QWidget;
class QZEBffCaptionLayout;
class QZEBffFile;
class QZEBffFont;
class QZEBffOutline;
class QZEBGlyphHistoryStore;

class QZEBffCharacter : public QZEBff
{
public:
    // Metrics line identifiers (what selectMetrics takes).
    using MID = int;
    enum : int { MetricsNone = 0, MetricsAscender = 2, MetricsBaseline = 3, MetricsOrigin = 4, MetricsAdvance = 5 };

    // Load status.
    enum : int { StatusShown = 0, StatusNoFont = 1, StatusNoGlyph = 2, StatusNotInFont = 3, StatusLoadFailed = 4 };

    struct Anchor {
        int x = 0;
        int y = 0;
        int number = 0;
        unsigned value = 0;
    };

    // Flag bits of QZEBffFont::glyphImage and render modes of glyphOutline.
    enum : int { ImageBitmapFirst = 0x10000, ImageBlocBitmapFirst = 0x20000, ImageNearestStrike = 0x40000 };

    QZEBffCharacter();
    virtual ~QZEBffCharacter();
    QZEBffCharacter(const QZEBffCharacter&) = delete;
    QZEBffCharacter& operator=(const QZEBffCharacter&) = delete;

    // --- font and glyph
    virtual void setFontInfo(QZEBffFile* file, unsigned fontIndex);
    virtual void setCharInfo(unsigned charIndex);
    virtual void setOutline(QZEBffOutline* outline);
    // --- selection and editing
    virtual void clearPointAndMetricsSelection();
    virtual void selectPoint(int index);
    virtual void selectMetrics(MID id);
    virtual void selectPointOrMetrics(double x, double y);
    virtual void movePointOrMetrics(double x, double y);
    virtual void saveOutline();
    virtual void revertGlyph();
    virtual bool pushVersion(QZEBGlyphHistoryStore* store, const QString& text);
    virtual bool popVersion(QZEBGlyphHistoryStore* store);

    void updateOutline();
    void placeholderOutline();

    // --- caption
    bool setGlyphName(const QString& name);
    bool setGlyphCode(unsigned code, unsigned variationSelector, int codeBytes, int varselBytes, bool hex);

    // --- colours, style and flags
    QColor glyphColor() const;
    bool setGlyphColorRgba(const QColor& colour);
    bool setGlyphColor(const QColor& colour);
    bool setGlyphOpacity(int alpha);
    bool setStyle(const QZEBffCharStyle& newStyle);
    void syncStyleSettings(const QString& prefix, int save, const QZEBffCharStyle* defaults);
    bool setShowFlag(bool on, int bits);
    bool setShowFlags(int flags);
    int showFlags() const { return style.showFlags; }
    void setPixelSize(int x, int y);

    // --- placement in view coordinates
    void setTransform(double x, double y, double scaleX, double scaleY);
    void fitToRect(const QRectF& rect, int zoomIndex);
    void updateMetricsTransform();

    // --- caches
    // The image and its offset in view units; the image itself may be
    // smaller than it shows by imageMagnification.
    QImage* cachedImage(double* dx, double* dy);
    double imageMagnification() const { return imageMagnificationX; }
    QPainterPath cachedOutlinePath();
    void discardImage();
    void discardOutline();

    // --- rectangles in view coordinates
    QRectF glyphBoxRect() const;
    QRectF charBoxRect() const;
    QRectF metricsLinesRect() const;
    QRectF boundingRect();
    QRectF selectionRect();
    QRectF anchorsRect() const;

    // --- selection helpers, anchors
    MID metricsLineAt(double x, double y) const;
    void drawSelection(QPainter* painter);
    void clearAnchors() { anchors.clear(); }
    void addAnchor(int x, int y, int number, unsigned value);
    void addAnchorAtPoint(int pointIndex, int number, unsigned value);

    // --- drawing
    void draw(QPainter* painter, const QPalette& palette, const QPixmap* background);

    static void setWhiteBackground(QWidget* widget);

    // The figure shown for glyphs that cannot be shown, on its design em.
    static constexpr int placeholderEm = 15000;
    static constexpr int placeholderSize = 9999;

    // While set, drawing never antialiases (the glyph editor's fast mode).
    static bool fastDisplayMode;

    bool selected = false;
    int selectedPoint = -1;
    MID selectedMetrics = MetricsNone;
    QString caption;
    // The caption laid out once for measuring and drawing it.
    std::unique_ptr<QZEBffCaptionLayout> captionLayout;
    QFont textFont;
    QPen pen;
    QBrush brush;
    QPalette palette;
    int pixelSizeX = 0;
    int pixelSizeY = 0;
    QZEBffCharStyle style;
    QZEBffCharTransform transform;
    QZEBffFile* file = nullptr;
    QZEBffFont* font = nullptr;
    unsigned fontIndex = 0;
    double unitsPerEm = 1000;
    double ascender = 0, descender = 0;
    double typoAscender = 0, typoDescender = 0;
    double winAscent = 0, winDescent = 0;
    double fontXMin = 0, fontYMin = 0, fontXMax = 0, fontYMax = 0;
    int fontProperties = 0;
    unsigned charIndex = unsigned(-1);
    double lsb = 0, rsb = 0, tsb = 0, bsb = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QZEBffOutline* outline = nullptr;
    QImage* image = nullptr;
    double imageDx = 0, imageDy = 0;
    // View pixels per pixel of the cached image: 1 but for a glyph magnified
    // beyond what is worth holding whole, which is magnified as it is drawn.
    double imageMagnificationX = 1, imageMagnificationY = 1;
    bool outlineDirty = true, imageDirty = true, pathDirty = true;
    QPainterPath outlinePath;
    std::vector<Anchor> anchors;
    double xPlacement = 0, yPlacement = 0, xAdvance = 0, yAdvance = 0;
    int status = StatusNoFont;
    QString statusTexts[4];
    // The font has no outline for this glyph but an image (a bitmap-only
    // font): the glyph is shown by its image alone.
    bool imageOnly = false;

protected:
    // The pens, brushes and text fonts of the drawing kinds.
    void penFor(int kind);
    void brushFor(int kind);
    void textFontFor(int kind);
    // The glyph id of charIndex in the font, -1 without one.
    int glyphId() const;
    bool fontRendersImages() const;

    // Drawing steps.
    void drawImage(QPainter* painter, const QPixmap* background);
    void drawTintedImage(QPainter* painter, QColor colour, int alpha, const QPointF& position, const QImage* glyph,
                         const QPixmap* background);
    void drawOutlineStroke(QPainter* painter);
    void drawFilledGlyph(QPainter* painter);
    void drawInfoText(QPainter* painter);
    void drawStatusText(QPainter* painter, const QString& text);

    // Annotation layers.
    void DrawCharBox(QPainter* painter);
    void drawPoints(QPainter* painter);
    void drawQuadraticPoints(QPainter* painter);
    void drawCubicPoints(QPainter* painter);
    void drawStartMark(QPainter* painter, double x, double y, double inX, double inY, double outX, double outY,
                       int orientation, int pointIndex);
    void drawMarkAt(QPainter* painter, double x, double y, int kind);
    void drawMarkPixels(QPainter* painter, const QPointF& v, int kind);
    void drawLineAt(QPainter* painter, double x1, double y1, double x2, double y2);
    void drawPointNumbers(QPainter* painter);
    void drawNumberAt(double x, double y, int number);
    void drawStemHints(QPainter* painter);
    void drawAnchorMarks(QPainter* painter);
    void drawAnchorNumbers(QPainter* painter);

private:
    // Side bearings and box from the outline, the advances kept.
    void takeOutlineMetrics();
    void markAllDirty() { outlineDirty = imageDirty = pathDirty = true; }
    // After a placement change: image and path, and the outline when it is
    // loaded at the view's size.
    void placementChanged();
};
