/*
 * Keeps a cross hairs item in the scene's foreground and moves it to each mouse position received.
 * The on state lives in the function, not in the item, so it outlasts removal from a scene and is
 * handed to the item made at the next setup.
 */
#include "grapheditor/QZEBFuncCrossHairs.h"

#include "grapheditor/QZEBEditorImages.h"
#include "grapheditor/QZEBGraphicsCrossHairs.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QToolBar>

namespace {

QString fn(const char* text)
{
    return QCoreApplication::translate("FN", text);
}

} // namespace

QZEBFuncCrossHairs::QZEBFuncCrossHairs(QZEBGraphicsEditorScene* scene) : QZEBGraphicsEditorFunction(scene) {}

QZEBFuncCrossHairs::~QZEBFuncCrossHairs()
{
    // Deleted while still in a scene the scene no longer reaches this
    // class's leaving code; the cross hairs leave the scene's lists as they go.
    delete crossHairs;
}

void QZEBFuncCrossHairs::activate(bool on)
{
    if (on == bool(state & Active))
        return;
    // Before setup there is no item to show; the state set below is then picked up by
    // setupActionGroup.
    if (crossHairs && crossHairs->isReady()) {
        crossHairs->visible = on;
        crossHairs->update();
    }
    // Mouse moves are requested only while the cross hairs are on.
    setAttribute(on, MouseMoveAttribute);
    state = on ? Checkable | Active : Checkable;
    if (QZEBGraphicsEditorScene* own = editorScene())
        emit own->functionChanged(this, false);
}

void QZEBFuncCrossHairs::setupActionGroup(bool remove)
{
    QZEBGraphicsEditorScene* own = editorScene();
    if (remove) {
        // The item leaves the scene before it is deleted, and the cleared pointer lets a later
        // setup create a new one.
        if (own && crossHairs)
            own->removeGroundItem(crossHairs);
        delete crossHairs;
        crossHairs = nullptr;
        return;
    }
    if (!crossHairs)
        crossHairs = new QZEBGraphicsCrossHairs;
    crossHairs->visible = state & Active;
    if (own && !own->foreground().contains(crossHairs))
        own->addForegroundItem(crossHairs);
}

void QZEBFuncCrossHairs::setupWidgets(QMainWindow* window, bool remove)
{
    // The state word doubles as the creation flags, so cross hairs already on give a checked
    // action.
    QAction* action = createAction(this, fn("Cross Hairs"), SLOT(activate(bool)), state, remove, false);
    if (action)
        action->setIcon(QZEBEditorImages::resourceIcon(QStringLiteral(":/switch.png")));
    QMenu* menu = findOrCreateMenu(window, {fn("&View"), fn("C&oordinates")}, remove);
    QToolBar* toolBar = findOrCreateToolBar(window, fn("View"), remove);
    addActionToMenu(menu, action, remove);
    addActionToToolBar(toolBar, action, remove);
}

void QZEBFuncCrossHairs::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // The move is only watched: it goes on to the functions after this one.
    if (crossHairs && crossHairs->isReady()) {
        crossHairs->position = event->scenePos();
        crossHairs->update();
    }
}
