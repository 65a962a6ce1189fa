/*
 * Keeps a second, magnified view of the scene in a dock and centres it on the mouse.
 * mouseMoveEvent emits the scene position, which the dock's centerOn receives. The dock's toggle
 * action drives toggleMouseMoveActivity, so the tool's mouse move attribute follows whether the
 * dock is shown.
 */
#include "glyphtools/QZEBffFuncDockView.h"

#include "glyphtools/toolDock.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBGraphicsEditorView.h"
#include "grapheditor/QZEBffGraphicsEditorDockView.h"

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QMainWindow>

void QZEBffFuncDockView::setupWidgets(QMainWindow* window, bool remove)
{
    if (!window)
        return;
    const QString title = QCoreApplication::translate("FN", "Magnifying View");
    const QString name = elementName(title, false);
    auto* dock = placeToolDock<QZEBffGraphicsEditorDockView>(this, window, title, name, !remove,
                                                             [](QZEBffGraphicsEditorDockView* made) { made->setupView(); });
    if (!dock)
        return;
    if (auto* view = qobject_cast<QZEBGraphicsEditorView*>(dock->widget())) {
        view->setZoomFactor(Magnification);
        if (editorScene() && view->scene() != editorScene())
            view->setScene(editorScene());
    }
    connect(this, &QZEBffFuncDockView::mouseMoved, dock, &QZEBffGraphicsEditorDockView::centerOn);
    QAction* toggle = dock->toggleViewAction();
    // Dropping the earlier connection keeps a repeated set-up from calling the slot twice per
    // toggle.
    disconnect(toggle, nullptr, this, nullptr);
    connect(toggle, &QAction::toggled, this, &QZEBffFuncDockView::toggleMouseMoveActivity);
    // toggled reports later changes only, so the present state is applied by hand.
    toggleMouseMoveActivity(toggle->isChecked());
}

void QZEBffFuncDockView::toggleMouseMoveActivity(bool on)
{
    setAttribute(on, MouseMoveAttribute);
}

void QZEBffFuncDockView::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    emit mouseMoved(event->scenePos());
    // Ignoring the event lets the tools after this one still receive it.
    event->ignore();
}
