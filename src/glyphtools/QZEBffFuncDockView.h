// A "Magnifying View" dock: a second view of the glyph scene at ten times
// the zoom, centred on the mouse while it moves over the scene and the
// dock is shown. An optional tool.
#pragma once

#include "datatree/QZEBff.h"
#include "grapheditor/QZEBGraphicsEditorFunction.h"

#include <QPointF>

class QZEBffFuncDockView : public QZEBGraphicsEditorFunction, public QZEBff {
    Q_OBJECT
public:
    static constexpr double Magnification = 10.0;

    using QZEBGraphicsEditorFunction::QZEBGraphicsEditorFunction;

    void setupWidgets(QMainWindow* window, bool remove) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

signals:
    void mouseMoved(const QPointF& scenePosition);

public slots:
    void toggleMouseMoveActivity(bool on);
};
