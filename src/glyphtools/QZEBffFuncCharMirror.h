// Mirrors the selected contours left to right, top to bottom or both, about
// the centre of their common bounding box. Works on whole contours: switching
// it on raises a point selection to contours, and a return to points
// switches it off. The advance width and the glyph's origin stay.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QAction;

class QZEBffFuncCharMirror : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    enum Axis : long { LeftRight = 1, TopBottom = 2, Both = 3 };

    QZEBffFuncCharMirror(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                         QObject* parent = nullptr);
    // Creates the action; the window calls it before registering the tool.
    void init();

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void setupActionGroup(bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    QZEBffOutline* editOutline(QZEBffOutline* outline) override;

    static QString undoTextOf(long direction);

    long axisDirection = LeftRight;
    QAction* action = nullptr;

signals:
    void AxisDirectionChanged(long direction);

public slots:
    void setAxisDirection(long direction);
    void activateFunction(bool on);
};
