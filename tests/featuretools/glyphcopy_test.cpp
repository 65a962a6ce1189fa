// The glyph copy between fonts on real fonts: a TrueType composite lands with
// its components and is drawn by FreeType as in the source, the font-wide
// values are those fontTools recalculates, CFF glyphs copy between CFF
// fonts, and the copies that must be refused are refused.
#include "featuretools_fixtures.h"

#include "featuretools/glyphCopy.h"
#include "support/MessageCapture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

using namespace featuretools_test;
using vorna::test::MessageCapture;

namespace {

// A glyph as FreeType loads it unscaled: composites come decomposed.
struct Drawn {
    bool ok = false;
    long advance = 0;
    std::vector<std::pair<long, long>> points;
    std::vector<short> contours;
    bool operator==(const Drawn& o) const
    {
        return ok && o.ok && advance == o.advance && points == o.points && contours == o.contours;
    }
};

Drawn draw(const QString& path, unsigned glyph)
{
    Drawn d;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library))
        return d;
    if (!FT_New_Face(library, QFile::encodeName(path).constData(), 0, &face) &&
        !FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
        d.ok = true;
        d.advance = face->glyph->metrics.horiAdvance;
        const FT_Outline& o = face->glyph->outline;
        for (int i = 0; i < o.n_points; ++i)
            d.points.emplace_back(o.points[i].x, o.points[i].y);
        d.contours.assign(o.contours, o.contours + o.n_contours);
    }
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return d;
}

// The font-wide values as stored, and as fontTools recalculates them.
QByteArray fontWideValues(const QString& path, bool recalculated)
{
    const QString script = QStringLiteral(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1])\n"
        "if sys.argv[2] == '1':\n"
        "    f['maxp'].recalc(f)\n"
        "    f['hhea'].recalc(f)\n"
        "m, h, hh = f['maxp'], f['head'], f['hhea']\n"
        "print(m.numGlyphs, m.maxPoints, m.maxContours, m.maxCompositePoints, m.maxCompositeContours,\n"
        "      m.maxComponentElements, m.maxComponentDepth, h.xMin, h.yMin, h.xMax, h.yMax,\n"
        "      hh.advanceWidthMax, hh.minLeftSideBearing, hh.minRightSideBearing, hh.xMaxExtent)\n");
    return run(python(), {QStringLiteral("-c"), script, path, recalculated ? "1" : "0"});
}

QByteArray cmapOf(const QString& path, const char* codes)
{
    const QString script = QStringLiteral(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1])\n"
        "for t in f['cmap'].tables:\n"
        "    print(t.platformID, t.platEncID, t.format, [f.getGlyphID(t.cmap[int(c, 16)]) if int(c, 16) in t.cmap else None\n"
        "                                          for c in sys.argv[2].split()])\n");
    return run(python(), {QStringLiteral("-c"), script, path, QString::fromLatin1(codes)});
}

QZEBffXNode fileHandle(OpenFont& font)
{
    return QZEBffXNode(font.file.get());
}

} // namespace

TEST(GlyphCopy, ATrueTypeCompositeLandsWithItsComponentsAndIsDrawnAsInTheSource)
{
    QTemporaryDir dir;
    const QString sourcePath = fontfile_test::fontOrFail("DejaVuSans.ttf");
    OpenFont source = openCopy(sourcePath, dir);
    OpenFont target = openCopy(fontfile_test::fontOrFail("LiberationSans-Regular.ttf"), dir);
    ASSERT_TRUE(source.file && target.file);
    const unsigned before = unsigned(target.file->glyphCount(0));
    // Aringacute (444) = Aring (135, itself simple here) + Acute (5923).
    MessageCapture messages;
    EXPECT_EQ(CopyGlyph(fileHandle(source), 0, fileHandle(target), 0, 444, -1, 0xE000, true, true).toStdString(), "");
    EXPECT_EQ(unsigned(target.file->glyphCount(0)), before + 3);
    EXPECT_TRUE(target.file->changedFlag);
    EXPECT_FALSE(source.file->changedFlag);
    target.file->store();
    ASSERT_EQ(target.file->lastWriteStatus(), SFNT_OK);

    EXPECT_TRUE(draw(target.path, before) == draw(sourcePath, 135));
    EXPECT_TRUE(draw(target.path, before + 1) == draw(sourcePath, 5923));
    EXPECT_TRUE(draw(target.path, before + 2) == draw(sourcePath, 444));
    const QByteArray stored = fontWideValues(target.path, false);
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.toStdString(), fontWideValues(target.path, true).toStdString());
    // The code reaches both Unicode subtables; the Macintosh one stays.
    const QByteArray cmap = cmapOf(target.path, "E000");
    const QByteArray mapped = "[" + QByteArray::number(before + 2) + "]";
    EXPECT_TRUE(cmap.contains("0 3 4 " + mapped)) << cmap.toStdString();
    EXPECT_TRUE(cmap.contains("3 1 4 " + mapped)) << cmap.toStdString();
    EXPECT_TRUE(cmap.contains("1 0 6 [None]")) << cmap.toStdString();
}

TEST(GlyphCopy, SupersedingKeepsTheTargetGlyphsIndexAndName)
{
    QTemporaryDir dir;
    const QString sourcePath = fontfile_test::fontOrFail("DejaVuSans.ttf");
    OpenFont source = openCopy(sourcePath, dir);
    OpenFont target = openCopy(fontfile_test::fontOrFail("LiberationSans-Regular.ttf"), dir);
    const unsigned before = unsigned(target.file->glyphCount(0));
    // DejaVu's 'A' (36) over the target's 'numbersign' (6), which no glyph
    // uses as a component.
    const QString name = QString::fromLatin1(target.main()->glyphName(6));
    EXPECT_EQ(CopyGlyph(fileHandle(source), 0, fileHandle(target), 0, 36, 6, 0, false, true).toStdString(), "");
    EXPECT_EQ(unsigned(target.file->glyphCount(0)), before);
    EXPECT_EQ(QString::fromLatin1(target.main()->glyphName(6)), name);
    target.file->store();
    ASSERT_EQ(target.file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(draw(target.path, 6) == draw(sourcePath, 36));
    EXPECT_EQ(fontWideValues(target.path, false).toStdString(), fontWideValues(target.path, true).toStdString());
}

TEST(GlyphCopy, CffGlyphsCopyBetweenCffFonts)
{
    const char* heros = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf";
    const char* termes = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf";
    if (!QFileInfo::exists(heros) || !QFileInfo::exists(termes))
        GTEST_SKIP() << "TeX Gyre is not installed";
    QTemporaryDir dir;
    OpenFont source = openCopy(heros, dir);
    OpenFont target = openCopy(termes, dir);
    ASSERT_TRUE(source.file && target.file);
    const unsigned before = unsigned(target.file->glyphCount(0));
    EXPECT_EQ(CopyGlyph(fileHandle(source), 0, fileHandle(target), 0, 128, -1, 0, true, true).toStdString(), "");
    EXPECT_EQ(unsigned(target.file->glyphCount(0)), before + 1);
    target.file->store();
    ASSERT_EQ(target.file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(draw(target.path, before) == draw(QString::fromLatin1(heros), 128));
}

TEST(GlyphCopy, RefusesWhatCannotBeCopied)
{
    QTemporaryDir dir;
    OpenFont dejavu = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    ASSERT_TRUE(dejavu.file);
    QZEBffXNode file = fileHandle(dejavu);
    const unsigned count = unsigned(dejavu.file->glyphCount(0));
    const struct {
        int source, target;
        bool instructions;
        std::string error;
    } cases[] = {
        {-1, -1, true, "invalid source glyph index -1"},
        {int(count), -1, true, "invalid source glyph index " + std::to_string(count)},
        {36, int(count), true, "invalid target glyph index " + std::to_string(count)},
        {7, 7, true, "refused to copy GID 7 to itself"},
        // Aacute uses A: A may not be superseded by it.
        {131, 36, true, "cannot copy GID 131 to GID 36 which is a component of GID 131"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyGlyph(file, 0, file, 0, c.source, c.target, 0, c.instructions, false).toStdString(), c.error);
    EXPECT_FALSE(dejavu.file->changedFlag);
    EXPECT_EQ(CopyGlyph(QZEBffXNode(), 0, file, 0, 36, -1, 0, true, false).toStdString(), "empty source file node");

    const char* heros = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf";
    if (QFileInfo::exists(heros)) {
        OpenFont cff = openCopy(heros, dir);
        EXPECT_EQ(CopyGlyph(fileHandle(cff), 0, file, 0, 10, -1, 0, true, false).toStdString(),
                  "cannot copy glyph from 'CFF ' table to 'glyf' table");
        EXPECT_EQ(CopyGlyph(file, 0, fileHandle(cff), 0, 10, -1, 0, true, false).toStdString(),
                  "cannot copy glyph from 'glyf' table to 'CFF ' table");
    }
}

TEST(GlyphCopy, ACopyPastTheGlyphLimitIsRefused)
{
    QTemporaryDir dir;
    OpenFont cjk = openCopy(fontfile_test::fontOrFail("NotoSansCJK-Regular.ttc"), dir);
    ASSERT_TRUE(cjk.file);
    ASSERT_EQ(cjk.file->glyphCount(0), 65535);
    QZEBffXNode file = fileHandle(cjk);
    EXPECT_EQ(CopyGlyph(file, 0, file, 0, 100, -1, 0, true, false).toStdString(),
              "cannot append GID 100: the target font would have more than 65535 glyphs");
    EXPECT_FALSE(cjk.file->changedFlag);
}

TEST(GlyphCopy, ACodeWiderThanASubtablesFormatIsNotCutToItsLowBits)
{
    QTemporaryDir dir;
    OpenFont target = openCopy(fontfile_test::fontOrFail("LiberationSans-Regular.ttf"), dir);
    QZEBffXNode file = fileHandle(target);
    const QByteArray before = cmapOf(target.path, "F600 1F600");
    MessageCapture messages;
    EXPECT_EQ(SetUnicodeCmapCode(file, 0, 0x1F600, 36).toStdString(), "");
    EXPECT_TRUE(messages.contains("[NOTE] Code 0x1f600 does not fit the 'cmap' subtable 0 of format 4: not mapped there."))
        << messages.lines().join("\n").toStdString();
    target.file->store();
    EXPECT_EQ(cmapOf(target.path, "F600 1F600").toStdString(), before.toStdString());
}

TEST(GlyphCopy, CompositesThatReferToThemselvesAreRefused)
{
    // Aacute (131) uses Aring (135), which uses Aacute again.
    QTemporaryDir fixtures, dir;
    const QString cyclic = fixtures.filePath("cyclic.ttf");
    int code = -1;
    run(python(), {sourceFile("tests/featuretools/make_cyclic.py"), fontfile_test::fontOrFail("DejaVuSans.ttf"), cyclic},
        &code);
    ASSERT_EQ(code, 0);
    OpenFont source = openCopy(cyclic, dir);
    OpenFont target = openCopy(fontfile_test::fontOrFail("LiberationSans-Regular.ttf"), dir);
    ASSERT_TRUE(source.file && target.file);
    EXPECT_EQ(CopyGlyph(fileHandle(source), 0, fileHandle(target), 0, 131, -1, 0, true, false).toStdString(),
              "cannot copy GID 131: its components refer back to it");
    // Within the font, superseding a glyph of the cycle is refused too.
    QZEBffXNode file = fileHandle(source);
    EXPECT_EQ(CopyGlyph(file, 0, file, 0, 131, 36, 0, true, false).toStdString(),
              "cannot copy GID 131: its components refer back to it");
    EXPECT_FALSE(target.file->changedFlag || source.file->changedFlag);
}
