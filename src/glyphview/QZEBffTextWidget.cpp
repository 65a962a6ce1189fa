/*
 * Puts a glyph run on screen: layout results become the widget's size, view updates become paint
 * requests, and painting draws the exposed part of the run. Mouse events leave as signals in
 * widget coordinates, which are the coordinates the run's selection and move methods expect.
 */
#include "glyphview/QZEBffTextWidget.h"

#include "datatree/QZEBffFile.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>

QZEBffTextWidget::QZEBffTextWidget(QWidget* parent)
    : QWidget(parent)
{
}

QZEBffTextWidget::~QZEBffTextWidget() = default;

QSize QZEBffTextWidget::sizeHint() const
{
    const QRectF& r = layoutRect();
    // An empty or absurdly large layout falls back to the default hint, which also keeps the
    // conversion to int in range.
    if (r.width() > 0 && r.height() > 0 && r.width() < 1e6 && r.height() < 1e6)
        return QSize(int(std::lround(r.width())), int(std::lround(r.height())));
    return QWidget::sizeHint();
}

void QZEBffTextWidget::setBackgroundColor(const QColor& colour)
{
    QZEBffText::setBackgroundColor(colour);
    // Starts from the application palette, so earlier palette changes made on this widget are
    // replaced.
    QPalette p = QApplication::palette();
    p.setBrush(backgroundRole(), QBrush(colour));
    setPalette(p);
}

void QZEBffTextWidget::layoutText()
{
    QZEBffText::layoutText();
    // The run calls this after item, font and zoom changes, so the widget's size follows its
    // content.
    resize(sizeHint());
}

// Only schedules a paint event, so several changes in a row can share one repaint.
void QZEBffTextWidget::updateView() { update(); }

void QZEBffTextWidget::setFontInfo(QZEBffFile* newFile, uint newFontIndex)
{
    // Without this, the end of a former file would clear the font set after it, and setting the
    // same file twice would connect it twice.
    if (file)
        disconnect(file, &QObject::destroyed, this, &QZEBffTextWidget::forgetFileNode);
    QZEBffText::setFontInfo(newFile, newFontIndex);
    if (newFile)
        connect(newFile, &QObject::destroyed, this, &QZEBffTextWidget::forgetFileNode);
}

void QZEBffTextWidget::setFontInfo(QZEBffFile* newFile) { setFontInfo(newFile, 0); }

// Runs while the file is being destroyed, so it uses the base version, which leaves the file's
// connections alone. The items remain, without a font.
void QZEBffTextWidget::forgetFileNode() { QZEBffText::setFontInfo(nullptr, 0); }

// Keeps the existing destruction connection because the file does not change.
void QZEBffTextWidget::setFontIndex(uint newFontIndex) { QZEBffText::setFontInfo(file, newFontIndex); }

void QZEBffTextWidget::clearPointAndMetricsSelection() { QZEBffText::clearPointAndMetricsSelection(); }

void QZEBffTextWidget::selectPointOrMetrics(double x, double y) { QZEBffText::selectPointOrMetrics(x, y); }

void QZEBffTextWidget::movePointOrMetrics(double x, double y) { QZEBffText::movePointOrMetrics(x, y); }

void QZEBffTextWidget::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event->position().toPoint().x(), event->position().toPoint().y());
}

void QZEBffTextWidget::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->position().toPoint().x(), event->position().toPoint().y());
}

void QZEBffTextWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit mouseDoubleClicked(event->position().toPoint().x(), event->position().toPoint().y());
}

void QZEBffTextWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Unless mouse tracking is on, Qt sends move events only while a button is held.
    emit mouseMoved(event->position().toPoint().x(), event->position().toPoint().y());
}

void QZEBffTextWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRectF exposed = event->rect().isValid() ? QRectF(event->rect()) : layoutRect();
    draw(&painter, QWidget::palette(), exposed);
}
