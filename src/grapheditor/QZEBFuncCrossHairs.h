// Cross hairs through the mouse position over every view of the scene,
// switched on and off by a checkable "Cross Hairs" action.
#pragma once

#include "grapheditor/QZEBGraphicsEditorFunction.h"

class QZEBGraphicsCrossHairs;

class QZEBFuncCrossHairs : public QZEBGraphicsEditorFunction
{
    Q_OBJECT
public:
    // State word bits, also the flags the action is created with.
    static constexpr int Checkable = ActionCheckable;
    static constexpr int Active = ActionChecked;

    explicit QZEBFuncCrossHairs(QZEBGraphicsEditorScene* scene = nullptr);
    ~QZEBFuncCrossHairs() override;

    void setupActionGroup(bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

    // Exists while the function belongs to a scene.
    QZEBGraphicsCrossHairs* crossHairs = nullptr;
    // Checkable from the start, so that the action can switch them on.
    int state = Checkable;

public slots:
    void activate(bool on);
};
