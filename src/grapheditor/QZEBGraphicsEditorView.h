// The view of every graphics editor: a base matrix that maps scene units to
// millimetres on the screen, a zoom factor on top of it, a rubber band for
// area selection, and the scene's ground items painted behind and over the
// items. The view's matrix always stays finite and invertible: an input that
// would make it degenerate keeps the previous matrix and answers false.
#pragma once

#include "grapheditor/QZEBMatrix.h"

#include <QGraphicsView>

class QRubberBand;
class QZEBGraphicsEditorFunction;

class QZEBGraphicsEditorView : public QGraphicsView {
    Q_OBJECT
public:
    // The zoom steps stay within these factors.
    static constexpr double MinimumZoomFactor = 1.0 / 64;
    static constexpr double MaximumZoomFactor = 64;

    explicit QZEBGraphicsEditorView(QWidget* parent = nullptr);
    QZEBGraphicsEditorView(QGraphicsScene* scene, QWidget* parent = nullptr);
    ~QZEBGraphicsEditorView() override;

    void setScene(QGraphicsScene* scene);
    void connectScene();

    // Scene unit = xScale by yScale millimetres at zoom 1, origin offset by
    // the given millimetres; false (matrix unchanged) for degenerate input.
    bool setBaseMatrix(double xOffset, double yOffset, double xScale, double yScale);
    QZEBMatrix base() const { return baseMatrix; }
    QTransform baseTransform() const { return baseMatrix.toTransform(); }
    double zoom() const { return zoomFactor; }

    // Halves or doubles the zoom, or fits rect into the viewport and centres
    // on it; the factor stays within [1/64, 64].
    void zoomStep(const QRectF* rect, bool zoomOut);
    void showRubberBand(bool show);
    QRubberBand* rubberBandWidget() const { return rubberBand; }
    QPoint rubberBandStart() const { return rubberBandOrigin; }

public slots:
    bool setZoom(const QString& percent);
    bool setZoomPercent(int percent);
    bool setZoomFactor(qreal factor);
    void forgetScene();
    void updateFunctionAttributes(QZEBGraphicsEditorFunction* function, bool remove);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    void initialise();
    // Sets base matrix times zoom as the view's matrix; false, and nothing
    // changed, when that would not be finite and invertible.
    bool applyZoom(const QZEBMatrix& base, double factor);

    QRubberBand* rubberBand = nullptr;
    QPoint rubberBandOrigin;
    QZEBMatrix baseMatrix;
    double zoomFactor = 1;
};
