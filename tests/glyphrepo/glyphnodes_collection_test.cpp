// Glyph rows of one font of a collection whose fonts share their 'maxp',
// 'loca' and 'glyf' or 'CFF ', 'hmtx', 'hhea', 'head' and 'post' blocks (and
// 'vmtx'): removed, grown, pasted and appended glyphs change that font's
// glyph count alone. The saved file is read back by fontTools, OTS and this
// program.
#include "tables/tables_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/tth_encode.h"
#include "support/TestFonts.h"

#include <QDir>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace tables_test;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kScript = "tests/support/shared_collection.py";
constexpr const char* kEdited = "/TTC/OTF2";
constexpr unsigned kEditedFont = 1;

std::string scriptCommand(const std::string& arguments)
{
    return std::string(kPython) + " '" + vorna::test::sourcePath(kScript) + "' " + arguments;
}

struct SourceCase {
    const char* label;
    bool cff;
    const char* list;  // below the font's node
};

const SourceCase kSources[] = {
    {"TrueType", false, "glyf/List"},
    {"Cff", true, "CFF /GlyphInfo"},
};

// Two fonts that differ in 'name' only: a few DejaVu Sans glyphs, or the
// small CFF font of the tests.
std::unique_ptr<OpenFont> openSharedCollection(const SourceCase& c)
{
    tthInstallGlyphEncoder();
    registerTableNodes();
    registerGlyphRepositoryNodes();
    const QString made = QDir::temp().filePath(QStringLiteral("shared-%1.ttc").arg(QCoreApplication::applicationPid()));
    const std::string from = c.cff ? vorna::test::sourcePath("tests/glyphrepo/data/small-cff.otf")
                                   : vorna::test::fontPath("DejaVuSans.ttf");
    const std::string command = scriptCommand("make '" + from + "' '" + made.toStdString() + "' >/dev/null 2>&1");
    if (std::system(command.c_str()) != 0)
        return nullptr;
    QFile source(made);
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray all = source.readAll();
    source.remove();
    return std::make_unique<OpenFont>(std::vector<uint8_t>(all.begin(), all.end()), "font.ttc");
}

QZEBffList* listAt(QZEBffNode* file, const char* font, const char* path)
{
    return qobject_cast<QZEBffList*>(file->findNode((QByteArray(font) + "/" + path).constData()));
}

struct RowCase {
    const char* label;
    int change;  // of the edited font's glyph count
    std::function<void(QZEBffOTF*, QZEBffList*)> edit;
};

void PrintTo(const RowCase& c, std::ostream* out)
{
    *out << c.label;
}

void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.label;
}

class SharedCollectionRows : public ::testing::TestWithParam<std::tuple<SourceCase, RowCase>>
{
};

} // namespace

TEST_P(SharedCollectionRows, EditedFontGetsItsOwnTablesAndTheOtherKeepsTheirs)
{
    const SourceCase& source = std::get<0>(GetParam());
    const RowCase& c = std::get<1>(GetParam());
    auto font = openSharedCollection(source);
    ASSERT_TRUE(font) << "the collection could not be made with fontTools";
    QZEBffOTF* file = font->file.get();
    QZEBffList* list = listAt(file, kEdited, source.list);
    ASSERT_NE(list, nullptr);
    const unsigned before = list->count();
    ASSERT_EQ(unsigned(file->glyphCount(0)), before);

    c.edit(file, list);
    const unsigned after = unsigned(int(before) + c.change);
    EXPECT_EQ(unsigned(file->glyphCount(int(kEditedFont))), after);
    EXPECT_EQ(unsigned(file->glyphCount(0)), before);
    EXPECT_EQ(font->integer("/TTC/OTF2/maxp/Struct/numGlyphs"), int(after));
    EXPECT_EQ(font->integer("/TTC/OTF1/maxp/Struct/numGlyphs"), int(before));
    font->save();

    const std::string saved = font->path.toStdString();
    const std::string check = scriptCommand("check '" + saved + "' " + std::to_string(before) + " " +
                                            std::to_string(after));
    EXPECT_EQ(std::system(check.c_str()), 0) << check;
    for (unsigned index : {0u, kEditedFont}) {
        SCOPED_TRACE(index);
        const std::string sanitized = saved + ".ots";
        const std::string ots =
            "ots-sanitize '" + saved + "' '" + sanitized + "' " + std::to_string(index) + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(ots.c_str()), 0) << ots;
        std::remove(sanitized.c_str());
    }

    auto reopened = font->reopen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(unsigned(reopened->glyphCount(0)), before);
    EXPECT_EQ(unsigned(reopened->glyphCount(int(kEditedFont))), after);
    QZEBffList* rows = listAt(reopened.get(), kEdited, source.list);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->count(), after);
    // The last glyph draws: a count 'maxp' does not back fails to load.
    auto* main = qobject_cast<QZEBffOTFMainNode*>(reopened->findNode(kEdited));
    ASSERT_NE(main, nullptr);
    auto* node = qobject_cast<QZEBffKGLNode*>(main->kglNode());
    ASSERT_NE(node, nullptr);
    std::vector<float> x(4000), y(4000);
    std::vector<int16_t> kinds(4000);
    int16_t points = 0;
    EXPECT_TRUE(node->glyphPoints(int(after) - 1, 4000, &points, x.data(), y.data(), kinds.data()));
}

// Glyph 1 is 'A', in the TrueType font a component of 'Aacute': the edit
// that removes a row takes glyph 2 ('B'), no glyph's component.
const RowCase kRowCases[] = {
    {"Removed", -1,
     [](QZEBffOTF*, QZEBffList* list) { list->remove(QZEBffSelection(list->nodePath().constData(), 2, 2), 1, true); }},
    {"Grown", 2,
     [](QZEBffOTF*, QZEBffList* list) { list->grow(QZEBffSelection(list->nodePath().constData(), 1, 2), 1, true); }},
    {"Pasted", 3,
     [](QZEBffOTF*, QZEBffList* list) {
         QZEBClipboard clipboard;
         ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection(list->nodePath().constData(), 1, 3)));
         list->paste(&clipboard, QZEBffSelection(list->nodePath().constData()), 1, true);
     }},
    {"Appended", 1, [](QZEBffOTF* file, QZEBffList*) { ASSERT_TRUE(file->newGlyph(int(kEditedFont))); }},
};

INSTANTIATE_TEST_SUITE_P(Edits, SharedCollectionRows,
                         ::testing::Combine(::testing::ValuesIn(kSources), ::testing::ValuesIn(kRowCases)),
                         [](const ::testing::TestParamInfo<std::tuple<SourceCase, RowCase>>& info) {
                             return std::string(std::get<0>(info.param).label) + std::get<1>(info.param).label;
                         });
