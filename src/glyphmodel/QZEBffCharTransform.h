// The mapping between font units and a painter's view coordinates, with the
// painter in use and the resolution figures derived from it. Line widths,
// mark sizes and text sizes are given in typographic points and turned into
// view units through these figures, so that screen and paper look alike.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;

struct QZEBffCharTransform {
    double sx = 1, sy = 1;      // view size of one em
    double tx = 0, ty = 0;      // view offset
    double ux = 1, uy = 1;      // font units per em
    double ox = 0, oy = 0;      // origin offsets in font units
    double signX = 1, signY = 1;
    double perPixelX = 0, perPixelY = 0;
    double perMmX = 0, perMmY = 0;
    double perPointX = 0, perPointY = 0;
    double markSize = 0;
    QTransform textMatrix;      // inverse world matrix without translation
    QPainter* painter = nullptr; // not owned; set only while drawing

    // A zero scale or divisor maps to 0 rather than dividing.
    double toViewX(double x) const;
    double toViewY(double y) const;
    QPointF toView(double x, double y) const { return QPointF(toViewX(x), toViewY(y)); }
    double toFontX(double x) const;
    double toFontY(double y) const;
    QPointF toFont(double x, double y) const { return QPointF(toFontX(x), toFontY(y)); }
    // True when none of sx, sy, ux, uy is 0.
    bool isRegular() const { return sx != 0 && sy != 0 && ux != 0 && uy != 0; }

    void updateSigns();
    // A transformation given in view coordinates, expressed in font units;
    // the identity with *ok false for a degenerate mapping.
    QTransform mapMatrix(const QTransform& m, bool* ok) const;
    void drawText(const QPointF& p, const QString& text) const;
    void drawTextInRect(const QRectF& r, int alignment, const QString& text) const;
    void calibrate();

    static bool isIdentity(const QTransform& m);
    static QRectF validRect(const QRectF& r);
};
