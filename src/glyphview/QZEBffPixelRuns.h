// The level and upright one-pixel lines of a picture (cell boxes, metrics
// and bearing lines) set as runs of pixels where the raster engine's
// cosmetic stroker would set them one at a time: the painter is examined
// once, and each run is written straight into the image the engine paints
// on where only that image and a one-rectangle system clip bound it (the
// rest goes through QPainter::fillRect). A grid page sets some thousand
// runs; fillRect readies the engine anew for each, the stroker its dash
// pattern for each line.
#pragma once

#include <QRect>
#include <QtGlobal>

class QColor;
class QLineF;
class QPainter;
class QPen;
class QRectF;

class QZEBffPixelRuns
{
public:
    explicit QZEBffPixelRuns(QPainter* painter);

    // The outline of `box` in `pen`, as drawRect strokes it.
    void drawBox(const QRectF& box, const QPen& pen);
    // `line` in `pen`, as drawLine strokes it.
    void drawLine(const QLineF& line, const QPen& pen);

private:
    // Whether the stroker would set the pixels under the floor of each
    // device coordinate of `area` (painter coordinates) in `pen`.
    bool strokesFloors(const QPen& pen, const QRectF& area) const;
    // The pixels of `r` (painter coordinates) set to the opaque `colour`.
    void fill(const QRect& r, const QColor& colour);

    QPainter* painter;
    // The painter moved by whole pixels alone, drawing aliased, opaque,
    // source over, on the raster engine: the stroker's pixels are floors.
    bool plain = false;
    int dx = 0, dy = 0;
    // The device's size, for the border the stroker clips at.
    int deviceWidth = 0, deviceHeight = 0;
    // The image's pixels and the device rectangle they may be written in
    // (empty where the runs go through fillRect).
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QRect writable;
};
