// The 'post' node: header fields of every version, the glyph-name list of a
// version 2.0 table, the exchange between a glyph's name and its index, the
// list fitted to the glyphs on a version change, and the repository's
// insert and remove of glyph names.
#include "metric_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "sfnt/sfnt_post.h"
#include "support/MessageCapture.h"
#include "tables/QZEBffPostNameList.h"

#include <cctype>
#include <string>

using namespace tables_test;

namespace {

// A 'post' table of version with glyph names: standard name indexes as
// numbers, custom names as texts.
std::vector<uint8_t> postTable(uint32_t version, const std::vector<std::string>& names = {})
{
    vorna::test::Bytes b;
    // The header is 32 bytes: version, italic angle as 16.16 fixed point (0xFFF48000 is -11.5),
    // underline position and thickness, then five 32-bit zeros for the pitch flag and the memory
    // fields. For a version other than 2.0 nothing follows it.
    b.u32(version).u32(0xFFF48000).s16(-100).s16(50).u32(0).u32(0).u32(0).u32(0).u32(0);
    if (version == 0x00020000) {
        b.u16(uint16_t(names.size()));
        std::vector<std::string> custom;
        for (const std::string& name : names) {
            // A text that starts with a digit is read as a standard index, so "0" is written as
            // index 0. A custom name therefore cannot begin with a digit here. An empty text
            // counts as a custom name of length zero.
            if (!name.empty() && std::isdigit(uint8_t(name[0]))) {
                b.u16(uint16_t(std::stoi(name)));
            } else {
                // The index is taken before the name is added, so the first custom name gets 258,
                // the one right after the standard indexes 0 to 257. For {"a", "b", "c"} the
                // indexes are 258, 259 and 260.
                b.u16(uint16_t(258 + custom.size()));
                custom.push_back(name);
            }
        }
        // Custom names follow the whole index array, each as one length byte and its characters
        // without a terminator. Their order must match the order in which the indexes were given
        // out. One length byte limits a name to 255 characters.
        for (const std::string& name : custom) {
            b.u8(uint32_t(name.size()));
            for (char c : name)
                b.u8(uint8_t(c));
        }
    }
    return b.data();
}

QZEBffPostNameList* postList(QZEBffOTF* file)
{
    // The result is null when the table has no list node or the node is of another class, so the
    // tests assert it before use.
    return qobject_cast<QZEBffPostNameList*>(file->findNode("/OTF/post/List"));
}

QStringList shownNames(OpenFont& font)
{
    QStringList names;
    QZEBffPostNameList* list = postList(font.file.get());
    // Without a list the loop does not run and the result is empty. Each name is read through its
    // node path, as the tree shows it, and not from the table's record.
    for (uint32_t i = 0; list && i < list->count(); ++i)
        names << QZEBff::textAt(font.file.get(), "/OTF/post/List#" + QByteArray::number(i) + "/names");
    return names;
}

} // namespace

TEST(PostNode, GlyphNamesOfARealFontAndAnEditReadByFontTools)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    EXPECT_EQ(font->names("/OTF/post"), (QStringList{"Header", "List"}));
    EXPECT_EQ(font->names("/OTF/post/Header"),
              (QStringList{"formatType", "italicAngle", "underlinePosition", "underlineThickness", "isFixedPitch",
                           "minMemType42", "maxMemType42", "minMemType1", "maxMemType1"}));
    EXPECT_EQ(font->integer("/OTF/post/Header/formatType"), 0x00020000);
    QZEBffPostNameList* list = postList(font->file.get());
    ASSERT_NE(list, nullptr);
    // The list has one row per glyph, so its length is checked against the count in 'maxp'.
    EXPECT_EQ(int(list->count()), font->integer("/OTF/maxp/Struct/numGlyphs"));
    // The list itself reports no edit flags, yet the name inside a row can still be written.
    EXPECT_EQ(list->editFlags(), 0u);
    EXPECT_EQ(font->value("/OTF/post/List#36/names")->access(), QZEBffNode::AccessWrite);
    // The old name is kept to show at the end that the edit really replaced something.
    const QString before = font->value("/OTF/post/List#36/names")->text();

    font->value("/OTF/post/List#36/names")->changeText("vorna.alt");
    // The typed name is not a standard one, so its index has to lie past the 258 standard names.
    EXPECT_GE(font->integer("/OTF/post/List#36/glyphNameIndex"), 258);
    // The font's glyph names are read again.
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(font->file->findNode("/OTF/post"), 0);
    ASSERT_NE(main, nullptr);
    // This lookup goes through the main node and not through the list, and it runs before the
    // save. The edit must reach the names held in memory, not just the file.
    EXPECT_STREQ(main->fontGlyphName(36), "vorna.alt");
    font->value("/OTF/post/Header/underlineThickness")->changeInteger(77);
    font->save();

    // The checks above work on the nodes alone. Those below read the saved file with fontTools, an
    // independent reader.
    SKIP_WITHOUT_FONTTOOLS();
    EXPECT_EQ(fontTools(font->path, "f.getGlyphName(36)"), "vorna.alt");
    EXPECT_EQ(fontTools(font->path, "f['post'].underlineThickness"), "77");
    // The neighbouring glyph must keep its name, which would fail if the edit had shifted the
    // custom names against their indexes.
    EXPECT_EQ(fontTools(font->path, "f.getGlyphName(37)"), QZEBff::textAt(font->file.get(), "/OTF/post/List#37/names").toStdString());
    EXPECT_NE(before, "vorna.alt");
}

TEST(PostNode, OtherVersionsShowOnlyTheHeader)
{
    // For versions 3.0, 2.5 and 1.0 postTable writes the bare header, so there must be no List
    // node while all nine header fields stay readable.
    for (uint32_t version : {0x00030000u, 0x00025000u, 0x00010000u}) {
        SCOPED_TRACE(version);
        OpenFont font(minimalFont({{"post", postTable(version)}}, 3));
        EXPECT_EQ(font.names("/OTF/post"), (QStringList{"Header"}));
        EXPECT_EQ(font.names("/OTF/post/Header").size(), 9);
        EXPECT_EQ(font.integer("/OTF/post/Header/underlinePosition"), -100);
    }
}

TEST(PostNode, VersionChangeFitsTheNamesToTheGlyphs)
{
    // The font is built for five glyphs, so three names are too few and seven are too many.
    for (int entries : {3, 7}) {
        SCOPED_TRACE(entries);
        std::vector<std::string> names;
        for (int i = 0; i < entries; ++i)
            names.push_back("g" + std::to_string(i));
        OpenFont font(minimalFont({{"post", postTable(0x00020000, names)}}, 5));
        ASSERT_NE(postList(font.file.get()), nullptr);
        // Away from 2.0 and back: the list goes and comes back fitted.
        font.value("/OTF/post/Header/formatType")->changeInteger(0x00030000);
        EXPECT_EQ(font.names("/OTF/post"), (QStringList{"Header"}));
        font.value("/OTF/post/Header/formatType")->changeInteger(0x00020000);
        EXPECT_EQ(font.names("/OTF/post"), (QStringList{"Header", "List"}));
        const QStringList shown = shownNames(font);
        ASSERT_EQ(shown.size(), 5);
        EXPECT_EQ(shown[2], "g2");
        // With three names, rows 3 and 4 are filled with ".notdef". With seven, "g5" and "g6" are
        // dropped and row 4 keeps "g4".
        EXPECT_EQ(shown[4], entries == 3 ? ".notdef" : "g4");
        font.save();
        auto reread = font.reopen();
        EXPECT_EQ(QZEBff::textAt(reread.get(), "/OTF/post/List#2/names"), "g2");
    }
}

TEST(PostNode, NamesAndIndexesFollowEachOther)
{
    // Every row starts at index 0, so a row that shows another name or index got it from its own
    // case.
    std::vector<std::string> names(12, "0");
    OpenFont font(minimalFont({{"post", postTable(0x00020000, names)}}, 12));
    ASSERT_NE(postList(font.file.get()), nullptr);
    const QString standard3 = QString::fromLatin1(SfntPostStandardName(3));
    struct Case {
        const char* path;
        bool text;
        QString typed;
        // Only one input of a case is used: typed when text is true, index otherwise.
        int index;
        int expectedIndex;     // -1: a custom name
        QString expectedName;
    };
    // The cases share one font and run in this order. Typing the standard name at row 3 gives its
    // standard index, while the same text typed later at row 10 is expected as a custom name. A
    // number typed as index 3 brings up the standard name, and 4000, which has no name behind it,
    // falls back to index 0.
    for (const Case& c : {Case{"/OTF/post/List#3", true, standard3, 0, 3, standard3},
                          Case{"/OTF/post/List#10", true, standard3, 0, -1, standard3},
                          Case{"/OTF/post/List#5", false, {}, 3, 3, standard3},
                          Case{"/OTF/post/List#6", false, {}, 4000, 0, ".notdef"}}) {
        SCOPED_TRACE(c.path);
        const QByteArray at(c.path);
        if (c.text)
            font.value(at + "/names")->changeText(c.typed);
        else
            font.value(at + "/glyphNameIndex")->changeInteger(c.index);
        const int index = font.integer(at + "/glyphNameIndex");
        // Which custom index is given out is left open; it just has to lie past the standard
        // range.
        if (c.expectedIndex < 0)
            EXPECT_GE(index, 258);
        else
            EXPECT_EQ(index, c.expectedIndex);
        EXPECT_EQ(font.value(at + "/names")->text(), c.expectedName);
    }
}

TEST(PostNode, FixupPacksCustomNamesOnlyAtLevelFive)
{
    OpenFont font(minimalFont({{"post", postTable(0x00020000, {"a", "b", "c"})}}, 3));
    QZEBffPostNameList* list = postList(font.file.get());
    ASSERT_NE(list, nullptr);
    font.value("/OTF/post/List#2/glyphNameIndex")->changeInteger(258);  // "a" twice, "c" unused
    EXPECT_EQ(shownNames(font), (QStringList{"a", "b", "a"}));
    // Level 4 must leave the unused "c" in place. The table then has 46 bytes: 32 of header, 2 for
    // the count, 6 of indexes and 6 for three one-letter names. Level 5 brings it to 44.
    list->fixup(QZEBffSelection("/OTF/post/List"), 4, true);
    font.save();
    const int packedBefore = tableBytes(font.path, "post").size();
    list->fixup(QZEBffSelection("/OTF/post/List"), 5, true);
    // The table is marked as changed so that the second save writes it again and the sizes can be
    // compared.
    font.file->findNode("/OTF/post")->setChanged(true);
    font.save();
    EXPECT_EQ(tableBytes(font.path, "post").size(), packedBefore - 2);  // "c" and its length byte
    EXPECT_EQ(shownNames(font), (QStringList{"a", "b", "a"}));
}

TEST(PostNode, RepositoryInsertsAndRemovesNamedGlyphs)
{
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
        names.push_back("n" + std::to_string(i));
    OpenFont font(minimalFont({{"post", postTable(0x00020000, names)}}, 10));
    QZEBffPostNameList* list = postList(font.file.get());
    ASSERT_NE(list, nullptr);
    // The arguments are the first and the last row, not a row and a count. From 5 to 2 is an empty
    // range, which succeeds and removes nothing. From 8 to 20 is cut at the end of the list, so
    // rows 8 and 9 go.
    EXPECT_TRUE(list->removeNames(5, 2));
    EXPECT_EQ(list->count(), 10u);
    EXPECT_TRUE(list->removeNames(8, 20));
    EXPECT_EQ(list->count(), 8u);

    QZEBClipboard clipboard;
    const char buffer[] = "\x03one\x03two";
    // The clipboard holds names as in the table, a length byte before each. The size 8 covers two
    // names of 1 + 3 bytes and leaves out the literal's closing zero.
    clipboard.setData(buffer, 8, "glyph names");
    // Three rows are inserted at row 1 but the clipboard has two names, so the third row becomes
    // ".notdef" and the old "n1" moves to row 4.
    EXPECT_TRUE(list->pasteNames(&clipboard, 1, 3, 0));
    EXPECT_EQ(shownNames(font),
              (QStringList{"n0", "one", "two", ".notdef", "n1", "n2", "n3", "n4", "n5", "n6", "n7"}));
}

TEST(PostNode, ListsAreUnboundBeforeTheirRecordIsFreed)
{
    vorna::test::Bytes name;
    // One Windows record for name 1 in language 1033, with the text "A" in UTF-16. The text starts
    // at 18, after 6 bytes of header and 12 of record.
    name.u16(0).u16(1).u16(18).u16(3).u16(1).u16(1033).u16(1).u16(2).u16(0).u16(0x41);
    vorna::test::Bytes cmap;
    // One Windows subtable at offset 12, in format 12 and 28 bytes long. Its single group maps
    // 0x41 and 0x42 to glyphs 1 and 2, so row 1 of the mapping exists.
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12);
    cmap.u16(12).u16(0).u32(28).u32(0).u32(1).u32(0x41).u32(0x42).u32(1);
    OpenFont font(minimalFont({{"post", postTable(0x00020000, {"a", "b", "c"})},
                               {"name", name.data()},
                               {"cmap", cmap.data()}},
                              3));
    for (const char* row : {"/OTF/post/List#1", "/OTF/name/List#0", "/OTF/cmap/List#0/GlyphMapping#1"}) {
        SCOPED_TRACE(row);
        // A path that ends in a row number gives the list that holds the row. This pointer is used
        // again after the table is decoded, so the list node itself has to outlive its record.
        auto* list = qobject_cast<QZEBffOTFTabList*>(font.file->findNode(row));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->intern(), nullptr);
        // Sections 0 to 2 count the empty text before the first slash, so
        // "/OTF/cmap/List#0/GlyphMapping#1" becomes "/OTF/cmap".
        const QByteArray table = QString::fromLatin1(row).section(QLatin1Char('/'), 0, 2).toLatin1();
        auto* node = qobject_cast<QZEBffOTFTabNode*>(font.file->findNode(table));
        ASSERT_NE(node, nullptr);
        // The table is decoded again: the old record is gone.
        node->externToIntern();
        // An unbound list has to report no record and no rows instead of reaching into freed
        // memory. Storing it in this state must be harmless too.
        EXPECT_EQ(list->intern(), nullptr);
        EXPECT_EQ(list->count(), 0u);
        list->store();
        // The next access binds the new record.
        EXPECT_NE(font.file->findNode(row), nullptr);
        EXPECT_NE(list->intern(), nullptr);
    }
}
