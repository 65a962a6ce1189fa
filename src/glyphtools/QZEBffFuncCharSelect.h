// Chooses what the other tools work on: the four selection modes of the
// outline as an exclusive group in the "Selection" tool bar, "Select All",
// and the left mouse button on the glyph: a click picks a point, a drag
// from where there is none draws a rubber band, a double click takes a
// whole contour; Shift adds to or takes from the selection. A press on a
// point is passed on, so that Quick Mode drags what is selected.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QAction;
class QActionGroup;

class QZEBffFuncCharSelect : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    // Gesture bits.
    enum Gesture { Pressed = 1, DoubleClicked = 2, RubberBand = 4, ShiftHeld = 8 };
    // How near (pixels) a click must come to a point to pick it.
    static constexpr int PickPixels = 5;
    static constexpr int AnywherePixels = 1000000;

    QZEBffFuncCharSelect(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                         QObject* parent = nullptr);
    void init();

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void updateViewAttributes(QZEBGraphicsEditorView* view, bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    int gestureState = 0;
    QActionGroup* modeGroup = nullptr;
    QAction* selectPointsAction = nullptr;
    QAction* selectContoursAction = nullptr;
    QAction* selectGroupsAction = nullptr;
    QAction* selectCharacterAction = nullptr;
    QAction* selectAllAction = nullptr;

public slots:
    void setSelectionMode(QAction* action);

private:
    QList<QAction*> modeActions() const;
    double tolerance(QGraphicsSceneMouseEvent* event, int pixels);
    // Replaces the outline's selection (its mode stays) inside an item change.
    void changeSelection(QZEBffOutline* outline, const zebselection<unsigned long>& ranges);
    void announceGesture();
};
