// The table-node bases driven by field descriptions: a 'gasp' node made of a
// described header and a described row list edits, grows, pastes, sorts and
// saves its table; the row operations refuse what they cannot do.
#include "fontfile_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "datatree/zebnode.h"
#include "fontfile/QZEBffOTFExtTable.h"
#include "fontfile/QZEBffOTFFieldList.h"
#include "fontfile/QZEBffOTFFieldStruct.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFRecordNode.h"
#include "fontfile/QZEBffOTFTableFactory.h"
#include "sfnt/sfnt_cvtgasp.h"
#include "support/MessageCapture.h"
#include "support/NodeListings.h"

#include <QFile>
#include <QTemporaryDir>

using namespace fontfile_test;
using vorna::test::MessageCapture;

namespace {

// The version can be edited, while numRanges is shown read-only: the row count changes through the
// list's row operations, not by typing a number. The row array below names this field by the path
// "Header/numRanges", so the field name here and that path must stay in step.
const QZEBffField kGaspHeader[] = {
    QZEBFF_FIELD(SfntGasp, version, "version", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntGasp, numRanges, "numRanges", UShort, QZEBffField::ReadOnly | QZEBffField::Keep),
};

// The quoted names become path components, so a lookup needs "rangeGaspBehavior" although the
// struct member is spelled rangeGaspBehaviour. The Hex flag is what the value node later reports
// through isHex().
const QZEBffField kGaspRow[] = {
    QZEBFF_FIELD(SfntGaspRange, rangeMaxPPEM, "rangeMaxPPEM", UShort, QZEBffField::Edit),
    QZEBFF_FIELD(SfntGaspRange, rangeGaspBehaviour, "rangeGaspBehavior", UShort, QZEBffField::Edit | QZEBffField::Hex),
};

// Orders rows by rangeMaxPPEM alone, so two rows with the same size but different behaviour
// compare as equal. Both operands are widened to int before the subtraction, so 8 against 0xFFFF
// gives -65527 instead of wrapping round.
int compareGaspRows(const void* a, const void* b)
{
    return int(static_cast<const SfntGaspRange*>(a)->rangeMaxPPEM)
           - int(static_cast<const SfntGaspRange*>(b)->rangeMaxPPEM);
}

// Sets only the size limit of a new row and leaves the behaviour field as it was handed in. The
// grow step of the row test relies on the 0xFFFF set here.
void initGaspRow(void* row)
{
    static_cast<SfntGaspRange*>(row)->rangeMaxPPEM = 0xFFFF;
}

// Ties the count member, the row array, the row's field descriptions and the two callbacks
// together for the list node. The path names the header value that has to show the new count after
// rows are added or removed.
const QZEBffRowArray kGaspRows = QZEBFF_ROWS(SfntGasp, numRanges, ranges, SfntGaspRange, kGaspRow,
                                             "Header/numRanges", compareGaspRows, initGaspRow, true);

// What a table class on the bases looks like: the codec of its tag comes
// from the library; its load binds or makes its described children.
class GaspNode : public QZEBffOTFRecordNode
{
public:
    GaspNode(QZEBffNode* parent, const char* name, int access)
        : QZEBffOTFRecordNode(parent, name, access)
    {
        // Adds the remove permission to whatever flags the base constructor has set, rather than
        // replacing them.
        setEditFlags(editFlags() | EditRemove);
    }

    void load() override
    {
        // Decoding happens only when there is no record yet, so edits held in an existing record
        // survive another load. After a store has freed the record, this same branch decodes the
        // newly written bytes.
        if (!intern())
            externToIntern();
        prepareUpdate();
        // If decoding left no record, neither child is bound, but finishUpdate still runs to close
        // the update begun above.
        if (auto* gasp = internAs<SfntGasp>()) {
            bind<QZEBffOTFFieldStruct>("Header", gasp, [&] {
                return new QZEBffOTFFieldStruct(this, "Header", kGaspHeader, std::size(kGaspHeader), gasp);
            });
            bind<QZEBffOTFFieldList>("List", gasp,
                                     [&] { return new QZEBffOTFFieldList(this, "List", &kGaspRows, gasp); });
        }
        finishUpdate();
    }

private:
    // Reuses a child that already exists under this name and has the expected class, pointing it
    // at the current record, because the record it was built on may have been freed by a store.
    // Otherwise make() creates the child; its result is not needed here, since the constructor
    // receives this node as parent.
    template <class Child, class Make>
    void bind(const char* childName, void* part, Make make)
    {
        // Both a node without a record and a name without an entry end as a null pointer, which
        // qobject_cast passes through as null, so each leads to make().
        zebnode* entry = nodeRecord() ? nodeRecord()->children.value(QByteArray(childName), nullptr) : nullptr;
        if (auto* existing = qobject_cast<Child*>(entry ? entry->node : nullptr)) {
            existing->setIntern(part);
            updateChild(existing);
        } else {
            make();
        }
    }
};

// Keeps the 'gasp' class registered for the lifetime of one test. The factory is reached through
// static calls, so the destructor has to undo the entry or it would carry over into later tests.
// Declare it before the font: locals are destroyed in reverse order, so the class then stays
// registered until the font is gone.
class GaspRegistration
{
public:
    GaspRegistration()
    {
        QZEBffOTFTableFactory::registerTable(SfntStringToTag("gasp"),
                                             [](QZEBffNode* parent, const char* name, int access) -> QZEBffOTFTabNode* {
                                                 return new GaspNode(parent, name, access);
                                             });
    }
    ~GaspRegistration() { QZEBffOTFTableFactory::unregisterTable(SfntStringToTag("gasp")); }
};

// Writes version 1, the row count and then two 16-bit values per row. Two rows give 2 + 2 + 2 * 4
// = 12 bytes.
std::vector<uint8_t> gaspTable(std::initializer_list<std::pair<uint16_t, uint16_t>> rows)
{
    vorna::test::Bytes b;
    b.u16(1).u16(uint16_t(rows.size()));
    for (const auto& [ppem, behaviour] : rows)
        b.u16(ppem).u16(behaviour);
    return b;
}

// Decodes the table bytes held by the font, not the record the nodes edit, so an edit shows up
// here only after a store. A missing table and a failed decode both give an empty list.
std::vector<std::pair<int, int>> storedRanges(const SfntFont* font)
{
    SfntTableEntry* entry = nullptr;
    std::vector<std::pair<int, int>> rows;
    if (!SfntFindTable(font, SfntStringToTag("gasp"), &entry))
        return rows;
    SfntGasp* gasp = nullptr;
    if (SfntExtIntGasp(entry->data, entry->length, &gasp) == SFNT_OK)
        for (uint16_t i = 0; i < gasp->numRanges; ++i)
            rows.emplace_back(gasp->ranges[i].rangeMaxPPEM, gasp->ranges[i].rangeGaspBehaviour);
    // Releases the separately decoded record; the rows have been copied out by then.
    SfntFreeGasp(&gasp);
    return rows;
}

// The directory is declared before the file, so the file object is destroyed first and its
// directory is removed afterwards.
struct GaspFont {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<QZEBffOTF> file;

    explicit GaspFont(std::initializer_list<std::pair<uint16_t, uint16_t>> rows)
    {
        path = dir.filePath("gasp.ttf");
        writeFile(path, minimalFont({{"gasp", gaspTable(rows)}}));
        file = open(path);
    }
    // Looks the node up on each call and gives null if the path leads to something other than a
    // described list.
    QZEBffOTFFieldList* list() { return qobject_cast<QZEBffOTFFieldList*>(file->findNode("/OTF/gasp/List")); }
};

} // namespace

TEST(DescribedTable, ShowsEditsAndSavesFields)
{
    GaspRegistration registration;
    GaspFont font({{8, 2}, {0xFFFF, 3}});
    ASSERT_NE(font.file, nullptr);
    EXPECT_EQ(QZEBff::integerAt(font.file.get(), "/OTF/gasp/Header/numRanges"), 2);
    EXPECT_EQ(QZEBff::integerAt(font.file.get(), "/OTF/gasp/List#1/rangeMaxPPEM"), 0xFFFF);
    auto* behaviour = qobject_cast<QZEBffValue*>(font.file->findNode("/OTF/gasp/List#0/rangeGaspBehavior"));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(behaviour->isHex());
    // Changes the behaviour of row 0 from 2 to 15; the other row must come through the store
    // untouched.
    behaviour->changeInteger(15);
    EXPECT_TRUE(font.file->changedFlag);
    font.file->store();
    ASSERT_EQ(font.file->lastWriteStatus(), SFNT_OK);
    EXPECT_EQ(storedRanges(font.file->sfnt()), (std::vector<std::pair<int, int>>{{8, 15}, {0xFFFF, 3}}));
    // Reading the path again with a separate font object shows that the store reached the disk and
    // not just the font in memory.
    FontHolder reread;
    ASSERT_EQ(SfntRead(&reread.font, font.path.toLocal8Bit().constData()), SFNT_OK);
    EXPECT_EQ(storedRanges(reread.font), storedRanges(font.file->sfnt()));
}

TEST(DescribedTable, RowOperationsKeepTheCountInStep)
{
    GaspRegistration registration;
    GaspFont font({{8, 2}, {20, 1}, {0xFFFF, 3}});
    ASSERT_NE(font.file, nullptr);
    QZEBffOTFFieldList* list = font.list();
    ASSERT_NE(list, nullptr);
    const QByteArray listPath = "/OTF/gasp/List";

    QZEBClipboard clipboard;
    ASSERT_TRUE(list->copy(&clipboard, QZEBffSelection(listPath, 0, 0)));
    EXPECT_STREQ(clipboard.lastFormat(), "/OTF/gasp/List");
    unsigned length = 0;
    // A null data pointer asks for the length alone.
    clipboard.lastData(nullptr, &length);
    EXPECT_EQ(length, sizeof(SfntGaspRange));

    // Paste row 0 behind the last row, then sort and drop duplicates.
    list->paste(&clipboard, QZEBffSelection(listPath, 3, 3), 1, true);
    // Three rows plus the pasted one make four, and the header value must follow without a reload
    // being asked for.
    EXPECT_EQ(QZEBff::integerAt(font.file.get(), "/OTF/gasp/Header/numRanges"), 4);
    // The sizes are now 8, 20, 0xFFFF, 8. Sorting brings the two rows of size 8 together, and
    // dropping the duplicate leaves three.
    list->fixup(QZEBffSelection(listPath), 4, true);
    EXPECT_EQ(list->count(), 3u);
    EXPECT_EQ(QZEBff::integerAt(font.file.get(), "/OTF/gasp/Header/numRanges"), 3);

    // The end of the range is cut to the last row, so 1 to 99 removes rows 1 and 2 and keeps the
    // row of size 8.
    list->remove(QZEBffSelection(listPath, 1, 99), 1, true);
    EXPECT_EQ(list->count(), 1u);
    EXPECT_EQ(QZEBff::integerAt(font.file.get(), "/OTF/gasp/Header/numRanges"), 1);
    font.file->store();
    EXPECT_EQ(storedRanges(font.file->sfnt()), (std::vector<std::pair<int, int>>{{8, 2}}));

    list->remove(QZEBffSelection(listPath, 0, 0), 1, true);
    EXPECT_EQ(list->count(), 0u);
    // Growing must also work from an empty list with a selection that names no row. The new row
    // gets its size limit from initGaspRow.
    list->grow(QZEBffSelection(listPath), 1, true);
    EXPECT_EQ(list->count(), 1u);
    EXPECT_EQ(QZEBff::integerAt(font.file.get(), "/OTF/gasp/List#0/rangeMaxPPEM"), 0xFFFF);
}

TEST(DescribedTable, RowOperationFailuresChangeNothing)
{
    GaspRegistration registration;
    GaspFont font({{8, 2}, {0xFFFF, 3}});
    ASSERT_NE(font.file, nullptr);
    QZEBffOTFFieldList* list = font.list();
    ASSERT_NE(list, nullptr);
    auto* gasp = static_cast<SfntGasp*>(list->intern());
    // The operations below take the count and array by address. Passing these local copies lets
    // the loop check that a refused call altered neither.
    uint32_t count = gasp->numRanges;
    void* array = gasp->ranges;

    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* message;
    };
    QZEBClipboard clipboard;
    // Six bytes hold one and a half rows of four bytes, so the length is not a whole number of
    // rows.
    const char six[6] = {};
    // Each call passes the row size 4. With two rows the last valid index is 1, so ranges starting
    // at 2 lie wholly outside the list.
    const Case cases[] = {
        {"remove from beyond the end", [&] { return list->removeItems(&count, &array, 4, 0, 0, 0, 2, 5); },
         "[ERROR] Invalid internal data while removing items 2 to 5 from list node \"/OTF/gasp/List\"."},
        {"paste a partial row",
         [&] { return list->pasteItems(&count, &array, 4, 0, 0, 0, QZEBffSelection(), six, 6); },
         "[ERROR] Invalid clipboard data while pasting new items to list node \"/OTF/gasp/List\"."},
        {"copy from beyond the end", [&] { return list->copyItemsToClipboard(&clipboard, count, array, 4, 0, 2, 3); },
         "[ERROR] Failed to copy items 2 to 3 from list node \"/OTF/gasp/List\" to clipboard."},
        {"unknown allocation type", [&] { return list->allocItems(4, 7) != nullptr; },
         "[ERROR] Unknown memory allocation type 7."},
    };
    // A new capture for each case means the comparison demands exactly one message, with nothing
    // left over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture messages;
        EXPECT_FALSE(c.run());
        EXPECT_EQ(messages.lines(), QStringList{c.message});
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(array, static_cast<void*>(gasp->ranges));
    }
    // Copying with last past the end copies up to the last row.
    EXPECT_TRUE(list->copyItemsToClipboard(&clipboard, count, array, 4, 0, 1, 9));
    // From here count holds the clipboard length, not the number of rows. The range 1 to 9 is cut
    // to row 1 alone, which is one row of four bytes.
    clipboard.lastData(nullptr, reinterpret_cast<unsigned*>(&count));
    EXPECT_EQ(count, 4u);
}

TEST(DescribedTable, RawTableCopiesAndPastesBetweenFonts)
{
    // A raw table copied from a collection font pastes into a single font,
    // replacing the table of that tag; the padded encoding keeps the length.
    auto collection = open(fontOrFail("NotoSansCJK-Regular.ttc"));
    auto single = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_NE(collection, nullptr);
    ASSERT_NE(single, nullptr);
    auto* source = qobject_cast<QZEBffOTFExtTable*>(collection->findNode("/TTC/OTF2/GSUB"));
    ASSERT_NE(source, nullptr);
    QZEBClipboard clipboard;
    ASSERT_TRUE(source->doCopy(&clipboard));
    EXPECT_STREQ(clipboard.lastFormat(), "/TTC/OTF2/GSUB");
    uint8_t* built = nullptr;
    uint32_t builtLength = 0;
    // The caller owns the returned buffer and releases it with std::free below. The reported
    // length leaves out the padding, so the loop looks past it up to the next multiple of four: a
    // length of 10 would check bytes 10 and 11.
    ASSERT_EQ(source->buildTable(&built, &builtLength), SFNT_OK);
    EXPECT_EQ(builtLength, source->rawTable()->length);
    for (uint64_t i = builtLength; i < SfntPad4(builtLength); ++i)
        EXPECT_EQ(built[i], 0);
    std::free(built);

    QZEBffOTFMainNode* main = single->mainNode(0);
    // The clipboard format still names the collection path "/TTC/OTF2/GSUB", yet the font node of
    // a single font has to accept it.
    ASSERT_TRUE(main->canPaste(&clipboard, QZEBffSelection("/OTF")));
    main->doPaste(&clipboard, QZEBffSelection("/OTF"));
    SfntTableEntry* pasted = nullptr;
    ASSERT_TRUE(SfntFindTable(single->sfnt(), SfntStringToTag("GSUB"), &pasted));
    EXPECT_EQ(pasted->length, source->rawTable()->length);
    EXPECT_EQ(0, memcmp(pasted->data, source->rawTable()->bytes, pasted->length));

    // Removing the table takes it out of the directory; the next load drops
    // its node.
    single->findNode("/OTF/GSUB");
    // The lookup just before ignores its result; it asks for the node ahead of the removal, so the
    // null result at the end concerns a path that was already visited.
    main->remove(QZEBffSelection("/OTF/GSUB"), 1, true);
    EXPECT_FALSE(SfntFindTable(single->sfnt(), SfntStringToTag("GSUB"), &pasted));
    EXPECT_EQ(single->findNode("/OTF/GSUB"), nullptr);
}

TEST(DescribedTable, StoreTouchesTheFontOnlyForChangesAndRebuildsBelowLevelTwo)
{
    GaspRegistration registration;
    GaspFont font({{8, 2}, {0xFFFF, 3}});
    ASSERT_NE(font.file, nullptr);
    auto* gasp = qobject_cast<QZEBffOTFTabNode*>(font.file->findNode("/OTF/gasp"));
    ASSERT_NE(gasp, nullptr);
    // Loads the children first, so the store that follows deals with a loaded but unchanged table.
    gasp->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
    SfntTableEntry* entry = nullptr;
    ASSERT_TRUE(SfntFindTable(font.file->sfnt(), SfntStringToTag("gasp"), &entry));
    // The address of the stored bytes serves as the marker: if it is the same after the store, the
    // buffer was not replaced.
    const uint8_t* before = entry->data;
    gasp->store();
    ASSERT_TRUE(SfntFindTable(font.file->sfnt(), SfntStringToTag("gasp"), &entry));
    EXPECT_EQ(entry->data, before) << "an unchanged table is not encoded again";

    // A table whose record must be rebuilt: the store frees it and the next
    // access decodes the bytes just written.
    QZEBff::setIntegerAt(font.file.get(), "/OTF/gasp/List#0/rangeMaxPPEM", 9);
    // Lowering the level after the edit makes the store encode the record, with its 9, before
    // freeing it. Freeing first would lose the edit.
    gasp->setLoadLevel(1);
    gasp->store();
    EXPECT_EQ(gasp->intern(), nullptr);
    // The store also puts the level back to 2, so a later store does not rebuild again on account
    // of this one.
    EXPECT_EQ(gasp->loadLevel(), 2);
    EXPECT_FALSE(gasp->isChanged());
    // This lookup triggers the load that finds no record, decodes the stored bytes and points the
    // children at the new record.
    EXPECT_EQ(QZEBff::integerAt(font.file.get(), "/OTF/gasp/List#0/rangeMaxPPEM"), 9);
    EXPECT_NE(gasp->intern(), nullptr);
    EXPECT_EQ(storedRanges(font.file->sfnt()), (std::vector<std::pair<int, int>>{{9, 2}, {0xFFFF, 3}}));
}

TEST(TableDump, TablesWithoutAListingWriteTheNote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pclt.ttf");
    writeFile(path, minimalFont({{"PCLT", std::vector<uint8_t>(54, 0)}}));
    auto file = open(path);
    ASSERT_NE(file, nullptr);
    const QString dump = dir.filePath("dump.txt");
    // One capture covers both dumps, so the last check also counts errors from the first.
    MessageCapture messages;
    file->findNode("/OTF/PCLT")->dumpText(dump.toLocal8Bit().constData());
    EXPECT_TRUE(messages.lines().filter("[ERROR]").isEmpty());
    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The note must be the very last text, without a newline after it. On failure the final 80
    // bytes are printed.
    EXPECT_TRUE(text.endsWith("[NOTE] ttdump( /OTF/PCLT ) not yet implemented")) << text.right(80).toStdString();
    EXPECT_GT(text.size(), qsizetype(strlen("[NOTE] ttdump( /OTF/PCLT ) not yet implemented")))
        << "the listing header comes first";

    // A table with a listing: the directory dump of the font node and the
    // 'maxp' listing both reach the file.
    const QString second = dir.filePath("maxp.txt");
    file->findNode("/OTF/maxp")->dumpText(second.toLocal8Bit().constData());
    QFile g(second);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.readAll().contains("maxp"));
    EXPECT_TRUE(messages.lines().filter("[ERROR]").isEmpty()) << messages.lines().join("\n").toStdString();
}
