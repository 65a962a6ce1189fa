// Export, then import, keeps the meaning of the layout tables: the feature
// file written from a real font compiles without error, and the font with the
// imported tables shapes a word list taken from its own cmap (several
// scripts) exactly as the original font does, as HarfBuzz sees it.
//
// The fonts and what was compared (default features, hb-shape's glyph names,
// clusters, offsets and advances of every word):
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
// | NotoSansCJK-Regular.ttc      | CJK, Hangul, kana, Latin (collection, CFF)     |
//
// The sweep over every installed font that has 'GSUB' or 'GPOS' runs when
// VORNA_FEATURE_SWEEP is set (it takes long).
#include "featuretools_fixtures.h"

#include "app/featureFileTools.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

using namespace featuretools_test;
using vorna::test::MessageCapture;

namespace {

struct Shaped {
    QList<QByteArray> lines;
    bool ok = false;
};

// TeX Gyre lives in the TeX tree, outside the fonts the test set knows.
QString installedFont(const char* name)
{
    const QString texGyre = QStringLiteral("/usr/share/texmf/fonts/opentype/public/tex-gyre/") + name;
    if (QFileInfo::exists(texGyre))
        return texGyre;
    return fontfile_test::fontOrFail(name);
}

Shaped shape(const QString& font, int index, const QString& words)
{
    int code = -1;
    const QByteArray out = run(QStringLiteral("hb-shape"),
                               {QStringLiteral("--face-index=%1").arg(index), QStringLiteral("--text-file=") + words,
                                font},
                               &code);
    return Shaped{out.split('\n'), code == 0};
}

// Exports the font's layout tables, imports them again and saves the font;
// the failures found go to the test's report.
void roundTrip(const QString& source, int index)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(source, dir);
    ASSERT_TRUE(font.file) << source.toStdString();
    QZEBffXNode handle(font.main(index));
    ASSERT_FALSE(handle.isEmpty());
    const QString fea = QDir::current().absoluteFilePath(QFileInfo(source).completeBaseName() + ".fea");

    MessageCapture messages;
    {
        ModalAnswer accept(acceptAsOffered);
        EXPECT_EQ(ExportFeatureFile(handle, index, fea).toStdString(), "");
        EXPECT_EQ(accept.runs, 1);
    }
    {
        ModalAnswer accept(acceptAsOffered);
        EXPECT_EQ(ImportFeatureFile(handle, index, fea).toStdString(), "");
        EXPECT_EQ(accept.runs, 1);
    }
    for (const QString& line : messages.lines())
        EXPECT_FALSE(line.contains("[ERROR]") || line.contains("[FATAL]")) << line.toStdString();
    EXPECT_TRUE(font.file->changedFlag);
    font.file->store();
    ASSERT_EQ(font.file->lastWriteStatus(), SFNT_OK);

    const QString words = dir.filePath("words.txt");
    int code = -1;
    const QByteArray list = run(python(), {sourceFile("tests/featuretools/cmap_words.py"), source,
                                           QString::number(index)}, &code);
    ASSERT_EQ(code, 0);
    QFile out(words);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(list);
    out.close();
    const Shaped before = shape(source, index, words);
    const Shaped after = shape(font.path, index, words);
    ASSERT_TRUE(before.ok && after.ok);
    ASSERT_EQ(before.lines.size(), after.lines.size());
    const QList<QByteArray> text = list.split('\n');
    int differing = 0;
    for (qsizetype i = 0; i < before.lines.size(); ++i) {
        if (before.lines[i] == after.lines[i])
            continue;
        if (++differing <= 5)
            ADD_FAILURE() << "word \"" << (i < text.size() ? text[i].toStdString() : "") << "\"\n  original "
                          << before.lines[i].toStdString() << "\n  imported " << after.lines[i].toStdString();
    }
    EXPECT_EQ(differing, 0) << "of " << before.lines.size() << " words";
}

} // namespace

class FeatureRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(FeatureRoundTrip, ShapesAsTheOriginal)
{
    const QString source = installedFont(GetParam());
    ASSERT_FALSE(source.isEmpty());
    roundTrip(source, 0);
}

INSTANTIATE_TEST_SUITE_P(TestFonts, FeatureRoundTrip,
                         ::testing::Values("DejaVuSans.ttf", "DejaVuSerif.ttf", "LiberationSans-Regular.ttf",
                                           "NotoSans-Regular.ttf", "NotoSansArabic-Regular.ttf",
                                           "NotoSansDevanagari-Regular.ttf", "texgyretermes-regular.otf",
                                           "NotoSansCJK-Regular.ttc"));
