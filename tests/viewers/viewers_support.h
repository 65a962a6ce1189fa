// What the viewer tests share: real fonts opened as the program opens them,
// a copy of a font in a private folder for tests that edit and save, the
// print dialog answered with a PDF file, pictures kept in the build folder
// and a count of the dark pixels of a picture. File-local to each test
// source that includes it.
#pragma once

#include "glyphview/glyphview_fonts.h"

#include "app/QZEBDialogs.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffValue.h"
#include "dictionary/QZEBffOTFNodeDict.h"
#include "support/KeptPicture.h"
#include "support/PrintToPdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

// The node dictionary the program installs: captions of 'cmap' subtables
// and the like read as the user reads them.
class ViewerDictionaryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QZEBff::nodeDictionary)
            QZEBff::nodeDictionary = new QZEBffOTFNodeDict(QCoreApplication::instance());
    }
};
[[maybe_unused]] const auto* const viewerDictionaryEnvironment =
    ::testing::AddGlobalTestEnvironment(new ViewerDictionaryEnvironment);

using vorna::test::PrintToPdf;
using vorna::test::pdfPageCount;

// A picture left in the build folder for a person to look at.
[[maybe_unused]] QString keptPicture(const QString& name)
{
    return vorna::test::keptPicture(QStringLiteral("viewers-pictures"), name);
}

// Dark pixels of a picture (every second pixel of every second row).
[[maybe_unused]] int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ink += qGray(image.pixel(x, y)) < 100;
    return ink;
}

// Grabs a shown window, keeps the picture and returns it.
[[maybe_unused]] QImage screenshot(QWidget* window, const QString& name)
{
    window->show();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    shot.save(keptPicture(name));
    return shot;
}

// An installed font copied into a private folder, so that a test may edit
// and save it; opened as the program opens it.
class FontCopy
{
public:
    explicit FontCopy(const std::string& installed, const char* name = nullptr, bool readOnly = false)
    {
        const std::string source = vorna::test::fontPath(installed);
        if (source.empty() || !dir.isValid())
            return;
        path = dir.filePath(QString::fromLatin1(name ? name : installed.c_str()));
        if (QFile::copy(QString::fromStdString(source), path)) {
            QFile::setPermissions(path, readOnly ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
            file = openFontFile(path.toStdString());
        }
    }
    QZEBffValue* value(const char* nodePath) const
    {
        return file ? qobject_cast<QZEBffValue*>(file->findNode(nodePath)) : nullptr;
    }
    int integer(const char* nodePath) const { return QZEBff::integerAt(file.get(), nodePath); }
    // Saves the file; false when the write failed.
    bool save() const
    {
        file->store();
        return file->lastWriteStatus() == 0;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<QZEBffOTF> file;
};

// What fontTools reads from a file: the printed value of a Python expression
// over the font f (empty when fontTools is missing or fails).
[[maybe_unused]] std::string fontToolsRead(const QString& path, const std::string& expression,
                                           int fontNumber = -1)
{
    std::string script = "from fontTools.ttLib import TTFont; f = TTFont('" + path.toStdString() + "'" +
                         (fontNumber >= 0 ? ", fontNumber=" + std::to_string(fontNumber) : std::string()) +
                         "); print(" + expression + ")";
    std::string command = "/usr/bin/python3 -c \"" + script + "\" 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace
