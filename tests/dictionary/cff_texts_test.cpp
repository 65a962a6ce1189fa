// The dictionary's texts on the real 'CFF ' nodes: captions, the charset and
// encoding notes of the value summaries and the encoding rows' further
// information, on name-keyed fonts built for the test (the installed test
// fonts hold no name-keyed CFF) and on the CID-keyed CJK collection.
#include "dictionary/QZEBffOTFNodeDict.h"

#include "../glyphrepo/cff_node_fixtures.h"
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "support/TestFonts.h"
#include "tables/tableNodes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using cffnodes_test::CffFixture;

namespace {

// Googletest builds a fresh fixture for each test, so no test sees another's dictionary, temporary
// directory or file counter. Only the global dictionary pointer and the registered node types
// reach outside the object.
class CffTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These two calls run again before each test in the same process, so registration has to
        // bear being repeated.
        registerTableNodes();
        registerGlyphRepositoryNodes();
        QZEBff::nodeDictionary = &dictionary;
    }
    // Runs before the members are destroyed, so the global pointer never refers to a dead
    // dictionary. Fonts held by a test body are already gone by then and could still use the
    // dictionary while closing.
    void TearDown() override { QZEBff::nodeDictionary = nullptr; }

    // Writes the built font to its own file and opens it from there; the caller owns the result.
    // The counter rises before use, giving font1.otf, then font2.otf, so a test that holds two
    // fonts does not overwrite the first.
    std::unique_ptr<QZEBffOTF> open(CffFixture kind)
    {
        const std::vector<uint8_t> bytes = cffnodes_test::nameKeyedFont(kind);
        const QString path = dir.filePath(QStringLiteral("font%1.otf").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closing flushes the buffered bytes; the font is then opened by path and must find the
        // complete file.
        file.close();
        return std::make_unique<QZEBffOTF>(path, 0);
    }

    // The summary of the glyph list; its caption carries no note.
    QString glyphListSummary(QZEBffNode* file, const QByteArray& cffPath)
    {
        QZEBffNode* glyphs = file->findNode((cffPath + "/GlyphInfo").constData());
        // ASSERT macros need a void function, so a missing node comes back as a text that fails
        // the caller's comparison readably.
        if (!glyphs)
            return QStringLiteral("no glyph list");
        EXPECT_EQ(dictionary.caption(glyphs), "'CFF ' glyph list");
        return dictionary.description(glyphs);
    }

    QZEBffOTFNodeDict dictionary;
    QTemporaryDir dir;
    int files = 0;
};

} // namespace

TEST_F(CffTexts, SummariesOfNameKeyedFontsNameThePredefinedCharsetAndEncoding)
{
    // All three predefined charsets start with .notdef and space, so two glyphs can fit each of
    // them and the summary then lists all three names.
    const struct {
        CffFixture kind;
        const char* glyphs;
        const char* encoding;
    } cases[] = {
        {CffFixture::Custom, "'CFF ' glyph list, custom-charset", "'CFF ' encoding vector, custom-encoding"},
        {CffFixture::Standard, "'CFF ' glyph list, ISOAdobe charset", "'CFF ' encoding vector, Standard Encoding"},
        {CffFixture::TwoGlyphs, "'CFF ' glyph list, ISOAdobe or Expert or Expert Subset charset",
         "'CFF ' encoding vector, custom-encoding"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QZEBffOTF> font = open(c.kind);
        QZEBffNode* encoding = font->findNode("/OTF/CFF /Encoding");
        // The test must stop here on null, since the node is used next; the expected text shows
        // which case failed.
        ASSERT_NE(encoding, nullptr) << c.encoding;
        EXPECT_EQ(dictionary.description(encoding), c.encoding);
        EXPECT_EQ(dictionary.caption(encoding), "'CFF ' encoding vector");
        EXPECT_EQ(glyphListSummary(font.get(), "/OTF/CFF "), c.glyphs);
        // Other nodes below 'CFF ' read their label.
        EXPECT_EQ(dictionary.description(font->findNode("/OTF/CFF /FontInfo/Weight")), "PostScript font weight.");
        EXPECT_EQ(dictionary.caption(font->findNode("/OTF/CFF /FontInfo")), "'CFF ' top dictionary");
        EXPECT_EQ(dictionary.caption(font->findNode("/OTF/CFF ")), "'CFF ' table");
    }
}

TEST_F(CffTexts, CidKeyedFontsGetNoNote)
{
    const std::string path = vorna::test::fontPath("NotoSansCJK-Regular.ttc");
    // A missing font fails the test rather than skipping it.
    ASSERT_FALSE(path.empty()) << "NotoSansCJK-Regular.ttc is not installed";
    auto font = std::make_unique<QZEBffOTF>(QString::fromStdString(path), 0);
    EXPECT_EQ(glyphListSummary(font.get(), "/TTC/OTF2/CFF "), "'CFF ' glyph list");
    EXPECT_EQ(dictionary.description(font->findNode("/TTC/OTF2/CFF /FontInfo/FDArray#1/Private/StdVW")),
              "Dominant vertical stem width.");
    EXPECT_EQ(dictionary.description(font->findNode("/TTC/OTF2/CFF /FontInfo/CIDCount")), "Number of CIDs.");
}

TEST_F(CffTexts, EncodingRowsCompareTheirGlyphWithTheStandardAndExpertEncodings)
{
    std::unique_ptr<QZEBffOTF> standard = open(CffFixture::Standard);
    std::unique_ptr<QZEBffOTF> custom = open(CffFixture::Custom);
    // A glyph name equal to both encodings at its code gives both names, equal to one gives that
    // one, and equal to neither gives custom-encoding with the two expected names, as for code 97.
    const struct {
        QZEBffOTF* font;
        int code;
        const char* text;
    } rows[] = {
        {standard.get(), 32, "Standard or Expert Encoding."},   // space in both
        {standard.get(), 44, "Standard or Expert Encoding."},   // comma in both
        {standard.get(), 65, "Standard Encoding."},             // A; the Expert Encoding has asuperior
        {custom.get(), 66, "Standard Encoding."},
        {custom.get(), 0, "Standard or Expert Encoding."},      // .notdef in both
        {custom.get(), 97, "custom-encoding; std=a, exp=Asmall."},
        {custom.get(), 32, "custom-encoding; std=space, exp=space."},
    };
    for (const auto& row : rows) {
        // The row number is the character code, so code 65 is read from "/OTF/CFF /Encoding#65".
        const QByteArray path = "/OTF/CFF /Encoding#" + QByteArray::number(row.code);
        QZEBffNode* entry = row.font->findNode(path.constData());
        ASSERT_NE(entry, nullptr) << path.constData();
        EXPECT_EQ(dictionary.information(entry), row.text) << row.code;
    }
    // The list without a loaded row has nothing to compare.
    auto* list = qobject_cast<QZEBffList*>(custom->findNode("/OTF/CFF /Encoding"));
    ASSERT_NE(list, nullptr);
    // The loop has visited rows 66, 0, 97 and 32 of this same list, so the check relies on this
    // call, which leaves the count unchanged, to drop them.
    list->setCount(list->count());
    EXPECT_EQ(dictionary.information(list), "no further information");
}
