// Helpers of the feature file tool tests: opening a copy of a font, running
// the table dialogs with a chosen answer, compiling and shaping.
#pragma once

#include "../fontfile/fontfile_fixtures.h"

#include "app/QZEBDialogs.h"
#include "app/featureFileTools.h"
#include "datatree/QZEBffXNode.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "layouttables/layoutTableNodes.h"
#include "tables/tableNodes.h"
#include "ReferenceServer.h"
#include "support/MessageCapture.h"
#include "support/TestFonts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace featuretools_test {

// The Python interpreter that carries fontTools.
inline QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

// A writable copy of an installed font, opened as a file node.
struct OpenFont {
    QString path;
    std::unique_ptr<QZEBffOTF> file;
    QZEBffOTFMainNode* main(int index = 0) const { return QZEBffOTF::mainNodeOf(file.get(), index); }
};

inline OpenFont openCopy(const QString& source, const QTemporaryDir& dir)
{
    registerTableNodes();
    registerLayoutTableNodes();
    registerGlyphRepositoryNodes();
    OpenFont font;
    font.path = dir.filePath(QFileInfo(source).fileName());
    QFile::remove(font.path);
    if (!QFile::copy(source, font.path))
        return font;
    QFile::setPermissions(font.path, QFile::ReadOwner | QFile::WriteOwner);
    font.file = fontfile_test::open(font.path);
    return font;
}

// Answers modal dialogs with a function while it lives.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<int(QDialog*)> answer)
    {
        former_ = QZEBDialogs::setModalDialogHandler([this, answer](QDialog* dialog) {
            ++runs;
            return answer(dialog);
        });
    }
    ~ModalAnswer() { QZEBDialogs::setModalDialogHandler(std::move(former_)); }
    int runs = 0;

private:
    QZEBDialogs::ModalDialogHandler former_;
};

// Accepts a table dialog as it was offered.
inline int acceptAsOffered(QDialog*)
{
    return QDialog::Accepted;
}

// Output of a process, empty when it failed.
inline QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

// A python step, given as python3's arguments would give it (a script and
// its arguments, or "-c", statements and their arguments), run by the test
// program's one reference process.
inline PythonStep pythonStep(const QStringList& arguments)
{
    static ReferenceServer server;
    if (arguments.isEmpty())
        return {};
    if (arguments.front() == QLatin1String("-c"))
        return server.run(QString(), arguments.value(1), arguments.mid(2));
    return server.run(arguments.front(), QString(), arguments.mid(1));
}

// The output of a python step, as run() gives a program's.
inline QByteArray runPython(const QStringList& arguments, int* exitCode = nullptr)
{
    const PythonStep step = pythonStep(arguments);
    if (exitCode)
        *exitCode = step.status;
    return step.out;
}

// Writes text to a new file at path; false when it cannot be written.
[[nodiscard]] inline bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The feature file exported from a copy of a font (the export's dialogs
// accepted as offered), the export's error text and the lines it logged.
struct ExportedFeatures {
    bool opened = false;
    QString error;
    QByteArray text;
    QStringList log;
};

inline ExportedFeatures exportCopy(const QString& source, const QTemporaryDir& dir)
{
    ExportedFeatures out;
    QTemporaryDir work;
    OpenFont font = openCopy(source, work);
    if (!font.file || !font.main())
        return out;
    out.opened = true;
    QZEBffXNode handle(font.main());
    ModalAnswer accept(acceptAsOffered);
    vorna::test::MessageCapture messages;
    const QString fea = dir.filePath("out.fea");
    out.error = ExportFeatureFile(handle, 0, fea);
    QFile written(fea);
    if (written.open(QIODevice::ReadOnly))
        out.text = written.readAll();
    out.log = messages.lines();
    return out;
}

inline QString sourceFile(const char* relative)
{
    return QString::fromStdString(vorna::test::sourcePath(relative));
}

} // namespace featuretools_test
