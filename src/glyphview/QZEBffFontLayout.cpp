/*
 * Maps grid positions to glyphs and lays them out as cells. A position passes through the optional
 * filter to an index into the code list, or into the font's glyph order when there is no list.
 * Changing the file or font index has to be followed by updateFont, which drops codes of the
 * previous font. On screen, computeGeometry comes first, then placeCells and fillCells; for paper,
 * paintCells follows computeGeometry directly. Both ways read the same entries and cell sizes.
 */
#include "glyphview/QZEBffFontLayout.h"

#include "datatree/QZEBffFile.h"
#include "glyphview/QZEBffCharWidget.h"
#include "glyphview/QZEBffCharacter.h"
#include "glyphmodel/QZEBffFont.h"
#include "sfnt/sfnt_cmap.h"

#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <climits>
#include <cmath>

namespace {

bool isFontKind(int kind) { return kind >= 4 && kind <= 10; }

} // namespace

QZEBffFontLayout::QZEBffFontLayout() { updateFont(); }

QZEBffFontLayout::~QZEBffFontLayout() { freeCodes(); }

// The layout owns the code list, which must come from new[] because it is released with delete[].
void QZEBffFontLayout::freeCodes()
{
    delete[] codes;
    codes = nullptr;
    codeCount = 0;
}

void QZEBffFontLayout::setFontInfo(QZEBffFile* newFile, unsigned newFontIndex)
{
    file = newFile;
    fontIndex = newFontIndex;
    updateFont();
}

void QZEBffFontLayout::updateFont()
{
    // font is a second view of file, null when the file is no font; the methods here then work
    // with zero glyphs.
    font = file && isFontKind(file->fileKind()) ? dynamic_cast<QZEBffFont*>(file) : nullptr;
    double em = 1000, x0 = 0, y0 = -250, x1 = 1000, y1 = 750, a, d, ta, td, wa, wd;
    int properties = 0;
    // A failed call may have overwritten some of the values, so those used below are set again.
    if (font && !font->fontMetrics(fontIndex, &em, &x0, &y0, &x1, &y1, &a, &d, &ta, &td, &wa, &wd, &properties)) {
        em = 1000;
        y0 = -250;
        y1 = 750;
    }
    const double height = y1 - y0;
    // Cell height per width: a box from -300 to 1100 with an em of 1000 gives 1.4. An em of zero
    // or a ratio that is not finite gives 1.
    boxRatio = height != 0 && em != 0 && std::isfinite(height / em) ? height / em : 1;
    // A hostile box must not make cells absurdly tall or flat.
    if (boxRatio <= 0 || boxRatio > 100)
        boxRatio = 1;
    // The code list and code selection belong to the previous font, so the grid goes back to glyph
    // order.
    setEncoding(-1);
}

// Switches to the codes of an encoding, or to glyph order for -1 or without a font. The code
// selection is cleared, while the selector selection is kept and applied again by rebuildFilter.
void QZEBffFontLayout::setEncoding(int newEncoding)
{
    codeSelection.clear();
    freeCodes();
    codeBytes = 4;
    selectorBytes = 0;
    codeKind = 2;
    hexCodes = false;
    encoding = -1;
    if (newEncoding != -1 && font) {
        int count = 0;
        font->encodingCodes(fontIndex, newEncoding, &count, &codes, &codeBytes, &selectorBytes, &codeKind, &hexCodes);
        codeCount = codes && count > 0 ? unsigned(count) : 0;
        // A non-null list with codeCount 0 keeps the grid in code mode and empty; a null one would
        // make it show the font's glyphs in glyph order.
        if (!codes)
            codes = new SfntCmapMapItem[1]{};
        encoding = newEncoding;
    }
    rebuildFilter();
}

void QZEBffFontLayout::setCodeSelection(const zebselection<unsigned long>& s)
{
    codeSelection = s;
    rebuildFilter();
}

void QZEBffFontLayout::setVarselSelection(const zebselection<unsigned long>& s)
{
    selectorSelection = s;
    rebuildFilter();
}

void QZEBffFontLayout::setCodeVarselSelection(const zebselection<unsigned long>& c, const zebselection<unsigned long>& s)
{
    codeSelection = c;
    selectorSelection = s;
    rebuildFilter();
}

// No filter means that everything is shown, an empty filter that nothing matches. With codes 65,
// 66, 67 and 66 selected, the filter holds the single index 1.
void QZEBffFontLayout::rebuildFilter()
{
    filter.reset();
    // Selectors exist just in a code list, so without one a selector selection alone narrows
    // nothing.
    if (codeSelection.isEmpty() && (!codes || selectorSelection.isEmpty()))
        return;
    filter = std::make_unique<std::vector<unsigned>>();
    if (codes) {
        for (unsigned i = 0; i < codeCount; ++i)
            if ((codeSelection.isEmpty() || codeSelection.contains(codes[i].code))
                && (selectorSelection.isEmpty() || selectorSelection.contains(codes[i].selector)))
                filter->push_back(i);
        return;
    }
    // In glyph order the code selection is read as glyph ids, and positions without a valid id are
    // left out.
    const int n = font ? font->glyphCount(fontIndex) : 0;
    for (int a = 0; a < n; ++a) {
        const int gid = font->glyphIdOf(unsigned(a), fontIndex);
        if (gid >= 0 && codeSelection.contains(unsigned(gid)))
            filter->push_back(unsigned(a));
    }
}

// Returns whether the flags changed, so that a caller can skip a needless refresh.
bool QZEBffFontLayout::setShowFlag(int bits, bool on)
{
    const int flags = on ? showFlags | bits : showFlags & ~bits;
    if (flags == showFlags)
        return false;
    showFlags = flags;
    return true;
}

unsigned QZEBffFontLayout::entryCount() const
{
    if (filter)
        return unsigned(filter->size());
    if (codes)
        return codeCount;
    const int n = font ? font->glyphCount(fontIndex) : 0;
    return n > 0 ? unsigned(n) : 0;
}

void QZEBffFontLayout::entryAt(unsigned p, unsigned* glyph, unsigned* code, unsigned* selector) const
{
    const unsigned position = filter ? (*filter)[p] : p;
    if (codes) {
        *glyph = codes[position].glyph;
        *code = codes[position].code;
        *selector = codes[position].selector;
        return;
    }
    const int gid = font ? font->glyphIdOf(position, fontIndex) : -1;
    *glyph = unsigned(gid);
    *code = unsigned(gid);
    *selector = 0;
}

// Fits columns of at least the minimum width. A 300 by 600 rectangle with 10 columns, minimum 40
// and ratio 1.4 wants 30, takes 40, gets 7 columns, widens them to 42 and makes them 59 high. Rows
// are rounded up to 11, so the last one may be cut off at the bottom.
void QZEBffFontLayout::computeGeometry(const QRect& rect, int minimumCellWidth)
{
    const int w = rect.width(), h = rect.height();
    const double capped = boxRatio > 0 ? std::floor(h / boxRatio) : double(INT_MAX);
    // Keeps one cell from being taller than the rectangle. The limit is applied before the cast,
    // since a double beyond the int range has no defined int value.
    const int heightCap = capped >= INT_MAX ? INT_MAX : int(capped);
    int cell = columns > 0 ? w / columns : w;
    if (cell < minimumCellWidth)
        cell = minimumCellWidth;
    gridColumns = cell > 0 ? w / cell : INT_MAX;
    cellWidth = gridColumns > 0 ? w / gridColumns : w;
    cellWidth = std::min(cellWidth, heightCap);
    cellHeight = int(std::lround(boxRatio * cellWidth));
    gridRows = cellHeight > 0 ? (h + cellHeight - 1) / cellHeight : INT_MAX;
    // Everything becomes zero together, so later code finds no cells instead of cells without an
    // area.
    if (cellWidth <= 0 || cellHeight <= 0)
        gridColumns = gridRows = cellWidth = cellHeight = 0;
    originX = rect.x();
    originY = rect.y();
}

// 95 entries in 10 columns make 10 rows; with 6 in view the maximum is 5, one more than 10 - 6,
// because the last visible row may be cut off. A page step of 4 leaves two rows of overlap.
void QZEBffFontLayout::scrollRange(int* maximum, int* pageStep) const
{
    const qint64 n = entryCount();
    const qint64 totalRows = gridColumns > 0 ? (n + gridColumns - 1) / gridColumns : 0;
    *maximum = totalRows < gridRows ? 0 : int(totalRows - gridRows + 1);
    *pageStep = gridRows <= 3 ? 1 : gridRows - 2;
}

QZEBffCharWidget* QZEBffFontLayout::newCharWidget(QWidget* parent, const QString& name)
{
    auto* cell = new QZEBffCharWidget(parent);
    if (cell->QZEBffCharacter::file != file || cell->fontIndex != fontIndex)
        cell->setFontInfo(file, fontIndex);
    cell->setObjectName(name);
    return cell;
}

// Cells are numbered by object name and reused: missing ones are added, surplus ones hidden rather
// than deleted. With 10 columns, cell 13 goes to column 3 of row 1.
void QZEBffFontLayout::placeCells(QWidget* container)
{
    if (!container)
        return;
    const int needed = gridColumns * gridRows;
    const QList<QZEBffCharWidget*> existing =
        container->findChildren<QZEBffCharWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // newCharWidget is virtual, so a subclass can connect each cell as it is made.
    for (int k = int(existing.size()); k < needed; ++k)
        newCharWidget(container, QString::number(k));
    // Searched again so that the cells just added are placed too.
    for (QZEBffCharWidget* cell : container->findChildren<QZEBffCharWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        bool ok = false;
        const int k = cell->objectName().toInt(&ok);
        if (!ok || k >= needed) {
            cell->hide();
            continue;
        }
        cell->hide();
        cell->move(originX + cellWidth * (k % gridColumns), originY + cellHeight * (k / gridColumns));
        cell->setFixedSize(cellWidth, cellHeight);
        cell->show();
    }
}

void QZEBffFontLayout::showEntry(QZEBffCharacter* glyph, unsigned p) const
{
    unsigned gid = 0, code = 0, selector = 0;
    entryAt(p, &gid, &code, &selector);
    glyph->setCharInfo(gid);
    if (codes)
        glyph->setGlyphCode(code, selector, codeBytes, selectorBytes, hexCodes);
    else
        glyph->setGlyphName(QString());
}

void QZEBffFontLayout::fillCells(QWidget* container, int topRow)
{
    if (!container)
        return;
    const int needed = gridColumns * gridRows;
    const qint64 n = entryCount();
    for (QZEBffCharWidget* cell : container->findChildren<QZEBffCharWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        bool ok = false;
        const int k = cell->objectName().toInt(&ok);
        if (!ok || k >= needed)
            continue;
        // Computed in 64 bits, since row times columns can exceed an int. With 10 columns and top
        // row 2, cell 3 shows entry 23.
        const qint64 p = qint64(topRow) * gridColumns + k;
        // A cell that shows a glyph again stays shown: hiding and showing
        // every cell of every page costs a frame its events.
        if (p < 0 || p >= n) {
            cell->hide();
            continue;
        }
        if (cell->QZEBffCharacter::file != file || cell->fontIndex != fontIndex)
            cell->setFontInfo(file, fontIndex);
        unsigned gid = 0, code = 0, selector = 0;
        entryAt(unsigned(p), &gid, &code, &selector);
        cell->setCharInfo(gid);
        if (codes)
            cell->setGlyphCode(code, selector, codeBytes, selectorBytes, hexCodes);
        else
            cell->setGlyphName();
        cell->setShowFlags(showFlags);
        cell->setZoomIndex(zoomIndex);
        cell->update();
        cell->show();
    }
}

void QZEBffFontLayout::paintCells(QPainter* painter, const QPalette& palette, int topRow)
{
    if (!painter || gridColumns <= 0)
        return;
    const qint64 n = entryCount();
    const qint64 cells = qint64(gridColumns) * gridRows;
    for (qint64 i = 0; i < cells && qint64(topRow) * gridColumns + i < n; ++i) {
        // A fresh glyph per cell carries nothing over from the one before. It gets its content
        // first, then its rectangle, and its metrics transform is updated before drawing.
        QZEBffCharacter glyph;
        glyph.setFontInfo(file, fontIndex);
        showEntry(&glyph, unsigned(qint64(topRow) * gridColumns + i));
        glyph.setShowFlags(showFlags);
        glyph.fitToRect(QRectF(originX + (i % gridColumns) * cellWidth, originY + (i / gridColumns) * cellHeight,
                               cellWidth, cellHeight),
                        zoomIndex);
        glyph.updateMetricsTransform();
        glyph.draw(painter, palette, nullptr);
    }
}
