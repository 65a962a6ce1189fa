// The exported feature file says by itself what the layout tables do: fontTools'
// feaLib alone (without the program's import, which restores what the file
// notes in comments) and the FDK's makeotf build fonts from it that shape
// like the original, and the program's import keeps the meaning through
// repeated round trips.
//
// Each case is a copy of DejaVu Sans whose layout tables a snippet compiles
// to (with Python statements for shapes a snippet cannot say). The export is
//  - compiled by feaLib alone into the fixture with its layout tables
//    removed,
//  - built by makeotf against the fixture (makeotf's own font, shaped by
//    glyph name: it keeps the fixture's 'cmap' and metrics),
//  - imported by the program,
// and each build shapes the case's words like the fixture (hb-shape: glyph
// names, clusters, offsets, advances), with the default features and with
// the case's options.
//
// The sweep over the installed single fonts with layout tables runs when
// VORNA_STANDALONE_SWEEP is set (1, or a piece of the paths to try).
#include "featuretools_fixtures.h"

#include "app/featureFileTools.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

using namespace featuretools_test;
using vorna::test::MessageCapture;

namespace {

// Builds the fixture: DejaVu Sans with the snippet's layout tables, then the
// fix-up statements on the font f.
QString makeFixture(const QTemporaryDir& dir, const char* name, const char* snippet, const char* fixup)
{
    const QString base = fontfile_test::fontOrFail("DejaVuSans.ttf");
    if (base.isEmpty())
        return {};
    const QString fea = dir.filePath(QStringLiteral("%1-snippet.fea").arg(name));
    const QString fixture = dir.filePath(QStringLiteral("%1.ttf").arg(name));
    if (!writeText(fea, snippet))
        return {};
    int code = -1;
    run(python(), {sourceFile("tests/featuretools/make_fixture.py"), base, fea, fixture}, &code);
    EXPECT_EQ(code, 0) << "the snippet does not compile";
    if (code != 0)
        return {};
    if (*fixup) {
        run(python(),
            {QStringLiteral("-c"),
             QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n%1\n"
                            "f.save(sys.argv[1])\n")
                 .arg(QString::fromUtf8(fixup)),
             fixture},
            &code);
        EXPECT_EQ(code, 0) << "the fix-up fails";
        if (code != 0)
            return {};
    }
    return fixture;
}

// fontTools' feaLib alone compiles the feature file into the font with its
// layout tables removed; false with the compiler's complaint reported.
bool feaLibBuild(const QString& font, int index, const QString& fea, const QString& built)
{
    QProcess process;
    process.start(python(),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                  "from fontTools.feaLib.builder import addOpenTypeFeatures\n"
                                  "f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))\n"
                                  "for tag in ('GSUB', 'GPOS', 'GDEF', 'BASE'):\n"
                                  "    if tag in f: del f[tag]\n"
                                  "addOpenTypeFeatures(f, sys.argv[3])\nf.save(sys.argv[4])\n"),
                   font, QString::number(index), fea, built});
    process.waitForFinished(-1);
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    EXPECT_TRUE(ok) << "feaLib alone: " << process.readAllStandardError().right(2000).toStdString();
    return ok;
}

// makeotf builds its own font from the feature file against the font; its
// output when it refuses. makeotf's 'cmap' of its own maps no code here: the
// font's 'cmap' and metrics go into the build, by glyph name.
bool makeotfBuild(const QString& font, const QString& fea, const QString& built, QByteArray* said)
{
    QProcess process;
    process.setWorkingDirectory(QFileInfo(built).path());
    process.start(QStringLiteral("afdko"), {QStringLiteral("makeotf"), QStringLiteral("-f"), font, QStringLiteral("-ff"),
                                            fea, QStringLiteral("-o"), built});
    process.waitForFinished(-1);
    *said = process.readAllStandardOutput() + process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo::exists(built))
        return false;
    int code = -1;
    run(python(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\no, m = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
                        "for tag in ('cmap', 'hmtx'):\n    m[tag] = o[tag]\nm.save(sys.argv[2])\n"),
         font, built},
        &code);
    EXPECT_EQ(code, 0) << "the font's 'cmap' does not go into makeotf's build";
    return code == 0;
}

// The number of words that shape otherwise in the built font than in the
// original (face index of the original; the built font is a single font),
// over each set of hb-shape options; the first few go to the report when
// report is set.
int differingWords(const QString& original, int index, const QString& built, const QString& words,
                   const QList<QStringList>& runs, const std::string& what, bool report = true)
{
    QByteArray batch;
    for (const QStringList& options : runs) {
        batch += (QStringList{original, QStringLiteral("--face-index=%1").arg(index),
                              QStringLiteral("--text-file=") + words} +
                  options)
                     .join(';')
                     .toUtf8() +
                 '\n';
        batch += (QStringList{built, QStringLiteral("--text-file=") + words} + options).join(';').toUtf8() + '\n';
    }
    QProcess process;
    process.start(QStringLiteral("hb-shape"), {QStringLiteral("--batch")});
    process.write(batch);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    EXPECT_TRUE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) << what;
    QFile file(words);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QList<QByteArray> text = file.readAll().split('\n');
    if (!text.isEmpty() && text.back().isEmpty())
        text.removeLast();
    QList<QByteArray> out = process.readAllStandardOutput().split('\n');
    if (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    const qsizetype lines = text.size();
    EXPECT_EQ(out.size(), 2 * lines * runs.size()) << what << ": hb-shape's lines";
    if (out.size() != 2 * lines * runs.size())
        return int(lines);
    int differing = 0;
    for (qsizetype r = 0; r < runs.size(); ++r)
        for (qsizetype i = 0; i < lines; ++i) {
            const QByteArray& a = out[2 * lines * r + i];
            const QByteArray& b = out[2 * lines * r + lines + i];
            if (a == b)
                continue;
            if (++differing <= 4 && report)
                ADD_FAILURE() << what << " (" << runs[r].join(' ').toStdString() << "), word \""
                              << text[i].toStdString() << "\"\n  original " << a.toStdString() << "\n  built    "
                              << b.toStdString();
        }
    return differing;
}

// Exports the font, imports the file into a copy and saves it; the copy's
// path, or empty on failure. The file's text and the export's log go to the
// pointers given.
QString exportAndImport(const QString& source, const QTemporaryDir& dir, const QString& fea,
                        QByteArray* text = nullptr, QStringList* log = nullptr)
{
    OpenFont font = openCopy(source, dir);
    EXPECT_TRUE(font.file);
    if (!font.file)
        return {};
    QZEBffXNode handle(font.main());
    MessageCapture messages;
    {
        ModalAnswer accept(acceptAsOffered);
        EXPECT_EQ(ExportFeatureFile(handle, 0, fea).toStdString(), "");
    }
    if (log)
        *log = messages.lines();
    {
        ModalAnswer accept(acceptAsOffered);
        EXPECT_EQ(ImportFeatureFile(handle, 0, fea).toStdString(), "");
    }
    font.file->store();
    EXPECT_EQ(font.file->lastWriteStatus(), SFNT_OK);
    if (text) {
        QFile written(fea);
        if (written.open(QIODevice::ReadOnly))
            *text = written.readAll();
    }
    return font.path;
}

// One case: a shape of the layout tables that the file must say by itself.
struct StandaloneCase {
    const char* name;
    const char* snippet;
    const char* fixup;  // Python statements on the fixture f; empty for none
    const char* words;  // one a line
    const char* options; // hb-shape options of a further run ("" for none)
    const char* written; // a piece the exported file holds
};

const StandaloneCase kCases[] = {
    // A ligature that a subtable break puts after a shorter one with the
    // same start never applies: "f f i" becomes ff + i.
    {"subtablebreak", "languagesystem DFLT dflt;\n"
                      "feature liga { sub f f by uniFB00; subtable; sub f f i by uniFB03; sub f i by fi; } liga;\n",
     "", "ffi\nff\nfi\nfffi\nfif\n", "", "sub \\f \\f by \\uniFB00 ;"},
    // The same within one ligature set, in the set's order (a compiler
    // orders the ligatures longest first).
    {"ligatureorder", "languagesystem DFLT dflt;\nfeature liga { sub f f i by uniFB03; sub f f by uniFB00; } liga;\n",
     "s = f['GSUB'].table.LookupList.Lookup[0].SubTable[0]\ns.ligatures['f'] = list(reversed(s.ligatures['f']))",
     "ffi\nff\nfffi\n", "", "sub \\f \\f by \\uniFB00 ;"},
    // 'aalt' in other language systems than DFLT dflt: the file declares
    // them, and the other features keep to their own systems.
    {"aaltsystems", "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
                    "feature aalt { feature salt; } aalt;\n"
                    "feature salt { sub a by b; } salt;\n"
                    "feature liga { script DFLT; sub f i by fi; script latn; sub f l by fl;\n"
                    "    language TRK exclude_dflt; sub i by dotlessi; } liga;\n",
     "", "a\nfi\nfl\nifl\nfia\n", "--features=+aalt --script=latn --language=tr",
     "languagesystem latn TRK ;"},
    // A mark-to-mark lookup whose flag filters the marks it attaches to: the
    // filtering set and the mark classes are in the file itself.
    {"filteredmarks", "languagesystem DFLT dflt;\nmarkClass [acutecomb gravecomb] <anchor 0 500> @TOP;\n"
                      "feature mkmk { lookupflag UseMarkFilteringSet [gravecomb];\n"
                      "    pos mark [acutecomb gravecomb] <anchor 20 900> mark @TOP; } mkmk;\n"
                      "table GDEF { GlyphClassDef [a e], , [acutecomb gravecomb uni0306], ; } GDEF;\n",
     "", "a\u0300\u0301\na\u0301\u0300\na\u0301\u0306\u0300\na\u0300\u0306\u0301\n", "", "UseMarkFilteringSet"},
    // A mark attachment type that decides which marks a mark attaches to.
    {"attachtype", "languagesystem DFLT dflt;\nmarkClass [acutecomb] <anchor 0 500> @TOP;\n"
                   "@ABOVE = [acutecomb gravecomb];\n"
                   "feature mkmk { lookupflag MarkAttachmentType @ABOVE;\n"
                   "    pos mark [acutecomb gravecomb] <anchor 20 900> mark @TOP; } mkmk;\n"
                   "table GDEF { GlyphClassDef [a e], , [acutecomb gravecomb uni0306 dotbelowcomb], ; } GDEF;\n",
     "", "a\u0300\u0301\na\u0300\u0323\u0301\na\u0300\u0306\u0301\n", "", "MarkAttachmentType"},
    {"nogdef", "languagesystem DFLT dflt;\nmarkClass [acutecomb gravecomb uni0304 uni0307] <anchor 0 500> @TOP;\n"
               "feature mark { pos base [a e] <anchor 300 600> mark @TOP; } mark;\n"
               "feature mkmk { pos mark [uni0307] <anchor 20 900> mark @TOP; } mkmk;\n",
     "del f['GDEF']", "a\u0307\u0304\na\u0304\u0307\ne\u0301\u0307\u0304\n", "", "pos mark"},
    {"noglyphclasses", "languagesystem DFLT dflt;\nmarkClass [acutecomb gravecomb uni0304 uni0307] <anchor 0 500> @TOP;\n"
               "feature mark { pos base [a e] <anchor 300 600> mark @TOP; } mark;\n"
               "feature mkmk { pos mark [uni0307] <anchor 20 900> mark @TOP; } mkmk;\n",
     "f['GDEF'].table.GlyphClassDef = None", "a\u0307\u0304\na\u0304\u0307\ne\u0301\u0307\u0304\n", "", "pos mark"},
    {"unclassedmark", "languagesystem DFLT dflt;\nmarkClass [acutecomb gravecomb uni0304 uni0307] <anchor 0 500> @TOP;\n"
               "feature mark { pos base [a e] <anchor 300 600> mark @TOP; } mark;\n"
               "feature mkmk { pos mark [uni0307] <anchor 20 900> mark @TOP; } mkmk;\n",
     "del f['GDEF'].table.GlyphClassDef.classDefs['uni0307']", "a\u0307\u0304\na\u0304\u0307\ne\u0301\u0307\u0304\n", "", "pos mark"},
    {"emptyscript", "languagesystem DFLT dflt;\nmarkClass [acutecomb gravecomb uni0304 uni0307] <anchor 0 500> @TOP;\n"
               "feature mark { pos base [a e] <anchor 300 600> mark @TOP; } mark;\n"
               "feature mkmk { pos mark [uni0307] <anchor 20 900> mark @TOP; } mkmk;\n"
               "table GDEF { GlyphClassDef [a e], , [acutecomb gravecomb uni0304 uni0307], ; } GDEF;\n",
     "from fontTools.ttLib.tables import otTables\n"
     "t = f['GPOS'].table\nr = otTables.ScriptRecord(); r.ScriptTag = 'latn'; r.Script = otTables.Script()\n"
     "r.Script.DefaultLangSys = otTables.DefaultLangSys(); r.Script.DefaultLangSys.ReqFeatureIndex = 0xFFFF\n"
     "r.Script.DefaultLangSys.FeatureIndex = []; r.Script.LangSysRecord = []\n"
     "t.ScriptList.ScriptRecord.append(r)\n",
     "a\u0307\u0304\na\u0304\u0307\ne\u0301\u0307\u0304\n", "", "pos mark"},
};

void PrintTo(const StandaloneCase& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace

class StandaloneBuild : public ::testing::TestWithParam<StandaloneCase> {};

TEST_P(StandaloneBuild, ShapesLikeTheOriginal)
{
    const StandaloneCase& c = GetParam();
    QTemporaryDir dir;
    const QString fixture = makeFixture(dir, c.name, c.snippet, c.fixup);
    ASSERT_FALSE(fixture.isEmpty());
    const QString words = dir.filePath("words.txt");
    ASSERT_TRUE(writeText(words, c.words));
    QList<QStringList> runs{{}};
    if (*c.options)
        runs.append(QString::fromUtf8(c.options).split(' ', Qt::SkipEmptyParts));
    QTemporaryDir work;
    const QString fea = dir.filePath("export.fea");
    QByteArray text;
    QStringList log;
    const QString imported = exportAndImport(fixture, work, fea, &text, &log);
    ASSERT_FALSE(imported.isEmpty());
    EXPECT_TRUE(text.contains(c.written)) << text.toStdString();
    // (DejaVu Sans names a glyph ".null", which makeotf refuses in a file
    // and reads in the font.)
    for (const QString& line : log)
        EXPECT_TRUE(!line.contains("[WARNING]") || line.contains("glyph name(s) begin with other than a letter"))
            << line.toStdString();
    EXPECT_EQ(differingWords(fixture, 0, imported, words, runs, "the import"), 0);
    const QString fealib = dir.filePath("fealib.ttf");
    if (feaLibBuild(fixture, 0, fea, fealib)) {
        EXPECT_EQ(differingWords(fixture, 0, fealib, words, runs, "feaLib alone"), 0) << text.toStdString();
    }
    const QString makeotf = dir.filePath("makeotf.ttf");
    QByteArray said;
    if (makeotfBuild(fixture, fea, makeotf, &said)) {
        EXPECT_EQ(differingWords(fixture, 0, makeotf, words, runs, "makeotf"), 0) << text.toStdString();
    } else {
        ADD_FAILURE() << "makeotf refuses the file:\n" << said.right(1500).toStdString() << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StandaloneBuild, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StandaloneCase>& info) { return std::string(info.param.name); });

namespace {

// The number of lookups of a table of the font, -1 when it cannot be read.
int lookupCount(const QString& font, const char* table)
{
    int code = -1;
    const QByteArray out = run(python(),
                               {QStringLiteral("-c"),
                                QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                                               "print(len(f[sys.argv[2]].table.LookupList.Lookup) if sys.argv[2] in f "
                                               "else 0)\n"),
                                font, QString::fromLatin1(table)},
                               &code);
    return code == 0 ? out.trimmed().toInt() : -1;
}

} // namespace

// 'aalt' holds its lookups' rules (makeotf takes no lookup references
// there), from which a compiler builds lookups of its own; the import gives
// the feature the font's lookups back and keeps none of the built ones, so
// that round trips do not add lookups.
TEST(StandaloneAalt, RoundTripsKeepTheLookupCount)
{
    QTemporaryDir dir;
    const QString fixture =
        makeFixture(dir, "aalt",
                    "languagesystem DFLT dflt;\nfeature aalt { feature salt; feature smcp; } aalt;\n"
                    "feature salt { sub a by b; sub e from [o c]; } salt;\nfeature smcp { sub f by g; } smcp;\n",
                    "");
    ASSERT_FALSE(fixture.isEmpty());
    const int original = lookupCount(fixture, "GSUB");
    ASSERT_GT(original, 0);
    const QString words = dir.filePath("words.txt");
    ASSERT_TRUE(writeText(words, "a\ne\nf\naef\n"));
    QString source = fixture;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round trip " + std::to_string(round));
        QTemporaryDir work;
        const QString imported = exportAndImport(source, work, dir.filePath("aalt.fea"));
        ASSERT_FALSE(imported.isEmpty());
        EXPECT_EQ(lookupCount(imported, "GSUB"), original);
        EXPECT_EQ(differingWords(fixture, 0, imported, words, {{}, {QStringLiteral("--features=+aalt")}}, "import"), 0);
        const QString next = dir.filePath(QStringLiteral("round%1.ttf").arg(round));
        QFile::remove(next);
        ASSERT_TRUE(QFile::copy(imported, next));
        source = next;
    }
}

// A feature variation has no feature file syntax: the export says so, and
// writes no empty block for the feature that only the variation fills (an
// empty block is a syntax error to makeotf).
TEST(StandaloneFeatureVariations, AreWarnedAndLeaveNoEmptyBlock)
{
    QTemporaryDir dir;
    const QString base = fontfile_test::fontOrFail("DejaVuSans.ttf");
    ASSERT_FALSE(base.isEmpty());
    const QString fixture = dir.filePath("rvrn.ttf");
    int code = -1;
    run(python(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.fontBuilder import FontBuilder\n"
                        "from fontTools.feaLib.builder import addOpenTypeFeaturesFromString\n"
                        "f = TTFont(sys.argv[1])\n"
                        "for tag in ('GSUB', 'GPOS', 'GDEF', 'BASE'):\n    if tag in f: del f[tag]\n"
                        "FontBuilder(font=f).setupFvar(axes=[('wght', 100, 400, 900, 'Weight')], instances=[])\n"
                        "addOpenTypeFeaturesFromString(f, '''languagesystem DFLT dflt;\n"
                        "conditionset heavy { wght 700 900; } heavy;\n"
                        "variation rvrn heavy { sub a by b; } rvrn;\n"
                        "feature liga { sub f i by fi; } liga;\n"
                        "''')\nf.save(sys.argv[2])\n"),
         base, fixture},
        &code);
    ASSERT_EQ(code, 0);
    const ExportedFeatures exported = exportCopy(fixture, dir);
    ASSERT_TRUE(exported.opened);
    EXPECT_EQ(exported.error.toStdString(), "");
    EXPECT_FALSE(exported.text.contains("feature rvrn {")) << exported.text.toStdString();
    EXPECT_TRUE(exported.text.contains("# feature rvrn lists no lookup that holds rules and is left out"))
        << exported.text.toStdString();
    EXPECT_TRUE(exported.text.contains("has feature variations, which a feature file cannot carry"));
    EXPECT_TRUE(exported.text.contains("feature liga {"));
    EXPECT_EQ(exported.log.filter("[WARNING] The font's GSUB has feature variations").size(), 1)
        << exported.log.join('\n').toStdString();
}

// What makeotf refuses of a file that fontTools' compiler takes, with the
// note at the construct, the export's warning and makeotf's own error line.
struct Refusal {
    const char* name;
    const char* snippet;
    const char* fixup;
    const char* note;     // in the exported file
    const char* warning;  // in the export's log
    const char* makeotf;  // in makeotf's output
};

const Refusal kRefusals[] = {
    {"devicevalues", "languagesystem DFLT dflt;\n"
                     "feature kern { pos a <0 0 -50 0 <device 12 1> <device NULL> <device 12 -1, 13 -2> <device NULL>>;\n"
                     "    pos e b <0 0 -40 0 <device NULL> <device NULL> <device 11 1> <device NULL>>; } kern;\n",
     "", "<device 12 -1, 13 -2> <device NULL>> # makeotf takes no device tables in value records\n",
     "[WARNING] 2 value record(s) have device tables", "syntax error at \"<\" missing EndValue"},
    {"nodefaultname", "languagesystem DFLT dflt;\n"
                      "feature ss01 { featureNames { name 3 1 0x0407 \"Alternativ\"; name 3 1 0x0809 \"Alternate\"; };\n"
                      "    sub a by b; } ss01;\n",
     "", "    # makeotf requires a Windows default name (3 1 0x0409) here, which the font does not have\n"
         "    featureNames {",
     "[WARNING] 1 feature name block(s) have no Windows default name", "Missing Windows default name"},
};

void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.name;
}

class StandaloneRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(StandaloneRefusal, IsNotedAndWarned)
{
    const Refusal& r = GetParam();
    QTemporaryDir dir;
    const QString fixture = makeFixture(dir, r.name, r.snippet, r.fixup);
    ASSERT_FALSE(fixture.isEmpty());
    const ExportedFeatures exported = exportCopy(fixture, dir);
    ASSERT_TRUE(exported.opened);
    EXPECT_EQ(exported.error.toStdString(), "");
    EXPECT_TRUE(exported.text.contains(r.note)) << exported.text.toStdString();
    EXPECT_EQ(exported.log.filter(QLatin1String(r.warning)).size(), 1) << exported.log.join('\n').toStdString();
    const QString fea = dir.filePath("out.fea");
    const QString fealib = dir.filePath("fealib.ttf");
    EXPECT_TRUE(feaLibBuild(fixture, 0, fea, fealib));
    QByteArray said;
    EXPECT_FALSE(makeotfBuild(fixture, fea, dir.filePath("makeotf.ttf"), &said));
    EXPECT_TRUE(said.contains(r.makeotf)) << said.right(1500).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, StandaloneRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Contextual lookups whose every rule names an empty glyph class never
// match: the features list them nowhere (makeotf builds no font of a feature
// that lists such a block), the export warns, and the rest keeps its meaning.
TEST(StandaloneEmptyLookups, AreListedInNoFeature)
{
    QTemporaryDir dir;
    const QString fixture =
        makeFixture(dir, "emptyclass",
                    "languagesystem DFLT dflt;\nlookup K { pos a 40; } K;\n"
                    "feature kern { pos a' lookup K b; } kern;\nfeature kern { pos c d -60; } kern;\n"
                    "feature mark { pos a' lookup K c; } mark;\n",
                    "L = f['GPOS'].table.LookupList.Lookup\n"
                    "for l in L:\n"
                    "    for s in l.SubTable:\n"
                    "        if getattr(s, 'Format', 0) == 3 and hasattr(s, 'LookAheadCoverage'):\n"
                    "            s.LookAheadCoverage[0].glyphs = []\n");
    ASSERT_FALSE(fixture.isEmpty());
    const QString words = dir.filePath("words.txt");
    ASSERT_TRUE(writeText(words, "ab\ncd\nac\nabcd\n"));
    QTemporaryDir work;
    const QString fea = dir.filePath("export.fea");
    QByteArray text;
    QStringList log;
    const QString imported = exportAndImport(fixture, work, fea, &text, &log);
    ASSERT_FALSE(imported.isEmpty());
    EXPECT_EQ(log.filter("[WARNING] 2 lookup(s) hold no rule that can match").size(), 1) << log.join('\n').toStdString();
    EXPECT_FALSE(text.contains("feature mark {")) << text.toStdString();
    EXPECT_TRUE(text.contains("# feature mark lists no lookup that holds rules and is left out"));
    EXPECT_EQ(differingWords(fixture, 0, imported, words, {{}}, "the import"), 0);
    QByteArray said;
    const QString makeotf = dir.filePath("makeotf.ttf");
    if (makeotfBuild(fixture, fea, makeotf, &said)) {
        EXPECT_EQ(differingWords(fixture, 0, makeotf, words, {{}}, "makeotf"), 0) << text.toStdString();
    } else {
        ADD_FAILURE() << "makeotf refuses the file:\n" << said.right(1500).toStdString() << text.toStdString();
    }
}

// Every installed single font with 'GSUB' or 'GPOS', when
// VORNA_STANDALONE_SWEEP is set: the export compiled by feaLib alone and
// built by makeotf, each build shaping the font's cmap words with the
// default features, with 'aalt' on and with all of its features. Counts
// the fonts each compiler builds and those whose builds shape like the
// original; the fonts that differ are listed (with their first words that
// differ, for a sweep over some fonts only).
TEST(StandaloneSweep, EveryInstalledLayoutFont)
{
    const QString filter = qEnvironmentVariable("VORNA_STANDALONE_SWEEP");
    if (filter.isEmpty())
        GTEST_SKIP() << "set VORNA_STANDALONE_SWEEP to run the sweep";
    int code = -1;
    const QByteArray list = run(QStringLiteral("fc-list"), {QStringLiteral("--format=%{file}\\n")}, &code);
    ASSERT_EQ(code, 0);
    QStringList fonts;
    for (const QByteArray& line : list.split('\n'))
        if ((line.endsWith(".ttf") || line.endsWith(".otf")) && (filter == "1" || line.contains(filter.toUtf8())))
            fonts << QString::fromLocal8Bit(line);
    fonts.removeDuplicates();
    fonts.sort();
    int tried = 0, feaLibBuilt = 0, feaLibAlike = 0, makeotfBuilt = 0, makeotfAlike = 0;
    int feaLibUnwarned = 0, makeotfUnwarned = 0;
    QStringList differing;
    for (const QString& font : fonts) {
        const QByteArray tags =
            run(python(), {QStringLiteral("-c"),
                           QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                          "f = TTFont(sys.argv[1], lazy=True)\n"
                                          "if 'GSUB' in f or 'GPOS' in f:\n"
                                          "    print(','.join(sorted({\"+'%s'\" % r.FeatureTag for t in ('GSUB', 'GPOS')"
                                          " if t in f and f[t].table.FeatureList for r in "
                                          "f[t].table.FeatureList.FeatureRecord})) or 'none')\n"),
                           font},
                &code);
        if (code != 0 || tags.trimmed().isEmpty())
            continue;
        QTemporaryDir dir;
        const QString fea = dir.filePath("export.fea");
        QStringList log;
        {
            OpenFont open = openCopy(font, dir);
            if (!open.file || !open.main())
                continue;
            QZEBffXNode handle(open.main());
            ModalAnswer accept(acceptAsOffered);
            MessageCapture messages;
            if (!ExportFeatureFile(handle, 0, fea).isEmpty())
                continue;
            log = messages.lines();
        }
        // Builds that shape otherwise where the export said they would.
        const bool feaLibWarned = !log.filter("through fontTools' feaLib alone").isEmpty() ||
                                  !log.filter("other compilers do not").isEmpty();
        const bool makeotfWarned = !log.filter("other compilers do not").isEmpty();
        ++tried;
        const QString words = dir.filePath("words.txt");
        const QByteArray text = run(python(), {sourceFile("tests/featuretools/cmap_words.py"), font, "0"}, &code);
        if (code != 0 || !writeText(words, text))
            continue;
        QList<QStringList> runs{{}, {QStringLiteral("--features=+aalt")}};
        if (tags.trimmed() != "none")
            runs.append({QStringLiteral("--features=") + QString::fromUtf8(tags.trimmed())});
        const std::string name = QFileInfo(font).fileName().toStdString();
        const QString fealib = dir.filePath("fealib." + QFileInfo(font).suffix());
        {
            QProcess process;
            process.start(python(),
                          {QStringLiteral("-c"),
                           QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                          "from fontTools.feaLib.builder import addOpenTypeFeatures\n"
                                          "f = TTFont(sys.argv[1])\n"
                                          "for tag in ('GSUB', 'GPOS', 'GDEF', 'BASE'):\n"
                                          "    if tag in f: del f[tag]\n"
                                          "addOpenTypeFeatures(f, sys.argv[2])\nf.save(sys.argv[3])\n"),
                           font, fea, fealib});
            process.waitForFinished(-1);
            if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
                ++feaLibBuilt;
                const int n = differingWords(font, 0, fealib, words, runs, "feaLib " + name, filter != "1");
                if (n == 0)
                    ++feaLibAlike;
                else
                    differing << QStringLiteral("feaLib %1: %2 word(s)%3")
                                     .arg(QString::fromStdString(name))
                                     .arg(n)
                                     .arg(feaLibWarned ? ", as warned" : "");
                feaLibUnwarned += n != 0 && !feaLibWarned ? 1 : 0;
            } else {
                differing << QStringLiteral("feaLib %1 refuses: %2")
                                 .arg(QString::fromStdString(name),
                                      QString::fromUtf8(process.readAllStandardError().trimmed().split('\n').last()));
            }
            QByteArray said;
            const QString built = dir.filePath("makeotf." + QFileInfo(font).suffix());
            QProcess make;
            make.setWorkingDirectory(dir.path());
            make.start(QStringLiteral("afdko"), {QStringLiteral("makeotf"), QStringLiteral("-f"), font,
                                                 QStringLiteral("-ff"), fea, QStringLiteral("-o"), built});
            make.waitForFinished(-1);
            said = make.readAllStandardOutput() + make.readAllStandardError();
            if (make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0 && QFileInfo::exists(built)) {
                run(python(),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                    "o, m = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
                                    "for tag in ('cmap', 'hmtx'):\n    m[tag] = o[tag]\nm.save(sys.argv[2])\n"),
                     font, built},
                    &code);
                ++makeotfBuilt;
                const int n =
                    code == 0 ? differingWords(font, 0, built, words, runs, "makeotf " + name, filter != "1") : -1;
                if (n == 0)
                    ++makeotfAlike;
                else
                    differing << QStringLiteral("makeotf %1: %2 word(s)%3")
                                     .arg(QString::fromStdString(name))
                                     .arg(n)
                                     .arg(makeotfWarned ? ", as warned" : "");
                makeotfUnwarned += n != 0 && !makeotfWarned ? 1 : 0;
            } else {
                QByteArray first;
                for (const QByteArray& line : said.split('\n'))
                    if (line.contains("[ERROR]") || line.contains("[FATAL]") || line.contains("syntax error")) {
                        first = line;
                        break;
                    }
                differing << QStringLiteral("makeotf %1 refuses: %2").arg(QString::fromStdString(name),
                                                                           QString::fromUtf8(first));
            }
        }
    }
    std::printf("standalone sweep: %d fonts exported; feaLib alone builds %d, %d of them shape alike, %d otherwise "
                "without a warning; makeotf builds %d, %d of them shape alike, %d otherwise without a warning\n%s\n",
                tried, feaLibBuilt, feaLibAlike, feaLibUnwarned, makeotfBuilt, makeotfAlike, makeotfUnwarned,
                differing.join('\n').toLocal8Bit().constData());
    EXPECT_GT(tried, 0);
}

// A script without features decides the script a shaper chooses (the
// emptyscript case above shapes so through every compiler); the feature
// that keeps it for other compilers does not stay in the imported font.
TEST(StandaloneEmptyLanguageSystems, TheImportKeepsThemWithoutTheirKeeper)
{
    QTemporaryDir dir;
    const QString fixture = makeFixture(
        dir, "emptysystems",
        "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
        "feature kern { script DFLT; pos a b -50; script latn; language TRK exclude_dflt; pos a c -40; } kern;\n",
        "from fontTools.ttLib.tables import otTables\n"
        "t = f['GPOS'].table\nfor s in t.ScriptList.ScriptRecord:\n"
        "    if s.ScriptTag == 'latn':\n"
        "        s.Script.DefaultLangSys = otTables.DefaultLangSys()\n"
        "        s.Script.DefaultLangSys.ReqFeatureIndex = 0xFFFF\n"
        "        s.Script.DefaultLangSys.FeatureIndex = []\n");
    ASSERT_FALSE(fixture.isEmpty());
    QTemporaryDir work;
    QByteArray text;
    const QString imported = exportAndImport(fixture, work, dir.filePath("systems.fea"), &text);
    ASSERT_FALSE(imported.isEmpty());
    EXPECT_TRUE(text.contains("feature LSYS {\n    script latn ; \n    language dflt ; \n")) << text.toStdString();
    int code = -1;
    const QByteArray said = run(python(),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                                "def systems(path):\n    t = TTFont(path)['GPOS'].table\n"
                                                "    return sorted((s.ScriptTag, l, [t.FeatureList.FeatureRecord[i]."
                                                "FeatureTag for i in ls.FeatureIndex]) for s in t.ScriptList.ScriptRecord"
                                                " for l, ls in [('dflt', s.Script.DefaultLangSys)] + [(r.LangSysTag, "
                                                "r.LangSys) for r in s.Script.LangSysRecord] if ls is not None)\n"
                                                "a, b = systems(sys.argv[1]), systems(sys.argv[2])\n"
                                                "assert a == b, (a, b)\n"
                                                "assert len(TTFont(sys.argv[2])['GPOS'].table.LookupList.Lookup) == 2\n"),
                                 fixture, imported},
                                &code);
    EXPECT_EQ(code, 0) << said.toStdString();
}

// feaLib alone builds 'aalt' anew, its alternates ordered by glyph index: an
// 'aalt' whose first alternate is another comes out otherwise through it,
// which the export warns of, while makeotf and the import keep the font's.
TEST(StandaloneAalt, AlternatesOutOfGlyphOrderAreWarnedForFeaLibAlone)
{
    QTemporaryDir dir;
    const QString fixture = makeFixture(dir, "aaltorder",
                                        "languagesystem DFLT dflt;\nfeature aalt { sub a from [c e]; sub o by b; } aalt;\n",
                                        "for l in f['GSUB'].table.LookupList.Lookup:\n"
                                        "    for s in l.SubTable:\n"
                                        "        if hasattr(s, 'alternates'): s.alternates['a'] = ['e', 'c']\n");
    ASSERT_FALSE(fixture.isEmpty());
    const QString words = dir.filePath("words.txt");
    ASSERT_TRUE(writeText(words, "a\no\nao\n"));
    const QList<QStringList> aalt{{QStringLiteral("--features=+aalt")}};
    QTemporaryDir work;
    const QString fea = dir.filePath("aalt.fea");
    QByteArray text;
    QStringList log;
    const QString imported = exportAndImport(fixture, work, fea, &text, &log);
    ASSERT_FALSE(imported.isEmpty());
    EXPECT_EQ(log.filter("[WARNING] With 'aalt' on, 1 glyph(s) take another alternate through fontTools' feaLib "
                         "alone").size(),
              1)
        << log.join('\n').toStdString();
    EXPECT_EQ(differingWords(fixture, 0, imported, words, aalt, "the import"), 0);
    const QString fealib = dir.filePath("fealib.ttf");
    ASSERT_TRUE(feaLibBuild(fixture, 0, fea, fealib));
    EXPECT_EQ(differingWords(fixture, 0, fealib, words, aalt, "feaLib alone", false), 2); // "a" and "ao"
    QByteArray said;
    const QString makeotf = dir.filePath("makeotf.ttf");
    ASSERT_TRUE(makeotfBuild(fixture, fea, makeotf, &said)) << said.right(1500).toStdString();
    EXPECT_EQ(differingWords(fixture, 0, makeotf, words, aalt, "makeotf"), 0) << text.toStdString();
}

// Compilers put the lookups they build of 'aalt''s rules before all others:
// an 'aalt' whose lookup the font applies after another feature's comes
// out in another order with both on, which the export warns of (the
// import keeps the font's order).
TEST(StandaloneAalt, LookupsAfterOtherFeaturesAreWarned)
{
    QTemporaryDir dir;
    const QString fixture =
        makeFixture(dir, "aaltafter",
                    "languagesystem DFLT dflt;\nlookup T { sub b by c; } T;\nlookup S { sub a by b; } S;\n"
                    "feature smcp { lookup T; } smcp;\nfeature aalx { lookup S; } aalx;\n",
                    "for r in f['GSUB'].table.FeatureList.FeatureRecord:\n"
                    "    if r.FeatureTag == 'aalx': r.FeatureTag = 'aalt'\n");
    ASSERT_FALSE(fixture.isEmpty());
    const QString words = dir.filePath("words.txt");
    ASSERT_TRUE(writeText(words, "a\nb\nab\n"));
    const QList<QStringList> both{{QStringLiteral("--features=+aalt,+smcp")}};
    QTemporaryDir work;
    const QString fea = dir.filePath("aalt.fea");
    QByteArray text;
    QStringList log;
    const QString imported = exportAndImport(fixture, work, fea, &text, &log);
    ASSERT_FALSE(imported.isEmpty());
    EXPECT_EQ(log.filter("[WARNING] 'aalt' uses lookups that the font applies after or with those of other "
                         "features").size(),
              1)
        << log.join('\n').toStdString();
    EXPECT_EQ(differingWords(fixture, 0, imported, words, both, "the import"), 0);
    QByteArray said;
    const QString makeotf = dir.filePath("makeotf.ttf");
    ASSERT_TRUE(makeotfBuild(fixture, fea, makeotf, &said)) << said.right(1500).toStdString();
    EXPECT_EQ(differingWords(fixture, 0, makeotf, words, both, "makeotf", false), 2); // "a" and "ab"
    EXPECT_EQ(differingWords(fixture, 0, makeotf, words, {{QStringLiteral("--features=+aalt")}}, "makeotf"), 0);
}
