// The model of a font grid: which entries fill it (glyph index order, or
// the code list of an encoding narrowed by a code and a variation-selector
// selection), how many columns and rows of which cell size fit a rectangle,
// and how cells are made, placed and filled on screen or painted straight
// onto a printer.
#pragma once

#include "datatree/QZEBff.h"
#include "datatree/zebselection.h"

#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPalette;
class QRect;
class QWidget;
class QZEBffCharWidget;
class QZEBffCharacter;
class QZEBffFile;
class QZEBffFont;
struct SfntCmapMapItem;

class QZEBffFontLayout : public QZEBff
{
public:
    QZEBffFontLayout();
    virtual ~QZEBffFontLayout();
    QZEBffFontLayout(const QZEBffFontLayout&) = delete;
    QZEBffFontLayout& operator=(const QZEBffFontLayout&) = delete;

    virtual void setFontInfo(QZEBffFile* file, unsigned fontIndex);
    virtual QZEBffCharWidget* newCharWidget(QWidget* parent, const QString& name);

    void updateFont();
    void setEncoding(int encoding);
    void setCodeSelection(const zebselection<unsigned long>& codes);
    void setVarselSelection(const zebselection<unsigned long>& selectors);
    void setCodeVarselSelection(const zebselection<unsigned long>& codes, const zebselection<unsigned long>& selectors);
    bool setShowFlag(int bits, bool on);
    void computeGeometry(const QRect& rect, int minimumCellWidth);
    void scrollRange(int* maximum, int* pageStep) const;
    void placeCells(QWidget* container);
    void fillCells(QWidget* container, int topRow);
    void paintCells(QPainter* painter, const QPalette& palette, int topRow);

    // Entries of the grid.
    unsigned entryCount() const;
    // Glyph id, code and selector of entry p (p below entryCount()).
    void entryAt(unsigned p, unsigned* glyph, unsigned* code, unsigned* selector) const;

    QZEBffFile* file = nullptr;
    QZEBffFont* font = nullptr;
    unsigned fontIndex = 0;
    int columns = 10;
    int zoomIndex = 5;
    int showFlags = 0x20C091;
    int encoding = -1;
    SfntCmapMapItem* codes = nullptr;
    unsigned codeCount = 0;
    int codeBytes = 4;
    int selectorBytes = 0;
    int codeKind = 2;
    bool hexCodes = false;
    zebselection<unsigned long> codeSelection;
    zebselection<unsigned long> selectorSelection;
    std::unique_ptr<std::vector<unsigned>> filter;
    int originX = 0, originY = 0;
    int gridColumns = 0, gridRows = 0;
    int cellWidth = 0, cellHeight = 0;
    double boxRatio = 1;

protected:
    // Caption and glyph of entry p on a glyph object.
    void showEntry(QZEBffCharacter* glyph, unsigned p) const;

private:
    void freeCodes();
    void rebuildFilter();
};
