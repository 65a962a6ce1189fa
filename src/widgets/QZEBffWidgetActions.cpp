// Edit and view actions of the node grid and the windows they open.
#include "widgets/QZEBffWidget.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffSelection.h"
#include "widgets/QZEBffMainWindow.h"
#include "widgets/QZEBffSqueezeInTree.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextStream>

#include <string>

// Puts the grid's edit and view actions into menus, keeps their enabled state in step with the
// selection, and carries them out. Grids nest, and the outermost one holds the actions and the
// menu, so the menu builders and the enabling pass return at once on a nested grid. The edit slots
// take the owner from xnode and a copy of chainSelection(); cut, copy, paste and grow also test
// the selected node before the owner does the work. The view slots and a toggle with bshift end in
// a new window that deletes itself on close.
void QZEBffWidget::addEditActions(QWidget* menu)
{
    if (outermostWidget != this || !menu)
        return;
    menu->addAction(actCut);
    menu->addAction(actCopy);
    menu->addAction(actPaste);
    menu->addAction(actGrow);
    // QMenu has addSeparator(), a general QWidget has not; there a separator action owned by the
    // widget does the same job.
    if (auto* m = qobject_cast<QMenu*>(menu))
        m->addSeparator();
    else {
        auto* separator = new QAction(menu);
        separator->setSeparator(true);
        menu->addAction(separator);
    }
    menu->addAction(actSort);
    menu->addAction(actFixup);
}

void QZEBffWidget::addViewActions(QWidget* menu)
{
    if (outermostWidget != this || !menu)
        return;
    menu->addAction(actUp);
    menu->addAction(actDump);
}

// Climbs outermostWidget until a grid names itself, so a call on a grid nested two levels deep
// still opens the top grid's menu. The loop relies on the chain ending in such a self-reference.
void QZEBffWidget::execContextMenu(const QPoint& globalPos)
{
    QZEBffWidget* o = outermostWidget;
    while (o->outermostWidget != o)
        o = o->outermostWidget;
    if (o->contextMenu)
        o->contextMenu->exec(globalPos);
}

// Resolves the selected path through the owner. The result is null without an owner, without a
// selection or with an empty path, so callers use it as their test for having something selected.
QZEBffNode* QZEBffWidget::selectedNode()
{
    QZEBffNode* owner = xnode.owner();
    const QZEBffSelection* s = chainSelection();
    if (!owner || !s || s->nodePathBytes().isEmpty())
        return nullptr;
    return owner->findNode(s->nodepath(), 3);
}

// The node is looked up again before each test instead of reusing the pointer, so no test depends
// on what the one before it did to the tree.
void QZEBffWidget::enableDisableActions()
{
    if (outermostWidget != this)
        return;
    QZEBClipboard* board = clipboard();
    const QZEBffSelection& s = *selection;
    QZEBffNode* node = selectedNode();
    // Cut needs both permissions. The assignment inside the condition repeats the lookup between
    // canCopy and canRemove, and && stops at the first failure.
    actCut->setEnabled(node && node->canCopy(board, s) && (node = selectedNode()) && node->canRemove(board, s));
    node = selectedNode();
    actCopy->setEnabled(node && node->canCopy(board, s));
    node = selectedNode();
    actPaste->setEnabled(node && node->canPaste(board, s));
    node = selectedNode();
    actGrow->setEnabled(node && node->canGrow(s));
    // Sort and fixup stay enabled even when the root is selected; their slots turn down the path
    // "/" themselves.
    actSort->setEnabled(true);
    actFixup->setEnabled(true);
    actDump->setEnabled(true);
    QZEBffNode* shown = xnode.validate();
    actUp->setEnabled(shown != xnode.owner());
}

// The slots run whatever triggered them (a shortcut, a stale menu, a call),
// so each checks again that its operation applies to the selection now.

void QZEBffWidget::editCut()
{
    QZEBffNode* owner = xnode.owner();
    QZEBffNode* node = selectedNode();
    QZEBClipboard* board = clipboard();
    // A copy, not a reference: remove() below gets the selection that was tested, even if the
    // view's selection changes on the way.
    const QZEBffSelection s = *chainSelection();
    // These tests have to come before clear(), or a refused cut would still wipe the clipboard.
    if (!owner || !node || !node->canCopy(board, s) || !node->canRemove(board, s))
        return;
    board->clear();
    // Remove only what reached the clipboard: a failed copy keeps the data.
    if (!owner->copy(board, s))
        return;
    owner->remove(s, 1, true);
}

// Follows editCut without the removal: a refused copy returns before clear(), so the old clipboard
// content stays.
void QZEBffWidget::editCopy()
{
    QZEBffNode* owner = xnode.owner();
    QZEBffNode* node = selectedNode();
    QZEBClipboard* board = clipboard();
    const QZEBffSelection s = *chainSelection();
    if (!owner || !node || !node->canCopy(board, s))
        return;
    board->clear();
    owner->copy(board, s);
}

void QZEBffWidget::editPaste()
{
    QZEBffNode* owner = xnode.owner();
    QZEBffNode* node = selectedNode();
    QZEBClipboard* board = clipboard();
    const QZEBffSelection s = *chainSelection();
    if (!owner || !node || !node->canPaste(board, s))
        return;
    owner->paste(board, s, 1, true);
}

void QZEBffWidget::editGrow()
{
    QZEBffNode* owner = xnode.owner();
    QZEBffNode* node = selectedNode();
    const QZEBffSelection s = *chainSelection();
    if (!owner || !node || !node->canGrow(s))
        return;
    owner->grow(s, 1, true);
}

// Differs from editFixup only in the number handed to fixup. A selection of the root path "/"
// makes both return without doing anything.
void QZEBffWidget::editSort()
{
    QZEBffNode* owner = xnode.owner();
    const QZEBffSelection s = *chainSelection();
    if (!owner || s.nodePathBytes() == "/")
        return;
    owner->fixup(s, 3, true);
}

void QZEBffWidget::editFixup()
{
    QZEBffNode* owner = xnode.owner();
    const QZEBffSelection s = *chainSelection();
    if (!owner || s.nodePathBytes() == "/")
        return;
    owner->fixup(s, 5, true);
}

// Goes up from the node this grid shows, not from the selected one.
void QZEBffWidget::viewUp()
{
    QZEBffNode* node = xnode.validate();
    QZEBffNode* parentNode = node ? node->parentNode() : nullptr;
    QZEBffXNode handle(parentNode);
    openNewFFWindow(handle);
}

void QZEBffWidget::viewDump()
{
    openNewDumpWindow(xnode);
}

// An installed dumpWindowFactory takes precedence over the text view, and may return null to open
// nothing. Without a node the text view still opens, but empty.
void QZEBffWidget::openNewDumpWindow(QZEBffXNode& rx)
{
    QZEBffNode* node = rx.validate();
    QWidget* window = nullptr;
    if (dumpWindowFactory) {
        window = dumpWindowFactory(node);
    } else {
        // Stand-in until a dump window is installed: the node's XML dump.
        auto* text = new QPlainTextEdit(nullptr);
        text->setWindowFlags(Qt::Window);
        text->setReadOnly(true);
        text->setWindowTitle(tr("Dump File Format Node"));
        QString xml;
        if (node) {
            QTextStream stream(&xml);
            node->dumpXml(stream, 1000, nullptr, nullptr);
        }
        text->setPlainText(xml);
        window = text;
    }
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// A handle to the node already shown here opens a window over this grid, sized to fit and with the
// same folds and selection; a different node gets a large window placed by the screen.
void QZEBffWidget::openNewFFWindow(QZEBffXNode& rx)
{
    auto* window = new QZEBffMainWindow(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QRect geometry;
    if (rx.owner() == xnode.owner() && rx.path() == xnode.path()) {
        const int w = viewWidth, h = viewHeight;
        const QSize hint = sizeHint();
        const int hw = hint.width(), hh = hint.height();
        const int b = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Shrinks to the content where it fits and adds b where a scroll bar is needed. With a
        // view of 300x250, a hint of 400x200 and b = 16, the width is too small, but 250 >= 200 +
        // 16, so the size is 300x216. A negative hint means no known content size, so both bars
        // get room.
        QSize size;
        if (hw < 0 || hh < 0)
            size = QSize(w + b, h + b);
        else if (w < hw)
            size = h >= hh + b ? QSize(w, hh + b) : QSize(w + b, h + b);
        else if (h >= hh)
            size = QSize(hw, hh);
        else
            size = w >= hw + b ? QSize(hw + b, h) : QSize(w + b, h + b);
        geometry = QRect(mapToGlobal(QPoint(0, 0)), window->sizeForGrid(size));
        auto* tree = new QZEBffSqueezeInTree(window, rx.path().constData(), squeezeTree);
        window->showNode(rx.validate(), 0, tree, chainSelection());
    } else {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const int W = available.width(), H = available.height();
        // On an available area of 1920x1080 at the origin this gives position 38,21 and size
        // 1280x720.
        geometry = QRect(available.x() + W / 50, available.y() + H / 50, (2 * W) / 3, (2 * H) / 3);
        window->setNode(rx.validate(), 0, 0, 0, 0);
    }
    window->setGeometry(geometry);
    window->show();
}

// Without bshift this toggles the area folded in at path. With bshift it opens a window for that
// node, and also toggles the area if it has an entry already.
void QZEBffWidget::toggleSqueezeIn(QZEBffPathPtr path, bool bshift)
{
    if (!squeezeTree || !path)
        return;
    // Copied first, because path may point into data that the commit or the toggle below changes.
    const QByteArray target(path);
    if (!bshift || squeezeTree->hasEntry(target.constData())) {
        commitPendingEdits();
        // Tested again because committing edits can change what the grid shows, and the tree with
        // it.
        if (!squeezeTree)
            return;
        if (!squeezeTree->toggleEntry(target.constData()))
            clearSelection(target.constData());
        refreshOutermost(false);
    }
    if (bshift) {
        QByteArray full = target;
        if (!full.startsWith('/')) {
            // A relative path is completed from this grid's path: "a" becomes "/a" under "/" and
            // "/x/a" under "/x".
            QByteArray base = xnode.path();
            if (!base.endsWith('/'))
                base += '/';
            full = base + full;
        }
        std::string stripped = full.toStdString();
        stripIndex(stripped);
        QZEBffXNode handle(xnode.owner(), stripped.c_str());
        openNewFFWindow(handle);
    }
}
