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
    return runPython({QStringLiteral("-c"), script, path, recalculated ? "1" : "0"});
}

// The same for a CFF font: 'hhea' and the 'head' box, which fontTools
// takes from the CFF's font box.
QByteArray cffFontWideValues(const QString& path, bool recalculated)
{
    const QString script = QStringLiteral(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1])\n"
        "h, hh = f['head'], f['hhea']\n"
        "box = [h.xMin, h.yMin, h.xMax, h.yMax]\n"
        "if sys.argv[2] == '1':\n"
        "    hh.recalc(f)\n"
        "    top = f['CFF '].cff.topDictIndex[0]\n"
        "    top.recalcFontBBox()\n"
        "    box = [int(round(v)) for v in top.FontBBox]\n"
        "print(f['maxp'].numGlyphs, box, hh.advanceWidthMax, hh.minLeftSideBearing, hh.minRightSideBearing,\n"
        "      hh.xMaxExtent)\n");
    return runPython({QStringLiteral("-c"), script, path, recalculated ? "1" : "0"});
}

QByteArray cmapOf(const QString& path, const char* codes)
{
    const QString script = QStringLiteral(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1])\n"
        "for t in f['cmap'].tables:\n"
        "    print(t.platformID, t.platEncID, t.format, [f.getGlyphID(t.cmap[int(c, 16)]) if int(c, 16) in t.cmap else None\n"
        "                                          for c in sys.argv[2].split()])\n");
    return runPython({QStringLiteral("-c"), script, path, QString::fromLatin1(codes)});
}

QZEBffXNode fileHandle(OpenFont& font)
{
    return QZEBffXNode(font.file.get());
}

// A small font made by fontTools for a case no installed font shows; the
// path is empty when it could not be made.
QString madeFont(const char* kind, const QTemporaryDir& dir, const char* name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    int code = -1;
    runPython({sourceFile("tests/featuretools/make_glyphcopy_fixture.py"), QString::fromLatin1(kind), path},
        &code);
    return code == 0 && QFileInfo::exists(path) ? path : QString();
}

QByteArray glyphNamesOf(const QString& path, unsigned first)
{
    const QString script = QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                          "print(TTFont(sys.argv[1]).getGlyphOrder()[int(sys.argv[2]):])\n");
    return runPython({QStringLiteral("-c"), script, path, QString::number(first)});
}

// Whether OTS accepts the font as a browser would load it (true where OTS
// is not installed: the other readers still check the font).
bool otsAccepts(const QString& path)
{
    const QString ots = QStringLiteral("/usr/bin/ots-sanitize");
    if (!QFileInfo::exists(ots))
        return true;
    int code = -1;
    run(ots, {path}, &code);
    return code == 0;
}

const char* const kHeros = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf";
const char* const kTermes = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf";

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
    EXPECT_EQ(CopyGlyph(fileHandle(source), 0, fileHandle(target), 0, 135, -1, 0, true, true).toStdString(), "");
    EXPECT_EQ(unsigned(target.file->glyphCount(0)), before + 4);
    target.file->store();
    ASSERT_EQ(target.file->lastWriteStatus(), SFNT_OK);

    EXPECT_TRUE(otsAccepts(target.path));
    EXPECT_TRUE(draw(target.path, before) == draw(sourcePath, 135));
    EXPECT_TRUE(draw(target.path, before + 1) == draw(sourcePath, 5923));
    EXPECT_TRUE(draw(target.path, before + 2) == draw(sourcePath, 444));
    // The names come along; a name the target has already gets a variant
    // suffix, as it does when the same glyph is appended again.
    EXPECT_EQ(glyphNamesOf(target.path, before).trimmed().toStdString(), "['Aring.1', 'Acute', 'Aringacute.1', 'Aring.2']");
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
    if (!QFileInfo::exists(kHeros) || !QFileInfo::exists(kTermes))
        GTEST_SKIP() << "TeX Gyre is not installed";
    QTemporaryDir dir;
    OpenFont source = openCopy(kHeros, dir);
    OpenFont target = openCopy(kTermes, dir);
    ASSERT_TRUE(source.file && target.file);
    const unsigned before = unsigned(target.file->glyphCount(0));
    // Appended with a code, and over the target's glyph 40.
    EXPECT_EQ(CopyGlyph(fileHandle(source), 0, fileHandle(target), 0, 128, -1, 0xE000, true, true).toStdString(), "");
    const QByteArray name40(target.main()->glyphName(40));
    EXPECT_EQ(CopyGlyph(fileHandle(source), 0, fileHandle(target), 0, 36, 40, 0, true, true).toStdString(), "");
    EXPECT_EQ(unsigned(target.file->glyphCount(0)), before + 1);
    target.file->store();
    ASSERT_EQ(target.file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(otsAccepts(target.path));
    EXPECT_TRUE(draw(target.path, before) == draw(QString::fromLatin1(kHeros), 128));
    EXPECT_TRUE(draw(target.path, 40) == draw(QString::fromLatin1(kHeros), 36));
    // An appended glyph is named by its index, a superseded one keeps its name.
    EXPECT_EQ(glyphNamesOf(target.path, before).trimmed().toStdString(), "['GID" + std::to_string(before) + "']");
    EXPECT_TRUE(glyphNamesOf(target.path, 40).startsWith("['" + name40 + "', "));
    const QByteArray stored = cffFontWideValues(target.path, false);
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.toStdString(), cffFontWideValues(target.path, true).toStdString());
    const QByteArray cmap = cmapOf(target.path, "E000");
    const QByteArray mapped = "[" + QByteArray::number(before) + "]";
    EXPECT_TRUE(cmap.contains("3 1 4 " + mapped)) << cmap.toStdString();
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
              "cannot copy GID 100: the target font would have more than 65535 glyphs");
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

    // A font with full-repertoire subtables gets the code there, and only
    // there: U+FFFD, the code's low 16 bits, keeps its own glyph.
    OpenFont full = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    QZEBffXNode fullFile = fileHandle(full);
    const QByteArray replacement = QByteArray::number(full.main()->glyphOfCode(0xFFFD));
    EXPECT_EQ(SetUnicodeCmapCode(fullFile, 0, 0x10FFFD, 36).toStdString(), "");
    full.file->store();
    const QByteArray cmap = cmapOf(full.path, "FFFD 10FFFD");
    for (const char* subtable : {"0 4 12 ", "3 10 12 "})
        EXPECT_TRUE(cmap.contains(subtable + ("[" + replacement + ", 36]"))) << cmap.toStdString();
    for (const char* subtable : {"0 3 4 ", "3 1 4 "})
        EXPECT_TRUE(cmap.contains(subtable + ("[" + replacement + ", None]"))) << cmap.toStdString();
}

namespace {

// Every mapping of every subtable as fontTools reads it: "platform encoding
// format [(code, glyph), ...]" per line.
QByteArray allMappingsOf(const QString& path)
{
    const QString script = QStringLiteral(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1])\n"
        "for t in f['cmap'].tables:\n"
        "    print(t.platformID, t.platEncID, t.format, sorted((c, f.getGlyphID(g)) for c, g in t.cmap.items()))\n");
    return runPython({QStringLiteral("-c"), script, path});
}

} // namespace

TEST(GlyphCopy, AnAddedCodeKeepsEveryMappingOfEverySubtable)
{
    QTemporaryDir made;
    QTemporaryDir dir;
    const QString source = madeFont("topcodes", made, "topcodes.ttf");
    ASSERT_FALSE(source.isEmpty());
    OpenFont target = openCopy(source, dir);
    ASSERT_TRUE(target.file);
    QZEBffXNode file = fileHandle(target);
    // The last row of each subtable is its highest code: U+FFE5 in format 4,
    // U+20001 in format 12. New codes below, between and above them.
    const QByteArray bmp = "[(65, 1), (66, 2), (67, 6), (20013, 6), (65509, 3)]";
    const QByteArray full = "[(65, 1), (66, 2), (67, 6), (20013, 6), (65509, 3), (131072, 4), (131073, 5), (131074, 6)]";
    for (unsigned code : {0x43u, 0x4E2Du, 0x20002u})
        EXPECT_EQ(SetUnicodeCmapCode(file, 0, code, 6).toStdString(), "");
    target.file->store();
    EXPECT_EQ(allMappingsOf(target.path).toStdString(),
              ("0 3 4 " + bmp + "\n3 1 4 " + bmp + "\n3 10 12 " + full + "\n").toStdString());
    EXPECT_TRUE(otsAccepts(target.path));
}

TEST(GlyphCopy, CompositesThatReferToThemselvesAreRefused)
{
    QTemporaryDir made;
    QTemporaryDir dir;
    const QString cyclicPath = madeFont("cyclic", made, "cyclic.ttf");
    ASSERT_FALSE(cyclicPath.isEmpty());
    OpenFont cyclic = openCopy(cyclicPath, dir);
    OpenFont target = openCopy(fontfile_test::fontOrFail("LiberationSans-Regular.ttf"), dir);
    ASSERT_TRUE(cyclic.file && target.file);
    QZEBffXNode from = fileHandle(cyclic);
    QZEBffXNode to = fileHandle(target);
    // loopA (2) = box (1) + loopB (3), loopB = loopA; ring (4) = ring.
    EXPECT_EQ(CopyGlyph(from, 0, to, 0, 2, -1, 0, true, true).toStdString(),
              "cannot copy GID 2: its components refer back to it");
    EXPECT_EQ(CopyGlyph(from, 0, to, 0, 4, -1, 0, true, true).toStdString(),
              "cannot copy GID 4: its components refer back to it");
    // Refused before anything changed: no component went in.
    EXPECT_FALSE(target.file->changedFlag);
    // The simple glyph still copies, and the target stays a sound font.
    const unsigned count = unsigned(target.file->glyphCount(0));
    EXPECT_EQ(CopyGlyph(from, 0, to, 0, 1, -1, 0, true, true).toStdString(), "");
    EXPECT_EQ(unsigned(target.file->glyphCount(0)), count + 1);
    target.file->store();
    ASSERT_EQ(target.file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(draw(target.path, count) == draw(cyclicPath, 1));

    // Within the font no glyph of a cycle may be superseded by another, and
    // recomputing the font-wide values of such a font comes to an end.
    EXPECT_EQ(CopyGlyph(from, 0, from, 0, 3, 2, 0, true, true).toStdString(),
              "cannot copy GID 3 to GID 2 which is a component of GID 3");
    EXPECT_EQ(CopyGlyph(from, 0, from, 0, 1, 0, 0, false, true).toStdString(), "");
}

TEST(GlyphCopy, ALongCffGlyphNameCopiesWithoutHarm)
{
    if (!QFileInfo::exists(kTermes))
        GTEST_SKIP() << "TeX Gyre is not installed";
    QTemporaryDir made;
    QTemporaryDir dir;
    const QString longPath = madeFont("longname", made, "longname.otf");
    ASSERT_FALSE(longPath.isEmpty());
    OpenFont longName = openCopy(longPath, dir);
    OpenFont termes = openCopy(kTermes, dir);
    ASSERT_TRUE(longName.file && termes.file);
    const QString name = QString::fromLatin1(longName.main()->glyphName(2));
    ASSERT_EQ(name.size(), 301);
    QZEBffXNode from = fileHandle(longName);
    QZEBffXNode to = fileHandle(termes);
    const unsigned before = unsigned(termes.file->glyphCount(0));
    // The glyph with the 300-character name into Termes, within its own font,
    // and a Termes glyph over it, which keeps the long name.
    EXPECT_EQ(CopyGlyph(from, 0, to, 0, 2, -1, 0, true, true).toStdString(), "");
    EXPECT_EQ(CopyGlyph(from, 0, from, 0, 2, -1, 0, true, true).toStdString(), "");
    EXPECT_EQ(CopyGlyph(to, 0, from, 0, 36, 2, 0, true, true).toStdString(), "");
    EXPECT_EQ(QString::fromLatin1(longName.main()->glyphName(2)), name);
    longName.file->store();
    termes.file->store();
    ASSERT_EQ(longName.file->lastWriteStatus(), SFNT_OK);
    ASSERT_EQ(termes.file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(draw(termes.path, before) == draw(longPath, 2));
    EXPECT_TRUE(draw(longName.path, 3) == draw(longPath, 2));
    EXPECT_TRUE(draw(longName.path, 2) == draw(QString::fromLatin1(kTermes), 36));
    EXPECT_TRUE(glyphNamesOf(longName.path, 2).startsWith("['" + name.toLatin1() + "', "));
}

TEST(GlyphCopy, ACompositeWhoseComponentsWouldPassTheGlyphLimitIsRefusedWhole)
{
    QTemporaryDir made;
    QTemporaryDir dir;
    const QString crowdedPath = madeFont("crowded", made, "crowded.ttf");
    ASSERT_FALSE(crowdedPath.isEmpty());
    OpenFont crowded = openCopy(crowdedPath, dir);
    OpenFont source = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    ASSERT_TRUE(crowded.file && source.file);
    ASSERT_EQ(crowded.file->glyphCount(0), 65533);
    QZEBffXNode from = fileHandle(source);
    QZEBffXNode to = fileHandle(crowded);
    // Aringacute (444) brings its two components: three glyphs, one too many,
    // appended or over glyph 1 once 'A' has taken one more place.
    EXPECT_EQ(CopyGlyph(from, 0, to, 0, 444, -1, 0, true, true).toStdString(),
              "cannot copy GID 444: the target font would have more than 65535 glyphs");
    EXPECT_FALSE(crowded.file->changedFlag);
    EXPECT_EQ(CopyGlyph(from, 0, to, 0, 36, -1, 0, true, true).toStdString(), "");
    EXPECT_EQ(CopyGlyph(from, 0, to, 0, 444, 1, 0, true, true).toStdString(),
              "cannot copy GID 444: the target font would have more than 65535 glyphs");
    EXPECT_EQ(crowded.file->glyphCount(0), 65534);
}

TEST(GlyphCopy, ANameOfTheLongestLengthAppendedAgainKeepsToThatLength)
{
    QTemporaryDir made;
    QTemporaryDir dir;
    const QString path = madeFont("longttf", made, "longttf.ttf");
    ASSERT_FALSE(path.isEmpty());
    OpenFont font = openCopy(path, dir);
    ASSERT_TRUE(font.file);
    const QByteArray name(font.main()->glyphName(1));
    ASSERT_EQ(name.size(), 255);
    QZEBffXNode file = fileHandle(font);
    EXPECT_EQ(CopyGlyph(file, 0, file, 0, 1, -1, 0, true, true).toStdString(), "");
    EXPECT_EQ(CopyGlyph(file, 0, file, 0, 1, -1, 0, true, true).toStdString(), "");
    font.file->store();
    ASSERT_EQ(font.file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(otsAccepts(font.path));
    const QByteArray stem = name.left(253);
    EXPECT_EQ(glyphNamesOf(font.path, 1).trimmed().toStdString(),
              ("['" + name + "', '" + stem + ".1', '" + stem + ".2']").toStdString());
    EXPECT_TRUE(draw(font.path, 3) == draw(path, 1));
}

TEST(GlyphCopy, CompositesNestedBeyondTheLimitAreRefused)
{
    QTemporaryDir made;
    QTemporaryDir dir;
    const QString deepPath = madeFont("deep", made, "deep.ttf");
    ASSERT_FALSE(deepPath.isEmpty());
    OpenFont deep = openCopy(deepPath, dir);
    OpenFont target = openCopy(fontfile_test::fontOrFail("LiberationSans-Regular.ttf"), dir);
    ASSERT_TRUE(deep.file && target.file);
    QZEBffXNode from = fileHandle(deep);
    QZEBffXNode to = fileHandle(target);
    const unsigned before = unsigned(target.file->glyphCount(0));
    // d20 (21) nests 20 levels and arrives with its 20 parts; d40 (41) nests 40.
    EXPECT_EQ(CopyGlyph(from, 0, to, 0, 21, -1, 0, true, true).toStdString(), "");
    EXPECT_EQ(unsigned(target.file->glyphCount(0)), before + 21);
    EXPECT_EQ(CopyGlyph(from, 0, to, 0, 41, -1, 0, true, true).toStdString(),
              "cannot copy GID 41: its components nest deeper than 32 levels");
    EXPECT_EQ(unsigned(target.file->glyphCount(0)), before + 21); // nothing of d40 went in
    target.file->store();
    ASSERT_EQ(target.file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(draw(target.path, before + 20) == draw(deepPath, 21));
}

TEST(GlyphCopy, SupersedingWithACyclicCompositeNamesTheCycle)
{
    // Aacute (131) uses Aring (135), which uses Aacute again.
    QTemporaryDir fixtures, dir;
    const QString cyclic = fixtures.filePath("cyclic.ttf");
    int code = -1;
    runPython({sourceFile("tests/featuretools/make_cyclic.py"), fontfile_test::fontOrFail("DejaVuSans.ttf"), cyclic},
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

// The target is the second font of a collection whose fonts share their
// glyph and metric tables: the appended glyphs give it tables of its own
// with the new count, and the first font keeps its tables.
TEST(GlyphCopy, AGlyphAppendedToAFontOfASharedCollectionIsSavedForThatFontAlone)
{
    QTemporaryDir dir;
    const QString sourcePath = fontfile_test::fontOrFail("DejaVuSans.ttf");
    const QString script = sourceFile("tests/support/shared_collection.py");
    QTemporaryDir makeDir;
    const QString made = makeDir.filePath(QStringLiteral("shared.ttc"));
    int code = -1;
    runPython({script, QStringLiteral("make"), sourcePath, made}, &code);
    ASSERT_EQ(code, 0) << "the collection could not be made with fontTools";
    OpenFont source = openCopy(sourcePath, dir);
    OpenFont target = openCopy(made, dir);
    ASSERT_TRUE(source.file && target.file);
    const unsigned before = unsigned(target.file->glyphCount(1));
    // Aringacute (444) = Aring (135) + Acute (5923): three glyphs appended.
    EXPECT_EQ(CopyGlyph(fileHandle(source), 0, fileHandle(target), 1, 444, -1, 0xE000, true, true).toStdString(), "");
    EXPECT_EQ(unsigned(target.file->glyphCount(1)), before + 3);
    EXPECT_EQ(unsigned(target.file->glyphCount(0)), before);
    target.file->store();
    ASSERT_EQ(target.file->lastWriteStatus(), SFNT_OK);

    const QByteArray report = runPython({script, QStringLiteral("check"), target.path, QString::number(before),
                                             QString::number(before + 3)},
                                  &code);
    EXPECT_EQ(code, 0) << report.toStdString();
    for (const char* index : {"0", "1"}) {
        run(QStringLiteral("ots-sanitize"), {target.path, dir.filePath(QStringLiteral("ots.ttf")), index}, &code);
        EXPECT_EQ(code, 0) << "font " << index;
    }
    auto reopened = fontfile_test::open(target.path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(unsigned(reopened->glyphCount(1)), before + 3);
    EXPECT_EQ(unsigned(reopened->glyphCount(0)), before);
}
