/*
 * Helps the glyph tools with their actions, their background glyph, the review of changed glyphs
 * and the transformation frame. The review rests on findReviewGlyph, which merges the keys of the
 * scene's undo and redo stores with the glyphs the font reports as changed; reviewState repeats it
 * to collect flags, and loadReviewGlyph loads its hit. The matrices turn and scale about the
 * centre of the selection. replaceTemplate swaps the handle frame, carries its matrix over and
 * then announces the tool's new state through the scene.
 */
#include "grapheditor/QZEBffCharToolSupport.h"

#include "glyphmodel/QZEBffFont.h"
#include "glyphmodel/QZEBffMatrixTests.h"
#include "grapheditor/QZEBAffineTemplate.h"
#include "glyphmodel/QZEBffOutline.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharacterFunction.h"
#include "grapheditor/QZEBffCharacterItem.h"

#include <QAction>
#include <QGraphicsView>
#include <QCoreApplication>
#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;
// The handle frame lies above the glyph and every other item.
constexpr double FrameZ = 3000;
// Key not present in a store.
constexpr long long NoKey = -1;

QString fn(const char* text)
{
    return QCoreApplication::translate("FN", text);
}

// The step format of an action text: its mnemonic marks dropped, then the
// place for the step's text.
QString stepFormat(const char* text)
{
    return fn(text).remove(QLatin1Char('&')) + QStringLiteral(" %1");
}

// The nearest key after (before) start in a store's map.
long long neighbourKey(const QZEBGlyphHistoryStore& store, unsigned start, bool backward)
{
    // Strictly before or after start, which need not be a key itself: with keys 3, 7 and 9, start
    // 7 gives 3 backward and 9 forward.
    if (backward) {
        auto it = store.map.lower_bound(start);
        if (it == store.map.begin())
            return NoKey;
        return (--it)->first;
    }
    auto it = store.map.upper_bound(start);
    return it == store.map.end() ? NoKey : it->first;
}

// The nearer of two candidates in the walk's direction; a missing one
// (NoKey) gives way.
long long nearer(long long a, long long b, bool backward)
{
    // Missing candidates are sorted out before the comparison, since std::min(-1, 9) would pick
    // the -1.
    if (a == NoKey)
        return b;
    if (b == NoKey)
        return a;
    return backward ? std::max(a, b) : std::min(a, b);
}

bool holdsData(QZEBGlyphHistoryStore& store, unsigned glyph)
{
    return store.top(glyph)->count() > 0;
}

QPointF selectionCentre(QZEBffCharacterItem* item)
{
    return item ? item->selectionRect().center() : QPointF(0, 0);
}

} // namespace

void QZEBffCharToolSupport::updateUndoRedoTexts(QZEBffCharacterFunction* tool, QAction* undoAction,
                                                QAction* redoAction)
{
    if (!tool)
        return;
    if (undoAction) {
        undoAction->setText(tool->undoText(stepFormat("&Undo")));
        undoAction->setEnabled(tool->canUndo());
    }
    if (redoAction) {
        redoAction->setText(tool->redoText(stepFormat("Redo")));
        redoAction->setEnabled(tool->canRedo());
    }
}

void QZEBffCharToolSupport::updateSelectionActions(QZEBffCharacterFunction* tool, QAction* deleteAction,
                                                   QAction* cutAction, QAction* copyAction)
{
    bool selected = false;
    if (QZEBffCharacterItem* item = tool ? tool->glyphItem() : nullptr) {
        // Called before item->outline is read below. Without a tool or an item, selected stays
        // false and the actions are disabled.
        item->updateOutline();
        selected = item->status == QZEBffCharacter::StatusShown && item->outline
                   && !item->outline->currentSelection().isEmpty();
    }
    for (QAction* action : {deleteAction, cutAction, copyAction})
        if (action)
            action->setEnabled(selected);
}

// Adds up the horizontal measures and scales the sum by sx / ux: xMin 50, xMax 550, both bearings
// 50, xAdvance 0, sx 12 and ux 1000 give 600 * 12 / 1000 = 7.2. A ux of 0 gives 0 instead of a
// division by zero.
double QZEBffCharToolSupport::deviceAdvance(const QZEBffCharacter& glyph)
{
    const QZEBffCharTransform& t = glyph.transform;
    if (t.ux == 0)
        return 0;
    return (glyph.xMax - glyph.xMin + glyph.lsb + glyph.rsb + glyph.xAdvance) * t.sx / t.ux;
}

// The shift that brings the chosen feature of the background onto that of the edited glyph. With
// the edited box at x 10, width 100, and the background box at x 30, width 60, minimum x gives
// -20, maximum x gives 110 - 90 = 20, and centres give 60 - 60 = 0. Other modes leave the origins
// on each other.
double QZEBffCharToolSupport::backgroundOffset(const QZEBffCharacter& edited, const QZEBffCharacter& background,
                                               int mode)
{
    const QRectF e = edited.glyphBoxRect();
    const QRectF b = background.glyphBoxRect();
    switch (mode) {
    case MatchRightSideBearings:
        return deviceAdvance(edited) - deviceAdvance(background);
    case MatchMinimumX:
        return e.x() - b.x();
    case MatchMaximumX:
        return (e.x() + e.width()) - (b.x() + b.width());
    case MatchCenters:
        return (e.x() + e.width() / 2) - (b.x() + b.width() / 2);
    default:
        return 0;
    }
}

void QZEBffCharToolSupport::placeBackgroundCharacter(QZEBffCharacterItem* edited, QZEBffCharacterItem* background,
                                                     int mode)
{
    if (!edited || !background)
        return;
    const double dx = backgroundOffset(*edited, *background, mode);
    // A glyph with wild metrics must not throw the background item to
    // infinity.
    const QPointF p = edited->pos();
    background->setPos(p.x() + (std::isfinite(dx) ? dx : 0), p.y());
}

int QZEBffCharToolSupport::findReviewGlyph(QZEBffCharacterFunction* tool, unsigned start, bool backward,
                                           bool* hasUndo, bool* hasRedo, bool* modified)
{
    // Reset before the early returns, so a caller reads false rather than an old value when
    // nothing is found.
    for (bool* flag : {hasUndo, hasRedo, modified})
        if (flag)
            *flag = false;
    QZEBffCharacterItem* item = tool ? tool->glyphItem() : nullptr;
    QZEBGraphicsEditorScene* scene = tool ? tool->editorScene() : nullptr;
    if (!item || !scene || !item->font || item->fontIndex == unsigned(-1))
        return -1;
    QZEBffFont* font = item->font;
    const int position = font->validCharIndex(start, item->fontIndex);
    if (position == -1 || font->glyphCount(item->fontIndex) == 0)
        return -1;

    long long found = nearer(neighbourKey(scene->undoStore, start, backward),
                             neighbourKey(scene->redoStore, start, backward), backward);
    // The font is searched by position while the stores are keyed by glyph id, so a hit is
    // converted before the two are compared.
    long long edited = font->glyphChanged(item->fontIndex, unsigned(position), backward ? -1 : 1);
    if (edited != -1)
        edited = font->glyphIdOf(unsigned(edited), item->fontIndex);
    // A negative value from either call above means the font offers no candidate.
    if (edited < 0)
        edited = NoKey;
    // On a tie both name the same glyph.
    found = nearer(found, edited, backward);
    if (found == NoKey)
        return -1;

    const unsigned glyph = unsigned(found);
    if (hasUndo)
        *hasUndo = holdsData(scene->undoStore, glyph);
    if (hasRedo)
        *hasRedo = holdsData(scene->redoStore, glyph);
    if (modified) {
        // A glyph found through a store may have no position in this font; it then counts as not
        // modified.
        const int foundPosition = font->validCharIndex(glyph, item->fontIndex);
        *modified = foundPosition != -1 && font->glyphChanged(item->fontIndex, unsigned(foundPosition), 0) != -1;
    }
    return int(found);
}

int QZEBffCharToolSupport::reviewState(QZEBffCharacterFunction* tool)
{
    QZEBffCharacterItem* item = tool ? tool->glyphItem() : nullptr;
    if (!item)
        return 0;
    int state = 0;
    if (tool->canUndo())
        state |= ReviewClearAll | ReviewClearUndo | ReviewUndo;
    // Redo alone also offers ReviewClearUndo, because clearUndoHistory drops both directions
    // together.
    if (tool->canRedo())
        state |= ReviewClearAll | ReviewClearUndo | ReviewRedo;
    if (tool->isModified())
        state |= ReviewRevertAll | ReviewRevert;
    // Without a current glyph there is nowhere to start the walk, so only the flags gathered so
    // far are returned.
    if (item->charIndex == unsigned(-1))
        return state;

    const int everything = ReviewClearAll | ReviewRevertAll;
    for (const bool backward : {false, true}) {
        const int neighbour = backward ? ReviewPrevious : ReviewNext;
        // Suppose the current glyph 5 has neither history nor edits, 8 has history only and 12 has
        // edits only. Going forward, 8 sets ReviewClearAll and ReviewNext, 12 adds
        // ReviewRevertAll, and the walk ends there.
        unsigned from = item->charIndex;
        // Each glyph is met once in a direction, so the walk ends after at
        // most as many steps as there are keys and edited glyphs.
        for (;;) {
            bool hasUndo = false;
            bool hasRedo = false;
            bool modified = false;
            const int found = findReviewGlyph(tool, from, backward, &hasUndo, &hasRedo, &modified);
            // Only a glyph strictly beyond the last one moves on; anything
            // else from a confused font would walk in circles.
            if (found == -1 || (backward ? unsigned(found) >= from : unsigned(found) <= from))
                break;
            if (hasUndo || hasRedo)
                state |= ReviewClearAll | neighbour;
            if (modified)
                state |= ReviewRevertAll | neighbour;
            // Both kinds are known, so more steps this way are not needed. This leaves the inner
            // loop only; the other direction is still looked at for its own neighbour flag.
            if ((state & everything) == everything)
                break;
            from = unsigned(found);
        }
    }
    return state;
}

int QZEBffCharToolSupport::loadReviewGlyph(QZEBffCharacterFunction* tool, bool backward)
{
    QZEBffCharacterItem* item = tool ? tool->glyphItem() : nullptr;
    if (!item)
        return -1;
    const int found = findReviewGlyph(tool, item->charIndex, backward);
    // There is no wrap-around: when nothing lies in that direction, the current glyph stays loaded
    // and the caller gets -1.
    if (found != -1)
        tool->loadCharacter(unsigned(found));
    return found;
}

void QZEBffCharToolSupport::clearUndoHistory(QZEBffCharacterFunction* tool, bool all)
{
    if (!tool)
        return;
    // Read before the clearing, after which it could no longer be told. It concerns the tool's
    // current glyph even when all is set, so the item is reported as changed only if its own
    // history was there to lose.
    const bool hadHistory = tool->canUndo() || tool->canRedo();
    QZEBGraphicsEditorScene* scene = tool->editorScene();
    if (all) {
        if (scene) {
            scene->undoStore.clear();
            scene->redoStore.clear();
        }
    } else {
        tool->dropUndo(true);
        tool->dropRedo(true);
    }
    QZEBffCharacterItem* item = tool->glyphItem();
    if (hadHistory && item && scene)
        scene->itemChanged(item, item->boundingRect());
}

void QZEBffCharToolSupport::syncModeAction(QZEBffCharacterFunction* tool, const QList<QAction*>& modeActions)
{
    if (!tool)
        return;
    const int mode = tool->outlineSelectionMode();
    // The actions must be listed in the order of the modes, mode 1 at index 0. A mode out of
    // range, or beyond a shorter list, changes nothing.
    if (mode < OutlineSelectPoints || mode > OutlineSelectCharacter || mode > modeActions.size())
        return;
    QAction* action = modeActions[mode - 1];
    if (action && !action->isChecked())
        action->setChecked(true);
}

QZEBMatrix QZEBffCharToolSupport::scaleMatrix(QZEBffCharacterItem* item, double fx, double fy)
{
    const QPointF c = selectionCentre(item);
    // The offset keeps the centre in place: for a centre x of 100 and fx 2 it is -100, and 100 * 2
    // - 100 is 100 again. Without an item the centre is the origin and the offset vanishes.
    return QZEBMatrix(fx, 0, 0, fy, c.x() * (1 - fx), c.y() * (1 - fy));
}

QZEBMatrix QZEBffCharToolSupport::rotateMatrix(QZEBffCharacterItem* item, double degrees)
{
    const QPointF c = selectionCentre(item);
    const double a = degrees * Pi / 180;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    // Here too the offset holds the centre still: 90 degrees about (10, 0) gives the offset (10,
    // -10), and (10, 0) turns to (0, 10) and is moved back to (10, 0).
    return QZEBMatrix(cosA, sinA, -sinA, cosA, (1 - cosA) * c.x() + sinA * c.y(),
                      (1 - cosA) * c.y() - sinA * c.x());
}

// Both frame and matrix are references the caller keeps: frame ends as the new frame or null, and
// matrix as the one that goes with it. Calling it with a kind that has no frame takes the present
// one away.
void QZEBffCharToolSupport::replaceTemplate(QZEBffCharacterFunction* tool, QZEBAffineTemplate*& frame, int kind,
                                            QZEBMatrix& matrix)
{
    if (!tool)
        return;
    QZEBGraphicsEditorScene* scene = tool->editorScene();
    if (frame) {
        // Taken from the old frame before it is deleted, so that what was set with its handles
        // carries over to the next kind.
        matrix = frame->itemMatrix();
        if (scene) {
            // A cursor set on a viewport would outlast the frame, so each view gets its default
            // back.
            for (QGraphicsView* view : scene->views())
                view->viewport()->unsetCursor();
            // removeItem hands ownership back from the scene, which leaves the delete below to
            // this method.
            scene->removeItem(frame);
        }
        delete frame;
        frame = nullptr;
    }
    if (!matrix.isFinite())
        matrix = QZEBMatrix();

    QZEBffCharacterItem* item = tool->glyphItem();
    switch (kind) {
    case QZEBAffineTemplate::ScaleFrame:
        // A scale frame keeps scale and offset only: (2, 0, 0, 3, 5, 5) passes unchanged, while a
        // matrix with a turn or shear in it starts over as the identity.
        matrix = matrix.m12() == 0 && matrix.m21() == 0
                     ? QZEBMatrix(matrix.m11(), 0, 0, matrix.m22(), matrix.dx(), matrix.dy())
                     : QZEBMatrix();
        frame = new QZEBAffineTemplate(item, kind);
        break;
    case QZEBAffineTemplate::RotateFrame: {
        double angle = 0, cx = 0, cy = 0;
        // Only the angle survives, in radians. The old centre in cx and cy is dropped, since
        // rotateMatrix turns about the centre of the present selection; a matrix that is no
        // rotation starts at angle 0.
        if (!isRotation(matrix.toTransform(), &angle, &cx, &cy))
            angle = 0;
        matrix = rotateMatrix(item, angle * 180 / Pi);
        frame = new QZEBAffineTemplate(item, kind);
        break;
    }
    case QZEBAffineTemplate::AffineFrame:
        frame = new QZEBAffineTemplate(item, kind);
        break;
    default:
        // No frame for this kind, so the matrix goes back to the identity and nothing of the old
        // frame is carried on.
        matrix = QZEBMatrix();
        break;
    }

    if (frame) {
        // Set before the frame joins the scene, so that the itemChanged report below already
        // describes it with its matrix.
        frame->setItemMatrix(matrix);
        frame->setZValue(FrameZ);
        if (scene) {
            scene->addItem(frame);
            scene->itemChanged(frame, frame->boundingRect());
        }
    }
    // The mouse attributes are on while there is a frame and off without one. They change before
    // the signal, because connected views respond to it by calling the tool's
    // updateViewAttributes.
    tool->setAttribute(frame != nullptr, QZEBGraphicsEditorFunction::AllMouseAttributes);
    if (scene)
        emit scene->functionChanged(tool, false);
}
