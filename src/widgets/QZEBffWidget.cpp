// Frame of the node grid: construction, binding, the refresh pipeline, format
// changes, the static metrics, the columns, the view size and scrolling.
#include "widgets/QZEBffWidget.h"

#include "app/QZEBApplication.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "widgets/QZEBffLabel.h"
#include "widgets/QZEBffLineEdit.h"
#include "widgets/QZEBffSqueezeInTree.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>

#include <cstdio>

// Binds a node to the grid and keeps rows, columns, cells and scroll bars in step with it.
// showNode runs the pipeline in a fixed order: content size, view size, scroll bars, columns,
// rows, cells; format changes, vertical scrolling and resizes rerun the parts they affect. The
// steps share the offsets x0 and y0 (zero or negative in pixels while scrolled) and the content
// size, where INT_MAX means not measured yet. Nested grids have no scroll bars and work through
// the selection and actions of their outermost grid.
QFont QZEBffWidget::plainFont;
QFont QZEBffWidget::valueFont;
QFont QZEBffWidget::italicFont;
int QZEBffWidget::fontHeight = 0;
int QZEBffWidget::cellPadding = 3;
int QZEBffWidget::textMargin = 5;
int QZEBffWidget::cellGap = 2;
std::function<QWidget*(QZEBffNode*)> QZEBffWidget::dumpWindowFactory;

namespace {

// Reserved widths of value cells by value type 1..19, decimal and hexadecimal.
int decimalWidths[20];
int hexWidths[20];

struct ValueSample {
    const char* decimal;
    const char* hex;  // null: decimal width + 2 * textMargin
};

// Indexed by value type. Entry 0 only fills the slot, as types start at 1, and the null entry 16
// is handled in initMetrics before its strings would be read.
const ValueSample valueSamples[20] = {
    {nullptr, nullptr},
    {" a reasonable length for any string value appearing in a line edit", nullptr},
    {" 'XXXXXXXXXXXXXXXX'", nullptr},
    {" -000", " 0x00"},
    {" 'X'", " 0x00"},
    {" 000", " 0x00"},
    {" -00000", " 0x0000"},
    {" 'XX'", " 0x0000"},
    {" -00000", " 0x0000"},
    {" -0.000000", " 0x0000"},
    {" 00000", " 0x0000"},
    {" 00000", " 0x0000"},
    {" 0000000", " 0x000000"},
    {" -0000000000", " 0x00000000"},
    {" 'XXXX'", " 0x00000000"},
    {" -00000.000", " 0x00000000"},
    {nullptr, nullptr},  // LONGDATETIME: the text of time 0
    {" 0000000000", " 0x00000000"},
    {" -00000.000", " -00000.000"},
    {" -00000.000", " -00000.000"},
};

constexpr int LongDateTime = 16;

}  // namespace

// Runs its body once per process, on the first grid constructed. It reads the application font and
// measures text, so the QApplication must exist by then.
void QZEBffWidget::initMetrics()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    plainFont = valueFont = italicFont = QApplication::font();
    valueFont.setFixedPitch(true);
    valueFont.setFamily(QStringLiteral("Andale Mono"));
    italicFont.setItalic(true);
    fontHeight = QFontMetrics(plainFont).height();
    textMargin = 5;
    cellPadding = 3;
    cellGap = 2;
    const QFontMetrics plain(plainFont);
    const QFontMetrics value(valueFont);
    // The leading blank matches the other samples, which also reserve room for one.
    const QString epoch = QLatin1Char(' ') + QDateTime::fromSecsSinceEpoch(0).toLocalTime().toString();
    for (int type = 1; type <= 19; ++type) {
        const ValueSample& s = valueSamples[type];
        if (type == LongDateTime) {
            decimalWidths[type] = hexWidths[type] = value.horizontalAdvance(epoch) + 2 * textMargin;
            continue;
        }
        // Type 1 is measured in the proportional font, the other types in the fixed-pitch one. The
        // hexadecimal samples below use the fixed-pitch font for every type.
        const QFontMetrics& m = type == 1 ? plain : value;
        decimalWidths[type] = m.horizontalAdvance(QString::fromLatin1(s.decimal)) + 2 * textMargin;
        // Without a hexadecimal sample the margins count twice: a decimal text of 100 pixels gives
        // 110 for decimal and 120 for hexadecimal.
        hexWidths[type] = s.hex ? value.horizontalAdvance(QString::fromLatin1(s.hex)) + 2 * textMargin
                                : decimalWidths[type] + 2 * textMargin;
    }
}

// Looks up a reserved width instead of measuring the current text, so a column keeps its width
// while values change. Null and types outside 1 to 19 get the long date width, which also keeps
// the table index in range. The tables hold zeros until initMetrics has run.
int QZEBffWidget::valueWidth(const QZEBffValue* value)
{
    if (!value)
        return decimalWidths[LongDateTime];
    const int type = value->valueType();
    if (type < 1 || type > 19)
        return decimalWidths[LongDateTime];
    return value->isHex() ? hexWidths[type] : decimalWidths[type];
}

QZEBClipboard* QZEBffWidget::clipboard()
{
    if (QZEBApplication* app = QZEBApplication::instance())
        return app->clipboard();
    // Built on the first call that finds no application object, then shared by later calls of that
    // kind.
    static QZEBClipboard fallback;
    return &fallback;
}

// --- Construction and binding ---

QZEBffWidget::QZEBffWidget(QWidget* parent, Qt::WindowFlags f) : QFrame(parent, f)
{
    // Has to come first: rowHeight below is computed from fontHeight, which is 0 until the metrics
    // are set.
    initMetrics();
    // While this is set, resizeEvent only records the size. showNode and refreshOutermost clear it
    // once there is something to lay out.
    bholdRefresh = true;
    indent = 16;
    columnGap = cellGap;
    // A font height of 15 gives 15 + 2 * 3 + 2 = 23 pixels. Vertical scrolling moves in units of
    // this height.
    rowHeight = fontHeight + 2 * cellPadding + cellGap;
    hbar = new QScrollBar(Qt::Horizontal, this);
    vbar = new QScrollBar(Qt::Vertical, this);
    barCorner = new QWidget(this);
    barCorner->setAutoFillBackground(true);
    barCorner->setBackgroundRole(QPalette::Window);
    barCorner->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    vbar->setFocusPolicy(Qt::StrongFocus);
    connect(hbar, &QScrollBar::valueChanged, this, &QZEBffWidget::setX0);
    connect(vbar, &QScrollBar::valueChanged, this, &QZEBffWidget::setY0);

    // Only a direct parent that is itself a grid counts as enclosing. A grid placed in any other
    // widget becomes the outermost one of its own chain.
    enclosingWidget = qobject_cast<QZEBffWidget*>(parent);
    outermostWidget = this;
    // Walks up to the top of the chain. depth stays 0 for the outermost grid and grows by one for
    // each grid around this one.
    for (QZEBffWidget* w = enclosingWidget; w; w = w->enclosingWidget) {
        ++depth;
        outermostWidget = w;
    }
    // Only the outermost grid creates the selection, the actions and the menu. In nested grids
    // these pointers stay null, so they must be reached through outermostWidget.
    if (outermostWidget == this) {
        selection = new QZEBffSelection();
        // unsigned(-1) for both ends stands for a selection without an element range.
        selection->set(nullptr, unsigned(-1), unsigned(-1));
        actCut = new QAction(tr("cut"), this);
        actCopy = new QAction(tr("copy"), this);
        actPaste = new QAction(tr("paste"), this);
        actGrow = new QAction(tr("grow"), this);
        actSort = new QAction(tr("sort"), this);
        actFixup = new QAction(tr("fixup"), this);
        actUp = new QAction(tr("up"), this);
        actDump = new QAction(tr("dump"), this);
        contextMenu = new QMenu(this);
        addEditActions(contextMenu);
        contextMenu->addSeparator();
        addViewActions(contextMenu);
        connect(contextMenu, &QMenu::aboutToShow, this, &QZEBffWidget::aboutToShowContextMenu);
        connect(&xnode, &QZEBffXNode::droppedOwner, this, &QWidget::close);
        connect(actCut, &QAction::triggered, this, &QZEBffWidget::editCut);
        connect(actCopy, &QAction::triggered, this, &QZEBffWidget::editCopy);
        connect(actPaste, &QAction::triggered, this, &QZEBffWidget::editPaste);
        connect(actGrow, &QAction::triggered, this, &QZEBffWidget::editGrow);
        connect(actSort, &QAction::triggered, this, &QZEBffWidget::editSort);
        connect(actFixup, &QAction::triggered, this, &QZEBffWidget::editFixup);
        connect(actUp, &QAction::triggered, this, &QZEBffWidget::viewUp);
        connect(actDump, &QAction::triggered, this, &QZEBffWidget::viewDump);
        connect(this, &QZEBffWidget::nodeChanged, this, &QZEBffWidget::enableDisableActions);
        connect(this, &QZEBffWidget::selectionChanged, this, &QZEBffWidget::enableDisableActions);
        // Paste depends on what the clipboard holds: follow its changes too.
        connect(clipboard(), &QZEBClipboard::clipboardChanged, this, &QZEBffWidget::enableDisableActions);
        enableDisableActions();
    } else {
        // Each nested grid passes the signal to the one around it, so a listener on the outermost
        // grid hears of changes at any depth.
        connect(this, &QZEBffWidget::selectionChanged, enclosingWidget, &QZEBffWidget::selectionChanged);
    }
    resetScrollState();
}

QZEBffWidget::~QZEBffWidget()
{
    // Makes watchFormat and setY0 return at once, since deleting cells below can still trigger
    // signals that would rebuild the grid.
    destroying = true;
    if (watchedOwner)
        disconnect(watchedOwner, nullptr, this, nullptr);
    if (squeezeTree)
        disconnect(squeezeTree, nullptr, this, nullptr);
    disconnect(&xnode, nullptr, this, nullptr);
    // The cells go while this grid is still whole: a line edit that loses the
    // focus commits its value, and labels ask the grid for its file.
    for (CellMap* map : {&headerLabels, &labels, &lineEdits, &subWidgets, &staleHeaderLabels, &staleLabels,
                         &staleLineEdits, &staleSubWidgets})
        map->clear();
    // Guarded pointers are needed because deleting one cell may delete another in this list; the
    // entry then reads null and the delete does nothing. The maps cleared above held plain
    // pointers and did not delete the widgets.
    QList<QPointer<QObject>> cells;
    for (QObject* child : children())
        if (child != hbar && child != vbar && child->isWidgetType())
            cells.append(child);
    for (const QPointer<QObject>& cell : cells)
        delete cell.data();
    // The children still left, such as the scroll bars, are destroyed later by the base class,
    // when the slots of this class can no longer run.
    for (QObject* child : children())
        disconnect(child, nullptr, this, nullptr);
    // Both may be null: the hidden column list is made on demand, and nested grids have no
    // selection of their own.
    delete hiddenColumns;
    delete selection;
    selection = nullptr;
}

// Returns null when nothing was ever hidden and create is false, so callers must allow for that.
// The list belongs to the grid.
QList<QByteArray>* QZEBffWidget::hiddenColumnList(bool create)
{
    if (!hiddenColumns && create)
        hiddenColumns = new QList<QByteArray>();
    return hiddenColumns;
}

QZEBffSelection* QZEBffWidget::chainSelection() const
{
    return outermostWidget ? outermostWidget->selection : nullptr;
}

QZEBffNode* QZEBffWidget::shownNode()
{
    return xnode.validate();
}

// Looks on the outermost grid, so it works from any nested grid. An unknown name gives null.
QAction* QZEBffWidget::action(const char* name) const
{
    const QByteArray n(name);
    QZEBffWidget* o = outermostWidget;
    if (n == "cut") return o->actCut;
    if (n == "copy") return o->actCopy;
    if (n == "paste") return o->actPaste;
    if (n == "grow") return o->actGrow;
    if (n == "sort") return o->actSort;
    if (n == "fixup") return o->actFixup;
    if (n == "up") return o->actUp;
    if (n == "dump") return o->actDump;
    return nullptr;
}

void QZEBffWidget::setNode(QZEBffNode* node, int firstRow, int depthArg, int listCount, int maxChildren)
{
    // Comes before the rebinding, while the line edits still belong to the node shown so far.
    commitPendingEdits();
    QZEBffSqueezeInTree* entry = nullptr;
    if (node) {
        const QByteArray key = node->nodePath();
        // Folding entries are children of the grid and are found by node path. When one matches,
        // its folds are reused and depthArg, listCount and maxChildren have no effect; they only
        // shape a new entry.
        for (QObject* child : children()) {
            auto* candidate = qobject_cast<QZEBffSqueezeInTree*>(child);
            if (candidate && candidate->key() == key) {
                entry = candidate;
                break;
            }
        }
        if (!entry) {
            entry = new QZEBffSqueezeInTree(this, key.constData());
            entry->expand(node, depthArg, unsigned(listCount), unsigned(maxChildren));
        }
    }
    showNode(node, firstRow, entry, nullptr);
}

void QZEBffWidget::showNode(QZEBffNode* node, int firstRow, QZEBffSqueezeInTree* entry, const QZEBffSelection* sel)
{
    // Without this, the later destruction of the old entry would call forgetSqueezeIn and wipe the
    // pointer to the new one.
    if (squeezeTree)
        disconnect(squeezeTree, nullptr, this, nullptr);
    if (watchedOwner)
        disconnect(watchedOwner, nullptr, this, nullptr);
    // Owner and path are read before the handle is rebound, so that the comparison below can tell
    // a new node from the same one shown again.
    const QZEBffNode* oldOwner = xnode.owner();
    const QByteArray oldPath = xnode.path();
    // The selection handed over may be the chain's own: keep a copy.
    const bool hasSel = sel != nullptr;
    const QZEBffSelection selCopy = sel ? *sel : QZEBffSelection();

    xnode.setNode(node);
    watchedOwner = xnode.owner();
    if (watchedOwner) {
        // The cast is unchecked and relies on the owner of a node being a QZEBffFile.
        auto* owner = static_cast<QZEBffFile*>(watchedOwner.data());
        connect(owner, qOverload<const char*>(&QZEBffFile::formatChanged), this, &QZEBffWidget::watchFormat);
        // The title names the file: after Save As, the new name.
        connect(owner, &QZEBffFile::filePathChanged, this, [this] { setWindowTitle(fileTitle(xnode.validate())); });
    }
    QZEBffNode* shown = xnode.validate();
    if (shown && entry) {
        squeezeTree = entry;
        connect(entry, &QObject::destroyed, this, &QZEBffWidget::forgetSqueezeIn);
    } else {
        squeezeTree = nullptr;
    }
    const bool changed = oldOwner != xnode.owner() || oldPath != xnode.path();
    if (changed)
        emit nodeChanged();
    setWindowTitle(fileTitle(shown));

    bholdRefresh = false;
    // Must precede the assignment to y0, because it sets both offsets to 0 and marks the content
    // as unmeasured.
    resetScrollState();
    // Row 3 with 23-pixel rows gives -69. updateScrollBars sets it back to 0 when the content
    // needs no vertical bar.
    y0 = -firstRow * rowHeight;
    // The content size comes first because updateViewSize decides from it which bars take room,
    // and updateScrollBars in turn reads the view size. Columns follow, as the bars may have reset
    // x0.
    updateContentWidth();
    updateContentHeight();
    updateViewSize();
    updateScrollBars();
    if (firstRow > 0) {
        // Keep the bar in step with the rows shown at the top.
        const bool blocked = vbar->blockSignals(true);
        vbar->setValue(firstRow);
        vbar->blockSignals(blocked);
    }
    updateColumns();
    layoutRows();
    buildCells();

    // A selection handed over is set again only if its path passes the prefix test with the shown
    // node. Otherwise the selection is cleared only when the node changed, so showing the same
    // node again leaves it alone.
    if (hasSel && pathStartsWith(xnode.path().constData(), selCopy.nodepath()))
        setSelection(selCopy.nodepath(), selCopy.hasRange() ? selCopy.first() : unsigned(-1),
                     selCopy.hasRange() ? selCopy.last() : unsigned(-1));
    else if (changed)
        clearSelection(nullptr);
}

// Uses the same list test as buildCells, so rows and cells come from matching routines. With no
// valid node the cast gives null and the plain node branch runs.
void QZEBffWidget::layoutRows()
{
    if (qobject_cast<QZEBffList*>(xnode.validate()))
        layoutListRows();
    else
        layoutNodeRows();
}

void QZEBffWidget::buildCells()
{
    if (qobject_cast<QZEBffList*>(xnode.validate()))
        buildListCells();
    else
        buildNodeCells();
}

// Nested grids have no pipeline of their own here: the work starts at the outermost grid,
// whichever grid asks. Unlike showNode it does not reset the scroll offsets, so the view stays
// where it was unless the content now fits.
void QZEBffWidget::refreshOutermost(bool withColumns)
{
    QZEBffWidget* o = outermostWidget;
    o->bholdRefresh = false;
    o->updateContentWidth();
    o->updateContentHeight();
    o->updateViewSize();
    o->updateScrollBars();
    if (withColumns)
        o->updateColumns();
    o->layoutRows();
    o->buildCells();
}

void QZEBffWidget::watchFormat(const char* path)
{
    if (destroying)
        return;
    const QByteArray shown = xnode.path();
    // The outermost grid reacts by path prefix, a nested grid only to a change of exactly its own
    // node. In both cases the refresh below runs on the outermost grid.
    const bool concerns = (outermostWidget == this && pathStartsWith(path, shown.constData())) ||
                          sameNode(shown.constData(), path);
    if (!concerns) {
        // A value changed in a cell of its own: the line edit the cell had
        // once followed it by itself.
        refreshValueCell(path);
        return;
    }
    // A change within one element of a list below the shown node (a value
    // written into a row) leaves the rows as they were: the selection and
    // the cell with the focus are kept across the rebuild, so that the keys
    // go on from there. A change of a list itself clears the selection.
    const QByteArray changed(path ? path : "");
    // The search starts behind the shown path, so a '#' within that path does not count. With "x"
    // shown, "x#2.y" has its '#' at position 1 and counts as a row value, while "x" alone does
    // not.
    const bool rowValue = changed.startsWith(shown) && changed.indexOf('#', shown.size()) >= 0;
    // A copy, because clearSelection below changes the selection of the chain.
    const QZEBffSelection before = *chainSelection();
    QByteArray focusPath;
    auto* focus = qobject_cast<QZEBffLineEdit*>(QApplication::focusWidget());
    // The focus is remembered only if it lies in this chain of grids, so a rebuild does not take
    // it from another window.
    if (rowValue && focus && outermostWidget->isAncestorOf(focus))
        focusPath = focus->nodePath();
    if (squeezeTree)
        squeezeTree->clearEntries();
    refreshOutermost(true);
    clearSelection(nullptr);
    if (rowValue)
        restoreSelection(before);
    // Looked up by path after the rebuild, as the line edit that had the focus may by now sit on
    // another cell or be gone.
    if (!focusPath.isEmpty())
        if (QZEBffLineEdit* edit = findLineEdit(focusPath.constData()))
            edit->takeFocus();
}

// Connected to the destruction of the entry in showNode, so squeezeTree does not dangle.
void QZEBffWidget::forgetSqueezeIn()
{
    squeezeTree = nullptr;
}

void QZEBffWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    emit focusChanged(true);
}

void QZEBffWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    emit focusChanged(false);
}

void QZEBffWidget::commitPendingEdits()
{
    // Shared by all grids: a commit can change the file, which refreshes grids and may lead back
    // here. The nested call then returns at once.
    static bool committing = false;
    if (committing || !outermostWidget)
        return;
    committing = true;
    QPointer<QZEBffWidget> self(this);
    const QList<QZEBffLineEdit*> edits = outermostWidget->findChildren<QZEBffLineEdit*>();
    // The pending edits are gathered before the first commit, since a commit may rebuild cells and
    // delete line edits. Those deleted meanwhile read null and are skipped.
    QList<QPointer<QZEBffLineEdit>> guarded;
    for (QZEBffLineEdit* edit : edits)
        if (edit->isPending())
            guarded.append(edit);
    for (const QPointer<QZEBffLineEdit>& edit : guarded)
        if (edit)
            edit->commit();
    committing = false;
}

// --- Columns ---

QList<QZEBffNode*> QZEBffWidget::childNodes(QObject* node)
{
    // Null and objects that are not nodes give an empty list, so callers can loop without a check.
    auto* n = qobject_cast<QZEBffNode*>(node);
    return n ? n->childNames(3) : QList<QZEBffNode*>();
}

// Lays the columns out from 0 and knows nothing of scrolling. updateColumns shifts them afterwards
// when the grid is scrolled.
void QZEBffWidget::measureColumns(QList<ColumnEntry>& cols, QObject* node, int gap, const QList<QByteArray>* hidden)
{
    if (auto* list = qobject_cast<QZEBffList*>(node))
        measureListColumns(cols, list, hidden);
    else
        measureNodeColumns(cols, node);
    placeColumns(cols, 0, gap);
}

void QZEBffWidget::measureListColumns(QList<ColumnEntry>& cols, QZEBffList* list, const QList<QByteArray>* hidden)
{
    const QFontMetrics plain(plainFont);
    const QList<QByteArray> names = list->elementNamesExcept(hidden);
    // The comment column is hidden by putting its marker "#c#" among the hidden names.
    const bool bcomment = !(hidden && hidden->contains(QByteArray("#c#")));
    cols.clear();
    ColumnEntry index;
    index.entry = "#i#";
    // Sized by the element count: a list of 250 reserves room for "250".
    index.w = plain.horizontalAdvance(QString::number(list->count())) + 2 * textMargin;
    cols.append(index);
    // Only the first element is loaded and stands in for the whole list, so the cost does not grow
    // with its length. For an empty list the columns get the width of their titles.
    const bool loaded = list->selectElement(0);
    for (const QByteArray& name : names) {
        ColumnEntry c;
        c.entry = name;
        QZEBffNode* field = loaded ? list->findNode(name.constData(), 3) : nullptr;
        c.bsqueeze = !isValueNode(field);
        c.w = plain.horizontalAdvance(QString::fromLatin1(name)) + 2 * textMargin;
        // The wider of title and reserved value width wins: a title needing 50 against a value
        // needing 80 gives 80.
        if (auto* value = qobject_cast<QZEBffValue*>(field))
            c.w = qMax(c.w, valueWidth(value));
        cols.append(c);
    }
    if (bcomment) {
        ColumnEntry c;
        c.entry = "#c#";
        // A fixed sample is used because the comments of the elements are not read here.
        c.w = plain.horizontalAdvance(
                  QStringLiteral("maximum string length to be reserved for string within comment label")) +
              2 * textMargin;
        cols.append(c);
    }
}

void QZEBffWidget::measureNodeColumns(QList<ColumnEntry>& cols, QObject* node)
{
    const QFontMetrics plain(plainFont);
    const QFontMetrics italic(italicFont);
    static const char* const titles[] = {"Type", "Name", "Value", "Comment"};
    cols.clear();
    // The order of the titles fixes the meaning of cols[0] to cols[3] in the loop below; both must
    // change together.
    for (const char* title : titles) {
        ColumnEntry c;
        c.w = plain.horizontalAdvance(QString::fromLatin1(title)) + 2 * textMargin;
        cols.append(c);
    }
    // Here every child is measured, since each one is a row with its own type, name and comment.
    // The titles set the minimum width.
    for (QZEBffNode* child : childNodes(node)) {
        cols[0].w = qMax(cols[0].w, plain.horizontalAdvance(nodeTypeName(child)) + 2 * textMargin);
        cols[1].w = qMax(cols[1].w, plain.horizontalAdvance(QString::fromLatin1(child->name())) + 2 * textMargin);
        if (auto* value = qobject_cast<QZEBffValue*>(child))
            cols[2].w = qMax(cols[2].w, valueWidth(value));
        cols[3].w = qMax(cols[3].w, italic.horizontalAdvance(nodeDescription(child)) + 2 * textMargin);
    }
}

// Widths 30, 50 and 20 with gap 2 start at 0, 32 and 84 for x = 0, and at -16, 16 and 68 for x =
// -16. The widths are left as they are.
void QZEBffWidget::placeColumns(QList<ColumnEntry>& cols, int x, int gap)
{
    for (ColumnEntry& c : cols) {
        c.x = x;
        x += c.w + gap;
    }
}

int QZEBffWidget::columnsEnd(const QList<ColumnEntry>& cols)
{
    // Fewer than two columns count as not measured. Otherwise the end has no trailing gap: a last
    // column at 84 with width 20 gives 104.
    if (cols.size() < 2)
        return INT_MAX;
    return cols.last().x + cols.last().w;
}

void QZEBffWidget::updateColumns()
{
    measureColumns(columns, xnode.validate(), columnGap, hiddenColumns);
    // The columns start where the grid is scrolled to, so that a refresh
    // after a format change keeps cells and scroll bar in step.
    if (x0 != 0)
        placeColumns(columns, x0, columnGap);
}

// --- View size and scroll bars ---

void QZEBffWidget::resetScrollState()
{
    viewWidth = viewHeight = 0;
    contentWidth = contentHeight = INT_MAX;
    x0 = y0 = 0;
    for (QScrollBar* bar : {hbar, vbar}) {
        bar->setMinimum(0);
        bar->setMaximum(0);
        bar->setSingleStep(0);
        bar->setPageStep(0);
        bar->setValue(0);
    }
}

int QZEBffWidget::hbarHeight() const
{
    // Nested grids reserve no room for bars, so their view equals their widget size.
    if (enclosingWidget)
        return 0;
    const int h = hbar->sizeHint().height();
    return h < 0 ? 16 : h;
}

int QZEBffWidget::vbarWidth() const
{
    if (enclosingWidget)
        return 0;
    const int w = vbar->sizeHint().width();
    return w < 0 ? 16 : w;
}

// Room taken by one bar can make the other necessary. In a 200 by 100 grid with 16-pixel bars,
// content of 190 by 150 first needs the vertical bar; the view shrinks to 184, 190 no longer fits,
// and the horizontal bar takes the height down to 84.
void QZEBffWidget::updateViewSize()
{
    viewWidth = width();
    viewHeight = height();
    const bool widthMeasured = contentWidth != INT_MAX;
    const bool heightMeasured = contentHeight != INT_MAX;
    if (widthMeasured && contentWidth > viewWidth) {
        viewHeight -= hbarHeight();
        if (heightMeasured && contentHeight > viewHeight)
            viewWidth -= vbarWidth();
    } else if (heightMeasured && contentHeight > viewHeight) {
        viewWidth -= vbarWidth();
        if (widthMeasured && contentWidth > viewWidth)
            viewHeight -= hbarHeight();
    }
    viewWidth = qMax(viewWidth, 0);
    viewHeight = qMax(viewHeight, 0);
}

// Relies on updateViewSize having run just before: a view lower than the widget means the
// horizontal bar took room, a narrower one means the vertical bar did.
void QZEBffWidget::updateScrollBars()
{
    auto resetBar = [](QScrollBar* bar) {
        bar->setMaximum(0);
        bar->setSingleStep(0);
        bar->setPageStep(0);
        bar->hide();
    };
    if (viewHeight < height()) {
        if (contentWidth != INT_MAX && contentWidth > viewWidth) {
            const int over = contentWidth - viewWidth;
            // Rounded up so that the last step reaches the end: 50 pixels over with an indent of
            // 16 give 3 + 1 = 4 steps.
            const int maximum = over / indent + (over % indent ? 1 : 0);
            hbar->setMaximum(maximum);
            hbar->setSingleStep(1);
            // A page is one step less than the view, so that some content stays in sight: 200 / 16
            // = 12 gives 11. It is at least 1.
            hbar->setPageStep(viewWidth / indent > 1 ? viewWidth / indent - 1 : 1);
            // The content may have shrunk, so the old position is limited to the new maximum.
            hbar->setValue(qMin(hbar->value(), maximum));
            hbar->move(0, viewHeight);
            hbar->setFixedWidth(viewWidth);
            hbar->show();
        } else {
            resetBar(hbar);
            // Nothing is left to scroll to, so the columns go back to 0. Only the entries move
            // here; the callers build the cells afterwards.
            if (!enclosingWidget && x0 != 0) {
                x0 = 0;
                placeColumns(columns, 0, columnGap);
            }
        }
    } else {
        hbar->hide();
        if (!enclosingWidget && x0 != 0) {
            x0 = 0;
            placeColumns(columns, 0, columnGap);
        }
    }
    if (viewWidth < width()) {
        vbar->setMinimum(0);
        if (contentHeight != INT_MAX && contentHeight > viewHeight) {
            const int over = contentHeight - viewHeight;
            // Counted in whole rows and rounded up: 50 pixels over with 23-pixel rows give 2 + 1 =
            // 3.
            const int maximum = over / rowHeight + (over % rowHeight ? 1 : 0);
            vbar->setMaximum(maximum);
            vbar->setSingleStep(1);
            vbar->setPageStep(viewHeight / rowHeight > 1 ? viewHeight / rowHeight - 1 : 1);
            vbar->setValue(qMin(vbar->value(), maximum));
            vbar->move(viewWidth, 0);
            vbar->setFixedHeight(viewHeight);
            vbar->show();
            return;
        }
        resetBar(vbar);
        if (!enclosingWidget)
            y0 = 0;
    } else {
        vbar->hide();
        if (!enclosingWidget)
            y0 = 0;
    }
}

// Shifts the existing cells instead of rebuilding them, as horizontal scrolling changes neither
// rows nor values. Widgets, painted value rectangles and column entries must all move by the same
// amount, or clicks and painting would disagree.
void QZEBffWidget::moveColumnsTo(int px)
{
    if (px == x0)
        return;
    // Painting is held until everything has moved, so no half-shifted state shows.
    setUpdatesEnabled(false);
    const int dx = px - x0;
    for (CellMap* map : {&headerLabels, &labels, &lineEdits, &subWidgets})
        for (QWidget* cell : std::as_const(*map))
            if (cell && cell->isVisible())
                cell->move(cell->x() + dx, cell->y());
    for (ValueCell& cell : values)
        cell.rect.translate(dx, 0);
    placeColumns(columns, px, columnGap);
    x0 = px;
    setUpdatesEnabled(true);
}

void QZEBffWidget::setX0(int x)
{
    // The bar counts steps of indent pixels: position 3 with an indent of 16 puts the first column
    // at -48.
    moveColumnsTo(-x * indent);
}

void QZEBffWidget::setY0(int y)
{
    if (destroying)
        return;
    // Runs before y0 changes, while the editor still sits on the cell being typed into.
    commitPendingEdits();
    y0 = -y * rowHeight;
    layoutRows();
    // The selection is only set anew on the rebuilt cells, so listeners are not told of a change.
    // The previous blocking state is restored at the end.
    const bool blocked = blockSignals(true);
    const QZEBffSelection copy = *chainSelection();
    buildCells();
    setSelection(copy.nodepath(), copy.hasRange() ? copy.first() : unsigned(-1),
                 copy.hasRange() ? copy.last() : unsigned(-1));
    blockSignals(blocked);
}

void QZEBffWidget::resizeEvent(QResizeEvent* e)
{
    if (!bholdRefresh) {
        // Both values start at -1, so the first resize counts as a change in both directions.
        const bool known = lastWidth >= 0 && lastHeight >= 0;
        const bool bwidth = !(known && lastWidth == e->size().width());
        const bool bheight = !(known && lastHeight == e->size().height());
        if (bwidth || bheight) {
            commitPendingEdits();
            updateViewSize();
            updateScrollBars();
            // Which rows are in view depends on the height, so a change of width alone only needs
            // new cells.
            if (bheight)
                layoutRows();
            buildCells();
        }
    }
    if (e->size() != size())
        std::printf("*** size mismatch in resize event : e->size=(%d,%d), size()=(%d,%d) ***\n", e->size().width(),
                    e->size().height(), width(), height());
    lastWidth = width();
    lastHeight = height();
}

// An invalid size tells Qt that there is no recommendation until both content sizes have been
// measured.
QSize QZEBffWidget::sizeHint() const
{
    if (contentWidth == INT_MAX || contentHeight == INT_MAX)
        return QSize(-1, -1);
    return QSize(contentWidth, contentHeight);
}
