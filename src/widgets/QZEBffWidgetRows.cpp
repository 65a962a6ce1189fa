// Rows of the node grid: heights and widths with the folds, the row passes
// that list only what is in view, the row of a path, and the cell pass that
// turns the rows into reused label and nested-grid cells and painted value
// cells.
#include "widgets/QZEBffWidget.h"

#include "datatree/QZEBffFile.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"
#include "widgets/QZEBffLabel.h"
#include "widgets/QZEBffLineEdit.h"
#include "widgets/QZEBffSqueezeInTree.h"

#include <QScrollBar>

#include <string>

namespace {

// Works out which rows of a long, partly unfolded grid are in view and fills them with cells. The
// layout passes start at y0, which is negative once scrolled, and put what overlaps the widget
// into rows and squeezeRows; the build passes turn those entries into labels, value cells and
// nested grids. foldedHeight is the shared measure: given the row height it yields pixels, given 1
// it yields row counts for rowOfPath. Widgets are reused between passes under running numbers, so
// a build pass marks them stale first and releases the leftovers last.
constexpr unsigned NoIndex = unsigned(-1);

// The node an extended handle names: handle path + suffix, trailing index
// removed.
QZEBffNode* extendedNode(QZEBffXNode& handle, const QByteArray& suffix, QZEBffXNode& out)
{
    // A handle at "/a" with the suffix "#2/b" gives "/a#2/b". The new handle goes to the caller
    // through out, so that rowOfPath can go on from it.
    std::string path = (handle.path() + suffix).toStdString();
    QZEBff::stripIndex(path);
    out = QZEBffXNode(handle.owner(), path.c_str());
    return out.validate();
}

// A null node or one that is not a list counts as 0 elements, which makes every element index out
// of range for it.
unsigned elementCountOf(QZEBffNode* node)
{
    auto* list = qobject_cast<QZEBffList*>(node);
    return list ? list->count() : 0;
}

}  // namespace

// --- Heights and widths with folds ---

int QZEBffWidget::foldedHeight(QZEBffNode* node, QZEBffSqueezeInTree* entry, int h)
{
    if (!node)
        return h;
    int result;
    if (auto* list = qobject_cast<QZEBffList*>(node))
        result = h + h * int(list->count());
    else
        result = h + h * int(childNodes(node).size());
    if (entry)
        for (QZEBffSqueezeInTree* sub : entry->entries())
            result += foldedHeight(QZEBffSqueezeInTree::entryNode(node, sub->key().constData()), sub, h);
    return result;
}

// Gives the right edge of the widest grid, nested ones included. INT_MAX means that no width is
// known, as for a missing node with an entry. A nested grid counts with its indent: 200 here and
// 190 inside with an indent of 20 make 210.
int QZEBffWidget::foldedColumnsWidth(QZEBffNode* node, QZEBffSqueezeInTree* entry, int gap, int indentStep,
                                     QList<QByteArray>* hidden)
{
    QList<ColumnEntry> cols;
    if (node || !entry) {
        measureColumns(cols, node, gap, hidden);
    }
    int w = node || !entry ? columnsEnd(cols) : INT_MAX;
    if (node && entry) {
        for (QZEBffSqueezeInTree* sub : entry->entries()) {
            QZEBffNode* child = QZEBffSqueezeInTree::entryNode(node, sub->key().constData());
            if (!child)
                continue;
            int c = foldedColumnsWidth(child, sub, gap, indentStep, hidden);
            // An unknown nested width is left out, and adding the indent to INT_MAX would
            // overflow.
            if (c == INT_MAX)
                continue;
            c += indentStep;
            // An unknown own width gives way to the first known nested one; otherwise the larger
            // wins.
            if (w == INT_MAX || c > w)
                w = c;
        }
    }
    return w;
}

void QZEBffWidget::updateContentHeight()
{
    contentHeight = foldedHeight(xnode.validate(), squeezeTree, rowHeight);
}

void QZEBffWidget::updateContentWidth()
{
    contentWidth = foldedColumnsWidth(xnode.validate(), squeezeTree, columnGap, indent, hiddenColumns);
}

// --- Row passes ---

void QZEBffWidget::layoutNodeRows()
{
    const int limit = height();
    int y = y0;
    rows.clear();
    squeezeRows.clear();
    if (!addNodeRow(nullptr, &y, limit))
        return;
    for (QZEBffNode* child : childNodes(xnode.validate()))
        if (!addNodeRow(child, &y, limit))
            return;
}

// Advances *y past the row and its folded-in area, and appends the parts that overlap the view. A
// null child stands for the title row. False means that *y was at or past limit before the row or
// before its area, and the caller must stop.
bool QZEBffWidget::addNodeRow(QZEBffNode* child, int* y, int limit)
{
    if (*y >= limit)
        return false;
    const QByteArray name = child ? child->name() : QByteArray("#h#");
    // A row that ends at or above 0 is scrolled out: it is not stored, but *y still moves on, so
    // later rows keep their places.
    if (*y + rowHeight > 0)
        rows.append({*y, rowHeight, name, -1});
    *y += rowHeight;
    if (!child)
        return true;
    if (*y >= limit)
        return false;
    QZEBffSqueezeInTree* sub = squeezeTree ? QZEBffSqueezeInTree::subEntry(squeezeTree, name.constData(), -1, false)
                                           : nullptr;
    if (!sub)
        return true;
    int height = foldedHeight(child, sub, rowHeight);
    // The area is cut at the lower edge: with limit = 100 and *y = 60, an area of 80 becomes 40.
    // *y then equals limit, and the next call ends the pass.
    height = qMin(height, limit - *y);
    if (*y + height > 0)
        squeezeRows.append({*y, height, name, -1});
    *y += height;
    return true;
}

// Lays out a list without visiting the elements above the view one by one, which matters when it
// has very many. a is the next element to place, y its top, and g the next element with folded-in
// areas, or NoIndex when that is not known or there is none.
void QZEBffWidget::layoutListRows()
{
    rows.clear();
    squeezeRows.clear();
    auto* list = qobject_cast<QZEBffList*>(xnode.validate());
    if (!list)
        return;
    QZEBffSqueezeInTree* entry = squeezeTree;
    const int h = rowHeight;
    const int limit = height();
    const unsigned count = list->count();
    int y = y0;
    if (y < limit && y + h > 0)
        rows.append({y, h, QByteArray("#h#"), -1});
    y += h;
    unsigned a = 0;
    unsigned g = NoIndex;

    // The areas folded in below element g, with their nodes.
    auto foldsOf = [&](unsigned element, const std::function<bool(QZEBffSqueezeInTree*, QZEBffNode*,
                                                                  const QByteArray&)>& visit) {
        if (!entry)
            return;
        for (QZEBffSqueezeInTree* sub : entry->entries()) {
            unsigned index = 0;
            QByteArray name;
            // Keys that do not name a child of an element, or belong to another element, are
            // passed over.
            if (!QZEBffSqueezeInTree::splitElementKey(sub->key(), &index, &name) || index != element)
                continue;
            // The list has to stand on the element before findNode can resolve the child's name in
            // it.
            if (!list->selectElement(element))
                continue;
            if (!visit(sub, list->findNode(name.constData(), 3), name))
                return;
        }
    };
    // The loop below needs a result at or after from, because it computes g - a in unsigned
    // arithmetic.
    auto next = [&](unsigned from) { return entry ? entry->nextFoldedIndex(from) : NoIndex; };

    if (y >= limit || a >= count)
        return;
    for (;;) {
        // Whole runs of rows above the view are skipped by arithmetic.
        while (y + h <= 0 && a < count) {
            // y is negative here and the division rounds towards zero. With h = 20 and y = -70, k
            // is -3: three rows are skipped and y becomes -10, so the next row is partly in view.
            const int k = y / h;
            const unsigned target = a + unsigned(-k);
            g = next(a);
            // No folded-in area lies in the run, so its height is simply the number of rows times
            // h.
            if (g == NoIndex || g >= target) {
                y += int(target - a) * h;
                a = target;
            } else {
                // Jumps to the folded element first, because its areas make the distance longer
                // than plain rows would.
                y += int(g - a) * h;
                a = g;
                int sum = 0;
                foldsOf(g, [&](QZEBffSqueezeInTree* sub, QZEBffNode* node, const QByteArray&) {
                    sum += foldedHeight(node, sub, h);
                    return true;
                });
                // Some of the element or its areas reaches into the view, so it is placed below
                // with a equal to g, even if its own row is above the edge.
                if (y + h + sum > 0)
                    break;
                y += h + sum;
                a = g + 1;
                g = NoIndex;
            }
        }
        // The skipping can run past the end when the view is scrolled beyond the last element.
        if (a >= count)
            return;
        if (g == NoIndex)
            g = next(a);
        // No more areas follow, so the remaining rows are equally high and one loop finishes the
        // pass.
        if (g == NoIndex) {
            for (; y < limit && a < count; ++a, y += h)
                rows.append({y, h, QByteArray(), int(a)});
            return;
        }
        for (; y < limit && a < g && a < count; ++a, y += h)
            rows.append({y, h, QByteArray(), int(a)});
        if (a >= count)
            return;
        // Tested apart from the loop above because the row of g can be hidden while its areas are
        // in view.
        if (y + h > 0 && y < limit)
            rows.append({y, h, QByteArray(), int(a)});
        y += h;
        // a can still be short of g when the loop above stopped at the lower edge; the areas of g
        // must not be placed then.
        if (y < limit && a == g) {
            foldsOf(g, [&](QZEBffSqueezeInTree* sub, QZEBffNode* node, const QByteArray& name) {
                if (y >= limit)
                    return false;
                const int d = foldedHeight(node, sub, h);
                if (y + d > 0)
                    squeezeRows.append({y, d, name, int(g)});
                // Counted even when the area is above the view, so that the next one starts at the
                // right height. Unlike in addNodeRow, the height is not cut at limit; buildAreas
                // clips it later.
                y += d;
                return true;
            });
        }
        // g is spent, so it is reset and looked up again from the following element.
        ++a;
        g = NoIndex;
        if (!(y < limit && a < count))
            return;
    }
}

// --- Row of a path ---

int QZEBffWidget::rowOfPath(const char* path, int elementIndex, QZEBffXNode& handle, int index,
                            QZEBffSqueezeInTree* entry)
{
    std::string stepName;
    unsigned stepIndex = NoIndex;
    const char* rest = splitPathHead(path ? path : "", stepName, &stepIndex);
    // An index on the last step is ignored; elementIndex says which element is meant there.
    // NoIndex becomes -1 when passed on as int and fails the range test.
    if (!rest)
        stepIndex = NoIndex;
    QZEBffNode* node = handle.validate();
    if (auto* list = qobject_cast<QZEBffList*>(node)) {
        // With no step left the path names the list itself, so the wanted row is that of
        // elementIndex.
        if (stepName.empty())
            index = elementIndex;
        if (index < 0 || unsigned(index) >= list->count())
            return 1;
        int r = 1 + index;
        if (!entry)
            return r;
        bool met = false;
        for (QZEBffSqueezeInTree* sub : entry->entries()) {
            unsigned j = 0;
            QByteArray text;
            if (!QZEBffSqueezeInTree::splitElementKey(sub->key(), &j, &text))
                continue;
            const QByteArray suffix = "#" + QByteArray::number(j) + "/" + text;
            QZEBffXNode extended;
            // Areas of earlier elements lie wholly above the wanted row, so their full row count
            // is added.
            if (j < unsigned(index)) {
                r += foldedHeight(extendedNode(handle, suffix, extended), sub, 1);
            } else if (j == unsigned(index) && !met) {
                if (text == QByteArray::fromStdString(stepName)) {
                    met = true;
                    QZEBffNode* foldNode = extendedNode(handle, suffix, extended);
                    // The path ends at this child and no valid element in it is asked for, so the
                    // row of the element that holds the child is the answer.
                    if (!rest && (elementIndex < 0 || unsigned(elementIndex) >= elementCountOf(foldNode)))
                        continue;
                    // The nested title sits one row below the element, hence the + 1. For element
                    // 2, in row 3, a nested result of 1 gives 3 + 1 + 1 = 5.
                    r += rowOfPath(rest ? rest : "", elementIndex, extended, int(stepIndex), sub) + 1;
                } else if (!stepName.empty()) {
                    // Another area of the same element, met before the wanted one, pushes it down.
                    // Once met is set, later areas no longer count.
                    r += foldedHeight(extendedNode(handle, suffix, extended), sub, 1);
                }
            }
        }
        return r;
    }
    const int d = handle.childIndex(stepName);
    if (d < 0)
        return 1;
    // Child d follows the title row and d other children. If child 0 has an area of 3 rows, child
    // 1 ends up in row 1 + 1 + 3 = 5.
    int r = 1 + d;
    if (!entry)
        return r;
    for (QZEBffSqueezeInTree* sub : entry->entries()) {
        const int l = handle.childIndex(sub->key().toStdString());
        // An entry whose child is not found takes no part in the count.
        if (l < 0)
            continue;
        QZEBffXNode extended;
        QZEBffNode* child = extendedNode(handle, "/" + sub->key(), extended);
        if (l < d) {
            r += foldedHeight(child, sub, 1);
        } else if (l == d) {
            // As in the list case: without a valid element to look for inside, the child's own row
            // is the result.
            if (!rest && (elementIndex < 0 || unsigned(elementIndex) >= elementCountOf(child)))
                continue;
            r += rowOfPath(rest ? rest : "", elementIndex, extended, int(stepIndex), sub) + 1;
        }
    }
    return r;
}

// Passes the call to the outermost grid, whose scroll bar moves the whole view; its value counts
// rows, not pixels.
void QZEBffWidget::ensureRowVisible(const char* path, int elementIndex)
{
    if (outermostWidget != this) {
        outermostWidget->ensureRowVisible(path, elementIndex);
        return;
    }
    // With y0 = -60, rows of 20 and a view of 100, top is 3, visible 5 and bottom 8, so rows 4 to
    // 7 need no scrolling.
    const int top = -y0 / rowHeight;
    const int visible = viewHeight / rowHeight;
    const int bottom = top + visible;
    int index = -1;
    const char* rest = matchPathHead(xnode.path().constData(), path ? path : "", &index);
    const int r = rowOfPath(rest ? rest : "", elementIndex, xnode, index, squeezeTree);
    if (top < r && r < bottom)
        return;
    // Scrolls just far enough to make r the last full row: r = 9 with 5 visible rows gives 5,
    // which shows rows 5 to 9. Scrolling up instead leaves one row of context above r. Both are
    // held within the bar's range.
    if (r >= bottom)
        vbar->setValue(qMin(r - visible + 1, vbar->maximum()));
    else
        vbar->setValue(qMax(r - 1, vbar->minimum()));
}

// --- Cell pass ---

QZEBffWidget::CellMap* QZEBffWidget::cellMap(int kind, bool bcurrent)
{
    switch (kind) {
    case SubWidgetCell:
        return bcurrent ? &subWidgets : &staleSubWidgets;
    case LabelCell:
        return bcurrent ? &labels : &staleLabels;
    case HeaderLabelCell:
        return bcurrent ? &headerLabels : &staleHeaderLabels;
    case LineEditCell:
        return bcurrent ? &lineEdits : &staleLineEdits;
    default:
        return nullptr;
    }
}

// Copies the current maps, so each label and nested grid counts as unused until takeCellOf strikes
// it off. Line edits are left out, as the editor outlives a pass.
void QZEBffWidget::markCellsStale()
{
    staleHeaderLabels = headerLabels;
    staleLabels = labels;
    staleSubWidgets = subWidgets;
}

// Hides the cell and detaches it from its node at once, because the widget itself lives on until
// the event loop deletes it.
void QZEBffWidget::dropCell(int kind, QWidget* cell)
{
    if (!cell)
        return;
    cell->setVisible(false);
    switch (kind) {
    case LabelCell:
    case HeaderLabelCell:
        static_cast<QZEBffLabel*>(cell)->setMode(QZEBffLabel::PlainMode);
        break;
    case LineEditCell:
        static_cast<QZEBffLineEdit*>(cell)->setNode(nullptr);
        break;
    case SubWidgetCell:
        static_cast<QZEBffWidget*>(cell)->setNode(nullptr, 0, 0, 0, 0);
        break;
    }
    // Later, not now: the cell may be the one whose event started this pass.
    cell->deleteLater();
}

// Covers the square where the two bars meet. The bars are raised first and the corner last, so
// that cells created later do not lie over them.
void QZEBffWidget::placeBarCorner()
{
    hbar->raise();
    vbar->raise();
    // isHidden() is used because isVisible() would also be false while the grid's own window is
    // not shown yet.
    if (!hbar->isHidden() && !vbar->isHidden() && viewWidth < width() && viewHeight < height()) {
        barCorner->setGeometry(viewWidth, viewHeight, width() - viewWidth, height() - viewHeight);
        barCorner->show();
        barCorner->raise();
    } else {
        barCorner->hide();
    }
}

// Ends a pass: what is still in the stale maps was not reused, so it leaves the current map before
// it is dropped, and no later pass can pick up a dying widget.
void QZEBffWidget::releaseStaleCells()
{
    // The editor is no stale cell: it stays, hidden when its cell is not in view.
    for (int kind : {HeaderLabelCell, LabelCell, SubWidgetCell}) {
        CellMap* stale = cellMap(kind, false);
        CellMap* current = cellMap(kind, true);
        for (auto it = stale->cbegin(); it != stale->cend(); ++it) {
            current->remove(it.key());
            dropCell(kind, it.value());
        }
        stale->clear();
    }
    placeBarCorner();
}

// Cuts a cell to the view and returns false if nothing is left. With viewHeight = 100, y = -30 and
// h = 50 become 0 and 20; y = 90 and h = 50 keep y and get h = 10. The horizontal position plays
// no part.
bool QZEBffWidget::clipCell(int, int& y, int& w, int& h) const
{
    if (w <= 0 || h <= 0)
        return false;
    // INT_MAX means the cell keeps its own height; it has to leave here, since y + h could
    // overflow.
    if (h == INT_MAX)
        return true;
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (y + h > viewHeight)
        h = viewHeight - y;
    return h > 0;
}

void QZEBffWidget::setCellGeometry(QWidget* cell, int x, int y, int w, int h)
{
    if (!cell)
        return;
    cell->move(x, y);
    if (h == INT_MAX)
        cell->setFixedWidth(w);
    else
        cell->setFixedSize(w, h);
}

// Reuses the widget stored under key, or creates one and stores it. Striking a reused widget from
// the stale map is what saves it from releaseStaleCells.
static QWidget* takeCellOf(QZEBffWidget* grid, int kind, int key, QZEBffWidget::CellMap* current,
                    QZEBffWidget::CellMap* stale, bool* created)
{
    *created = false;
    QWidget* cell = current->value(key, nullptr);
    if (cell) {
        stale->remove(key);
        return cell;
    }
    switch (kind) {
    case QZEBffWidget::SubWidgetCell:
        cell = new QZEBffWidget(grid);
        break;
    default:
        cell = new QZEBffLabel(grid);
        break;
    }
    current->insert(key, cell);
    *created = true;
    return cell;
}

// Returns null when nothing of the cell is in view. kind must be one of the label kinds, since
// takeCellOf makes a grid for SubWidgetCell and the cast would then be wrong. The caller fills the
// label and then calls showCell.
QZEBffLabel* QZEBffWidget::placeLabelCell(int kind, int key, int x, int y, int w, int h)
{
    if (!clipCell(x, y, w, h))
        return nullptr;
    bool created = false;
    QWidget* cell = takeCellOf(this, kind, key, cellMap(kind, true), cellMap(kind, false), &created);
    setCellGeometry(cell, x, y, w, h);
    return static_cast<QZEBffLabel*>(cell);
}

QZEBffSqueezeInTree* QZEBffWidget::squeezeSubEntry(const char* entryName, int index)
{
    if (!squeezeTree)
        return nullptr;
    return QZEBffSqueezeInTree::subEntry(squeezeTree, entryName, index, true);
}

namespace {

// The next free number for each cell kind, used as array index. The numbers restart with each
// pass, so the nth label shown takes over the nth widget of the pass before, whatever row it was
// in.
struct Keys {
    int k[4] = {1, 1, 1, 1};
};

}  // namespace

// The path of a child entry of the node at `parent`.
static QByteArray childPath(const QByteArray& parent, const QByteArray& entry)
{
    // The root path already ends in a slash: "/" and "a" give "/a", "/x" and "a" give "/x/a".
    return parent.endsWith('/') ? parent + entry : parent + '/' + entry;
}

// Shows a cell once it has been filled and uses up its number. A clipped cell does not get here,
// so its number goes to the next one.
static void showCell(QWidget* cell, Keys& keys, int kind)
{
    cell->setVisible(true);
    ++keys.k[kind];
}

// Fills each folded-in area with a nested grid, which lays out and builds its own cells. Areas are
// placed after the rows, indented by one step. isList may be true only if node is a list or null,
// because of the cast below.
static void buildAreas(QZEBffWidget* grid, Keys& keys, const QList<QZEBffWidget::RowEntry>& areas,
                       QZEBffNode* node, bool isList, int x0, int indent, int contentWidth, int rowHeight)
{
    for (const QZEBffWidget::RowEntry& area : areas) {
        int x = x0 + indent, y = area.y, w = contentWidth - indent, h = area.h;
        // No content width is known, so a very large one is used; the view cuts it off.
        if (contentWidth == INT_MAX)
            w = INT_MAX / 2;
        if (!grid->clipCell(x, y, w, h))
            continue;
        bool created = false;
        const int key = keys.k[QZEBffWidget::SubWidgetCell];
        QWidget* cell = takeCellOf(grid, QZEBffWidget::SubWidgetCell, key,
                                   grid->cellMap(QZEBffWidget::SubWidgetCell, true),
                                   grid->cellMap(QZEBffWidget::SubWidgetCell, false), &created);
        auto* sub = static_cast<QZEBffWidget*>(cell);
        grid->setCellGeometry(sub, x, y, w, h);
        QZEBffSqueezeInTree* entry = grid->squeezeSubEntry(area.entry.constData(), isList ? area.index : -1);
        // The widget starts at the top of the view after clipping, so the nested grid is told how
        // many of its rows are scrolled away: area.y = -50 with rows of 20 gives 2. This uses
        // area.y, since y has been clipped to 0.
        const int firstRow = area.y < 0 ? (-area.y) / rowHeight : 0;
        QZEBffNode* target = nullptr;
        if (node) {
            if (isList) {
                auto* list = static_cast<QZEBffList*>(node);
                if (list->selectElement(unsigned(area.index)))
                    target = list->findNode(area.entry.constData(), 3);
            } else {
                target = node->findNode(area.entry.constData(), 3);
            }
        }
        sub->showNode(target, firstRow, entry, nullptr);
        showCell(sub, keys, QZEBffWidget::SubWidgetCell);
    }
}

// Turns rows and areas of a node that is not a list into cells. The steps depend on their order:
// cells are marked stale, rows and areas claim theirs, the value cells are finished, and what
// nobody claimed is released.
void QZEBffWidget::buildNodeCells()
{
    QZEBffFile::AccessHold access(xnode.owner());
    markCellsStale();
    beginValueCells();
    Keys keys;
    QZEBffNode* node = xnode.validate();
    const QByteArray shown = xnode.path();
    for (const RowEntry& row : std::as_const(rows)) {
        if (row.entry == "#h#") {
            for (int c = 0; c < 4 && c < columns.size(); ++c) {
                if (QZEBffLabel* l = placeLabelCell(HeaderLabelCell, keys.k[HeaderLabelCell], columns[c].x, row.y,
                                                    columns[c].w, INT_MAX)) {
                    l->setNodeTitle(c);
                    showCell(l, keys, HeaderLabelCell);
                }
            }
            continue;
        }
        QZEBffNode* child = node ? node->findNode(row.entry.constData(), 3) : nullptr;
        for (int c = 0; c < 4 && c < columns.size(); ++c) {
            const ColumnEntry& col = columns[c];
            // A value node gets a value cell under its full path; other nodes, and missing ones,
            // get a toggle label in this column.
            if (c == 2 && isValueNode(child)) {
                addValueCell(child, childPath(shown, row.entry), col.x, row.y, col.w);
                continue;
            }
            QZEBffLabel* l = placeLabelCell(LabelCell, keys.k[LabelCell], col.x, row.y, col.w, INT_MAX);
            if (!l)
                continue;
            switch (c) {
            case 0:
                l->setTypeNode(child);
                break;
            case 1:
                l->setNameEntry(row.entry.constData());
                break;
            case 2:
                l->setToggleEntry(row.entry.constData());
                break;
            default:
                l->setDescriptionNode(child);
                break;
            }
            showCell(l, keys, LabelCell);
        }
    }
    buildAreas(this, keys, squeezeRows, node, false, x0, indent, contentWidth, rowHeight);
    endValueCells();
    releaseStaleCells();
}

// Same sequence as buildNodeCells, with elements as rows and fields as columns.
void QZEBffWidget::buildListCells()
{
    // Every value cell asks whether its node is writable.
    QZEBffFile::AccessHold access(xnode.owner());
    markCellsStale();
    beginValueCells();
    Keys keys;
    auto* list = qobject_cast<QZEBffList*>(xnode.validate());
    std::string shown = xnode.path().toStdString();
    // Taken before the loop, because selecting elements changes the list's path, and without its
    // index it can serve as the base for all field paths.
    const QByteArray listPath = QByteArray::fromStdString(stripIndex(shown));
    for (const RowEntry& row : std::as_const(rows)) {
        if (row.entry == "#h#" || row.index == -1) {
            for (const ColumnEntry& col : std::as_const(columns)) {
                if (QZEBffLabel* l =
                        placeLabelCell(HeaderLabelCell, keys.k[HeaderLabelCell], col.x, row.y, col.w, INT_MAX)) {
                    l->setColumnTitle(col.entry.constData());
                    showCell(l, keys, HeaderLabelCell);
                }
            }
            continue;
        }
        const unsigned e = unsigned(row.index);
        for (const ColumnEntry& col : std::as_const(columns)) {
            if (col.entry == "#i#") {
                if (QZEBffLabel* l = placeLabelCell(LabelCell, keys.k[LabelCell], col.x, row.y, col.w, INT_MAX)) {
                    l->setIndexEntry(int(e));
                    showCell(l, keys, LabelCell);
                }
            } else if (col.entry == "#c#") {
                if (QZEBffLabel* l = placeLabelCell(LabelCell, keys.k[LabelCell], col.x, row.y, col.w, INT_MAX)) {
                    // The list itself is passed, standing on element e. If the select fails, null
                    // is passed instead of a list that still stands on another element.
                    l->setInformationNode(list && list->selectElement(e) ? list : nullptr);
                    showCell(l, keys, LabelCell);
                }
            } else if (!col.bsqueeze) {
                // The select has to succeed first, or the field of another element could end up in
                // this row. A failure still adds a value cell, with a null field.
                QZEBffNode* field = list && list->selectElement(e) ? list->findNode(col.entry.constData(), 3) : nullptr;
                addValueCell(field, elementChildPath(listPath.constData(), e, col.entry.constData()), col.x, row.y,
                             col.w);
            } else {
                if (QZEBffLabel* l = placeLabelCell(LabelCell, keys.k[LabelCell], col.x, row.y, col.w, INT_MAX)) {
                    // The empty base makes this path relative to the grid, unlike the full path
                    // given to value cells.
                    l->setToggleEntry(elementChildPath("", e, col.entry.constData()).constData());
                    showCell(l, keys, LabelCell);
                }
            }
        }
    }
    buildAreas(this, keys, squeezeRows, list, true, x0, indent, contentWidth, rowHeight);
    endValueCells();
    releaseStaleCells();
}
