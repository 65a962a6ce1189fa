/*
 * Resets the zoom and centres the view once for each newly shown glyph, and again on request.
 * fittedGlyph links the steps: itemChanged compares it with the current index and announces a
 * function change, and updateViewAttributes does the fitting and stores the index.
 */
#include "glyphtools/QZEBffFuncCharFitInView.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBGraphicsEditorView.h"
#include "grapheditor/QZEBffCharacterItem.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>

namespace {

// Show flags that widen the char box beyond the em box, and the em box's own.
constexpr int WideBoxFlags = 0x20 | 0x40;
constexpr int EmBoxFlag = 0x10;

} // namespace

QZEBffFuncCharFitInView::QZEBffFuncCharFitInView(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QZEBffCharacterFunction(item, scene, parent)
{
}

void QZEBffFuncCharFitInView::setupWidgets(QMainWindow* window, bool remove)
{
    QAction* reset =
        createAction(this, QCoreApplication::translate("FN", "&Reset"), SLOT(fitInView()), 0, remove, true);
    if (reset)
        reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    if (QMenu* menu = findOrCreateMenu(window, QStringList{QCoreApplication::translate("FN", "&View")}, remove))
        addActionToMenu(menu, reset, remove);
}

void QZEBffFuncCharFitInView::fitInView()
{
    QZEBGraphicsEditorScene* own = editorScene();
    if (!own || !glyphItem())
        return;
    // Clearing the mark makes the glyph count as not yet fitted; without it the notice below would
    // change nothing.
    fittedGlyph = -1;
    own->itemChanged(glyphItem(), glyphItem()->boundingRect());
}

void QZEBffFuncCharFitInView::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffCharacterFunction::itemChanged(item, rect);
    QZEBffCharacterItem* glyph = glyphItem();
    if (!item || item != static_cast<QZEBGraphicsEditorItem*>(glyph) || !editorScene())
        return;
    // With glyph 65 fitted, further edits of 65 pass silently and keep the user's zoom and scroll
    // position; switching to 66 asks for a new fit.
    if (fittedGlyph == -1 || fittedGlyph != int(glyph->charIndex))
        emit editorScene()->functionChanged(this, false);
}

void QZEBffFuncCharFitInView::updateViewAttributes(QZEBGraphicsEditorView* view, bool remove)
{
    QZEBffCharacterItem* glyph = glyphItem();
    if (remove || !glyph || !view || (fittedGlyph != -1 && fittedGlyph == int(glyph->charIndex)))
        return;
    view->setZoomFactor(1.0);
    // The box depends on the show flags, so they are changed just for the measurement and then
    // restored. Flags of 0x70, for example, become 0x10 meanwhile.
    const int flags = glyph->showFlags();
    glyph->setShowFlag(false, WideBoxFlags);
    glyph->setShowFlag(true, EmBoxFlag);
    const QRectF box = glyph->charBoxRect();
    glyph->setShowFlags(flags);
    view->centerOn(box.center());
    fittedGlyph = int(glyph->charIndex);
}
