// Selection and keyboard of the node grid: one selection per nesting chain,
// held by the outermost grid; clicks, focus and Up/Down change it.
#include "widgets/QZEBffWidget.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffSelection.h"
#include "widgets/QZEBffLineEdit.h"

#include <QKeyEvent>
#include <QPointer>

#include <string>

// Changes one shared selection, a node path plus an optional range of element rows, where
// unsigned(-1) stands for no range. updateSelection asks whether the grid's node is a list and
// hands over to selectElementRow or selectNodeRow, which end in setSelection, extendSelection or
// clearSelection. Those three leave without a signal when nothing would change; otherwise they
// alter the shared object first, then repaint the outermost grid and emit selectionChanged from
// the grid they were called on. Arrow keys pass from keyPressEvent to moveSelection, which commits
// pending edits, restores the selection if its path changed, and then steps to a neighbour.
void QZEBffWidget::setSelection(const char* path, unsigned first, unsigned last)
{
    QZEBffSelection* s = chainSelection();
    const QByteArray p(path ? path : "");
    if (p == s->nodePathBytes()) {
        const bool noRange = first == unsigned(-1) || last == unsigned(-1);
        if (s->hasRange() && !noRange && s->first() == qMin(first, last) && s->last() == qMax(first, last))
            return;
        if (!s->hasRange() && noRange)
            return;
    }
    s->set(path, first, last);
    outermostWidget->update();
    emit selectionChanged();
}

// A null path clears whatever is selected. Otherwise the path is compared with the selected one,
// and the outcome depends on whether this grid shows a list.
void QZEBffWidget::clearSelection(const char* path)
{
    QZEBffSelection* s = chainSelection();
    if (s->nodePathBytes().isEmpty())
        return;
    auto empty = [&]() {
        s->set(nullptr, unsigned(-1), unsigned(-1));
        outermostWidget->update();
        emit selectionChanged();
    };
    if (!path) {
        empty();
        return;
    }
    if (qobject_cast<QZEBffList*>(xnode.validate())) {
        if (pathStartsWith(path, s->nodepath()))
            empty();
        return;
    }
    if (!pathStartsWith(path, s->nodepath()))
        return;
    // After the prefix test, a selection on exactly this path without a range stays. With path
    // "/a/b", a selected "/a/b/c" is longer and is cleared, and so is "/a/b" with rows 2 to 3.
    const qsizetype length = qstrlen(path);
    if (s->nodePathBytes().size() > length || s->hasRange())
        empty();
}

void QZEBffWidget::updateSelection(QZEBffPathPtr path, bool bshift, bool bedit, bool bnoclear)
{
    if (!qobject_cast<QZEBffList*>(xnode.validate())) {
        selectNodeRow(path ? baseName(path) : nullptr, bshift, bnoclear);
        return;
    }
    // -1 means no element row: it stays when path is null or neither pathIndex call yields an
    // index.
    int index = -1;
    if (path) {
        index = pathIndex(path, 0);
        if (index == -1)
            index = pathIndex(path, 1);
    }
    selectElementRow(index, bshift, bedit, bnoclear);
}

// Works as a toggle: choosing the selected row again clears it, unless bnoclear is set. Shift does
// nothing here, since only list rows form ranges.
void QZEBffWidget::selectNodeRow(const char* childName, bool bshift, bool bnoclear)
{
    if (bshift)
        return;
    QByteArray target = xnode.path();
    if (childName) {
        // The root path already ends in a slash, so adding one unconditionally would give
        // "//name", which would never equal the stored path.
        if (!target.endsWith('/'))
            target += '/';
        target += childName;
    }
    QZEBffSelection* s = chainSelection();
    if (!s->nodePathBytes().isEmpty() && !s->hasRange() && s->nodePathBytes() == target) {
        if (!bnoclear)
            clearSelection(nullptr);
        return;
    }
    setSelection(target.constData(), unsigned(-1), unsigned(-1));
}

void QZEBffWidget::selectElementRow(int index, bool bshift, bool bedit, bool bnoclear)
{
    QZEBffSelection* s = chainSelection();
    const QByteArray p = xnode.path();
    const bool r = !s->nodePathBytes().isEmpty() && s->hasRange();
    const bool m = s->nodePathBytes() == p;
    // Index -1 becomes unsigned(-1), so setSelection(p, u, u) then selects the list itself without
    // a range.
    const unsigned u = unsigned(index);
    // Rows of this very list are already selected. With rows 2 to 5 selected, a plain call for row
    // 4 leaves only row 4, while bnoclear without bedit keeps 2 to 5.
    if (r && m) {
        if (bshift && index != -1) {
            extendSelection(u);
        } else if (s->first() == u && s->last() == u) {
            if (!bnoclear)
                clearSelection(nullptr);
        } else if (bshift) {
        } else if (bedit || !bnoclear) {
            setSelection(p.constData(), u, u);
        } else if (index == -1) {
            setSelection(p.constData(), unsigned(-1), unsigned(-1));
        }
        return;
    }
    if (bshift)
        return;
    if (!s->nodePathBytes().isEmpty() && !s->hasRange() && m && index == -1) {
        if (!bnoclear)
            clearSelection(nullptr);
        return;
    }
    setSelection(p.constData(), u, u);
}

// Selects again what was selected before a rebuild, but only if the path still leads to a node and
// the range still fits: rows 3 to 4 need a list of at least 5 elements. Otherwise the current
// selection is left alone.
void QZEBffWidget::restoreSelection(const QZEBffSelection& before)
{
    const QByteArray path = before.nodePathBytes();
    if (path.isEmpty())
        return;
    QZEBffXNode handle(xnode.owner(), path.constData());
    QZEBffNode* node = handle.validate();
    if (!node)
        return;
    if (!before.hasRange()) {
        setSelection(path.constData(), unsigned(-1), unsigned(-1));
        return;
    }
    auto* list = qobject_cast<QZEBffList*>(node);
    if (list && before.last() < list->count())
        setSelection(path.constData(), before.first(), before.last());
}

void QZEBffWidget::extendSelection(unsigned index)
{
    QZEBffSelection* s = chainSelection();
    if (s->hasRange() && s->first() == index && s->last() == index)
        return;
    // The anchor must be read before the indices are cleared. With row 4 selected, index 7 gives 4
    // to 7 and index 2 gives 2 to 4.
    const unsigned anchor = s->hasRange() ? s->first() : unsigned(-1);
    s->indices().clear();
    if (anchor != unsigned(-1) && index != unsigned(-1))
        s->indices().add(qMin(anchor, index), qMax(anchor, index));
    outermostWidget->update();
    emit selectionChanged();
}

// More than a lookup: editorFor moves the grid's single line edit onto the cell and shows it. Null
// comes back when no grid has a value cell for the path.
QZEBffLineEdit* QZEBffWidget::findLineEdit(const char* path)
{
    if (!path || !*path)
        return nullptr;
    if (QZEBffLineEdit* edit = outermostWidget->editorFor(path))
        return edit;
    for (QZEBffWidget* grid : outermostWidget->findChildren<QZEBffWidget*>())
        if (QZEBffLineEdit* edit = grid->editorFor(path))
            return edit;
    return nullptr;
}

// True means the key is used up, which holds for Up and Down even when there is nowhere to go;
// keyPressEvent passes on only the other keys.
bool QZEBffWidget::moveSelection(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const bool up = key == Qt::Key_Up;
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // The selection and the field with the focus are taken before a value
    // typed but not yet committed is written, as leaving the field would:
    // the write rebuilds the grid, and the move goes on from where the user
    // was.
    QByteArray focusField;
    if (auto* edit = qobject_cast<QZEBffLineEdit*>(focusWidget()))
        focusField = baseName(edit->nodePath().constData());
    QZEBffSelection* s = chainSelection();
    // A copy, because the commit below may change the shared object that s points to.
    const QZEBffSelection current = *s;
    QPointer<QZEBffWidget> self(this);
    commitPendingEdits();
    // The commit can delete this grid, so no member may be touched after it until the guard has
    // been checked.
    if (!self)
        return true;
    if (s->nodePathBytes() != current.nodePathBytes())
        restoreSelection(current);
    QByteArray selected = current.nodePathBytes();
    // A path without a leading slash is taken as relative to this grid's node: "b" in the grid of
    // "/a" becomes "/a/b".
    if (!selected.isEmpty() && !selected.startsWith('/')) {
        QByteArray base = xnode.path();
        if (!base.endsWith('/'))
            base += '/';
        selected = base + selected;
    }
    std::string stripped = selected.toStdString();
    stripIndex(stripped);
    QZEBffXNode h(xnode.owner(), stripped.c_str());
    if (selected.isEmpty())
        h = QZEBffXNode();
    QZEBffNode* node = h.validate();

    if (current.hasRange() && qobject_cast<QZEBffList*>(node)) {
        auto* list = static_cast<QZEBffList*>(node);
        // Stays unsigned(-1) at either end of the list, so nothing moves. With rows 2 to 4 of 6
        // selected, Up goes to row 1 and Down to row 5; at row 5, 5 + 1 < 6 fails.
        unsigned n = unsigned(-1);
        if (up) {
            if (current.first() != 0)
                n = current.first() - 1;
        } else if (current.last() + 1 < list->count()) {
            n = current.last() + 1;
        }
        if (n != unsigned(-1)) {
            if (shift)
                extendSelection(n);
            else
                setSelection(h.path().constData(), n, n);
            ensureRowVisible(current.nodepath(), int(n));
            // Keeps the user in the same field of the next record. The row is brought into view
            // first, because findLineEdit only finds paths that have a value cell.
            if (!focusField.isEmpty()) {
                QZEBffXNode target(h);
                target.moveToChild(int(n), focusField.constData());
                if (QZEBffLineEdit* edit = findLineEdit(target.path().constData()))
                    edit->takeFocus();
            }
        }
        return true;
    }
    if (!node)
        return true;
    QZEBffXNode parentHandle(node->parentNode());
    const std::vector<std::string> names = parentHandle.childNameList();
    if (selected.isEmpty())
        return true;
    // Outside a list the move goes by position among the parent's child names. From b in a, b, c,
    // Down goes from 1 to 2 and selects c; a further Down gives 3 and stops, without wrapping
    // round.
    const std::string last = baseName(current.nodepath());
    int at = -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == last) {
            at = int(i);
            break;
        }
    if (at < 0)
        return true;
    int sibling = up ? at - 1 : at + 1;
    if (sibling < 0 || sibling >= int(names.size()))
        return true;
    QByteArray q = parentHandle.path();
    if (!q.endsWith('/'))
        q += '/';
    q += QByteArray::fromStdString(names[size_t(sibling)]);
    setSelection(q.constData(), unsigned(-1), unsigned(-1));
    ensureRowVisible(q.constData(), -1);
    if (!focusField.isEmpty())
        if (QZEBffLineEdit* edit = findLineEdit(q.constData()))
            edit->takeFocus();
    return true;
}

void QZEBffWidget::keyPressEvent(QKeyEvent* event)
{
    if (moveSelection(event))
        return;
    QFrame::keyPressEvent(event);
}

void QZEBffWidget::test()
{
    const QZEBffSelection* s = chainSelection();
    if (s->nodePathBytes().isEmpty())
        qWarning("QZEBffSelection dump : nothing selected");
    else if (!s->hasRange())
        qWarning("QZEBffSelection dump : nodepath() = %s", s->nodepath());
    else
        qWarning("QZEBffSelection dump : nodepath() = %s, first() = %u, last = %u", s->nodepath(), s->first(),
                 s->last());
}
