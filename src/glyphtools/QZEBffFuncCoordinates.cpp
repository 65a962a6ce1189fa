/*
 * Draws a grid behind the glyph and reports the mouse position as text, each switched by its own
 * View action. gridState and meterState hold the two switches as action flags, so actions made
 * anew at a set-up start in the right state. A switch stores its new state first and then emits
 * functionChanged on the scene, which has the widgets set up again. The grid item lasts from
 * installation to removal, while its state outlives it.
 */
#include "glyphtools/QZEBffFuncCoordinates.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffGraphicsCoordinateGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>

#include <cmath>

QZEBffFuncCoordinates::~QZEBffFuncCoordinates()
{
    dropGrid();
}

void QZEBffFuncCoordinates::dropGrid()
{
    if (!grid)
        return;
    // The scene must let go of the grid before it is deleted, or it would keep a dangling pointer.
    if (QZEBGraphicsEditorScene* own = editorScene())
        own->removeGroundItem(grid);
    delete grid;
    // The null pointer lets the destructor follow a removal without deleting the grid twice.
    grid = nullptr;
}

void QZEBffFuncCoordinates::showGrid(bool show)
{
    // An unchanged state returns before functionChanged is emitted, so a repeated call does not
    // set the widgets up again.
    if (show == bool(gridState & ActionChecked))
        return;
    if (grid) {
        grid->visible = show;
        grid->update();
    }
    gridState = show ? On : Off;
    if (QZEBGraphicsEditorScene* own = editorScene())
        emit own->functionChanged(this, false);
}

void QZEBffFuncCoordinates::showMouseMeter(bool show)
{
    if (show == bool(meterState & ActionChecked))
        return;
    setAttribute(show, AllMouseAttributes);
    meterState = show ? On : Off;
    if (QZEBGraphicsEditorScene* own = editorScene())
        emit own->functionChanged(this, false);
}

void QZEBffFuncCoordinates::setupActionGroup(bool remove)
{
    if (remove) {
        dropGrid();
        return;
    }
    if (!grid)
        grid = new QZEBffGraphicsCoordinateGrid;
    // The grid takes over the stored state: switched on before a removal, it is visible again
    // after the next installation.
    grid->visible = gridState & ActionChecked;
    if (QZEBGraphicsEditorScene* own = editorScene())
        own->addBackgroundItem(grid);
}

void QZEBffFuncCoordinates::setupWidgets(QMainWindow* window, bool remove)
{
    QAction* meterAction = createAction(this, QCoreApplication::translate("FN", "&Mouse Meter"),
                                        SLOT(showMouseMeter(bool)), meterState, remove, false);
    QAction* gridAction =
        createAction(this, QCoreApplication::translate("FN", "&Grid"), SLOT(showGrid(bool)), gridState, remove, false);
    for (QAction* a : {meterAction, gridAction})
        if (a)
            a->setIcon(QIcon(QStringLiteral(":/switch.png")));
    const QStringList path{QCoreApplication::translate("FN", "&View"), QCoreApplication::translate("FN", "C&oordinates")};
    QMenu* menu = findOrCreateMenu(window, path, remove);
    QToolBar* toolBar = findOrCreateToolBar(window, QStringLiteral("View"), remove);
    // Taking the actions out deletes them: they are made anew on install.
    for (QAction* a : {meterAction, gridAction})
        if (a && menu)
            addActionToMenu(menu, a, remove);
    for (QAction* a : {meterAction, gridAction})
        if (a && toolBar)
            addActionToToolBar(toolBar, a, remove);
    if (window)
        findOrCreateLabel(window, QStringLiteral("mousePositionLabel"), SIGNAL(mousePositionChanged(QString)),
                          meterState & ActionChecked, remove);
}

QString QZEBffFuncCoordinates::meterText(const QPointF& p)
{
    // Without a glyph the outline pair reads 0.0 0.0. For the scene point (2, -1) the text starts
    // with "2.000 -1.000 | 300.0 -150.0", the second pair being the first times ViewScale.
    const QPointF outline = glyphItem() ? sceneToOutline(p) : QPointF();
    return tr("%1 %2 | %3 %4 | %5 %6")
        .arg(p.x(), 0, 'f', 3)
        .arg(p.y(), 0, 'f', 3)
        .arg(p.x() * ViewScale, 0, 'f', 1)
        .arg(p.y() * ViewScale, 0, 'f', 1)
        .arg(outline.x(), 0, 'f', 1)
        .arg(outline.y(), 0, 'f', 1);
}

void QZEBffFuncCoordinates::meter(QGraphicsSceneMouseEvent* event)
{
    emit mousePositionChanged(meterText(event->scenePos()));
    // The meter only looks: the event goes on to the following tools.
    event->ignore();
}

// The four mouse events report alike, so a press or release refreshes the text even when the mouse
// has not moved.
void QZEBffFuncCoordinates::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) { meter(event); }
void QZEBffFuncCoordinates::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { meter(event); }
void QZEBffFuncCoordinates::mousePressEvent(QGraphicsSceneMouseEvent* event) { meter(event); }
void QZEBffFuncCoordinates::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) { meter(event); }
