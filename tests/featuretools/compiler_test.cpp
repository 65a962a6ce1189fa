// The name-to-GID table and the compiler glue: the table's parsing rules,
// the compile of a feature file into a stub font through fontTools' feaLib,
// and every way a compile can fail without leaving a stub to be read.
#include "featuretools_fixtures.h"

#include "featuretools/featureCompiler.h"
#include "featuretools/featureExport.h"
#include "featuretools/nameToGid.h"
#include "sfnt/sfnt_font.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace featuretools_test;
using vorna::test::MessageCapture;

namespace {

std::vector<std::string>& received()
{
    static std::vector<std::string> lines;
    return lines;
}

int collect(int kind, const char* text)
{
    received().push_back(std::to_string(kind) + ":" + text);
    return 0;
}

bool receivedContaining(const std::string& piece)
{
    for (const std::string& line : received())
        if (line.find(piece) != std::string::npos)
            return true;
    return false;
}

// Every line received, for a failure's message.
std::string receivedText()
{
    std::string text;
    for (const std::string& line : received())
        text += line + '\n';
    return text;
}

// Sets an environment variable while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), former_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, former_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray former_;
    bool had_;
};

const QByteArray kGlyphOrder = "0; .notdef\n1; a\n2; b\n3; c\n";

struct Compile {
    QTemporaryDir dir;
    QString feature() const { return dir.filePath("test.fea"); }
    QString names() const { return dir.filePath("name2gid.txt"); }
    QString stub() const { return dir.filePath("features.otf"); }
    int run(const QString& featurePath)
    {
        received().clear();
        const QByteArray directory = QFile::encodeName(dir.path() + "/");
        return FeatureStubCompile(nullptr, directory.constData(), QFile::encodeName(featurePath).constData(), nullptr,
                                  QFile::encodeName(names()).constData(), &collect);
    }
};

} // namespace

TEST(NameToGidTable, ParsesLinesAsTheFileFormatSays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("n2g.txt");
    ASSERT_TRUE(writeText(path, "12;A\n13; B\n14 ; C\n15\n\n16; D E\n70000; F\n-1; G\n  17;\tH\n"));
    ASSERT_EQ(NameToGidRead(QFile::encodeName(path).constData()), 0);
    const struct {
        const char* name;
        uint16_t gid;
    } cases[] = {{"A", 12}, {"B", 13}, {"C", 0xFFFF}, {"D", 16}, {"E", 0xFFFF}, {"F", 4464}, {"G", 0xFFFF}, {"H", 17}};
    for (const auto& c : cases)
        EXPECT_EQ(NameToGidFindGid(c.name), c.gid) << c.name;
    EXPECT_STREQ(NameToGidFindName(16), "D");
    EXPECT_STREQ(NameToGidFindName(14), "name2gid_noname");
    EXPECT_EQ(NameToGidGlyphCount(), 4465u);
    NameToGidFree();
    EXPECT_EQ(NameToGidFindGid("A"), 0xFFFF);
    NameToGidFree(); // twice is harmless
}

TEST(NameToGidTable, FailsForAMissingFileAndReadsAFileWithoutValidLines)
{
    QTemporaryDir dir;
    EXPECT_EQ(NameToGidRead(QFile::encodeName(dir.filePath("missing.txt")).constData()), 1);
    EXPECT_EQ(NameToGidRead(nullptr), 1);
    ASSERT_TRUE(writeText(dir.filePath("empty.txt"), "no glyphs here\n\n"));
    EXPECT_EQ(NameToGidRead(QFile::encodeName(dir.filePath("empty.txt")).constData()), 0);
    EXPECT_EQ(NameToGidFindGid("no"), 0xFFFF);
    EXPECT_STREQ(NameToGidFindName(0), "name2gid_noname");
    NameToGidFree();
}

TEST(NameToGidTable, KeepsDuplicatesAndGrowsWithManyLongNames)
{
    QTemporaryDir dir;
    QByteArray text = "5; twin\n6; twin\n";
    for (int i = 0; i < 500; ++i)
        text += QByteArray::number(100 + i) + "; glyph_with_a_rather_long_name_" + QByteArray::number(i) + "\n";
    // A name far longer than the reading buffer: read in pieces, never past
    // a buffer; the pieces without a number are skipped.
    text += "900; " + QByteArray(1000, 'x') + "\n901; after\n";
    ASSERT_TRUE(writeText(dir.filePath("n2g.txt"), text));
    ASSERT_EQ(NameToGidRead(QFile::encodeName(dir.filePath("n2g.txt")).constData()), 0);
    const uint16_t twin = NameToGidFindGid("twin");
    EXPECT_TRUE(twin == 5 || twin == 6);
    for (int i = 0; i < 500; i += 37)
        EXPECT_EQ(NameToGidFindGid(("glyph_with_a_rather_long_name_" + std::to_string(i)).c_str()), 100 + i);
    EXPECT_EQ(NameToGidFindGid("after"), 901);
    EXPECT_EQ(std::strlen(NameToGidFindName(900)), 250u); // the first piece's name
    NameToGidFree();
}

TEST(FeatureCompilerGlue, CompilesAFeatureFileIntoAStubOfLayoutTablesOnly)
{
    Compile c;
    ASSERT_TRUE(writeText(c.names(), kGlyphOrder));
    ASSERT_TRUE(writeText(c.feature(), "languagesystem DFLT dflt;\nfeature liga { sub a b by c; } liga;\n"));
    ASSERT_EQ(c.run(c.feature()), 0);
    EXPECT_TRUE(receivedContaining("0:HOT [NOTE] Wrote new feature stub file '" + c.stub().toStdString() + "'."));
    SfntFont* stub = nullptr;
    SfntRead(&stub, QFile::encodeName(c.stub()).constData());
    ASSERT_NE(stub, nullptr);
    SfntTableEntry* entry = nullptr;
    EXPECT_TRUE(SfntFindTable(stub, 0x47535542 /* GSUB */, &entry));
    EXPECT_FALSE(SfntFindTable(stub, 0x68656164 /* head */, &entry));
    EXPECT_FALSE(SfntFindTable(stub, 0x47504F53 /* GPOS */, &entry));
    SfntFree(&stub);
}

TEST(FeatureCompilerGlue, ASyntaxErrorIsFatalWithFileAndLine)
{
    Compile c;
    ASSERT_TRUE(writeText(c.names(), kGlyphOrder));
    ASSERT_TRUE(writeText(c.feature(), "languagesystem DFLT dflt;\nfeature liga { sub a b by ; } liga;\n"));
    EXPECT_EQ(c.run(c.feature()), 1);
    EXPECT_TRUE(receivedContaining("0:HOT [FATAL] " + c.feature().toStdString() + ":2:"));
    EXPECT_TRUE(receivedContaining("0:HOT [FATAL] aborting because of errors"));
    EXPECT_FALSE(QFileInfo::exists(c.stub()));
}

TEST(FeatureCompilerGlue, AFeatureFileThatCannotBeOpenedFailsAndLeavesNoStub)
{
    Compile c;
    ASSERT_TRUE(writeText(c.names(), kGlyphOrder));
    ASSERT_TRUE(writeText(c.stub(), "a stub of an earlier run"));
    EXPECT_EQ(c.run(c.dir.filePath("missing.fea")), 1);
    EXPECT_TRUE(receivedContaining("0:HOT [ERROR] Specifed feature file not found: " +
                                   c.dir.filePath("missing.fea").toStdString()));
    // No stub stays that an import could take for this run's result.
    EXPECT_FALSE(QFileInfo::exists(c.stub()));

    // A folder is named as one.
    ASSERT_TRUE(QDir(c.dir.path()).mkdir("folder.fea"));
    EXPECT_EQ(c.run(c.dir.filePath("folder.fea")), 1);
    EXPECT_TRUE(receivedContaining("0:HOT [ERROR] Specifed feature file is a folder, not a file: " +
                                   c.dir.filePath("folder.fea").toStdString()));
}

TEST(FeatureCompilerGlue, AMissingNameToGidFileIsFatal)
{
    Compile c;
    ASSERT_TRUE(writeText(c.feature(), "languagesystem DFLT dflt;\n"));
    EXPECT_EQ(c.run(c.feature()), 1);
    EXPECT_TRUE(receivedContaining("0:HOT [FATAL] could not read name to gid info from file \"" +
                                   c.names().toStdString() + "\""));
}

TEST(FeatureCompilerGlue, AMissingCompilerIsAnErrorLineNotACrash)
{
    Compile c;
    ASSERT_TRUE(writeText(c.names(), kGlyphOrder));
    ASSERT_TRUE(writeText(c.feature(), "languagesystem DFLT dflt;\nfeature liga { sub a b by c; } liga;\n"));
    const ScopedEnv env(kFeatureCompilerPythonVariable, QFile::encodeName(c.dir.filePath("no-such-python")));
    EXPECT_EQ(c.run(c.feature()), 1);
    EXPECT_TRUE(receivedContaining("0:HOT [ERROR] The feature compiler cannot be run ("));
    EXPECT_FALSE(QFileInfo::exists(c.stub()));
}

// A path is as long as the file system lets it be: a feature file deep in
// folders of long names exports and imports like any other, and a missing
// argument is said, never a bare failure.
TEST(FeatureCompilerGlue, PathsLongerThan255CharactersCompile)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    ASSERT_TRUE(font.file);
    QZEBffXNode handle(font.main());
    QString folder = dir.path();
    for (int i = 0; i < 3; ++i)
        folder += QLatin1Char('/') + QString(120, QLatin1Char('a' + i));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fea = folder + QStringLiteral("/kern.fea");
    ASSERT_GT(QFile::encodeName(fea).size(), 360);
    ASSERT_TRUE(writeText(fea, "languagesystem DFLT dflt;\nfeature kern { pos \\A \\V -300; } kern;\n"));
    ModalAnswer accept(acceptAsOffered);
    MessageCapture messages;
    EXPECT_EQ(ImportFeatureFile(handle, 0, fea).toStdString(), "");
    EXPECT_TRUE(messages.contains("[NOTE] Replacing 'GPOS' table with imported version."))
        << messages.lines().join('\n').toStdString();
    const QString exported = folder + QStringLiteral("/exported.fea");
    EXPECT_EQ(ExportFeatureFile(handle, 0, exported).toStdString(), "");
    EXPECT_EQ(ImportFeatureFile(handle, 0, exported).toStdString(), "");
    EXPECT_EQ(accept.runs, 3);

    Compile c;
    received().clear();
    EXPECT_EQ(FeatureStubCompile(nullptr, "", nullptr, nullptr, QFile::encodeName(c.names()).constData(), &collect), 1);
    EXPECT_TRUE(receivedContaining("[ERROR] No feature file or name-to-GID file was given")) << receivedText();
}

TEST(FeatureCompilerGlue, MessageLinesAreCutTo255Characters)
{
    received().clear();
    FeatureStubCompile(nullptr, "", nullptr, nullptr, nullptr, &collect); // sets the callback only
    received().clear(); // its line for the missing arguments
    FeatureMessage("HOT", 1, std::string(400, 'w').c_str());
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].size(), std::string("0:").size() + 255);
    EXPECT_EQ(received()[0].rfind("0:HOT [WARNING] ww", 0), 0u);
}

TEST(FeatureGlyphNames, NamesTheSyntaxCannotCarryOrThatRepeatAreReplacedByFreeNames)
{
    const std::string longName(64, 'x');
    // A replacement never takes a name that a glyph really has, nor one that
    // another replacement took: glyph 8 keeps "glyph00002", so the repeated
    // "A" of glyph 2 becomes "glyph00002.1"; glyphs 11 and 12 hold the first
    // two names glyph 6 could take. Blanks and line feeds are replaced.
    const std::vector<std::string> names{".notdef", "A",       "A",          "1st",        "a b",     "a-b.sc",
                                         longName,  "uni00C1", "glyph00002", "glyph00004", "x\ny",   "glyph00006",
                                         "glyph00006.1"};
    const std::vector<std::string> expected{
        ".notdef", "A",       "glyph00002.1", "glyph00003",   "glyph00004.1", "a-b.sc",      "glyph00006.2",
        "uni00C1", "glyph00002", "glyph00004", "glyph00010", "glyph00006", "glyph00006.1"};
    EXPECT_EQ(FeaCompilerGlyphNames(names), expected);
    // What it makes, it keeps: the import compiles with the names the export wrote.
    EXPECT_EQ(FeaCompilerGlyphNames(expected), expected);
}

TEST(FeatureCompilerGlue, FontConvertCompilesIntoTheWholeSourceFont)
{
    const QString source = QString::fromStdString(vorna::test::fontPath("DejaVuSans.ttf"));
    if (source.isEmpty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    QTemporaryDir dir;
    QFile::copy(source, dir.filePath("source.ttf"));
    ASSERT_TRUE(writeText(dir.filePath("test.fea"), "languagesystem DFLT dflt;\nfeature ss01 { sub a by b; } ss01;\n"));
    const QByteArray directory = QFile::encodeName(dir.path() + "/");
    const QByteArray feature = QFile::encodeName(dir.filePath("test.fea"));
    received().clear();
    ASSERT_EQ(FeatureFontConvert(nullptr, directory.constData(), feature.constData(), nullptr, nullptr, nullptr,
                                 nullptr, nullptr, "source.ttf", "output.ttf", 0, 0, &collect),
              0);
    EXPECT_TRUE(receivedContaining("0:HOT [NOTE] Wrote new font file '" + dir.filePath("output.ttf").toStdString() + "'."));
    // The output is the source font with the new feature: glyph outlines and
    // the other tables kept, 'GSUB' now holding ss01.
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                "a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
                                "tags = [r.FeatureTag for r in b['GSUB'].table.FeatureList.FeatureRecord]\n"
                                "print(len(a.getGlyphOrder()) == len(b.getGlyphOrder()), 'ss01' in tags, "
                                "'glyf' in b and 'cmap' in b)"),
                 dir.filePath("source.ttf"), dir.filePath("output.ttf")});
    ASSERT_TRUE(check.waitForFinished(120000));
    if (check.exitCode() != 0)
        GTEST_SKIP() << "fontTools is not available";
    EXPECT_EQ(check.readAllStandardOutput().trimmed(), QByteArray("True True True"));

    // A feature file that does not compile leaves no output behind, also not
    // one of an earlier run; unsupported inputs are noted.
    ASSERT_TRUE(writeText(dir.filePath("bad.fea"), "feature ss01 { sub nosuchglyph by b; } ss01;\n"));
    const QByteArray bad = QFile::encodeName(dir.filePath("bad.fea"));
    received().clear();
    EXPECT_EQ(FeatureFontConvert("TST", directory.constData(), bad.constData(), "cmap.txt", nullptr, nullptr, nullptr,
                                 nullptr, "source.ttf", "output.ttf", 0, 0, &collect),
              1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("output.ttf")));
    EXPECT_TRUE(receivedContaining("0:TST [WARNING] CMap files"));
    EXPECT_TRUE(receivedContaining("0:TST [FATAL] aborting because of errors"));

    // The source named as the output is refused before anything is removed.
    received().clear();
    EXPECT_EQ(FeatureFontConvert(nullptr, directory.constData(), feature.constData(), nullptr, nullptr, nullptr,
                                 nullptr, nullptr, "source.ttf", "source.ttf", 0, 0, &collect),
              1);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("source.ttf")));
    EXPECT_TRUE(receivedContaining("0:HOT [ERROR] The output font must not be the source font."));
}

namespace {

// Sets the compiler's bounds while it lives.
class ScopedBounds {
public:
    explicit ScopedBounds(const FeatureCompilerBounds& bounds) : former_(FeatureSetCompilerBounds(bounds)) {}
    ~ScopedBounds() { FeatureSetCompilerBounds(former_); }

private:
    FeatureCompilerBounds former_;
};

// An executable shell script standing in for the interpreter.
QString fakeInterpreter(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath("fake-python");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n" + body + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A feature file of comment lines, about megabytes long.
QByteArray commentLines(int megabytes)
{
    const QByteArray line = "# " + QByteArray(77, 'x') + "\n";
    return "languagesystem DFLT dflt;\n" + line.repeated(megabytes * 1024 * 1024 / line.size());
}

} // namespace

TEST(FeatureCompilerBounds, SourcesThatAreNotRegularFilesAreRefusedByName)
{
    // A device or a pipe would be read without end (or block the open), a
    // folder cannot be read; the run fails at once with an error that names
    // the source.
    Compile c;
    ASSERT_TRUE(writeText(c.names(), kGlyphOrder));
    const QString fifo = c.dir.filePath("pipe.fea");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QByteArray feature; // empty: the refused source is the feature file itself
        QString source;
    };
    const Case cases[] = {
        {"languagesystem DFLT dflt;\ninclude(/dev/zero);\n", QStringLiteral("/dev/zero")},
        {"languagesystem DFLT dflt;\ninclude(pipe.fea);\n", fifo},
        {"languagesystem DFLT dflt;\ninclude(/tmp);\n", QStringLiteral("/tmp")},
        {QByteArray(), QStringLiteral("/dev/zero")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source.toStdString());
        QString feature = k.source;
        if (!k.feature.isEmpty()) {
            ASSERT_TRUE(writeText(c.feature(), k.feature));
            feature = c.feature();
        }
        EXPECT_EQ(c.run(feature), 1);
        EXPECT_TRUE(receivedContaining("0:HOT [ERROR] The feature file \"" + k.source.toStdString() +
                                       "\" is not a regular file and is not read."));
        EXPECT_FALSE(QFileInfo::exists(c.stub()));
    }
}

TEST(FeatureCompilerBounds, AMemoryOrTimeBoundReachedEndsTheRunWithAnErrorThatSaysSo)
{
    Compile c;
    ASSERT_TRUE(writeText(c.names(), kGlyphOrder));
    {
        // Reading 16 MB takes more than the whole process may have.
        ASSERT_TRUE(writeText(c.feature(), commentLines(16)));
        const ScopedBounds bounds({64ull << 20, 0, 0});
        EXPECT_EQ(c.run(c.feature()), 1);
        EXPECT_TRUE(receivedContaining("0:HOT [ERROR] The feature compiler ran out of its memory bound of 64 MB."))
            << receivedText();
        EXPECT_FALSE(QFileInfo::exists(c.stub()));
    }
    {
        // Reading 16 MB of comments takes seconds of processor time.
        ASSERT_TRUE(writeText(c.feature(), commentLines(16)));
        const ScopedBounds bounds({0, 1, 0});
        EXPECT_EQ(c.run(c.feature()), 1);
        EXPECT_TRUE(receivedContaining(
            "0:HOT [ERROR] The feature compiler ran past its bound of 1 s of processor time and was stopped."));
        EXPECT_FALSE(QFileInfo::exists(c.stub()));
    }
}

TEST(FeatureCompilerBounds, ACompilerThatFailsWithoutAWordStillLeavesAnErrorLine)
{
    Compile c;
    ASSERT_TRUE(writeText(c.names(), kGlyphOrder));
    ASSERT_TRUE(writeText(c.feature(), "languagesystem DFLT dflt;\n"));
    struct Case {
        QByteArray body;
        FeatureCompilerBounds bounds;
        std::string line;
    };
    const Case cases[] = {
        {"echo 'Traceback (most recent call last):\nValueError: broken' >&2\nexit 7", {},
         "0:HOT [ERROR] The feature compiler failed with exit status 7: ValueError: broken"},
        // The interpreter ran out before the script could say so.
        {"echo 'Fatal Python error: MemoryError' >&2\nexit 1", {uint64_t(256) << 20, 30, 0},
         "0:HOT [ERROR] The feature compiler ran out of its memory bound of 256 MB."},
        {"exit 9", {}, "0:HOT [ERROR] The feature compiler failed with exit status 9."},
        {"kill -9 $$", {uint64_t(256) << 20, 30, 0},
         "0:HOT [ERROR] The feature compiler was stopped abnormally; it may have run past its bound of 256 MB of "
         "memory or 30 s of processor time."},
        {"exec sleep 60", {uint64_t(256) << 20, 30, 300},
         "0:HOT [FATAL] The feature compiler did not finish within 300 ms and was stopped."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.body.toStdString());
        const ScopedEnv env(kFeatureCompilerPythonVariable, QFile::encodeName(fakeInterpreter(c.dir, k.body)));
        const ScopedBounds bounds(k.bounds);
        EXPECT_EQ(c.run(c.feature()), 1);
        EXPECT_TRUE(receivedContaining(k.line));
    }
}

TEST(FeatureCompilerGlue, ACompileStartedWhileOneRunsIsRefused)
{
    // The progress callback lets the program run during a compile; a second
    // compile from there must not take over the glue's state.
    Compile outer, inner;
    for (Compile* c : {&outer, &inner}) {
        ASSERT_TRUE(writeText(c->names(), kGlyphOrder));
        ASSERT_TRUE(writeText(c->feature(), "languagesystem DFLT dflt;\nfeature liga { sub a b by c; } liga;\n"));
    }
    int innerResult = -1;
    FeatureSetProgressCallback([&] {
        if (innerResult == -1) {
            const QByteArray directory = QFile::encodeName(inner.dir.path() + "/");
            innerResult = FeatureStubCompile(nullptr, directory.constData(),
                                             QFile::encodeName(inner.feature()).constData(), nullptr,
                                             QFile::encodeName(inner.names()).constData(), &collect);
        }
        return true;
    });
    const int outerResult = outer.run(outer.feature());
    FeatureSetProgressCallback(nullptr);
    EXPECT_EQ(outerResult, 0);
    EXPECT_EQ(innerResult, 1);
    EXPECT_TRUE(receivedContaining("0:HOT [ERROR] The feature compiler is busy with another feature file."));
    EXPECT_TRUE(QFileInfo::exists(outer.stub()));
    EXPECT_FALSE(QFileInfo::exists(inner.stub()));
}
