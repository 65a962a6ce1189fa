/*
 * Transforms the selected outline by a matrix, either through one-shot actions or interactively in
 * a scale, rotate or affine mode. The mode is the central state: switchMode changes it,
 * updateTemplate rebuilds the draggable frame to suit it, and setupWidgets brings the actions and
 * the matching dock into line. Dragging the frame feeds setMatrix, and matrixChanged feeds the
 * frame. Applying goes through applyWithText, which wraps the edit between beginEditOutline and
 * endEditOutline. A change of the glyph makes itemChanged rebuild the frame or leave the mode.
 */
#include "glyphtools/QZEBffFuncCharAffineTransform.h"

#include "glyphtools/QZEBffAffineDockWidget.h"
#include "glyphtools/QZEBffFuncCharSimpleTool.h"
#include "glyphtools/QZEBffRotateDockWidget.h"
#include "glyphtools/QZEBffScaleDockWidget.h"
#include "grapheditor/QZEBAffineTemplate.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBGraphicsEditorView.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphmodel/QZEBOutlineSelection.h"
#include "glyphmodel/QZEBffMatrixTests.h"

#include <QAction>
#include <QGraphicsSceneMouseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>

#include <cmath>

QZEBffFuncCharAffineTransform::QZEBffFuncCharAffineTransform(QZEBffCharacterItem* item,
                                                             QZEBGraphicsEditorScene* scene, QObject* parent)
    : QZEBffFuncCharTransform(item, scene, parent)
{
    connect(this, &QZEBffFuncCharTransform::matrixChanged, this, &QZEBffFuncCharAffineTransform::setTemplateMatrix);
}

QZEBffFuncCharAffineTransform::~QZEBffFuncCharAffineTransform()
{
    // The frame is held by a raw pointer, so it is taken out of the scene and deleted here.
    removeTemplate();
}

void QZEBffFuncCharAffineTransform::init()
{
    mode = NoMode;
    // The texts are only marked for translation at the calls and translated here, so both places
    // must use the context "FN".
    auto make = [this](const char* text, const char* icon, const char* slot, bool checkable) {
        QAction* a = createAction(this, QCoreApplication::translate("FN", text), slot,
                                  checkable ? ActionCheckable : 0, false, true);
        a->setIcon(QIcon(QString::fromLatin1(icon)));
        return a;
    };
    turnLeftAction = make(QT_TRANSLATE_NOOP("FN", "Turn &Left"), ":/hammer.png", SLOT(turnLeft()), false);
    turnRightAction = make(QT_TRANSLATE_NOOP("FN", "Turn &Right"), ":/hammer.png", SLOT(turnRight()), false);
    stretchAction = make(QT_TRANSLATE_NOOP("FN", "S&tretch"), ":/hammer.png", SLOT(stretch()), false);
    shrinkAction = make(QT_TRANSLATE_NOOP("FN", "S&hrink"), ":/hammer.png", SLOT(shrink()), false);
    scaleModeAction =
        make(QT_TRANSLATE_NOOP("FN", "&Scale Mode"), ":/scale.png", SLOT(activateScaleMode(bool)), true);
    rotateModeAction =
        make(QT_TRANSLATE_NOOP("FN", "&Rotate Mode"), ":/rotate.png", SLOT(activateRotateMode(bool)), true);
    affineModeAction = make(QT_TRANSLATE_NOOP("FN", "&Affine Transformation Mode"), ":/affine.png",
                            SLOT(activateAffineMode(bool)), true);
    updateActions();
}

void QZEBffFuncCharAffineTransform::updateActions()
{
    const bool enable = selectionModeIn(OutlineSelectPoints, OutlineSelectCharacter, true);
    for (QAction* a : {scaleModeAction, rotateModeAction, affineModeAction, turnLeftAction, turnRightAction,
                       stretchAction, shrinkAction})
        if (a)
            a->setEnabled(enable);
}

void QZEBffFuncCharAffineTransform::applyWithText(const QString& undoText)
{
    editUndoText = undoText;
    // A null outline means that no edit was begun, and then endEditOutline must not be called
    // either.
    if (QZEBffOutline* outline = beginEditOutline(editUndoText))
        endEditOutline(editOutline(outline));
    editUndoText.clear();
}

void QZEBffFuncCharAffineTransform::oneShot(const QString& undoText, const QZEBMatrix& m)
{
    // applyWithText takes no matrix, so the selection is limited and the matrix set before it
    // runs.
    limitSelectionMode(OutlineSelectContours, OutlineSelectCharacter);
    setMatrix(m);
    applyWithText(undoText);
}

void QZEBffFuncCharAffineTransform::turnLeft()
{
    oneShot(tr("turn left 30 degree"), rotateMatrix(30));
}

void QZEBffFuncCharAffineTransform::turnRight()
{
    // Left and right differ only in the sign of the angle.
    oneShot(tr("turn right 30 degree"), rotateMatrix(-30));
}

void QZEBffFuncCharAffineTransform::stretch()
{
    oneShot(tr("stretch to 125%"), scaleMatrix(1.25, 1.25));
}

void QZEBffFuncCharAffineTransform::shrink()
{
    // 0.8 is the inverse of 1.25 (1.25 * 0.8 = 1), so a shrink cancels the factor of a stretch.
    oneShot(tr("shrink to 80%"), scaleMatrix(0.8, 0.8));
}

void QZEBffFuncCharAffineTransform::transform()
{
    // The mode selects only the undo text; the edit itself takes the same path in each case.
    switch (mode) {
    case ScaleMode:
        applyWithText(tr("scale"));
        break;
    case RotateMode:
        applyWithText(tr("rotate"));
        break;
    case AffineMode:
        applyWithText(tr("affine transformation"));
        break;
    default:
        applyWithText(tr("matrix transformation"));
        break;
    }
}

void QZEBffFuncCharAffineTransform::transformAndReset()
{
    transform();
    // Back to the identity, so that the next application does not repeat this transformation.
    setMatrix(QZEBMatrix());
}

void QZEBffFuncCharAffineTransform::switchMode(int value, bool on)
{
    // Returns if the mode is already as asked. This also ignores the late switching off of another
    // mode: if rotate mode is active and activateScaleMode(false) arrives, false == false holds
    // and rotate mode stays on.
    if (on == (mode == value))
        return;
    mode = on ? value : NoMode;
    // Affine mode needs at least whole contours selected, whereas the other two also work with
    // selected points.
    if (on && value == AffineMode)
        limitSelectionMode(OutlineSelectContours, OutlineSelectCharacter);
    updateTemplate();
}

void QZEBffFuncCharAffineTransform::activateScaleMode(bool on) { switchMode(ScaleMode, on); }
void QZEBffFuncCharAffineTransform::activateRotateMode(bool on) { switchMode(RotateMode, on); }
void QZEBffFuncCharAffineTransform::activateAffineMode(bool on) { switchMode(AffineMode, on); }

void QZEBffFuncCharAffineTransform::setTemplateMatrix(const QZEBMatrix& m)
{
    if (affineTemplate)
        affineTemplate->setItemMatrix(m);
}

void QZEBffFuncCharAffineTransform::removeTemplate()
{
    if (!affineTemplate)
        return;
    // What the frame shows is the matrix the mode change starts from.
    matrix = affineTemplate->itemMatrix();
    // The views get their default cursor back, since the frame that steers the cursor is going
    // away. removeItem returns ownership of the frame to this tool, which then deletes it.
    if (QGraphicsScene* own = affineTemplate->scene()) {
        for (QGraphicsView* view : own->views())
            view->unsetCursor();
        own->removeItem(affineTemplate);
    }
    delete affineTemplate;
    // A null pointer is how the other methods recognise that there is no frame.
    affineTemplate = nullptr;
}

void QZEBffFuncCharAffineTransform::updateTemplate()
{
    // Has to come first: it copies the old frame's matrix into the member that the switch below
    // adapts to the new mode.
    removeTemplate();

    // The matrix kept for the mode: a scale keeps its scaling and offsets,
    // a rotation its angle about the new selection's centre.
    switch (mode) {
    case ScaleMode: {
        double sx = 1, sy = 1, dx = 0, dy = 0;
        // A matrix of (2, 0, 0, 3, 10, 20) is kept as it is, but one with a 30 degree rotation is
        // no pure scaling and is replaced by the identity.
        matrix = isScaleAndTranslation(matrix.toTransform(), &sx, &sy, &dx, &dy) ? QZEBMatrix(sx, 0, 0, sy, dx, dy)
                                                                                  : QZEBMatrix();
        break;
    }
    case RotateMode: {
        double radians = 0, cx = 0, cy = 0;
        // The angle is turned into degrees for rotateMatrix, for example 0.5236 radians into 30.
        // The old centre in cx and cy is deliberately not passed on. A matrix that is no rotation
        // starts at 0 degrees.
        matrix = isRotation(matrix.toTransform(), &radians, &cx, &cy)
                     ? rotateMatrix(radians * 180 / 3.141592653589793)
                     : rotateMatrix(0);
        break;
    }
    // An affine frame can show any matrix, so nothing is dropped.
    case AffineMode:
        break;
    default:
        matrix = QZEBMatrix();
        break;
    }
    QZEBGraphicsEditorScene* own = editorScene();
    // Without a mode, a scene or a glyph item the pointer stays null, and the mouse attributes are
    // switched off below.
    if (mode != NoMode && own && glyphItem()) {
        const int kind = mode == ScaleMode    ? QZEBAffineTemplate::ScaleFrame
                         : mode == RotateMode ? QZEBAffineTemplate::RotateFrame
                                              : QZEBAffineTemplate::AffineFrame;
        affineTemplate = new QZEBAffineTemplate(glyphItem(), kind);
        affineTemplate->setItemMatrix(matrix);
        affineTemplate->setZValue(3000);
        own->addItem(affineTemplate);
        own->itemChanged(affineTemplate, affineTemplate->sceneBoundingRect());
    }
    setAttribute(affineTemplate != nullptr, AllMouseAttributes);
    if (own)
        emit own->functionChanged(this, false);
}

void QZEBffFuncCharAffineTransform::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (!affineTemplate)
        return;
    // Button and modifiers are remembered from the press, because the release handler decides by
    // them whether to apply the matrix.
    pressButton = event->button();
    pressModifiers = event->modifiers();
    affineTemplate->grabHandle(event->scenePos());
}

void QZEBffFuncCharAffineTransform::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (!affineTemplate)
        return;
    affineTemplate->updateCursors(event->scenePos());
    // The matrix is taken over only while a handle is held and dragHandle reports success; plain
    // hovering just updates the cursors.
    if (affineTemplate->dragMode != QZEBAffineTemplate::NoDrag && affineTemplate->dragHandle(event->scenePos()))
        setMatrix(affineTemplate->itemMatrix());
}

void QZEBffFuncCharAffineTransform::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (!affineTemplate)
        return;
    // The modifiers must match exactly, so a left drag with Ctrl and Shift together applies
    // nothing and only leaves the changed matrix. If both conditions hold, as with the right
    // button and Ctrl, the matrix is applied and also reset.
    const bool applyAndReset = pressButton == Qt::RightButton || pressModifiers == Qt::ShiftModifier;
    const bool applyOnly = pressButton == Qt::MiddleButton || pressModifiers == Qt::ControlModifier;
    // The drag state is cleared before transform(), which can cause itemChanged to delete this
    // very frame.
    affineTemplate->dragMode = QZEBAffineTemplate::NoDrag;
    pressButton = Qt::NoButton;
    pressModifiers = {};
    if ((applyAndReset || applyOnly) && executable() != 0) {
        // The glyph change rebuilds the frame: the pointer is dropped first.
        transform();
        if (applyAndReset)
            setMatrix(QZEBMatrix());
    }
}

void QZEBffFuncCharAffineTransform::setupActionGroup(bool remove)
{
    const QString group = QString::fromLatin1(QZEBffFuncCharSimpleTool::transformationGroupName);
    for (QAction* a : {scaleModeAction, rotateModeAction, affineModeAction})
        joinActionGroup(a, group, remove);
    // Removing the tool also ends its mode; updateTemplate then takes the frame away and resets
    // the matrix.
    if (remove && mode != NoMode) {
        mode = NoMode;
        updateTemplate();
    }
}

void QZEBffFuncCharAffineTransform::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffFuncCharTransform::itemChanged(item, rect);
    // Only changes of the glyph count. Reacting to the frame's own changes would rebuild it again
    // and again.
    if (item == static_cast<QZEBGraphicsEditorItem*>(glyphItem()) && mode != NoMode) {
        const int before = mode;
        if (mode == AffineMode)
            activateAffineMode(selectionModeIn(OutlineSelectContours, OutlineSelectCharacter, true));
        else
            switchMode(mode, selectionModeIn(OutlineSelectPoints, OutlineSelectCharacter, true));
        // If the selection still suits the mode, the calls above return early and the frame has to
        // be rebuilt here for the changed glyph. If not, switchMode has already set the mode to
        // none and updated the frame.
        if (mode == before)
            updateTemplate();
    }
    updateActions();
}

void QZEBffFuncCharAffineTransform::setupWidgets(QMainWindow* window, bool remove)
{
    if (!remove) {
        // The mode is already set at this point, so a slot started by setChecked finds nothing to
        // do in switchMode.
        for (auto [a, value] : {std::pair{scaleModeAction, int(ScaleMode)}, std::pair{rotateModeAction, int(RotateMode)},
                                std::pair{affineModeAction, int(AffineMode)}})
            if (a && a->isChecked() != (mode == value))
                a->setChecked(mode == value);
    }
    const QStringList path{
        QCoreApplication::translate("FN", QZEBffFuncCharSimpleTool::transformationMenuTitle)};
    QMenu* menu = findOrCreateMenu(window, path, remove);
    QToolBar* toolBar =
        findOrCreateToolBar(window, QString::fromLatin1(QZEBffFuncCharSimpleTool::characterToolBarName), remove);
    for (QAction* a : {scaleModeAction, rotateModeAction, affineModeAction})
        if (a && menu)
            addActionToMenu(menu, a, remove);
    for (QAction* a : {scaleModeAction, rotateModeAction, affineModeAction})
        if (a && toolBar)
            addActionToToolBar(toolBar, a, remove);
    if (window) {
        struct Kind {
            const char* title;
            int mode;
        };
        static const Kind kinds[] = {{QT_TRANSLATE_NOOP("FN", "Scale"), ScaleMode},
                                     {QT_TRANSLATE_NOOP("FN", "Rotate"), RotateMode},
                                     {QT_TRANSLATE_NOOP("FN", "Affine Transformation"), AffineMode}};
        for (const Kind& kind : kinds) {
            const QString title = QCoreApplication::translate("FN", kind.title);
            const QString name = elementName(title, false);
            auto* dock = window->findChild<QZEBffTransformDockWidget*>(name);
            // Docks of the modes not in use are deleted, so at most the active mode's dock
            // remains. Deleting null is harmless when there was none.
            if (mode != kind.mode || remove) {
                delete dock;
                continue;
            }
            if (!dock) {
                if (kind.mode == ScaleMode)
                    dock = new QZEBffScaleDockWidget(title, window);
                else if (kind.mode == RotateMode)
                    dock = new QZEBffRotateDockWidget(title, window);
                else
                    dock = new QZEBffAffineDockWidget(title, window);
                // The name must be the one searched for above, or the next call would create a
                // second dock.
                dock->setObjectName(name);
                window->addDockWidget(Qt::RightDockWidgetArea, dock);
                dock->show();
            }
            // This runs for a reused dock too. Connections in both directions are cut before the
            // dock is bound again, so those from an earlier call do not remain beside new ones.
            disconnect(this, nullptr, dock, nullptr);
            disconnect(dock, nullptr, nullptr, nullptr);
            dock->setFunction(this);
        }
    }
    updateActions();
}
