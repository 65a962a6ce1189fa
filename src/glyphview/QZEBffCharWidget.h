// A framed widget that is at the same time a glyph object: it shows one
// glyph of one font fitted into its rectangle, follows changes of the font
// file, reports mouse activity and asks its host to select or open the data
// node of its glyph. The cell of the font grid and the single-glyph preview
// of the viewers and tools.
#pragma once

#include "glyphview/QZEBffCharacter.h"

#include <QColor>
#include <QFrame>

class QZEBffFile;

class QZEBffCharWidget : public QFrame, public QZEBffCharacter
{
    Q_OBJECT

public:
    explicit QZEBffCharWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffCharWidget() override;

    int zoomIndex = 0;

signals:
    void gidChanged(int charIndex);
    void mousePressed(double x, double y);
    void mouseReleased(double x, double y);
    void mouseDoubleClicked(double x, double y);
    void mouseMoved(double x, double y);
    void selectNode(QZEBffFile* file, const char* path);
    void takeNode(QZEBffFile* file, const char* path);

public slots:
    void setFontInfo(QZEBffFile* file, uint fontIndex) override;
    void setFontInfo(QZEBffFile* file);
    void setCharInfo(uint charIndex) override;
    void forgetFileNode();
    void setFontIndex(uint fontIndex);
    void setPixelSize(int x, int y);
    void setGlyphName(const QString& name);
    void setGlyphName();
    void setGlyphCode(uint code, uint variationSelector, int codeBytes, int varselBytes, bool hex);
    void setGlyphColor(const QColor& colour);
    void setGlyphOpacity(int alpha);
    void setZoomIndex(int zoom);
    void setShowImage(bool on);
    void setShowOutline(bool on);
    void setShowPoints(bool on);
    void setShowNumbers(bool on);
    void setShowFontBox(bool on);
    void setShowAscender(bool on);
    void setShowDescender(bool on);
    void setShowTypoAscender(bool on);
    void setShowTypoDescender(bool on);
    void setShowWinAscender(bool on);
    void setShowWinDescender(bool on);
    void clearPointAndMetricsSelection() override;
    void selectPoint(int index) override;
    void selectMetrics(MID id) override;
    void selectPointOrMetrics(double x, double y) override;
    void movePointOrMetrics(double x, double y) override;
    void metricsChanged();
    void selectCharWidget();
    void takeCharWidget();
    void toggleSelected();
    void updateDisplay();
    void watchFormat(const char* path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether QFrame draws anything for this frame.
    bool drawsFrame() const;
    void fit();
    void reloadCharacter();
    void reloadFont();
    void showFlagSlot(bool on, int bits);
    void emitNodeRequest(bool take);
    void attach(QZEBffFile* file);
    void detach();
};
