// The lookup engine agrees with HarfBuzz: for every case of the table, the
// lookups of one feature applied along a run of the font's glyphs give the
// glyphs and positions that hb-shape gives with only that feature on. The
// run is what hb-shape makes of the text with every feature off (the cmap's
// glyphs, with their plain advances).
#include "../fontfile/fontfile_fixtures.h"

#include "datatree/QZEBffXNode.h"
#include "layouttables/layoutTableNodes.h"
#include "layoutviewer/lookupEngine.h"
#include "sfnt/sfnt_glyphrun.h"
#include "support/MessageCapture.h"
#include "support/TestFonts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One glyph of hb-shape's JSON output. The y advance is left out because the runs are shaped
// horizontally.
struct ShapedGlyph {
    int glyph;
    int xAdvance;
    int xOffset;
    int yOffset;
};

// Every feature a shaper turns on by itself for the texts below.
const char* const kDefaultsOff = "-ccmp,-locl,-rlig,-calt,-clig,-liga,-rclt,-kern,-mark,-mkmk,-curs,-dist,-abvm,"
                                 "-blwm,-rvrn,-ltra,-ltrm,-frac,-numr,-dnom,-vert,-rtlm,-palt,-halt";

// Runs hb-shape once and returns its glyphs in output order. An empty feature gives the plain run,
// with the listed features off. A failed run is recorded as a test failure and gives an empty
// vector, but does not end the test, so the caller has to check for emptiness.
std::vector<ShapedGlyph> hbShape(const QString& font, int faceIndex, const QString& text, const QString& feature)
{
    QString features = QLatin1String(kDefaultsOff);
    // The wanted feature goes behind the list because a later setting of the same tag wins in
    // HarfBuzz: "-kern,...,+kern" leaves kern on.
    if (!feature.isEmpty())
        features += QLatin1String(",+") + feature;
    QProcess hb;
    // Without --no-glyph-names "g" would hold a name and toInt() would turn it into 0. The fixed
    // direction keeps the glyphs in text order. The arguments go to the process as a list, not
    // through a shell, so spaces and punctuation in the text need no quoting.
    hb.start(QStringLiteral("hb-shape"), {QStringLiteral("--output-format=json"), QStringLiteral("--no-glyph-names"), QStringLiteral("--direction=ltr"),
                                          QStringLiteral("--face-index=%1").arg(faceIndex),
                                          QStringLiteral("--features=") + features, font, text});
    // waitForFinished() is also false when the program could not be started, so that case ends
    // here as well as a timeout.
    if (!hb.waitForFinished(30000) || hb.exitCode() != 0) {
        ADD_FAILURE() << "hb-shape failed: " << hb.readAllStandardError().toStdString();
        return {};
    }
    std::vector<ShapedGlyph> out;
    // Output that is not valid JSON parses to an empty array, so it too ends as an empty vector.
    for (const QJsonValue& v : QJsonDocument::fromJson(hb.readAllStandardOutput()).array()) {
        const QJsonObject o = v.toObject();
        out.push_back({o["g"].toInt(), o["ax"].toInt(), o["dx"].toInt(), o["dy"].toInt()});
    }
    return out;
}

// One row of the comparison. Each entry of mustApply has to appear in lookups too, since it is
// looked up while that list is walked; an entry missing there would go unchecked.
struct ShaperCase {
    const char* font;
    int faceIndex;
    const char* table;
    const char* feature;
    std::vector<unsigned> lookups; // the feature's lookups, in the order a shaper applies them
    const char* text;
    std::vector<unsigned> mustApply; // lookups the run is made for, chaining ones above all
};

// Fonts, features and runs. Between them they hold single, alternate,
// ligature and chaining substitution and single, pair and chaining
// positioning lookups; none of these fonts has a multiple substitution.
const ShaperCase kCases[] = {
    {"NotoSans-Regular.ttf", 0, "GSUB", "smcp", {36}, "Hello, World 123", {36}},
    {"NotoSans-Regular.ttf", 0, "GSUB", "liga", {38}, "office fluffy ff fi", {38}},
    {"NotoSans-Regular.ttf", 0, "GSUB", "aalt", {0, 1}, "agy Hello 1/2", {0, 1}},
    {"NotoSans-Regular.ttf", 0, "GSUB", "ordn", {29}, "1a 2o No a", {29}},
    {"NotoSans-Regular.ttf", 0, "GSUB", "ccmp", {2, 3, 6, 7}, "j\u0301 i\u0308x j", {3}},
    {"NotoSans-Regular.ttf", 0, "GPOS", "kern", {0, 2}, "(\u0131\u0308) AVATAR Type LT yo. P, F.", {0, 2}},
    {"DejaVuSans.ttf", 0, "GSUB", "liga", {17, 18, 19}, "office fluffy ff fi", {18}},
    {"DejaVuSans.ttf", 0, "GSUB", "aalt", {25, 27, 30}, "agy Hello", {30}},
    {"DejaVuSans.ttf", 0, "GSUB", "ccmp", {2, 3, 4, 5}, "j\u0301 i\u0308x j", {3}},
    {"DejaVuSans.ttf", 0, "GPOS", "kern", {14, 15}, "AVATAR Type LT yo. P, F.", {14}},
    {"LiberationSans-Regular.ttf", 0, "GSUB", "sups", {5}, "x4 H5O 789", {5}},
    {"LiberationSans-Regular.ttf", 0, "GPOS", "kern", {0, 17}, "AVATAR Type LT yo. P, F.", {17}},
    {"NotoSansCJK-Regular.ttc", 0, "GSUB", "fwid", {34}, "ABC xyz 123", {34}},
    {"NotoSansCJK-Regular.ttc", 0, "GSUB", "liga", {32}, "office fi", {32}},
    {"NotoSansCJK-Regular.ttc", 0, "GPOS", "palt", {7}, "\u300c\u3042\u3001\u3044\u300d\u30c6\u30b9\u30c8", {7}},
    {"NotoSansCJK-Regular.ttc", 0, "GPOS", "kern", {6}, "AVATAR Type LT yo. P, F.", {6}},
};

class LookupEngineShaper : public ::testing::TestWithParam<ShaperCase> {
protected:
    static void SetUpTestSuite() { registerLayoutTableNodes(); }
};

// Shapes the text twice, without and with the feature, loads the plain glyphs into a run, applies
// the lookups to it and compares the outcome with the shaped glyphs. The ASSERT macros return from
// this function only, so a caller that adds steps after the call has to check for failure itself.
void compareWithHarfBuzz(const ShaperCase& c, const QString& path)
{
    const QString text = QString::fromUtf8(c.text);
    const std::vector<ShapedGlyph> plain = hbShape(path, c.faceIndex, text, {});
    const std::vector<ShapedGlyph> shaped = hbShape(path, c.faceIndex, text, QLatin1String(c.feature));
    ASSERT_FALSE(plain.empty());

    auto file = fontfile_test::open(path);
    ASSERT_NE(file, nullptr);
    // Faces of a collection are numbered from 1 in node paths but from 0 in the case: faceIndex 0
    // of a .ttc becomes "/TTC/OTF1/", while a single font is "/OTF/".
    const std::string font = path.endsWith(".ttc") ? "/TTC/OTF" + std::to_string(c.faceIndex + 1) + "/" : "/OTF/";
    QZEBffXNode lookupList(file->findNode((font + c.table + "/LookupList").c_str()));
    ASSERT_NE(lookupList.validate(), nullptr);

    GlyphRun* run = GlyphRunNew();
    ASSERT_EQ(GlyphRunSetLength(run, uint32_t(plain.size())), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        GlyphRunSetGlyph(run, uint32_t(i), plain[i].glyph);
    // Set up after the font is opened and the run is filled, so the lines checked below come from
    // applying the lookups.
    vorna::test::MessageCapture messages;
    for (unsigned lookup : c.lookups) {
        // A negative result means the lookup was refused and is a failure for each lookup. Zero
        // means it matched nowhere, which is accepted unless mustApply names it: the DejaVu 'liga'
        // row runs 17, 18 and 19 but insists on 18 alone.
        const int applied = ApplyLookupAlongRun(lookupList, lookup, run);
        EXPECT_GE(applied, 0) << "lookup " << lookup;
        if (std::find(c.mustApply.begin(), c.mustApply.end(), lookup) != c.mustApply.end()) {
            EXPECT_GT(applied, 0) << "lookup " << lookup << " never applied: the run misses what it is here for";
        }
    }
    for (const QString& line : messages.lines())
        if (line.startsWith("[WARNING]") || line.startsWith("[ERROR]"))
            ADD_FAILURE() << line.toStdString();

    std::vector<int> engineGlyphs, hbGlyphs;
    for (uint32_t i = 0; i < GlyphRunLength(run); ++i)
        engineGlyphs.push_back(GlyphRunGlyph(run, i));
    for (const ShapedGlyph& g : shaped)
        hbGlyphs.push_back(g.glyph);
    EXPECT_EQ(engineGlyphs, hbGlyphs);
    // Positions are compared index by index, which makes sense only if both runs hold the same
    // glyphs; the equality also keeps the index i inside shaped.
    if (std::string(c.table) == "GPOS" && engineGlyphs == hbGlyphs) {
        bool adjusted = false;
        for (uint32_t i = 0; i < GlyphRunLength(run); ++i) {
            int16_t dx = 0, dy = 0, adv = 0;
            GlyphRunPosition(run, i, &dx, &dy, &adv, nullptr);
            // A shaper zeroes the advance of a mark after positioning, so
            // what a lookup adds to it shows only in the engine's run.
            if (plain[i].xAdvance != 0) {
                // The engine's run holds the change of the advance, hb-shape the whole advance, so
                // the plain one is taken off first: 600 plain and 560 shaped call for -40 from the
                // engine.
                EXPECT_EQ(adv, shaped[i].xAdvance - plain[i].xAdvance) << "advance of glyph " << i;
            }
            EXPECT_EQ(dx, shaped[i].xOffset) << "x placement of glyph " << i;
            EXPECT_EQ(dy, shaped[i].yOffset) << "y placement of glyph " << i;
            adjusted = adjusted || adv || dx || dy;
        }
        // Without this a text the feature does not touch would pass, both sides agreeing on zeros.
        EXPECT_TRUE(adjusted) << "the run shows nothing of the feature";
    } else {
        // The same guard for substitutions: the shaped glyphs must differ from the plain ones. A
        // GPOS case whose glyphs already disagreed above comes through here too.
        EXPECT_NE(hbGlyphs, [&] {
            std::vector<int> g;
            for (const ShapedGlyph& p : plain)
                g.push_back(p.glyph);
            return g;
        }()) << "the run shows nothing of the feature";
    }
    GlyphRunFree(&run);
}

TEST_P(LookupEngineShaper, FeatureLookupsGiveWhatHarfBuzzGives)
{
    // Checked before anything is shaped, because hbShape() reports a missing program as a failure,
    // not as a skip.
    if (QStandardPaths::findExecutable(QStringLiteral("hb-shape")).isEmpty())
        GTEST_SKIP() << "hb-shape is not installed";
    const ShaperCase& c = GetParam();
    const QString path = fontfile_test::fontOrFail(c.font);
    ASSERT_FALSE(path.isEmpty());
    compareWithHarfBuzz(c, path);
}

// Multiple substitution on a font fontTools writes for the purpose.
TEST_F(LookupEngineShaper, MultipleSubstitutionGivesWhatHarfBuzzGives)
{
    if (QStandardPaths::findExecutable(QStringLiteral("hb-shape")).isEmpty())
        GTEST_SKIP() << "hb-shape is not installed";
    // The folder is deleted when dir goes out of scope, so dir has to live until the comparison
    // has finished reading the font.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("multiple.ttf"));
    const QString script =
        QString::fromStdString(vorna::test::sourcePath("tests/layoutviewer/multiple_substitution_font.py"));
    ASSERT_TRUE(QFile::exists(script)) << script.toStdString();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {script, path});
    // An interpreter that cannot be started fails the test here; a script that ends with an error
    // code, as when fontTools is not installed, skips it below.
    ASSERT_TRUE(python.waitForFinished(60000));
    if (python.exitCode() != 0)
        GTEST_SKIP() << "fontTools could not write the font: " << python.readAllStandardError().toStdString();
    // The case is built in place because GetParam() has no value in a TEST_F, even though the
    // fixture is a parameterized one.
    compareWithHarfBuzz({"multiple.ttf", 0, "GSUB", "ccmp", {0}, "xadadb", {0}}, path);
}

INSTANTIATE_TEST_SUITE_P(Fonts, LookupEngineShaper, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShaperCase>& info) {
                             // Test names have to be unique and may hold only letters, digits and
                             // underscores. Ten characters are enough to keep these fonts apart:
                             // "NotoSans-R" and "NotoSansCJ". The first row becomes
                             // "NotoSans_R_GSUB_smcp". Two rows with the same font, table and
                             // feature would clash.
                             std::string name = std::string(info.param.font).substr(0, 10) + "_"
                                 + info.param.table + "_" + info.param.feature;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
