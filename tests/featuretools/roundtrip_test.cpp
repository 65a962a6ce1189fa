// Export, then import, keeps the meaning of the layout tables: the feature
// file written from a real font compiles without error, and the font with the
// imported tables shapes a word list taken from its own cmap (several
// scripts) exactly as the original font does, as HarfBuzz sees it.
//
// What is compared: the 'GDEF' classes, attachment points, carets and mark
// glyph sets, and hb-shape's glyph names, clusters, offsets and advances of
// every word, with the default features, with every feature of the font
// alone and with all of them together. The fonts:
//
// | font                         | scripts of its word list                       |
// |------------------------------|------------------------------------------------|
// | DejaVuSans.ttf               | Latin, Greek, Cyrillic, Arabic, Hebrew, others |
// | DejaVuSerif.ttf              | Latin, Greek, Cyrillic                         |
// | LiberationSans-Regular.ttf   | Latin, Greek, Cyrillic, Hebrew                 |
// | NotoSans-Regular.ttf         | Latin, Greek, Cyrillic, combining marks        |
// | NotoSansArabic-Regular.ttf   | Arabic                                         |
// | NotoSansDevanagari-Regular.ttf | Devanagari                                   |
// | texgyretermes-regular.otf    | Latin (CFF outlines)                           |
// | LinLibertine_R.otf           | Latin, Greek, Cyrillic (one-glyph ligatures)   |
// | NotoSansEthiopic-Regular.ttf | Ethiopic (glyph pairs before class pairs)      |
// | NotoSansCoptic-Regular.ttf   | Coptic (reverse chaining substitution)         |
// | Inter.var.ttf                | Latin, Greek, Cyrillic (variable; contextual   |
// |                              | substitutions of formats 1 and 3)              |
// | NotoSansCJK-Regular.ttc      | CJK, Hangul, kana, Latin (collection, CFF; its |
// |                              | first and second font)                         |
//
// The export of each single font also goes to the FDK's makeotf: its own
// build of the file against the font shapes like the original in every run
// above (by glyph name, with the original's 'cmap' and metrics), but where
// the export warned that only the import keeps a shape, or each error
// makeotf reports is of a kind the export warned of, or one of makeotf's
// own limits (kMakeotfRefusals).
//
// The sweep over every installed font that has 'GSUB' or 'GPOS' runs when
// VORNA_FEATURE_SWEEP is set (it takes long).
#include "featuretools_fixtures.h"

#include "app/featureFileTools.h"
#include "support/MessageCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace featuretools_test;
using vorna::test::MessageCapture;

namespace {

// TeX Gyre and Linux Libertine live outside the fonts the test set knows.
QString installedFont(const char* name)
{
    for (const char* folder : {"/usr/share/texmf/fonts/opentype/public/tex-gyre/",
                               "/usr/share/fonts/opentype/linux-libertine/"}) {
        const QString path = QString::fromLatin1(folder) + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return fontfile_test::fontOrFail(name);
}

// One way of shaping the word list: a name for the report, hb-shape's
// options, and the features the run turns on: every feature of its
// options, with the shaper's default features too unless the run turns
// each feature of the font on or off.
struct ShapingRun {
    QString name;
    QStringList options;
    QStringList on;
    bool defaults = true;
};

// The features that hb-shape options turn on.
QStringList featuresTurnedOn(const QStringList& options)
{
    QStringList on;
    for (const QString& option : options) {
        if (!option.startsWith(QLatin1String("--features=")))
            continue;
        for (QString feature : option.mid(11).split(',', Qt::SkipEmptyParts)) {
            if (feature.startsWith('-'))
                continue;
            if (feature.startsWith('+'))
                feature.remove(0, 1);
            on << feature.remove('\'').remove('"').section('=', 0, 0).section('[', 0, 0);
        }
    }
    return on;
}

// The runs that compare a font with its imported copy: the default
// features (with the given options), every feature of the font alone (all
// the font's others off), and all of them together. Tags are quoted: a
// font's tag may hold blanks.
std::vector<ShapingRun> shapingRuns(const QStringList& featureTags, const QStringList& options)
{
    QStringList rest; // the given options but their features, which each run sets
    for (const QString& option : options)
        if (!option.startsWith(QLatin1String("--features=")))
            rest << option;
    std::vector<ShapingRun> runs{{QStringLiteral("default features"), options, featuresTurnedOn(options), true}};
    QStringList all;
    for (const QString& tag : featureTags)
        all << QStringLiteral("+'%1'").arg(tag);
    if (featureTags.isEmpty())
        return runs;
    runs.push_back({QStringLiteral("all features"), rest + QStringList{QStringLiteral("--features=") + all.join(',')},
                    featureTags, true});
    for (const QString& tag : featureTags) {
        QStringList alone;
        for (const QString& other : featureTags)
            alone << QStringLiteral("%1'%2'").arg(other == tag ? '+' : '-').arg(other);
        runs.push_back({QStringLiteral("'%1' alone").arg(tag),
                        rest + QStringList{QStringLiteral("--features=") + alone.join(',')}, {tag}, false});
    }
    return runs;
}

// hb-shape's lines for the word file: shaped[run][font] holds one line a
// word. Every run of every font goes to one hb-shape process (its batch
// mode: one run a line). Empty, with a failure reported, when hb-shape
// fails.
using ShapedWords = std::vector<std::vector<QList<QByteArray>>>;

ShapedWords shapeEach(const QStringList& fonts, int index, const QString& words, qsizetype lines,
                      const std::vector<ShapingRun>& runs)
{
    QByteArray batch;
    for (const ShapingRun& r : runs)
        for (const QString& font : fonts) {
            const QStringList arguments = QStringList{font, QStringLiteral("--face-index=%1").arg(index),
                                                      QStringLiteral("--text-file=") + words} + r.options;
            batch += arguments.join(';').toUtf8() + '\n';
        }
    QProcess process;
    process.start(QStringLiteral("hb-shape"), {QStringLiteral("--batch")});
    process.write(batch);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const bool ran = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    EXPECT_TRUE(ran) << process.readAllStandardError().right(2000).toStdString();
    QList<QByteArray> out = process.readAllStandardOutput().split('\n');
    if (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    const qsizetype expected = qsizetype(runs.size()) * fonts.size() * lines;
    EXPECT_EQ(out.size(), expected) << "hb-shape's lines for " << lines << " words";
    if (!ran || out.size() != expected)
        return {};
    ShapedWords shaped(runs.size(), std::vector<QList<QByteArray>>(std::size_t(fonts.size())));
    qsizetype at = 0;
    for (auto& run : shaped)
        for (auto& font : run) {
            font = out.mid(at, lines);
            at += lines;
        }
    return shaped;
}

// How a comparison of one font's shaping with the original's treats the
// words that differ in a run.
enum class Differences {
    Fail,     // each is a failure of the test
    Expected, // the export warned of them
};

// The words of a run that a font shapes otherwise than the original
// (shaped[run][0]); the first go to the test's report as failures when
// they count as failures.
int countDifferences(const ShapedWords& shaped, std::size_t run, std::size_t font, const QString& label,
                     const char* compared, const QList<QByteArray>& text, Differences treat, int* reported)
{
    const QList<QByteArray>& original = shaped[run][0];
    const QList<QByteArray>& other = shaped[run][font];
    int differing = 0;
    for (qsizetype i = 0; i < original.size(); ++i) {
        if (original[i] == other[i])
            continue;
        if (++differing <= 3 && treat == Differences::Fail && ++*reported <= 12)
            ADD_FAILURE() << label.toStdString() << ", word \"" << text.value(i).toStdString()
                          << "\"\n  original " << original[i].toStdString() << "\n  " << compared << " "
                          << other[i].toStdString();
    }
    if (treat == Differences::Fail) {
        EXPECT_EQ(differing, 0) << label.toStdString() << ": of " << original.size() << " words";
    }
    return differing;
}

// Whether fontTools' feature compiler alone compiles the feature file against
// the font it was exported from (the names must be the font's own); the
// compiler's complaint goes to the test's report.
void expectFeaLibCompiles(const QString& font, int index, const QString& fea)
{
    const PythonStep step =
        pythonStep({QStringLiteral("-c"),
                    QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                   "from fontTools.feaLib.builder import addOpenTypeFeatures\n"
                                   "f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))\n"
                                   "addOpenTypeFeatures(f, sys.argv[3])\n"),
                    font, QString::number(index), fea});
    EXPECT_EQ(step.status, 0) << "feaLib: " << step.err.right(2000).toStdString();
}

// The export's warning of glyphs written under names of their own.
constexpr const char* kReplacedNamesWarning = "glyph(s) are written under names of their own";

// What makeotf refuses, one row a kind: a piece of the error line makeotf
// writes for it and the export's warning of that kind. A refusal whose kind
// the export did not warn of is a fault of the export. Rows without a
// warning are makeotf's own limits and the font's own data, which no
// feature file mends: a code that the font's 'cmap' maps to two glyphs, and
// offsets that overflow in the tables makeotf lays out.
struct MakeotfRefusal {
    const char* error;   // a piece of makeotf's error line
    const char* warning; // a piece of the export's warning; null for a limit
    const char* kind;
};

const MakeotfRefusal kMakeotfRefusals[] = {
    {"missing { EndValue contourpoint }", "anchor(s) have device tables", "device tables in anchors"},
    {"missing EndValue", "value record(s) have device tables", "device tables in value records"},
    {"Missing Windows default name", "have no Windows default name", "names without a Windows default"},
    {"Lookup type different from previous rules in this lookup block",
     "one-glyph rule(s) of multiple substitution lookups", "one-glyph multiple substitution"},
    {"syntax error at \"required\"", "say \"required\"", "'required'"},
    {"invalid first character in name", "glyph name(s) begin with other than a letter or an underscore",
     "name not beginning with a letter or an underscore"},
    {"not in font", kReplacedNamesWarning, "replaced glyph name"},
    {"\"lookup\" use not allowed in 'aalt' feature", "'aalt' lists", "'aalt' lookup listed by name"},
    // Allowed limits of makeotf and of the font.
    {") mapped to code <", nullptr, "a code the font's 'cmap' maps to two glyphs"},
    {"Could not find FontName", nullptr, "a font without a PostScript name, which makeotf cannot read"},
    {"coverage section too large", nullptr, "makeotf's coverage offset overflow"},
    {"class section too large", nullptr, "makeotf's class definition offset overflow"},
    {"subtable offset too large", nullptr, "makeotf's subtable offset overflow"},
    {"rules cause an offset overflow", nullptr, "makeotf's rule offset overflow"},
    {"Anonymous lookup in chain caused overflow", nullptr, "makeotf's anonymous lookup offset overflow"},
    {"feature parameter offset too large", nullptr, "makeotf's feature parameter offset overflow"},
};

// The error lines of makeotf's output: its compiler's errors and syntax
// errors, without the closing "aborting" line and the wrapper's own lines.
QStringList makeotfErrors(const QByteArray& said)
{
    QStringList errors;
    for (const QByteArray& line : said.split('\n')) {
        // makeotf's wrapper says "[Error]" of a font it cannot read, and
        // closes every failed build with a line of its own.
        const bool error = line.contains("makeotfexe [ERROR]") || line.contains("makeotfexe [FATAL]") ||
                           line.contains("makeotf [Error]") || line.contains("syntax error at ");
        if (error && !line.contains("aborting because of errors") &&
            !line.contains("Failed to build output font file"))
            errors << QString::fromUtf8(line);
    }
    return errors;
}

// Checks each error makeotf reports against the table: the export warned of
// its kind, or it is an allowed limit. Returns the kinds found.
QStringList expectRefusalsWarned(const QByteArray& said, const QStringList& exportLog)
{
    const QStringList errors = makeotfErrors(said);
    EXPECT_FALSE(errors.isEmpty()) << "makeotf fails without an error line:\n" << said.right(2000).toStdString();
    QStringList kinds;
    for (const QString& error : errors) {
        const MakeotfRefusal* found = nullptr;
        for (const MakeotfRefusal& refusal : kMakeotfRefusals)
            if (error.contains(QLatin1String(refusal.error))) {
                found = &refusal;
                break;
            }
        if (!found) {
            ADD_FAILURE() << "makeotf reports an error of no known kind: " << error.toStdString();
            continue;
        }
        kinds << QString::fromLatin1(found->kind);
        if (found->warning)
            EXPECT_FALSE(exportLog.filter(QLatin1String(found->warning)).isEmpty())
                << "makeotf refuses " << found->kind << " and the export warned of nothing of that kind: "
                << error.toStdString();
        else
            std::printf("makeotf's limit: %s\n", error.toLocal8Bit().constData());
    }
    kinds.removeDuplicates();
    return kinds;
}

// makeotf's build of an exported file: the kinds of refusal met, or the
// build made comparable with the original (makeotf's own font with the
// original's 'cmap' and metrics) and the features whose differences the
// export warned of.
struct MakeotfBuild {
    QStringList refusals;
    QString font;
    QStringList warnedFeatures;
};

// The warning that a feature file holds contextual rules whose lookups the
// font applies in another order, which only the import keeps.
constexpr const char* kRecordOrderWarning = "apply their lookups in an order the feature file cannot say";
// The warning that 'aalt' or 'size' has language systems only the import
// keeps.
constexpr const char* kPlacedFeaturesWarning = "'aalt' or 'size' have language systems";

// The FDK's compiler takes the exported file (against the font it came
// from) and builds a font, or each error it reports is of a kind the export
// warned of (or an allowed limit). makeotf orders the glyphs its own way
// and makes its 'cmap' from the glyph names: its own font is compared, with
// the original's 'cmap' and metrics put in by glyph name, and hb-shape
// compares glyph names. makeotf reads no collections: their files are left
// to fontTools' compiler.
MakeotfBuild buildWithMakeotf(const QString& source, const QString& fea, const QTemporaryDir& dir,
                              const QStringList& exportLog)
{
    MakeotfBuild build;
    if (source.endsWith(QLatin1String(".ttc")))
        return build;
    const QString built = dir.filePath("makeotf." + QFileInfo(source).suffix());
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral("afdko"), {QStringLiteral("makeotf"), QStringLiteral("-f"), source,
                                            QStringLiteral("-ff"), fea, QStringLiteral("-o"), built});
    process.waitForFinished(-1);
    const QByteArray said = process.readAllStandardOutput() + process.readAllStandardError();
    const bool compiled = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                          QFileInfo::exists(built);
    if (!compiled) {
        build.refusals = expectRefusalsWarned(said, exportLog);
        return build;
    }
    const QString comparable = dir.filePath("makeotf-compared." + QFileInfo(source).suffix());
    const PythonStep step =
        pythonStep({sourceFile("tests/featuretools/makeotf_font.py"), source, built, comparable});
    EXPECT_EQ(step.status, 0) << "makeotf's build is not comparable with the original: "
                              << step.err.right(2000).toStdString();
    if (step.status != 0)
        return build;
    build.font = comparable;
    // What the export warned that only the import keeps: the features that
    // reach a rule whose lookups apply out of position order, and 'aalt' in
    // other than the default language system ('size' shapes nothing).
    if (!exportLog.filter(QLatin1String(kRecordOrderWarning)).isEmpty())
        build.warnedFeatures = QString::fromUtf8(step.out).split('\n', Qt::SkipEmptyParts);
    if (!exportLog.filter(QLatin1String(kPlacedFeaturesWarning)).isEmpty())
        build.warnedFeatures << QStringLiteral("aalt");
    return build;
}

// Whether a run turns on a feature whose differences the export warned of.
// 'aalt' is never a default feature; any other may be one.
bool runMeetsWarnedFeature(const ShapingRun& run, const QStringList& warned)
{
    for (const QString& feature : warned)
        if (run.on.contains(feature) || (run.defaults && feature != QLatin1String("aalt")))
            return true;
    return false;
}

// makeotf's build shapes like the original in every run, but where the
// export warned that only the import keeps a shape. Returns "builds
// otherwise" when a warned difference was met.
QStringList expectMakeotfShapesAlike(const QString& source, const MakeotfBuild& build, const ShapedWords& shaped,
                                     std::size_t font, const std::vector<ShapingRun>& runs,
                                     const QList<QByteArray>& text)
{
    int reported = 0;
    int warned = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const QString label = QStringLiteral("makeotf, ") + runs[r].name;
        const bool excused = runMeetsWarnedFeature(runs[r], build.warnedFeatures);
        const int differing = countDifferences(shaped, r, font, label, "makeotf ", text,
                                               excused ? Differences::Expected : Differences::Fail, &reported);
        if (differing && excused) {
            warned += differing;
            std::printf("makeotf's build of %s shapes %d word(s) otherwise in %s, as the export warned\n",
                        QFileInfo(source).fileName().toLocal8Bit().constData(), differing,
                        label.toLocal8Bit().constData());
        }
    }
    return warned ? QStringList{QStringLiteral("builds otherwise")} : QStringList();
}

// Where a round trip leaves its feature file, to be read after a failure:
// beside the test program, in a folder of the shard's own when ctest runs
// the program's shards side by side (the fonts of a collection share a name).
QString keptFeatureFile(const QString& source)
{
    QDir dir = QDir::current();
    const QString shard = qEnvironmentVariable("GTEST_SHARD_INDEX");
    if (!shard.isEmpty()) {
        const QString folder = QStringLiteral("shard") + shard;
        dir.mkpath(folder);
        dir.cd(folder);
    }
    return dir.absoluteFilePath(QFileInfo(source).completeBaseName() + ".fea");
}

// Exports the font's layout tables, imports them again and saves the font;
// the failures found go to the test's report. Without words the word list
// comes from the font's cmap. Returns the feature file's text; the kinds of
// makeotf's refusals go to makeotfRefusals when it is given.
QByteArray roundTrip(const QString& source, int index, const QByteArray& givenWords = QByteArray(),
                     const QStringList& options = QStringList(), const char* check = "",
                     QStringList* makeotfRefusals = nullptr)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(source, dir);
    EXPECT_TRUE(font.file) << source.toStdString();
    if (!font.file)
        return {};
    QZEBffXNode handle(font.main(index));
    EXPECT_FALSE(handle.isEmpty());
    const QString fea = keptFeatureFile(source);

    MessageCapture messages;
    {
        ModalAnswer accept(acceptAsOffered);
        EXPECT_EQ(ExportFeatureFile(handle, index, fea).toStdString(), "");
        EXPECT_EQ(accept.runs, 1);
    }
    const QStringList exportLog = messages.lines();
    // Names of the export's own, for names of the font that repeat or that
    // the syntax cannot carry, are not the font's: fontTools' compiler alone
    // finds them no more than makeotf does (the import gives it the export's
    // names).
    if (exportLog.filter(QLatin1String(kReplacedNamesWarning)).isEmpty())
        expectFeaLibCompiles(source, index, fea);
    {
        ModalAnswer accept(acceptAsOffered);
        EXPECT_EQ(ImportFeatureFile(handle, index, fea).toStdString(), "");
        EXPECT_EQ(accept.runs, 1);
    }
    for (const QString& line : messages.lines())
        EXPECT_FALSE(line.contains("[ERROR]") || line.contains("[FATAL]")) << line.toStdString();
    EXPECT_TRUE(font.file->changedFlag);
    font.file->store();
    EXPECT_EQ(font.file->lastWriteStatus(), SFNT_OK);
    if (*check) {
        // Python statements that compare the imported font f with the
        // original o, asserting what must hold.
        const PythonStep checked =
            pythonStep({QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                       "o = TTFont(sys.argv[1])\nf = TTFont(sys.argv[2])\n%1\n")
                            .arg(QString::fromUtf8(check)),
                        source, font.path});
        EXPECT_EQ(checked.status, 0) << checked.err.right(2000).toStdString();
    }

    // 'GDEF' as the original has it, and the feature tags to shape with.
    const PythonStep comparison =
        pythonStep({sourceFile("tests/featuretools/compare_layout.py"), source, font.path, QString::number(index)});
    const QStringList tags = QString::fromUtf8(comparison.out).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(comparison.status, 0) << comparison.err.right(3000).toStdString();

    const QString words = dir.filePath("words.txt");
    int code = 0;
    const QByteArray list =
        !givenWords.isEmpty()
            ? givenWords
            : runPython({sourceFile("tests/featuretools/cmap_words.py"), source, QString::number(index)}, &code);
    EXPECT_EQ(code, 0);
    QFile out(words);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(list);
    out.close();
    const QList<QByteArray> text = list.split('\n');
    const qsizetype lines = text.size() - (text.isEmpty() || text.back().isEmpty() ? 1 : 0);

    // The original, the imported font and makeotf's build shape in one
    // hb-shape process.
    const MakeotfBuild makeotf = buildWithMakeotf(source, fea, dir, exportLog);
    QStringList fonts{source, font.path};
    if (!makeotf.font.isEmpty())
        fonts << makeotf.font;
    const std::vector<ShapingRun> runs = shapingRuns(tags, options);
    const ShapedWords shaped = shapeEach(fonts, index, words, lines, runs);
    QStringList refusals = makeotf.refusals;
    if (!shaped.empty()) {
        int reported = 0;
        for (std::size_t r = 0; r < runs.size(); ++r)
            countDifferences(shaped, r, 1, runs[r].name, "imported", text, Differences::Fail, &reported);
        if (!makeotf.font.isEmpty())
            refusals << expectMakeotfShapesAlike(source, makeotf, shaped, 2, runs, text);
    }
    if (makeotfRefusals)
        *makeotfRefusals = refusals;
    QFile written(fea);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

} // namespace

namespace {

// A font of the test set and its index in its collection.
struct RoundTripFont {
    const char* name;
    int index;
};

void PrintTo(const RoundTripFont& font, std::ostream* out)
{
    *out << font.name << " #" << font.index;
}

} // namespace

class FeatureRoundTrip : public ::testing::TestWithParam<RoundTripFont> {};

TEST_P(FeatureRoundTrip, ShapesAsTheOriginal)
{
    const QString source = installedFont(GetParam().name);
    ASSERT_FALSE(source.isEmpty());
    roundTrip(source, GetParam().index);
}

// The collection's second font too: its tables are not the first's.
INSTANTIATE_TEST_SUITE_P(TestFonts, FeatureRoundTrip,
                         ::testing::Values(RoundTripFont{"DejaVuSans.ttf", 0}, RoundTripFont{"DejaVuSerif.ttf", 0},
                                           RoundTripFont{"LiberationSans-Regular.ttf", 0},
                                           RoundTripFont{"NotoSans-Regular.ttf", 0},
                                           RoundTripFont{"NotoSansArabic-Regular.ttf", 0},
                                           RoundTripFont{"NotoSansDevanagari-Regular.ttf", 0},
                                           RoundTripFont{"texgyretermes-regular.otf", 0},
                                           RoundTripFont{"LinLibertine_R.otf", 0},
                                           RoundTripFont{"NotoSansEthiopic-Regular.ttf", 0},
                                           RoundTripFont{"NotoSansCoptic-Regular.ttf", 0},
                                           RoundTripFont{"Inter.var.ttf", 0},
                                           RoundTripFont{"NotoSansCJK-Regular.ttc", 0},
                                           RoundTripFont{"NotoSansCJK-Regular.ttc", 1}));

namespace {

// Small fixtures, each a shape of rule whose meaning the file must keep: a
// copy of DejaVu Sans's Latin letters and combining marks
// (make_fixtures.py) with the layout tables that a snippet compiles to.
// (A script without features, which decides the script a shaper chooses, is
// kept too: Liberation Sans above has one.)
struct Snippet {
    const char* name;
    const char* feature;  // the snippet
    const char* words;    // shaped before and after, one per line
    const char* written;  // a piece the exported file holds
    const char* options;  // further hb-shape options
    // Python statements run on the compiled fixture (a TTFont named f) for
    // shapes that a snippet cannot say; empty for none.
    const char* fixup = "";
    // Python statements that assert on the imported font f and the original
    // o; empty for none.
    const char* check = "";
    // The kind of makeotf's refusal (of kMakeotfRefusals, or "builds
    // otherwise") that the file meets; empty when makeotf builds it alike.
    const char* makeotf = "";
};

const Snippet kSnippets[] = {
    // Backtrack sequences in text order: the glyph nearest the input last.
    {"backtrack", "languagesystem DFLT dflt;\nfeature kern { pos \\a \\d \\b' <0 0 -400 0>; } kern;\n",
     "adb\ndab\ndb\nab\nadbb\n", "\\a \\d \\b' lookup GPOS_LOOKUP_", ""},
    // The same in 'GSUB', where the compiler makes a chaining format 1 that
    // the table codec keeps no record of: read from the table's bytes.
    {"gsubbacktrack", "languagesystem DFLT dflt;\nlookup SWAP { sub b by c; } SWAP;\n"
                      "feature calt { sub a d b' lookup SWAP; } calt;\n",
     "adb\ndab\ndb\nab\nadbb\n", "\\a \\d \\b' lookup GSUB_LOOKUP_00000", ""},
    // Reverse chaining single substitutions, which the table codec keeps no
    // record of, read from the table's bytes.
    {"reversechaining", "languagesystem DFLT dflt;\nfeature calt { rsub [\\d \\e] \\a' \\b by \\c; } calt;\n",
     "dab\neab\nab\nda\ndaab\n", "rsub [\\d \\e ] [\\a ]' [\\b ] by [\\c ];", ""},
    // Mark-to-mark attachment is written as mark rules.
    {"marktomark", "languagesystem DFLT dflt;\nmarkClass [\\acutecomb] <anchor 0 500> @TOP;\n"
                   "feature mark { pos base [\\a \\e] <anchor 300 600> mark @TOP; } mark;\n"
                   "feature mkmk { pos mark [\\gravecomb] <anchor 20 900> mark @TOP; } mkmk;\n"
                   "table GDEF { GlyphClassDef [\\a \\e], , [\\acutecomb \\gravecomb], ; } GDEF;\n",
     "a\u0300\u0301\ne\u0301\na\u0301\u0300\n", "pos mark \\gravecomb", ""},
    // Mark-to-ligature attachment is one rule with its components.
    {"marktoligature", "languagesystem DFLT dflt;\nmarkClass [\\acutecomb] <anchor 0 500> @TOP;\n"
                       "feature liga { sub f i by fi; } liga;\n"
                       "feature mark { pos ligature \\fi <anchor 150 700> mark @TOP\n"
                       "    ligComponent <anchor 450 800> mark @TOP; } mark;\n"
                       "table GDEF { GlyphClassDef [\\f \\i], [\\fi], [\\acutecomb], ; } GDEF;\n",
     "fi\u0301\nf\u0301i\nfi\n", "ligComponent", ""},
    // Lookup flags that name GDEF classes keep them.
    {"markfilter", "languagesystem DFLT dflt;\n"
                   "feature liga { lookupflag UseMarkFilteringSet [\\acutecomb]; sub f i by fi; } liga;\n"
                   "feature dlig { lookupflag MarkAttachmentType [\\gravecomb]; sub a b by c; } dlig;\n"
                   "table GDEF { GlyphClassDef [\\f \\i \\a \\b], [\\fi], [\\acutecomb \\gravecomb], ; } GDEF;\n",
     "f\u0300i\nf\u0301i\nfi\na\u0301b\na\u0300b\n", "UseMarkFilteringSet @GDEF_MARK_FILTER_SET_0",
     "--features=+dlig"},
    // A multiple substitution that deletes its glyph, and a pair with values
    // for both glyphs.
    {"deletionpairs", "languagesystem DFLT dflt;\nfeature ccmp { sub a by a b; sub c by NULL; } ccmp;\n"
                      "feature kern { pos d <0 0 -50 0> e <10 20 30 0>; } kern;\n",
     "abc\ncab\nde\nacde\n", "by NULL", ""},
    // A language of its own does not take over the default language's rules.
    {"language", "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
                 "feature liga { script latn; sub f i by fi;\n    language TRK exclude_dflt; sub a by b; } liga;\n",
     "fia\nafi\n", "exclude_dflt", "--language=tr"},
    // A required feature of a script's default language stays required: a
    // shaper applies it whatever its tag.
    {"requiredfeature", "languagesystem DFLT dflt;\n"
                        "feature tst1 { language dflt required; sub \\a by \\b;\n"
                        "    script latn; language dflt required; sub \\a by \\b; } tst1;\n",
     "a\nca\nac\n", "language dflt required;", "", "", "", "'required'"},
    // A language of the default script keeps its own features.
    {"defaultscriptlanguage", "languagesystem DFLT dflt;\nlanguagesystem DFLT TRK;\n"
                              "feature liga { sub \\f \\i by \\fi; language TRK exclude_dflt; sub \\a by \\b; } liga;\n",
     "fia\nafi\n", "language TRK  exclude_dflt;", "--language=tr"},
    // Glyphs with the standard 'post' names .null and nonmarkingreturn keep
    // them, so that the file compiles against the font itself.
    {"standardnames", "languagesystem DFLT dflt;\n"
                      "feature liga { sub \\f \\i by \\fi; sub \\.null \\nonmarkingreturn by \\a; } liga;\n",
     "fi\nfia\n", "\\.null \\nonmarkingreturn by \\a", "", "", "",
     "name not beginning with a letter or an underscore"},
    // A flag naming a mark attachment class that 'GDEF' lacks skips every
    // mark; a class value of 65535 elsewhere in 'GDEF' is read to its end.
    {"missingattachclass", "languagesystem DFLT dflt;\n@TOP = [\\acutecomb];\n"
                           "feature liga { lookupflag MarkAttachmentType @TOP; sub \\a \\b by \\c; } liga;\n"
                           "table GDEF { GlyphClassDef [\\a \\b \\c], , [\\acutecomb \\gravecomb], ; } GDEF;\n",
     "a\u0301b\na\u0300b\nab\n", " lookupflag IgnoreMarks;", "", "f['GDEF'].table.MarkAttachClassDef = None"},
    {"attachclass65535", "languagesystem DFLT dflt;\n@TOP = [\\acutecomb];\n"
                         "feature liga { lookupflag MarkAttachmentType @TOP; sub \\a \\b by \\c; } liga;\n"
                         "table GDEF { GlyphClassDef [\\a \\b \\c], , [\\acutecomb \\gravecomb], ; } GDEF;\n",
     "a\u0301b\na\u0300b\nab\n", "MarkAttachmentType @GDEF_MARK_ATTACH_CLASS_1", "",
     "f['GDEF'].table.MarkAttachClassDef.classDefs['gravecomb'] = 65535"},
    // A ligature lookup whose only ligature has one glyph, named by a
    // contextual rule: it is the single substitution it makes.
    {"onlysingleligatures", "languagesystem DFLT dflt;\nlookup LIG { sub \\a \\b by \\c; } LIG;\n"
                            "feature calt { sub \\d \\a' lookup LIG; } calt;\n",
     "da\nad\na\ndab\n", "sub \\a by \\c ;", "",
     "from fontTools.ttLib.tables import otTables\n"
     "l = otTables.Ligature(); l.LigGlyph = 'c'; l.Component = []; l.CompCount = 1\n"
     "f['GSUB'].table.LookupList.Lookup[0].SubTable[0].ligatures = {'a': [l]}"},
    // A lookup that a feature lists after the contextual lookup whose rule
    // names it keeps its place: it runs after the rule's lookup.
    {"featureorder", "languagesystem DFLT dflt;\nlookup R { sub \\b by \\d; sub \\d by \\f; } R;\n"
                     "feature calt { sub \\a \\b' lookup R; } calt;\nfeature liga { lookup R; } liga;\n",
     "ab\nb\nd\nabd\nbab\n", "lookup GSUB_LOOKUP_00001_RULES", "",
     "t = f['GSUB'].table; L = t.LookupList.Lookup; L[0], L[1] = L[1], L[0]\n"
     "for r in t.FeatureList.FeatureRecord: r.Feature.LookupListIndex = [1 - i for i in r.Feature.LookupListIndex]\n"
     "for s in L[0].SubTable:\n    for r in s.SubstLookupRecord: r.LookupListIndex = 1 - r.LookupListIndex"},
    // A mark attachment lookup that a contextual rule names and a feature
    // lists after the rule's lookup is defined twice; the compiler makes
    // mark classes global, so each definition has classes of its own.
    {"markrules", "languagesystem DFLT dflt;\nmarkClass [\\acutecomb] <anchor 0 500> @TOP;\n"
                  "lookup MK { pos base [\\a \\e] <anchor 300 600> mark @TOP; } MK;\n"
                  "feature kern { pos \\a \\acutecomb' lookup MK; } kern;\nfeature mark { lookup MK; } mark;\n"
                  "table GDEF { GlyphClassDef [\\a \\e], , [\\acutecomb], ; } GDEF;\n",
     "a\u0301\ne\u0301\nae\u0301\n", "@MARKS_CLASS_0_LUT1_SUB0_RULES;", "",
     "t = f['GPOS'].table; L = t.LookupList.Lookup; L[0], L[1] = L[1], L[0]\n"
     "for r in t.FeatureList.FeatureRecord: r.Feature.LookupListIndex = [1 - i for i in r.Feature.LookupListIndex]\n"
     "for s in L[0].SubTable:\n    for r in s.PosLookupRecord: r.LookupListIndex = 1 - r.LookupListIndex"},
    // Two mark-to-base subtables of one lookup that share a mark: the later
    // one keeps its bases in a block of its own, except the pairs that the
    // first already places.
    {"sharedmark", "languagesystem DFLT dflt;\nmarkClass [\\acutecomb] <anchor 0 500> @TOP;\n"
                   "markClass [\\acutecomb \\gravecomb] <anchor 10 480> @TOP2;\n"
                   "lookup M1 { pos base [\\a] <anchor 300 600> mark @TOP; } M1;\n"
                   "lookup M2 { pos base [\\a \\e \\o] <anchor 250 700> mark @TOP2; } M2;\n"
                   "feature mark { lookup M1; } mark;\n"
                   "table GDEF { GlyphClassDef [\\a \\e \\o], , [\\acutecomb \\gravecomb], ; } GDEF;\n",
     "a\u0301\ne\u0301\no\u0300\na\u0300\ne\u0300\u0301\n", "lookup GPOS_LOOKUP_00000_2", "",
     "L = f['GPOS'].table.LookupList.Lookup; L[0].SubTable.append(L[1].SubTable[0]); L[0].SubTableCount = 2"},
    // The same for mark-to-mark and mark-to-ligature subtables.
    {"sharedmarktomark", "languagesystem DFLT dflt;\nmarkClass [\\acutecomb] <anchor 0 500> @TOP;\n"
                         "markClass [\\acutecomb \\gravecomb] <anchor 10 480> @TOP2;\n"
                         "lookup M1 { pos mark [\\gravecomb] <anchor 300 600> mark @TOP; } M1;\n"
                         "lookup M2 { pos mark [\\gravecomb \\uni0306] <anchor 250 700> mark @TOP2; } M2;\n"
                         "feature mkmk { lookup M1; } mkmk;\n"
                         "table GDEF { GlyphClassDef [\\a], , [\\acutecomb \\gravecomb \\uni0306], ; } GDEF;\n",
     "a\u0300\u0301\na\u0306\u0301\na\u0306\u0300\na\u0300\u0300\n", "lookup GPOS_LOOKUP_00000_2", "",
     "L = f['GPOS'].table.LookupList.Lookup; L[0].SubTable.append(L[1].SubTable[0]); L[0].SubTableCount = 2"},
    {"sharedmarktoligature", "languagesystem DFLT dflt;\nmarkClass [\\acutecomb] <anchor 0 500> @TOP;\n"
                             "markClass [\\acutecomb \\gravecomb] <anchor 10 480> @TOP2;\n"
                             "lookup L1 { pos ligature \\fi <anchor 150 700> mark @TOP\n"
                             "    ligComponent <anchor 450 800> mark @TOP; } L1;\n"
                             "lookup L2 { pos ligature [\\fi \\fl] <anchor 100 650> mark @TOP2\n"
                             "    ligComponent <anchor 400 750> mark @TOP2; } L2;\n"
                             "feature liga { sub \\f \\i by \\fi; sub \\f \\l by \\fl; } liga;\n"
                             "feature mark { lookup L1; } mark;\n"
                             "table GDEF { GlyphClassDef [\\f \\i \\l], [\\fi \\fl], [\\acutecomb \\gravecomb], ; } GDEF;\n",
     "fi\u0301\nfl\u0301\nfi\u0300\nfl\u0300\nf\u0301i\nf\u0300l\n", "lookup GPOS_LOOKUP_00000_2", "",
     "L = f['GPOS'].table.LookupList.Lookup; L[0].SubTable.append(L[1].SubTable[0]); L[0].SubTableCount = 2"},
    // The names of a stylistic set and a character variant stay those of the
    // font's 'name' table.
    {"featurenames", "languagesystem DFLT dflt;\n"
                     "feature ss01 { featureNames { name \"Alternate a\"; name 3 1 0x0407 \"Alternativ \\00E4\"; };\n"
                     "    sub \\a by \\b; } ss01;\n"
                     "feature cv01 { cvParameters { FeatUILabelNameID { name \"Variant e\"; }; Character 0x65; };\n"
                     "    sub \\e by \\o; } cv01;\n",
     "ae\nea\n", "featureNames {", "--features=ss01,cv01", "",
     "def params(font):\n"
     "    return {r.FeatureTag: r.Feature.FeatureParams for r in font['GSUB'].table.FeatureList.FeatureRecord}\n"
     "a, b = params(o), params(f)\n"
     "assert b['ss01'] is not None and b['ss01'].UINameID == a['ss01'].UINameID, 'ss01'\n"
     "assert f['name'].getDebugName(b['ss01'].UINameID) == 'Alternate a'\n"
     "assert b['cv01'] is not None and b['cv01'].FeatUILabelNameID == a['cv01'].FeatUILabelNameID, 'cv01'\n"
     "assert f['name'].getDebugName(b['cv01'].FeatUILabelNameID) == 'Variant e'\n"
     "assert b['cv01'].Character == [0x65]\n"},
    // The design size and size range of a 'size' feature, and the 'name'
    // record of its subfamily, which a feature without lookups carries alone.
    {"sizefeature", "languagesystem DFLT dflt;\n"
                    "feature size { parameters 10.5 3 80 139; sizemenuname \"Caption\"; } size;\n"
                    "feature kern { pos \\a \\b -50; } kern;\n",
     "ab\nba\n", "parameters 105 3 80 139;", "", "",
     "def size(font):\n"
     "    return [r.Feature.FeatureParams for r in font['GPOS'].table.FeatureList.FeatureRecord\n"
     "            if r.FeatureTag == 'size']\n"
     "a, b = size(o), size(f)\n"
     "assert len(b) == 1 and b[0] is not None, 'size lost'\n"
     "for k in ('DesignSize', 'SubfamilyID', 'SubfamilyNameID', 'RangeStart', 'RangeEnd'):\n"
     "    assert getattr(a[0], k) == getattr(b[0], k), (k, getattr(a[0], k), getattr(b[0], k))\n"
     "assert f['name'].getDebugName(b[0].SubfamilyNameID) == 'Caption'\n"},
    // 'aalt' keeps the language systems it has and the lookups of each,
    // though the syntax lists its lookups once for the default one.
    {"aaltlanguages", "languagesystem DFLT dflt;\n"
                      "feature aalx { sub \\a by \\b; script latn; sub \\e by \\o; } aalx;\n",
     "ae\nea\n", "# feature language system: GSUB aalt latn dflt GSUB_LOOKUP_00001", "--features=aalt",
     "for r in f['GSUB'].table.FeatureList.FeatureRecord: r.FeatureTag = 'aalt'",
     "def aalt(font):\n"
     "    t = font['GSUB'].table\n"
     "    return {s.ScriptTag: [len(t.FeatureList.FeatureRecord[k].Feature.LookupListIndex)\n"
     "                          for k in s.Script.DefaultLangSys.FeatureIndex] for s in t.ScriptList.ScriptRecord}\n"
     "assert aalt(o) == aalt(f), (aalt(o), aalt(f))\n", "builds otherwise"},
    // Lookup records out of the order of their positions whose lookups each
    // change only their own glyph: the rule in position order means the same.
    {"recordorder", "languagesystem DFLT dflt;\nlookup X { sub \\a by \\b; } X;\nlookup Y { sub \\c by \\d; } Y;\n"
                    "feature calt { sub \\a' lookup X \\c' lookup Y; } calt;\n",
     "ac\nca\naac\n", "[\\a ]' lookup GSUB_LOOKUP_00000 [\\c ]' lookup GSUB_LOOKUP_00001;",
     "", "s = f['GSUB'].table.LookupList.Lookup[2].SubTable[0]; s.SubstLookupRecord.reverse()"},
    // The same where the order changes what the rule does: a multiple
    // substitution runs after a lookup at a later position. The syntax
    // cannot say it; the import's compile keeps the font's order.
    {"recordordermatters", "languagesystem DFLT dflt;\nlookup M { sub \\a by \\a \\e; } M;\n"
                           "lookup Y { sub \\c by \\d; } Y;\nfeature calt { sub \\a' lookup M \\c' lookup Y; } calt;\n",
     "ac\nca\naac\nacc\n", "#   record order: 1 0\n    sub [\\a ]' lookup GSUB_LOOKUP_00000 [\\c ]' lookup GSUB_LOOKUP_00001;",
     "", "s = f['GSUB'].table.LookupList.Lookup[2].SubTable[0]; s.SubstLookupRecord.reverse()", "",
     "builds otherwise"},
    // A pair subtable whose rows for a first class are all zero still stops
    // the lookup for that glyph: the later subtable never kerns "AV". Alone
    // in its subtable, the zero row keeps the subtable from being empty.
    {"zeropairrows", "languagesystem DFLT dflt;\n"
                     "feature kern { pos [\\T] [\\o] -50; pos [\\A] [\\V] 0; subtable;\n"
                     "    pos [\\A \\T] [\\V \\o] -300; } kern;\n",
     "AV\nTo\nAo\nTV\nVA\n", "<0 0 0 0>;", ""},
    {"zeropairsubtable", "languagesystem DFLT dflt;\n"
                         "feature kern { pos [\\A] [\\V] 0; subtable; pos [\\A \\T] [\\V \\o] -300; } kern;\n",
     "AV\nTo\nAo\nTV\n", "<0 0 0 0>;\n subtable;", ""},
    // An anchor with device tables, which the FDK's compiler refuses: the
    // note at it leaves the statement whole for fontTools'.
    {"deviceanchor", "languagesystem DFLT dflt;\nmarkClass [\\acutecomb] <anchor 0 500 <device 12 1> <device NULL>> @TOP;\n"
                     "feature mark { pos base [\\a \\e] <anchor 300 600 <device 12 1, 13 2> <device NULL>> mark @TOP; } mark;\n"
                     "table GDEF { GlyphClassDef [\\a \\e], , [\\acutecomb], ; } GDEF;\n",
     "a\u0301\ne\u0301\n", "# makeotf takes no device tables in anchors\n", "--font-ppem=12", "", "",
     "device tables in anchors"},
    // A one-glyph rule in a multiple substitution lookup that has longer
    // ones, which makeotf reads as a single substitution.
    {"oneglyphmultiple", "languagesystem DFLT dflt;\nfeature ccmp { sub \\a by \\a \\b; } ccmp;\n",
     "a\nc\nac\nca\n", "reads a one-glyph rule as a single substitution", "",
     "f['GSUB'].table.LookupList.Lookup[0].SubTable[0].mapping['c'] = ['d']", "",
     "one-glyph multiple substitution"},
    // A glyph name that repeats another is written as "glyph" and its index,
    // which makeotf does not find in the font.
    {"replacedname", "languagesystem DFLT dflt;\nfeature liga { sub \\a \\b by \\c; } liga;\n",
     "ab\nabc\nba\n", "nowhere in the font: \\glyph00070", "",
     "o = list(f.getGlyphOrder()); f['post']; o[o.index('c')] = 'b'; f.setGlyphOrder(o)", "",
     "replaced glyph name"},
    // An 'aalt' of a ligature lookup, which the file can only list by name.
    {"aaltbyname", "languagesystem DFLT dflt;\nlookup LIG { sub \\f \\i by \\fi; } LIG;\n"
                   "feature aalx { lookup LIG; } aalx;\nfeature liga { lookup LIG; } liga;\n",
     "fi\nif\nfia\n", "# makeotf takes only single and alternate substitutions in 'aalt'", "",
     "for r in f['GSUB'].table.FeatureList.FeatureRecord:\n    if r.FeatureTag == 'aalx': r.FeatureTag = 'aalt'",
     "", "'aalt' lookup listed by name"},
    // Mark attachment classes that no lookup flag names stay, and so do the
    // class values that the flags name.
    {"unnamedattachclasses", "languagesystem DFLT dflt;\n"
                             "feature liga { lookupflag MarkAttachmentType [\\gravecomb]; sub \\a \\b by \\c; } liga;\n"
                             "table GDEF { GlyphClassDef [\\a \\b \\c], , [\\acutecomb \\gravecomb \\uni0306], ; } GDEF;\n",
     "a\u0301b\na\u0300b\na\u0306b\nab\n", "# mark attachment class: 3 \\uni0306\n", "",
     "f['GDEF'].table.MarkAttachClassDef.classDefs = {'acutecomb': 1, 'gravecomb': 2, 'uni0306': 3}\n"
     "f['GSUB'].table.LookupList.Lookup[0].LookupFlag = 0x200",
     "assert o['GDEF'].table.MarkAttachClassDef.classDefs == f['GDEF'].table.MarkAttachClassDef.classDefs, "
     "f['GDEF'].table.MarkAttachClassDef.classDefs\n"
     "assert f['GSUB'].table.LookupList.Lookup[0].LookupFlag == 0x200\n"},
};

void PrintTo(const Snippet& snippet, std::ostream* out)
{
    *out << snippet.name;
}

} // namespace

// The fixtures of the cases that this run of the program holds (its
// filter and its shard) are made in one python step, before the first case.
class FeatureSnippet : public ::testing::TestWithParam<Snippet> {
public:
    static void SetUpTestSuite()
    {
        fixtures_ = std::make_unique<QTemporaryDir>();
        fixtureErrors_.clear();
        const QString base = fontfile_test::fontOrFail("DejaVuSans.ttf");
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        if (base.isEmpty() || !suite)
            return;
        QJsonArray listing;
        for (const Snippet& s : kSnippets) {
            bool runs = false;
            for (int i = 0; i < suite->total_test_count(); ++i) {
                const ::testing::TestInfo* info = suite->GetTestInfo(i);
                runs |= info->should_run() && QString::fromUtf8(info->name()).section('/', -1) == s.name;
            }
            if (!runs)
                continue;
            const QString snippet = fixtures_->filePath(QStringLiteral("%1.fea").arg(s.name));
            if (!writeText(snippet, s.feature))
                continue;
            listing.append(QJsonObject{{QStringLiteral("snippet"), snippet},
                                       {QStringLiteral("fixup"), QString::fromUtf8(s.fixup)},
                                       {QStringLiteral("target"), fixture(s)}});
        }
        const QString list = fixtures_->filePath(QStringLiteral("fixtures.json"));
        if (listing.isEmpty() || !writeText(list, QJsonDocument(listing).toJson()))
            return;
        fixtureErrors_ = pythonStep({sourceFile("tests/featuretools/make_fixtures.py"), base, list}).err;
    }

    static void TearDownTestSuite() { fixtures_.reset(); }

protected:
    static QString fixture(const Snippet& s) { return fixtures_->filePath(QStringLiteral("%1.ttf").arg(s.name)); }

    // Why the fixtures could not be made, for the report.
    static std::string fixtureErrors() { return fixtureErrors_.right(3000).toStdString(); }

private:
    static inline std::unique_ptr<QTemporaryDir> fixtures_;
    static inline QByteArray fixtureErrors_;
};

TEST_P(FeatureSnippet, KeepsItsMeaning)
{
    const Snippet& s = GetParam();
    const QString fixture = FeatureSnippet::fixture(s);
    ASSERT_TRUE(QFileInfo::exists(fixture)) << "the fixture was not made:\n" << fixtureErrors();
    const QStringList options = QString::fromUtf8(s.options).split(' ', Qt::SkipEmptyParts);
    QStringList refusals;
    const QByteArray written = roundTrip(fixture, 0, QByteArray(s.words), options, s.check, &refusals);
    EXPECT_TRUE(written.contains(s.written)) << written.toStdString();
    EXPECT_EQ(refusals.join(", ").toStdString(), s.makeotf);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FeatureSnippet, ::testing::ValuesIn(kSnippets),
                         [](const ::testing::TestParamInfo<Snippet>& info) { return std::string(info.param.name); });

// Every installed font with 'GSUB' or 'GPOS' (every font of a collection),
// when VORNA_FEATURE_SWEEP is set; the fonts that differ are listed.
TEST(FeatureRoundTripSweep, EveryInstalledLayoutFont)
{
    if (qEnvironmentVariableIsEmpty("VORNA_FEATURE_SWEEP"))
        GTEST_SKIP() << "set VORNA_FEATURE_SWEEP to run the sweep";
    int code = -1;
    const QByteArray list = run(QStringLiteral("fc-list"), {QStringLiteral("--format=%{file}\\n")}, &code);
    ASSERT_EQ(code, 0);
    QStringList fonts;
    for (const QByteArray& line : list.split('\n'))
        if (line.endsWith(".ttf") || line.endsWith(".otf") || line.endsWith(".ttc"))
            fonts << QString::fromLocal8Bit(line);
    fonts.removeDuplicates();
    fonts.sort();
    const QString filter = qEnvironmentVariable("VORNA_FEATURE_SWEEP");
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int tested = 0, single = 0, built = 0, alike = 0;
    QStringList failing;
    for (const QString& font : fonts) {
        if (filter != "1" && !font.contains(filter))
            continue;
        // The fonts of the file (one for a single font) that have layout
        // tables, by index.
        const QByteArray faces =
            runPython({QStringLiteral("-c"),
                           QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont, TTCollection\n"
                                          "p = sys.argv[1]\n"
                                          "fonts = TTCollection(p, lazy=True).fonts if p.endswith('.ttc') else "
                                          "[TTFont(p, lazy=True)]\n"
                                          "print(' '.join(str(i) for i, f in enumerate(fonts) if 'GSUB' in f or "
                                          "'GPOS' in f))"),
                           font});
        for (const QByteArray& face : faces.trimmed().split(' ')) {
            if (face.isEmpty())
                continue;
            SCOPED_TRACE(font.toStdString() + " #" + face.toStdString());
            ++tested;
            const int parts = result->total_part_count();
            QStringList refusals;
            roundTrip(font, face.toInt(), QByteArray(), QStringList(), "", &refusals);
            const bool failed = result->total_part_count() > parts;
            if (failed)
                failing << font + " #" + QString::fromLatin1(face);
            // makeotf reads single fonts only.
            if (font.endsWith(QLatin1String(".ttc")))
                continue;
            ++single;
            const bool builds = refusals.isEmpty() || refusals == QStringList{QStringLiteral("builds otherwise")};
            built += builds;
            alike += builds && refusals.isEmpty() && !failed;
        }
    }
    std::printf("feature sweep: %d fonts tried, %d with failures\n%s\n", tested, int(failing.size()),
                failing.join('\n').toLocal8Bit().constData());
    std::printf("makeotf builds %d of %d single fonts' exports; %d of those builds without any failure or "
                "warned difference in any run\n",
                built, single, alike);
    EXPECT_GT(tested, 0);
}

// Lookup records out of the order of their positions, which the syntax
// cannot say where the order changes what the rule does (a lookup that
// changes the glyph count runs after one at a later position): noted at the
// rule and warned; records of lookups that change only their own glyph are
// not.
TEST(FeatureExportRecordOrder, OnlyRulesWhoseRecordOrderMattersAreNotedAndWarned)
{
    const QString base = fontfile_test::fontOrFail("DejaVuSans.ttf");
    ASSERT_FALSE(base.isEmpty());
    QTemporaryDir dir;
    const QString snippet = dir.filePath("snippet.fea");
    ASSERT_TRUE(writeText(snippet, "languagesystem DFLT dflt;\n"
                                   "lookup X { sub a by b; } X;\nlookup Y { sub c by d; } Y;\n"
                                   "lookup M { sub a by a e; } M;\n"
                                   "feature calt { sub a' lookup X c' lookup Y; } calt;\n"
                                   "feature ccmp { sub a' lookup M c' lookup Y; } ccmp;\n"));
    const QString fixture = dir.filePath("records.ttf");
    int code = -1;
    runPython({sourceFile("tests/featuretools/make_fixture.py"), base, snippet, fixture}, &code);
    ASSERT_EQ(code, 0);
    runPython(
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                        "for l in f['GSUB'].table.LookupList.Lookup[3:]: l.SubTable[0].SubstLookupRecord.reverse()\n"
                        "f.save(sys.argv[1])\n"),
         fixture},
        &code);
    ASSERT_EQ(code, 0);
    const ExportedFeatures exported = exportCopy(fixture, dir);
    ASSERT_TRUE(exported.opened);
    EXPECT_EQ(exported.error.toStdString(), "");
    const QByteArray& text = exported.text;
    EXPECT_EQ(text.count("the font applies the lookups of the next rule in another order"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("(position:lookup): 1:1 0:2\n#   record order: 1 0\n"
                              "    sub [\\a ]' lookup GSUB_LOOKUP_00002 [\\c ]'"))
        << text.toStdString();
    EXPECT_EQ(exported.log.filter("[WARNING] 1 contextual rule(s) apply their lookups in an order").size(), 1)
        << exported.log.join('\n').toStdString();
}

// A value or anchor that varies with the font's axes has no statement in the
// feature file: the file keeps its default value, and the log says how many
// the file holds so.
TEST(FeatureExportVariations, VariedValuesAreWrittenAtTheirDefaultAndWarned)
{
    const QString base = fontfile_test::fontOrFail("DejaVuSans.ttf");
    ASSERT_FALSE(base.isEmpty());
    QTemporaryDir dir;
    const QString fixture = dir.filePath("variable.ttf");
    int code = -1;
    runPython(
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.fontBuilder import FontBuilder\n"
             "from fontTools.feaLib.builder import addOpenTypeFeaturesFromString\n"
             "f = TTFont(sys.argv[1])\n"
             "for tag in ('GSUB', 'GPOS', 'GDEF', 'BASE'):\n    if tag in f: del f[tag]\n"
             "FontBuilder(font=f).setupFvar(axes=[('wght', 100, 400, 900, 'Weight')], instances=[])\n"
             "addOpenTypeFeaturesFromString(f, '''languagesystem DFLT dflt;\n"
             "markClass [acutecomb] <anchor 0 500> @TOP;\n"
             "feature kern { pos a b (wght=100:-20 wght=400:-50 wght=900:-120); pos a c -30; } kern;\n"
             "feature mark { pos base [a e] <anchor 300 (wght=100:600 wght=400:620 wght=900:700)> mark @TOP; } mark;\n"
             "''')\nf.save(sys.argv[2])\n"),
         base, fixture},
        &code);
    ASSERT_EQ(code, 0);
    const ExportedFeatures exported = exportCopy(fixture, dir);
    ASSERT_TRUE(exported.opened);
    EXPECT_EQ(exported.error.toStdString(), "");
    const QByteArray& text = exported.text;
    EXPECT_TRUE(text.contains("\\a \\b <0 0 -50 0>;")) << text.toStdString();
    EXPECT_TRUE(text.contains("<anchor 300 620>")) << text.toStdString();
    // The kerning pair and the two bases' anchors.
    EXPECT_EQ(exported.log.filter("[WARNING] 3 value(s) or anchor(s) vary with the font's variation axes").size(),
              1)
        << exported.log.join('\n').toStdString();
}

// Shapes that the FDK's makeotf has no syntax for while fontTools' compiler
// takes them: the file keeps them for fontTools, notes each where it stands
// and the log names each kind once.
TEST(FeatureExportFdk, ShapesMakeotfRefusesAreNotedAndWarned)
{
    const QString base = fontfile_test::fontOrFail("DejaVuSans.ttf");
    ASSERT_FALSE(base.isEmpty());
    QTemporaryDir dir;
    const QString snippet = dir.filePath("snippet.fea");
    ASSERT_TRUE(writeText(snippet, "languagesystem DFLT dflt;\nmarkClass [acutecomb] <anchor 0 500> @TOP;\n"
                                   "feature mark { pos base [a e] <anchor 300 600 <device 12 1, 13 2> <device NULL>>"
                                   " mark @TOP; } mark;\n"
                                   "feature ccmp { sub a by a b; } ccmp;\n"
                                   "table GDEF { GlyphClassDef [a e], , [acutecomb], ; } GDEF;\n"));
    const QString fixture = dir.filePath("fdk.ttf");
    int code = -1;
    runPython({sourceFile("tests/featuretools/make_fixture.py"), base, snippet, fixture}, &code);
    ASSERT_EQ(code, 0);
    runPython(
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                        "f['GSUB'].table.LookupList.Lookup[0].SubTable[0].mapping['c'] = ['d']\n"
                        "f.save(sys.argv[1])\n"),
         fixture},
        &code);
    ASSERT_EQ(code, 0);
    const ExportedFeatures exported = exportCopy(fixture, dir);
    ASSERT_TRUE(exported.opened);
    EXPECT_EQ(exported.error.toStdString(), "");
    const QByteArray& text = exported.text;
    EXPECT_TRUE(text.contains("# makeotf refuses these glyph names (a name begins with a letter or an underscore, "
                              ".notdef aside): \\.null"))
        << text.left(600).toStdString();
    EXPECT_EQ(text.count("<device 12 1, 13 2> <device NULL>> # makeotf takes no device tables in anchors\n"), 2)
        << text.toStdString();
    EXPECT_TRUE(text.contains("    # makeotf reads a one-glyph rule as a single substitution, which a multiple "
                              "substitution lookup cannot hold\n    sub \\c by \\d ;"))
        << text.toStdString();
    const QString log = exported.log.join('\n');
    for (const char* warning : {"[WARNING] 1 glyph name(s) begin with other than a letter or an underscore",
                                "[WARNING] 2 anchor(s) have device tables, which the FDK's makeotf refuses",
                                "[WARNING] 1 one-glyph rule(s) of multiple substitution lookups"})
        EXPECT_EQ(exported.log.filter(warning).size(), 1) << warning << "\n" << log.toStdString();
}

// How many installed fonts' exports the FDK's makeotf compiles (against the
// font itself), when VORNA_FDK_SWEEP is set: every installed single font with
// 'GSUB' or 'GPOS' is exported into the folder it names (its first font for
// a collection, which makeotf does not read: not counted), each file is
// given to makeotf and the counts printed, with the first error of each
// file that makeotf refuses.
TEST(FeatureExportFdkSweep, CountsTheExportsMakeotfCompiles)
{
    const QString folder = qEnvironmentVariable("VORNA_FDK_SWEEP");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VORNA_FDK_SWEEP to a folder to count";
    ASSERT_TRUE(QDir().mkpath(folder));
    int code = -1;
    const QByteArray list = run(QStringLiteral("fc-list"), {QStringLiteral("--format=%{file}\\n")}, &code);
    ASSERT_EQ(code, 0);
    QStringList fonts;
    for (const QByteArray& line : list.split('\n'))
        if (line.endsWith(".ttf") || line.endsWith(".otf"))
            fonts << QString::fromLocal8Bit(line);
    fonts.removeDuplicates();
    fonts.sort();
    int exported = 0, compiled = 0;
    for (const QString& font : fonts) {
        const QByteArray tables =
            runPython({QStringLiteral("-c"),
                           QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                          "f = TTFont(sys.argv[1], lazy=True)\nprint('GSUB' in f or 'GPOS' in f)"),
                           font});
        if (!tables.startsWith("True"))
            continue;
        QTemporaryDir work;
        OpenFont open = openCopy(font, work);
        if (!open.file || !open.main())
            continue;
        QZEBffXNode handle(open.main());
        ModalAnswer accept(acceptAsOffered);
        MessageCapture messages;
        const QString fea = QDir(folder).filePath(QFileInfo(font).completeBaseName() + ".fea");
        if (!ExportFeatureFile(handle, 0, fea).isEmpty())
            continue;
        ++exported;
        QProcess process;
        process.setWorkingDirectory(work.path());
        process.start(QStringLiteral("afdko"), {QStringLiteral("makeotf"), QStringLiteral("-f"), font,
                                                QStringLiteral("-ff"), fea, QStringLiteral("-o"),
                                                work.filePath("built." + QFileInfo(font).suffix())});
        process.waitForFinished(-1);
        const QByteArray said = process.readAllStandardOutput() + process.readAllStandardError();
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            ++compiled;
            continue;
        }
        QByteArray first;
        for (const QByteArray& line : said.split('\n'))
            if (line.contains("[ERROR]") || line.contains("[FATAL]") || line.contains("syntax error")) {
                first = line;
                break;
            }
        std::printf("makeotf refuses %s: %s\n", fea.toLocal8Bit().constData(), first.constData());
    }
    std::printf("makeotf compiles %d of %d exported feature files\n", compiled, exported);
    EXPECT_GT(exported, 0);
}
