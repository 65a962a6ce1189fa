// The font grid on screen: the cells of a font layout in a container on the
// left and a vertical scroll bar over the grid's rows on the right.
#pragma once

#include "glyphview/QZEBffFontLayout.h"

#include <QFrame>

class QScrollBar;

using ZEBIndexSelection = zebselection<unsigned long>;

// QFrame has to stay the first base, because Qt's meta-object compiler expects the QObject base
// there.
class QZEBffFontWidget : public QFrame, public QZEBffFontLayout
{
    Q_OBJECT

public:
    explicit QZEBffFontWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffFontWidget() override;

    QZEBffCharWidget* newCharWidget(QWidget* parent, const QString& name) override;

    // Both are made without a parent; setting the box layout makes this widget their parent, which
    // then deletes them.
    QWidget* cellContainer;
    QScrollBar* scrollBar;

signals:
    // Relayed unchanged from the cells; a press leads to selectNode, a double click to takeNode.
    void takeNode(QZEBffFile* file, const char* path);
    void selectNode(QZEBffFile* file, const char* path);

public slots:
    void setFontInfo(QZEBffFile* file, uint fontIndex) override;
    void setFontInfo(QZEBffFile* file);
    void forgetFileNode();
    // Keeps the file but returns to glyph order, since a chosen encoding belongs to the previous
    // font.
    void setFontIndex(uint fontIndex);
    void setColumns(int columns);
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
    void setShowGridFit(bool on);
    void setShowGrayScale(bool on);
    void setShowHinting(bool on);
    void setCmapSubtable(int index);
    // Selects glyph ids instead of codes while no encoding is set.
    void setCodeSelection(const ZEBIndexSelection& codes);
    void setVarselSelection(const ZEBIndexSelection& selectors);
    void setCodeVarselSelection(const ZEBIndexSelection& codes, const ZEBIndexSelection& selectors);
    void setTopRow(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void relayout();
    // Emits no valueChanged, so a refresh has to follow for the cells to match.
    void updateScrollBar();
    void showFlagSlot(int bits, bool on);
};
