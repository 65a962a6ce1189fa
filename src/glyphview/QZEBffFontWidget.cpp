/*
 * Shows the font grid in a frame and keeps cells, scroll bar and layout in step. Slots change the
 * layout's state, then call updateScrollBar if the number of rows may differ, and refresh to fill
 * the cells from the scroll bar's value. Size and column changes go through relayout, which also
 * places the cells. Scrolling refills the same cells with other entries, and clicks on them are
 * passed on as this widget's signals.
 */
#include "glyphview/QZEBffFontWidget.h"

#include "datatree/QZEBffFile.h"
#include "glyphview/QZEBffCharStyle.h"
#include "glyphview/QZEBffCharWidget.h"

#include <QHBoxLayout>
#include <QScrollBar>

#include <cstdio>

namespace {

// Narrow windows get fewer columns than asked for rather than cells below this width.
constexpr int minimumCellWidth = 40;

} // namespace

QZEBffFontWidget::QZEBffFontWidget(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , cellContainer(new QWidget)
    , scrollBar(new QScrollBar)
{
    auto* box = new QHBoxLayout;
    box->addWidget(cellContainer, 1);
    box->addWidget(scrollBar);
    setLayout(box);
    scrollBar->setFocusPolicy(Qt::StrongFocus);
    // Keyboard focus given to the grid goes to the scroll bar, so its keys scroll the rows.
    setFocusProxy(scrollBar);
    connect(scrollBar, &QScrollBar::valueChanged, this, &QZEBffFontWidget::setTopRow);
    QZEBffFontLayout::file = nullptr;
    fontIndex = 0;
    updateFont();
}

QZEBffFontWidget::~QZEBffFontWidget() = default;

// Called by placeCells through the virtual function. The cell's grandparent is this widget, whose
// own proxy is the scroll bar, so clicking a cell keeps the scroll keys working.
QZEBffCharWidget* QZEBffFontWidget::newCharWidget(QWidget* parent, const QString& name)
{
    QZEBffCharWidget* cell = QZEBffFontLayout::newCharWidget(parent, name);
    if (parent && parent->parentWidget())
        cell->setFocusProxy(parent->parentWidget());
    connect(cell, &QZEBffCharWidget::mouseDoubleClicked, cell, &QZEBffCharWidget::takeCharWidget);
    connect(cell, &QZEBffCharWidget::mousePressed, cell, &QZEBffCharWidget::selectCharWidget);
    connect(cell, &QZEBffCharWidget::selectNode, this, &QZEBffFontWidget::selectNode);
    connect(cell, &QZEBffCharWidget::takeNode, this, &QZEBffFontWidget::takeNode);
    return cell;
}

void QZEBffFontWidget::refresh() { fillCells(cellContainer, scrollBar->value()); }

void QZEBffFontWidget::setFontInfo(QZEBffFile* newFile, uint newFontIndex)
{
    // Without this, the end of a file shown earlier would clear the grid of the current one.
    if (QZEBffFontLayout::file)
        disconnect(QZEBffFontLayout::file, &QObject::destroyed, this, &QZEBffFontWidget::forgetFileNode);
    QZEBffFontLayout::file = newFile;
    fontIndex = newFontIndex;
    updateFont();
    if (newFile)
        connect(newFile, &QObject::destroyed, this, &QZEBffFontWidget::forgetFileNode);
    QString title = QStringLiteral("no file");
    if (newFile) {
        title = newFile->filePath;
        if (!(newFile->access() & QZEBffNode::AccessWrite))
            title += tr(" (read only)");
    }
    setWindowTitle(title);
    // refresh reads the scroll bar's value, so the range has to be brought up to date first.
    updateScrollBar();
    refresh();
}

void QZEBffFontWidget::setFontInfo(QZEBffFile* newFile) { setFontInfo(newFile, 0); }

// Runs while the file is being destroyed, so the pointer is dropped without touching the object,
// and no disconnect is needed.
void QZEBffFontWidget::forgetFileNode()
{
    std::printf("QZEBffFontWidget::forgetFileNode()\n");
    std::fflush(stdout);
    QZEBffFontLayout::file = nullptr;
    fontIndex = 0;
    updateFont();
    setWindowTitle(QStringLiteral("no file"));
    updateScrollBar();
    refresh();
}

void QZEBffFontWidget::setFontIndex(uint newFontIndex) { setFontInfo(QZEBffFontLayout::file, newFontIndex); }

void QZEBffFontWidget::setColumns(int n)
{
    if (n <= 0)
        n = 1;
    if (n == columns)
        return;
    columns = n;
    // The column count is a wish that the minimum cell width can override. If the geometry comes
    // out the same, relayout leaves the cells alone.
    relayout();
}

void QZEBffFontWidget::setZoomIndex(int zoom)
{
    if (zoom == zoomIndex)
        return;
    zoomIndex = zoom;
    refresh();
}

void QZEBffFontWidget::showFlagSlot(int bits, bool on)
{
    if (setShowFlag(bits, on))
        refresh();
}

void QZEBffFontWidget::setShowImage(bool on) { showFlagSlot(ShowImage, on); }
void QZEBffFontWidget::setShowOutline(bool on) { showFlagSlot(ShowOutline, on); }
void QZEBffFontWidget::setShowPoints(bool on) { showFlagSlot(ShowPoints, on); }
void QZEBffFontWidget::setShowNumbers(bool on) { showFlagSlot(ShowNumbers, on); }
void QZEBffFontWidget::setShowFontBox(bool on) { showFlagSlot(ShowFontBox, on); }
void QZEBffFontWidget::setShowAscender(bool on) { showFlagSlot(ShowAscender, on); }
void QZEBffFontWidget::setShowDescender(bool on) { showFlagSlot(ShowDescender, on); }
void QZEBffFontWidget::setShowTypoAscender(bool on) { showFlagSlot(ShowTypoAscender, on); }
void QZEBffFontWidget::setShowTypoDescender(bool on) { showFlagSlot(ShowTypoDescender, on); }
void QZEBffFontWidget::setShowWinAscender(bool on) { showFlagSlot(ShowWinAscender, on); }
void QZEBffFontWidget::setShowWinDescender(bool on) { showFlagSlot(ShowWinDescender, on); }
void QZEBffFontWidget::setShowGridFit(bool on) { showFlagSlot(ShowGridFit, on); }
void QZEBffFontWidget::setShowGrayScale(bool on) { showFlagSlot(ShowGrayScale, on); }
void QZEBffFontWidget::setShowHinting(bool on) { showFlagSlot(ShowHinting, on); }

// Index 0 or below means glyph order; 1 stands for encoding 0, 2 for encoding 1.
void QZEBffFontWidget::setCmapSubtable(int index)
{
    setEncoding(index >= 1 ? index - 1 : -1);
    updateScrollBar();
    refresh();
}

void QZEBffFontWidget::setCodeSelection(const ZEBIndexSelection& codes)
{
    // The class name is required: this slot hides the layout's method, and an unqualified call
    // would call itself without end.
    QZEBffFontLayout::setCodeSelection(codes);
    updateScrollBar();
    refresh();
}

void QZEBffFontWidget::setVarselSelection(const ZEBIndexSelection& selectors)
{
    QZEBffFontLayout::setVarselSelection(selectors);
    updateScrollBar();
    refresh();
}

void QZEBffFontWidget::setCodeVarselSelection(const ZEBIndexSelection& codes, const ZEBIndexSelection& selectors)
{
    QZEBffFontLayout::setCodeVarselSelection(codes, selectors);
    updateScrollBar();
    refresh();
}

// Receives valueChanged from the scroll bar and uses the new row directly.
void QZEBffFontWidget::setTopRow(int row) { fillCells(cellContainer, row); }

void QZEBffFontWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    relayout();
}

void QZEBffFontWidget::relayout()
{
    // The old geometry is kept to tell whether anything moved. The origin needs no comparison,
    // since a widget's rect() starts at 0, 0.
    const int c = gridColumns, r = gridRows, w = cellWidth, h = cellHeight;
    computeGeometry(cellContainer->rect(), minimumCellWidth);
    if (c == gridColumns && r == gridRows && w == cellWidth && h == cellHeight)
        return;
    placeCells(cellContainer);
    updateScrollBar();
    refresh();
}

void QZEBffFontWidget::updateScrollBar()
{
    const int v = scrollBar->value(), m = scrollBar->maximum();
    int maximum = 0, pageStep = 1;
    scrollRange(&maximum, &pageStep);
    // Keeps the relative position when the range changes: value 5 of 10 becomes 10 of 20. The old
    // value is read before setMaximum can clamp it, and the product is 64 bits wide.
    const int value = m != 0 ? int(qint64(v) * maximum / m) : 0;
    // Range and value changes would otherwise fill the cells through setTopRow in between; callers
    // therefore refresh by themselves afterwards.
    const QSignalBlocker quiet(scrollBar);
    scrollBar->setMinimum(0);
    scrollBar->setMaximum(maximum);
    scrollBar->setSingleStep(1);
    scrollBar->setPageStep(pageStep);
    scrollBar->setValue(value);
}
