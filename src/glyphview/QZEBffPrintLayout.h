// The page layout, texts and page loop of one print job: a glyph sheet (one
// glyph drawn large with header, information columns and footer) or a font
// overview (the glyph grid of one font over as many pages as it needs).
// The print dialog runs through the program's dialog seam, so tests answer
// it and print to PDF files.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;
class QZEBffFile;
class QZEBffFontLayout;

struct QZEBffPrintLayout {
    QRect header;
    QRect footer;
    QRect metricsColumn;
    QRect boxColumn;
    QRect codesColumn;
    QRect glyphArea;

    void printCharacter(QWidget* parent, QZEBffFile* file, unsigned fontIndex, unsigned charIndex, int encoding,
                        int code, int selector, int codeBytes, int selectorBytes, bool hex, int pixelSize,
                        int showFlags, int zoomIndex);
    void printFontOverview(QWidget* parent, QZEBffFile* file, unsigned fontIndex, int encoding,
                           const QString& codeSelection, const QString& selectorSelection, int showFlags, int columns,
                           int zoomIndex);
    void printFontLayout(QWidget* parent, QZEBffFontLayout* layout);

    void pageLayout(QPainter* painter, QZEBffFile* file, unsigned fontIndex, int charIndex, bool selectionLine);
    void drawHeader(QPainter* painter, int page, int pages, const QString& fontCaption, const QString& encodingCaption,
                    const QString& selection);
    void drawFooter(QPainter* painter, int page, int pages);
    void drawGlyphInfo(QPainter* painter, QZEBffFile* file, unsigned fontIndex, unsigned charIndex);

    static QString fontCaption(QZEBffFile* file, unsigned fontIndex);
    static QString glyphIdentifier(QZEBffFile* file, unsigned fontIndex, int encoding);
    static QString selectionCaption(const QZEBffFontLayout* layout);
    static QFont printFont();
    static int lineHeight(QPainter* painter);

    // Number of pages of a grid of `maximum` top rows paged by `pageStep`.
    static int pageCount(int maximum, int pageStep);

private:
    // Runs the print dialog; the printer to paint on, or null (with the
    // message posted) when the user cancelled or there is no printer.
    static bool askPrinter(QWidget* parent, QPrinter* printer, bool pageRange);
    // Says how far a cancelled overview got; the pages it wrote to a file
    // are never left behind as a short printout, and an earlier file of that
    // name stays as it was.
    static void reportCancelledJob(const QPrinter& printer, const QString& path, int printed, int wanted);
};
