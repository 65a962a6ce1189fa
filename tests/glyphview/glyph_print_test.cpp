// Printing of glyph sheets and font overviews to PDF files through the
// program's dialog seam: page counts, the chosen page range, the layout of
// the information rows, the progress and Cancel of a long overview and the
// messages of a cancelled or printerless job.
#include "glyphview/QZEBffFontLayout.h"
#include "glyphview/QZEBffPrintLayout.h"
#include "glyphview_fonts.h"

#include "app/QZEBDialogs.h"
#include "support/MessageCapture.h"
#include "support/PrintToPdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the print dialog: print to `pdf` (empty: neither printer nor
// file), optionally a page range, or cancel.
class PrintAnswer
{
public:
    // The handler copies all four arguments and does not touch the object itself. What
    // setModalDialogHandler returns is kept in former for the destructor. A from of 0 leaves the
    // print range alone.
    PrintAnswer(const QString& pdf, bool accept = true, int from = 0, int to = 0)
    {
        former = QZEBDialogs::setModalDialogHandler([=](QDialog* dialog) {
            auto* print = qobject_cast<QPrintDialog*>(dialog);
            // Any dialog other than a print dialog is rejected too, so an unexpected modal
            // question is declined instead of waiting for a user.
            if (!print || !accept)
                return int(QDialog::Rejected);
            QPrinter* printer = print->printer();
            // With an empty path the printer is left just as the dialog set it up, yet the dialog
            // is still accepted. The printerless case below depends on this.
            if (!pdf.isEmpty()) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(pdf);
            }
            if (from > 0) {
                printer->setPrintRange(QPrinter::PageRange);
                printer->setFromTo(from, to);
            }
            return int(QDialog::Accepted);
        });
    }
    // The answer holds only for the object's lifetime, so it must be a named local that outlives
    // the print call. Where two overlap, reverse destruction puts back the outer answer first and
    // then the handler from before the test.
    ~PrintAnswer() { QZEBDialogs::setModalDialogHandler(std::move(former)); }

private:
    QZEBDialogs::ModalDialogHandler former;
};

using vorna::test::pdfPageCount;

} // namespace

TEST(GlyphPrinting, GlyphSheetPrintsOnePage)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheet.pdf");
    PrintAnswer answer(pdf);
    QZEBffPrintLayout layout;
    layout.printCharacter(nullptr, file.get(), 0, 36, -1, -1, 0, 0, 0, true, 0, 0x20091, 5);
    EXPECT_EQ(pdfPageCount(pdf), 1);
    // A page count of 1 would also fit an empty page; the size bound asks for some content as
    // well.
    EXPECT_GT(QFile(pdf).size(), 2000);
}

TEST(GlyphPrinting, FontOverviewPagesAndChosenRange)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QTemporaryDir dir;
    // The pages the grid needs on this printer's page.
    int expected = 0;
    {
        // This probe repeats the grid set-up on a PDF printer of its own, so the expected count
        // follows the page metrics instead of being a fixed number.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("probe.pdf"));
        QPainter painter(&printer);
        QZEBffFontLayout grid;
        grid.setFontInfo(file.get(), 0);
        // Must equal the column count passed to printFontOverview below, and be set before the
        // geometry is computed; other columns would give other rows and pages.
        grid.columns = 12;
        QZEBffPrintLayout layout;
        // Fills glyphArea, which computeGeometry needs on the next line.
        layout.pageLayout(&painter, file.get(), 0, -1, false);
        grid.computeGeometry(layout.glyphArea, 40);
        int m = 0, s = 1;
        grid.scrollRange(&m, &s);
        // A step above 1 is raised by one before pages are counted: m = 6 and s = 3 become
        // pageCount(6, 4), which the layout test below expects to be 3. A step of 1 is passed
        // unchanged.
        expected = QZEBffPrintLayout::pageCount(m, s > 1 ? s + 1 : s);
    }
    // With more than three pages, the two-page range and the one-page selection below are both
    // real reductions and cannot pass by printing everything.
    ASSERT_GT(expected, 3);
    {
        const QString pdf = dir.filePath("overview.pdf");
        PrintAnswer answer(pdf);
        QZEBffPrintLayout().printFontOverview(nullptr, file.get(), 0, -1, QString(), QString(), 0x20091, 12, 5);
        EXPECT_EQ(pdfPageCount(pdf), expected);
    }
    {
        const QString pdf = dir.filePath("range.pdf");
        // Both ends are included: pages 2 to 3 make 3 - 2 + 1 = 2 pages.
        PrintAnswer answer(pdf, true, 2, 3);
        QZEBffPrintLayout().printFontOverview(nullptr, file.get(), 0, -1, QString(), QString(), 0x20091, 12, 5);
        EXPECT_EQ(pdfPageCount(pdf), 2) << "the range the user chose";
    }
    {
        // A selection narrows the grid to one page and adds a header line.
        const QString pdf = dir.filePath("selection.pdf");
        PrintAnswer answer(pdf);
        // The range holds 26 codes, which is three rows at 12 columns. It is given together with
        // an encoding, where the calls above pass -1 and an empty selection.
        QZEBffPrintLayout().printFontOverview(nullptr, file.get(), 0, file->defaultEncoding(0), "0x41-0x5a", QString(),
                                              0x20091, 12, 5);
        EXPECT_EQ(pdfPageCount(pdf), 1);
    }
}

TEST(GlyphPrinting, CancelledPrinterlessAndFilelessJobs)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    vorna::test::MessageCapture messages;
    {
        PrintAnswer cancel(QString(), false);
        QZEBffPrintLayout().printCharacter(nullptr, file.get(), 0, 36, -1, -1, 0, 0, 0, true, 0, 0x20091, 5);
        EXPECT_TRUE(messages.contains("[NOTE] Print font canceled by user."));
    }
    messages.clear();
    {
        // Braces are needed: with round brackets this line would declare a function and install no
        // answer.
        PrintAnswer noPrinter{QString()};
        QZEBffPrintLayout().printCharacter(nullptr, file.get(), 0, 36, -1, -1, 0, 0, 0, true, 0, 0x20091, 5);
        EXPECT_TRUE(messages.contains("[ERROR] No printer selected.")) << "a glyph sheet says so as the overview does";
        // Both jobs are expected to give the same text, so without this the overview's check would
        // be met by the glyph sheet's message.
        messages.clear();
        QZEBffPrintLayout().printFontOverview(nullptr, file.get(), 0, -1, QString(), QString(), 0x20091, 10, 5);
        EXPECT_TRUE(messages.contains("[ERROR] No printer selected."));
    }
    messages.clear();
    // The answer above is gone with its scope, and the expected message is about the font, not the
    // printer.
    QZEBffPrintLayout().printFontOverview(nullptr, nullptr, 0, -1, QString(), QString(), 0, 10, 5);
    EXPECT_TRUE(messages.contains("[ERROR] Don't know which font to print."));
}

TEST(GlyphPrinting, PageLayoutAndCaptions)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    auto collection = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(collection, nullptr);
    QImage page(1000, 1400, QImage::Format_RGB32);
    QPainter painter(&page);
    const int c = QZEBffPrintLayout::lineHeight(&painter);
    QZEBffPrintLayout layout;
    layout.pageLayout(&painter, file.get(), 0, 36, false);
    const int encodings = file->encodingCount(0);
    // At least four rows are reserved: 3 encodings give 4 rows, 5 give 6.
    const int rows = encodings <= 3 ? 4 : encodings + 1;
    EXPECT_EQ(layout.codesColumn.height(), c * rows);
    EXPECT_EQ(layout.glyphArea.bottom(), layout.codesColumn.top() - 3);
    EXPECT_EQ(layout.codesColumn.width(), 480);
    EXPECT_EQ(layout.boxColumn.left(), 580);
    // The same object is laid out again. Without a glyph (-1) the glyph area reaches down to the
    // footer instead of stopping above the codes column.
    layout.pageLayout(&painter, file.get(), 0, -1, true);
    EXPECT_EQ(layout.header.height(), 4 * c);
    EXPECT_EQ(layout.glyphArea.bottom(), layout.footer.top() - 3);
    EXPECT_EQ(QZEBffPrintLayout::pageCount(6, 4), 3);
    EXPECT_EQ(QZEBffPrintLayout::fontCaption(file.get(), 0), file->filePath);
    // Face indices count from 0 but the caption counts from 1, so index 2 reads "#3". The single
    // font above gets no suffix.
    EXPECT_EQ(QZEBffPrintLayout::fontCaption(collection.get(), 2), collection->filePath + "#3");
    EXPECT_EQ(QZEBffPrintLayout::fontCaption(nullptr, 0), "unknown");
    EXPECT_EQ(QZEBffPrintLayout::glyphIdentifier(nullptr, 0, -1), "Unknown Glyph Identifier");
    EXPECT_EQ(QZEBffPrintLayout::glyphIdentifier(file.get(), 0, -1), "Glyph Index (GID)");

    // A glyph sheet drawn on an image, for a person to look at.
    page.fill(Qt::white);
    // Needed again because the last layout was the one without a glyph.
    layout.pageLayout(&painter, file.get(), 0, 36, false);
    layout.drawHeader(&painter, 1, 1, QZEBffPrintLayout::fontCaption(file.get(), 0), "Glyph Index (GID)", QString());
    layout.drawFooter(&painter, 1, 1);
    layout.drawGlyphInfo(&painter, file.get(), 0, 36);
    painter.end();
    QDir().mkpath("glyphview-pictures");
    page.save("glyphview-pictures/glyph-sheet-texts.png");
}

TEST(GlyphPrinting, LongOverviewShowsProgressAndCancelLeavesNoFile)
{
    // A font of a CJK collection: hundreds of pages, longer than the second
    // after which the progress dialog shows.
    auto collection = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(collection, nullptr);
    QDir().mkpath("glyphview-pictures");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("cjk-overview.pdf");
    vorna::test::MessageCapture messages;
    PrintAnswer answer(pdf);
    // The -1 stays if the dialog is never seen, and the check on maximum then fails.
    int maximum = -1, valueAtCancel = -1;
    QTimer watch;
    watch.setInterval(20);
    // Timeouts arrive only while the print call processes events, since it runs on this same
    // thread.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(w);
            if (!dialog || !dialog->isVisible() || dialog->wasCanceled())
                continue;
            // Both values are read before cancel(), which resets the dialog and its value.
            maximum = dialog->maximum();
            valueAtCancel = dialog->value();
            dialog->grab().save("glyphview-pictures/print-progress.png");
            dialog->cancel();
        }
    });
    watch.start();
    QZEBffPrintLayout().printFontOverview(nullptr, collection.get(), 1, -1, QString(), QString(), 0x20091, 12, 5);
    watch.stop();
    ASSERT_GT(maximum, 100) << "the dialog showed, counting the pages";
    EXPECT_LT(valueAtCancel, maximum);
    EXPECT_FALSE(QFile::exists(pdf)) << "no short printout left as if it were the whole overview";
    // The path is escaped because its dots would otherwise match any character, and it is filled
    // in last so that a percent sign in it is not taken for a placeholder.
    const QRegularExpression note(QStringLiteral("^\\[NOTE\\] Printing cancelled by user after (\\d+) of %1 pages: "
                                                 "file \"%2\" was not written\\.$")
                                      .arg(maximum)
                                      .arg(QRegularExpression::escape(pdf)));
    const QStringList said = messages.lines().filter(note);
    ASSERT_EQ(said.size(), 1) << messages.lines().join('\n').toStdString();
    const int printed = note.match(said.front()).captured(1).toInt();
    // At least as many pages as the dialog showed: for a value of 40, 40 passes and 39 fails.
    EXPECT_GT(printed, valueAtCancel - 1);
    EXPECT_LT(printed, maximum);

    // An earlier file of that name, which the user agreed to replace by the
    // whole overview, is kept as it was when the print is cancelled.
    {
        // The block closes the file, so its content is on disk before the second print starts.
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("%PDF-1.4 an earlier printout");
    }
    messages.clear();
    PrintAnswer again(pdf);
    // The second run is cancelled by the same timer, which also sets maximum anew for the pattern
    // below.
    watch.start();
    QZEBffPrintLayout().printFontOverview(nullptr, collection.get(), 1, -1, QString(), QString(), 0x20091, 12, 5);
    watch.stop();
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("%PDF-1.4 an earlier printout"));
    // The folder belongs to this test alone, so a second entry would be a leftover of a cancelled
    // print.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"cjk-overview.pdf"}) << "no partial printout";
    // The closing sentence appears only when a file was already there; the first pattern ends
    // before it and so demands its absence.
    const QRegularExpression keptNote(QStringLiteral("^\\[NOTE\\] Printing cancelled by user after \\d+ of %1 pages: "
                                                     "file \"%2\" was not written\\. The earlier file of that name "
                                                     "is kept\\.$")
                                          .arg(maximum)
                                          .arg(QRegularExpression::escape(pdf)));
    EXPECT_EQ(messages.lines().filter(keptNote).size(), 1) << messages.lines().join('\n').toStdString();
}
