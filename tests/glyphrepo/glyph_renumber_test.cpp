// Removing and inserting glyph rows renumbers every other table that names
// glyphs: after a freshly opened font loses (or gains) rows, each code maps
// to the glyph it mapped to before and each lookup keeps its glyphs (checked
// by name with fontTools, and by OTS); a table that cannot follow refuses the
// change, names itself, and the font stays as it was.
#include "glyf_fixtures.h"
#include "tables/metric_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/kgl_repository.h"
#include "sfnt/sfnt_basetab.h"
#include "sfnt/sfnt_renumber.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <string>

using namespace tables_test;
using vorna::test::Bytes;
using vorna::test::MessageCapture;
using vorna::test::SfntBuilder;

namespace {

std::unique_ptr<OpenFont> openCopy(const QString& path)
{
    registerTableNodes();
    registerGlyphRepositoryNodes();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray all = source.readAll();
    return std::make_unique<OpenFont>(std::vector<uint8_t>(all.begin(), all.end()),
                                      qPrintable("font." + QFileInfo(path).suffix()));
}

QZEBffList* glyphList(QZEBffOTF* file)
{
    auto* list = qobject_cast<QZEBffList*>(file->findNode("/OTF/glyf/List"));
    return list ? list : qobject_cast<QZEBffList*>(file->findNode("/OTF/CFF /GlyphInfo"));
}

// "ok", or what the comparison of the saved font with the original found.
std::string renumberCheck(const QString& original, const QString& saved, const char* mode, unsigned a, unsigned b,
                          unsigned pasted = 0)
{
    const std::string script = vorna::test::sourcePath("tests/glyphrepo/renumber_check.py");
    const std::string command = pythonWithFontTools() + " '" + script + "' '" + original.toStdString() + "' '" +
                                saved.toStdString() + "' " + mode + " " + std::to_string(a) + " " +
                                std::to_string(b) + (pasted ? " " + std::to_string(pasted) : std::string()) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<failed>";
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

void expectSanitized(const QString& path)
{
    if (std::system("command -v ots-sanitize >/dev/null 2>&1") != 0)
        return;
    const std::string ots = "ots-sanitize '" + path.toStdString() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(ots.c_str()), 0) << "OTS rejects the saved font";
}

bool anyLineHas(const MessageCapture& capture, const QString& text)
{
    for (const QString& line : capture.lines())
        if (line.contains(text))
            return true;
    return false;
}

struct RealCase {
    const char* label;
    const char* path;
    unsigned first, last;  // glyphs no other glyph's rule produces
};

// Glyphs near the start, so that almost every glyph moves: codes, class
// definitions, coverages with their parallel records, ligatures, contexts,
// 'kern' pairs and 'MATH' values all follow.
const RealCase kRemovals[] = {
    {"NotoSansArabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 1, 3},
    {"NotoNaskhArabic", "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf", 185, 187},
    {"DejaVuSerif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 1, 3},
    // A name-keyed CFF font: the charset and the Encoding follow too.
    {"TeXGyreHeros", "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf", 1, 3},
};

class RealFontRenumber : public ::testing::TestWithParam<RealCase>
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QString::fromLatin1(GetParam().path)))
            GTEST_SKIP() << GetParam().path << " is not installed";
        font = openCopy(QString::fromLatin1(GetParam().path));
        ASSERT_TRUE(font && font->file);
        list = glyphList(font->file.get());
        ASSERT_NE(list, nullptr);
    }

    std::unique_ptr<OpenFont> font;
    QZEBffList* list = nullptr;
};

} // namespace

TEST_P(RealFontRenumber, RemovedRowsLeaveEveryCodeAndLookupOnItsGlyphs)
{
    const RealCase& c = GetParam();
    const unsigned count = list->count();
    MessageCapture capture;
    list->remove(QZEBffSelection(list->nodePath().constData(), c.first, c.last), 1, true);
    ASSERT_EQ(font->file->glyphCount(0), int(count - (c.last - c.first + 1))) << capture.lines().join('\n').toStdString();
    EXPECT_FALSE(anyLineHas(capture, "[ERROR]")) << capture.lines().join('\n').toStdString();
    font->save();

    SKIP_WITHOUT_FONTTOOLS();
    EXPECT_EQ(renumberCheck(QString::fromLatin1(c.path), font->path, "remove", c.first, c.last), "ok");
    expectSanitized(font->path);
}

TEST_P(RealFontRenumber, DuplicatedRowsShiftEveryLaterGlyph)
{
    // Growing the list by two rows copies them in right behind themselves:
    // every later glyph moves up by two, and the copies draw as their
    // originals.
    const RealCase& c = GetParam();
    const unsigned count = list->count();
    MessageCapture capture;
    list->grow(QZEBffSelection(list->nodePath().constData(), c.first, c.first + 1), 1, true);
    ASSERT_EQ(font->file->glyphCount(0), int(count + 2)) << capture.lines().join('\n').toStdString();
    font->save();

    SKIP_WITHOUT_FONTTOOLS();
    EXPECT_EQ(renumberCheck(QString::fromLatin1(c.path), font->path, "grow", c.first + 2, 2), "ok");
    expectSanitized(font->path);
}

INSTANTIATE_TEST_SUITE_P(Fonts, RealFontRenumber, ::testing::ValuesIn(kRemovals),
                         [](const ::testing::TestParamInfo<RealCase>& info) { return std::string(info.param.label); });

TEST(RealFontRenumberGrow, CopiedCompositesKeepTheirComponents)
{
    // Glyph 12 of Noto Sans Devanagari (iideva) is a composite of glyph 11
    // and of the reph, glyph 181, behind the rows grown: the copy of 12
    // names the reph at its new place, as the original does.
    const QString path = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf");
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "Noto Sans Devanagari is not installed";
    auto font = openCopy(path);
    ASSERT_TRUE(font && font->file);
    QZEBffList* list = glyphList(font->file.get());
    ASSERT_NE(list, nullptr);
    const int count = font->file->glyphCount(0);
    MessageCapture capture;
    font->file->grow(QZEBffSelection(list->nodePath().constData(), 10, 12), 1, true);
    ASSERT_EQ(font->file->glyphCount(0), count + 3) << capture.lines().join('\n').toStdString();
    font->save();

    SKIP_WITHOUT_FONTTOOLS();
    EXPECT_EQ(renumberCheck(path, font->path, "grow", 13, 3), "ok");
    EXPECT_EQ(fontTools(font->path, "[c.glyphName for c in f['glyf'][f.getGlyphName(15)].components]"),
              "['ideva', 'rephdeva']");
    expectSanitized(font->path);
}

TEST(RealFontRenumberRefusal, ARefusedChangeToACffFontLeavesItsFileAsItWas)
{
    // Glyph 17 of Linux Libertine is what a 'GSUB' rule turns another glyph
    // into. The refused removal marks nothing changed, so a later save does
    // not rewrite the 'CFF ' table (which the writer would store without
    // the font's subroutines, half as large again).
    const char* const libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
    if (!QFileInfo::exists(QString::fromLatin1(libertine)))
        GTEST_SKIP() << "Linux Libertine is not installed";
    auto font = openCopy(QString::fromLatin1(libertine));
    ASSERT_TRUE(font && font->file);
    QZEBffList* list = glyphList(font->file.get());
    ASSERT_NE(list, nullptr);
    const int count = font->file->glyphCount(0);
    MessageCapture capture;
    font->file->remove(QZEBffSelection(list->nodePath().constData(), 17, 17), 1, true);
    EXPECT_TRUE(anyLineHas(capture, "[ERROR] Cannot remove glyphs 17 - 17: the 'GSUB' table"))
        << capture.lines().join('\n').toStdString();
    EXPECT_EQ(font->file->glyphCount(0), count);
    EXPECT_FALSE(font->file->changedFlag);
    font->save();
    for (const char* tag : {"CFF ", "hmtx", "hhea", "maxp", "cmap", "GSUB", "post"})
        EXPECT_EQ(tableBytes(font->path, tag), tableBytes(QString::fromLatin1(libertine), tag)) << tag;
}

TEST(RealFontRenumberRefusal, RemovingAGlyphAnotherGlyphTurnsIntoIsRefusedAndChangesNothing)
{
    // Glyphs 8 - 10 of Noto Naskh Arabic (final hamza-alef and its
    // ligature form, hamza-below alef) are what other glyphs' rules turn
    // into: without them those rules cannot be expressed.
    const QString path = QStringLiteral("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf");
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "Noto Naskh Arabic is not installed";
    auto font = openCopy(path);
    ASSERT_TRUE(font && font->file);
    QZEBffOTFMainNode* main = font->file->mainNode(0);
    QZEBffList* list = glyphList(font->file.get());
    ASSERT_TRUE(main && list);
    const unsigned count = list->count();
    const int alef = main->glyphOfCode(0x627);
    const int hamzaBelow = main->glyphOfCode(0x625);
    ASSERT_EQ(hamzaBelow, 10);

    MessageCapture capture;
    list->remove(QZEBffSelection(list->nodePath().constData(), 8, 10), 1, true);
    EXPECT_TRUE(anyLineHas(capture, "[ERROR] Cannot remove glyphs 8 - 10: the 'GSUB' table substitutes glyph"))
        << capture.lines().join('\n').toStdString();
    EXPECT_EQ(font->file->glyphCount(0), int(count));
    EXPECT_EQ(main->glyphOfCode(0x627), alef);
    EXPECT_EQ(main->glyphOfCode(0x625), hamzaBelow);
    // Nothing was renumbered behind the refusal.
    font->save();
    for (const char* tag : {"cmap", "GDEF", "GSUB", "GPOS"})
        EXPECT_EQ(tableBytes(font->path, tag), tableBytes(path, tag)) << tag;
}

namespace {

struct ReplaceCase {
    const char* label;
    const char* target;
    const char* source;
    char code;          // of the first replaced glyph and of the first copied one
    unsigned replaced;  // rows of the target from that glyph on
    unsigned pasted;    // rows of the source from that glyph on
};

// The glyph copy tool's way of superseding a glyph: the source font's glyph
// pasted over the target's glyph of the same code (same name, another
// outline). With fewer pasted rows than replaced the target's next glyph
// goes; with more, the source's next glyph is inserted behind the place.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const kHeros = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf";
const char* const kTermes = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf";
const ReplaceCase kReplacements[] = {
    {"DejaVuSansOne", kDejaVuSans, kDejaVuSerif, 'A', 1, 1},
    // 'Z' and 'bracketleft', which no composite uses.
    {"DejaVuSansFewer", kDejaVuSans, kDejaVuSerif, 'Z', 2, 1},
    {"DejaVuSansMore", kDejaVuSans, kDejaVuSerif, 'A', 1, 2},
    {"TeXGyreHerosOne", kHeros, kTermes, 'A', 1, 1},
    {"TeXGyreHerosFewer", kHeros, kTermes, 'A', 2, 1},
    {"TeXGyreHerosMore", kHeros, kTermes, 'A', 1, 2},
};

// A code whose glyph comes after every replaced one in both fonts.
constexpr char kLaterCode = '~';

struct ReplaceFonts {
    std::unique_ptr<OpenFont> target, source;
    QZEBffOTFMainNode* main = nullptr;
    QZEBffList* list = nullptr;
    QZEBffList* from = nullptr;
    QZEBClipboard clipboard;

    // Copies count rows of the source from its glyph of code on.
    bool open(const char* targetPath, const char* sourcePath, char code, unsigned count)
    {
        target = openCopy(QString::fromLatin1(targetPath));
        source = openCopy(QString::fromLatin1(sourcePath));
        if (!target || !target->file || !source || !source->file)
            return false;
        main = target->file->mainNode(0);
        list = glyphList(target->file.get());
        from = glyphList(source->file.get());
        const int copied = source->file->mainNode(0)->glyphOfCode(uint32_t(uint8_t(code)));
        return main && list && from && copied > 0 &&
               from->copy(&clipboard,
                          QZEBffSelection(from->nodePath().constData(), unsigned(copied), copied + count - 1));
    }
    void pasteOver(unsigned first, unsigned last)
    {
        list->paste(&clipboard, QZEBffSelection(list->nodePath().constData(), first, last), 1, true);
    }
};

bool installed(std::initializer_list<const char*> paths)
{
    for (const char* path : paths)
        if (!QFileInfo::exists(QString::fromLatin1(path)))
            return false;
    return true;
}

class RealFontReplace : public ::testing::TestWithParam<ReplaceCase>
{
};

} // namespace

TEST_P(RealFontReplace, PastedGlyphsTakeThePlacesOfTheReplacedOnes)
{
    const ReplaceCase& c = GetParam();
    if (!installed({c.target, c.source}))
        GTEST_SKIP() << "the fonts are not installed";
    ReplaceFonts fonts;
    ASSERT_TRUE(fonts.open(c.target, c.source, c.code, c.pasted));
    const int place = fonts.main->glyphOfCode(uint32_t(uint8_t(c.code)));
    ASSERT_GT(place, 0);
    const unsigned first = unsigned(place);
    const unsigned last = first + c.replaced - 1;
    const int count = fonts.target->file->glyphCount(0);
    const int later = fonts.main->glyphOfCode(uint32_t(kLaterCode));
    ASSERT_GT(later, int(last));
    const int shift = int(c.pasted) - int(c.replaced);

    MessageCapture capture;
    fonts.pasteOver(first, last);
    const std::string messages = capture.lines().join('\n').toStdString();
    ASSERT_EQ(fonts.target->file->glyphCount(0), count + shift) << messages;
    EXPECT_FALSE(anyLineHas(capture, "[ERROR]")) << messages;
    EXPECT_EQ(fonts.main->glyphOfCode(uint32_t(uint8_t(c.code))), place)
        << "the pasted glyph keeps the replaced glyph's code";
    EXPECT_EQ(fonts.main->glyphOfCode(uint32_t(kLaterCode)), later + shift);
    fonts.target->save();

    SKIP_WITHOUT_FONTTOOLS();
    EXPECT_EQ(renumberCheck(QString::fromLatin1(c.target), fonts.target->path, "replace", first, last, c.pasted),
              "ok");
    expectSanitized(fonts.target->path);
}

TEST(RealFontReplaceRefusal, ReplacedGlyphLeftOverThatAComponentUsesIsRefusedAndChangesNothing)
{
    // DejaVu Sans's 'B' is a component of other glyphs: pasting one glyph
    // over 'A' and 'B' would remove it.
    if (!installed({kDejaVuSans, kDejaVuSerif}))
        GTEST_SKIP() << "the fonts are not installed";
    ReplaceFonts fonts;
    ASSERT_TRUE(fonts.open(kDejaVuSans, kDejaVuSerif, 'A', 1));
    const int a = fonts.main->glyphOfCode('A');
    const int b = fonts.main->glyphOfCode('B');
    ASSERT_EQ(b, a + 1);
    const int count = fonts.target->file->glyphCount(0);

    MessageCapture capture;
    fonts.pasteOver(unsigned(a), unsigned(b));
    EXPECT_TRUE(anyLineHas(capture, QStringLiteral("[ERROR] Cannot remove glyph %1 because glyph").arg(b)))
        << capture.lines().join('\n').toStdString();
    EXPECT_EQ(fonts.target->file->glyphCount(0), count);
    EXPECT_EQ(fonts.main->glyphOfCode('A'), a);
    EXPECT_EQ(fonts.main->glyphOfCode('B'), b);
    EXPECT_FALSE(fonts.target->file->changedFlag);
    fonts.target->save();
    const QString original = QString::fromLatin1(kDejaVuSans);
    for (const char* tag : {"cmap", "GDEF", "GSUB", "GPOS", "kern", "hmtx", "glyf"})
        EXPECT_EQ(tableBytes(fonts.target->path, tag), tableBytes(original, tag)) << tag;
}

TEST(RealFontReplaceCff, PastedGlyphsWhoseNamesAreTakenGetFreeNames)
{
    // Three glyphs of TeX Gyre Pagella (Z, bracketleft, backslash) pasted
    // over Linux Libertine's Z: the two left over go in ahead of the
    // target's own bracketleft and backslash. A name-keyed CFF font names
    // its glyphs once; with two glyphs of one name its Encoding could not
    // say which one a code means, and the save wrote supplements that OTS
    // and fontTools refuse.
    const char* const libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
    const char* const pagella = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyrepagella-regular.otf";
    if (!installed({libertine, pagella}))
        GTEST_SKIP() << "the fonts are not installed";
    ReplaceFonts fonts;
    ASSERT_TRUE(fonts.open(libertine, pagella, 'Z', 3));
    const int place = fonts.main->glyphOfCode('Z');
    ASSERT_GT(place, 0);
    const int count = fonts.target->file->glyphCount(0);
    MessageCapture capture;
    fonts.pasteOver(unsigned(place), unsigned(place));
    ASSERT_EQ(fonts.target->file->glyphCount(0), count + 2) << capture.lines().join('\n').toStdString();
    EXPECT_FALSE(anyLineHas(capture, "[ERROR]")) << capture.lines().join('\n').toStdString();
    fonts.target->save();

    SKIP_WITHOUT_FONTTOOLS();
    EXPECT_EQ(fontTools(fonts.target->path, "f.getGlyphOrder()[" + std::to_string(place) + ":" +
                                                std::to_string(place + 5) + "]"),
              "['Z', 'bracketleft.1', 'backslash.1', 'bracketleft', 'backslash']");
    EXPECT_EQ(renumberCheck(QString::fromLatin1(libertine), fonts.target->path, "replace", unsigned(place),
                            unsigned(place), 3),
              "ok");
    expectSanitized(fonts.target->path);
}

INSTANTIATE_TEST_SUITE_P(Fonts, RealFontReplace, ::testing::ValuesIn(kReplacements),
                         [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.label); });

namespace {

// A dingbats font (make_dingbat_cff.py): 200 glyphs under a custom Encoding
// of format 0, one glyph in the middle without a code. Rows changed near the
// start move nearly every coded glyph; the Encoding saved must say the same
// codes in a form fontTools and OTS read (they refuse supplements) and that
// reads back into the same codes here.
QString dingbatFont()
{
    static const QString path = [] {
        const QString out = QDir::temp().filePath(QStringLiteral("dingbats-%1.otf").arg(QCoreApplication::applicationPid()));
        const std::string command = pythonWithFontTools() + " '" +
                                    vorna::test::sourcePath("tests/glyphrepo/make_dingbat_cff.py") + "' '" +
                                    out.toStdString() + "'";
        return std::system(command.c_str()) == 0 ? out : QString();
    }();
    return path;
}

enum class RowChange { Grow, Remove, Paste };

struct DingbatCase {
    const char* label;
    RowChange change;
    unsigned first, last;  // the rows changed (for a paste: the rows pasted over)
    unsigned pasted;       // rows copied from a second copy of the font, from row 20 on
};

const DingbatCase kDingbatCases[] = {
    {"Grow", RowChange::Grow, 2, 3, 0},
    {"Remove", RowChange::Remove, 2, 4, 0},
    {"PasteMore", RowChange::Paste, 3, 3, 3},
    {"PasteFewer", RowChange::Paste, 3, 5, 1},
};

std::vector<int32_t> cffCodes(QZEBffOTF* file)
{
    auto* node = qobject_cast<QZEBffKGLNode*>(file->findNode("/OTF/CFF "));
    const int32_t* encoding = node ? kglEncoding(node->loadedRepository()) : nullptr;
    return encoding ? std::vector<int32_t>(encoding, encoding + 256) : std::vector<int32_t>();
}

class DingbatRows : public ::testing::TestWithParam<DingbatCase>
{
};

} // namespace

TEST_P(DingbatRows, TheSavedEncodingKeepsEveryCodeWithoutSupplements)
{
    SKIP_WITHOUT_FONTTOOLS();
    const QString original = dingbatFont();
    ASSERT_FALSE(original.isEmpty()) << "make_dingbat_cff.py failed";
    const DingbatCase& c = GetParam();
    auto font = openCopy(original);
    ASSERT_TRUE(font && font->file);
    QZEBffList* list = glyphList(font->file.get());
    ASSERT_NE(list, nullptr);
    const std::vector<int32_t> before = cffCodes(font->file.get());
    ASSERT_EQ(before.size(), 256u);
    EXPECT_EQ(before[0], -1) << "the glyph under code 0 in format 0 has no code";
    const int count = font->file->glyphCount(0);
    const QZEBffSelection rows(list->nodePath().constData(), c.first, c.last);
    std::unique_ptr<OpenFont> source;
    QZEBClipboard clipboard;
    MessageCapture capture;
    int expected = count;
    const char* mode = "grow";
    unsigned a = c.first, b = c.last;
    switch (c.change) {
    case RowChange::Grow:
        list->grow(rows, 1, true);
        expected += int(c.last - c.first + 1);
        a = c.last + 1;
        b = c.last - c.first + 1;
        break;
    case RowChange::Remove:
        list->remove(rows, 1, true);
        expected -= int(c.last - c.first + 1);
        mode = "remove";
        break;
    case RowChange::Paste: {
        source = openCopy(original);
        ASSERT_TRUE(source && source->file);
        QZEBffList* from = glyphList(source->file.get());
        ASSERT_TRUE(from && from->copy(&clipboard, QZEBffSelection(from->nodePath().constData(), 20, 20 + c.pasted - 1)));
        list->paste(&clipboard, rows, 1, true);
        expected += int(c.pasted) - int(c.last - c.first + 1);
        mode = "replace";
        break;
    }
    }
    const std::string messages = capture.lines().join('\n').toStdString();
    ASSERT_EQ(font->file->glyphCount(0), expected) << messages;
    EXPECT_FALSE(anyLineHas(capture, "[ERROR]")) << messages;
    const std::vector<int32_t> edited = cffCodes(font->file.get());
    font->save();

    EXPECT_EQ(renumberCheck(original, font->path, mode, a, b, c.pasted), "ok");
    expectSanitized(font->path);
    auto reopened = font->reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(cffCodes(reopened.get()), edited) << "the codes read back as saved";
}

INSTANTIATE_TEST_SUITE_P(Changes, DingbatRows, ::testing::ValuesIn(kDingbatCases),
                         [](const ::testing::TestParamInfo<DingbatCase>& info) { return std::string(info.param.label); });

namespace {

// A font under the Standard Encoding whose coded glyphs lie far beyond glyph
// 255 (make_standard_cff.py), as in large Latin fonts. A glyph pasted over a
// coded one under another name takes its place but not its code: the
// Standard Encoding gives that code to the replaced name, and a custom
// Encoding for the new codes would need supplements beyond glyph 255, which
// fontTools and OTS refuse.
QString standardFont()
{
    static const QString path = [] {
        const QString out =
            QDir::temp().filePath(QStringLiteral("standard-latin-%1.otf").arg(QCoreApplication::applicationPid()));
        const std::string command = pythonWithFontTools() + " '" +
                                    vorna::test::sourcePath("tests/glyphrepo/make_standard_cff.py") + "' '" +
                                    out.toStdString() + "'";
        return std::system(command.c_str()) == 0 ? out : QString();
    }();
    return path;
}

struct StandardPasteCase {
    const char* label;
    const char* copied;    // the glyph copied
    bool fromOtherCopy;    // copied from a second copy of the font
    const char* replaced;  // the coded glyph pasted over
    const char* font;      // an installed font; null: make_standard_cff.py's
};

const StandardPasteCase kStandardPastes[] = {
    {"PercentOverEndash", "percent", false, "endash", nullptr},
    {"QuoteleftFromAnotherCopyOverEndash", "quoteleft", true, "endash", nullptr},
    {"UncodedOverA", "u5", false, "A", nullptr},
    {"LetterOverLetterBeyond255", "b", false, "z", nullptr},
    {"LibertineFractionOverEndash", "fraction", false, "endash",
     "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"},
};

class StandardCffPaste : public ::testing::TestWithParam<StandardPasteCase>
{
};

// The glyph index of a name in a font file (fontTools' glyph order), -1
// when missing.
int glyphNamed(const QString& font, const char* name)
{
    const std::string index =
        fontTools(font, std::string("f.getGlyphOrder().index('") + name + "') if '" + name + "' in f.getGlyphOrder() else -1");
    return index == "<failed>" ? -1 : std::atoi(index.c_str());
}

} // namespace

TEST_P(StandardCffPaste, ThePastedGlyphGoesWithoutTheCodeAndTheStandardEncodingStays)
{
    SKIP_WITHOUT_FONTTOOLS();
    const StandardPasteCase& c = GetParam();
    if (c.font && !QFileInfo::exists(QString::fromLatin1(c.font)))
        GTEST_SKIP() << c.font << " is not installed";
    const QString original = c.font ? QString::fromLatin1(c.font) : standardFont();
    ASSERT_FALSE(original.isEmpty()) << "make_standard_cff.py failed";
    auto font = openCopy(original);
    ASSERT_TRUE(font && font->file);
    QZEBffList* list = glyphList(font->file.get());
    ASSERT_NE(list, nullptr);
    std::unique_ptr<OpenFont> source;
    if (c.fromOtherCopy) {
        source = openCopy(original);
        ASSERT_TRUE(source && source->file);
    }
    QZEBffList* from = source ? glyphList(source->file.get()) : list;
    ASSERT_NE(from, nullptr);
    const int copied = glyphNamed(original, c.copied);
    const int replaced = glyphNamed(original, c.replaced);
    ASSERT_GE(copied, 0);
    ASSERT_GT(replaced, 0);
    QZEBClipboard clipboard;
    ASSERT_TRUE(from->copy(&clipboard, QZEBffSelection(from->nodePath().constData(), unsigned(copied), unsigned(copied))));
    MessageCapture capture;
    list->paste(&clipboard, QZEBffSelection(list->nodePath().constData(), unsigned(replaced), unsigned(replaced)), 1,
                true);
    const std::string messages = capture.lines().join('\n').toStdString();
    EXPECT_FALSE(anyLineHas(capture, "[ERROR]")) << messages;
    font->save();

    EXPECT_EQ(fontTools(font->path, "f['CFF '].cff.topDictIndex[0].Encoding"), "StandardEncoding");
    EXPECT_EQ(renumberCheck(original, font->path, "replace", unsigned(replaced), unsigned(replaced), 1), "ok");
    expectSanitized(font->path);
}

INSTANTIATE_TEST_SUITE_P(Pastes, StandardCffPaste, ::testing::ValuesIn(kStandardPastes),
                         [](const ::testing::TestParamInfo<StandardPasteCase>& info) {
                             return std::string(info.param.label);
                         });

namespace {

// Four glyphs: .notdef, A, B, C (codes 0x41 - 0x43), a 'GSUB' lookup that
// turns A into B and B into C by one delta, and 'GDEF' classes for A - C as
// one range.
std::vector<uint8_t> substitutionFont(bool withColorLayers = false)
{
    using gtest_glyf::simpleGlyph;
    const auto triangle = simpleGlyph({{{0, 0}, {100, 0}, {50, 100}}});
    const gtest_glyf::GlyfTables glyf = gtest_glyf::tables({triangle, triangle, triangle, triangle});
    Bytes hmtx;
    for (int i = 0; i < 4; ++i)
        hmtx.u16(500).s16(0);
    // (3,1) format 6: codes 0x41 - 0x43.
    Bytes cmap;
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12);
    cmap.u16(6).u16(16).u16(0).u16(0x41).u16(3).u16(1).u16(2).u16(3);
    Bytes post;
    post.u32(0x00030000).u32(0).s16(-100).s16(50).u32(0).u32(0).u32(0).u32(0).u32(0);
    // GSUB: empty script and feature lists, one single substitution by a
    // delta: A by B, B by C.
    Bytes gsub;
    gsub.u32(0x00010000).u16(10).u16(12).u16(14);
    gsub.u16(0);                           // 10: script list
    gsub.u16(0);                           // 12: feature list
    gsub.u16(1).u16(4);                    // 14: lookup list, lookup at 18
    gsub.u16(1).u16(0).u16(1).u16(8);      // 18: lookup type 1, subtable at 26
    gsub.u16(1).u16(6).u16(1);             // 26: format 1, coverage at 32, delta 1
    gsub.u16(1).u16(2).u16(1).u16(2);      // 32: coverage format 1: A, B
    // GDEF: glyph classes, one range 1 - 3 of class 1.
    Bytes gdef;
    gdef.u32(0x00010000).u16(12).u16(0).u16(0).u16(0);
    gdef.u16(2).u16(1).u16(1).u16(3).u16(1);
    SfntBuilder b;
    b.add("head", SfntBuilder::minimalHead(1000, 1));
    b.add("hhea", SfntBuilder::minimalHhea(4));
    b.add("maxp", SfntBuilder::minimalMaxp(4, true));
    b.add("hmtx", hmtx.data());
    b.add("cmap", cmap.data());
    b.add("post", post.data());
    b.add("loca", glyf.loca);
    b.add("glyf", glyf.glyf);
    b.add("GSUB", gsub.data());
    b.add("GDEF", gdef.data());
    if (withColorLayers) {
        // Version 0 without base glyphs: the table still names glyphs in a
        // form the renumbering does not read.
        b.add("COLR", Bytes().u16(0).u16(0).u32(14).u32(14).u16(0).data());
    }
    return b.sortTags(true).build();
}

class SubstitutionFont : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerGlyphRepositoryNodes();
        font = std::make_unique<OpenFont>(substitutionFont());
        ASSERT_TRUE(font->file);
        main = font->file->mainNode(0);
        list = glyphList(font->file.get());
        ASSERT_TRUE(main && list);
        ASSERT_EQ(list->count(), 4u);
        gsub = tableBytes(font->path, "GSUB");
        gdef = tableBytes(font->path, "GDEF");
    }

    std::unique_ptr<OpenFont> font;
    QZEBffOTFMainNode* main = nullptr;
    QZEBffList* list = nullptr;
    QByteArray gsub, gdef;
};

} // namespace

TEST_F(SubstitutionFont, RemovingTheSubstituteIsRefusedAndTheSaveKeepsTheFont)
{
    MessageCapture capture;
    list->remove(QZEBffSelection(list->nodePath().constData(), 2, 2), 1, true);
    EXPECT_TRUE(anyLineHas(capture, "[ERROR] Cannot remove glyphs 2 - 2: the 'GSUB' table substitutes glyph 2 for "
                                    "other glyphs."))
        << capture.lines().join('\n').toStdString();
    EXPECT_EQ(font->file->glyphCount(0), 4);
    EXPECT_EQ(main->glyphOfCode(0x43), 3);
    EXPECT_FALSE(font->file->changedFlag) << "a refused removal is no change";
    font->save();
    EXPECT_EQ(tableBytes(font->path, "GSUB"), gsub);
    EXPECT_EQ(tableBytes(font->path, "GDEF"), gdef);
}

TEST_F(SubstitutionFont, RemovingASubstitutedGlyphTakesItsRuleAndMovesTheCodes)
{
    list->remove(QZEBffSelection(list->nodePath().constData(), 1, 1), 1, true);
    ASSERT_EQ(font->file->glyphCount(0), 3);
    EXPECT_EQ(main->glyphOfCode(0x41), -1) << "A's code maps to no glyph";
    EXPECT_EQ(main->glyphOfCode(0x42), 1);
    EXPECT_EQ(main->glyphOfCode(0x43), 2);
    font->save();
    auto saved = font->reopen();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mainNode(0)->glyphOfCode(0x43), 2);
    // The rule of A went with it; B (now 1) still becomes C by the delta.
    const QByteArray g = tableBytes(font->path, "GSUB");
    ASSERT_GE(g.size(), 38);
    auto word = [](const QByteArray& b, int at) { return uint8_t(b[at]) << 8 | uint8_t(b[at + 1]); };
    EXPECT_EQ(word(g, 30), 1) << "delta";
    EXPECT_EQ(word(g, 34), 1) << "coverage count";
    EXPECT_EQ(word(g, 36), 1) << "covered glyph";
    // The class range closed up: 1 - 2.
    const QByteArray d = tableBytes(font->path, "GDEF");
    ASSERT_GE(d.size(), 22);
    EXPECT_EQ(word(d, 16), 1);
    EXPECT_EQ(word(d, 18), 2);
}

TEST_F(SubstitutionFont, InsertingBetweenASubstitutionByDeltaTurnsItIntoAList)
{
    // Glyph 1 copied in behind itself, at 2: A and B now need two deltas.
    const QString original = font->dir.filePath(QStringLiteral("original.ttf"));
    ASSERT_TRUE(vorna::test::writeFile(original.toStdString(), substitutionFont()));
    MessageCapture capture;
    list->grow(QZEBffSelection(list->nodePath().constData(), 1, 1), 1, true);
    ASSERT_EQ(font->file->glyphCount(0), 5) << capture.lines().join('\n').toStdString();
    EXPECT_EQ(main->glyphOfCode(0x42), 3);
    EXPECT_EQ(main->glyphOfCode(0x43), 4);
    font->save();

    SKIP_WITHOUT_FONTTOOLS();
    EXPECT_EQ(renumberCheck(original, font->path, "insert", 2, 1), "ok");
}

TEST(SubstitutionFontWithColorLayers, InsertingIsRefusedByATableThatCannotFollowAndTakesThePastedGlyphsBack)
{
    registerGlyphRepositoryNodes();
    OpenFont font(substitutionFont(true));
    ASSERT_TRUE(font.file);
    QZEBffOTFMainNode* main = font.file->mainNode(0);
    QZEBffList* list = glyphList(font.file.get());
    ASSERT_TRUE(main && list);
    const QByteArray colr = tableBytes(font.path, "COLR");

    MessageCapture capture;
    list->grow(QZEBffSelection(list->nodePath().constData(), 1, 1), 1, true);
    EXPECT_TRUE(anyLineHas(capture, "[ERROR] Cannot insert glyphs at 2: the 'COLR' table names glyphs in a form that "
                                    "cannot be renumbered."))
        << capture.lines().join('\n').toStdString();
    EXPECT_EQ(font.file->glyphCount(0), 4);
    EXPECT_EQ(main->glyphOfCode(0x43), 3);
    EXPECT_FALSE(font.file->changedFlag) << "a refused insertion is no change";
    // Behind the last glyph nothing moves: that copy is taken.
    list = glyphList(font.file.get());
    list->grow(QZEBffSelection(list->nodePath().constData(), 3, 3), 1, true);
    EXPECT_EQ(font.file->glyphCount(0), 5);
    EXPECT_EQ(main->glyphOfCode(0x43), 3);
    font.save();
    EXPECT_EQ(tableBytes(font.path, "COLR"), colr);
}

// Per-glyph rows and lists of glyphs outside the layout tables, on the table
// bytes: what a removal of glyphs 1 - 2 of four and an insertion of two
// glyphs at 1 make of them.
TEST(TableRenumber, PerGlyphRowsFollowTheGlyphs)
{
    const SfntGlyphRemap removal = SfntGlyphRemap::removal(4, 1, 2);
    SfntGlyphRemap insertion = SfntGlyphRemap::insertion(4, 1, 2);
    insertion.insertedAdvances = {500, 1000};
    insertion.unitsPerEm = 1000;
    struct Case {
        const char* tag;
        const SfntGlyphRemap* remap;
        std::vector<uint8_t> in, out;
    };
    const std::vector<Case> cases = {
        // 'LTSH': one threshold per glyph; new glyphs never count as linear.
        {"LTSH", &removal, Bytes().u16(0).u16(4).u8(1).u8(2).u8(3).u8(4).data(), Bytes().u16(0).u16(2).u8(1).u8(4).data()},
        {"LTSH", &insertion, Bytes().u16(0).u16(4).u8(1).u8(2).u8(3).u8(4).data(),
         Bytes().u16(0).u16(6).u8(1).u8(255).u8(255).u8(2).u8(3).u8(4).data()},
        // 'hdmx': one record of ppem 10, rows padded to whole words; new
        // glyphs get their advance at the size.
        {"hdmx", &removal, Bytes().u16(0).u16(1).u32(8).u8(10).u8(9).u8(1).u8(2).u8(3).u8(9).u16(0).data(),
         Bytes().u16(0).u16(1).u32(4).u8(10).u8(9).u8(1).u8(9).data()},
        {"hdmx", &insertion, Bytes().u16(0).u16(1).u32(8).u8(10).u8(9).u8(1).u8(2).u8(3).u8(9).u16(0).data(),
         Bytes().u16(0).u16(1).u32(8).u8(10).u8(10).u8(1).u8(5).u8(10).u8(2).u8(3).u8(9).data()},
        // 'VORG': the removed glyph's origin goes, a later one moves.
        {"VORG", &removal, Bytes().u16(1).u16(0).s16(880).u16(2).u16(2).s16(800).u16(3).s16(700).data(),
         Bytes().u16(1).u16(0).s16(880).u16(1).u16(1).s16(700).data()},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        std::string reason;
        EXPECT_EQ(SfntRenumberTable(SfntStringToTag(c.tag), c.in.data(), uint32_t(c.in.size()), *c.remap, &out,
                                    &reason),
                  SFNT_RENUMBER_CHANGED)
            << c.tag << ": " << reason;
        EXPECT_EQ(out, c.out) << c.tag << (c.remap->insert ? " insertion" : " removal");
    }
}

TEST(TableRenumber, TablesThatCannotFollowSayWhy)
{
    const SfntGlyphRemap removal = SfntGlyphRemap::removal(4, 1, 2);
    std::vector<uint8_t> out;
    std::string reason;
    // A bitmap location range 0 - 3 would lose images from its middle.
    Bytes eblc;
    eblc.u32(0x00020000).u32(1);
    eblc.u32(56).u32(16).u32(1).u32(0);
    for (int i = 0; i < 24; ++i)
        eblc.u8(0);
    eblc.u16(0).u16(3).u8(10).u8(10).u8(1).u8(1);
    eblc.u16(0).u16(3).u32(8);                  // 56: index record
    eblc.u16(2).u16(5).u32(0).u32(4);           // 64: format 2 subtable
    const std::vector<uint8_t> bytes = eblc.data();
    EXPECT_EQ(SfntRenumberTable(SfntStringToTag("EBLC"), bytes.data(), uint32_t(bytes.size()), removal, &out, &reason),
              SFNT_RENUMBER_REFUSED);
    EXPECT_EQ(reason, "holds bitmaps of glyphs 0 - 3 as one range");
    // A table whose glyph references this library does not read.
    const std::vector<uint8_t> colr(14, 0);
    EXPECT_EQ(SfntRenumberTable(SfntStringToTag("COLR"), colr.data(), uint32_t(colr.size()), removal, &out, &reason),
              SFNT_RENUMBER_REFUSED);
    // Appending glyphs moves nothing there.
    EXPECT_EQ(SfntRenumberTable(SfntStringToTag("COLR"), colr.data(), uint32_t(colr.size()),
                                SfntGlyphRemap::insertion(4, 4, 1), &out, &reason),
              SFNT_RENUMBER_UNCHANGED);
}

TEST(TableRenumber, AnInsertionSplitsTheRangesItFallsInto)
{
    // 'GDEF' glyph classes 1 - 3 of class 1 (format 2), and 1 - 3 as a
    // class array (format 1) for mark attachment; two glyphs go in at 2.
    Bytes gdef;
    gdef.u32(0x00010000).u16(12).u16(0).u16(0).u16(22);
    gdef.u16(2).u16(1).u16(1).u16(3).u16(1);      // 12
    gdef.u16(1).u16(1).u16(3).u16(4).u16(5).u16(6);  // 22
    const std::vector<uint8_t> in = gdef.data();
    std::vector<uint8_t> out;
    std::string reason;
    ASSERT_EQ(SfntRenumberLayout(SfntStringToTag("GDEF"), in.data(), uint32_t(in.size()),
                                 SfntGlyphRemap::insertion(4, 2, 2), &out, &reason),
              SFNT_RENUMBER_CHANGED)
        << reason;
    auto word = [&](uint32_t at) { return at + 1 < out.size() ? out[at] << 8 | out[at + 1] : -1; };
    // Both grew: they moved behind the table's end, their offsets with them.
    const uint32_t classes = uint32_t(word(4));
    ASSERT_GE(classes, in.size());
    EXPECT_EQ(std::vector<int>({word(classes), word(classes + 2), word(classes + 4), word(classes + 6),
                                word(classes + 8), word(classes + 10), word(classes + 12), word(classes + 14)}),
              std::vector<int>({2, 2, 1, 1, 1, 4, 5, 1}));
    const uint32_t marks = uint32_t(word(10));
    ASSERT_GE(marks, in.size());
    EXPECT_EQ(std::vector<int>({word(marks), word(marks + 2), word(marks + 4), word(marks + 6), word(marks + 8),
                                word(marks + 10), word(marks + 12), word(marks + 14)}),
              std::vector<int>({1, 1, 5, 4, 0, 0, 5, 6}));
}

// A 'GSUB' or 'GPOS' of one lookup of the type with one subtable: the
// header, the lookup list and the lookup take 22 bytes, the subtable follows.
std::vector<uint8_t> oneLookupLayout(uint16_t lookupType, const Bytes& subtable)
{
    Bytes layout;
    layout.u32(0x00010000).u16(0).u16(0).u16(10);
    layout.u16(1).u16(4);                            // 10: lookup list, the lookup at 14
    layout.u16(lookupType).u16(0).u16(1).u16(8);     // 14: the subtable at 22
    std::vector<uint8_t> bytes = layout.data();
    const std::vector<uint8_t> tail = subtable.data();
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(TableRenumber, ALayoutSubtableOfAnUnknownFormatRefuses)
{
    // Its glyphs could lie anywhere: leaving them would leave them wrong.
    struct Case {
        const char* table;
        uint16_t lookupType, format;
        const char* reason;
    } cases[] = {
        {"GPOS", 1, 3, "has a subtable of unknown format 3"},
        {"GPOS", 2, 3, "has a subtable of unknown format 3"},
        {"GSUB", 2, 2, "has a subtable of unknown format 2"},
        {"GSUB", 1, 3, "has a substitution of unknown format 3"},
        {"GSUB", 5, 4, "has a context rule of unknown format 4"},
        {"GPOS", 8, 4, "has a chained context rule of unknown format 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " type " + std::to_string(c.lookupType));
        Bytes subtable;
        subtable.u16(c.format).u16(8).u16(0).u16(0);   // 22: what would be a coverage at 30
        subtable.u16(1).u16(1).u16(2);                 // 30: glyph 2
        const std::vector<uint8_t> in = oneLookupLayout(c.lookupType, subtable);
        std::vector<uint8_t> out;
        std::string reason;
        EXPECT_EQ(SfntRenumberLayout(SfntStringToTag(c.table), in.data(), uint32_t(in.size()),
                                     SfntGlyphRemap::removal(4, 1, 1), &out, &reason),
                  SFNT_RENUMBER_REFUSED);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(TableRenumber, AReverseChainedSubstitutionInAnExtensionFollowsTheGlyphs)
{
    // An extension (type 7) of a reverse chained single substitution:
    // glyphs 2 and 3 after glyph 1 become 5 and 6.
    Bytes subtable;
    subtable.u16(1).u16(8).u32(8);                              // 22: the wrapped subtable at 30
    subtable.u16(1).u16(16).u16(1).u16(24).u16(0).u16(2).u16(5).u16(6);  // 30
    subtable.u16(1).u16(2).u16(2).u16(3);                       // 46: coverage
    subtable.u16(1).u16(1).u16(1);                              // 54: backtrack coverage
    const std::vector<uint8_t> in = oneLookupLayout(7, subtable);
    const uint32_t tag = SfntStringToTag("GSUB");
    std::vector<uint8_t> out;
    std::string reason;
    ASSERT_EQ(SfntRenumberLayout(tag, in.data(), uint32_t(in.size()), SfntGlyphRemap::removal(8, 3, 3), &out,
                                 &reason),
              SFNT_RENUMBER_CHANGED)
        << reason;
    auto word = [&](uint32_t at) { return at + 1 < out.size() ? out[at] << 8 | out[at + 1] : -1; };
    // Glyph 3 goes with its substitute; glyph 2's substitute 5 is now 4.
    EXPECT_EQ(std::vector<int>({word(40), word(42), word(48), word(50), word(58)}),
              std::vector<int>({1, 4, 1, 2, 1}));
    // The substitute glyph 5 cannot go.
    EXPECT_EQ(SfntRenumberLayout(tag, in.data(), uint32_t(in.size()), SfntGlyphRemap::removal(8, 5, 5), &out,
                                 &reason),
              SFNT_RENUMBER_REFUSED);
    EXPECT_EQ(reason, "substitutes glyph 5 for other glyphs");
}

TEST(TableRenumber, ABaselineTakenFromAGlyphFollowsItOrRefusesItsRemoval)
{
    // 'BASE': a horizontal axis with one script whose one baseline value is
    // a format-2 coordinate: a point of glyph 3.
    Bytes base;
    base.u32(0x00010000).u16(8).u16(0);
    base.u16(4).u16(12);                             // 8: axis, tag list at 12, script list at 20
    base.u16(1).tag("romn").u16(0);                  // 12: tag list (padded)
    base.u16(1).tag("latn").u16(8);                  // 20: script list, script at 28
    base.u16(6).u16(0).u16(0);                       // 28: values at 34
    base.u16(0).u16(1).u16(6);                       // 34: one coordinate at 40
    base.u16(2).s16(-100).u16(3).u16(5);             // 40: format 2, glyph 3, point 5
    const std::vector<uint8_t> in = base.data();
    const uint32_t tag = SfntStringToTag("BASE");
    std::vector<uint8_t> out;
    std::string reason;
    ASSERT_EQ(SfntRenumberTable(tag, in.data(), uint32_t(in.size()), SfntGlyphRemap::removal(4, 1, 2), &out, &reason),
              SFNT_RENUMBER_CHANGED)
        << reason;
    SfntBase* record = nullptr;
    ASSERT_EQ(SfntExtIntBase(out.data(), uint32_t(out.size()), &record), SFNT_OK);
    ASSERT_TRUE(record && record->HorizAxis.ScriptCount == 1 && record->HorizAxis.Scripts[0].BaseValueCount == 1);
    EXPECT_EQ(record->HorizAxis.Scripts[0].BaseValues[0].Coord.ReferenceGlyph, 1);
    EXPECT_EQ(record->HorizAxis.Scripts[0].BaseValues[0].Coord.BaseCoordPoint, 5);
    SfntFreeBase(&record);

    EXPECT_EQ(SfntRenumberTable(tag, in.data(), uint32_t(in.size()), SfntGlyphRemap::removal(4, 3, 3), &out, &reason),
              SFNT_RENUMBER_REFUSED);
    EXPECT_EQ(reason, "takes a baseline from glyph 3");
}

namespace {

// A CFF font whose 'GPOS' is 20 extension lookups of pair kerning, 146 KB
// (make_extension_gpos.py): a coverage or class range that an insertion
// splits grows, and a 16-bit offset of an early subtable cannot reach the
// table's end, where a grown structure goes.
QString extensionFont()
{
    static const QString path = [] {
        const QString out =
            QDir::temp().filePath(QStringLiteral("extension-gpos-%1.otf").arg(QCoreApplication::applicationPid()));
        const std::string command = pythonWithFontTools() + " '" +
                                    vorna::test::sourcePath("tests/glyphrepo/make_extension_gpos.py") + "' '" +
                                    out.toStdString() + "'";
        return std::system(command.c_str()) == 0 ? out : QString();
    }();
    return path;
}

// hb-shape's glyphs and positions for a run of the font's characters.
std::string shaped(const QString& font)
{
    std::string text;
    for (int i = 1; i < 700; i += 7)
        text += QString(QChar(0x4E00 + i)).toStdString() + QString(QChar(0x4E00 + i + 1)).toStdString() +
                QString(QChar(0x4E00 + i + 40 + (i % 20))).toStdString();
    const std::string command = "hb-shape '" + font.toStdString() + "' '" + text + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<failed>";
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    return pclose(pipe) == 0 ? out : "<failed> " + out;
}

struct ExtensionCase {
    const char* label;
    RowChange change;
    unsigned first, last;
};

const ExtensionCase kExtensionCases[] = {
    {"GrowInsideTheRanges", RowChange::Grow, 100, 100},
    {"GrowSeveralNearTheEnd", RowChange::Grow, 640, 642},
    {"PasteMoreInsideTheRanges", RowChange::Paste, 200, 200},
};

class ExtensionGpos : public ::testing::TestWithParam<ExtensionCase>
{
};

} // namespace

TEST_P(ExtensionGpos, InsertionsReachGrownStructuresOfExtensionSubtables)
{
    SKIP_WITHOUT_FONTTOOLS();
    const QString original = extensionFont();
    ASSERT_FALSE(original.isEmpty()) << "make_extension_gpos.py failed";
    const ExtensionCase& c = GetParam();
    auto font = openCopy(original);
    ASSERT_TRUE(font && font->file);
    QZEBffList* list = glyphList(font->file.get());
    ASSERT_NE(list, nullptr);
    const int count = font->file->glyphCount(0);
    const QZEBffSelection rows(list->nodePath().constData(), c.first, c.last);
    MessageCapture capture;
    unsigned a = c.last + 1, b = c.last - c.first + 1, pasted = 0;
    const char* mode = "grow";
    QZEBClipboard clipboard;
    if (c.change == RowChange::Grow) {
        list->grow(rows, 1, true);
    } else {
        // Three rows pasted over one: two more glyphs in the middle.
        ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection(list->nodePath().constData(), 20, 22)));
        list->paste(&clipboard, rows, 1, true);
        mode = "replace";
        a = c.first;
        b = c.last;
        pasted = 3;
    }
    const std::string messages = capture.lines().join('\n').toStdString();
    const int added = c.change == RowChange::Grow ? int(c.last - c.first + 1) : 2;
    ASSERT_EQ(font->file->glyphCount(0), count + added) << messages;
    EXPECT_FALSE(anyLineHas(capture, "[ERROR]")) << messages;
    font->save();

    EXPECT_EQ(renumberCheck(original, font->path, mode, a, b, pasted), "ok");
    expectSanitized(font->path);
    // The glyphs keep their names: the saved font shapes as the original.
    if (std::system("command -v hb-shape >/dev/null 2>&1") == 0 && c.change == RowChange::Grow) {
        EXPECT_EQ(shaped(font->path), shaped(original));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ExtensionGpos, ::testing::ValuesIn(kExtensionCases),
                         [](const ::testing::TestParamInfo<ExtensionCase>& info) {
                             return std::string(info.param.label);
                         });

namespace {

// 'GPOS' of two extension lookups: a pair adjustment of glyphs 4 - 6 (one
// coverage range, one pair set shared by all three) and behind it a single
// adjustment whose coverage lists 34,000 glyphs, so that the table's end
// lies beyond a 16-bit offset's reach of the pair subtable. With devices,
// the pair's value records point to a device table.
std::vector<uint8_t> farExtensionGpos(bool devices)
{
    Bytes b;
    b.u32(0x00010000).u16(10).u16(12).u16(14);
    b.u16(0).u16(0);         // 10: no scripts, 12: no features
    b.u16(2).u16(0).u16(0);  // 14: two lookups
    const size_t lookup0 = b.size();
    b.putU16(16, uint32_t(lookup0 - 14));
    b.u16(9).u16(0).u16(1).u16(8);
    const size_t extension0 = b.size();
    b.u16(1).u16(2).u32(0);
    const size_t lookup1 = b.size();
    b.putU16(18, uint32_t(lookup1 - 14));
    b.u16(9).u16(0).u16(1).u16(8);
    const size_t extension1 = b.size();
    b.u16(1).u16(1).u32(0);

    // The pair adjustment, format 1: coverage at 16, the shared pair set at
    // 26, then the device table (pointed to only with devices).
    const size_t pair = b.size();
    b.putU32(extension0 + 4, uint32_t(pair - extension0));
    const uint16_t valueFormat = devices ? 0x0044 : 0x0004;  // XAdvance (and its device)
    b.u16(1).u16(16).u16(valueFormat).u16(0).u16(3).u16(26).u16(26).u16(26);
    b.u16(2).u16(1).u16(4).u16(6).u16(0);                     // 16: glyphs 4 - 6
    b.u16(1).u16(3).s16(-40);                                 // 26: second glyph 3
    if (devices)
        b.u16(8);                                             // its device, from the pair set
    b.u16(12).u16(12).u16(1).u16(0x4000);                     // a device table

    const size_t single = b.size();
    b.putU32(extension1 + 4, uint32_t(single - extension1));
    b.u16(1).u16(8).u16(0x0004).s16(10);
    b.u16(1).u16(34000);
    for (uint32_t glyph = 1000; glyph < 35000; ++glyph)
        b.u16(glyph);
    return b;
}

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return at + 2 <= bytes.size() ? uint32_t(bytes[at] << 8 | bytes[at + 1]) : 0xFFFFFFFFu;
}

} // namespace

TEST(TableRenumber, AnExtensionSubtableMovesWhereItsGrownCoverageLiesOutOfReach)
{
    const SfntGlyphRemap insertion = SfntGlyphRemap::insertion(40000, 5, 1);
    std::vector<uint8_t> out;
    std::string reason;
    const std::vector<uint8_t> table = farExtensionGpos(false);
    ASSERT_GT(table.size(), 0x10000u);
    ASSERT_EQ(SfntRenumberTable(SfntStringToTag("GPOS"), table.data(), uint32_t(table.size()), insertion, &out,
                                &reason),
              SFNT_RENUMBER_CHANGED)
        << reason;
    // The first extension leads behind the old end, to the pair subtable
    // with a coverage split around the new glyph.
    const size_t extension0 = 14 + wordAt(out, 16) + 8;
    const size_t pair = extension0 + (wordAt(out, extension0 + 4) << 16 | wordAt(out, extension0 + 6));
    ASSERT_GE(pair, table.size());
    EXPECT_EQ(wordAt(out, pair), 1u);
    EXPECT_EQ(wordAt(out, pair + 8), 3u);
    const size_t coverage = pair + wordAt(out, pair + 2);
    EXPECT_EQ(wordAt(out, coverage), 2u);
    ASSERT_EQ(wordAt(out, coverage + 2), 2u);
    EXPECT_EQ(std::vector<uint32_t>({wordAt(out, coverage + 4), wordAt(out, coverage + 6), wordAt(out, coverage + 10),
                                     wordAt(out, coverage + 12), wordAt(out, coverage + 14)}),
              std::vector<uint32_t>({4, 4, 6, 7, 1}));
    // Every pair set offset leads to the one pair set, copied once.
    const size_t set = pair + wordAt(out, pair + 10);
    EXPECT_EQ(wordAt(out, pair + 12), wordAt(out, pair + 10));
    EXPECT_EQ(wordAt(out, set), 1u);
    EXPECT_EQ(wordAt(out, set + 2), 3u);
    EXPECT_EQ(uint16_t(wordAt(out, set + 4)), uint16_t(-40));
    // The second lookup's glyphs followed in place.
    const size_t extension1 = 14 + wordAt(out, 18) + 8;
    const size_t single = extension1 + (wordAt(out, extension1 + 4) << 16 | wordAt(out, extension1 + 6));
    EXPECT_LT(single, table.size());
    EXPECT_EQ(wordAt(out, single + 8 + 4), 1001u);

    // Value records pointing to device tables count from the subtable: such
    // a subtable does not move, and the change is refused as before.
    const std::vector<uint8_t> withDevices = farExtensionGpos(true);
    EXPECT_EQ(SfntRenumberTable(SfntStringToTag("GPOS"), withDevices.data(), uint32_t(withDevices.size()), insertion,
                                &out, &reason),
              SFNT_RENUMBER_REFUSED);
    EXPECT_EQ(reason, "has no room within reach of an offset for a structure the change makes longer");
}
