/*
 * Shows a scene through a base matrix with a zoom factor on top; the zoom and base setters go
 * through applyZoom, which checks both together before it stores either. The constructors and
 * setScene end in connectScene, so ground changes repaint the viewport and function changes update
 * the view's attributes. A left press and scrolling maintain the rubber band's origin, from which
 * mouse moves stretch the band. Painting behind and over the items is handed back to the scene
 * with its two ground lists.
 */
#include "grapheditor/QZEBGraphicsEditorView.h"

#include "grapheditor/QZEBGraphicsEditorFunction.h"
#include "grapheditor/QZEBGraphicsEditorGroundItem.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <algorithm>
#include <cmath>

namespace {

constexpr double MillimetresPerInch = 25.4;

} // namespace

QZEBGraphicsEditorView::QZEBGraphicsEditorView(QWidget* parent) : QGraphicsView(parent)
{
    initialise();
}

QZEBGraphicsEditorView::QZEBGraphicsEditorView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
    initialise();
}

QZEBGraphicsEditorView::~QZEBGraphicsEditorView() = default;

void QZEBGraphicsEditorView::initialise()
{
    // Key events must reach the scene and its functions.
    setFocusPolicy(Qt::StrongFocus);
    // Functions follow the mouse without a button held (cross hairs, the
    // magnifier, point picking); Qt tracks it only for hover items.
    viewport()->setMouseTracking(true);
    applyZoom(baseMatrix, zoomFactor);
    // The base class constructor took the scene without passing through this class's setScene, so
    // the connections are made here.
    connectScene();
}

// Hides QGraphicsView::setScene, which is not virtual: a call through a QGraphicsView pointer
// would skip the disconnecting and connecting done here.
void QZEBGraphicsEditorView::setScene(QGraphicsScene* scene)
{
    // A scene no longer shown has no say in this view any more.
    if (auto* old = qobject_cast<QZEBGraphicsEditorScene*>(QGraphicsView::scene()); old && old != scene) {
        disconnect(old, nullptr, this, nullptr);
        disconnect(old, nullptr, viewport(), nullptr);
    }
    QGraphicsView::setScene(scene);
    connectScene();
}

void QZEBGraphicsEditorView::connectScene()
{
    auto* editorScene = qobject_cast<QZEBGraphicsEditorScene*>(scene());
    if (!editorScene)
        return;
    // Unique connections: repeated calls leave one connection of each.
    connect(editorScene, &QZEBGraphicsEditorScene::groundChanged, viewport(),
            qOverload<>(&QWidget::update), Qt::UniqueConnection);
    connect(editorScene, &QZEBGraphicsEditorScene::functionChanged, this,
            &QZEBGraphicsEditorView::updateFunctionAttributes, Qt::UniqueConnection);
    connect(editorScene, &QObject::destroyed, this, &QZEBGraphicsEditorView::forgetScene,
            Qt::UniqueConnection);
}

bool QZEBGraphicsEditorView::applyZoom(const QZEBMatrix& base, double factor)
{
    if (!std::isfinite(factor) || factor <= 0)
        return false;
    QZEBMatrix m = base;
    // The zoom acts before the base, so the base's offset is not scaled: (2, 0, 0, 2, 5, 5) at
    // factor 3 becomes (6, 0, 0, 6, 5, 5).
    m.scale(factor, factor);
    // Both are tested, since a usable base can still become singular through a small factor: scale
    // 0.001 has determinant 1e-6, but at factor 0.0005 it is 2.5e-13 and counts as zero. Nothing
    // has been stored yet at this point.
    if (!base.isInvertible() || !m.isInvertible())
        return false;
    baseMatrix = base;
    zoomFactor = factor;
    setTransform(m.toTransform(), false);
    return true;
}

bool QZEBGraphicsEditorView::setBaseMatrix(double xOffset, double yOffset, double xScale, double yScale)
{
    // Pixels per millimetre: 96 dpi gives about 3.78, so an xScale of 0.5 makes a scene unit about
    // 1.89 pixels wide at zoom 1.
    const double dx = viewport()->logicalDpiX() / MillimetresPerInch;
    const double dy = viewport()->logicalDpiY() / MillimetresPerInch;
    return applyZoom(QZEBMatrix(xScale * dx, 0, 0, yScale * dy, xOffset * dx, yOffset * dy), zoomFactor);
}

void QZEBGraphicsEditorView::zoomStep(const QRectF* rect, bool zoomOut)
{
    double factor;
    // zoomOut matters only in this branch; with a usable rectangle the fit alone decides the
    // factor. Written with > so that a NaN size lands here too.
    if (!rect || !(rect->width() > 0 && rect->height() > 0)) {
        factor = zoomOut ? zoomFactor * 0.5 : zoomFactor * 2;
    } else {
        const QSize size = maximumViewportSize();
        const QRectF v = mapToScene(QRect(0, 0, size.width(), size.height())).boundingRect();
        const double hr = v.height() / rect->height();
        const double wr = v.width() / rect->width();
        const double current = transform().m11() / baseMatrix.m11();
        // The smaller ratio lets the whole rectangle fit: with 400 by 300 visible and a rect of
        // 100 by 150, wr is 4 and hr is 2, so zoom 1 becomes 2.
        factor = (hr > wr ? wr : hr) * current;
    }
    // NaN compares false both ways: a fit that cannot be computed keeps the
    // factor.
    if (!(factor == factor))
        factor = zoomFactor;
    // Only the steps are limited; setZoom, setZoomPercent and setZoomFactor take whatever
    // applyZoom accepts.
    factor = std::clamp(factor, MinimumZoomFactor, MaximumZoomFactor);
    applyZoom(baseMatrix, factor);
    // Centred after the zoom, because the scroll position depends on the new matrix. An empty
    // rectangle works as a point to centre on.
    if (rect)
        centerOn(rect->x() + rect->width() / 2, rect->y() + rect->height() / 2);
}

void QZEBGraphicsEditorView::showRubberBand(bool show)
{
    if (show) {
        if (!rubberBand)
            rubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
        // The band starts without a size at the last left press; showing it again while it exists
        // sends it back there.
        rubberBand->setGeometry(QRect(rubberBandOrigin, QSize()));
        rubberBand->show();
    } else {
        delete rubberBand;
        rubberBand = nullptr;
    }
}

bool QZEBGraphicsEditorView::setZoom(const QString& percent)
{
    bool ok = false;
    // Whole numbers only: "150" gives factor 1.5, while "12.5" or "150%" fails to convert. "0"
    // converts, but applyZoom turns it down.
    const int value = percent.toInt(&ok, 10);
    return ok && applyZoom(baseMatrix, value / 100.0);
}

bool QZEBGraphicsEditorView::setZoomPercent(int percent)
{
    return applyZoom(baseMatrix, percent / 100.0);
}

bool QZEBGraphicsEditorView::setZoomFactor(qreal factor)
{
    return applyZoom(baseMatrix, factor);
}

void QZEBGraphicsEditorView::forgetScene()
{
    setScene(nullptr);
}

void QZEBGraphicsEditorView::updateFunctionAttributes(QZEBGraphicsEditorFunction* function, bool remove)
{
    if (function)
        function->updateViewAttributes(this, remove);
}

void QZEBGraphicsEditorView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        rubberBandOrigin = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void QZEBGraphicsEditorView::mouseMoveEvent(QMouseEvent* event)
{
    // A drag up or to the left gives a negative size, which normalized() turns into a proper
    // rectangle.
    if (rubberBand)
        rubberBand->setGeometry(QRect(rubberBandOrigin, event->position().toPoint()).normalized());
    QGraphicsView::mouseMoveEvent(event);
}

void QZEBGraphicsEditorView::scrollContentsBy(int dx, int dy)
{
    // Keeps the band's start on the same spot of the scene: when the contents move up by 20 pixels
    // (dy = -20), a start at y 100 becomes 80.
    rubberBandOrigin += QPoint(dx, dy);
    QGraphicsView::scrollContentsBy(dx, dy);
}

void QZEBGraphicsEditorView::drawBackground(QPainter* painter, const QRectF& rect)
{
    // The base class is not called, so the ground items take the place of the scene's background
    // brush.
    auto* editorScene = qobject_cast<QZEBGraphicsEditorScene*>(scene());
    if (painter && editorScene)
        editorScene->paintGroundItems(editorScene->background(), this, painter, rect);
}

void QZEBGraphicsEditorView::drawForeground(QPainter* painter, const QRectF& rect)
{
    auto* editorScene = qobject_cast<QZEBGraphicsEditorScene*>(scene());
    if (painter && editorScene)
        editorScene->paintGroundItems(editorScene->foreground(), this, painter, rect);
}
