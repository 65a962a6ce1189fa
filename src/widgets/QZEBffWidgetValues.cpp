// Value cells of the node grid: the cell pass keeps each value's text and
// look, the grid paints them, and one line edit goes to the cell being
// edited. A line edit per cell in view cost more than the rest of a frame
// (setting and shaping its text, painting the widget) when paging long lists.
#include "widgets/QZEBffWidget.h"

#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValue.h"
#include "widgets/QZEBffLineEdit.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The editor is the grid's only line-edit cell.
constexpr int EditorKey = 1;
// What a frameless QLineEdit leaves between its edge and its text.
constexpr int EditorTextMargin = 2;

} // namespace

void QZEBffWidget::beginValueCells()
{
    values.clear();
    editorCell = -1;
}

// The cell's text and look as a line edit would show the node
// (QZEBffValueMediator): "void" for a node that is no value, "null" for none;
// text values left, numbers right.
static void takeValue(QZEBffWidget::ValueCell& cell, QZEBffNode* node)
{
    auto* value = qobject_cast<QZEBffValue*>(node);
    cell.text = value ? value->text() : node ? QStringLiteral("void") : QStringLiteral("null");
    cell.fixedFont = value && value->valueType() != 1;
    cell.rightAligned = value && value->validator() && value->validator()->type() != QZEBffValidator::CharPtr;
    cell.writable = node && (node->access() & QZEBffNode::AccessWrite);
}

void QZEBffWidget::addValueCell(QZEBffNode* node, const QByteArray& path, int x, int y, int w)
{
    if (w <= 0)
        return;
    ValueCell cell;
    cell.rect = QRect(x, y, w, fontHeight + 2 * cellPadding);
    takeValue(cell, node);
    if (node)
        cell.path = path;
    if (editor && !cell.path.isEmpty() && editor->nodePath() == cell.path) {
        editorCell = int(values.size());
        // A value typed and not yet written stays; otherwise the editor
        // shows the node as this pass found it.
        if (!editor->isPending())
            editor->setNode(node);
        editor->move(cell.rect.topLeft());
        editor->setFixedWidth(cell.rect.width());
        editor->setVisible(true);
    }
    values.append(cell);
}

void QZEBffWidget::endValueCells()
{
    if (editor && editorCell < 0 && !editor->isHidden()) {
        // Its cell left the view: the keys stay with the grid.
        if (editor->hasFocus())
            outermostWidget->setFocus(Qt::OtherFocusReason);
        editor->hide();
    }
    update();
}

int QZEBffWidget::valueCellAt(const QByteArray& path) const
{
    if (path.isEmpty())
        return -1;
    for (int i = 0; i < values.size(); ++i)
        if (values[i].path == path)
            return i;
    return -1;
}

void QZEBffWidget::placeEditor(int cell)
{
    if (cell < 0 || cell >= values.size())
        return;
    const QByteArray path = values[cell].path;
    if (!editor) {
        editor = new QZEBffLineEdit(this);
        lineEdits.insert(EditorKey, editor);
    }
    if (editor->nodePath() != path) {
        // Leaving a cell writes what was typed into it, as leaving it by
        // the keys would. The write may rebuild the cells.
        if (editor->isPending()) {
            QPointer<QZEBffWidget> self(this);
            editor->commit();
            if (!self || !editor)
                return;
            cell = valueCellAt(path);
            if (cell < 0)
                return;
        }
        QZEBffNode* owner = xnode.owner();
        editor->setNode(owner ? owner->findNode(path.constData(), 3) : nullptr);
    }
    const ValueCell& v = values[cell];
    editor->move(v.rect.topLeft());
    editor->setFixedWidth(v.rect.width());
    if (editorCell >= 0 && editorCell != cell)
        update(values[editorCell].rect);
    editorCell = cell;
    editor->show();
    // The scroll bars and their corner stay above the cells.
    placeBarCorner();
}

bool QZEBffWidget::refreshValueCell(const char* path)
{
    const int at = valueCellAt(QByteArray(path ? path : ""));
    if (at < 0)
        return false;
    QZEBffNode* owner = xnode.owner();
    QZEBffFile::AccessHold access(owner);
    takeValue(values[at], owner ? owner->findNode(path, 3) : nullptr);
    update(values[at].rect);
    return true;
}

QZEBffLineEdit* QZEBffWidget::editorFor(const char* path)
{
    const int cell = valueCellAt(QByteArray(path));
    if (cell < 0)
        return nullptr;
    placeEditor(cell);
    return editorCell >= 0 && values[editorCell].path == path ? editor.data() : nullptr;
}

QStringList QZEBffWidget::valueTexts() const
{
    QStringList texts;
    for (const ValueCell& cell : values)
        texts.append(cell.text);
    return texts;
}

QString QZEBffWidget::valueTextAt(const QByteArray& path) const
{
    const int cell = valueCellAt(path);
    return cell < 0 ? QString() : values[cell].text;
}

void QZEBffWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (values.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRect(event->rect() & QRect(0, 0, viewWidth, viewHeight));
    // The colours of a frameless line edit, its read-only look as
    // QZEBffLineEdit::applyCellLook sets it.
    const QPalette& p = palette();
    const QBrush base = p.brush(QPalette::Active, QPalette::Base);
    const QColor text = p.color(QPalette::Active, QPalette::Text);
    const QBrush readOnlyBase(p.color(QPalette::Disabled, QPalette::Base).lighter(150));
    const QColor readOnlyText = p.color(QPalette::Disabled, QPalette::Text).darker(200);
    const bool editorShown = editor && !editor->isHidden();
    int font = -1;
    for (int i = 0; i < values.size(); ++i) {
        const ValueCell& cell = values[i];
        if ((editorShown && i == editorCell) || !event->region().intersects(cell.rect))
            continue;
        painter.fillRect(cell.rect, cell.writable ? base : readOnlyBase);
        if (font != int(cell.fixedFont)) {
            font = int(cell.fixedFont);
            painter.setFont(cell.fixedFont ? valueFont : plainFont);
        }
        painter.setPen(cell.writable ? text : readOnlyText);
        painter.drawText(cell.rect.adjusted(EditorTextMargin, 0, -EditorTextMargin - 1, 0),
                         (cell.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                         cell.text);
    }
}

void QZEBffWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < values.size(); ++i) {
        if (!values[i].rect.contains(at))
            continue;
        // A read-only cell takes no click, as a disabled line edit.
        if (!values[i].writable)
            break;
        QPointer<QZEBffLineEdit> edit = editorFor(values[i].path.constData());
        if (!edit)
            break;
        selectEditorRow(edit, Qt::MouseFocusReason);
        if (edit) {
            // The click places the cursor as it would in a line edit of its own.
            QMouseEvent press(event->type(), edit->mapFrom(this, at), event->globalPosition(), event->button(),
                              event->buttons(), event->modifiers());
            QCoreApplication::sendEvent(edit, &press);
        }
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void QZEBffWidget::selectEditorRow(QZEBffLineEdit* edit, Qt::FocusReason reason)
{
    // The one line edit moves from cell to cell: when it keeps the focus it
    // gets no focus-in, which is what selects its row, so the row is
    // selected here, else the selection would stay on the record left.
    const bool hadFocus = edit->hasFocus();
    edit->setFocus(reason);
    if (hadFocus)
        edit->selectRow(false);
}

bool QZEBffWidget::focusNextPrevChild(bool next)
{
    if (editor && editor->hasFocus() && editorCell >= 0) {
        const int step = next ? 1 : -1;
        for (int i = editorCell + step; i >= 0 && i < values.size(); i += step) {
            if (!values[i].writable || values[i].path.isEmpty())
                continue;
            const QByteArray path = values[i].path;
            if (QZEBffLineEdit* edit = editorFor(path.constData())) {
                selectEditorRow(edit, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                edit->selectAll();
                return true;
            }
            break;
        }
    }
    return QFrame::focusNextPrevChild(next);
}
