/*
 * Passes events, item changes and paint requests on to the functions and ground items that belong
 * to the scene. Functions are QObject children, so functions() derives its list from the children,
 * and functionChanged tells windows and views when one comes or goes. Changes arrive from items in
 * item coordinates, widen the scene rectangle, cause a repaint and then reach the functions.
 * Ground items sit in two plain lists and point back to their scene, which deletes those still
 * listed when it is destroyed.
 */
#include "grapheditor/QZEBGraphicsEditorScene.h"

#include "grapheditor/QZEBGraphicsEditorFunction.h"
#include "grapheditor/QZEBGraphicsEditorGroundItem.h"
#include "grapheditor/QZEBGraphicsEditorItem.h"

#include <QAction>
#include <QActionGroup>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>

namespace {

// Width and height both positive.
bool isValidRect(const QRectF& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

} // namespace

QZEBGraphicsEditorScene::QZEBGraphicsEditorScene(QObject* parent) : QGraphicsScene(parent)
{
    // From here on the rectangle is set explicitly and no longer follows the
    // items by itself.
    extendSceneRectHere(QRectF(0, 0, 0, 0));
}

QZEBGraphicsEditorScene::~QZEBGraphicsEditorScene()
{
    // Functions leave with an announcement first, so that views and windows
    // still connected take down what the functions installed.
    removeAllFunctions();
    deleteGroundItems(backgroundItems);
    deleteGroundItems(foregroundItems);
}

QList<QZEBGraphicsEditorFunction*> QZEBGraphicsEditorScene::functions() const
{
    // Builds a new list on each call, so a loop over it is not disturbed when functions are added
    // or removed meanwhile.
    return findChildren<QZEBGraphicsEditorFunction*>();
}

void QZEBGraphicsEditorScene::addFunction(QZEBGraphicsEditorFunction* function)
{
    if (!function)
        return;
    // Leaving the old scene first announces the removal there. A function added again to the scene
    // it is already in goes through the same steps and ends up last, with a new number.
    if (function->scene)
        function->scene->removeFunction(function);
    function->setParent(this);
    function->scene = this;
    // Numbers only rise and are not reused: with 1 and 2 registered and 1 removed, the next
    // function gets 3. Parent, scene and number are set before the signal, because receivers build
    // control names from them.
    function->number = ++functionCount;
    function->setupActionGroup(false);
    emit functionChanged(function, false);
}

void QZEBGraphicsEditorScene::removeFunction(QZEBGraphicsEditorFunction* function)
{
    if (!function || function->parent() != this)
        return;
    // Announced while the function still has its scene and number: the
    // receivers find its controls by names built from them.
    emit functionChanged(function, true);
    function->setupActionGroup(true);
    function->number = 0;
    function->scene = nullptr;
    // Without a parent the function no longer dies with the scene; the caller has to keep or
    // delete it, as removeAllFunctions does.
    function->setParent(nullptr);
}

void QZEBGraphicsEditorScene::removeAllFunctions()
{
    for (QZEBGraphicsEditorFunction* function : functions()) {
        removeFunction(function);
        delete function;
    }
}

void QZEBGraphicsEditorScene::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    if (!item || item->scene() != this)
        return;
    // A rotated item turns rect into a slanted polygon, and the bounding rectangle covers all of
    // it: 10 by 10 turned by 45 degrees becomes about 14.1 by 14.1.
    const QRectF s = item->mapToScene(rect).boundingRect();
    extendSceneRect(s);
    update(s);
    notifyItemChanged(item, rect);
}

void QZEBGraphicsEditorScene::notifyItemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    for (QZEBGraphicsEditorFunction* function : functions())
        function->itemChanged(item, rect);
}

void QZEBGraphicsEditorScene::addItemAndNotify(QZEBGraphicsEditorItem* item)
{
    if (!item)
        return;
    // Added before the report, since itemChanged ignores an item whose scene is not this one.
    addItem(item);
    itemChanged(item, item->boundingRect());
}

// The overridable entry to the growing. The constructor calls extendSceneRectHere directly,
// because a virtual call made there would not reach an override in a derived class.
void QZEBGraphicsEditorScene::extendSceneRect(const QRectF& rect)
{
    extendSceneRectHere(rect);
}

void QZEBGraphicsEditorScene::extendSceneRectHere(const QRectF& rect)
{
    QRectF s = sceneRect();
    // Two valid rectangles are united: (0, 0, 1, 1) with (-5, 2, 10, 3) gives (-5, 0, 10, 5). An
    // empty rect leaves a valid scene rectangle as it is.
    if (isValidRect(s)) {
        if (isValidRect(rect))
            s = s.united(rect);
    } else {
        s = rect;
    }
    // Qt takes a null rectangle in setSceneRect as a wish to follow the items again. The 1 by 1
    // fallback prevents that, and it is what the constructor's empty rectangle turns into.
    if (!isValidRect(s))
        s = QRectF(0, 0, 1, 1);
    setSceneRect(s);
}

void QZEBGraphicsEditorScene::addBackgroundItem(QZEBGraphicsEditorGroundItem* item)
{
    if (!item)
        return;
    // Also covers an item already listed in this scene: it leaves both lists first, so it is never
    // listed twice and can move from foreground to background.
    if (item->scene)
        item->scene->removeGroundItem(item);
    backgroundItems.append(item);
    item->scene = this;
}

void QZEBGraphicsEditorScene::addForegroundItem(QZEBGraphicsEditorGroundItem* item)
{
    if (!item)
        return;
    if (item->scene)
        item->scene->removeGroundItem(item);
    foregroundItems.append(item);
    item->scene = this;
}

void QZEBGraphicsEditorScene::removeGroundItem(QZEBGraphicsEditorGroundItem* item)
{
    if (!item)
        return;
    // The item does not record which list holds it, so both are searched; removeOne does nothing
    // where it is absent. The item is not deleted and passes to the caller.
    backgroundItems.removeOne(item);
    foregroundItems.removeOne(item);
    if (item->scene == this)
        item->scene = nullptr;
}

void QZEBGraphicsEditorScene::deleteGroundItems(GroundItems& items)
{
    // Taken out of the list first: a ground item leaves its scene's lists
    // when it is destroyed.
    const GroundItems doomed = std::exchange(items, GroundItems());
    for (QZEBGraphicsEditorGroundItem* item : doomed) {
        if (!item)
            continue;
        item->scene = nullptr;
        delete item;
    }
}

void QZEBGraphicsEditorScene::paintGroundItems(const GroundItems& items, QZEBGraphicsEditorView* view,
                                               QPainter* painter, const QRectF& exposed)
{
    // Painted in list order, so an item added later covers an earlier one.
    for (QZEBGraphicsEditorGroundItem* item : items) {
        if (item && item->visible)
            item->paint(painter, exposed, view);
    }
}

QGraphicsView* QZEBGraphicsEditorScene::viewOfEvent(QGraphicsSceneMouseEvent* event) const
{
    if (!event || !event->widget())
        return nullptr;
    for (QGraphicsView* view : views()) {
        // For mouse events Qt names the viewport, not the view, as the widget, so the viewports
        // are compared.
        if (view->viewport() == event->widget())
            return view;
    }
    return nullptr;
}

// Maps a square of that many pixels into the scene and takes its width: on a view scaled by 2, 10
// pixels give 5 scene units. Without a view the pixel count itself is returned, as if the scale
// were 1.
double QZEBGraphicsEditorScene::pixelsToScene(QGraphicsSceneMouseEvent* event, int pixels) const
{
    if (pixels == 0)
        return 0;
    QGraphicsView* view = viewOfEvent(event);
    if (!view)
        return pixels;
    return view->mapToScene(QRect(0, 0, pixels, pixels)).boundingRect().width();
}

void QZEBGraphicsEditorScene::toggleGroupAction(QAction* action)
{
    // An action that was just switched off returns here, so a group that is not exclusive can have
    // no checked action at all, but at most one after a call with a checked action.
    if (!action || !action->isChecked() || !action->actionGroup())
        return;
    for (QAction* other : action->actionGroup()->actions()) {
        if (other != action)
            other->setChecked(false);
    }
}

template <typename Event, typename Handler>
bool QZEBGraphicsEditorScene::offerToFunctions(Event* event, int bit, Handler handler)
{
    // Qt may deliver the event already marked as accepted. Clearing the mark first means that an
    // accepted event after a handler was taken by that very function.
    event->ignore();
    for (QZEBGraphicsEditorFunction* function : functions()) {
        if (function->eventAttributes() & bit) {
            (function->*handler)(event);
            if (event->isAccepted())
                return true;
        }
    }
    return false;
}

// A key event taken by a function goes no further; mouse events always reach
// QGraphicsScene too, so items and its own selection and grabbing see them.
void QZEBGraphicsEditorScene::keyPressEvent(QKeyEvent* event)
{
    if (!offerToFunctions(event, QZEBGraphicsEditorFunction::KeyPressAttribute,
                          &QZEBGraphicsEditorFunction::keyPressEvent))
        QGraphicsScene::keyPressEvent(event);
}

void QZEBGraphicsEditorScene::keyReleaseEvent(QKeyEvent* event)
{
    if (!offerToFunctions(event, QZEBGraphicsEditorFunction::KeyReleaseAttribute,
                          &QZEBGraphicsEditorFunction::keyReleaseEvent))
        QGraphicsScene::keyReleaseEvent(event);
}

void QZEBGraphicsEditorScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    offerToFunctions(event, QZEBGraphicsEditorFunction::MousePressAttribute,
                     &QZEBGraphicsEditorFunction::mousePressEvent);
    QGraphicsScene::mousePressEvent(event);
}

void QZEBGraphicsEditorScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    offerToFunctions(event, QZEBGraphicsEditorFunction::MouseMoveAttribute,
                     &QZEBGraphicsEditorFunction::mouseMoveEvent);
    QGraphicsScene::mouseMoveEvent(event);
}

void QZEBGraphicsEditorScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    offerToFunctions(event, QZEBGraphicsEditorFunction::MouseReleaseAttribute,
                     &QZEBGraphicsEditorFunction::mouseReleaseEvent);
    QGraphicsScene::mouseReleaseEvent(event);
}

void QZEBGraphicsEditorScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    offerToFunctions(event, QZEBGraphicsEditorFunction::MouseDoubleClickAttribute,
                     &QZEBGraphicsEditorFunction::mouseDoubleClickEvent);
    QGraphicsScene::mouseDoubleClickEvent(event);
}
