// Painting a grid without cell widgets, from the same row and column entries
// the cell pass uses.
#include "widgets/QZEBffLabel.h"
#include "widgets/QZEBffWidget.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include <string>

namespace {

// Draws the grid straight onto a painter, with one routine for lists and one for other nodes. Both
// walk rows by columns, work out a text and a cell kind for each pair, and pass them to paintCell
// with the rectangle from cellRect. The kind chooses font and palette, so titles, labels and
// values look different without further tests. A list acts as a cursor on one element at a time,
// so element data is read right after selectElement. The titles here are indexed by the column
// number of the node table.
const char* const nodeTitles[] = {"Type", "Name", "Value", "Comment"};

// "#i#" marks the index column and "#c#" the comment column; other entries are field names and
// serve as their own titles.
QString columnTitle(const QByteArray& entry)
{
    if (entry == "#i#")
        return QStringLiteral("#");
    if (entry == "#c#")
        return QStringLiteral("Comment");
    return QString::fromLatin1(entry);
}

} // namespace

// Kinds other than values and headers, nested grids included, fall back to plainFont.
QFont QZEBffWidget::paintFont(int kind) const
{
    return kind == LineEditCell ? valueFont : kind == HeaderLabelCell ? italicFont : plainFont;
}

QPalette QZEBffWidget::paintPalette(int kind)
{
    return QZEBffLabel::modePalette(kind == HeaderLabelCell ? QZEBffLabel::TitleMode : QZEBffLabel::PlainMode);
}

// Takes the scroll offset out of the stored positions: with y0 = -40, a row stored at y = -20
// comes out at 20. An index out of range gives an empty rectangle, which paintCell skips.
QRect QZEBffWidget::cellRect(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= columns.size())
        return QRect();
    return QRect(columns[column].x - x0, rows[row].y - y0, columns[column].w, rows[row].h);
}

// Inverse of cellRect for y: with y0 = -40, y = 20 becomes -20 and hits the row stored there. The
// lower edge is exclusive, so a boundary pixel belongs to the next row. The result is -1 where no
// row lies, for instance inside a folded-in area, which has no entry in rows.
int QZEBffWidget::rowAtY(int y) const
{
    const int at = y + y0;
    for (int i = 0; i < rows.size(); ++i)
        if (at >= rows[i].y && at < rows[i].y + rows[i].h)
            return i;
    return -1;
}

// The four values go into a single arg() call and are substituted in one pass, so a "%4" inside an
// entry name stays plain text.
QString QZEBffWidget::rowListing() const
{
    QString listing;
    for (const RowEntry& row : rows)
        listing += QStringLiteral("y=%1 h=%2 entry=%3 index=%4\n")
                       .arg(QString::number(row.y), QString::number(row.h), QString::fromLatin1(row.entry), QString::number(row.index));
    return listing;
}

namespace {

void paintCell(QPainter& painter, QWidget* widget, const QRect& rect, const QString& text, const QFont& font,
               const QPalette& palette, bool header, bool selected)
{
    if (rect.isEmpty())
        return;
    if (header) {
        QStyleOptionHeader option;
        option.initFrom(widget);
        option.rect = rect;
        option.text = text;
        option.palette = palette;
        // The style may leave its clip and pens on the painter: the cells
        // painted after a header would then show nothing of their own.
        painter.save();
        widget->style()->drawControl(QStyle::CE_Header, &option, &painter, widget);
        painter.restore();
        return;
    }
    // Selection replaces the palette's background with yellow. Naming the Active group keeps the
    // colours the same when the window is inactive.
    painter.fillRect(rect, selected ? QBrush(Qt::yellow) : palette.brush(QPalette::Active, QPalette::Window));
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::Active, QPalette::WindowText));
    painter.drawText(rect.adjusted(QZEBffWidget::textMargin, 0, -QZEBffWidget::textMargin, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

// The element lies in one of the ranges of a selection on the list at
// listPath, as the index labels of the cell pass test it.
static bool elementSelected(const QZEBffSelection* chosen, const QByteArray& listPath, int index)
{
    // index >= 0 has to be tested before the cast, since -1 would turn into the largest unsigned
    // value. The test for an empty path keeps a grid without a path from matching a selection
    // without one.
    return chosen && index >= 0 && !listPath.isEmpty() && chosen->nodePathBytes() == listPath
           && chosen->indices().contains(unsigned(index));
}

void QZEBffWidget::paintListTable(QPainter& painter)
{
    auto* list = qobject_cast<QZEBffList*>(xnode.validate());
    // Taken before the rows load their elements, which changes the list's path.
    std::string shown = xnode.path().toStdString();
    // The path can end in the index of an element; with it removed, "/a#3" becomes "/a" and can be
    // compared with the selection's path.
    const QByteArray listPath = QByteArray::fromStdString(stripIndex(shown));
    const QZEBffSelection* chosen = chainSelection();
    for (int r = 0; r < rows.size(); ++r) {
        const RowEntry& row = rows[r];
        // Row entries for elements have an empty name and an index from 0 up, so -1 identifies a
        // title row as well as "#h#" does.
        const bool header = row.entry == "#h#" || row.index == -1;
        const bool selected = !header && elementSelected(chosen, listPath, row.index);
        for (int c = 0; c < columns.size(); ++c) {
            const ColumnEntry& col = columns[c];
            QString text;
            int kind = LabelCell;
            if (header) {
                text = columnTitle(col.entry);
                kind = HeaderLabelCell;
            } else if (col.entry == "#i#") {
                text = QString::number(row.index);
            } else if (col.entry == "#c#") {
                text = list && list->selectElement(unsigned(row.index)) ? nodeInformation(list) : QString();
            } else if (col.bsqueeze) {
                // The element index is part of this path, so the lookup needs no selectElement
                // first.
                const QByteArray sub = elementChildPath("", unsigned(row.index), col.entry.constData());
                text = list && list->findNode(sub.constData(), 3) ? QStringLiteral("+") : QStringLiteral("-");
            } else {
                // The field name is resolved within the selected element, hence the order. If the
                // select or the lookup fails, field is null, the cast below gives null too, and
                // the cell is painted empty in the value font.
                QZEBffNode* field = list && list->selectElement(unsigned(row.index))
                                        ? list->findNode(col.entry.constData(), 3)
                                        : nullptr;
                auto* value = qobject_cast<QZEBffValue*>(field);
                text = value ? value->text() : QString();
                kind = LineEditCell;
            }
            paintCell(painter, this, cellRect(r, c), text, paintFont(kind), paintPalette(kind), header, selected);
        }
    }
}

// Rows are child names here, and each name is looked up again while painting. A name that finds no
// node still shows in the second column, with "-" as its value.
void QZEBffWidget::paintNodeTable(QPainter& painter)
{
    QZEBffNode* node = xnode.validate();
    const QZEBffSelection* chosen = chainSelection();
    for (int r = 0; r < rows.size(); ++r) {
        const RowEntry& row = rows[r];
        const bool header = row.entry == "#h#";
        QZEBffNode* child = !header && node ? node->findNode(row.entry.constData(), 3) : nullptr;
        // Compares full paths, so a selection inside a folded-in child does not mark the child's
        // own row.
        const bool selected = child && chosen && chosen->nodePathBytes() == child->nodePath();
        // Four is the length of nodeTitles; a grid with fewer columns is painted as far as they
        // go.
        for (int c = 0; c < 4 && c < columns.size(); ++c) {
            QString text;
            int kind = LabelCell;
            if (header) {
                text = QString::fromLatin1(nodeTitles[c]);
                kind = HeaderLabelCell;
            } else if (c == 0) {
                text = nodeTypeName(child);
            } else if (c == 1) {
                text = QString::fromLatin1(row.entry);
            } else if (c == 2) {
                if (auto* value = qobject_cast<QZEBffValue*>(child)) {
                    text = value->text();
                    kind = LineEditCell;
                } else {
                    text = child ? QStringLiteral("+") : QStringLiteral("-");
                }
            } else {
                text = nodeDescription(child);
            }
            paintCell(painter, this, cellRect(r, c), text, paintFont(kind), paintPalette(kind), header, selected);
        }
    }
}
