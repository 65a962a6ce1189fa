// The handle frame of the transformation tools: drawn around the selected
// part of a glyph's outline, its own item matrix is the transformation being
// built. Grabbed at a corner, an edge, inside or outside, a drag scales,
// shears, moves or rotates it as the frame kind allows.
//
// The matrix stays finite and invertible: a drag whose result would not be
// (a pointer on a fixed line, a divisor near zero) keeps the previous matrix
// and answers false.
#pragma once

#include "glyphmodel/QZEBffCharTransform.h"
#include "grapheditor/QZEBGraphicsEditorItem.h"
#include "grapheditor/QZEBMatrix.h"

#include <QPainterPath>

class QGraphicsView;
class QZEBffCharacterItem;

class QZEBAffineTemplate : public QZEBGraphicsEditorItem
{
public:
    // Frame kinds.
    static constexpr int ScaleFrame = 1;
    static constexpr int RotateFrame = 2;
    static constexpr int AffineFrame = 4;

    // Drag modes: 1 to 8 scale about the opposite corner or edge, 9 rotates,
    // 10 moves, 11 and 12 shear vertically, 13 and 14 horizontally.
    static constexpr int NoDrag = 0;
    static constexpr int RotateDrag = 9;
    static constexpr int MoveDrag = 10;

    QZEBAffineTemplate(QZEBffCharacterItem* glyph, int kind, QGraphicsItem* parent = nullptr,
                       QGraphicsScene* scene = nullptr);
    ~QZEBAffineTemplate() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    bool isRotatable() const { return kind == RotateFrame || kind == AffineFrame; }
    bool isScalable() const { return kind == ScaleFrame || kind == AffineFrame; }
    bool isAffine() const { return kind == AffineFrame; }

    // The zone of (px, py) in the frame (x, y, w, h) with handles hw by hh:
    // -1 outside, 0 centre cell, 1 inner area, 2 to 5 corners, 6 to 17 edge
    // thirds.
    static int handleHitCode(double x, double y, double w, double h, double hw, double hh, double px, double py);
    int dragModeFor(int hitCode) const;

    QZEBMatrix itemMatrix() const { return QZEBMatrix(transform()); }
    void setItemMatrix(const QZEBMatrix& m);

    void grabHandle(const QPointF& scenePos);
    // Applies the drag mode for the pointer at scenePos; true when the item
    // matrix changed.
    bool dragHandle(const QPointF& scenePos);
    void updateCursors(const QPointF& scenePos);
    static void updateViewCursor(QGraphicsView* view, int dragMode);

    // The frame in frame coordinates under a new matrix m; each answers the
    // new matrix, or the grab matrix unchanged when the drag cannot be done.
    QZEBMatrix scaleAbout(const QPointF& s, const QPointF& r, int mode) const;
    QZEBMatrix shearAbout(const QPointF& s, const QPointF& r, int mode) const;
    QZEBMatrix moveBy(const QPointF& p, const QPointF& g) const;
    QZEBMatrix rotateAbout(const QPointF& p, const QPointF& g) const;

    QZEBffCharTransform deviceTransform;
    QPainterPath outlinePath;
    QRectF frameRect;
    QPointF grabPoint;
    QZEBMatrix grabMatrix;
    int dragMode = NoDrag;
    const int kind;

private:
    // True when a divisor is too small against the frame's size to divide by.
    bool nearZero(double divisor) const;
};
