#include "glyphtools/QZEBffFuncCharQuickMode.h"

#include "glyphtools/QZEBffFuncCharSimpleTool.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphview/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>

#include <cmath>

QZEBffFuncCharQuickMode::QZEBffFuncCharQuickMode(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QZEBffFuncCharTransform(item, scene, parent)
{
}

QZEBffFuncCharQuickMode::~QZEBffFuncCharQuickMode()
{
    pxb_delete(&dragStartBuffer);
}

void QZEBffFuncCharQuickMode::init()
{
    dragging = false;
    dragOutline = nullptr;
    shiftSmoothAction = createAction(this, QCoreApplication::translate("FN", "Shift Smooth"),
                                     SLOT(updateActivity()), ActionCheckable, false, true);
    shiftSmoothAction->setIcon(QIcon(QStringLiteral(":/shiftsmooth.png")));
    quickModeAction = createAction(this, QCoreApplication::translate("FN", "Quick Mode"), SLOT(updateActivity()),
                                   ActionCheckable | ActionChecked, false, true);
    quickModeAction->setIcon(QIcon(QStringLiteral(":/quickmode.png")));
    updateActivity();
}

int QZEBffFuncCharQuickMode::currentShiftMode() const
{
    return shiftSmoothAction && shiftSmoothAction->isChecked() ? 1 : 0;
}

void QZEBffFuncCharQuickMode::updateActivity()
{
    const bool smooth = shiftSmoothAction && shiftSmoothAction->isChecked();
    const bool active = smooth || (quickModeAction && quickModeAction->isChecked());
    setAttribute(active, AllMouseAttributes | KeyPressAttribute);
    limitSelectionMode(OutlineSelectPoints, smooth ? OutlineSelectPoints : OutlineSelectCharacter);
}

void QZEBffFuncCharQuickMode::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffFuncCharTransform::itemChanged(item, rect);
    if (item && item == static_cast<QZEBGraphicsEditorItem*>(glyphItem()) && shiftSmoothAction
        && shiftSmoothAction->isChecked() && outlineSelectionMode() != OutlineSelectPoints)
        shiftSmoothAction->setChecked(false);
}

void QZEBffFuncCharQuickMode::setupActionGroup(bool remove)
{
    const QString group = QString::fromLatin1(QZEBffFuncCharSimpleTool::transformationGroupName);
    joinActionGroup(shiftSmoothAction, group, remove);
    joinActionGroup(quickModeAction, group, remove);
}

void QZEBffFuncCharQuickMode::setupWidgets(QMainWindow* window, bool remove)
{
    QMenu* menu = findOrCreateMenu(
        window, QStringList{QCoreApplication::translate("FN", QZEBffFuncCharSimpleTool::transformationMenuTitle)},
        remove);
    QToolBar* toolBar =
        findOrCreateToolBar(window, QString::fromLatin1(QZEBffFuncCharSimpleTool::characterToolBarName), remove);
    for (QAction* a : {shiftSmoothAction, quickModeAction}) {
        if (menu && a)
            addActionToMenu(menu, a, remove);
    }
    for (QAction* a : {shiftSmoothAction, quickModeAction}) {
        if (toolBar && a)
            addActionToToolBar(toolBar, a, remove);
    }
}

QZEBffOutline* QZEBffFuncCharQuickMode::setItemOutline(QZEBffOutline* outline)
{
    QZEBffCharacterItem* item = glyphItem();
    if (!item)
        return nullptr;
    item->setOutline(outline);
    item->repaintItem();
    item->updateOutline();
    return item->status == QZEBffCharacter::StatusShown ? item->outline : nullptr;
}

void QZEBffFuncCharQuickMode::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::NoModifier) {
        dragging = true;
        return;
    }
    const bool quick = quickModeAction && quickModeAction->isChecked();
    if (quick && modifiers == Qt::ControlModifier)
        changePointLabelAt(event->scenePos());
    else if (quick && modifiers == (Qt::ControlModifier | Qt::AltModifier))
        insertPointAt(event->scenePos());
    else
        event->ignore();
}

void QZEBffFuncCharQuickMode::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!dragging || !(event->buttons() & Qt::LeftButton))
        return;
    QPointF p = event->scenePos();
    const QPointF q = event->buttonDownScenePos(Qt::LeftButton);
    if (event->modifiers() & Qt::ShiftModifier) {
        if (std::fabs(p.x() - q.x()) >= std::fabs(p.y() - q.y()))
            p.setY(q.y());
        else
            p.setX(q.x());
    }
    if (!dragOutline) {
        shiftMode = currentShiftMode();
        dragOutline = beginEditOutline(shiftMode == 1 ? tr("shift smooth") : tr("mouse move"));
        if (!dragOutline)
            return;
        dragStartBuffer = pxb_clone(dragOutline->buffer());
    }
    setMatrix(QZEBMatrix(1, 0, 0, 1, p.x() - q.x(), p.y() - q.y()));
    shiftMode = currentShiftMode();
    // Every move starts again from the points as they were at the press,
    // so rounding never builds up.
    if (dragStartBuffer)
        pxb_copy(dragOutline->buffer(), dragStartBuffer);
    QZEBffOutline* moved = editOutline(dragOutline);
    if (!moved) {
        // Back at the start (or refused): the restored points stand.
        dragOutline->updateBezierData();
        moved = dragOutline;
    }
    dragOutline = setItemOutline(moved);
}

void QZEBffFuncCharQuickMode::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging)
        return;
    if (dragOutline) {
        // A drag that ends where it began changes nothing and keeps no step.
        const bool moved = !dragStartBuffer || pxb_compare(dragStartBuffer, dragOutline->buffer()) != 0;
        endEditOutline(moved ? dragOutline : nullptr);
        pxb_delete(&dragStartBuffer);
        dragOutline = nullptr;
    }
    dragging = false;
}

void QZEBffFuncCharQuickMode::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down)
        return;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier && modifiers != Qt::AltModifier)
        return;
    QZEBffOutline* outline = currentOutline();
    if (!outline || outline->currentSelection().isEmpty())
        return;
    const double k = modifiers == Qt::ShiftModifier ? 10 : modifiers == Qt::AltModifier ? 0.1 : 1;
    const QZEBffCharTransform& t = glyphItem()->glyphTransform();
    const double dx = t.ux != 0 ? k * t.sx / t.ux : 0;
    const double dy = t.uy != 0 ? k * t.sy / t.uy : 0;
    QPointF step;
    switch (key) {
    case Qt::Key_Left:
        step = {-dx, 0};
        editUndoText = tr("key move left");
        break;
    case Qt::Key_Up:
        step = {0, dy};
        editUndoText = tr("key move up");
        break;
    case Qt::Key_Right:
        step = {dx, 0};
        editUndoText = tr("key move right");
        break;
    default:
        step = {0, -dy};
        editUndoText = tr("key move down");
        break;
    }
    if (step.isNull()) {
        editUndoText.clear();
        return;
    }
    setMatrix(QZEBMatrix(1, 0, 0, 1, step.x(), step.y()));
    shiftMode = currentShiftMode();
    if (QZEBffOutline* edited = beginEditOutline(editUndoText))
        endEditOutline(editOutline(edited));
    event->accept();
    editUndoText.clear();
}
