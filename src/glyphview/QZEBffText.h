// The model behind every widget that shows a run of glyphs of one font: the
// items with their own placement, scale, flags, colour and caption, laid
// out into one rectangle, drawn at a zoom factor and hit-tested for point
// and metrics editing. One glyph object per distinct glyph id serves every
// item of that id, configured for each item before use.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphview/QZEBffTextItem.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <map>
#include <memory>
#include <vector>

class QPainter;
class QPalette;
class QZEBffCharacter;
class QZEBffFile;

class QZEBffText : public QZEBff
{
public:
    QZEBffText();
    virtual ~QZEBffText();
    QZEBffText(const QZEBffText&) = delete;
    QZEBffText& operator=(const QZEBffText&) = delete;

    virtual void setFontInfo(QZEBffFile* file, unsigned fontIndex);
    virtual void setBackgroundColor(const QColor& colour);
    virtual void clearPointAndMetricsSelection();
    virtual void selectPointOrMetrics(double x, double y);
    virtual void movePointOrMetrics(double x, double y);
    virtual void saveOutline(int item);
    virtual void layoutText();
    virtual void updateView();

    void addGlyph(int gid, double x, double y, int xPlacement, int yPlacement, int xAdvance, int yAdvance);
    void appendGlyph(int gid, int xPlacement, int yPlacement, int xAdvance, int yAdvance);
    void appendItem(const QZEBffTextItem& item);
    void replaceItem(int index, const QZEBffTextItem& item);
    void clearGlyphs();
    void setZoomFactor(int percent);
    void addAnchor(int gid, int x, int y, int number, unsigned value);
    QZEBffCharacter* glyphObject(int gid, bool create);
    void draw(QPainter* painter, const QPalette& palette, const QRectF& exposed);

    QZEBffTextItem zoomedItem(const QZEBffTextItem& item) const;
    QPoint zoomedPoint(const QPointF& p) const;
    double unzoomed(int v) const;

    const std::vector<QZEBffTextItem>& items() const { return itemList; }
    QZEBffFile* fontFile() const { return file; }
    unsigned currentFontIndex() const { return fontIndex; }
    int zoomFactor() const { return zoom; }
    const QRectF& layoutRect() const { return layout; }
    const QRectF& boundsRect() const { return bounds; }

    // Item defaults and pen position: public data that callers set.
    int pixelSize = 64;
    QZEBffTextItem defaults;
    double penX = 0, penY = 0;
    unsigned layoutFlags = 0;
    double viewportWidth = -1, viewportHeight = -1;
    double viewCentreX = 0, viewCentreY = 0;
    int selectedItem = -1;
    int selectedPoint = -1;
    int selectedMetrics = 0;
    QColor backgroundColor = Qt::white;

protected:
    void relayout();
    void layoutItems();
    void advancePen();
    void deleteGlyphObjects();
    // The glyph object of an item, placed for it with origin offset (ox, oy).
    QZEBffCharacter* configure(const QZEBffTextItem& item, double ox, double oy, int extraFlags = 0);

    QZEBffFile* file = nullptr;
    unsigned fontIndex = 0;
    int zoom = 100;
    QRectF bounds;
    QRectF layout;
    QZEBffTextItem lastAdded;
    std::map<int, std::unique_ptr<QZEBffCharacter>> glyphs;
    std::vector<QZEBffTextItem> itemList;
};
