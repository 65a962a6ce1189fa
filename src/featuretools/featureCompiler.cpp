#include "featuretools/featureCompiler.h"

#include "featuretools/featureExport.h"
#include "featuretools/nameToGid.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopedValueRollback>
#include <QStringList>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

// The longest message line the host receives.
constexpr size_t kMaxMessageLine = 255;
// Exit status of the script when fontTools cannot be imported.
constexpr int kScriptCompilerMissing = 3;
// How long the glue waits for the compiler's output before it lets the host
// run (paint, take a Cancel).
constexpr int kPollMs = 50;
// The processor time past the bound that the compiler gets to say so before
// it is killed.
constexpr uint32_t kCpuGraceSeconds = 5;
constexpr uint64_t kMegabyte = 1024 * 1024;
// What Python says when it runs out of memory.
const QByteArray kMemoryErrorWord = QByteArrayLiteral("MemoryError");

FeatureHostCallback hostCallback = nullptr;
FeatureProgressCallback progressCallback;
FeatureCompilerBounds bounds;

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

// Runs in the compiler's process between fork and exec: a feature file that
// makes the compiler read or build without end (an include of /dev/zero)
// ends at these bounds instead of taking the machine's memory.
void applyBounds(uint64_t memoryBytes, uint32_t cpuSeconds)
{
    if (memoryBytes) {
        const rlimit memory{rlim_t(memoryBytes), rlim_t(memoryBytes)};
        setrlimit(RLIMIT_AS, &memory);
    }
    if (cpuSeconds) {
        // The soft bound lets the script say what happened; the hard one ends it.
        const rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds) + kCpuGraceSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
    }
}

QByteArray memoryBoundText(uint64_t memoryBytes)
{
    return "The feature compiler ran out of its memory bound of " +
           QByteArray::number(qulonglong(memoryBytes / kMegabyte)) + " MB.";
}

// Passes on the complete lines of the compiler's output; true when one of
// them was an error or a fatal error.
bool passLines(QByteArray& pending)
{
    bool failure = false;
    int end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end);
        failure = failure || line.contains("[ERROR] ") || line.contains("[FATAL] ");
        sendLine(line);
        pending.remove(0, end + 1);
    }
    return failure;
}

// Runs the compiler script with the arguments, hands it the input on its
// standard input and passes its messages on line by line as they come.
// Between short waits the host's progress callback runs, which keeps the
// program's windows alive and may cancel the run. 0 when the script ran to a
// good end.
int runCompilerScript(const char* program, const QStringList& arguments, const QByteArray& input)
{
    QFile script(QStringLiteral(":/featuretools/feature_stub_compile.py"));
    if (!script.open(QIODevice::ReadOnly)) {
        FeatureMessage(program, 2, "The feature compiler script is missing from the program.");
        return 1;
    }
    // The host runs between the waits; a second compile started from there
    // would share this one's static state.
    static bool running = false;
    if (running) {
        FeatureMessage(program, 2, "The feature compiler is busy with another feature file.");
        return 1;
    }
    const QScopedValueRollback<bool> busy(running, true);
    QProcess process;
    const FeatureCompilerBounds limits = bounds;
    process.setChildProcessModifier([limits] { applyBounds(limits.memoryBytes, limits.cpuSeconds); });
    const QString python = pythonInterpreter();
    process.start(python, QStringList{QStringLiteral("-c"), QString::fromUtf8(script.readAll())} + arguments);
    if (!process.waitForStarted()) {
        const QByteArray text = "The feature compiler cannot be run (" + python.toLocal8Bit() +
                                "): " + process.errorString().toLocal8Bit();
        FeatureMessage(program, 2, text.constData());
        return 1;
    }
    process.write(input);
    process.closeWriteChannel();
    QByteArray pending;
    QByteArray lastError; // the last piece of the compiler's own error output
    bool said = false;    // the compiler said what went wrong
    bool outOfMemory = false;
    QByteArray errorTail; // the end of the error output read so far
    bool cancelled = false;
    QElapsedTimer timer;
    timer.start();
    const auto drain = [&] {
        pending += process.readAllStandardOutput();
        said = passLines(pending) || said;
        const QByteArray error = process.readAllStandardError();
        if (!error.trimmed().isEmpty())
            lastError = error.trimmed().split('\n').last();
        // The interpreter itself may run out before the script can say so;
        // its word may come split over two reads.
        errorTail = errorTail.right(kMemoryErrorWord.size()) + error;
        outOfMemory = outOfMemory || errorTail.contains(kMemoryErrorWord);
        sendRunning(error);
    };
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(kPollMs);
        drain();
        if (process.state() == QProcess::NotRunning)
            break;
        if (progressCallback && !progressCallback()) {
            cancelled = true;
            break;
        }
        if (limits.wallMs > 0 && timer.elapsed() >= limits.wallMs)
            break;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        if (cancelled) {
            FeatureMessage(program, 0, "The feature compile was cancelled.");
        } else {
            const QByteArray text = "The feature compiler did not finish within " +
                                    QByteArray::number(limits.wallMs) + " ms and was stopped.";
            FeatureMessage(program, 3, text.constData());
        }
        return 1;
    }
    drain();
    if (!pending.isEmpty())
        said = passLines(pending += '\n') || said;
    if (process.exitStatus() != QProcess::NormalExit) {
        // A process ended by a signal had no word of its own: most likely the
        // kernel stopped it at one of its bounds.
        QByteArray text = "The feature compiler was stopped abnormally";
        if (limits.memoryBytes || limits.cpuSeconds)
            text += "; it may have run past its bound of " +
                    QByteArray::number(qulonglong(limits.memoryBytes / kMegabyte)) + " MB of memory or " +
                    QByteArray::number(limits.cpuSeconds) + " s of processor time";
        FeatureMessage(program, 2, (text + '.').constData());
        return 1;
    }
    if (process.exitCode() != 0) {
        if (process.exitCode() == kScriptCompilerMissing)
            FeatureMessage(program, 2, "Install python3-fonttools to import feature files.");
        else if (!said && outOfMemory && limits.memoryBytes)
            FeatureMessage(program, 2, memoryBoundText(limits.memoryBytes).constData());
        else if (!said) {
            // Whatever failed must not end with an empty error line.
            const QByteArray text = "The feature compiler failed with exit status " +
                                    QByteArray::number(process.exitCode()) +
                                    (lastError.isEmpty() ? QByteArray(".") : ": " + lastError);
            FeatureMessage(program, 2, text.constData());
        }
        return 1;
    }
    return 0;
}

// Why a feature file cannot be compiled, empty when it can be read: a
// folder given as the feature file is named as one, since "not found" sends
// the user looking for a file that is there.
std::string featureFileFault(const char* featureFile)
{
    const QFileInfo info(QFile::decodeName(featureFile));
    if (info.isDir())
        return std::string("Specifed feature file is a folder, not a file: ") + featureFile + " ";
    if (!info.isReadable())
        return std::string("Specifed feature file not found: ") + featureFile + " ";
    return std::string();
}

} // namespace

void FeatureSetProgressCallback(FeatureProgressCallback callback)
{
    progressCallback = std::move(callback);
}

FeatureCompilerBounds FeatureSetCompilerBounds(const FeatureCompilerBounds& newBounds)
{
    return std::exchange(bounds, newBounds);
}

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
    if (!featureFile || !nameToGidFile) {
        FeatureMessage(program, 2, "No feature file or name-to-GID file was given to the feature compiler.");
        return 1;
    }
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
    if (const std::string fault = featureFileFault(featureFile); !fault.empty()) {
        FeatureMessage(program, 2, fault.c_str());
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

    if (runCompilerScript(program, {QFile::decodeName(featureFile), stub, QString::fromLocal8Bit(program)},
                          glyphOrder) != 0) {
        // A run stopped while it wrote leaves a piece of a stub.
        QFile::remove(stub);
        return 1;
    }
    return QFileInfo::exists(stub) ? 0 : 1;
}

int FeatureFontConvert(const char* programName, const char* directory, const char* featureFile, const char* cmapFile1,
                       const char* cmapFile2, const char* cmapFile3, const char* fontMenuNameDatabase,
                       const char* glyphAliasDatabase, const char* sourceFont, const char* outputFont,
                       uint16_t conversionFlags, uint16_t extraFlags, FeatureHostCallback callback)
{
    (void)conversionFlags;
    (void)extraFlags;
    NameToGidInit();
    hostCallback = callback;
    const char* program = programName ? programName : "HOT";
    if (!featureFile || !sourceFont || !outputFont) {
        FeatureMessage(program, 2, "No feature file, source font or output font was given to the feature compiler.");
        return 1;
    }
    // fontTools' compiler converts no CID-keyed fonts from CMap files and
    // keeps the source's own names.
    if (cmapFile1 || cmapFile2 || cmapFile3 || fontMenuNameDatabase || glyphAliasDatabase)
        FeatureMessage(program, 1,
                       "CMap files, a Font Menu Name DB and a Glyph Alias And Order DB file are not supported and "
                       "are ignored.");
    if (const std::string fault = featureFileFault(featureFile); !fault.empty()) {
        FeatureMessage(program, 2, fault.c_str());
        return 1;
    }
    const QString folder = QFile::decodeName(directory ? directory : "");
    const QString output = folder + QFile::decodeName(outputFont);
    const QString source = folder + QFile::decodeName(sourceFont);
    // The output is cleared before the run; naming the source as the output
    // would delete the font to be converted.
    if (QFileInfo(output).absoluteFilePath() == QFileInfo(source).absoluteFilePath() ||
        (QFileInfo::exists(output) && QFileInfo(output).canonicalFilePath() == QFileInfo(source).canonicalFilePath())) {
        FeatureMessage(program, 2, "The output font must not be the source font.");
        return 1;
    }
    // A failed run must not leave an earlier output to be taken for its result.
    QFile::remove(output);
    const int result = runCompilerScript(program,
                                         {QStringLiteral("--convert"), QFile::decodeName(featureFile),
                                          source, output,
                                          QString::fromLocal8Bit(program)},
                                         QByteArray());
    NameToGidInit();
    if (result != 0)
        QFile::remove(output); // a run stopped while it wrote leaves a piece of a font
    return result == 0 && QFileInfo::exists(output) ? 0 : 1;
}
