// The 'cmap' node: header and subtable rows of real fonts, mapping columns
// by format, the subtable length kept by the change chain, whole subtables
// removed, copied and pasted with their mappings, fixups, and the record
// re-read after every store.
#include "metric_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "sfnt/sfnt_cmap.h"
#include "support/MessageCapture.h"
#include "tables/QZEBffCmapCodeList.h"
#include "tables/QZEBffCmapSubList.h"

#include <array>
#include <cstdlib>
#include <cstring>

using namespace tables_test;

namespace {

// Fixture form of one subtable. The tests fill it as an aggregate, so the order of the fields
// matters, and the defaulted ones at the end can be left off. Mappings go in items; a format the
// builder can't lay out goes in raw as ready bytes, and a non-empty raw makes cmapTable hand those
// over.
struct Sub {
    uint16_t platform, encoding, format;
    std::vector<SfntCmapMapItem> items;
    std::vector<uint8_t> raw = {};  // body after the format field, for a format without builder
    uint32_t language = 0;
};

// Lays the subtables out through the program's own encoder, SfntIntExtCmap, and returns the
// finished 'cmap' bytes. A result other than SFNT_OK marks the test as failed but does not stop
// it, since EXPECT_EQ goes on.
std::vector<uint8_t> cmapTable(const std::vector<Sub>& subs)
{
    SfntCmap cmap{};
    cmap.numTables = uint16_t(subs.size());
    cmap.glyphLimit = 0xFFFFFFFF;
    std::vector<SfntCmapSubtable> records(subs.size());
    for (size_t i = 0; i < subs.size(); ++i) {
        SfntCmapSubtable& r = records[i];
        r.platformID = subs[i].platform;
        r.encodingID = subs[i].encoding;
        r.format = subs[i].format;
        r.language = subs[i].language;
        // The records borrow the vectors' storage instead of copying it, so subs has to outlive
        // the encoder call. The const_cast is there only because the record's pointers are not
        // const.
        r.mapping.items = const_cast<SfntCmapMapItem*>(subs[i].items.data());
        r.mapping.count = r.mapping.capacity = uint32_t(subs[i].items.size());
        if (!subs[i].raw.empty()) {
            r.raw = const_cast<uint8_t*>(subs[i].raw.data());
            r.rawLength = uint32_t(subs[i].raw.size());
            // The length counts the two bytes of the format field, which raw does not hold: the 26
            // bytes of format13Body give 28.
            r.length = r.rawLength + 2;
        }
    }
    cmap.subtables = records.data();
    uint8_t* block = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(SfntIntExtCmap(&cmap, &block, &length), SFNT_OK);
    std::vector<uint8_t> bytes(block, block + length);
    // The block comes from the encoder as C memory, so it is copied into the vector first and then
    // released with free, not delete.
    std::free(block);
    return bytes;
}

// A format 13 body (after its format field): one group of codes to a glyph.
std::vector<uint8_t> format13Body(uint32_t first, uint32_t last, uint32_t glyph)
{
    // After the format field come a reserved word, the length, the language, the number of groups
    // and one group. That is 2 + 4 + 4 + 4 + 12 = 26 bytes, and 28 with the format field, the
    // length written here.
    vorna::test::Bytes b;
    b.u16(0).u32(28).u32(0).u32(1).u32(first).u32(last).u32(glyph);
    return b.data();
}

// Null when the path leads nowhere or to a node of another class, so callers check the result
// before they use it. The font argument is the path prefix of the font, "/OTF" for a single one.
QZEBffCmapSubList* subList(QZEBffOTF* file, const char* font = "/OTF")
{
    return qobject_cast<QZEBffCmapSubList*>(file->findNode(QByteArray(font) + "/cmap/List"));
}

// The lookup has a side effect the tests rely on: it makes the row the current one of the subtable
// list, whose currentCodeClass, currentSelectorClass and currentMappings then answer for that row.
QZEBffCmapCodeList* codeList(QZEBffOTF* file, int row)
{
    return qobject_cast<QZEBffCmapCodeList*>(
        file->findNode("/OTF/cmap/List#" + QByteArray::number(row) + "/GlyphMapping"));
}

using Ids = std::vector<std::tuple<int, int, int>>;  // platform, encoding, mapping count

// Reads the rows back through the node paths, as a viewer of the tree would. A count of -1 means
// that the row has no mapping list, which differs from 0 for a list without mappings; a missing
// subtable list gives an empty result.
Ids shownSubtables(QZEBffOTF* file)
{
    Ids ids;
    QZEBffCmapSubList* list = subList(file);
    for (uint32_t i = 0; list && i < list->count(); ++i) {
        const QByteArray at = "/OTF/cmap/List#" + QByteArray::number(i);
        QZEBffCmapCodeList* codes = codeList(file, int(i));
        ids.emplace_back(QZEBff::integerAt(file, at + "/platformID"), QZEBff::integerAt(file, at + "/encodingID"),
                         codes ? int(codes->count()) : -1);
    }
    return ids;
}

// Plain mappings with the middle field, the variation selector, set to 0. Subtables with selectors
// write their SfntCmapMapItem entries out instead.
std::vector<SfntCmapMapItem> items(std::initializer_list<std::pair<uint32_t, uint16_t>> pairs)
{
    std::vector<SfntCmapMapItem> out;
    for (const auto& [code, glyph] : pairs)
        out.push_back(SfntCmapMapItem{code, 0, glyph});
    return out;
}

// Shared by several tests, which address its rows by number: row 0 has three mappings, row 1 has
// none, row 2 has one. Changing the order or the counts here changes the rows, counts and
// clipboard offsets expected below. The glyph ids stay under the 8 glyphs of the fonts it is put
// in.
const std::vector<uint8_t> kThreeSubtables = cmapTable({
    {0, 3, 4, items({{0x41, 1}, {0x42, 2}, {0x43, 3}})},
    {0, 4, 12, {}},
    {3, 1, 4, items({{0x41, 1}})},
});

} // namespace

TEST(CmapNode, TreeOfRealFontsAndAnEditReadByFontTools)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    EXPECT_EQ(font->names("/OTF/cmap"), (QStringList{"Header", "List"}));
    EXPECT_EQ(font->names("/OTF/cmap/Header"), (QStringList{"version", "NumTables"}));
    QZEBffCmapSubList* list = subList(font->file.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(int(list->count()), font->integer("/OTF/cmap/Header/NumTables"));
    // Taken before the edit, to compare with the number of subtables fontTools finds in the saved
    // file.
    const unsigned subtables = list->count();
    EXPECT_EQ(list->elementNames(),
              (QList<QByteArray>{"platformID", "encodingID", "format", "length", "languageID", "GlyphMapping"}));
    // Find the Windows BMP subtable.
    int row = -1;
    for (uint32_t i = 0; i < list->count() && row < 0; ++i) {
        const QByteArray at = "/OTF/cmap/List#" + QByteArray::number(i);
        if (font->integer(at + "/platformID") == 3 && font->integer(at + "/encodingID") == 1)
            row = int(i);
    }
    ASSERT_GE(row, 0);
    const QByteArray at = "/OTF/cmap/List#" + QByteArray::number(row);
    EXPECT_EQ(font->integer(at + "/format"), 4);
    // The length follows from the mappings, so the row shows it but must not let it be written.
    EXPECT_NE(font->value(at + "/length")->access(), QZEBffNode::AccessWrite);
    QZEBffCmapCodeList* codes = codeList(font->file.get(), row);
    ASSERT_NE(codes, nullptr);
    EXPECT_GT(codes->count(), 100u);
    EXPECT_EQ(codes->elementNames(), (QList<QByteArray>{"Code", "GID"}));
    unsigned count = 0;
    SfntCmapMapItem* mapped = codes->mappings(&count);
    ASSERT_NE(mapped, nullptr);
    // The result is an index into the mapping array, negative when the code is absent. The same
    // index is the row number in the node path, which is how the path of the mapping of 'A' is
    // built below.
    int capitalA = SfntCmapFindCode(0x41, count, mapped);
    ASSERT_GE(capitalA, 0);
    const QByteArray mapping = at + "/GlyphMapping#" + QByteArray::number(capitalA);
    EXPECT_EQ(font->value(mapping + "/Code")->valueType(), 10);
    EXPECT_EQ(font->value(mapping + "/GID")->access(), QZEBffNode::AccessWrite);
    const int glyphA = font->integer(mapping + "/GID");

    // Editing a mapping recomputes the subtable's length in the row (the
    // encoder's, not the one read), and the length shown is the length
    // written.
    const int length = font->integer(at + "/length");
    font->value(mapping + "/GID")->changeInteger(glyphA + 1);
    const int recomputed = font->integer(at + "/length");
    EXPECT_GT(recomputed, 0);
    EXPECT_NE(recomputed, length);
    EXPECT_TRUE(font->file->findNode("/OTF/cmap")->isChanged());
    // The edit works on the table already loaded and does not load it again. The next test sees 2
    // here, after a store and a new read.
    EXPECT_EQ(font->file->findNode("/OTF/cmap")->loadLevel(), 1);
    font->save();
    auto reread = font->reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), mapping + "/GID"), glyphA + 1);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), at + "/length"), recomputed);

    // The checks that need fontTools come last, so those above run without it too. They show that
    // a second reader agrees with the saved file on the glyph, the number of subtables and the
    // recomputed length.
    SKIP_WITHOUT_FONTTOOLS();
    EXPECT_EQ(fontTools(font->path, "f['cmap'].getcmap(3, 1).cmap[0x41] == f.getGlyphName(" +
                                        std::to_string(glyphA + 1) + ")"),
              "True");
    EXPECT_EQ(fontTools(font->path, "len(f['cmap'].tables)"), std::to_string(subtables));
    EXPECT_EQ(fontTools(font->path, "f['cmap'].getcmap(3, 1).length"), std::to_string(recomputed));
}

// Holds on to both list objects across a save. The nodes live on, but the table record they
// pointed into is gone, so they must report nothing until a path lookup loads the table again.
TEST(CmapNode, StoredTableIsReadAgainAndNoListKeepsAFreedSubtable)
{
    OpenFont font(minimalFont({{"cmap", kThreeSubtables}}, 8));
    QZEBffCmapCodeList* codes = codeList(font.file.get(), 0);
    ASSERT_NE(codes, nullptr);
    QZEBffCmapSubList* list = subList(font.file.get());
    font.value("/OTF/cmap/List#0/GlyphMapping#2/GID")->changeInteger(7);
    font.save();
    // The store freed the record: both lists are unbound until the next load.
    unsigned count = 99;
    // These checks have to come before the next path lookup, which would load the table and bind
    // the lists again. The count starts at 99 so that a 0 shows it was written even though the
    // result is null.
    EXPECT_EQ(codes->mappings(&count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(list->currentMappings(&count), nullptr);
    EXPECT_EQ(font.integer("/OTF/cmap/List#0/GlyphMapping#2/GID"), 7);
    EXPECT_EQ(font.file->findNode("/OTF/cmap")->loadLevel(), 2);
    // currentMappings hands out an array the caller owns and deletes, unlike mappings, whose
    // result the tests never free. It answers for row 0 because the lookup just above went through
    // that row.
    SfntCmapMapItem* copy = list->currentMappings(&count);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(copy[2].glyph, 7);
    delete[] copy;
}

// One subtable for each kind of column layout: format 0 with one-byte codes, format 14 with a
// selector column, and format 13, which is shown but not decoded. The class numbers expected match
// the bytes of a code in these formats, 1, 3 and 4, and for the selector 3 or 0.
TEST(CmapNode, ColumnsFollowTheFormat)
{
    std::vector<SfntCmapMapItem> uvs = {{0x82A6, 0xFE00, 5}, {0x82A6, 0xE0100, 0xFFFF}};
    OpenFont font(minimalFont({{"cmap", cmapTable({{1, 0, 0, items({{0x41, 1}})},
                                                   {0, 5, 14, uvs},
                                                   {3, 10, 13, {}, format13Body(0x20, 0x7E, 3)}})}},
                              8));
    struct Case {
        int row;
        QList<QByteArray> names;
        int codeType, gidType, access, codeClass, selectorClass;
    };
    QZEBffCmapSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    // Before a row has been looked up the list answers 4. In the loop the answer has to follow the
    // row that codeList selects, so the call comes before the two class checks.
    EXPECT_EQ(list->currentCodeClass(), 4);
    for (const Case& c : {Case{0, {"Code", "GID"}, 5, 5, QZEBffNode::AccessWrite, 1, 0},
                          Case{1, {"Code", "varSelector", "GID"}, 12, 10, QZEBffNode::AccessWrite, 3, 3},
                          Case{2, {"Code", "GID"}, 17, 10, QZEBffNode::AccessRead, 4, 0}}) {
        SCOPED_TRACE(c.row);
        const QByteArray at = "/OTF/cmap/List#" + QByteArray::number(c.row) + "/GlyphMapping";
        QZEBffCmapCodeList* codes = codeList(font.file.get(), c.row);
        ASSERT_NE(codes, nullptr);
        EXPECT_EQ(codes->elementNames(), c.names);
        EXPECT_EQ(list->currentCodeClass(), c.codeClass);
        EXPECT_EQ(list->currentSelectorClass(), c.selectorClass);
        if (c.row == 2) {
            EXPECT_EQ(codes->count(), 0u);  // kept as bytes, not decoded
            // Without mappings there is no "#0" row to ask, so the column is checked on the list's
            // own child. It has its type even when the list is empty, and it can't be written.
            ASSERT_NE(codes->valueChild("Code"), nullptr);
            EXPECT_EQ(codes->valueChild("Code")->valueType(), c.codeType);
            EXPECT_NE(codes->valueChild("Code")->access(), QZEBffNode::AccessWrite);
            continue;
        }
        EXPECT_EQ(font.value(at + "#0/Code")->valueType(), c.codeType);
        EXPECT_EQ(font.value(at + "#0/GID")->valueType(), c.gidType);
        EXPECT_EQ(font.value(at + "#0/Code")->access(), c.access);
    }
    EXPECT_EQ(font.integer("/OTF/cmap/List#1/GlyphMapping#0/varSelector"), 0xFE00);
}

TEST(CmapNode, SubtablesRemovedAndGrownKeepTheHeaderCount)
{
    vorna::test::MessageCapture messages;
    OpenFont font(minimalFont({{"cmap", kThreeSubtables}}, 8));
    QZEBffCmapSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    // The selection runs to row 5 although the last row is 2. The range is cut at the end of the
    // list, so rows 1 and 2 go and the header count falls from 3 to 1.
    list->remove(QZEBffSelection("/OTF/cmap/List", 1, 5), 1, true);
    EXPECT_EQ(shownSubtables(font.file.get()), (Ids{{0, 3, 3}}));
    EXPECT_EQ(font.integer("/OTF/cmap/Header/NumTables"), 1);
    // Only row 0 is left, so a range starting at 1 lies wholly outside. Unlike the overlong
    // selection above it is refused with an error, and nothing is removed.
    list->removeRange(1, 1);
    EXPECT_TRUE(messages.contains("[ERROR] Cannot remove cmap subtable range [1 - 1]."));

    list->remove(QZEBffSelection("/OTF/cmap/List", 0, 0), 1, true);
    EXPECT_EQ(font.integer("/OTF/cmap/Header/NumTables"), 0);
    // Growing an empty list has no row to take after, and gives a (3, 1) subtable of format 4
    // without mappings.
    list->grow(QZEBffSelection("/OTF/cmap/List"), 1, true);
    EXPECT_EQ(shownSubtables(font.file.get()), (Ids{{3, 1, 0}}));
    EXPECT_EQ(font.integer("/OTF/cmap/List#0/format"), 4);
    EXPECT_EQ(font.integer("/OTF/cmap/Header/NumTables"), 1);
    // A first mapping in the new subtable gives it its length.
    codeList(font.file.get(), 0)->grow(QZEBffSelection("/OTF/cmap/List#0/GlyphMapping"), 1, true);
    font.value("/OTF/cmap/List#0/GlyphMapping#0/Code")->changeInteger(0x20AC);
    font.value("/OTF/cmap/List#0/GlyphMapping#0/GID")->changeInteger(5);
    EXPECT_GT(font.integer("/OTF/cmap/List#0/length"), 0);
    font.save();
    auto reread = font.reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/cmap/List#0/GlyphMapping#0/Code"), 0x20AC);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/cmap/Header/NumTables"), 1);
}

TEST(CmapNode, SubtablesCopiedWithTheirMappingsAndPasted)
{
    OpenFont font(minimalFont({{"cmap", kThreeSubtables}}, 8));
    QZEBffCmapSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    QZEBClipboard clipboard;
    ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection("/OTF/cmap/List", 0, 1)));
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard.lastData(&bytes, &length);
    // The entry is two subtable records of 32 bytes, followed by the mappings at 12 bytes each.
    // Row 0 brings three mappings and row 1 none, so the length is 64 + 36 = 100.
    ASSERT_EQ(length, 2 * 32 + 3 * 12u);
    uint32_t first = 0, second = 0;
    // Byte 28 of a record holds where its mappings start, counted from the start of the entry. The
    // first record's begin right after the two records, at 64; the second has none and points to
    // the end, 64 + 36 = 100. memcpy avoids reading an integer from an address that may not be
    // aligned.
    std::memcpy(&first, bytes + 28, 4);
    std::memcpy(&second, bytes + 32 + 28, 4);
    EXPECT_EQ(first, 64u);
    EXPECT_EQ(second, 100u);

    // No row is selected, so the copies go to the end: 3 + 2 = 5 rows, and the header count
    // follows.
    list->paste(&clipboard, QZEBffSelection("/OTF/cmap/List"), 1, true);
    EXPECT_EQ(shownSubtables(font.file.get()), (Ids{{0, 3, 3}, {0, 4, 0}, {3, 1, 1}, {0, 3, 3}, {0, 4, 0}}));
    EXPECT_EQ(font.integer("/OTF/cmap/Header/NumTables"), 5);
    // Onto a selected row: the row goes, the two come in its place.
    list->paste(&clipboard, QZEBffSelection("/OTF/cmap/List", 2, 2), 1, true);
    EXPECT_EQ(shownSubtables(font.file.get()),
              (Ids{{0, 3, 3}, {0, 4, 0}, {0, 3, 3}, {0, 4, 0}, {0, 3, 3}, {0, 4, 0}}));

    // Into another font's list, and saved.
    OpenFont other(minimalFont({{"cmap", cmapTable({{3, 1, 4, items({{0x20, 1}})}})}}, 8));
    subList(other.file.get())->paste(&clipboard, QZEBffSelection("/OTF/cmap/List"), 3, true);
    other.save();
    auto reread = other.reopen();
    EXPECT_EQ(shownSubtables(reread.get()), (Ids{{0, 3, 3}, {0, 4, 0}, {3, 1, 1}}));
    // The third mapping of the first pasted row, 0x43 to glyph 3, shows that the mappings
    // themselves arrived, not just their number.
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/cmap/List#0/GlyphMapping#2/GID"), 3);
}

TEST(CmapNode, UndecodedSubtableBodyTravelsThroughTheClipboard)
{
    OpenFont font(minimalFont({{"cmap", cmapTable({{3, 10, 13, {}, format13Body(0x20, 0x7E, 3)}})}}, 8));
    QZEBffCmapSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    QZEBClipboard clipboard;
    ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection("/OTF/cmap/List", 0, 0)));
    // The source row goes before the first paste, so the clipboard must hold the body itself and
    // not refer to the row. Pasting twice shows that the entry is not used up.
    list->remove(QZEBffSelection("/OTF/cmap/List", 0, 0), 1, true);
    list->paste(&clipboard, QZEBffSelection("/OTF/cmap/List"), 1, true);
    list->paste(&clipboard, QZEBffSelection("/OTF/cmap/List"), 1, true);
    font.save();
    const std::vector<uint8_t> body = format13Body(0x20, 0x7E, 3);
    const QByteArray saved = tableBytes(font.path, "cmap");
    EXPECT_TRUE(saved.contains(QByteArray(reinterpret_cast<const char*>(body.data()), int(body.size()))));
    auto reread = font.reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/cmap/Header/NumTables"), 2);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/cmap/List#1/format"), 13);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/cmap/List#1/length"), 2 + int(body.size()));
}

TEST(CmapNode, ForeignClipboardEntriesAreRefused)
{
    vorna::test::MessageCapture messages;
    OpenFont font(minimalFont({{"cmap", kThreeSubtables}}, 8));
    QZEBffCmapSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    struct Case {
        const char* what;
        std::vector<uint8_t> entry;
    };
    // The first record's offset also tells where the records end, 64 for two of them. Here it is
    // 40, which is no multiple of the 32-byte record. Setting the lowest byte is enough because
    // the other three are zero.
    std::vector<uint8_t> offset40(64, 0);
    offset40[28] = 40;
    std::vector<uint8_t> pastEnd(32, 0);
    // One record whose mappings would start at 32, the very end of the entry. Byte 20 holds the
    // number of mappings, so five of them would need 60 bytes more.
    pastEnd[28] = 32;
    pastEnd[20] = 5;  // five mappings promised, none there
    for (const Case& c : {Case{"short", std::vector<uint8_t>(20, 0)}, Case{"offset", offset40},
                          Case{"past the end", pastEnd}}) {
        SCOPED_TRACE(c.what);
        // Clearing the messages makes the error checked below belong to this case and not to the
        // one before.
        messages.clear();
        QZEBClipboard clipboard;
        clipboard.setData(c.entry.data(), int(c.entry.size()), "/TTC/OTF2/cmap/List");
        list->paste(&clipboard, QZEBffSelection("/OTF/cmap/List"), 1, true);
        EXPECT_TRUE(messages.contains(
            "[ERROR] Clipboard data \"/TTC/OTF2/cmap/List\" do not match target \"/OTF/cmap/List\"."));
        EXPECT_EQ(list->count(), 3u);
    }
}

TEST(CmapNode, FixupsOfSubtablesAndMappings)
{
    OpenFont font(minimalFont({{"cmap", cmapTable({{3, 1, 4, items({{0x41, 1}})},
                                                   {0, 3, 4, items({{0x42, 2}})},
                                                   {3, 1, 4, items({{0x43, 3}})}})}},
                              8));
    QZEBffCmapSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    // Level 3 sorts by platform and encoding and keeps both (3, 1) rows; level 4, run on the
    // sorted list, also drops the second of the pair, and the header count follows.
    list->fixup(QZEBffSelection("/OTF/cmap/List"), 3, true);
    EXPECT_EQ(shownSubtables(font.file.get()), (Ids{{0, 3, 1}, {3, 1, 1}, {3, 1, 1}}));
    list->fixup(QZEBffSelection("/OTF/cmap/List"), 4, true);
    EXPECT_EQ(shownSubtables(font.file.get()), (Ids{{0, 3, 1}, {3, 1, 1}}));
    EXPECT_EQ(font.integer("/OTF/cmap/Header/NumTables"), 2);

    // Mappings: level 3 sorts only; level 2 (taken as 4) also drops glyph 0,
    // glyph ids beyond the font's 8 glyphs and the second mapping of a code.
    using Pairs = std::vector<std::pair<int, int>>;
    // Opens a fresh font for each level, since a fixup changes the list. Without a mapping list it
    // returns an empty result, which fails the comparison; an ASSERT can't be used in a lambda
    // that returns a value.
    const auto mappingsAfter = [](int level) {
        OpenFont f(minimalFont({{"cmap", cmapTable({{3, 1, 12, items({{0x42, 9}, {0x44, 2}, {0x45, 1}})}})}}, 8));
        QZEBffCmapCodeList* codes = codeList(f.file.get(), 0);
        Pairs shown;
        if (!codes)
            return shown;
        // Changing a code does not move its row, so #1 and #2 still name the rows they did at the
        // start. After the edits the list reads 0x50 to 9, 0x43 to 0, 0x43 to 1: out of order,
        // with a repeated code.
        f.value("/OTF/cmap/List#0/GlyphMapping#0/Code")->changeInteger(0x50);
        f.value("/OTF/cmap/List#0/GlyphMapping#1/Code")->changeInteger(0x43);
        f.value("/OTF/cmap/List#0/GlyphMapping#1/GID")->changeInteger(0);
        f.value("/OTF/cmap/List#0/GlyphMapping#2/Code")->changeInteger(0x43);
        codes->fixup(QZEBffSelection("/OTF/cmap/List#0/GlyphMapping"), level, true);
        for (uint32_t i = 0; i < codes->count(); ++i) {
            const QByteArray at = "/OTF/cmap/List#0/GlyphMapping#" + QByteArray::number(i);
            shown.emplace_back(QZEBff::integerAt(f.file.get(), at + "/Code"),
                               QZEBff::integerAt(f.file.get(), at + "/GID"));
        }
        return shown;
    };
    // Mappings of the same code keep their order when sorted: glyph 0 stays ahead of glyph 1.
    EXPECT_EQ(mappingsAfter(3), (Pairs{{0x43, 0}, {0x43, 1}, {0x50, 9}}));
    // Glyph 9 is beyond the ids 0 to 7 and goes. The mapping to glyph 0 must not count as the
    // first one of 0x43, or the mapping to glyph 1 would be dropped as its repeat and the list
    // would end up empty.
    EXPECT_EQ(mappingsAfter(2), (Pairs{{0x43, 1}}));
}

TEST(CmapNode, MappingsToLargeGlyphIdsAreLeftOutWithAWarning)
{
    vorna::test::Bytes table;
    // Written by hand because items() takes 16-bit glyph ids and can't carry 70000. The header of
    // 4 bytes and one record of 8 put the subtable at offset 12.
    table.u16(0).u16(1).u16(3).u16(10).u32(12);
    table.u16(12).u16(0).u32(16 + 2 * 12).u32(0).u32(2);
    // This group gives 0x41 glyph 1 and 0x42 glyph 2, the two mappings that remain. The next one
    // leads to glyph 70000, over the limit, and is left out.
    table.u32(0x41).u32(0x42).u32(1);
    table.u32(0x10000).u32(0x10000).u32(70000);
    vorna::test::MessageCapture messages;
    OpenFont font(minimalFont({{"cmap", table.data()}}, 8));
    QZEBffCmapCodeList* codes = codeList(font.file.get(), 0);
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->count(), 2u);
    EXPECT_EQ(messages.lines().count("[WARNING] Left out some 'cmap' table entries with GIDs > 65534."), 1);
}

TEST(CmapNode, MappingRowsPasteBetweenSubtablesAsFixedRecords)
{
    OpenFont font(minimalFont({{"cmap", kThreeSubtables}}, 8));
    QZEBClipboard clipboard;
    ASSERT_TRUE(codeList(font.file.get(), 0)->copy(&clipboard, QZEBffSelection("/OTF/cmap/List#0/GlyphMapping", 1, 2)));
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard.lastData(&bytes, &length);
    // Two mapping rows at 12 bytes each. The glyph id sits at byte 8 as a 32-bit value, and the
    // first row copied is 0x42 with glyph 2.
    ASSERT_EQ(length, 24u);
    uint32_t glyph = 0;
    std::memcpy(&glyph, bytes + 8, 4);
    EXPECT_EQ(glyph, 2u);
    QZEBffCmapCodeList* target = codeList(font.file.get(), 2);
    ASSERT_NE(target, nullptr);
    target->paste(&clipboard, QZEBffSelection("/OTF/cmap/List#2/GlyphMapping"), 1, true);
    EXPECT_EQ(target->count(), 3u);
    EXPECT_EQ(font.integer("/OTF/cmap/List#2/GlyphMapping#2/Code"), 0x43);
    font.save();
    auto reread = font.reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/cmap/List#2/GlyphMapping#2/GID"), 3);
}

TEST(CmapNode, BrowsedTablesAreSavedByteIdentical)
{
    for (const char* installed : {"DejaVuSerif.ttf", "LiberationSans-Regular.ttf"}) {
        SCOPED_TRACE(installed);
        auto font = OpenFont::copyOf(installed);
        ASSERT_TRUE(font && font->file);
        std::map<std::string, QByteArray> before;
        for (const char* tag : {"cmap", "name", "post", "hmtx"})
            before[tag] = tableBytes(font->path, tag);
        // Rows looked at (and stored again when another row is selected).
        for (const char* row : {"/OTF/cmap/List#0/GlyphMapping#3", "/OTF/cmap/List#1", "/OTF/name/List#1",
                                "/OTF/name/List#2", "/OTF/post/List#5", "/OTF/post/List#6", "/OTF/hmtx/List#7",
                                "/OTF/hmtx/List#8"})
            EXPECT_NE(font->file->findNode(row), nullptr) << row;
        // A change in 'head' gives the save something to write, while the four tables compared
        // were only looked at. A row that is stored again on leaving it must therefore not count
        // as an edit.
        font->value("/OTF/head/Struct/fontRevision")->changeInteger(0x00020000);
        font->save();
        for (const auto& [tag, bytes] : before)
            EXPECT_EQ(tableBytes(font->path, tag.c_str()), bytes) << tag;
    }
}

namespace {

// A format 12 subtable as fonts write it, groups given: the builder would
// join groups that continue one another, so the fixture's split groups show
// whether the bytes were kept or laid out again.
std::vector<uint8_t> format12(const std::vector<std::array<uint32_t, 3>>& groups)
{
    vorna::test::Bytes b;
    // The length is the 16 bytes up to the first group plus 12 for each group, so three groups
    // give 52.
    b.u16(12).u16(0).u32(uint32_t(16 + 12 * groups.size())).u32(0).u32(uint32_t(groups.size()));
    for (const auto& [first, last, glyph] : groups)
        b.u32(first).u32(last).u32(glyph);
    return b.data();
}

// (0, 4) format 12, (3, 1) format 4, (3, 10) format 12: the two format 12
// subtables at offsets of their own, with groups 0x41-0x42 and 0x43-0x44 that
// one group could say.
std::vector<uint8_t> splitGroupsCmap()
{
    const std::vector<uint8_t> wide = format12({{0x41, 0x42, 1}, {0x43, 0x44, 3}, {0x1F600, 0x1F600, 5}});
    const std::vector<uint8_t> bmpTable = cmapTable({{3, 1, 4, items({{0x41, 1}, {0x42, 2}, {0x43, 3}, {0x44, 4}})}});
    // Cuts off the table header (4 bytes) and the single encoding record (8 bytes), which leaves
    // the bare format 4 subtable.
    const std::vector<uint8_t> bmp(bmpTable.begin() + 12, bmpTable.end());
    vorna::test::Bytes t;
    t.u16(0).u16(3);
    const uint32_t first = 4 + 3 * 8;
    t.u16(0).u16(4).u32(first);
    t.u16(3).u16(1).u32(uint32_t(first + wide.size()));
    t.u16(3).u16(10).u32(uint32_t(first + wide.size() + bmp.size()));
    // The order here has to match the offsets written above: 28 for the first, 28 + 52 = 80 for
    // the format 4 one, and 80 plus its size for the last. The format 12 bytes are written twice,
    // so the two records share nothing and an edit of one can be told from the other.
    t.raw(wide).raw(bmp).raw(wide);
    return t.data();
}

// The bytes of the subtable of an encoding record, as its length field says.
QByteArray subtableBytes(const QByteArray& cmap, uint16_t platform, uint16_t encoding)
{
    // Gives -1 past the end of the data, so a table too short for its header makes the loop below
    // end at once. The casts keep bytes of 0x80 and above from turning negative.
    const auto u16 = [&](int at) { return at + 2 <= cmap.size() ? (uint8_t(cmap[at]) << 8) | uint8_t(cmap[at + 1]) : -1; };
    const auto u32 = [&](int at) { return uint32_t(u16(at)) << 16 | uint32_t(u16(at + 2)); };
    for (int i = 0; i < u16(2); ++i) {
        const int record = 4 + 8 * i;
        if (u16(record) != platform || u16(record + 2) != encoding)
            continue;
        const int at = int(u32(record + 4));
        const int format = u16(at);
        // The place of the length depends on the format: 32 bits at byte 4 for formats 8 to 13, 32
        // bits at byte 2 for format 14, and 16 bits at byte 2 for the older ones.
        const int length = format >= 8 && format != 14 ? int(u32(at + 4)) : format == 14 ? int(u32(at + 2)) : u16(at + 2);
        return cmap.mid(at, length);
    }
    return {};
}

} // namespace

TEST(CmapNode, AnEditLeavesTheSubtablesItDidNotTouchAsTheFontHadThem)
{
    // One mapping edited in one subtable: the others keep their bytes (the
    // format 12 ones their split groups); the one edited is laid out anew.
    const struct {
        const char* what;
        int row;             // subtable whose mapping #1 (code 0x42) goes to glyph 6
        uint16_t platform, encoding;
    } cases[] = {
        {"format 4", 1, 3, 1},
        {"the first format 12", 0, 0, 4},
    };
    const std::pair<uint16_t, uint16_t> ids[] = {{0, 4}, {3, 1}, {3, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFont font(minimalFont({{"cmap", splitGroupsCmap()}}, 8));
        // Has to be read before the save, which writes to the same path.
        const QByteArray original = tableBytes(font.path, "cmap");
        ASSERT_EQ(font.integer("/OTF/cmap/List#" + QByteArray::number(c.row) + "/GlyphMapping#1/Code"), 0x42);
        font.value("/OTF/cmap/List#" + QByteArray::number(c.row) + "/GlyphMapping#1/GID")->changeInteger(6);
        font.save();
        const QByteArray saved = tableBytes(font.path, "cmap");
        for (const auto& [platform, encoding] : ids) {
            const bool edited = platform == c.platform && encoding == c.encoding;
            // Compares sameness with !edited, so it checks both ways: an untouched subtable must
            // be identical, and the edited one must really have changed.
            EXPECT_EQ(subtableBytes(saved, platform, encoding) == subtableBytes(original, platform, encoding),
                      !edited)
                << platform << "/" << encoding;
        }
        auto reread = font.reopen();
        EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/cmap/List#" + QByteArray::number(c.row) + "/GlyphMapping#1/GID"),
                  6);
    }
}

TEST(CmapNode, AnEditInOneSubtableOfAnInstalledFontKeepsTheOthersBytes)
{
    // A single font and a font of a collection: one code of the first
    // subtable (format 4, Unicode BMP) goes to another glyph; every other
    // subtable, the format 12 ones with thousands of groups among them,
    // keeps its bytes.
    const struct {
        const char* installed;
        const char* font;
    } cases[] = {{"DejaVuSans.ttf", "/OTF"}, {"NotoSansCJK-Regular.ttc", "/TTC/OTF1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installed);
        auto font = OpenFont::copyOf(c.installed);
        ASSERT_TRUE(font && font->file);
        const QByteArray original = tableBytes(font->path, "cmap");
        const QByteArray row = QByteArray(c.font) + "/cmap/List#0";
        ASSERT_EQ(font->integer(row + "/format"), 4);
        // The glyph of the neighbouring mapping is one the font surely has. It must differ from
        // that of #10, or the edit would change nothing and the check of the first subtable would
        // fail.
        const int other = font->integer(row + "/GlyphMapping#11/GID");
        font->value(row + "/GlyphMapping#10/GID")->changeInteger(other);
        font->save();
        const QByteArray saved = tableBytes(font->path, "cmap");
        const auto u16 = [&](int at) { return (uint8_t(original[at]) << 8) | uint8_t(original[at + 1]); };
        // The u16 above reads without a check of its own, so this has to come before its first use
        // in the loop.
        ASSERT_GT(original.size(), 4);
        for (int i = 0; i < u16(2); ++i) {
            const uint16_t platform = uint16_t(u16(4 + 8 * i)), encoding = uint16_t(u16(6 + 8 * i));
            // Row 0 of the list is the first encoding record of the file. Should another record
            // point to the same subtable, it must still find the old bytes after the save, because
            // only the edited row may change.
            const bool edited = i == 0;
            EXPECT_EQ(subtableBytes(saved, platform, encoding) == subtableBytes(original, platform, encoding), !edited)
                << platform << "/" << encoding;
        }
    }
}
