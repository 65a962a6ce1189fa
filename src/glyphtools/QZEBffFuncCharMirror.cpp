/*
 * Reflects the selected points about the middle of their bounds, in the axis chosen by the tool or
 * its dock. The action switches the tool on and the dock's button runs the edit. The selection
 * mode ties them together: switching on raises a point selection to contours, and a later change
 * back to points unchecks the action. The dock is shown while the action is checked and is given
 * the current axis and executable state before its signals are connected. The undo text follows
 * the axis.
 */
#include "glyphtools/QZEBffFuncCharMirror.h"

#include "glyphtools/QZEBffFuncCharSimpleTool.h"
#include "glyphtools/QZEBffMirrorDockWidget.h"
#include "glyphtools/outlineEditHelpers.h"
#include "glyphtools/toolDock.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>

QZEBffFuncCharMirror::QZEBffFuncCharMirror(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                           QObject* parent)
    : QZEBffCharacterFunction(item, scene, parent)
{
    editUndoText = undoTextOf(axisDirection);
}

void QZEBffFuncCharMirror::init()
{
    axisDirection = LeftRight;
    action = createAction(this, QCoreApplication::translate("FN", "Mirror"), SLOT(activateFunction(bool)),
                          ActionCheckable, false, true);
    if (action)
        action->setIcon(QIcon(QStringLiteral(":/mirror.png")));
    editUndoText = undoTextOf(axisDirection);
}

QString QZEBffFuncCharMirror::undoTextOf(long direction)
{
    switch (direction) {
    case LeftRight:
        return tr("mirror left to right");
    case TopBottom:
        return tr("mirror top to bottom");
    case Both:
        return tr("mirror top left to bottom right");
    default:
        return tr("mirror");
    }
}

void QZEBffFuncCharMirror::setAxisDirection(long direction)
{
    // Setting the same axis again ends here, so the signal to the dock and the dock's signal back
    // do not chase each other.
    if (direction == axisDirection)
        return;
    axisDirection = direction;
    // The text is renewed before the signal goes out, so a receiver that runs the edit at once
    // records the step under the new axis.
    editUndoText = undoTextOf(direction);
    emit AxisDirectionChanged(direction);
}

void QZEBffFuncCharMirror::activateFunction(bool on)
{
    // Modes up to points are raised to contours; contours and anything above them are left as they
    // are.
    if (on && outlineSelectionMode() <= OutlineSelectPoints)
        setOutlineSelectionMode(OutlineSelectContours, true);
    if (QZEBGraphicsEditorScene* own = editorScene())
        emit own->functionChanged(this, false);
}

void QZEBffFuncCharMirror::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffCharacterFunction::itemChanged(item, rect);
    // Changes of other items are of no interest, nor are changes while the tool is off. For the
    // edited glyph the tool either switches itself off, when the mode has fallen below contours,
    // or reports its executable state anew, since the selection may have changed.
    if (!item || item != static_cast<QZEBGraphicsEditorItem*>(glyphItem()) || !action || !action->isChecked())
        return;
    if (outlineSelectionMode() < OutlineSelectContours)
        action->setChecked(false);
    else
        emit executableChanged(executable());
}

void QZEBffFuncCharMirror::setupActionGroup(bool remove)
{
    joinActionGroup(action, QString::fromLatin1(QZEBffFuncCharSimpleTool::transformationGroupName), remove);
}

void QZEBffFuncCharMirror::setupWidgets(QMainWindow* window, bool remove)
{
    const QStringList path{
        QCoreApplication::translate("FN", QZEBffFuncCharSimpleTool::transformationMenuTitle)};
    if (QMenu* menu = findOrCreateMenu(window, path, remove))
        addActionToMenu(menu, action, remove);
    if (QToolBar* toolBar =
            findOrCreateToolBar(window, QString::fromLatin1(QZEBffFuncCharSimpleTool::characterToolBarName), remove))
        addActionToToolBar(toolBar, action, remove);
    if (!window)
        return;
    const QString title = QCoreApplication::translate("FN", "Mirror");
    const QString name = elementName(title, false);
    const bool wanted = action && action->isChecked() && !remove;
    auto* dock = placeToolDock<QZEBffMirrorDockWidget>(this, window, title, name, wanted);
    if (!dock)
        return;
    // A dock placed now knows neither the axis nor whether the tool can run, and the signals
    // connected below report later changes only.
    dock->setMirrorAxis(axisDirection);
    dock->enableExecButton(executable());
    connect(dock, &QZEBffMirrorDockWidget::axis_direction_changed, this, &QZEBffFuncCharMirror::setAxisDirection);
    connect(dock, &QZEBffMirrorDockWidget::execButtonClicked, this, &QZEBffCharacterFunction::executeEditOutline);
    connect(this, &QZEBffFuncCharMirror::AxisDirectionChanged, dock, &QZEBffMirrorDockWidget::setMirrorAxis);
    connect(this, &QZEBGraphicsEditorFunction::executableChanged, dock, &QZEBffMirrorDockWidget::enableExecButton);
}

QZEBffOutline* QZEBffFuncCharMirror::editOutline(QZEBffOutline* outline)
{
    // A run that moves nothing records no undo step.
    if (!canEditSelection(outline) || axisDirection < LeftRight || axisDirection > Both)
        return nullptr;
    PXB_BUFFER* buffer = outline->buffer();
    // Taken before the first point moves, because finishPointEdit needs the bearing of the
    // unmirrored outline.
    const KeptBearing kept = keepBearingBefore(buffer);
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    outline->selectionBounds(&xMin, &xMax, &yMin, &yMax);
    // Twice the centre, so a reflection is a single subtraction. For a selection from 100 to 300
    // the sum is 400: the point at 100 goes to 300, the one at 250 to 150, and the bounds stay the
    // same.
    const float sx = float(xMin + xMax);
    const float sy = float(yMin + yMax);
    const int32_t* mask = outline->selectedPointMask();
    const int n = pxb_point_count(buffer);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (!mask[i])
            continue;
        any = true;
        // The axis is a set of bits: Both is 3, which holds LeftRight (1) and TopBottom (2), so
        // such a point passes both tests and is turned about the centre.
        if (axisDirection & LeftRight)
            buffer->x[i] = sx - buffer->x[i];
        if (axisDirection & TopBottom)
            buffer->y[i] = sy - buffer->y[i];
    }
    if (!any)
        return nullptr;
    finishPointEdit(outline, kept);
    return outline;
}
