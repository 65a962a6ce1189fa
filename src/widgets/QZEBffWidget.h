// Grid that shows one node of the data tree: a header row and one row per
// child (or per list element), value cells editable in place, sub-structures
// folded in as nested grids. Only the rows in view get cells, so a list of
// any length costs what the window shows. Value cells are painted by the
// grid; one line edit per grid sits on the cell being edited (the one
// clicked, or the one keys or a caller ask for), so that a page of values
// costs text, not widgets. The outermost grid of a nesting
// chain owns the one selection of the chain, its edit actions and its menu.
#pragma once

#include "datatree/QZEBff.h"
#include "datatree/QZEBffXNode.h"

#include <QByteArray>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <climits>
#include <functional>

class QAction;
class QKeyEvent;
class QPainter;
class QMenu;
class QScrollBar;
class QZEBClipboard;
class QZEBffLabel;
class QZEBffLineEdit;
class QZEBffList;
class QZEBffNode;
class QZEBffSelection;
class QZEBffSqueezeInTree;
class QZEBffValue;

// A zero-terminated node path handed to the path slots.
typedef const char* QZEBffPathPtr;

class QZEBffWidget : public QFrame, public QZEBff
{
    Q_OBJECT

public:
    struct RowEntry {
        int y = 0;
        int h = 0;
        QByteArray entry;
        int index = -1;
    };
    struct ColumnEntry {
        int x = 0;
        int w = 0;
        QByteArray entry;
        bool bsqueeze = false;
    };
    // A value cell as the cell pass leaves it: its place, the value's text
    // and look, and the path of its node (empty for none).
    struct ValueCell {
        QRect rect;
        QString text;
        QByteArray path;
        bool fixedFont = false;
        bool rightAligned = false;
        bool writable = false;
    };
    enum CellKind { SubWidgetCell = 0, LabelCell = 1, HeaderLabelCell = 2, LineEditCell = 3 };
    using CellMap = QMap<int, QWidget*>;

    explicit QZEBffWidget(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~QZEBffWidget() override;

    // Shows node, scrolled to firstRow, reusing the folds kept for its path or
    // folding a new root entry open to depth (listCount leading elements of a
    // list, at most maxChildren children per node).
    void setNode(QZEBffNode* node, int firstRow, int depth, int listCount, int maxChildren);
    void showNode(QZEBffNode* node, int firstRow, QZEBffSqueezeInTree* entry, const QZEBffSelection* selection);

    // --- Static metrics shared by every grid ---
    static void initMetrics();
    static int valueWidth(const QZEBffValue* value);
    static void measureColumns(QList<ColumnEntry>& columns, QObject* node, int gap, const QList<QByteArray>* hidden);
    static void measureListColumns(QList<ColumnEntry>& columns, QZEBffList* list, const QList<QByteArray>* hidden);
    static void measureNodeColumns(QList<ColumnEntry>& columns, QObject* node);
    static void placeColumns(QList<ColumnEntry>& columns, int x, int gap);
    static int columnsEnd(const QList<ColumnEntry>& columns);
    static QList<QZEBffNode*> childNodes(QObject* node);
    static int foldedHeight(QZEBffNode* node, QZEBffSqueezeInTree* entry, int rowHeight);
    static int foldedColumnsWidth(QZEBffNode* node, QZEBffSqueezeInTree* entry, int gap, int indent,
                                  QList<QByteArray>* hiddenColumns);
    static int rowOfPath(const char* path, int elementIndex, QZEBffXNode& handle, int index,
                         QZEBffSqueezeInTree* entry);

    static QFont plainFont;
    static QFont valueFont;
    static QFont italicFont;
    static int fontHeight;
    static int cellPadding;
    static int textMargin;
    static int cellGap;

    // The private clipboard of the application; a process-wide one when the
    // application is not ours (tests, tools).
    static QZEBClipboard* clipboard();
    // Opens a dump window on a node; the browser installs its dump window
    // here. Without one a plain text window shows the node's XML dump.
    static std::function<QWidget*(QZEBffNode*)> dumpWindowFactory;

    // --- Refresh steps ---
    void resetScrollState();
    void updateContentWidth();
    void updateContentHeight();
    void updateViewSize();
    void updateScrollBars();
    void updateColumns();
    void layoutRows();
    void buildCells();
    void layoutNodeRows();
    void layoutListRows();
    bool addNodeRow(QZEBffNode* child, int* y, int limit);
    void ensureRowVisible(const char* path, int elementIndex);
    int hbarHeight() const;
    int vbarWidth() const;
    void moveColumnsTo(int px);

    // --- Cell pass ---
    void buildListCells();
    void buildNodeCells();
    void markCellsStale();
    void releaseStaleCells();
    CellMap* cellMap(int kind, bool bcurrent);
    QZEBffLabel* placeLabelCell(int kind, int key, int x, int y, int w, int h);
    bool clipCell(int x, int& y, int& w, int& h) const;
    void setCellGeometry(QWidget* cell, int x, int y, int w, int h);
    QZEBffSqueezeInTree* squeezeSubEntry(const char* entry, int index);

    // --- Selection and keys ---
    void setSelection(const char* path, unsigned first, unsigned last);
    void clearSelection(const char* path);
    void selectNodeRow(const char* childName, bool bshift, bool bnoclear);
    void selectElementRow(int index, bool bshift, bool bedit, bool bnoclear);
    void extendSelection(unsigned index);
    // Sets the selection back to before when it still names rows that exist.
    void restoreSelection(const QZEBffSelection& before);
    bool moveSelection(QKeyEvent* event);
    // The line edit on the value cell at path in the chain of grids, placed
    // there when the cell is in view; null when no grid shows that cell.
    QZEBffLineEdit* findLineEdit(const char* path);
    // The same within this grid only.
    QZEBffLineEdit* editorFor(const char* path);
    // Writes a value typed into a line edit of the chain that is not yet
    // committed, so that no move or rebinding loses it.
    void commitPendingEdits();

    // --- Actions ---
    void addEditActions(QWidget* menu);
    void addViewActions(QWidget* menu);
    void execContextMenu(const QPoint& globalPos);

    // --- Accessors ---
    QZEBffXNode& handle() { return xnode; }
    QZEBffSelection* chainSelection() const;
    QZEBffWidget* outermost() const { return outermostWidget; }
    QZEBffWidget* enclosing() const { return enclosingWidget; }
    int nestingDepth() const { return depth; }
    QZEBffSqueezeInTree* squeezeEntry() const { return squeezeTree; }
    QList<QByteArray>* hiddenColumnList(bool create);
    const QList<RowEntry>& rowEntries() const { return rows; }
    const QList<RowEntry>& squeezeRowEntries() const { return squeezeRows; }
    const QList<ColumnEntry>& columnEntries() const { return columns; }
    const CellMap& cells(int kind) const { return *const_cast<QZEBffWidget*>(this)->cellMap(kind, true); }
    const QList<ValueCell>& valueCells() const { return values; }
    // The texts of the value cells in view, in the order of the cell pass.
    QStringList valueTexts() const;
    // The text of the value cell at path, or a null string.
    QString valueTextAt(const QByteArray& path) const;
    int rowPixels() const { return rowHeight; }
    int viewW() const { return viewWidth; }
    int viewH() const { return viewHeight; }
    int contentW() const { return contentWidth; }
    int contentH() const { return contentHeight; }
    int offsetX() const { return x0; }
    int offsetY() const { return y0; }
    bool refreshHeld() const { return bholdRefresh; }
    QScrollBar* horizontalBar() const { return hbar; }
    QScrollBar* verticalBar() const { return vbar; }
    QMenu* menu() const { return contextMenu; }
    QAction* action(const char* name) const;

    QSize sizeHint() const override;

    // --- Direct painting ---
    // The grid drawn with a painter and the widget style from its row and
    // column entries, without cell widgets: titles, index numbers, value
    // texts, toggle marks, comments, selected rows marked yellow.
    void paintListTable(QPainter& painter);
    void paintNodeTable(QPainter& painter);
    // Font and palette of a painted cell of that kind (CellKind).
    QFont paintFont(int kind) const;
    static QPalette paintPalette(int kind);
    // The content rectangle of a row and column entry, in widget coordinates.
    QRect cellRect(int row, int column) const;
    // The row entry at widget y, or -1.
    int rowAtY(int y) const;
    // One line per row entry: y, height, entry, index.
    QString rowListing() const;

signals:
    void nodeChanged();
    void selectionChanged();
    void focusChanged(bool);
    void testsignal();
    void aboutToShowContextMenu();

public slots:
    void watchFormat(const char* path);
    void toggleSqueezeIn(QZEBffPathPtr path, bool bshift);
    void forgetSqueezeIn();
    void updateSelection(QZEBffPathPtr path, bool bshift, bool bedit, bool bnoclear);
    void openNewFFWindow(QZEBffXNode& rx);
    void openNewDumpWindow(QZEBffXNode& rx);
    void setX0(int x);
    void setY0(int y);
    void test();
    void editCut();
    void editCopy();
    void editPaste();
    void editGrow();
    void editSort();
    void editFixup();
    void viewUp();
    void viewDump();
    void enableDisableActions();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab and Backtab in the editor move it to the next or previous value
    // cell that takes typing, as the focus went from cell to cell when each
    // had a line edit of its own.
    bool focusNextPrevChild(bool next) override;

private:
    // Steps 2 to 8 of the refresh on the outermost grid.
    void refreshOutermost(bool withColumns);
    QZEBffNode* shownNode();
    QByteArray shownPath() const { return xnode.path(); }
    QZEBffNode* selectedNode();
    void dropCell(int kind, QWidget* cell);
    // Shows the corner square when both scroll bars show, and keeps the bars
    // and the square above the cells.
    void placeBarCorner();
    // Value cells of the pass: begin, one cell of a node at a place, end.
    void beginValueCells();
    // `path` names the node as the grid reaches it (the node's own path may
    // still name the element of the list's previous row).
    void addValueCell(QZEBffNode* node, const QByteArray& path, int x, int y, int w);
    void endValueCells();
    void placeEditor(int cell);
    // Gives the line edit, just placed on a cell, the focus and selects its row.
    void selectEditorRow(QZEBffLineEdit* edit, Qt::FocusReason reason);
    int valueCellAt(const QByteArray& path) const;
    // Shows the value anew when a cell of this grid shows the node at path.
    bool refreshValueCell(const char* path);

    QScrollBar* hbar = nullptr;
    QScrollBar* vbar = nullptr;
    // Covers the square between the two scroll bars, where cells would show.
    QWidget* barCorner = nullptr;
    int lastWidth = -1;
    int lastHeight = -1;
    bool bholdRefresh = true;
    int viewWidth = 0;
    int viewHeight = 0;
    int columnGap = 2;
    int x0 = 0;
    int contentWidth = INT_MAX;
    int indent = 16;
    int y0 = 0;
    int contentHeight = INT_MAX;
    int rowHeight = 0;
    QList<RowEntry> rows;
    QList<RowEntry> squeezeRows;
    QList<ColumnEntry> columns;
    QZEBffSqueezeInTree* squeezeTree = nullptr;
    QList<QByteArray>* hiddenColumns = nullptr;
    CellMap headerLabels, labels, lineEdits, subWidgets;
    QList<ValueCell> values;
    // The one line edit of this grid (in lineEdits under key 1 once made),
    // and the value cell it sits on, or -1 while it is hidden.
    QPointer<QZEBffLineEdit> editor;
    int editorCell = -1;
    CellMap staleHeaderLabels, staleLabels, staleLineEdits, staleSubWidgets;
    int depth = 0;
    QZEBffWidget* enclosingWidget = nullptr;
    QZEBffWidget* outermostWidget = nullptr;
    QZEBffXNode xnode;
    QZEBffSelection* selection = nullptr;
    QAction* actCut = nullptr;
    QAction* actCopy = nullptr;
    QAction* actPaste = nullptr;
    QAction* actGrow = nullptr;
    QAction* actSort = nullptr;
    QAction* actFixup = nullptr;
    QAction* actUp = nullptr;
    QAction* actDump = nullptr;
    QMenu* contextMenu = nullptr;
    // The file whose format changes reach watchFormat.
    QPointer<QZEBffNode> watchedOwner;
    bool destroying = false;
};
