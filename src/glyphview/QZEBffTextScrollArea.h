// A scroll area around one glyph run widget: tells the run the size of the
// visible area (for centring), keeps the point at the centre of the view
// across resizes and offers the run's font, zoom and selection operations.
#pragma once

#include "datatree/QZEBff.h"

#include <QScrollArea>

class QZEBffFile;
class QZEBffTextWidget;

class QZEBffTextScrollArea : public QScrollArea, public QZEBff
{
    Q_OBJECT

public:
    explicit QZEBffTextScrollArea(QWidget* parent = nullptr);
    ~QZEBffTextScrollArea() override;

    QZEBffTextWidget* textWidget() const { return text; }

signals:
    void mousePressed(double x, double y);
    void mouseReleased(double x, double y);
    void mouseDoubleClicked(double x, double y);
    void mouseMoved(double x, double y);

public slots:
    void setFontInfo(QZEBffFile* file, uint fontIndex);
    void setFontInfo(QZEBffFile* file);
    void setFontIndex(uint fontIndex);
    void setZoomFactor(int percent);
    void selectPointOrMetrics(double x, double y);
    void clearPointAndMetricsSelection();
    void movePointOrMetrics(double x, double y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void recordViewCentre();
    void updateScrollRanges();
    void restoreViewCentre();

    QZEBffTextWidget* text;
};
