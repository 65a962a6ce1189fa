/*
 * Hosts one glyph run widget and passes font, zoom and selection calls on to it, while the
 * widget's mouse signals are passed out unchanged. On a resize the viewport size is stored in the
 * run, the run is laid out again, and the scroll ranges and positions are then adjusted. The
 * centre of the view is kept in unzoomed coordinates in the run, rewritten after scrolling and
 * read back after a resize.
 */
#include "glyphview/QZEBffTextScrollArea.h"

#include "glyphview/QZEBffCharacter.h"
#include "glyphview/QZEBffTextWidget.h"

#include <QScrollBar>
#include <QStyle>

#include <cmath>

QZEBffTextScrollArea::QZEBffTextScrollArea(QWidget* parent)
    : QScrollArea(parent)
    , text(new QZEBffTextWidget)
{
    QZEBffCharacter::setWhiteBackground(text);
    // The run fills its buffer with its own background colour, so the palette colour is copied
    // into it.
    text->setBackgroundColor(text->palette().color(text->backgroundRole()));
    // This is the viewport size as it would be without scroll bars.
    const QSize viewport = maximumViewportSize();
    text->viewportWidth = viewport.width();
    text->viewportHeight = viewport.height();
    text->layoutText();
    connect(text, &QZEBffTextWidget::mousePressed, this, &QZEBffTextScrollArea::mousePressed);
    connect(text, &QZEBffTextWidget::mouseReleased, this, &QZEBffTextScrollArea::mouseReleased);
    connect(text, &QZEBffTextWidget::mouseDoubleClicked, this, &QZEBffTextScrollArea::mouseDoubleClicked);
    connect(text, &QZEBffTextWidget::mouseMoved, this, &QZEBffTextScrollArea::mouseMoved);
    // The scroll area takes ownership of the widget here.
    setWidget(text);
}

QZEBffTextScrollArea::~QZEBffTextScrollArea() = default;

void QZEBffTextScrollArea::setFontInfo(QZEBffFile* file, uint fontIndex) { text->setFontInfo(file, fontIndex); }
void QZEBffTextScrollArea::setFontInfo(QZEBffFile* file) { text->setFontInfo(file, 0); }
// The file stays the same, so the base version is called directly and the widget's connection to
// the file's destruction is left alone.
void QZEBffTextScrollArea::setFontIndex(uint fontIndex) { text->QZEBffText::setFontInfo(text->fontFile(), fontIndex); }
void QZEBffTextScrollArea::setZoomFactor(int percent) { text->setZoomFactor(percent); }
void QZEBffTextScrollArea::selectPointOrMetrics(double x, double y) { text->selectPointOrMetrics(x, y); }
void QZEBffTextScrollArea::clearPointAndMetricsSelection() { text->clearPointAndMetricsSelection(); }
void QZEBffTextScrollArea::movePointOrMetrics(double x, double y) { text->movePointOrMetrics(x, y); }

void QZEBffTextScrollArea::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    recordViewCentre();
}

void QZEBffTextScrollArea::recordViewCentre()
{
    // With zoom 200, a scroll value of 300 and a viewport of 800, the centre is at 700 and is
    // stored as 350.
    text->viewCentreX = text->unzoomed(horizontalScrollBar()->value() + int(text->viewportWidth) / 2);
    text->viewCentreY = text->unzoomed(verticalScrollBar()->value() + int(text->viewportHeight) / 2);
}

void QZEBffTextScrollArea::resizeEvent(QResizeEvent*)
{
    const QSize viewport = maximumViewportSize();
    text->viewportWidth = viewport.width();
    text->viewportHeight = viewport.height();
    // The new viewport size has to be stored first, since centring uses it, and the scroll ranges
    // below depend on the resulting widget size.
    text->layoutText();
    updateScrollRanges();
}

void QZEBffTextScrollArea::updateScrollRanges()
{
    const int w = text->width(), h = text->height();
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The viewport was measured without scroll bars, so a bar's extent is added to let the far
    // edge scroll clear of one: width 1000, viewport 800 and extent 16 give a maximum of 216.
    if (w > text->viewportWidth)
        horizontalScrollBar()->setMaximum(int(std::lround(w - text->viewportWidth + e)));
    if (h > text->viewportHeight)
        verticalScrollBar()->setMaximum(int(std::lround(h - text->viewportHeight + e)));
    restoreViewCentre();
}

void QZEBffTextScrollArea::restoreViewCentre()
{
    // Both coordinates are computed before either bar moves, because setValue can lead to
    // scrollContentsBy, which overwrites the stored centre. A stored 350 at zoom 200 gives 700,
    // less half of 800 gives the value 300.
    const QPoint p = text->zoomedPoint(QPointF(text->viewCentreX, text->viewCentreY));
    const int v = p.x() - int(text->viewportWidth) / 2;
    horizontalScrollBar()->setValue(v < 0 || v > horizontalScrollBar()->maximum() ? 0 : v);
    const int u = p.y() - int(text->viewportHeight) / 2;
    verticalScrollBar()->setValue(u < 0 || u > verticalScrollBar()->maximum() ? 0 : u);
}
