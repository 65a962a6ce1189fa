// The 'name' node: rows of a real font decoded by platform and encoding,
// edits encoded with the row's codec and read by fontTools, rows without a
// codec, the re-encoding chain, and records copied, pasted, grown and fixed.
#include "metric_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "sfnt/sfnt_name.h"
#include "support/MessageCapture.h"
#include "tables/QZEBffNameRecordList.h"

#include <cstdlib>
#include <cstring>

using namespace tables_test;

namespace {

// A record as the tests state it. The string is raw bytes, not text, so a row can also hold bytes
// for which there is no codec.
struct Rec {
    uint16_t platform, encoding, language, nameId;
    QByteArray string;  // in memory form: UTF-16 rows in machine order
};

// size() counts 16-bit units, hence the factor 2: "Ab" gives 4 bytes. No byte-order mark is added,
// and the bytes are copied, so the result outlives text.
QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Builds the table with the library's own converter from memory form to file form. The records
// merely point into the strings of recs, which must live until the conversion is done; the cast is
// there because the record's pointer is not const.
std::vector<uint8_t> nameTable(const std::vector<Rec>& recs)
{
    std::vector<SfntNameRecord> records;
    for (const Rec& r : recs)
        records.push_back(SfntNameRecord{r.platform, r.encoding, r.language, r.nameId, uint16_t(r.string.size()),
                                         reinterpret_cast<uint8_t*>(const_cast<char*>(r.string.constData()))});
    SfntName name{0, uint16_t(records.size()), records.data()};
    uint8_t* block = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(SfntIntExtName(&name, &block, &length), SFNT_OK);
    // The converter allocates the block and leaves it to the caller, so it is copied first and
    // then released with free.
    std::vector<uint8_t> bytes(block, block + length);
    std::free(block);
    return bytes;
}

QZEBffNameRecordList* nameList(QZEBffOTF* file)
{
    return qobject_cast<QZEBffNameRecordList*>(file->findNode("/OTF/name/List"));
}

QString text(OpenFont& font, int row)
{
    QZEBffValue* value = font.value("/OTF/name/List#" + QByteArray::number(row) + "/nameString");
    return value ? value->text() : QStringLiteral("<none>");
}

} // namespace

TEST(NameNode, RowsOfARealFontAndAnEditReadByFontTools)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    EXPECT_EQ(font->names("/OTF/name/Header"), (QStringList{"format", "numberOfRecords"}));
    QZEBffNameRecordList* list = nameList(font->file.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(int(list->count()), font->integer("/OTF/name/Header/numberOfRecords"));
    EXPECT_EQ(list->elementNames(),
              (QList<QByteArray>{"platformID", "encodingID", "languageID", "nameID", "nameString"}));
    int row = -1;
    // Takes the first family name row of platform 3 by its IDs instead of relying on a fixed
    // index. The loop ends at the first match, because row is then no longer negative.
    for (uint32_t i = 0; i < list->count() && row < 0; ++i) {
        const QByteArray at = "/OTF/name/List#" + QByteArray::number(i);
        if (font->integer(at + "/platformID") == 3 && font->integer(at + "/nameID") == 1)
            row = int(i);
    }
    // Stops the test when nothing matched, as row would otherwise go into the paths below as -1.
    ASSERT_GE(row, 0);
    EXPECT_EQ(text(*font, row), "DejaVu Sans");
    EXPECT_EQ(font->value("/OTF/name/List#" + QByteArray::number(row) + "/nameString")->access(),
              QZEBffNode::AccessWrite);

    // Characters beyond Latin, which the UTF-16 codec of this row can hold without loss.
    const QString edited = QString::fromUtf8("DejaVu 中文 Sans");
    font->value("/OTF/name/List#" + QByteArray::number(row) + "/nameString")->changeText(edited);
    font->save();
    auto reread = font->reopen();
    EXPECT_EQ(QZEBff::textAt(reread.get(), "/OTF/name/List#" + QByteArray::number(row) + "/nameString"), edited);

    SKIP_WITHOUT_FONTTOOLS();
    // Compared as the hex digits of the UTF-8 bytes, so that the output of the Python process is
    // plain ASCII and does not depend on its encoding. The arguments are name, platform, encoding
    // and language; 0x409 is 1033.
    EXPECT_EQ(fontTools(font->path, "f['name'].getName(1, 3, 1, 0x409).toUnicode().encode('utf-8').hex()"),
              edited.toUtf8().toHex().toStdString());
}

TEST(NameNode, RowsDecodedAndEncodedByTheirCodec)
{
    vorna::test::MessageCapture messages;
    // One row for each case: a single-byte codec, no codec, and UTF-16. The symbol string needs
    // its length stated, because it starts with a zero byte at which a C string would end.
    OpenFont font(minimalFont({{"name", nameTable({{1, 0, 0, 1, "Caf\x8E"},
                                                   {3, 0, 1033, 1, QByteArray("\0S\0y", 4)},
                                                   {3, 1, 1033, 1, utf16("Plain")}})}}));
    ASSERT_NE(nameList(font.file.get()), nullptr);
    // Mac Roman 0x8E is e acute.
    EXPECT_EQ(text(font, 0), QString::fromUtf8("Café"));
    // A symbol row has no codec: its bytes up to the first zero, read-only.
    EXPECT_EQ(text(font, 1), "");
    EXPECT_TRUE(messages.contains(
        "[WARNING] No text codec for platform 3, encoding 0, language 1033. Using undecoded data instead."));
    EXPECT_NE(font.value("/OTF/name/List#1/nameString")->access(), QZEBffNode::AccessWrite);

    // A character outside Mac Roman: warned, stored with the replacement.
    text(font, 0);
    font.value("/OTF/name/List#0/nameString")->changeText(QString::fromUtf8("Caf\u00e9 \u4e2d"));
    EXPECT_TRUE(messages.contains(QString::fromUtf8("[WARNING] Cannot fully encode \"Caf\u00e9 \u4e2d\" with text "
                                                    "codec \"Apple Roman\".")));
    font.save();
    const QByteArray saved = tableBytes(font.path, "name");
    // Checks the part that could be encoded, up to and including the space. Which byte replaces
    // the last character is left open.
    EXPECT_TRUE(saved.contains(QByteArray("Caf\x8E ")));
    EXPECT_TRUE(saved.contains(QByteArray("\0S\0y", 4)));  // the symbol row untouched
}

TEST(NameNode, ChangedIdsEncodeTheTextAgainButALanguageDoesNot)
{
    vorna::test::MessageCapture messages;
    OpenFont font(minimalFont({{"name", nameTable({{3, 1, 1033, 4, utf16("Vorna")}})}}));
    ASSERT_EQ(text(font, 0), "Vorna");
    QZEBffNameRecordList* list = nameList(font.file.get());
    font.value("/OTF/name/List#0/languageID")->changeInteger(1031);
    // The language has no part in the choice of codec here, so the element stays loaded. The
    // change of nameID below does unload it, and the next path lookup has to load it again.
    EXPECT_TRUE(list->isElementLoaded());
    font.value("/OTF/name/List#0/nameID")->changeInteger(1);
    EXPECT_FALSE(list->isElementLoaded());
    // The platform goes first on purpose: the row passes through 1/1, which has a codec, on its
    // way to 1/0. With the encoding first it would pass through 3/0, which has none, and the text
    // could not be encoded again.
    font.value("/OTF/name/List#0/platformID")->changeInteger(1);
    font.value("/OTF/name/List#0/encodingID")->changeInteger(0);
    EXPECT_EQ(text(font, 0), "Vorna");
    font.save();
    const QByteArray saved = tableBytes(font.path, "name");
    EXPECT_TRUE(saved.endsWith("Vorna"));
    // Header, one record and five bytes, one for each letter. Had the string stayed UTF-16, it
    // would take ten.
    EXPECT_EQ(saved.size(), 6 + 12 + 5);
}

TEST(NameNode, RecordsCopiedWithTheirStringsAndPasted)
{
    // The second record has an empty string, to check that it still gets a valid offset and comes
    // back empty.
    OpenFont font(minimalFont({{"name", nameTable({{3, 1, 1033, 1, utf16("Vorna")}, {3, 1, 1033, 2, QByteArray()}})}}));
    QZEBffNameRecordList* list = nameList(font.file.get());
    ASSERT_NE(list, nullptr);
    QZEBClipboard clipboard;
    ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection("/OTF/name/List", 0, 1)));
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard.lastData(&bytes, &length);
    // Two records of 16 bytes, then the strings: ten bytes of UTF-16 for "Vorna" and none for the
    // empty one.
    ASSERT_EQ(length, 42u);
    uint32_t first = 0, second = 0;
    // In the copied block the last 4 bytes of a record hold the string's offset from the start of
    // the block, where a pointer would mean nothing to the receiver. The first string starts
    // behind the records at 32, the second at 32 + 10 = 42, which is also the end. memcpy avoids
    // an unaligned read.
    std::memcpy(&first, bytes + 12, 4);
    std::memcpy(&second, bytes + 16 + 12, 4);
    EXPECT_EQ(first, 32u);
    EXPECT_EQ(second, 42u);

    list->paste(&clipboard, QZEBffSelection("/OTF/name/List"), 1, true);
    // The pasted records are added behind the existing two, and the count in the header node
    // follows.
    EXPECT_EQ(list->count(), 4u);
    EXPECT_EQ(font.integer("/OTF/name/Header/numberOfRecords"), 4);
    EXPECT_EQ(text(font, 2), "Vorna");
    EXPECT_EQ(text(font, 3), "");

    // Fixup level 4 keeps the first of equal records.
    list->fixup(QZEBffSelection("/OTF/name/List"), 4, true);
    EXPECT_EQ(list->count(), 2u);
    EXPECT_EQ(font.integer("/OTF/name/Header/numberOfRecords"), 2);
    font.save();
    auto reread = font.reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/name/Header/numberOfRecords"), 2);

    // Offsets that run backwards are refused.
    vorna::test::MessageCapture messages;
    std::vector<uint8_t> backwards(bytes, bytes + length);
    // The second record now points to 32 and the first, through its lowest byte on a little-endian
    // machine, to 40. The block keeps its size and its type name, so the refusal can only come
    // from the offsets.
    std::memcpy(backwards.data() + 16 + 12, &first, 4);
    backwards[12] = 40;
    QZEBClipboard bad;
    bad.setData(backwards.data(), int(backwards.size()), "/OTF/name/List");
    list->paste(&bad, QZEBffSelection("/OTF/name/List"), 1, true);
    EXPECT_TRUE(messages.contains("[ERROR] Clipboard data \"/OTF/name/List\" do not match target \"/OTF/name/List\"."));
    // The paste is refused as a whole: not even one of the records is added.
    EXPECT_EQ(list->count(), 2u);
}

TEST(NameNode, EmptyListGrowsACopyrightRecordAndRemovalKeepsTheCount)
{
    vorna::test::MessageCapture messages;
    OpenFont font(minimalFont({{"name", nameTable({{3, 1, 1033, 1, utf16("A")}, {3, 1, 1033, 2, utf16("B")}})}}));
    QZEBffNameRecordList* list = nameList(font.file.get());
    ASSERT_NE(list, nullptr);
    // Two rows have the indices 0 and 1, so 2 is just past the end; the request is reported as an
    // error.
    list->removeRange(2, 2);
    EXPECT_TRUE(messages.contains("[ERROR] Cannot remove naming range [2 - 2]."));
    // The selection reaches far beyond the last row. Unlike the direct call above, this removes
    // the rows that exist.
    list->remove(QZEBffSelection("/OTF/name/List", 0, 9), 1, true);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_EQ(font.integer("/OTF/name/Header/numberOfRecords"), 0);
    // With no row to take as a model, grow has to supply a complete record of its own, with IDs
    // and a text.
    list->grow(QZEBffSelection("/OTF/name/List"), 1, true);
    ASSERT_EQ(list->count(), 1u);
    EXPECT_EQ(text(font, 0), "Copyright ...");
    EXPECT_EQ(font.integer("/OTF/name/List#0/languageID"), 1033);
    EXPECT_EQ(font.integer("/OTF/name/Header/numberOfRecords"), 1);
    font.save();
    EXPECT_EQ(tableBytes(font.path, "name").size(), 6 + 12 + 26);
}

TEST(NameNode, OverlongTextIsCut)
{
    vorna::test::MessageCapture messages;
    OpenFont font(minimalFont({{"name", nameTable({{1, 0, 0, 1, "x"}})}}));
    ASSERT_EQ(text(font, 0), "x");
    // The length field of a record has 16 bits, so a string can hold at most 65535 bytes. In Mac
    // Roman each of the 70000 letters is one byte, and the cut falls exactly on that limit.
    font.value("/OTF/name/List#0/nameString")->changeText(QString(70000, QChar('y')));
    font.save();
    EXPECT_EQ(tableBytes(font.path, "name").size(), 6 + 12 + 65535);
}

TEST(NameNode, OverlongTextIsCutOnACharacterBoundary)
{
    // UTF-16: 65535 bytes would end in half a code unit, and a cut between
    // the halves of a surrogate pair would leave an unpaired one.
    vorna::test::MessageCapture messages;
    OpenFont font(minimalFont({{"name", nameTable({{3, 1, 0x409, 1, "x"}})}}));
    // 32765 units are 65530 bytes. The first pair brings them to 65534, and the second would need
    // 65538.
    QString text(32765, QChar('a'));
    text += QString::fromUcs4(U"\U0001F600\U0001F600");
    font.value("/OTF/name/List#0/nameString")->changeText(text);
    font.save();
    // 32765 units and the first pair fit in 65535 bytes; the second pair does not.
    const QByteArray bytes = tableBytes(font.path, "name");
    ASSERT_EQ(bytes.size(), 6 + 12 + 65534);
    // The file is big-endian and U+1F600 is the pair D83D DE00, so the last four bytes start with
    // D8 and, two further on, DE. Both halves of the last pair are there.
    EXPECT_EQ(uint8_t(bytes[bytes.size() - 4]), 0xD8);
    EXPECT_EQ(uint8_t(bytes[bytes.size() - 2]), 0xDE);
}

TEST(NameNode, OverlongMultiByteTextIsCutBeforeTheCharacterThatDoesNotFit)
{
    // GB18030 (platform 3, encoding 3) takes 1, 2 or 4 bytes a character:
    // the cut keeps the longest leading part that fits, whole characters only.
    struct Case {
        int asciiCount;
        const char32_t* tail;
        // The size of the string alone, without the header and the record. In the first case 65534
        // + 2 = 65536 is one over the limit, so the whole last character goes and 65534 bytes
        // stay.
        int expectedBytes;
    } cases[] = {
        {65534, U"\u6C49", 65534},            // 2 bytes, one too many
        {65533, U"\u6C49", 65535},            // fits exactly
        {65532, U"\U0001F600", 65532},        // 4 bytes, one too many
        {65530, U"\U0001F600\u6C49", 65534}, // the 4 fit, the 2 after them do not
    };
    for (const Case& c : cases) {
        vorna::test::MessageCapture messages;
        OpenFont font(minimalFont({{"name", nameTable({{3, 3, 0x804, 1, "x"}})}}));
        // Each 'a' takes one byte, so the count sets exactly where the tail begins relative to the
        // limit.
        QString text(c.asciiCount, QChar('a'));
        text += QString::fromUcs4(c.tail);
        font.value("/OTF/name/List#0/nameString")->changeText(text);
        font.save();
        EXPECT_EQ(tableBytes(font.path, "name").size(), 6 + 12 + c.expectedBytes) << c.asciiCount;
    }
}

TEST(NameNode, CodecsByPlatformAndEncoding)
{
    struct Case {
        uint16_t platform, encoding;
        bool codec;
    };
    // The pairs lie on both sides of each decision: within platforms 1 and 3 some encodings have a
    // codec and others do not, and platforms 2 and 4 have none for the encoding tried.
    for (const Case& c : {Case{0, 3, true}, Case{1, 0, true}, Case{1, 1, true}, Case{1, 2, true}, Case{1, 25, true},
                          Case{1, 3, false}, Case{2, 0, false}, Case{3, 0, false}, Case{3, 1, true}, Case{3, 3, true},
                          Case{3, 4, true}, Case{3, 5, false}, Case{3, 10, true}, Case{4, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.platform) + "/" + std::to_string(c.encoding));
        EXPECT_EQ(QZEBffNameRecordList::textCodec(c.platform, c.encoding, 0) != nullptr, c.codec);
    }
    // UTF-16 rows are held in machine order without a byte-order mark.
    uint16_t length = 0;
    // The buffer belongs to the caller, who releases it with free. Its size comes back through
    // length, 4 bytes here, and decoding with the same IDs must give the text again.
    uint8_t* bytes = QZEBffNameRecordList::encodeString("Ab", 3, 1, 1033, &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), length), utf16("Ab"));
    EXPECT_EQ(QZEBffNameRecordList::decodeString(bytes, length, 3, 1, 1033), "Ab");
    std::free(bytes);
}
