#include "featuretools/featureCompiler.h"

#include "featuretools/featureExport.h"
#include "featuretools/nameToGid.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Buffer sizes the callers' arguments must fit, terminator included.
constexpr size_t kPathBuffer = 256;
constexpr size_t kDirectoryBuffer = 261;
// The longest message line the host receives.
constexpr size_t kMaxMessageLine = 255;
// A compile of the largest fonts takes minutes; a process still running after
// this long is taken as hung.
constexpr int kCompileTimeoutMs = 30 * 60 * 1000;
// Exit status of the script when fontTools cannot be imported.
constexpr int kScriptCompilerMissing = 3;

FeatureHostCallback hostCallback = nullptr;

bool fits(const char* text, size_t buffer)
{
    return !text || std::strlen(text) < buffer;
}

QString pythonInterpreter()
{
    const QByteArray chosen = qgetenv(kFeatureCompilerPythonVariable);
    if (!chosen.isEmpty())
        return QString::fromLocal8Bit(chosen);
    // Debian's interpreter carries python3-fonttools; another python3 on the
    // path may not.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
}

void sendLine(const QByteArray& line)
{
    const QByteArray cut = line.left(int(kMaxMessageLine));
    if (hostCallback)
        hostCallback(0, cut.constData());
    else
        std::fprintf(stderr, "%s\n", cut.constData());
}

void sendRunning(const QByteArray& text)
{
    if (text.isEmpty())
        return;
    if (hostCallback)
        hostCallback(1, text.constData());
    else
        std::fputs(text.constData(), stderr);
}

} // namespace

void FeatureMessage(const char* programName, int kind, const char* text)
{
    static const char* const prefixes[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
    QByteArray line;
    if (kind >= 0 && kind <= 3)
        line = QByteArray(programName ? programName : "HOT") + ' ' + prefixes[kind];
    line += text ? text : "";
    sendLine(line);
}

int FeatureStubCompile(const char* programName, const char* directory, const char* featureFile,
                       const char* glyphAliasDatabase, const char* nameToGidFile, FeatureHostCallback callback)
{
    NameToGidInit();
    hostCallback = callback;
    const char* program = programName ? programName : "HOT";
    if (!fits(programName, kPathBuffer) || !fits(featureFile, kPathBuffer) || !fits(nameToGidFile, kPathBuffer) ||
        !fits(glyphAliasDatabase, kPathBuffer) || !fits(directory, kDirectoryBuffer) || !featureFile ||
        !nameToGidFile)
        return 1;
    // Only this run's result may be read: whatever an earlier run left goes
    // first, so that a failure leaves no stub behind.
    const QString stub = QFile::decodeName(directory ? directory : "") + QStringLiteral("features.otf");
    QFile::remove(stub);
    if (glyphAliasDatabase) {
        // fontTools' compiler has no glyph alias database.
        FeatureMessage(program, 1, "A Glyph Alias And Order DB file is not supported and is ignored.");
    }

    // A feature file that cannot be read fails the run: nothing may be taken
    // for its result.
    if (!QFileInfo(QFile::decodeName(featureFile)).isReadable() || QFileInfo(QFile::decodeName(featureFile)).isDir()) {
        const std::string text = std::string("Specifed feature file not found: ") + featureFile + " ";
        FeatureMessage(program, 2, text.c_str());
        return 1;
    }
    if (NameToGidRead(nameToGidFile) != 0) {
        const std::string text = std::string("could not read name to gid info from file \"") + nameToGidFile + "\"";
        FeatureMessage(program, 3, text.c_str());
        return 1;
    }
    std::vector<std::string> order;
    const uint32_t count = NameToGidGlyphCount();
    order.reserve(count);
    for (uint32_t gid = 0; gid < count; ++gid)
        order.emplace_back(NameToGidFindName(uint16_t(gid)));
    NameToGidFree();
    QByteArray glyphOrder;
    for (const std::string& name : FeaCompilerGlyphNames(order))
        glyphOrder += QByteArray::fromStdString(name) + '\n';

    QFile script(QStringLiteral(":/featuretools/feature_stub_compile.py"));
    if (!script.open(QIODevice::ReadOnly)) {
        FeatureMessage(program, 2, "The feature compiler script is missing from the program.");
        return 1;
    }
    QProcess process;
    const QString python = pythonInterpreter();
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script.readAll()), QFile::decodeName(featureFile),
                           stub, QString::fromLocal8Bit(program)});
    if (!process.waitForStarted()) {
        const QByteArray text = "The feature compiler cannot be run (" + python.toLocal8Bit() +
                                "): " + process.errorString().toLocal8Bit();
        FeatureMessage(program, 2, text.constData());
        return 1;
    }
    process.write(glyphOrder);
    process.closeWriteChannel();
    // Messages are passed on as they come, line by line.
    QByteArray pending;
    bool finished = false;
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < kCompileTimeoutMs) {
        finished = process.waitForFinished(200);
        pending += process.readAllStandardOutput();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            sendLine(pending.left(end));
            pending.remove(0, end + 1);
        }
        sendRunning(process.readAllStandardError());
    }
    if (!finished) {
        process.kill();
        process.waitForFinished();
        FeatureMessage(program, 3, "The feature compiler did not finish.");
        return 1;
    }
    pending += process.readAllStandardOutput();
    if (!pending.isEmpty())
        sendLine(pending);
    sendRunning(process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (process.exitCode() == kScriptCompilerMissing)
            FeatureMessage(program, 2, "Install python3-fonttools to import feature files.");
        return 1;
    }
    return QFileInfo::exists(stub) ? 0 : 1;
}
