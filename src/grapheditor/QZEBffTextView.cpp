/*
 * Lays out glyph items in lines and keeps the scene rectangle fitted to them. One glyph is changed
 * through prepareGlyphChange, setGlyph and commitGlyphChange; many are changed between beginUpdate
 * and endUpdate, where the batch flag puts off the scene fit. Lines are filled from the left and
 * cut from the right, because each item is the graphics parent of the next. The view deletes the
 * items itself before its scene goes.
 */
#include "grapheditor/QZEBffTextView.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharacterItem.h"

#include <QColor>
#include <QScrollBar>
#include <cmath>

namespace {

// The smallest scene rectangle, also the start of every fit.
const QRectF MinimumSceneRect(0, 0, 1, 1);

} // namespace

QZEBffTextView::QZEBffTextView(QWidget* parent) : QZEBGraphicsEditorView(parent)
{
    setScene(new QZEBGraphicsEditorScene(this));
    // Arrows, pages, drags, the wheel and the keys all go through a bar's
    // actions; the view's own moves do not.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { atSceneStart = false; });
}

QZEBffTextView::~QZEBffTextView()
{
    setLineCount(0);
    // The scene goes while this is still a whole view: left to the QObject
    // tree, its end would reach a view already torn down to a bare widget.
    QGraphicsScene* own = scene();
    setScene(nullptr);
    delete own;
}

double QZEBffTextView::advanceOf(const QZEBffCharacter& glyph)
{
    if (glyph.unitsPerEm == 0)
        return 0;
    // Box width plus both bearings is the advance in font units, and xAdvance adjusts it. With lsb
    // 50, a box of 500, rsb 50, xAdvance -100, sx 1 and 1000 units per em, the result is 0.5.
    const double width = glyph.lsb + (glyph.xMax - glyph.xMin) + glyph.rsb;
    const double a = (width + glyph.xAdvance) * glyph.transform.sx / glyph.unitsPerEm;
    // Metrics gone wild must not carry the rest of the line off to infinity.
    return std::isfinite(a) ? a : 0;
}

int QZEBffTextView::glyphCount(int line) const
{
    return line >= 0 && hasLine(uint(line)) ? int(lines[size_t(line)].size()) : 0;
}

bool QZEBffTextView::hasGlyph(int line, uint column) const
{
    return line >= 0 && hasLine(uint(line)) && column < lines[size_t(line)].size();
}

void QZEBffTextView::removeLastGlyph(int line)
{
    if (line < 0 || !hasLine(uint(line)) || lines[size_t(line)].empty())
        return;
    // Items must go from the end: deleting a graphics item deletes its children too, which would
    // leave dangling pointers later in the line.
    QZEBffCharacterItem* item = lines[size_t(line)].back();
    lines[size_t(line)].pop_back();
    if (QGraphicsScene* own = item->scene())
        own->removeItem(item);
    delete item;
}

void QZEBffTextView::truncateLine(int line, int n)
{
    if (n < 0 || !hasGlyph(line, uint(n)))
        return;
    while (glyphCount(line) > n)
        removeLastGlyph(line);
    updateSceneRect();
}

void QZEBffTextView::removeLinesFrom(int n)
{
    if (n < 0)
        n = 0;
    // Each line is emptied before its vector is dropped, since the vector holds plain pointers and
    // would not delete the items.
    while (hasLine(uint(n))) {
        const int last = lineCount() - 1;
        truncateLine(last, 0);
        lines.pop_back();
    }
}

void QZEBffTextView::ensureLine(uint line)
{
    while (!hasLine(line))
        lines.emplace_back();
}

void QZEBffTextView::appendGlyphItem(int line, QZEBffCharacterItem* item)
{
    ensureLine(uint(line));
    lines[size_t(line)].push_back(item);
}

void QZEBffTextView::ensureGlyphItem(int line, int column)
{
    if (line < 0 || column < 0)
        return;
    ensureLine(uint(line));
    // Asking for column 2 of an empty line makes items 0, 1 and 2, each placed relative to the one
    // before.
    while (!hasGlyph(line, uint(column))) {
        const std::vector<QZEBffCharacterItem*>& items = lines[size_t(line)];
        QZEBffCharacterItem* previous = items.empty() ? nullptr : items.back();
        auto* item = new QZEBffCharacterItem(previous, scene());
        if (previous)
            item->setPos(advanceOf(*previous), 0);
        appendGlyphItem(line, item);
    }
}

void QZEBffTextView::setLineCount(int n)
{
    removeLinesFrom(n);
    if (n > 0)
        ensureLine(uint(n - 1));
}

void QZEBffTextView::setGlyphCount(int line, int n)
{
    if (line < 0)
        return;
    ensureLine(uint(line));
    // A negative n cuts nothing; 0 empties the line but keeps it.
    truncateLine(line, n);
    if (n > 0)
        ensureGlyphItem(line, n - 1);
}

QZEBffCharacterItem* QZEBffTextView::glyphItem(int line, int column)
{
    ensureGlyphItem(line, column);
    // A negative column turns into a huge uint here and fails the range check, which gives the
    // null result.
    return hasGlyph(line, uint(column)) ? lines[size_t(line)][size_t(column)] : nullptr;
}

void QZEBffTextView::setLinePosition(int line, double x, double y)
{
    if (QZEBffCharacterItem* first = glyphItem(line, 0))
        first->setPos(x, y);
}

bool QZEBffTextView::prepareGlyphChange(int line, int column)
{
    // In a batch no rectangle is saved, and commitGlyphChange likewise announces nothing.
    if (batch)
        return true;
    QZEBffCharacterItem* item = column >= 0 && hasGlyph(line, uint(column)) ? lines[size_t(line)][size_t(column)]
                                                                             : nullptr;
    return item ? item->saveBoundingRect() : false;
}

void QZEBffTextView::setGlyph(int line, int column, QZEBffFile* file, uint fontIndex, int gid, double scaleX,
                              double scaleY, double xPlacement, double yPlacement, double xAdvance, double yAdvance,
                              int showFlags, const QColor& glyphColor, int z)
{
    QZEBffCharacterItem* item = glyphItem(line, column);
    if (!item)
        return;
    if (item->file != file || item->fontIndex != fontIndex)
        item->setFontInfo(file, fontIndex);
    // setCharInfo puts the glyph transform back to 1, -1, so the scale has to be set after it.
    item->setCharInfo(unsigned(gid));
    item->xPlacement = xPlacement;
    item->yPlacement = yPlacement;
    item->xAdvance = xAdvance;
    item->yAdvance = yAdvance;
    item->QZEBffCharacter::setTransform(0, 0, scaleX, scaleY);
    item->setShowFlags(showFlags);
    item->setGlyphColorRgba(glyphColor);
    item->setZValue(z);
    // The advance depends on the new metrics, xAdvance and scale, so it is taken last. Moving the
    // child, the next glyph, carries the rest of the line along.
    const double a = advanceOf(*item);
    for (QGraphicsItem* child : item->childItems())
        child->setPos(a, 0);
}

void QZEBffTextView::commitGlyphChange(int line, int column)
{
    if (batch)
        return;
    if (column >= 0 && hasGlyph(line, uint(column)))
        lines[size_t(line)][size_t(column)]->announceChange();
    updateSceneRect();
}

bool QZEBffTextView::beginUpdate()
{
    // Batches do not nest: a second beginUpdate changes nothing, and the first endUpdate ends the
    // batch.
    if (!batch) {
        viewport()->setUpdatesEnabled(false);
        batch = true;
    }
    return true;
}

void QZEBffTextView::endUpdate()
{
    if (!batch)
        return;
    // The flag is cleared first because updateSceneRect returns at once while it is set.
    batch = false;
    updateSceneRect();
    viewport()->setUpdatesEnabled(true);
}

void QZEBffTextView::updateSceneRect()
{
    if (batch)
        return;
    if (auto* own = qobject_cast<QZEBGraphicsEditorScene*>(scene()))
        fitSceneRectToItems(own);
}

void QZEBffTextView::showSceneStart()
{
    atSceneStart = true;
    scrollToSceneStart();
}

void QZEBffTextView::scrollToSceneStart()
{
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        bar->setValue(bar->minimum());
}

void QZEBffTextView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the bars' minimum is the one for the new size.
    QZEBGraphicsEditorView::resizeEvent(event);
    if (atSceneStart)
        scrollToSceneStart();
}

void QZEBffTextView::fitSceneRectToItems(QZEBGraphicsEditorScene* scene)
{
    if (!scene)
        return;
    // A glyph item's bounding rectangle covers the scene rectangle, so the old one is reset first;
    // otherwise it would be united back in and the scene could not shrink.
    scene->setSceneRect(MinimumSceneRect);
    QRectF r = MinimumSceneRect;
    for (QGraphicsItem* item : scene->items()) {
        const QRectF b = item->mapRectToScene(item->boundingRect());
        // A glyph whose numbers went wild must not blow the rectangle up.
        if (std::isfinite(b.x()) && std::isfinite(b.y()) && std::isfinite(b.width()) && std::isfinite(b.height()))
            r = r.united(b);
    }
    scene->setSceneRect(r);
}
