/*
 * Keeps a list of glyph items and one shared glyph object per glyph id, and turns them into a
 * layout, a picture and a selection. A change to the items or the font runs layoutItems, then
 * layoutText, then updateView, because the layout is derived from the bounds and the repaint needs
 * both. Items are stored unzoomed; zoom is applied to a copy just before use. As items with the
 * same id share one object, it has to be configured for an item before it is measured, drawn,
 * hit-tested or moved.
 */
#include "glyphview/QZEBffText.h"

#include "glyphview/QZEBffCharacter.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <limits>

namespace {

constexpr double layoutMargin = 3;
constexpr unsigned CentreHorizontally = 1;
constexpr unsigned CentreVertically = 2;
// Offscreen buffers beyond this edge length are not made (a hostile exposed
// rectangle or zoom must not allocate gigabytes).
constexpr double largestBufferEdge = 16384;

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN and infinity become 0, which
// keeps them out of later conversions to int.
double roundHalfAway(double v) { return std::isfinite(v) ? std::round(v) : 0; }

} // namespace

QZEBffText::QZEBffText()
{
    defaults.glyphOpacity = 192;
    defaults.showFlags = 0x200001;
    // A virtual call made during construction stays in this class, so no override in a derived
    // class runs here.
    setFontInfo(nullptr, 0);
}

QZEBffText::~QZEBffText() { deleteGlyphObjects(); }

void QZEBffText::deleteGlyphObjects() { glyphs.clear(); }

void QZEBffText::setFontInfo(QZEBffFile* newFile, unsigned newFontIndex)
{
    file = newFile;
    fontIndex = newFontIndex;
    // Glyph objects are set up for one file and font when created, so the old ones have to go
    // before relayout creates new ones. The items themselves stay and are shown with the new font.
    deleteGlyphObjects();
    relayout();
}

void QZEBffText::setBackgroundColor(const QColor& colour) { backgroundColor = colour; }

void QZEBffText::clearPointAndMetricsSelection()
{
    // Without a selection nothing changes and no repaint is requested.
    if (selectedItem >= 0 && (selectedPoint >= 0 || selectedMetrics != 0)) {
        selectedItem = selectedPoint = -1;
        selectedMetrics = 0;
        updateView();
    }
}

// Finds the object of a glyph id or, with create set, makes it for the current file and font. The
// map owns it, so the returned pointer is valid until setFontInfo or clearGlyphs empties the map.
QZEBffCharacter* QZEBffText::glyphObject(int gid, bool create)
{
    const auto it = glyphs.find(gid);
    if (it != glyphs.end())
        return it->second.get();
    if (!create)
        return nullptr;
    auto glyph = std::make_unique<QZEBffCharacter>();
    glyph->setFontInfo(file, fontIndex);
    glyph->setCharInfo(unsigned(gid));
    QZEBffCharacter* made = glyph.get();
    glyphs.emplace(gid, std::move(glyph));
    return made;
}

QZEBffCharacter* QZEBffText::configure(const QZEBffTextItem& item, double ox, double oy, int extraFlags)
{
    QZEBffCharacter* g = glyphObject(item.glyphId, true);
    g->xPlacement = item.xPlacement;
    g->yPlacement = item.yPlacement;
    g->xAdvance = item.xAdvance;
    g->yAdvance = item.yAdvance;
    // Placement, flags and transform overwrite whatever the previous item of the same glyph id
    // left in the shared object.
    g->setShowFlags(item.showFlags | extraFlags);
    g->setTransform(item.x - ox, item.y - oy, item.scaleX, item.scaleY);
    return g;
}

void QZEBffText::addGlyph(int gid, double x, double y, int xPlacement, int yPlacement, int xAdvance, int yAdvance)
{
    QZEBffTextItem item = defaults;
    item.glyphId = gid;
    item.scaleX = item.scaleY = pixelSize;
    // Positions come in as multiples of pixelSize and are stored as whole pixels: with pixelSize
    // 64, x = 1.5 becomes 96.
    item.x = roundHalfAway(pixelSize * x);
    item.y = roundHalfAway(pixelSize * y);
    item.xPlacement = xPlacement;
    item.yPlacement = yPlacement;
    item.xAdvance = xAdvance;
    item.yAdvance = yAdvance;
    appendItem(item);
}

void QZEBffText::appendGlyph(int gid, int xPlacement, int yPlacement, int xAdvance, int yAdvance)
{
    addGlyph(gid, penX, penY, xPlacement, yPlacement, xAdvance, yAdvance);
    advancePen();
}

void QZEBffText::appendItem(const QZEBffTextItem& item)
{
    itemList.push_back(item);
    // advancePen measures this copy, so the pen follows the item appended last, not one changed by
    // replaceItem.
    lastAdded = item;
    relayout();
}

void QZEBffText::replaceItem(int index, const QZEBffTextItem& item)
{
    if (index < 0 || index >= int(itemList.size()))
        return;
    itemList[size_t(index)] = item;
    relayout();
}

void QZEBffText::clearGlyphs()
{
    itemList.clear();
    // Anchors live in the glyph objects and are dropped with them.
    deleteGlyphObjects();
    relayout();
}

void QZEBffText::setZoomFactor(int percent)
{
    if (percent == zoom)
        return;
    zoom = percent;
    layoutItems();
    layoutText();
    updateView();
}

void QZEBffText::addAnchor(int gid, int x, int y, int number, unsigned value)
{
    // The anchor belongs to the glyph id rather than to one item, and the object is created if no
    // item has needed it yet.
    glyphObject(gid, true)->addAnchor(x, y, number, value);
}

QZEBffTextItem QZEBffText::zoomedItem(const QZEBffTextItem& item) const
{
    QZEBffTextItem z = item;
    for (double* v : {&z.scaleX, &z.scaleY, &z.x, &z.y, &z.xPlacement, &z.yPlacement, &z.xAdvance, &z.yAdvance})
        *v = roundHalfAway(zoom * *v / 100);
    return z;
}

QPoint QZEBffText::zoomedPoint(const QPointF& p) const
{
    return QPoint(int(roundHalfAway(zoom * p.x() / 100)), int(roundHalfAway(zoom * p.y() / 100)));
}

// Inverse of the zoom step apart from rounding; a zoom of 0 gives 0 instead of a division by zero.
double QZEBffText::unzoomed(int v) const { return zoom != 0 ? v * 100.0 / zoom : 0; }

void QZEBffText::relayout()
{
    layoutItems();
    layoutText();
    updateView();
}

void QZEBffText::layoutItems()
{
    // Starting from a 1 x 1 rectangle gives an empty run a valid area: with the margins the layout
    // becomes 7 x 7.
    bounds = QRectF(0, 0, 1, 1);
    for (const QZEBffTextItem& item : itemList) {
        QZEBffCharacter* g = configure(zoomedItem(item), 0, 0);
        // The pixel size comes from the unzoomed item, while the transform set by configure
        // carries the zoomed scale.
        g->setPixelSize(int(item.scaleX), int(item.scaleY));
        bounds |= g->boundingRect();
    }
}

void QZEBffText::layoutText()
{
    QRectF r(bounds.x() - layoutMargin, bounds.y() - layoutMargin, bounds.width() + 2 * layoutMargin,
             bounds.height() + 2 * layoutMargin);
    // Negative viewport sizes mean that no viewport is known, and centring is skipped.
    if (viewportWidth >= 0 && viewportHeight >= 0) {
        const double dx = (viewportWidth - r.width()) / 2;
        if ((layoutFlags & CentreHorizontally) && dx > 0) {
            // Centring widens the layout instead of moving the items. Bounds of 100 at x = 0 give
            // a layout from -3 with width 106; in a viewport of 200, dx is 47, so the left edge
            // becomes -50 and the width 200. An item at 0 is then drawn at 50, leaving 50 free on
            // both sides.
            r.moveLeft(r.x() - dx);
            r.setWidth(viewportWidth);
        }
        const double dy = (viewportHeight - r.height()) / 2;
        if ((layoutFlags & CentreVertically) && dy > 0) {
            r.moveTop(r.y() - dy);
            r.setHeight(viewportHeight);
        }
    }
    layout = r;
}

// The base class has no surface to repaint; a derived widget overrides this.
void QZEBffText::updateView() {}

void QZEBffText::advancePen()
{
    const QZEBffTextItem& last = lastAdded;
    QZEBffCharacter* g = configure(last, 0, 0, ShowVertical);
    const QRectF r = g->charBoxRect();
    // The pen is kept in multiples of the item's scale, the unit addGlyph multiplies back: a box
    // 32 wide at scale 64 adds 0.5. The unzoomed item is measured, so the zoom factor does not
    // affect the pen.
    if (last.scaleX != 0)
        penX += r.width() / last.scaleX;
    if (last.scaleY != 0)
        penY += r.height() / last.scaleY;
    // Takes the extra ShowVertical flag off again, because the object is shared with other items.
    g->setShowFlags(last.showFlags);
}

void QZEBffText::saveOutline(int item)
{
    if (item < 0 || item >= int(itemList.size()))
        return;
    glyphObject(itemList[size_t(item)].glyphId, true)->saveOutline();
}

void QZEBffText::draw(QPainter* painter, const QPalette& palette, const QRectF& exposed)
{
    if (!painter)
        return;
    const double w = std::trunc(exposed.width()), h = std::trunc(exposed.height());
    // Written as a negated condition so that NaN is refused as well as empty and oversized areas.
    if (!(w >= 1 && h >= 1 && w <= largestBufferEdge && h <= largestBufferEdge))
        return;
    QPixmap buffer{int(w), int(h)};
    QPainter p(&buffer);
    p.fillRect(QRectF(0, 0, w, h), QBrush(backgroundColor));
    for (const QZEBffTextItem& item : itemList) {
        // Subtracting the layout origin and the exposed origin puts the item into buffer
        // coordinates, where the exposed corner is (0, 0).
        QZEBffCharacter* g = configure(zoomedItem(item), layout.x() + exposed.x(), layout.y() + exposed.y());
        g->setPixelSize(int(item.scaleX), int(item.scaleY));
        // Without code bytes the caption is the glyph name, otherwise the character code with its
        // variation selector.
        if (item.codeBytes < 1)
            g->setGlyphName(item.glyphName);
        else
            g->setGlyphCode(item.characterCode, item.variationSelector, item.codeBytes, item.variationSelectorBytes,
                            item.hexadecimal);
        // Tested after the caption is set; items wholly outside the buffer are not drawn.
        if (g->boundingRect().intersects(QRectF(0, 0, w, h))) {
            g->setGlyphColor(item.glyphColor);
            g->setGlyphOpacity(item.glyphOpacity);
            g->draw(&p, palette, &buffer);
        }
    }
    p.end();
    painter->drawPixmap(QPointF(std::trunc(exposed.x()), std::trunc(exposed.y())), buffer);
}

void QZEBffText::selectPointOrMetrics(double x, double y)
{
    const int item = selectedItem, point = selectedPoint, metrics = selectedMetrics;
    clearPointAndMetricsSelection();
    // Goes backwards because later items are painted over earlier ones, so the topmost hit wins.
    for (int i = int(itemList.size()) - 1; i >= 0; --i) {
        QZEBffCharacter* g = configure(zoomedItem(itemList[size_t(i)]), layout.x(), layout.y());
        g->selectPointOrMetrics(x, y);
        if (g->selectedPoint >= 0 || g->selectedMetrics != 0) {
            selectedItem = i;
            selectedPoint = g->selectedPoint;
            selectedMetrics = g->selectedMetrics;
            break;
        }
    }
    // Compared with the values saved before clearing, so selecting the same point again asks for
    // no further repaint here.
    if (item != selectedItem || point != selectedPoint || metrics != selectedMetrics)
        updateView();
}

void QZEBffText::movePointOrMetrics(double x, double y)
{
    if (selectedItem < 0 || selectedItem >= int(itemList.size()) || (selectedPoint < 0 && selectedMetrics == 0))
        return;
    QZEBffCharacter* g = configure(zoomedItem(itemList[size_t(selectedItem)]), layout.x(), layout.y());
    // The shared object may have last served another item, so the selection is set on it again
    // before the move.
    if (selectedPoint >= 0)
        g->selectPoint(selectedPoint);
    else
        g->selectMetrics(selectedMetrics);
    g->movePointOrMetrics(x, y);
    updateView();
}
