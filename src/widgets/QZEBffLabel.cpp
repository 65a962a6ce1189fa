/*
 * Draws one cell of a node grid and turns clicks on it into selections, folds or menus of that
 * grid. The setters for grid cells store the path the cell stands for, then a mode that fixes the
 * look, then the text; the label keeps the path, not the node, and looks the node up when needed.
 * Painting asks the grid's selection whether it covers that path. In DescriptionMode and
 * InformationMode the label also listens to the file and renews its text on a format change.
 */
#include "widgets/QZEBffLabel.h"

#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffSelection.h"
#include "widgets/QZEBffWidget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <string>

QZEBffLabel::QZEBffLabel(QWidget* parent, Qt::WindowFlags f) : QLabel(parent, f)
{
    // Null under any other parent; the methods that need the grid then do nothing or give empty
    // results.
    ownerWidget = qobject_cast<QZEBffWidget*>(parent);
    fixCellHeight();
    setMode(PlainMode);
}

QZEBffLabel::~QZEBffLabel() = default;

void QZEBffLabel::fixCellHeight()
{
    setFixedHeight(QZEBffWidget::fontHeight + 2 * QZEBffWidget::cellPadding);
}

// An unchanged mode returns early, so a label reused in the same mode needs its own call of
// updateFormatConnection, as setDescriptionNode and setInformationNode make.
void QZEBffLabel::setMode(int m)
{
    if (m == mode)
        return;
    mode = m;
    applyModeStyle();
    updateFormatConnection();
}

void QZEBffLabel::applyModeStyle()
{
    setAutoFillBackground(false);
    const bool panel = mode == TitleMode || mode == IndexMode;
    setFrameStyle(panel ? (QFrame::StyledPanel | QFrame::Raised) : QFrame::NoFrame);
    const bool italic = mode == DescriptionMode || mode == InformationMode;
    setFont(italic ? QZEBffWidget::italicFont : QZEBffWidget::plainFont);
    const bool centred = mode == TitleMode || mode == IndexMode || mode == ToggleMode;
    setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
}

QZEBffNode* QZEBffLabel::rootNode() const
{
    return ownerWidget ? ownerWidget->handle().owner() : nullptr;
}

void QZEBffLabel::updateFormatConnection()
{
    // Connected to the file the grid shows now, not the one it showed when
    // the mode was first set: a grid rebound to another file keeps reusing
    // its labels, and their texts must follow the new file.
    QZEBffNode* root = (mode == DescriptionMode || mode == InformationMode) ? rootNode() : nullptr;
    if (watchedRoot == root)
        return;
    if (watchedRoot)
        disconnect(watchedRoot, nullptr, this, nullptr);
    watchedRoot = root;
    if (root && root->fileNode())
        connect(root->fileNode(), qOverload<const char*>(&QZEBffFile::formatChanged), this,
                &QZEBffLabel::watchFormat);
}

QByteArray QZEBffLabel::gridPath() const
{
    return ownerWidget ? ownerWidget->handle().path() : QByteArray();
}

// The path is kept twice, as given and without its element index, because a selection holds the
// node path and the indices apart. Index cell 3 of a list L has labelPath L#3 and selectionPath L.
void QZEBffLabel::setPaths(const QByteArray& path)
{
    labelPath = path;
    std::string s = path.toStdString();
    selectionPath = QByteArray::fromStdString(stripIndex(s));
}

// Adds a slash only where the base lacks one: "/" and "OTF" give "/OTF", not "//OTF".
static QByteArray joined(const QByteArray& base, const char* name)
{
    QByteArray result = base;
    if (!result.endsWith('/'))
        result += '/';
    result += name ? name : "";
    return result;
}

void QZEBffLabel::setColumnTitle(const char* entry)
{
    setPaths(gridPath());
    setMode(TitleMode);
    const QByteArray e(entry ? entry : "");
    setText(e == "#i#" ? QStringLiteral("#") : e == "#c#" ? QStringLiteral("Comment") : QString::fromLatin1(e));
}

void QZEBffLabel::setNodeTitle(int column)
{
    static const char* const titles[] = {"Type", "Name", "Value", "Comment"};
    setPaths(gridPath());
    setMode(TitleMode);
    setText(QString::fromLatin1(column >= 0 && column < 4 ? titles[column] : "void"));
}

void QZEBffLabel::setIndexEntry(int index)
{
    setPaths(gridPath() + "#" + QByteArray::number(index));
    setMode(IndexMode);
    setNum(index);
}

void QZEBffLabel::setTypeNode(QZEBffNode* node)
{
    setPaths(node ? node->nodePath() : QByteArray());
    setMode(TypeMode);
    setText(nodeTypeName(node));
}

void QZEBffLabel::setNameEntry(const char* name)
{
    setPaths(joined(gridPath(), name));
    setMode(NameMode);
    setText(QString::fromLatin1(name ? name : ""));
}

void QZEBffLabel::setToggleEntry(const char* subPath)
{
    const QByteArray grid = gridPath();
    QByteArray path;
    if (!grid.isEmpty()) {
        path = grid;
        // An element index attaches directly, a child name after a slash: L with #4 gives L#4,
        // with Sub it gives L/Sub.
        if (!(subPath && subPath[0] == '#'))
            path = joined(grid, subPath);
        else
            path += subPath;
    }
    setPaths(path);
    setMode(ToggleMode);
    QZEBffNode* root = rootNode();
    // With no node behind the path the cell shows '-' and is disabled, so it gets no mouse
    // presses.
    const bool found = root && !path.isEmpty() && root->findNode(path.constData(), 3);
    setText(found ? QStringLiteral("+") : QStringLiteral("-"));
    setEnabled(found);
}

// The path has to be set before watchFormat runs, which finds the node through it and writes the
// text.
void QZEBffLabel::setDescriptionNode(QZEBffNode* node)
{
    setPaths(node ? node->nodePath() : QByteArray());
    setMode(DescriptionMode);
    updateFormatConnection();
    watchFormat(nullptr);
}

void QZEBffLabel::setInformationNode(QZEBffNode* node)
{
    setPaths(node ? node->nodePath() : QByteArray());
    setMode(InformationMode);
    updateFormatConnection();
    watchFormat(nullptr);
}

QZEBffNode* QZEBffLabel::node() const
{
    QZEBffNode* root = rootNode();
    if (!root || labelPath.isEmpty())
        return nullptr;
    return root->findNode(labelPath.constData(), 3);
}

void QZEBffLabel::watchFormat(const char*)
{
    if (mode != DescriptionMode && mode != InformationMode)
        return;
    const QString text = mode == DescriptionMode ? nodeDescription(node()) : nodeInformation(node());
    clear();
    setText(text);
}

// A selection without a range means the whole node and matches only index -1; one with ranges
// matches only elements, both ends included: 2 to 5 covers 5 but not 6. The -1 test precedes the
// cast, which would turn it into 4294967295.
static bool contains(const QZEBffSelection* s, const QByteArray& path, int index)
{
    if (!s || s->nodePathBytes().isEmpty() || path.isEmpty() || path != s->nodePathBytes())
        return false;
    if (!s->hasRange())
        return index == -1;
    if (index == -1)
        return false;
    const unsigned i = unsigned(index);
    for (const auto& range : s->indices().ranges())
        if (range.first <= i && i <= range.second)
            return true;
    return false;
}

bool QZEBffLabel::isSelected() const
{
    if (!ownerWidget)
        return false;
    const QZEBffSelection* s = ownerWidget->chainSelection();
    switch (mode) {
    case TitleMode:
        return contains(s, selectionPath, -1);
    case ToggleMode: {
        QZEBffXNode& handle = ownerWidget->handle();
        // In a list grid a toggle can stand for a child of an element, such as L#3/Sub. It counts
        // as selected with row 3 of L, or when the child itself is selected whole.
        if (qobject_cast<QZEBffList*>(handle.validate())) {
            std::string parent = parentPath(labelPath.constData(), true).toStdString();
            const QByteArray list = QByteArray::fromStdString(stripIndex(parent));
            if (contains(s, list, pathIndex(labelPath.constData(), 1)))
                return true;
            return contains(s, labelPath, -1);
        }
        return contains(s, selectionPath, pathIndex(labelPath.constData(), 0));
    }
    default:
        return contains(s, selectionPath, pathIndex(labelPath.constData(), 0));
    }
}

void QZEBffLabel::selectRow(bool bshift, bool bnoclear)
{
    if (!ownerWidget)
        return;
    switch (mode) {
    case IndexMode:
    case TypeMode:
    case NameMode:
    case DescriptionMode:
    case InformationMode: {
        // A copy, because the grid may rebuild its labels during the call, and a pointer into
        // labelPath could then dangle.
        const QByteArray path = labelPath;
        ownerWidget->updateSelection(path.constData(), bshift, false, bnoclear);
        break;
    }
    case TitleMode:
        ownerWidget->updateSelection(nullptr, bshift, false, bnoclear);
        break;
    case ToggleMode: {
        const QByteArray path = labelPath;
        ownerWidget->toggleSqueezeIn(path.constData(), bshift);
        break;
    }
    default:
        break;
    }
}

void QZEBffLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectRow(event->modifiers().testFlag(Qt::ShiftModifier), false);
    event->accept();
}

void QZEBffLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of the double click has already gone through mousePressEvent and updated the
    // selection.
    if (ownerWidget && mode == TitleMode && event->button() == Qt::LeftButton)
        ownerWidget->openNewFFWindow(ownerWidget->handle());
    event->accept();
}

void QZEBffLabel::paintEvent(QPaintEvent* event)
{
    {
        // This painter must end before QLabel::paintEvent opens its own on the same widget, as two
        // cannot be active at once; hence the inner block. The text is then drawn over the fill.
        QPainter painter(this);
        if (isSelected())
            painter.fillRect(rect(), QBrush(Qt::yellow));
        else
            painter.eraseRect(0, 0, width(), height());
    }
    QLabel::paintEvent(event);
}

void QZEBffLabel::contextMenuEvent(QContextMenuEvent* event)
{
    QPointer<QZEBffLabel> self(this);
    // Taken before selectRow, since ownerWidget cannot be read once the label is gone.
    QPointer<QZEBffWidget> owner(ownerWidget);
    selectRow(event->modifiers().testFlag(Qt::ShiftModifier), true);
    // A fold may have rebuilt the grid and released this label.
    if (owner)
        owner->execContextMenu(event->globalPos());
    if (self)
        event->accept();
}

// Measures with the current font, so the mode must be set first: two of the modes use italics.
int QZEBffLabel::textWidth() const
{
    return fontMetrics().horizontalAdvance(text());
}

// Sets the active and inactive groups only; a disabled label, such as a '-' toggle, would keep the
// default disabled colours.
QPalette QZEBffLabel::modePalette(int mode)
{
    QPalette palette;
    if (mode == TitleMode || mode == IndexMode) {
        palette.setColor(QPalette::Active, QPalette::WindowText, QColor(QStringLiteral("#ffffff")));
        palette.setColor(QPalette::Active, QPalette::Window, QColor(QStringLiteral("#0000ff")));
        palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(QStringLiteral("#ffffff")));
        palette.setColor(QPalette::Inactive, QPalette::Window, QColor(QStringLiteral("#555555")));
    } else {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::WindowText, QColor(QStringLiteral("#000000")));
            palette.setColor(group, QPalette::Window, QColor(QStringLiteral("#ffffff")));
        }
    }
    return palette;
}

// In PlainMode watchFormat leaves the text alone and selectRow does nothing, though paths stored
// earlier stay in place.
void QZEBffLabel::setPlainText(const QString& text)
{
    setMode(PlainMode);
    setText(text);
}
