// A coordinate grid behind the glyph and a mouse meter in the status bar
// that shows the mouse position in scene units, in pixels of the glyph
// views' base scale and in outline units. An optional tool.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QZEBffGraphicsCoordinateGrid;

class QZEBffFuncCoordinates : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    // States, which are also the action flags: 1 checkable (off), 3 checked (on).
    static constexpr int Off = ActionCheckable;
    static constexpr int On = ActionCheckable | ActionChecked;
    // The glyph views' base scale per scene unit.
    static constexpr double ViewScale = 150;

    using QZEBffCharacterFunction::QZEBffCharacterFunction;
    ~QZEBffFuncCoordinates() override;

    void setupActionGroup(bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    QString meterText(const QPointF& scenePosition);

    QZEBffGraphicsCoordinateGrid* grid = nullptr;
    int gridState = Off;
    int meterState = Off;

signals:
    void mousePositionChanged(const QString& text);

public slots:
    void showGrid(bool show);
    void showMouseMeter(bool show);

private:
    void meter(QGraphicsSceneMouseEvent* event);
    void dropGrid();
};
