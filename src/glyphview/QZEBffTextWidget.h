// A widget that is a glyph run: it paints the run, takes the run's size and
// reports mouse positions; it follows the destruction of its font file.
#pragma once

#include "glyphview/QZEBffText.h"

#include <QWidget>

class QZEBffTextWidget : public QWidget, public QZEBffText
{
    Q_OBJECT

public:
    explicit QZEBffTextWidget(QWidget* parent = nullptr);
    ~QZEBffTextWidget() override;

    QSize sizeHint() const override;
    void setBackgroundColor(const QColor& colour) override;
    void layoutText() override;
    void updateView() override;

signals:
    void mousePressed(double x, double y);
    void mouseReleased(double x, double y);
    void mouseDoubleClicked(double x, double y);
    void mouseMoved(double x, double y);

public slots:
    void setFontInfo(QZEBffFile* file, uint fontIndex) override;
    void setFontInfo(QZEBffFile* file);
    void forgetFileNode();
    void setFontIndex(uint fontIndex);
    void clearPointAndMetricsSelection() override;
    void selectPointOrMetrics(double x, double y) override;
    void movePointOrMetrics(double x, double y) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
