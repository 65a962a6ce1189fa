/*
 * Carries out a glyph tool's work on one item: editing its outline, stepping through history,
 * moving between glyphs, copying, pasting and picking. An edit runs from beginEditOutline, which
 * records the undo step and hands out the item's outline, to endEditOutline, which stores the
 * result and erases the glyph's redo steps. Changes are bracketed by saveBoundingRect before and
 * announceChange after; helpers called inside such a bracket leave both to their caller. The flag
 * undoPushed links the two ends of an edit, so edits must not be nested.
 */
#include "grapheditor/QZEBffCharacterFunction.h"

#include "app/QZEBApplication.h"
#include "datatree/QZEBClipboard.h"
#include "glyphmodel/QZEBGlyphHistoryStore.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphmodel/QZEBffOutline.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "outline/pxb_buffer.h"

#include <QGraphicsSceneMouseEvent>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The program's clipboard; a process without the program's application
// object (a tool run on its own) gets one of its own.
QZEBClipboard* programClipboard()
{
    if (QZEBApplication* app = QZEBApplication::instance())
        return app->clipboard();
    // Built on the first call without an application object and kept until the process ends, so
    // copy and paste in different tools meet on the same board.
    static QZEBClipboard fallback;
    return &fallback;
}

// One axis of the glyph's view mapping backwards; a zero scale maps to 0.
double viewToFont(double p, double t, double s, double u, double o)
{
    // Exact inverse of fontToView. With t = 10, s = 2, u = 1000 and o = 50, font value 450 maps to
    // (450 + 50) / 1000 * 2 + 10 = 11, and 11 maps back to (11 - 10) / 2 * 1000 - 50 = 450.
    return s != 0 ? ((p - t) / s) * u - o : 0;
}

double fontToView(double v, double o, double u, double s, double t)
{
    // A zero unit would divide by zero; the value then falls on the translation t.
    return (u != 0 ? (v + o) / u : 0) * s + t;
}

} // namespace

QZEBClipboard* QZEBffCharacterFunction::outlineClipboard()
{
    return programClipboard();
}

// The item pointer is fixed for the tool's lifetime and is not deleted here. It may be null, which
// is why most methods test it or a value derived from it before use.
QZEBffCharacterFunction::QZEBffCharacterFunction(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QZEBGraphicsEditorFunction(nullptr), item(item)
{
    setParent(parent);
    if (scene)
        scene->addFunction(this);
}

QZEBffCharacterFunction::~QZEBffCharacterFunction() = default;

QZEBffOutline* QZEBffCharacterFunction::currentOutline()
{
    if (!item)
        return nullptr;
    // The update has to come first, because both the status and the outline pointer are read from
    // the item afterwards.
    item->updateOutline();
    return item->status == QZEBffCharacter::StatusShown ? item->outline : nullptr;
}

QZEBffFont* QZEBffCharacterFunction::glyphFont()
{
    return item ? item->font : nullptr;
}

// A non-null result also proves that item is set, so callers use item->charIndex after testing the
// store alone.
QZEBGlyphHistoryStore* QZEBffCharacterFunction::store(bool redoStore)
{
    QZEBGraphicsEditorScene* own = editorScene();
    if (!own || !item)
        return nullptr;
    return redoStore ? &own->redoStore : &own->undoStore;
}

void QZEBffCharacterFunction::itemChanged(QZEBGraphicsEditorItem* changed, const QRectF&)
{
    // Changes of other items in the scene are ignored; listeners hear about the tool's own glyph.
    if (item && changed == item)
        emit characterChanged(item);
}

// --- edit protocol

QZEBffOutline* QZEBffCharacterFunction::beginEditOutline(const QString& text)
{
    // When the item refuses, the edit ends here, before an undo step has been recorded.
    if (!item || !item->saveBoundingRect())
        return nullptr;
    return beginEditOutlineInPlace(text);
}

QZEBffOutline* QZEBffCharacterFunction::beginEditOutlineInPlace(const QString& text)
{
    if (!item)
        return nullptr;
    // Remembers whether this edit recorded a step, so that a withdrawn edit pops its own step and
    // not an older one.
    undoPushed = !text.isEmpty();
    // The snapshot must be taken before the caller gets the outline, since the caller changes that
    // same object.
    if (undoPushed)
        pushUndo(text);
    QZEBffOutline* outline = currentOutline();
    // A null result means endEditOutline will not be called, so the change is announced here
    // instead.
    if (!outline)
        item->announceChange();
    return outline;
}

void QZEBffCharacterFunction::endEditOutline(QZEBffOutline* outline)
{
    if (!item)
        return;
    // A result is handed to the item, saved, and makes the redo steps obsolete, as they lead on
    // from a version that has been replaced. A null result stores nothing and takes back the step
    // recorded at the beginning, if there was one.
    if (outline) {
        item->setOutline(outline);
        item->saveOutline();
        dropRedo(true);
    } else if (undoPushed) {
        dropUndo(false);
    }
    undoPushed = false;
    item->announceChange();
}

QZEBffOutline* QZEBffCharacterFunction::editOutline(QZEBffOutline* outline)
{
    return outline;
}

void QZEBffCharacterFunction::executeEditOutline()
{
    // A null from editOutline goes straight into endEditOutline, which withdraws the edit.
    if (QZEBffOutline* outline = beginEditOutline(editUndoText))
        endEditOutline(editOutline(outline));
}

void QZEBffCharacterFunction::removeSelected()
{
    if (QZEBffOutline* outline = beginEditOutline(tr("delete selection"))) {
        outline->removeSelected();
        endEditOutline(outline);
    }
}

void QZEBffCharacterFunction::cutSelected()
{
    // Copying comes first, because the removal takes the selected parts out of the outline.
    copyToClipboard();
    removeSelected();
}

void QZEBffCharacterFunction::changePointLabelAt(const QPointF& scenePosition)
{
    const QPointF p = sceneToOutline(scenePosition);
    if (QZEBffOutline* outline = beginEditOutline(tr("change point label"))) {
        outline->changePointLabel(p.x(), p.y());
        endEditOutline(outline);
    }
}

void QZEBffCharacterFunction::insertPointAt(const QPointF& scenePosition)
{
    const QPointF p = sceneToOutline(scenePosition);
    if (QZEBffOutline* outline = beginEditOutline(tr("insert point"))) {
        outline->insertPoint(p.x(), p.y());
        endEditOutline(outline);
    }
}

void QZEBffCharacterFunction::revertCharacter()
{
    if (!item || !item->saveBoundingRect())
        return;
    // Recorded before the glyph is reverted, so the revert itself can be undone. It bypasses
    // beginEditOutline because the item replaces the glyph itself and there is no outline to hand
    // back.
    pushUndo(tr("revert to saved"));
    item->revertGlyph();
    dropRedo(true);
    item->announceChange();
}

// --- history

void QZEBffCharacterFunction::pushUndo(const QString& text)
{
    if (QZEBGlyphHistoryStore* s = store(false))
        item->pushVersion(s, text);
}

void QZEBffCharacterFunction::pushRedo(const QString& text)
{
    if (QZEBGlyphHistoryStore* s = store(true))
        item->pushVersion(s, text);
}

bool QZEBffCharacterFunction::canUndo()
{
    QZEBGlyphHistoryStore* s = store(false);
    return s && s->count(item->charIndex) > 0;
}

bool QZEBffCharacterFunction::canRedo()
{
    QZEBGlyphHistoryStore* s = store(true);
    return s && s->count(item->charIndex) > 0;
}

QString QZEBffCharacterFunction::stepText(bool redoStore, const QString& format)
{
    QString text;
    if (QZEBGlyphHistoryStore* s = store(redoStore)) {
        QZEBClipboard* top = s->top(item->charIndex);
        // With no step in the store the text stays empty, and fillStepText still gets the format.
        if (top->count() > 0)
            text = top->objectName();
    }
    return fillStepText(format, text);
}

QString QZEBffCharacterFunction::undoText(const QString& format)
{
    return stepText(false, format);
}

QString QZEBffCharacterFunction::redoText(const QString& format)
{
    return stepText(true, format);
}

void QZEBffCharacterFunction::undo()
{
    step(false);
}

void QZEBffCharacterFunction::redo()
{
    step(true);
}

// Moves one step between the stores: the current version is pushed to the opposite store under the
// same text, then the top of this store is restored. popVersion leaves its entry in place, so one
// entry has to be dropped afterwards in either case.
void QZEBffCharacterFunction::step(bool redoStore)
{
    QZEBGlyphHistoryStore* from = store(redoStore);
    if (!from || !item->saveBoundingRect())
        return;
    QZEBClipboard* top = from->top(item->charIndex);
    const bool hasData = top->count() > 0;
    // The current version goes to the other store first.
    if (hasData)
        redoStore ? pushUndo(top->objectName()) : pushRedo(top->objectName());
    // Restored: the step moves over; not restored: both lists stay as they
    // were.
    const bool restored = item->popVersion(from);
    if (restored || hasData) {
        // On success the used step leaves its own store; on failure the copy just pushed leaves
        // the other. Undo restored: true == false, so the undo step is dropped. Undo failed: false
        // == false, so the redo copy is dropped. Redo mirrors this.
        const bool dropFromRedo = restored == redoStore;
        dropFromRedo ? dropRedo(false) : dropUndo(false);
    }
    item->announceChange();
}

void QZEBffCharacterFunction::dropUndo(bool all)
{
    QZEBGlyphHistoryStore* s = store(false);
    if (!s)
        return;
    // With all set, the glyph's whole entry is erased; otherwise one step is popped, and the count
    // test keeps an empty list from being popped. Other glyphs' histories are untouched.
    if (all)
        s->map.erase(item->charIndex);
    else if (s->count(item->charIndex) > 0)
        s->pop(item->charIndex);
}

void QZEBffCharacterFunction::dropRedo(bool all)
{
    QZEBGlyphHistoryStore* s = store(true);
    if (!s)
        return;
    if (all)
        s->map.erase(item->charIndex);
    else if (s->count(item->charIndex) > 0)
        s->pop(item->charIndex);
}

bool QZEBffCharacterFunction::isModified()
{
    QZEBffFont* font = glyphFont();
    if (!font)
        return false;
    // Versions are looked up by position in the font, not by glyph id. A glyph the font does not
    // know counts as unmodified.
    const int position = font->validCharIndex(item->charIndex, item->fontIndex);
    if (position < 0)
        return false;
    return font->glyphVersionCurrent(item->fontIndex, unsigned(position))
           != font->glyphVersionOriginal(item->fontIndex, unsigned(position));
}

// --- clipboard

void QZEBffCharacterFunction::copyToClipboard()
{
    QZEBffOutline* outline = currentOutline();
    if (!outline)
        return;
    size_t needed = 0;
    // The first pass has no buffer and asks for the size; the second writes directly into the
    // clipboard's own memory. The upper limit is there because setData takes the length as an int.
    outline->serialize(nullptr, &needed);
    if (needed == 0 || needed > size_t(std::numeric_limits<int>::max()))
        return;
    QZEBClipboard* board = outlineClipboard();
    board->clear();
    board->setData(nullptr, int(needed), outline->typeName());
    char* bytes = nullptr;
    unsigned length = 0;
    board->lastData(&bytes, &length);
    size_t written = needed;
    // Any disagreement about the size empties the board, so a partly written outline cannot be
    // pasted later.
    if (!bytes || length != needed || outline->serialize(bytes, &written) != needed || written != needed)
        board->clear();
}

void QZEBffCharacterFunction::pasteFromClipboard()
{
    QZEBffOutline* outline = currentOutline();
    if (!outline)
        return;
    QZEBClipboard* board = outlineClipboard();
    // The format must equal the type name of the shown outline, so data from another outline type
    // is not read. These checks run before beginEditOutline, so a paste with nothing usable
    // records no undo step.
    if (board->count() == 0 || qstrcmp(board->lastFormat(), outline->typeName()) != 0)
        return;
    const char* bytes = nullptr;
    unsigned length = 0;
    board->lastData(&bytes, &length);
    if (!bytes || length == 0)
        return;
    // Cloning yields a separate outline of the same concrete type to read the bytes into, leaving
    // the shown one untouched until the edit begins.
    std::unique_ptr<QZEBffOutline> source(outline->clone());
    if (!source)
        return;
    size_t size = length;
    source->deserialize(bytes, &size);
    if (QZEBffOutline* target = beginEditOutline(tr("paste from clipboard"))) {
        target->appendSelectedContours(source.get());
        endEditOutline(target);
    }
}

// --- navigation

void QZEBffCharacterFunction::showGlyph(unsigned glyphId)
{
    if (!item->saveBoundingRect())
        return;
    // The mode belongs to the outline, so it is read before the glyph is switched and then set on
    // the new one. Passing false avoids a second bracket inside this one.
    const int mode = outlineSelectionMode();
    item->setCharInfo(glyphId);
    setOutlineSelectionMode(mode, false);
    item->announceChange();
}

void QZEBffCharacterFunction::loadAdjacentCharacter(bool backward)
{
    QZEBffFont* font = glyphFont();
    if (!font)
        return;
    const int count = font->glyphCount(item->fontIndex);
    const int pos = font->validCharIndex(item->charIndex, item->fontIndex);
    int target = -1;
    // Navigation wraps around. With 5 glyphs, going forward from position 4 gives 0 and going
    // backward from 0 gives 4. A glyph unknown to the font leads to the first or last one, and an
    // empty font leaves target at -1.
    if (pos < 0) {
        if (count > 0)
            target = backward ? count - 1 : 0;
    } else if (backward) {
        target = pos > 0 ? pos - 1 : count - 1;
    } else {
        target = pos + 1 < count ? pos + 1 : 0;
    }
    if (target < 0)
        return;
    showGlyph(unsigned(font->glyphIdOf(unsigned(target), item->fontIndex)));
}

void QZEBffCharacterFunction::loadNextCharacter()
{
    loadAdjacentCharacter(false);
}

void QZEBffCharacterFunction::loadPreviousCharacter()
{
    loadAdjacentCharacter(true);
}

void QZEBffCharacterFunction::loadCharacter(unsigned glyph)
{
    QZEBffFont* font = glyphFont();
    if (!font || glyph == item->charIndex)
        return;
    const int pos = font->validCharIndex(glyph, item->fontIndex);
    const int count = font->glyphCount(item->fontIndex);
    if (pos < 0 || count <= 0 || pos >= count)
        return;
    showGlyph(unsigned(font->glyphIdOf(unsigned(pos), item->fontIndex)));
}

void QZEBffCharacterFunction::loadNewCharacter()
{
    QZEBffFont* font = glyphFont();
    if (!font || !font->newGlyph(item->fontIndex) || !item->saveBoundingRect())
        return;
    const int mode = outlineSelectionMode();
    item->setCharInfo(unsigned(font->glyphCount(item->fontIndex) - 1));
    QZEBffOutline* outline = currentOutline();
    PXB_BUFFER* buffer = outline ? outline->buffer() : nullptr;
    if (outline && outline->isEditable() && buffer && buffer->kinds && buffer->capacity >= buffer->point_count) {
        // The new glyph is emptied in place, then its header and Bezier data are brought up to
        // date before it is saved. No undo step is recorded for this.
        pxb_set_points(buffer, 0, nullptr, nullptr, nullptr);
        pxb_update_header(buffer, false, true);
        outline->updateBezierData();
        item->setOutline(outline);
        item->saveOutline();
    }
    setOutlineSelectionMode(mode, false);
    item->announceChange();
}

// --- selection

int QZEBffCharacterFunction::outlineSelectionMode()
{
    QZEBffOutline* outline = currentOutline();
    // 0 also stands for having no outline.
    return outline ? outline->currentSelection().mode : 0;
}

// Returns true when the mode really changed. With inItemChange the method brackets the change
// itself; without it the caller must already have done so.
bool QZEBffCharacterFunction::setOutlineSelectionMode(int mode, bool inItemChange)
{
    QZEBffOutline* outline = currentOutline();
    if (!outline || outline->currentSelection().mode == mode)
        return false;
    if (inItemChange && !item->saveBoundingRect())
        return false;
    QZEBOutlineSelection selection = outline->currentSelection();
    selection.mode = mode;
    outline->setSelection(selection);
    if (inItemChange)
        item->announceChange();
    return true;
}

bool QZEBffCharacterFunction::limitSelectionMode(int min, int max)
{
    if (!currentOutline())
        return false;
    const int mode = outlineSelectionMode();
    // Clamps into the inclusive range: with 2 to 3, mode 1 becomes 2 and the result is true, while
    // mode 3 stays and the result is false.
    const int clamped = std::min(std::max(mode, min), max);
    return clamped != mode && setOutlineSelectionMode(clamped, true);
}

bool QZEBffCharacterFunction::selectionModeIn(int min, int max, bool needSelection)
{
    QZEBffOutline* outline = currentOutline();
    if (!outline)
        return false;
    const QZEBOutlineSelection& selection = outline->currentSelection();
    return min <= selection.mode && selection.mode <= max && (!needSelection || !selection.isEmpty());
}

void QZEBffCharacterFunction::selectAllPoints()
{
    QZEBffOutline* outline = currentOutline();
    if (!outline || outline->pointCount() <= 0 || !item->saveBoundingRect())
        return;
    QZEBOutlineSelection selection = outline->currentSelection();
    // The range includes its last index, so 12 points add 0 to 11. The test for zero points above
    // keeps -1 from turning into a huge unsigned index.
    selection.add(0, static_cast<unsigned long>(outline->pointCount() - 1));
    outline->setSelection(selection);
    item->announceChange();
}

// --- mapping and picking

QPointF QZEBffCharacterFunction::sceneToOutline(const QPointF& p)
{
    if (!item)
        return p;
    const QZEBffCharTransform& t = item->glyphTransform();
    return QPointF(viewToFont(p.x(), t.tx, t.sx, t.ux, t.ox), viewToFont(p.y(), t.ty, t.sy, t.uy, t.oy));
}

QPointF QZEBffCharacterFunction::outlinePointToScene(int index, bool* ok)
{
    QZEBffOutline* outline = currentOutline();
    const PXB_BUFFER* buffer = outline ? outline->buffer() : nullptr;
    // The index must fit both the outline's count and the buffer's. As (0, 0) can also be a real
    // position, callers need ok to tell failure apart.
    const bool valid = buffer && buffer->x && buffer->y && index >= 0 && index < outline->pointCount()
                       && index < buffer->point_count;
    if (ok)
        *ok = valid;
    if (!valid)
        return QPointF(0, 0);
    const QZEBffCharTransform& t = item->glyphTransform();
    return QPointF(fontToView(buffer->x[index], t.ox, t.ux, t.sx, t.tx),
                   fontToView(buffer->y[index], t.oy, t.uy, t.sy, t.ty));
}

double QZEBffCharacterFunction::toleranceOf(QGraphicsSceneMouseEvent* event, int pixels)
{
    // Without a scene the pixel count itself serves as the distance in scene units.
    if (pixels != 0 && editorScene())
        return editorScene()->pixelsToScene(event, pixels);
    return pixels;
}

int QZEBffCharacterFunction::pointAt(QGraphicsSceneMouseEvent* event, int pixels)
{
    QZEBffOutline* outline = currentOutline();
    if (!outline || !event)
        return -1;
    const QPointF p = event->scenePos();
    return outline->findPoint(p.x(), p.y(), &item->glyphTransform(), toleranceOf(event, pixels));
}

QZEBffOutline* QZEBffCharacterFunction::pickAt(QGraphicsSceneMouseEvent* event,
                                               zebselection<unsigned long>& selection, int pixels)
{
    QZEBffOutline* outline = currentOutline();
    if (!outline || !event) {
        // Cleared so that the caller does not act on an earlier pick. A non-null return means
        // there was an outline to search, not that something was hit.
        selection.clear();
        return nullptr;
    }
    outline->selectContourAt(event->scenePos(), &item->glyphTransform(), selection, toleranceOf(event, pixels));
    return outline;
}

QZEBffOutline* QZEBffCharacterFunction::pickPointsAt(QGraphicsSceneMouseEvent* event,
                                                     zebselection<unsigned long>& selection, int pixels)
{
    QZEBffOutline* outline = currentOutline();
    if (!outline || !event) {
        selection.clear();
        return nullptr;
    }
    // The rectangle has no size of its own; the tolerance gives the search its reach around the
    // pointer.
    outline->selectPointsInRect(QRectF(event->scenePos(), QSizeF(0, 0)), &item->glyphTransform(), selection,
                                toleranceOf(event, pixels));
    return outline;
}
