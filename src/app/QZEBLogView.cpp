/*
 * Shows a list of text lines and keeps the scroll bars, the search state and the info label in
 * step with it. Text enters through putText(), which with Refresh recomputes the ranges, resets
 * the search and repaints. The vertical scroll value is the index of the first visible line, and
 * measuring, painting and click handling all start from it. A click or a successful search sets
 * the line where the next search goes on. Messages about clicks and searches stay in the label
 * until a timer brings back the line range.
 */
#include "app/QZEBLogView.h"
#include "app/postMessage.h"
#include "app/QZEBDialogs.h"
#include "app/QZEBSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextStream>

QZEBLogView::QZEBLogView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Each click or search message restarts this timer, so the line range returns three seconds
    // after the latest one.
    m_infoTimer.setSingleShot(true);
    m_infoTimer.setInterval(3000);
    connect(&m_infoTimer, &QTimer::timeout, this, &QZEBLogView::showLineRange);
    QFont font(QStringLiteral("Courier"), 10);
    // The hint makes Qt look for a typewriter-style font if Courier is not available.
    font.setStyleHint(QFont::TypeWriter);
    viewport()->setFont(font);
}

QZEBLogView::~QZEBLogView() = default;

void QZEBLogView::setControls(QPushButton* clearButton, QPushButton* saveButton,
                              QPushButton* findButton, QLineEdit* searchField, QLabel* infoLabel,
                              const QString& saveCaption)
{
    // Drop the old connections first; otherwise a second call with the same buttons would run each
    // slot twice per click.
    releaseControls();
    m_clearButton = clearButton;
    m_saveButton = saveButton;
    m_findButton = findButton;
    m_searchField = searchField;
    m_infoLabel = infoLabel;
    m_saveCaption = saveCaption;
    if (m_clearButton)
        connect(m_clearButton, &QPushButton::clicked, this, &QZEBLogView::clearText);
    if (m_saveButton)
        connect(m_saveButton, &QPushButton::clicked, this, &QZEBLogView::saveText);
    if (m_findButton)
        connect(m_findButton, &QPushButton::clicked, this, &QZEBLogView::findExpression);
    if (m_searchField)
        connect(m_searchField, &QLineEdit::textChanged, this, &QZEBLogView::updateFindButton);
}

void QZEBLogView::releaseControls()
{
    // Only connections to this view are cut; others on the same controls stay. The pointers are
    // plain, so this must run while the controls still exist. The label is absent because nothing
    // connects it to the view.
    for (QObject* control : {static_cast<QObject*>(m_clearButton),
                             static_cast<QObject*>(m_saveButton),
                             static_cast<QObject*>(m_findButton),
                             static_cast<QObject*>(m_searchField)}) {
        if (control)
            disconnect(control, nullptr, this, nullptr);
    }
    m_clearButton = m_saveButton = m_findButton = nullptr;
    m_searchField = nullptr;
    m_infoLabel = nullptr;
}

int QZEBLogView::lineSpacing() const
{
    // At least 1, because callers divide by it.
    return qMax(1, QFontMetrics(viewport()->font()).lineSpacing());
}

int QZEBLogView::usableHeight() const
{
    // Takes the size the viewport would have without scroll bars and always subtracts the bar, so
    // the result does not depend on whether the bar is showing at the moment.
    return maximumViewportSize().height() - horizontalScrollBar()->height();
}

int QZEBLogView::usableWidth() const
{
    return maximumViewportSize().width() - verticalScrollBar()->width();
}

int QZEBLogView::visibleLines() const
{
    // A view too small for one line (a window not laid out yet) still counts
    // one, so that the range and the line texts stay sensible.
    return qMax(1, usableHeight() / lineSpacing());
}

int QZEBLogView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int QZEBLogView::lastVisibleLine() const
{
    const int last = firstVisibleLine() + visibleLines() - 1;
    // With 5 lines and room for 20, 0 + 20 - 1 = 19 is cut to 4. For an empty log the result is
    // -1, so loops from the first to the last visible line do not run.
    return last < lineCount() ? last : lineCount() - 1;
}

void QZEBLogView::updateVerticalRange()
{
    const int visible = visibleLines();
    const int count = lineCount();
    verticalScrollBar()->setRange(0, count > visible ? count - visible : 0);
    verticalScrollBar()->setPageStep(visible > 1 ? visible - 1 : 1);
}

void QZEBLogView::updateHorizontalRange()
{
    // Only the visible lines count: long logs are never measured whole.
    const QFontMetrics metrics(viewport()->font());
    int widest = 0;
    for (int line = firstVisibleLine(); line <= lastVisibleLine(); ++line)
        widest = qMax(widest, metrics.horizontalAdvance(m_lines.at(line)));
    const int usable = usableWidth();
    // The range depends on the lines in view, so it has to be computed again after each vertical
    // scroll.
    horizontalScrollBar()->setRange(0, widest > usable ? widest - usable : 0);
}

void QZEBLogView::putText(const QString& text, int flags)
{
    // Empty text must give no lines; splitting it with KeepEmptyParts would give one empty line.
    QStringList fresh;
    if (!text.isEmpty())
        fresh = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    if (flags & Append) {
        // The first piece continues the last line: "a", "b" plus "c\nd" becomes "a", "bc", "d".
        if (!m_lines.isEmpty() && !fresh.isEmpty()) {
            m_lines.last() += fresh.takeFirst();
            m_lines += fresh;
        } else if (m_lines.isEmpty()) {
            m_lines = fresh;
        }
        // The empty line is where the next append begins. Adding "x" and then "y" with this flag
        // to an empty log gives "x", "y", "".
        if (flags & AppendEmptyLine)
            m_lines << QString();
    } else {
        m_lines = fresh;
    }
    // Without Refresh only the list changes; ranges, search state and display wait for a later
    // call with the flag.
    if (flags & Refresh) {
        // The vertical range goes first because it can move the first visible line, which decides
        // what the horizontal range measures.
        updateVerticalRange();
        showLineRange();
        emit lineRangeChanged();
        updateHorizontalRange();
        // The old match position refers to the earlier text, so the next search starts at the top.
        m_matchColumn = m_matchLength = m_searchLine = 0;
        m_matched = false;
        viewport()->update();
        showLineRange();
        emit lineRangeChanged();
    }
}

void QZEBLogView::bringIntoView(int line)
{
    if (m_lines.isEmpty())
        return;
    const int first = firstVisibleLine();
    const int visible = visibleLines();
    if (line < first)
        verticalScrollBar()->setValue(line);
    else if (line > first + visible - 1)
        verticalScrollBar()->setValue(line - visible + 1);
}

void QZEBLogView::setText(const QString& text)
{
    putText(text, Refresh);
}

void QZEBLogView::addLine(const QString& text)
{
    putText(text, Append | AppendEmptyLine | Refresh);
    bringIntoView(lineCount() - 1);
}

void QZEBLogView::addString(const QString& text)
{
    putText(text, Append | Refresh);
    bringIntoView(lineCount() - 1);
}

void QZEBLogView::clearText()
{
    putText(QString(), Refresh);
}

void QZEBLogView::findExpression()
{
    findPattern(m_searchField ? m_searchField->text() : QString());
}

void QZEBLogView::updateFindButton()
{
    if (m_findButton)
        m_findButton->setEnabled(m_searchField && !m_searchField->text().isEmpty());
}

void QZEBLogView::findPattern(const QString& pattern)
{
    // Compiled again only when the pattern differs. The search position is kept, so a new pattern
    // goes on after the previous match.
    if (m_expression.pattern() != pattern)
        m_expression = QRegularExpression(pattern);
    const int start = m_searchLine;
    while (m_searchLine >= 0 && m_searchLine < lineCount()) {
        // Continue after the previous match; a zero-length match moves on by
        // one so that repeated searches do not stand still.
        int from = m_matchColumn + m_matchLength;
        // With "a*" on "baa", the matches are empty at 0, "aa" at 1 and empty at 3; the next
        // start, 4, is past the end, so the search moves to the next line.
        if (m_matched && m_matchLength == 0)
            ++from;
        const QString& line = m_lines.at(m_searchLine);
        QRegularExpressionMatch match;
        // A start equal to the size is allowed, so that an empty line or the end of a line can
        // match.
        if (from <= line.size())
            match = m_expression.match(line, from);
        if (match.hasMatch()) {
            m_matchColumn = int(match.capturedStart());
            m_matchLength = int(match.capturedLength());
            m_matched = true;
            // Scrolling writes the line range to the label, so it must come before
            // showLineFound().
            bringIntoView(m_searchLine);
            showLineFound(m_searchLine);
            emit lineFound(m_searchLine);
            viewport()->update();
            return;
        }
        m_matchColumn = m_matchLength = 0;
        m_matched = false;
        ++m_searchLine;
    }
    m_matchColumn = m_matchLength = m_searchLine = 0;
    m_matched = false;
    showLineFound(~start);
    emit lineFound(~start);
    viewport()->update();
}

void QZEBLogView::saveText()
{
    const QString start =
        QZEBSettings::value(QStringLiteral("/directory/text"), QDir::current().absolutePath())
            .toString();
    const QString name = QZEBDialogs::getSaveFileName(this, m_saveCaption, start,
                                                      tr("text file (*.txt)"));
    if (name.isEmpty())
        return;
    QFile file(name);
    bool written = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QTextStream stream(&file);
        // Reverses the split in putText(): the file ends in a newline only if the last line is
        // empty, as it is after addLine().
        stream << m_lines.join(QLatin1Char('\n'));
        stream.flush();
        // Data may still sit in buffers after the writes, so both flushes, and then the close,
        // must succeed before the file counts as written.
        written = stream.status() == QTextStream::Ok && file.flush();
        file.close();
        written = written && file.error() == QFileDevice::NoError;
        QApplication::restoreOverrideCursor();
    }
    if (!written)
        postMessage(tr("[ERROR] Unable to write text file \"%1\".").arg(name), true);
    QZEBSettings::setValue(QStringLiteral("/directory/text"), QFileInfo(name).absolutePath());
}

void QZEBLogView::showLineRange()
{
    if (!m_infoLabel)
        return;
    if (m_lines.isEmpty())
        m_infoLabel->setText(tr("no lines of nothing"));
    else
        m_infoLabel->setText(tr("line %1-%2 of %3")
                                 .arg(QString::number(firstVisibleLine() + 1), QString::number(lastVisibleLine() + 1), QString::number(lineCount())));
}

void QZEBLogView::showLineFound(int line)
{
    if (!m_infoLabel)
        return;
    if (line >= 0)
        m_infoLabel->setText(
            tr("expression found at line %1 of %2").arg(QString::number(line + 1), QString::number(lineCount())));
    else
        m_infoLabel->setText(tr("expression not found starting from line %1").arg(~line));
    m_infoTimer.start();
}

void QZEBLogView::showLineClicked(int line)
{
    if (!m_infoLabel)
        return;
    m_infoLabel->setText(
        tr("mouse button pressed at line %1 of %2").arg(QString::number(line + 1), QString::number(lineCount())));
    m_infoTimer.start();
}

void QZEBLogView::mousePressEvent(QMouseEvent* event)
{
    const int line = firstVisibleLine() + int(event->position().y()) / lineSpacing();
    if (line < 0 || line >= lineCount())
        return;
    // The next search starts at the beginning of the clicked line, and the red match is cleared.
    m_searchLine = line;
    m_matchColumn = m_matchLength = 0;
    m_matched = false;
    viewport()->repaint();
    showLineClicked(line);
    emit lineClicked(line);
}

void QZEBLogView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(viewport()->font());
    const QFontMetrics metrics(viewport()->font());
    const int spacing = lineSpacing();
    const int x0 = -horizontalScrollBar()->value();
    int k = 1;
    for (int line = firstVisibleLine(); line <= lastVisibleLine(); ++line, ++k) {
        const QString& text = m_lines.at(line);
        // drawText() takes the baseline, so counting from 1 puts the first line inside the
        // viewport instead of above it.
        const int y = k * spacing;
        // A match of length zero has nothing to colour, so its line is drawn whole.
        if (line != m_searchLine || m_matchLength == 0) {
            painter.drawText(x0, y, text);
            continue;
        }
        // The line is drawn in three parts, each starting where the measured width of the previous
        // one ends, with only the middle part in red.
        const QString before = text.left(m_matchColumn);
        const QString matched = text.mid(m_matchColumn, m_matchLength);
        const QString after = text.mid(m_matchColumn + m_matchLength);
        int x = x0;
        painter.drawText(x, y, before);
        x += metrics.horizontalAdvance(before);
        const QPen pen = painter.pen();
        painter.setPen(Qt::red);
        painter.drawText(x, y, matched);
        x += metrics.horizontalAdvance(matched);
        painter.setPen(pen);
        painter.drawText(x, y, after);
    }
}

void QZEBLogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes how many lines fit, so the vertical range is settled before the label
    // and the width of the visible lines.
    updateVerticalRange();
    showLineRange();
    emit lineRangeChanged();
    updateHorizontalRange();
}

void QZEBLogView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    updateHorizontalRange();
    // A purely horizontal scroll leaves the same lines in view, so the label and the signal are
    // skipped.
    if (dy != 0) {
        showLineRange();
        emit lineRangeChanged();
    }
}
