// Answers the print dialog in tests with a PDF file to print to, so a
// printing path runs to the end without a person; the former modal dialog
// handler comes back when this goes. pdfPageCount reads back what was printed.
#pragma once

#include "app/QZEBDialogs.h"

#include <QDialog>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QString>

namespace vorna::test {

class PrintToPdf
{
public:
    explicit PrintToPdf(const QString& pdf)
    {
        former = QZEBDialogs::setModalDialogHandler([=](QDialog* dialog) {
            auto* print = qobject_cast<QPrintDialog*>(dialog);
            if (!print)
                return int(QDialog::Rejected);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
    }
    ~PrintToPdf() { QZEBDialogs::setModalDialogHandler(std::move(former)); }
    PrintToPdf(const PrintToPdf&) = delete;
    PrintToPdf& operator=(const PrintToPdf&) = delete;

private:
    QZEBDialogs::ModalDialogHandler former;
};

// The pages of a PDF file, -1 when it cannot be read.
inline int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s])"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

} // namespace vorna::test
