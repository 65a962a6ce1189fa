/*
 * Prints either one glyph with its names, codes and metrics on a single page, or a whole font as a
 * grid of cells over many pages. Both ways ask for a printer, begin a painter on it and call
 * pageLayout(), which stores the page's rectangles in members. The header, footer and information
 * columns are then drawn into those rectangles, so pageLayout() has to run first. An overview
 * printed to a file is written under a temporary name and renamed at the end.
 */
#include "glyphview/QZEBffPrintLayout.h"

#include "app/QZEBApplication.h"
#include "app/QZEBDialogs.h"
#include "app/QZEBProgress.h"
#include "app/postMessage.h"
#include "datatree/QZEBffFile.h"
#include "glyphview/QZEBffCharacter.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphview/QZEBffFontLayout.h"
#include "sfnt/sfnt_cmap.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextOption>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QZEBffPrintLayout", text); }

bool isFontKind(int kind) { return kind >= 4 && kind <= 10; }

// The kind number is tested before the cast. A null file, another kind or an object of another
// class all give null, which callers take as "no font".
QZEBffFont* fontOf(QZEBffFile* file)
{
    return file && isFontKind(file->fileKind()) ? dynamic_cast<QZEBffFont*>(file) : nullptr;
}

// Vertical-box property of a font.
constexpr int VerticalMetrics = 0x10;
// A grid never prints more pages than this.
constexpr int largestPageCount = 134217727;
constexpr int printMinimumCellWidth = 40;

// The byte count sets the least number of hex digits, and a larger value still prints in full:
// 0x41 gives "0x41" for one byte, "0x0041" for two and "65" in decimal.
QString codeText(unsigned value, bool hex, int bytes)
{
    if (!hex)
        return QString::asprintf("%d", int(value));
    if (bytes < 2)
        return QString::asprintf("0x%02x", value);
    if (bytes == 2)
        return QString::asprintf("0x%04x", value);
    if (bytes == 3)
        return QString::asprintf("0x%06x", value);
    return QString::asprintf("0x%08x", value);
}

// Two texts in one rectangle: labels on the left, values on the right.
void drawColumn(QPainter* painter, const QRect& column, const QString& labels, const QString& values)
{
    // The clip stays set on return, so the caller has to save and restore the painter. Both texts
    // are aligned to the bottom, so labels and values line up only when they have the same number
    // of lines.
    painter->setClipRect(column, Qt::ReplaceClip);
    painter->drawText(QRectF(column), labels, QTextOption(Qt::AlignLeft | Qt::AlignBottom));
    painter->drawText(QRectF(column), values, QTextOption(Qt::AlignRight | Qt::AlignBottom));
}

} // namespace

QFont QZEBffPrintLayout::printFont()
{
    QFont font = QApplication::font();
    font.setPointSize(9);
    return font;
}

// Measured on the painter's own device, since 9 points are far more pixels on a printer than on a
// screen: 150 at 1200 dpi. The same font has to be used for drawing, or the rectangles of
// pageLayout() won't fit the text.
int QZEBffPrintLayout::lineHeight(QPainter* painter)
{
    return painter ? QFontMetrics(printFont(), painter->device()).lineSpacing() : 0;
}

int QZEBffPrintLayout::pageCount(int maximum, int pageStep)
{
    if (pageStep < 1)
        pageStep = 1;
    // This is the maximum divided by the step, rounded up, plus one for the page at offset 0.
    // Maximum 10 and step 4 give 17 / 4 = 4 pages, at offsets 0, 4, 8 and 12. The sum is made in
    // 64 bits so that it can't overflow, and a maximum of 0 still gives one page.
    const qint64 pages = (qint64(maximum) + 2 * qint64(pageStep) - 1) / pageStep;
    return int(std::clamp<qint64>(pages, 1, largestPageCount));
}

QString QZEBffPrintLayout::fontCaption(QZEBffFile* file, unsigned fontIndex)
{
    if (!file)
        return tr("unknown");
    QString caption = file->filePath;
    QZEBffFont* font = fontOf(file);
    // The index counts from 0 but is shown from 1: font 0 of a file appears as "path#1". Files
    // without a font count keep the bare path.
    if (font && font->fontCount() > 0)
        caption += QStringLiteral("#%1").arg(fontIndex + 1);
    return caption;
}

QString QZEBffPrintLayout::glyphIdentifier(QZEBffFile* file, unsigned fontIndex, int encoding)
{
    QZEBffFont* font = fontOf(file);
    return font ? font->encodingName(fontIndex, encoding) : tr("Unknown Glyph Identifier");
}

// Codes and selectors are joined by a slash, with a dash for an empty side: codes A alone give "A
// / -", selectors B alone " - / B". Without selector bytes only the codes appear. With both sides
// empty the result is empty, and the page header then has no selection line.
QString QZEBffPrintLayout::selectionCaption(const QZEBffFontLayout* layout)
{
    if (!layout)
        return QString();
    auto asText = [layout](const zebselection<unsigned long>& s, int bytes) {
        zebselection<unsigned long> copy = s;
        return QString::fromLatin1(copy.toString(layout->hexCodes ? bytes : -1));
    };
    QString text = asText(layout->codeSelection, layout->codeBytes);
    if (layout->selectorBytes != 0) {
        const QString v = asText(layout->selectorSelection, layout->selectorBytes);
        if (!v.isEmpty()) {
            if (text.isEmpty())
                text += QStringLiteral(" -");
            text += QStringLiteral(" / ") + v;
        } else if (!text.isEmpty()) {
            text += QStringLiteral(" / -");
        }
    }
    return text;
}

// Divides the painter's window into the rectangles that the drawing methods use. A charIndex of -1
// asks for a grid page, which has no information columns; other values reserve room for them above
// the footer. selectionLine has to agree with the selection text later given to drawHeader(), as
// it makes the header one line taller.
void QZEBffPrintLayout::pageLayout(QPainter* painter, QZEBffFile* file, unsigned fontIndex, int charIndex,
                                   bool selectionLine)
{
    const QRect w = painter->window();
    const int x1 = w.left(), y1 = w.top(), x2 = w.right(), y2 = w.bottom();
    const int c = lineHeight(painter);
    const int height = y2 - y1;
    const int width = x2 - x1 + 1;
    // The corners of a QRect are inclusive, hence the -1: with y1 = 0 and lines of 150 pixels, a
    // three-line header covers rows 0 to 449.
    header = QRect(QPoint(x1, y1), QPoint(x2, y1 + (selectionLine ? 4 : 3) * c - 1));
    footer = QRect(QPoint(x1, height - 3 * c + 1), QPoint(x2, height));
    if (charIndex == -1) {
        // These corners make a null rectangle, so nothing is left over from an earlier
        // single-glyph layout.
        metricsColumn = boxColumn = codesColumn = QRect(QPoint(0, 0), QPoint(-1, -1));
        glyphArea = QRect(QPoint(x1, header.bottom() + 1), QPoint(x2, y2 - 3 * c - 2));
        return;
    }
    int rows = 0;
    if (QZEBffFont* font = fontOf(file)) {
        const int n = font->encodingCount(fontIndex);
        // The codes column needs a line for the name and one per encoding, the box column four
        // lines in any case: 2 encodings give 4 rows, 5 give 6.
        rows = n <= 3 ? 4 : n + 1;
    }
    const int top = footer.top() - c * rows - 1;
    const int bottom = footer.top() - 2;
    // The columns take 48, 16 and 16 percent of the width with gaps of 10 percent. A width of 1000
    // from x = 0 puts the codes at 0 to 479, the box at 580 to 739 and the metrics at 840 to 999.
    metricsColumn = QRect(QPoint(x2 - width * 16 / 100 + 1, top), QPoint(x2, bottom));
    const int boxLeft = x1 + width * 48 / 100 + width / 10;
    boxColumn = QRect(QPoint(boxLeft, top), QPoint(boxLeft + width * 16 / 100 - 1, bottom));
    codesColumn = QRect(QPoint(x1, top), QPoint(x1 + width * 48 / 100 - 1, bottom));
    glyphArea = QRect(QPoint(x1, header.bottom() + 1), QPoint(x2, y1 + footer.top() - c * rows - 4));
}

void QZEBffPrintLayout::drawHeader(QPainter* painter, int page, int pages, const QString& fontCaptionText,
                                   const QString& encodingCaption, const QString& selection)
{
    // Clip and font are changed for the header alone; restore() gives the caller its own back.
    painter->save();
    painter->setClipRect(header, Qt::ReplaceClip);
    painter->setFont(printFont());
    // Both places are filled by one arg() call, so a "%2" inside a file name stays plain text. The
    // header is one line taller than this text, with or without a selection, which leaves a blank
    // line below.
    QString left = tr("Font File: %1\nEncoding: %2").arg(fontCaptionText, encodingCaption);
    if (!selection.isEmpty())
        left += tr("\nSelection: %1").arg(selection);
    // The C locale keeps day and month names the same whatever the user's language. The time is
    // read anew for each page, so the pages of a long print can differ in it.
    const QString right = tr("%1\npage %2 of %3")
                              .arg(QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd MMM d HH:mm:ss yyyy")))
                              .arg(page)
                              .arg(pages);
    painter->drawText(header, Qt::AlignLeft | Qt::AlignTop, left);
    painter->drawText(header, Qt::AlignRight | Qt::AlignTop, right);
    painter->restore();
}

void QZEBffPrintLayout::drawFooter(QPainter* painter, int page, int pages)
{
    painter->save();
    painter->setClipRect(footer, Qt::ReplaceClip);
    painter->setFont(printFont());
    // Without the application object the footer falls back to Qt's application name.
    const QZEBApplication* app = QZEBApplication::instance();
    const QString title = app ? app->logTitle() : QCoreApplication::applicationName();
    painter->drawText(footer, Qt::AlignLeft | Qt::AlignBottom, title);
    painter->drawText(footer, Qt::AlignRight | Qt::AlignBottom, tr("page %1 of %2").arg(page).arg(pages));
    painter->restore();
}

// Fills the three columns beside and below which the glyph is drawn; pageLayout() must have been
// called with a glyph index for the same file and font, since the number of encodings decides the
// columns' height. Without a font or metrics it returns before touching the painter.
void QZEBffPrintLayout::drawGlyphInfo(QPainter* painter, QZEBffFile* file, unsigned fontIndex, unsigned charIndex)
{
    QZEBffFont* font = fontOf(file);
    if (!font)
        return;
    const int gid = font->validCharIndex(charIndex, fontIndex);
    double lsb = 0, rsb = 0, tsb = 0, bsb = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (!font->glyphMetrics(fontIndex, gid, &lsb, &rsb, &tsb, &bsb, &xMin, &yMin, &xMax, &yMax))
        return;
    painter->save();
    painter->setFont(printFont());
    const char* name = font->glyphName(unsigned(gid), fontIndex);
    QString labels = tr("Name:");
    QString values = QStringLiteral("%1").arg(QString::fromLatin1(name ? name : ""));
    const int n = font->encodingCount(fontIndex);
    // Each encoding that can be read adds one line to the labels and one to the values, so the two
    // stay level. An encoding that doesn't contain the glyph keeps its label beside an empty
    // value; one that fails adds neither.
    for (int i = 0; i < n; ++i) {
        int count = 0, codeBytes = 4, selectorBytes = 0, kind = 2;
        bool hex = true;
        SfntCmapMapItem* items = nullptr;
        const bool ok = font->encodingCodes(fontIndex, i, &count, &items, &codeBytes, &selectorBytes, &kind, &hex);
        if (ok) {
            labels += QLatin1Char('\n') + font->encodingName(fontIndex, i) + QLatin1Char(':');
            values += QLatin1Char('\n');
            // The search takes a 16-bit glyph number, so larger ones are kept out: 0x10041 would
            // be cut to 0x0041 and show the code of another glyph.
            const int32_t at =
                items && count > 0 && charIndex <= 0xFFFF ? SfntCmapFindGlyph(uint16_t(charIndex), uint32_t(count), items, 0) : -1;
            if (at >= 0) {
                values += codeText(items[at].code, hex, codeBytes);
                if (selectorBytes != 0)
                    values += QStringLiteral(" : ") + codeText(items[at].selector, hex, selectorBytes);
            }
        }
        // The item array belongs to this loop and is released on each turn, also after a failed
        // call; deleting the initial null does nothing.
        delete[] items;
    }
    drawColumn(painter, codesColumn, labels, values);
    drawColumn(painter, boxColumn, tr("xMin:\nyMin:\nxMax:\nyMax:"),
               QStringLiteral("%1\n%2\n%3\n%4").arg(qRound(xMin)).arg(qRound(yMin)).arg(qRound(xMax)).arg(qRound(yMax)));
    QString metricLabels = tr("LSB:\nADW:");
    // The advance width is put together from bearings and box and rounded only at the end: LSB 50,
    // box from 50 to 550 and RSB 40 give 50 + 500 + 40 = 590. The advance height below is made the
    // same way.
    QString metricValues = QStringLiteral("%1\n%2").arg(qRound(lsb)).arg(qRound(xMax + lsb - xMin + rsb));
    if (font->fontProperties(fontIndex) & VerticalMetrics) {
        metricLabels += tr("\nTSB:\nADH:");
        metricValues += QStringLiteral("\n%1\n%2").arg(qRound(tsb)).arg(qRound(yMax + tsb - yMin + bsb));
    }
    drawColumn(painter, metricsColumn, metricLabels, metricValues);
    painter->restore();
}

// True means the printer has a destination and printing can start. Each false has already posted
// its message, so callers just return.
bool QZEBffPrintLayout::askPrinter(QWidget* parent, QPrinter* printer, bool pageRange)
{
    QPrintDialog dialog(printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile;
    if (pageRange)
        options |= QAbstractPrintDialog::PrintPageRange;
    // This replaces the dialog's default options, so a page range is offered only where the caller
    // can honour it.
    dialog.setOptions(options);
    if (QZEBDialogs::execDialog(&dialog) != QDialog::Accepted) {
        postMessage(tr("[NOTE] Print font canceled by user."), true);
        return false;
    }
    // Accepted, but neither a printer nor a file to print to.
    if (printer->printerName().isEmpty() && printer->outputFileName().isEmpty()) {
        postMessage(tr("[ERROR] No printer selected."), true);
        return false;
    }
    return true;
}

void QZEBffPrintLayout::printCharacter(QWidget* parent, QZEBffFile* file, unsigned fontIndex, unsigned charIndex,
                                       int encoding, int code, int selector, int codeBytes, int selectorBytes,
                                       bool hex, int pixelSize, int showFlags, int zoomIndex)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!askPrinter(parent, &printer, false))
        return;
    // Declared after the printer and therefore destroyed before it: a painter must not outlive the
    // device it paints on.
    QPainter painter;
    if (!painter.begin(&printer)) {
        postMessage(tr("[ERROR] No printer selected."), true);
        return;
    }
    painter.setFont(printFont());
    pageLayout(&painter, file, fontIndex, int(charIndex), false);
    drawHeader(&painter, 1, 1, fontCaption(file, fontIndex), glyphIdentifier(file, fontIndex, encoding), QString());
    drawFooter(&painter, 1, 1);
    drawGlyphInfo(&painter, file, fontIndex, charIndex);
    // The header, footer and information methods have restored their own clips. This one keeps a
    // glyph larger than its area from running into them.
    painter.setClipRect(glyphArea, Qt::ReplaceClip);
    QZEBffCharacter glyph;
    if (pixelSize > 0)
        glyph.setPixelSize(pixelSize, pixelSize);
    glyph.setFontInfo(file, fontIndex);
    glyph.setCharInfo(charIndex);
    glyph.setGlyphName(QString());
    // A code of -1 means that there is none to show. It is tested before the cast, which would
    // turn it into 0xFFFFFFFF.
    if (code != -1)
        glyph.setGlyphCode(unsigned(code), unsigned(selector), codeBytes, selectorBytes, hex);
    glyph.setShowFlags(showFlags);
    glyph.fitToRect(QRectF(glyphArea), zoomIndex);
    glyph.updateMetricsTransform();
    glyph.draw(&painter, QPalette(), nullptr);
    painter.end();
}

// Builds a layout from plain values, with the selections given as text, and prints it. The layout
// lives on the stack, which is enough because printFontLayout() returns only when printing is
// over.
void QZEBffPrintLayout::printFontOverview(QWidget* parent, QZEBffFile* file, unsigned fontIndex, int encoding,
                                          const QString& codeSelection, const QString& selectorSelection,
                                          int showFlags, int columns, int zoomIndex)
{
    if (!file) {
        postMessage(tr("[ERROR] Don't know which font to print."), true);
        return;
    }
    zebselection<unsigned long> codes, selectors;
    codes.fromString(codeSelection.toLatin1().constData());
    selectors.fromString(selectorSelection.toLatin1().constData());
    QZEBffFontLayout layout;
    // File and font index have to be in place before updateFont(), which gets no arguments.
    layout.file = file;
    layout.fontIndex = fontIndex;
    layout.updateFont();
    layout.setEncoding(encoding);
    layout.setCodeSelection(codes);
    layout.setVarselSelection(selectors);
    layout.columns = columns;
    layout.zoomIndex = zoomIndex;
    layout.showFlags = showFlags;
    printFontLayout(parent, &layout);
}

// Prints the grid page by page. The geometry is computed on the caller's own layout, not on a
// copy.
void QZEBffPrintLayout::printFontLayout(QWidget* parent, QZEBffFontLayout* layout)
{
    if (!layout)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!askPrinter(parent, &printer, true))
        return;
    // A print to a file goes to a file beside it and replaces the file only
    // when every page is in: a cancelled print keeps an earlier file of that
    // name (the user agreed to replace it by a whole overview, not a part).
    const QString target = printer.outputFileName();
    // Lying in the same directory as the target, the file can be renamed onto it without crossing
    // file systems. Its destructor removes it on each early return, and when printing to a printer
    // it is never opened, so no file appears.
    QTemporaryFile partial(target + QStringLiteral(".XXXXXX.pdf"));
    if (!target.isEmpty()) {
        if (!partial.open()) {
            postMessage(tr("[ERROR] Failed to write file \"%1\": %2.").arg(target, partial.errorString()), true);
            return;
        }
        // Only the handle is closed: the file and its name stay, and the printer opens it by that
        // name.
        partial.close();
        // The printout gets the permissions the file it replaces had, or
        // those of a new file under the process's umask.
        struct stat st;
        if (stat(QFile::encodeName(target).constData(), &st) == 0) {
            // QTemporaryFile creates files for the owner alone, so without a chmod the finished
            // printout would be unreadable to others. The mask keeps the permission bits and drops
            // the file type.
            chmod(QFile::encodeName(partial.fileName()).constData(), st.st_mode & 07777);
        } else {
            // The umask can only be read by setting it, so it is put back at once. A umask of 022
            // gives 0666 & ~022 = 0644.
            const mode_t mask = umask(0);
            umask(mask);
            chmod(QFile::encodeName(partial.fileName()).constData(), 0666 & ~mask);
        }
        // setOutputFileName() chooses PDF by itself for a name ending in ".pdf"; the format is
        // kept and set again afterwards so that the user's choice holds.
        const QPrinter::OutputFormat format = printer.outputFormat();
        printer.setOutputFileName(partial.fileName());
        printer.setOutputFormat(format);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        postMessage(tr("[ERROR] No printer selected."), true);
        return;
    }
    const QString fontText = fontCaption(layout->file, layout->fontIndex);
    const QString encodingText = glyphIdentifier(layout->file, layout->fontIndex, layout->encoding);
    const QString selection = selectionCaption(layout);
    // The selection text is made first because it decides the header's height, and with it the
    // area left for cells.
    pageLayout(&painter, layout->file, layout->fontIndex, -1, !selection.isEmpty());
    layout->computeGeometry(glyphArea, printMinimumCellWidth);
    int maximum = 0, step = 1;
    layout->scrollRange(&maximum, &step);
    // A page moves on by one more than the scroll step: 5 becomes 6, so pages start at 0, 6, 12. A
    // step of 1 stays. The page count and the offsets given to paintCells() must use this same
    // value.
    if (step > 1)
        ++step;
    const int pages = pageCount(maximum, step);
    // The range the user chose in the dialog limits the pages printed.
    int first = 1, last = pages;
    // A missing end means the last page, and an end past it is cut: 3 to 50 of 20 pages prints 3
    // to 20. The headers still count within the whole overview, "page 3 of 20".
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    // A font of many glyphs prints hundreds of pages: the windows go on
    // painting while it does, and past a second a progress dialog offers
    // Cancel.
    QZEBProgress progress(tr("Printing the font overview ..."), last - first + 1, parent);
    int cancelledAfter = 0;
    for (int i = first; i <= last; ++i) {
        drawHeader(&painter, i, pages, fontText, encodingText, selection);
        drawFooter(&painter, i, pages);
        painter.save();
        painter.setClipRect(glyphArea, Qt::ReplaceClip);
        layout->paintCells(&painter, QPalette(), (i - 1) * step);
        painter.restore();
        // Asked only between pages, so a cancel during the last page comes too late and the
        // complete print is kept. Pages count from 1, which leaves 0 to mean "not cancelled".
        if (i < last && !progress.step(i - first + 1)) {
            cancelledAfter = i;
            break;
        }
        // The painter's begin() has already opened the first page; a new one is needed only before
        // each further page.
        if (i < last && !printer.newPage()) {
            postMessage(tr("[ERROR] Failed to start new page #%1.").arg(i + 1), true);
            break;
        }
    }
    // Ending the painter completes the output file, so it has to happen before the rename.
    painter.end();
    if (cancelledAfter > 0) {
        // Counts are relative to the chosen range: cancelled after page 5 of the range 3 to 10
        // reports 3 of 8 pages.
        reportCancelledJob(printer, target, cancelledAfter - first + 1, last - first + 1);
        return;
    }
    // std::rename() replaces an existing target in one step, where QFile::rename() would refuse.
    // When it fails, the earlier file stays and the temporary one is removed on return.
    if (!target.isEmpty() &&
        std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        postMessage(tr("[ERROR] Failed to write file \"%1\": %2.")
                        .arg(target, QString::fromLocal8Bit(std::strerror(errno))),
                    true);
}

// An empty path means that the job went to a printer; otherwise the path is the file the user
// chose, not the temporary one.
void QZEBffPrintLayout::reportCancelledJob(const QPrinter& printer, const QString& path, int printed, int wanted)
{
    // A file that holds only the first pages would pass for the whole
    // overview: the pages went to a file beside it, which goes. A printer
    // has the pages it was sent already.
    if (!path.isEmpty()) {
        QString note = tr("[NOTE] Printing cancelled by user after %1 of %2 pages: file \"%3\" was not written.")
                           .arg(printed)
                           .arg(wanted)
                           .arg(path);
        if (QFileInfo::exists(path))
            note += tr(" The earlier file of that name is kept.");
        postMessage(note, true);
        return;
    }
    postMessage(tr("[NOTE] Printing cancelled by user after %1 of %2 pages: only those pages went to printer \"%3\".")
                    .arg(printed)
                    .arg(wanted)
                    .arg(printer.printerName()),
                true);
}
