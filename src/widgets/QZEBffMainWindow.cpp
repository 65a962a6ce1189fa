/*
 * Wires a grid into a window: the grid is the central widget, fills the Edit and View menus and
 * hands its title up. Showing another node goes through the grid first and then through rewatch,
 * which moves the format-change connection to the file that now owns the grid's handle. Messages
 * about changes and paste targets end up in the status bar.
 */
#include "widgets/QZEBffMainWindow.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffSelection.h"
#include "widgets/QZEBffWidget.h"

#include <QMenuBar>
#include <QStatusBar>

QZEBffMainWindow::QZEBffMainWindow(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    ffWidget = new QZEBffWidget(nullptr);
    ffWidget->setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(ffWidget);
    ffWidget->addEditActions(menuBar()->addMenu(tr("&Edit")));
    ffWidget->addViewActions(menuBar()->addMenu(tr("&View")));
    connect(ffWidget, &QZEBffWidget::aboutToShowContextMenu, this, &QZEBffMainWindow::showPasteMatch);
    // The grid deletes itself when closed, and its destruction closes the window, so no empty
    // frame stays behind.
    connect(ffWidget, &QObject::destroyed, this, &QWidget::close);
    connect(ffWidget, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
}

QZEBffMainWindow::~QZEBffMainWindow() = default;

QSize QZEBffMainWindow::sizeForGrid(const QSize& gridSize) const
{
    QSize size = gridSize;
    // A menu bar can wrap into more rows when narrow, so its height is asked for at the grid's
    // width; the size hint serves when that gives nothing. A grid of 800x600 under a bar 22 high
    // gives 800x622.
    if (QMenuBar* bar = menuBar())
        size.rheight() += bar->heightForWidth(gridSize.width()) > 0 ? bar->heightForWidth(gridSize.width())
                                                                    : bar->sizeHint().height();
    return size;
}

void QZEBffMainWindow::rewatch()
{
    // Without this, the former file would keep reporting here, and showing the same file twice
    // would report each change twice. The pointer is null if that owner has been destroyed.
    if (watchedOwner)
        disconnect(watchedOwner, nullptr, this, nullptr);
    watchedOwner = ffWidget->handle().owner();
    if (auto* file = qobject_cast<QZEBffFile*>(watchedOwner.data()))
        connect(file, qOverload<const char*>(&QZEBffFile::formatChanged), this, &QZEBffMainWindow::watchFormat);
    setWindowTitle(ffWidget->windowTitle());
}

void QZEBffMainWindow::showNode(QZEBffNode* node, int firstRow, QZEBffSqueezeInTree* tree, const QZEBffSelection* sel)
{
    ffWidget->showNode(node, firstRow, tree, sel);
    // Must follow the grid's change, because rewatch reads the owner from the grid's new handle.
    rewatch();
}

void QZEBffMainWindow::setNode(QZEBffNode* node, int firstRow, int depth, int listCount, int maxChildren)
{
    ffWidget->setNode(node, firstRow, depth, listCount, maxChildren);
    rewatch();
}

void QZEBffMainWindow::watchFormat(const char* path)
{
    statusBar()->showMessage(tr("Format has been changed at \"%1\".").arg(QString::fromLatin1(path)), 60000);
}

void QZEBffMainWindow::showPasteMatch()
{
    QZEBClipboard* board = QZEBffWidget::clipboard();
    const QString clip = board->count() == 0
                             ? tr("clipboard is empty")
                             : tr("clipboard = \"%1\"").arg(QString::fromLatin1(board->lastFormat()));
    const QZEBffSelection* s = ffWidget->chainSelection();
    QString sel;
    const QString path = QString::fromLatin1(s->nodePathBytes());
    // An empty path is tested first, as a range means nothing without one. For path "a/b" the text
    // is "a/b" without a range, "a/b#4" for element 4 alone and "a/b#[4-7]" for elements 4 to 7.
    if (s->nodePathBytes().isEmpty())
        sel = tr("selection is empty");
    else if (!s->hasRange())
        sel = tr("selection = \"%1\"").arg(path);
    else if (s->first() == s->last())
        sel = tr("selection = \"%1#%2\"").arg(path, QString::number(s->first()));
    else
        sel = tr("selection = \"%1#[%2-%3]\"").arg(path, QString::number(s->first()), QString::number(s->last()));
    // Both texts go in with one arg call, so a percent sign and digit inside a path are not taken
    // for a placeholder.
    statusBar()->showMessage(tr("Paste Info : %1, %2.").arg(sel, clip), 600000);
}
