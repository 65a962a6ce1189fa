// Opening font files: the tree of single fonts and collections, the
// node-to-font queries, and hostile files.
#include "fontfile_fixtures.h"

#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTFExtTable.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFRecordNode.h"
#include "fontfile/QZEBffOTFTableFactory.h"
#include "sfnt/sfnt_cvtgasp.h"
#include "support/MessageCapture.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace fontfile_test;
using vorna::test::MessageCapture;

namespace {

// Every table of the font record has one table node of the factory's name,
// after "TDHeader" and "TDEntry", in directory order.
void expectFontTree(QZEBffOTFMainNode* main)
{
    ASSERT_NE(main, nullptr);
    SfntFont* font = main->font();
    ASSERT_NE(font, nullptr);
    const QList<QZEBffNode*> children = main->childNames(3);
    ASSERT_EQ(children.size(), font->directory->numTables + 2);
    EXPECT_EQ(children[0]->name(), "TDHeader");
    EXPECT_EQ(children[1]->name(), "TDEntry");
    auto* entries = qobject_cast<QZEBffList*>(children[1]);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->count(), font->directory->numTables);
    for (uint16_t i = 0; i < font->directory->numTables; ++i) {
        auto* table = qobject_cast<QZEBffOTFTabNode*>(children[i + 2]);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->tag(), font->directory->entries[i].tag);
        char name[5];
        QZEBffOTFTableFactory::nodeName(font->directory->entries[i].tag, name);
        EXPECT_EQ(table->name(), QByteArray(name));
    }
    EXPECT_EQ(QZEBff::integerAt(main, "TDHeader/numTables"), font->directory->numTables);
}

} // namespace

TEST(FontFileOpen, EveryTestFontBuildsItsTree)
{
    for (const std::string& path : vorna::test::testFontSet()) {
        SCOPED_TRACE(path);
        auto file = open(QString::fromStdString(path));
        ASSERT_NE(file, nullptr);
        if (file->fontCount() < 0) {
            EXPECT_EQ(file->kind, 9);
            auto* main = qobject_cast<QZEBffOTFMainNode*>(file->findNode("/OTF"));
            expectFontTree(main);
            EXPECT_EQ(file->mainNode(5), main) << "a single font ignores the index";
        } else {
            EXPECT_EQ(file->kind, 10);
            const QList<QZEBffNode*> top = file->findNode("/TTC")->childNames(3);
            ASSERT_EQ(top.size(), file->fontCount() + 1);
            EXPECT_EQ(top[0]->name(), "TTCHeader");
            EXPECT_EQ(QZEBff::integerAt(file.get(), "/TTC/TTCHeader/numFonts"), file->fontCount());
            for (int i = 0; i < file->fontCount(); ++i) {
                auto* main = file->mainNode(i);
                ASSERT_NE(main, nullptr);
                EXPECT_EQ(main->nodePath(), "/TTC/OTF" + QByteArray::number(i + 1));
                EXPECT_EQ(int(main->fontIndex()), i);
                expectFontTree(main);
            }
            EXPECT_EQ(file->mainNode(file->fontCount()), nullptr);
        }
    }
}

TEST(FontFileOpen, OS2TableNodeIsNamedOS2AndUnknownTagsAreRaw)
{
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    auto* os2 = qobject_cast<QZEBffOTFTabNode*>(file->findNode("/OTF/OS2"));
    ASSERT_NE(os2, nullptr);
    EXPECT_EQ(os2->tag(), 0x4F532F32u);
    auto* raw = qobject_cast<QZEBffOTFExtTable*>(file->findNode("/OTF/GSUB"));
    ASSERT_NE(raw, nullptr);
    raw->childNames(3);
    ASSERT_NE(raw->rawTable(), nullptr) << "the first load decodes the table";
    SfntTableEntry* entry = nullptr;
    ASSERT_TRUE(SfntFindTable(file->sfnt(), SfntStringToTag("GSUB"), &entry));
    EXPECT_EQ(raw->rawTable()->length, entry->length);
    EXPECT_EQ(0, memcmp(raw->rawTable()->bytes, entry->data, entry->length));
    EXPECT_EQ(raw->editFlags() & (QZEBffNode::EditRemove | QZEBffNode::EditCopy), 3) << "raw tables can be removed and copied";
}

TEST(FontFileQueries, NodesLeadToTheirFont)
{
    auto file = open(fontOrFail("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    QZEBffNode* below = file->findNode("/TTC/OTF3/TDHeader/version");
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(QZEBffOTF::fontIndexOf(below), 2);
    EXPECT_EQ(QZEBffOTF::fontIndexOf(file.get()), 0);
    EXPECT_EQ(QZEBffOTF::mainNodePathOf(below, 0), "/TTC/OTF3");
    EXPECT_EQ(QZEBffOTF::tablePathOf("hmtx/List", below, 7), "/TTC/OTF3/hmtx/List");
    EXPECT_EQ(QZEBffOTF::sfntOf(below, 0), file->collection()->header->fonts[2]);
    EXPECT_TRUE(QZEBffOTF::isCidKeyedOf(below, 0));
    EXPECT_TRUE(QZEBffOTF::hasCffOutlinesOf(below, 0));
    EXPECT_FALSE(QZEBffOTF::hasGlyfOutlinesOf(below, 0));
    EXPECT_FALSE(QZEBffOTF::hasGlyphNamesOf(below, 0)) << "CID-keyed without a character layout";
    EXPECT_EQ(QZEBffOTF::mainNodeOf(nullptr, 0), nullptr);
}

TEST(FontFileQueries, MainNodeOfAFontFollowsItsTreeBeingRebuilt)
{
    // The font file remembers the main node of each font; a tree built
    // again has new nodes, and the queries find those.
    auto file = open(fontOrFail("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* before = file->mainNode(2);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(file->mainNode(2), before);
    EXPECT_EQ(file->mainNode(2)->fontIndex(), 2u);
    const int glyphs = file->glyphCount(2);
    QZEBffNode* fonts = file->findNode("/TTC");
    ASSERT_NE(fonts, nullptr);
    const QPointer<QZEBffOTFMainNode> former(before);
    fonts->unload();
    ASSERT_TRUE(former.isNull()) << "the fonts' nodes went";
    QZEBffOTFMainNode* after = file->mainNode(2);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after, file->findNode("/TTC/OTF3"));
    EXPECT_EQ(after->fontIndex(), 2u);
    EXPECT_EQ(file->glyphCount(2), glyphs);
    EXPECT_EQ(file->mainNode(99), nullptr);
    EXPECT_EQ(file->mainNode(-1), nullptr);
}

TEST(FontFileQueries, PathRules)
{
    struct TagCase {
        const char* path;
        uint32_t tag;
    };
    const TagCase tags[] = {
        {"/OTF/head", SfntStringToTag("head")}, {"//TTC/OTF12/OS2", 0x4F532F32u},
        {"/OTF/cvt ", SfntStringToTag("cvt ")}, {"/OTF/head/Struct", 0},
        {"/OTF/OS/2", 0},                       {"/TTC/OTF/GPOS", 0},
        {nullptr, 0},
    };
    for (const TagCase& c : tags)
        EXPECT_EQ(QZEBffOTF::tableTagOfPath(c.path), c.tag) << (c.path ? c.path : "null");

    EXPECT_EQ(QZEBffOTF::fontRelativePath("/TTC/OTF12/hmtx/List#3"), "/OTF/hmtx/List#3");
    EXPECT_EQ(QZEBffOTF::fontRelativePath("/OTF/head"), "/OTF/head");

    struct GlyphCase {
        const char* path;
        int font;
        int glyph;
    };
    const GlyphCase glyphs[] = {
        {"/TTC/OTF2/glyf/List#17", 1, 17}, {"/OTF/CFF /List#5", 0, 5}, {"/OTF/glyf/List", 0, -1},
        {"/OTF/hmtx/List#3", 0, -1},       {"/TTC/OTF0/glyf/List#3", -1, 3},
    };
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    for (const GlyphCase& c : glyphs) {
        int font = 9, glyph = 9;
        file->parseGlyphNodePath(c.path, &font, &glyph);
        EXPECT_EQ(font, c.font) << c.path;
        EXPECT_EQ(glyph, c.glyph) << c.path;
    }
    EXPECT_EQ(file->fontCount(), -1);
    EXPECT_EQ(file->fontName(0), "OTF1");
    const int n = file->glyphCount(0);
    EXPECT_GT(n, 100);
    EXPECT_EQ(file->validCharIndex(unsigned(n), 0), -1);
    EXPECT_EQ(file->validCharIndex(unsigned(n - 1), 0), n - 1);
    EXPECT_EQ(file->validCharIndex(unsigned(-1), 0), -1);
}

TEST(FontFileHostile, RefusedFilesGiveMessagesAndNoNode)
{
    QTemporaryDir dir;
    const std::vector<uint8_t> good = minimalFont();
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 20);
    std::vector<uint8_t> offsetPastEnd = good;
    offsetPastEnd[12 + 8] = 0x7f;  // first record's offset far past the end
    std::vector<uint8_t> badCollection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0xff, 0xff, 0xff, 0xff};
    std::vector<uint8_t> collectionPastEnd = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0x7f, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* readMessage;
    };
    const Case cases[] = {
        {"text.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "sfnt font file"},
        {"truncated.ttf", truncated, "sfnt font file"},
        {"offset.otf", offsetPastEnd, "sfnt font file"},
        {"header.ttc", badCollection, "TTC font file"},
        {"fontpastend.ttc", collectionPastEnd, "TTC font file"},
        {"empty.ttc", {}, "TTC font file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeFile(path, c.bytes);
        MessageCapture messages;
        auto file = open(path);
        EXPECT_EQ(file, nullptr);
        ASSERT_EQ(messages.lines().size(), 1) << messages.lines().join("\n").toStdString();
        const QString line = messages.lines()[0];
        EXPECT_TRUE(line.startsWith(QString("[ERROR] Failed to read %1 \"%2\": ").arg(c.readMessage, path))) << line.toStdString();
        EXPECT_TRUE(line.contains(QRegularExpression("error code 70[0-9][0-9](: .*)?\\.$"))) << line.toStdString();
    }
}

// A file refused with 7004 names the fault and the table it concerns, with
// the code kept in the line.
TEST(FontFileHostile, ReadFaultsNameTheTableAndTheFault)
{
    QTemporaryDir dir;
    const std::vector<uint8_t> good = minimalFont();
    const uint32_t tables = SfntGetUShort(good.data() + 4);
    ASSERT_GE(tables, 2u);
    char firstTag[5], lastTag[5];
    SfntTagToString(SfntGetULong(good.data() + 12), firstTag);
    const uint8_t* last = good.data() + 12 + 16 * (tables - 1);
    SfntTagToString(SfntGetULong(last), lastTag);
    const uint32_t lastOffset = SfntGetULong(last + 8);
    const uint32_t lastLength = SfntGetULong(last + 12);

    std::vector<uint8_t> pastEnd = good;
    SfntPutULong(0x7f000000u, pastEnd.data() + 12 + 8);
    std::vector<uint8_t> huge = good;
    SfntPutULong(0xFFFFFFFFu, huge.data() + 12 + 12);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + lastOffset + 1);
    std::vector<uint8_t> manyTables = good;
    SfntPutUShort(0xFFFF, manyTables.data() + 4);
    const std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 7);
    std::vector<uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 20, 0x7f, 0, 0, 0};
    collection.insert(collection.end(), good.begin(), good.end());
    std::vector<uint8_t> shortOffsets = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 20};

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        QString fault;
    };
    const QString sfnt = "SfntRead() failed with error code 7004: ";
    const QString ttc = "TTCRead() failed with error code 7004: ";
    const Case cases[] = {
        {"pastend.ttf", pastEnd,
         sfnt + QString("the '%1' table (%2 bytes at offset 2130706432) reaches past the end of the file (%3 bytes).")
                    .arg(firstTag)
                    .arg(SfntGetULong(good.data() + 12 + 12))
                    .arg(good.size())},
        {"huge.ttf", huge,
         sfnt + QString("the '%1' table (4294967295 bytes at offset %2) reaches past the end of the file (%3 bytes).")
                    .arg(firstTag)
                    .arg(SfntGetULong(good.data() + 12 + 8))
                    .arg(good.size())},
        {"truncated.ttf", truncated,
         sfnt + QString("the '%1' table (%2 bytes at offset %3) reaches past the end of the file (%4 bytes).")
                    .arg(lastTag)
                    .arg(lastLength)
                    .arg(lastOffset)
                    .arg(lastOffset + 1)},
        {"manytables.ttf", manyTables,
         sfnt + QString("the table directory's 65535 table records (1048560 bytes at offset 12) reach past the end "
                        "of the file (%1 bytes).")
                    .arg(good.size())},
        {"short.ttf", shortHeader,
         sfnt + "the file ends inside the 12-byte header at offset 0."},
        {"fontpastend.ttc", collection,
         ttc + QString("font 2: the font starts at offset 2130706432, past the end of the file (%1 bytes).")
                   .arg(collection.size())},
        {"offsets.ttc", shortOffsets,
         ttc + "the header's 3 font offsets reach past the end of the file (16 bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeFile(path, c.bytes);
        MessageCapture messages;
        auto file = open(path);
        EXPECT_EQ(file, nullptr);
        ASSERT_EQ(messages.lines().size(), 1) << messages.lines().join("\n").toStdString();
        EXPECT_TRUE(messages.lines()[0].endsWith(c.fault)) << messages.lines()[0].toStdString();
    }
}

TEST(FontFileHostile, MalformedTableOpensWithAFailedNode)
{
    // 'gasp' through the library's codec: a table shorter than its header
    // fails to decode; the font still opens and keeps the bytes as read.
    QZEBffOTFTableFactory::registerTable(SfntStringToTag("gasp"), [](QZEBffNode* parent, const char* name,
                                                                     int access) -> QZEBffOTFTabNode* {
        return new QZEBffOTFRecordNode(parent, name, access);
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("badgasp.ttf");
    writeFile(path, minimalFont({{"gasp", {0, 1, 0, 9}}}));
    MessageCapture messages;
    auto file = open(path);
    ASSERT_NE(file, nullptr);
    QZEBffNode* gasp = file->findNode("/OTF/gasp");
    ASSERT_NE(gasp, nullptr);
    EXPECT_TRUE(gasp->childNames(3).isEmpty());
    EXPECT_EQ(gasp->status(), 2);
    EXPECT_EQ(static_cast<QZEBffOTFTabNode*>(gasp)->intern(), nullptr);
    EXPECT_TRUE(messages.lines().join("\n").contains("Extern to intern conversion of 'gasp' table failed"));
    QZEBffOTFTableFactory::unregisterTable(SfntStringToTag("gasp"));
}

TEST(FontFileHostile, FontWithoutHheaShowsItsTablesButIsNoFontFile)
{
    vorna::test::SfntBuilder b;
    b.add("head", vorna::test::SfntBuilder::minimalHead());
    b.add("maxp", vorna::test::SfntBuilder::minimalMaxp());
    QTemporaryDir dir;
    const QString path = dir.filePath("nohhea.ttf");
    writeFile(path, b.sortTags(true).build());
    MessageCapture messages;
    auto file = open(path);
    ASSERT_NE(file, nullptr) << "the record is kept, so the tree is shown";
    EXPECT_TRUE(messages.contains(QString("[ERROR] Failed to read sfnt font file \"%1\": SfntRead() failed with "
                                          "error code 7011.").arg(path)));
    EXPECT_EQ(file->kind, 0);
    EXPECT_NE(file->findNode("/OTF/maxp"), nullptr);
    EXPECT_EQ(QZEBffOTF::fontFileOf(file->findNode("/OTF/maxp")), nullptr);
    EXPECT_EQ(QZEBffOTF::mainNodeOf(file->findNode("/OTF/maxp"), 0), nullptr);
    EXPECT_NE(file->setFilePath(dir.filePath("out.ttf")), 1) << "nothing to save without a font file";
}

// A file whose name is not UTF-8 reaches the program under a name with
// replacement characters: the message says that, not that it is missing.
TEST(FontFileHostile, NameNotInUtf8IsReportedAsSuch)
{
    QTemporaryDir dir;
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9.ttf";
    {
        FILE* f = std::fopen(raw.constData(), "wb");
        ASSERT_NE(f, nullptr);
        const std::vector<uint8_t> bytes = minimalFont();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    const QString path = QFile::decodeName(raw);
    MessageCapture messages;
    auto file = open(path);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(messages.lines().join('\n').toStdString(),
              QString("[ERROR] File \"%1\" cannot be opened: its name is not valid UTF-8, the encoding file names "
                      "are read in; rename the file.")
                  .arg(path)
                  .toStdString());
}
