// The 'kern' nodes: the trees of real fonts and of both table versions, a
// pair edited and saved (read back by the codec and by fontTools), the pair
// and subtable row operations with the counts, lengths and search fields
// they keep current, and the clipboard entries of both lists.
#include "tables_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "sfnt/sfnt_kern.h"
#include "support/MessageCapture.h"
#include "support/TestFonts.h"
#include "tables/QZEBffKernPairList.h"
#include "tables/QZEBffKernSubList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

using namespace tables_test;

namespace {

using Pair = std::tuple<int, int, int>;
using Pairs = std::vector<Pair>;

// The fields are given by position in the tests, as in {0, 1, pairs} or {2, 0, {}, body}. The
// builders take either the pairs or the body, by format, and ignore the other.
struct Subtable {
    uint16_t format = 0;
    uint8_t flags = 1;  // the coverage flag byte
    Pairs pairs;
    std::vector<uint8_t> body{};  // formats other than 0; the format 0 cases leave it out
};

// A version-0 'kern' table.
std::vector<uint8_t> kernV0(const std::vector<Subtable>& subtables)
{
    vorna::test::Bytes b;
    b.u16(0).u16(uint16_t(subtables.size()));
    for (const Subtable& s : subtables) {
        if (s.format == 0) {
            // The length counts the 6-byte subtable header, the 8-byte pair header and 6 bytes a
            // pair: 14 for none, 74 for ten. It is a 16-bit field, so it holds for at most 10920
            // pairs. Format 0 leaves the high byte of the coverage zero, and the flags are the
            // whole word.
            b.u16(0).u16(uint16_t(14 + 6 * s.pairs.size())).u16(uint16_t(s.flags));
            // The three search fields are written as zero, so the values that tests expect after
            // an edit cannot have come from the table.
            b.u16(uint16_t(s.pairs.size())).u16(0).u16(0).u16(0);
            for (const auto& [l, r, v] : s.pairs)
                b.u16(uint16_t(l)).u16(uint16_t(r)).s16(v);
        } else {
            // Format in the high byte and flags in the low one: format 2 with flags 1 gives
            // 0x0201. The length is the 6-byte header plus the body.
            b.u16(0).u16(uint16_t(6 + s.body.size())).u16(uint16_t((s.format << 8) | s.flags)).raw(s.body);
        }
    }
    return b;
}

// A version-1 table of format-0 subtables.
std::vector<uint8_t> kernV1(const std::vector<Subtable>& subtables)
{
    vorna::test::Bytes b;
    // Version and count take 32 bits each here, against 16 in version 0, so the first subtable
    // starts at byte 8 instead of 4.
    b.u32(0x00010000).u32(uint32_t(subtables.size()));
    for (const Subtable& s : subtables) {
        // The length is 32 bits wide and counts an 8-byte subtable header, the 8-byte pair header
        // and the pairs. The flags sit in the high byte, the reverse of version 0: 0x80 becomes
        // 0x8000. The zero low byte is the format, and the last word is the tuple index.
        b.u32(uint32_t(16 + 6 * s.pairs.size())).u16(uint16_t(s.flags << 8)).u16(0);
        b.u16(uint16_t(s.pairs.size())).u16(0).u16(0).u16(0);
        for (const auto& [l, r, v] : s.pairs)
            b.u16(uint16_t(l)).u16(uint16_t(r)).s16(v);
    }
    return b;
}

const char* kSubs = "/OTF/kern/List";
// Used both as a node path and as the name under which clipboard data is stored.
const char* kPairs = "/OTF/kern/List#0/KerningPairs";

// Gives null when the node is missing or of another class, so callers assert on it before use.
QZEBffKernSubList* subList(QZEBffOTF* file, const char* font = "/OTF")
{
    return qobject_cast<QZEBffKernSubList*>(file->findNode(QByteArray(font) + "/kern/List"));
}

// The subtable number is a row index, so after a removal or a sort the same number can mean
// another subtable. In a version 1 table there is no such node and the result is null.
QZEBffKernPairList* pairList(QZEBffOTF* file, int subtable = 0, const char* font = "/OTF")
{
    return qobject_cast<QZEBffKernPairList*>(
        file->findNode(QByteArray(font) + "/kern/List#" + QByteArray::number(subtable) + "/KerningPairs"));
}

// Collects the pairs field by field from the value nodes, so it tests what the tree shows, not the
// record behind it. A missing list gives no pairs.
Pairs shownPairs(QZEBffOTF* file, int subtable = 0)
{
    Pairs pairs;
    QZEBffKernPairList* list = pairList(file, subtable);
    for (uint32_t i = 0; list && i < list->count(); ++i) {
        const QByteArray at =
            "/OTF/kern/List#" + QByteArray::number(subtable) + "/KerningPairs#" + QByteArray::number(i);
        pairs.emplace_back(QZEBff::integerAt(file, at + "/left"), QZEBff::integerAt(file, at + "/right"),
                           QZEBff::integerAt(file, at + "/value"));
    }
    return pairs;
}

// Reads the pair header from the record that the list is bound to, because the search fields are
// not among the row's elements. The result is a copy and does not follow later edits, so call it
// again after each one. A subtable without data gives a header of zeros.
SfntKernFormat0 searchHeader(QZEBffKernPairList* list)
{
    auto* subtable = static_cast<SfntKernSubtable*>(list->intern());
    return subtable && subtable->data ? *SfntKernFormat0Header(subtable) : SfntKernFormat0{};
}

// Row i holds left i + 1, right 20 + i and value -10 * i, so row 7 is (8, 27, -70). The rows are
// in sorted order without repeats, and no two are alike, so a misplaced row shows up in a
// comparison.
Pairs tenPairs()
{
    Pairs pairs;
    for (int i = 0; i < 10; ++i)
        pairs.emplace_back(i + 1, 20 + i, -10 * i);
    return pairs;
}

} // namespace

TEST(KernNode, TreesOfRealFonts)
{
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSerif.ttf", "LiberationSans-Regular.ttf"}) {
        SCOPED_TRACE(name);
        auto font = OpenFont::copyOf(name);
        ASSERT_TRUE(font && font->file);
        EXPECT_EQ(font->names("/OTF/kern"), (QStringList{"Header", "List"}));
        EXPECT_EQ(font->names("/OTF/kern/Header"), (QStringList{"version", "nTables"}));
        EXPECT_TRUE(font->value("/OTF/kern/Header/version")->isHex());
        QZEBffKernSubList* list = subList(font->file.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(int(list->count()), font->integer("/OTF/kern/Header/nTables"));
        EXPECT_EQ(list->elementNames(),
                  (QList<QByteArray>{"version", "length", "format", "coverage", "KerningPairs"}));
        EXPECT_EQ(font->integer("/OTF/kern/List#0/format"), 0);
        EXPECT_EQ(font->value("/OTF/kern/List#0/coverage")->access(), QZEBffNode::AccessWrite);
        EXPECT_NE(font->value("/OTF/kern/List#0/length")->access(), QZEBffNode::AccessWrite);
        QZEBffKernPairList* pairs = pairList(font->file.get());
        ASSERT_NE(pairs, nullptr);
        EXPECT_GT(pairs->count(), 100u);
        EXPECT_EQ(pairs->elementNames(), (QList<QByteArray>{"left", "right", "value"}));
        // The pairs of the record, as the codec reads them.
        auto* subtable = static_cast<SfntKernSubtable*>(pairs->intern());
        ASSERT_NE(subtable, nullptr);
        // The last pair is compared because a wrong row size or offset would add up to the largest
        // error there.
        const SfntKernPair last = SfntKernPairs(subtable)[pairs->count() - 1];
        const QByteArray at = "/OTF/kern/List#0/KerningPairs#" + QByteArray::number(pairs->count() - 1);
        EXPECT_EQ(font->integer(at + "/left"), last.left);
        EXPECT_EQ(font->integer(at + "/right"), last.right);
        EXPECT_EQ(font->integer(at + "/value"), last.value);
        // The three lowest edit flags must be set together in both lists, hence the comparison
        // with 7 instead of a plain test for nonzero.
        EXPECT_TRUE((pairs->editFlags() & 7) == 7 && (list->editFlags() & 7) == 7);
    }
}

TEST(KernNode, PairEditSavedAndReadByFontTools)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    // Taken before the edit, to show at the end that saving a changed 'kern' leaves another
    // table's bytes alone.
    const QByteArray before = tableBytes(font->path, "GSUB");
    QZEBffKernPairList* pairs = pairList(font->file.get());
    ASSERT_NE(pairs, nullptr);
    const int row = int(pairs->count() / 2);
    const QByteArray at = "/OTF/kern/List#0/KerningPairs#" + QByteArray::number(row);
    const int left = font->integer(at + "/left"), right = font->integer(at + "/right");
    const int value = font->integer(at + "/value");
    // The new value must differ from the old one, since setting a value to what it holds is no
    // change and isChanged() would stay false. A pair that already has -123 gets -124.
    const int edited = value == -123 ? -124 : -123;
    font->value(at + "/value")->changeInteger(edited);
    EXPECT_TRUE(font->file->isChanged());
    font->save();

    auto reread = font->reopen();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), at + "/left"), left);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), at + "/value"), edited);
    EXPECT_EQ(tableBytes(font->path, "GSUB"), before);

    const std::string python = vorna::test::pythonWithFontTools();
    if (python.empty())
        GTEST_SKIP() << "no python3 with fontTools";
    const std::string script = vorna::test::sourcePath("tests/tables/kern_fonttools.py");
    const std::string command = python + " '" + script + "' '" + font->path.toStdString() + "' 0 " +
                                std::to_string(left) + " " + std::to_string(right) + " " + std::to_string(edited);
    // The script gets the font, the two glyphs and the expected value as arguments. A zero status
    // counts as success, so a failed start of the shell command fails the test too.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(KernNode, UntouchedTableSavedByteForByte)
{
    auto font = OpenFont::copyOf("LiberationSans-Regular.ttf");
    ASSERT_TRUE(font && font->file);
    const QByteArray before = tableBytes(font->path, "kern");
    ASSERT_FALSE(before.isEmpty());
    // Opened and browsed, not edited; a value set to what it holds changes
    // nothing either.
    ASSERT_NE(pairList(font->file.get()), nullptr);
    font->value("/OTF/kern/List#0/KerningPairs#3/value")
        ->changeInteger(font->integer("/OTF/kern/List#0/KerningPairs#3/value"));
    font->value("/OTF/kern/List#0/coverage")->changeInteger(font->integer("/OTF/kern/List#0/coverage"));
    EXPECT_FALSE(font->file->findNode("/OTF/kern")->isChanged());
    // An edit in another table gives the save something to write, while 'kern' itself stays
    // unchanged and must come through with the same bytes.
    font->value("/OTF/head/Struct/fontRevision")->changeInteger(0x00020000);
    font->save();
    EXPECT_EQ(tableBytes(font->path, "kern"), before);
}

TEST(KernNode, VersionOneTable)
{
    // The builder turns the flags 0x80 into coverage 0x8000, and two pairs give the length 16 + 2
    // * 6 = 28 checked below.
    OpenFont font(minimalFont({{"kern", kernV1({{0, 0x80, {{1, 2, -5}, {3, 4, 7}}}})}}, 10));
    ASSERT_NE(font.file, nullptr);
    QZEBffValue* version = font.value("/OTF/kern/Header/version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->valueType(), 15);
    EXPECT_TRUE(version->isHex());
    EXPECT_EQ(version->integer(), 0x00010000);
    EXPECT_EQ(font.value("/OTF/kern/Header/nTables")->valueType(), 17);
    QZEBffKernSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->elementNames(), (QList<QByteArray>{"length", "format", "coverage", "tupleIndex"}));
    EXPECT_EQ(font.names("/OTF/kern/List#0"), (QStringList{"coverage", "format", "length", "tupleIndex"}));
    EXPECT_EQ(font.value("/OTF/kern/List#0/length")->valueType(), 17);
    EXPECT_EQ(font.integer("/OTF/kern/List#0/length"), 28);
    // A version 1 row has no pair list in the tree, so its pairs can be checked in the saved bytes
    // but not through nodes.
    EXPECT_EQ(font.file->findNode("/OTF/kern/List#0/KerningPairs"), nullptr);

    // The coverage is the one editable field; the pairs survive a save.
    font.value("/OTF/kern/List#0/coverage")->changeInteger(0x4000);
    font.save();
    auto reread = font.reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/kern/List#0/coverage"), 0x4000);
    QByteArray kern = tableBytes(font.path, "kern");
    // Guards the fixed offsets read below: 8 bytes of table header and a subtable of 28.
    ASSERT_GE(kern.size(), 8 + 28);
    // Table header, subtable header, format-0 header, then the pairs.
    EXPECT_EQ(uint8_t(kern[8 + 8 + 8 + 6 + 1]), 3);  // left glyph of the second pair
    EXPECT_EQ(uint8_t(kern[8 + 8 + 8 + 6 + 3]), 4);  // its right glyph
}

TEST(KernNode, UnsupportedVersionHasNoHeaderFields)
{
    vorna::test::Bytes table;
    table.u16(2).u16(0);
    OpenFont font(minimalFont({{"kern", table}}));
    // Capturing starts before the lookup, so that a message sent while the nodes are being built
    // is not missed.
    vorna::test::MessageCapture messages;
    QZEBffNode* header = font.file->findNode("/OTF/kern/Header");
    // Either outcome passes: a header node without fields plus a message, or no children at all.
    if (header) {
        EXPECT_TRUE(font.names("/OTF/kern/Header").isEmpty());
        EXPECT_TRUE(messages.contains("[NOTE] 'kern' table version 2 not supported."));
    } else {
        // The codec refuses the version: no record, no children.
        EXPECT_TRUE(font.names("/OTF/kern").isEmpty());
    }
}

TEST(KernPairs, RemovalKeepsSearchFieldsAndLength)
{
    struct Case {
        uint32_t first, last;
        uint16_t nPairs, searchRange, entrySelector, rangeShift;
        int length;
    };
    // Worked for the first row: rows 2 to 5 go, 6 pairs stay. The largest power of two within 6 is
    // 4 = 2^2, so searchRange is 4 * 6 = 24, entrySelector 2, and rangeShift 6 * 6 - 24 = 12; the
    // length is 14 + 36 = 50. With no pairs there is no such power, and entrySelector becomes
    // 0xFFFF with the other two at 0.
    const Case cases[] = {
        {2, 5, 6, 24, 2, 12, 50},       // rows 2 to 5 of 10
        {0, 9, 0, 0, 0xFFFF, 0, 14},    // all of them
        {7, 40, 7, 24, 2, 18, 56},      // last beyond the count: from 7 on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        OpenFont font(minimalFont({{"kern", kernV0({{0, 1, tenPairs()}})}}, 40));
        QZEBffKernPairList* list = pairList(font.file.get());
        ASSERT_NE(list, nullptr);
        list->remove(QZEBffSelection(kPairs, c.first, c.last), 1, true);
        const SfntKernFormat0 h = searchHeader(list);
        EXPECT_EQ(h.nPairs, c.nPairs);
        EXPECT_EQ(h.searchRange, c.searchRange);
        EXPECT_EQ(h.entrySelector, c.entrySelector);
        EXPECT_EQ(h.rangeShift, c.rangeShift);
        EXPECT_EQ(list->count(), c.nPairs);
        EXPECT_EQ(font.integer("/OTF/kern/List#0/length"), c.length);
        font.save();
        auto reread = font.reopen();
        Pairs expected = tenPairs();
        // The selection includes its last row, hence the + 1, and the end is cut to 10 so that the
        // case with last row 40 stays inside the vector.
        expected.erase(expected.begin() + c.first, expected.begin() + std::min<uint32_t>(c.last + 1, 10));
        EXPECT_EQ(shownPairs(reread.get()), expected);
    }
}

TEST(KernPairs, RemovalAtOrBeyondTheCountRefused)
{
    OpenFont font(minimalFont({{"kern", kernV0({{0, 1, tenPairs()}})}}, 40));
    QZEBffKernPairList* list = pairList(font.file.get());
    ASSERT_NE(list, nullptr);
    vorna::test::MessageCapture messages;
    // Ten pairs have rows 0 to 9, so 10 is the first row that does not exist. A start beyond the
    // rows is refused, while an end beyond them is merely cut, as in the removal test above.
    list->removeRange(10, 12);
    EXPECT_TRUE(messages.contains("[ERROR] Cannot remove kerning pair range [10 - 12]."));
    EXPECT_EQ(searchHeader(list).nPairs, 10);
}

TEST(KernPairs, FixupLevels)
{
    struct Case {
        int level;
        Pairs pairs, expected;
    };
    // Level 2 leaves the order alone. Level 3 sorts by left and then by right, so (2, 1) comes
    // before (2, 9) and (5, 3) goes last. Level 4 also drops pairs with the same two glyphs; the
    // expected -1 in that row is not compared.
    const Case cases[] = {
        {2, {{5, 3, 1}, {2, 9, 2}, {2, 1, 3}}, {{5, 3, 1}, {2, 9, 2}, {2, 1, 3}}},
        {3, {{5, 3, 1}, {2, 9, 2}, {2, 1, 3}}, {{2, 1, 3}, {2, 9, 2}, {5, 3, 1}}},
        {4, {{2, 9, 1}, {5, 3, 1}, {2, 9, 7}}, {{2, 9, -1}, {5, 3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        OpenFont font(minimalFont({{"kern", kernV0({{0, 1, c.pairs}})}}, 40));
        QZEBffKernPairList* list = pairList(font.file.get());
        ASSERT_NE(list, nullptr);
        list->fixup(QZEBffSelection(kPairs), c.level, true);
        Pairs shown = shownPairs(font.file.get());
        if (c.level == 4) {
            // Of the two (2,9) pairs one stays, whichever value it has.
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(std::get<0>(shown[0]), 2);
            EXPECT_EQ(std::get<1>(shown[0]), 9);
            EXPECT_EQ(shown[1], (Pair{5, 3, 1}));
            EXPECT_EQ(searchHeader(list).nPairs, 2);
        } else {
            EXPECT_EQ(shown, c.expected);
        }
    }
}

TEST(KernPairs, CopyAndPaste)
{
    OpenFont font(minimalFont({{"kern", kernV0({{0, 1, tenPairs()}})}}, 40));
    QZEBffKernPairList* list = pairList(font.file.get());
    ASSERT_NE(list, nullptr);
    QZEBClipboard clipboard;
    // The selection runs past the end and is cut to rows 7 to 9, which makes 3 * 6 = 18 bytes.
    ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection(kPairs, 7, 20)));
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard.lastData(&bytes, &length);
    // Rows 7 to 9, each left, right and value as 16-bit little-endian.
    ASSERT_EQ(length, 18u);
    // Row 7 is (8, 27, -70). As a 16-bit word -70 is 0xFFBA, so its low byte 0xBA comes first and
    // 0xFF second.
    const uint8_t row7[6] = {8, 0, 27, 0, uint8_t(-70 & 0xFF), 0xFF};
    EXPECT_EQ(std::memcmp(bytes, row7, 6), 0);

    // Inserted at the selection's first row, at the end without one or past
    // the count.
    struct Case {
        bool selected;
        uint32_t at;
    };
    for (const Case& c : {Case{false, 10}, Case{true, 2}, Case{true, 55}}) {
        SCOPED_TRACE(c.at);
        OpenFont target(minimalFont({{"kern", kernV0({{0, 1, tenPairs()}})}}, 40));
        QZEBffKernPairList* into = pairList(target.file.get());
        ASSERT_NE(into, nullptr);
        into->doPaste(&clipboard, c.selected ? QZEBffSelection(kPairs, c.at, c.at) : QZEBffSelection(kPairs));
        // Calling doPaste directly skips the fixup that the edit operation is asked for by its
        // level argument, so it is run here by hand. Level 1 does not sort, and the pasted rows
        // stay where they were inserted.
        into->doFixup(1);
        Pairs expected = tenPairs();
        const Pairs all = tenPairs();
        // Row 55 lies past the ten pairs and is cut to 10, the end. It must give the same result
        // as no selection at all.
        expected.insert(expected.begin() + std::min<uint32_t>(c.at, 10), all.begin() + 7, all.end());
        EXPECT_EQ(shownPairs(target.file.get()), expected);
        EXPECT_EQ(searchHeader(into).nPairs, 13);
    }

    // Through the edit operation: the row's length follows.
    OpenFont target(minimalFont({{"kern", kernV0({{0, 1, tenPairs()}})}}, 40));
    pairList(target.file.get())->paste(&clipboard, QZEBffSelection(kPairs), 1, true);
    EXPECT_EQ(target.integer("/OTF/kern/List#0/length"), 14 + 6 * 13);
    // Of 13 pairs the largest power of two is 8, so searchRange is 8 * 6 = 48.
    EXPECT_EQ(searchHeader(pairList(target.file.get())).searchRange, 48);

    // An entry that is no whole number of pairs does not paste.
    QZEBClipboard odd;
    // Seven bytes are one pair of 6 and one byte over. The name matches the target, so it is the
    // size that is refused.
    odd.setData("abcdefg", 7, kPairs);
    vorna::test::MessageCapture messages;
    list->doPaste(&odd, QZEBffSelection(kPairs));
    EXPECT_TRUE(messages.contains(QString("[ERROR] Clipboard data \"%1\" do not match target \"%1\".").arg(kPairs)));
    EXPECT_EQ(searchHeader(list).nPairs, 10);
}

TEST(KernPairs, GrowFromNothingAndOtherFormats)
{
    // An empty format 0 subtable, and a format 2 one with 8 bytes of body, enough room for a pair
    // header to be misread from it.
    OpenFont font(minimalFont({{"kern", kernV0({{0, 1, {}}, {2, 1, {}, std::vector<uint8_t>(8, 0)}})}}, 40));
    QZEBffKernPairList* list = pairList(font.file.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0u);
    list->grow(QZEBffSelection(kPairs), 1, true);
    EXPECT_EQ(shownPairs(font.file.get()), (Pairs{{0, 0, 0}}));
    // One pair is its own largest power of two: searchRange is 1 * 6, and the length 14 + 6 = 20.
    EXPECT_EQ(searchHeader(list).searchRange, 6);
    EXPECT_EQ(font.integer("/OTF/kern/List#0/length"), 20);

    // A format-2 subtable has no pairs, and none can be made or pasted
    // into its body.
    QZEBffKernPairList* format2 = pairList(font.file.get(), 1);
    ASSERT_NE(format2, nullptr);
    EXPECT_EQ(format2->count(), 0u);
    auto* subtable = static_cast<SfntKernSubtable*>(format2->intern());
    ASSERT_NE(subtable, nullptr);
    // Kept to show that the refused calls neither replace nor move the body.
    const uint8_t* body = subtable->data;
    vorna::test::MessageCapture messages;
    format2->createFirstItem();
    QZEBClipboard clipboard;
    // Six bytes, exactly one pair, so the paste is refused for the format of the subtable and not
    // for the size of the data.
    clipboard.setData("\1\0\2\0\3\0", 6, "/OTF/kern/List#1/KerningPairs");
    format2->doPaste(&clipboard, QZEBffSelection("/OTF/kern/List#1/KerningPairs"));
    // One message from createFirstItem and one from doPaste.
    EXPECT_EQ(messages.lines().size(), 2);
    EXPECT_EQ(subtable->data, body);
    EXPECT_EQ(format2->count(), 0u);
}

TEST(KernSubtables, FixupRewritesCoverageSortsAndDrops)
{
    // Format 2 with coverage 0x0001 edited: rewritten to 0x0201 at level 2
    // and above, kept at level 1.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        OpenFont font(minimalFont({{"kern", kernV0({{2, 1, {}, std::vector<uint8_t>(8, 0)}})}}, 40));
        ASSERT_NE(subList(font.file.get()), nullptr);
        // This clears the high byte, where version 0 keeps the format. The fixup puts it back from
        // the subtable's format: (2 << 8) | 1 = 0x0201.
        font.value("/OTF/kern/List#0/coverage")->changeInteger(0x0001);
        subList(font.file.get())->fixup(QZEBffSelection(kSubs), level, true);
        EXPECT_EQ(font.integer("/OTF/kern/List#0/coverage"), level == 2 ? 0x0201 : 0x0001);
    }

    OpenFont font(minimalFont(
        {{"kern", kernV0({{0, 4, {{1, 2, 3}}}, {0, 1, {{4, 5, 6}}}, {0, 4, {{7, 8, 9}, {10, 11, 12}}}})}}, 40));
    QZEBffKernSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(pairList(font.file.get(), 2), nullptr);  // bound to the third subtable
    // The coverages 4, 1, 4 are sorted to 1, 4, 4, and one of the equal ones is dropped. The
    // second subtable thus moves to row 0, and the third row, whose pair list was loaded above, no
    // longer exists.
    list->fixup(QZEBffSelection(kSubs), 4, true);
    EXPECT_EQ(list->count(), 2u);
    EXPECT_EQ(font.integer("/OTF/kern/Header/nTables"), 2);
    EXPECT_EQ(shownPairs(font.file.get(), 0), (Pairs{{4, 5, 6}}));
    // Which of the two subtables of equal coverage stays is not defined.
    const size_t kept = shownPairs(font.file.get(), 1).size();
    // One of the subtables with coverage 4 has a single pair and the other has two, so either
    // count is right.
    EXPECT_TRUE(kept == 1 || kept == 2) << kept;
    font.save();
    auto reread = font.reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/kern/Header/nTables"), 2);
}

TEST(KernSubtables, RemoveCreateAndCount)
{
    OpenFont font(minimalFont({{"kern", kernV0({{0, 1, {{1, 2, 3}}}, {0, 1, tenPairs()}})}}, 40));
    QZEBffKernSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    // A pair row of the subtable that goes stays loaded across the removal.
    ASSERT_NE(font.value("/OTF/kern/List#1/KerningPairs#4/value"), nullptr);
    // The ten-pair subtable moves from row 1 to row 0 while nodes below it are loaded. The tree
    // must then show its pairs under the new number.
    list->remove(QZEBffSelection(kSubs, 0, 0), 1, true);
    EXPECT_EQ(font.integer("/OTF/kern/Header/nTables"), 1);
    EXPECT_EQ(shownPairs(font.file.get()), tenPairs());
    // The last row is beyond the count and is cut, so this removes the one subtable left.
    list->remove(QZEBffSelection(kSubs, 0, 3), 1, true);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_EQ(font.integer("/OTF/kern/Header/nTables"), 0);

    vorna::test::MessageCapture messages;
    // On an empty list even row 0 is out of range. The method is called directly to see its own
    // message.
    list->removeRange(0, 0);
    EXPECT_TRUE(messages.contains("[ERROR] Cannot remove kern subtable range [0 - 0]."));

    // The first subtable of a version 0 table starts as format 0 with coverage 1 and no pairs: 6
    // bytes of header and 8 of pair header make the length 14.
    list->grow(QZEBffSelection(kSubs), 1, true);
    EXPECT_EQ(font.integer("/OTF/kern/Header/nTables"), 1);
    EXPECT_EQ(font.integer("/OTF/kern/List#0/length"), 14);
    EXPECT_EQ(font.integer("/OTF/kern/List#0/coverage"), 1);
    EXPECT_EQ(font.integer("/OTF/kern/List#0/format"), 0);
    EXPECT_EQ(pairList(font.file.get())->count(), 0u);
    font.save();
    auto reread = font.reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/kern/List#0/length"), 14);
}

TEST(KernSubtables, CopyPasteKeepsDataBlocks)
{
    // Ten different bytes in a row, so that a search for them in the saved table finds the two
    // copies and no chance match in zeros.
    const std::vector<uint8_t> body = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    OpenFont font(minimalFont({{"kern", kernV0({{0, 1, {{1, 2, -3}, {4, 5, 6}}}, {2, 0, {}, body}})}}, 40));
    QZEBffKernSubList* list = subList(font.file.get());
    ASSERT_NE(list, nullptr);
    QZEBClipboard clipboard;
    // Rows 0 to 5 of a list of two: the end is cut, and both subtables are copied.
    ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection(kSubs, 0, 5)));
    const char* entry = nullptr;
    unsigned length = 0;
    clipboard.lastData(&entry, &length);
    // Version, two records of 20 bytes, a pair block of 8 + 12 bytes and the
    // 10 bytes of the format-2 body.
    ASSERT_EQ(length, 2u + 40 + 20 + 10);
    // Each record ends in the 4-byte offset of its data block, at 2 + 16 = 18 and 2 + 20 + 16 =
    // 38. Offsets count from the start of the entry: the first block follows the version and both
    // records at 2 + 40 = 42, the second comes 20 bytes later at 62. memcpy is used because the
    // entry need not be aligned for a 32-bit read.
    uint32_t firstData = 0, secondData = 0;
    std::memcpy(&firstData, entry + 18, 4);
    std::memcpy(&secondData, entry + 38, 4);
    EXPECT_EQ(firstData, 42u);
    EXPECT_EQ(secondData, 62u);
    EXPECT_EQ(uint8_t(entry[2 + 20 + 8]), 2);  // format of the second record

    // Without a selected row the copies go to the end, as rows 2 and 3 behind the originals. They
    // need data blocks of their own, since source and copy are both written out.
    list->paste(&clipboard, QZEBffSelection(kSubs), 1, true);
    EXPECT_EQ(font.integer("/OTF/kern/Header/nTables"), 4);
    font.save();
    const QByteArray kern = tableBytes(font.path, "kern");
    auto reread = font.reopen();
    EXPECT_EQ(shownPairs(reread.get(), 2), (Pairs{{1, 2, -3}, {4, 5, 6}}));
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/kern/List#3/format"), 2);
    // Both format-2 bodies come back byte for byte.
    const QByteArray expectedBody(reinterpret_cast<const char*>(body.data()), int(body.size()));
    EXPECT_EQ(kern.count(expectedBody), 2);
}

TEST(KernSubtables, PasteRefusals)
{
    OpenFont v1(minimalFont({{"kern", kernV1({{0, 0, {{1, 2, 3}}}})}}, 40));
    OpenFont v0(minimalFont({{"kern", kernV0({{0, 1, {{1, 2, 3}}}})}}, 40));
    QZEBClipboard clipboard;
    // The entry carries the version of the table it came from, which is how the paste can tell
    // that these rows do not fit.
    ASSERT_TRUE(subList(v1.file.get())->copy(&clipboard, QZEBffSelection(kSubs, 0, 0)));
    QZEBffKernSubList* target = subList(v0.file.get());
    ASSERT_NE(target, nullptr);
    vorna::test::MessageCapture messages;
    target->doPaste(&clipboard, QZEBffSelection(kSubs));
    EXPECT_TRUE(messages.contains("[ERROR] Cannot copy version 1 subtables to version 0 kern table"));
    // Read from the record itself: doPaste is called without the surrounding edit operation, so
    // the record is the direct evidence that no row was added.
    EXPECT_EQ(static_cast<SfntKern*>(target->intern())->nTables, 1u);

    // Entries whose records do not match their blocks: too short, a record
    // offset off the record grid, a pair count beyond the block.
    ASSERT_TRUE(target->copy(&clipboard, QZEBffSelection(kSubs, 0, 0)));
    const char* good = nullptr;
    unsigned length = 0;
    clipboard.lastData(&good, &length);
    // Copied out of the clipboard so that it can be changed. It holds a version (2 bytes), one
    // record (20) and a block of 8 + 6 bytes, 36 in all.
    const std::vector<uint8_t> entry(good, good + length);
    std::vector<std::vector<uint8_t>> broken(3, entry);
    // 20 bytes are less than the 22 that the version and one record take.
    broken[0].resize(20);
    // Low byte of the record's data offset, which was 2 + 20 = 22. With 30 the records would no
    // longer end where the first block starts.
    broken[1][18] = 30;
    // The block starts at byte 22 with its pair count. 200 pairs would need 8 + 1200 bytes, and
    // the block has 14.
    broken[2][22] = 200;  // nPairs of the block
    for (size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE(i);
        QZEBClipboard bad;
        bad.setData(broken[i].data(), int(broken[i].size()), kSubs);
        // The three broken entries give the same message, so an older one would let a later case
        // pass without any refusal.
        messages.clear();
        target->doPaste(&bad, QZEBffSelection(kSubs));
        EXPECT_TRUE(messages.contains(QString("[ERROR] Clipboard data \"%1\" do not match target \"%1\".").arg(kSubs)));
        EXPECT_EQ(static_cast<SfntKern*>(target->intern())->nTables, 1u);
    }
}

TEST(KernSubtables, FirstSubtableOfEitherVersion)
{
    struct Case {
        std::vector<uint8_t> table;
        int length, coverage;
    };
    const Case cases[] = {{kernV0({}), 14, 1}, {kernV1({}), 22, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        OpenFont font(minimalFont({{"kern", c.table}}, 40));
        QZEBffKernSubList* list = subList(font.file.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0u);
        // The list has no row to copy from, so the new subtable's layout must be chosen by the
        // table's version.
        list->grow(QZEBffSelection(kSubs), 1, true);
        EXPECT_EQ(font.integer("/OTF/kern/Header/nTables"), 1);
        EXPECT_EQ(font.integer("/OTF/kern/List#0/length"), c.length);
        EXPECT_EQ(font.integer("/OTF/kern/List#0/coverage"), c.coverage);
        EXPECT_EQ(font.integer("/OTF/kern/List#0/format"), 0);
        font.save();
        auto reread = font.reopen();
        // The count must hold after saving and loading as well, not just in the open tree.
        EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/kern/Header/nTables"), 1);
    }
}
