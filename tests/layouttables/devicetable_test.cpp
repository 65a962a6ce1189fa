// The device table list: one row per ppem size with the delta unpacked and
// sign-extended, written back as its low 8 bits, and no rows without a list.
#include "layout_fixtures.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffLayoutDeviceTable.h"
#include "sfnt/sfnt_layoutlists.h"

#include <cstring>

using namespace layout_test;

namespace {
// Checks a list node that shows one row per ppem size over a DeviceDeltaList. Packed 16-bit words
// go through Deltas, which has DeviceDeltaListAlloc unpack them, and the resulting list is bound
// to a node made under the GPOS node of a Tree. A row is reached by selectElement, after which the
// value children hold its size and delta; storeElement writes them back into the same list. Deltas
// frees the list in its destructor, so the tests delete the node before that happens.
struct Tree {
    LayoutFont font{{{"GPOS", layoutTable({{1, 0, {singlePos(3, 5)}}})}}};
    QZEBffNode* gpos() { return font.file->findNode("/OTF/GPOS"); }
};

// The deltas of a device table as its decoder would leave them in a list.
struct Deltas {
    // Starts zeroed because EXPECT_EQ does not leave the constructor: the destructor hands the
    // list to DeviceDeltaListFree even after a failed allocation.
    DeviceDeltaList list{};
    Deltas(uint16_t start, uint16_t end, uint16_t format, std::vector<uint16_t> words) : words_(std::move(words))
    {
        // The table only points at words_, which the initialiser list has filled before this body
        // runs.
        DeviceTable device{start, end, format, words_.data()};
        EXPECT_EQ(DeviceDeltaListAlloc(&device, &list), SFNT_OK);
    }
    ~Deltas() { DeviceDeltaListFree(&list); }

private:
    std::vector<uint16_t> words_;
};
} // namespace

TEST(LayoutDeviceTable, RowsPerSizeWithSignedDeltas)
{
    Tree tree;
    ASSERT_NE(tree.gpos(), nullptr);
    struct Case {
        uint16_t start, end, format;
        std::vector<uint16_t> words;
        std::vector<int> deltas;
    };
    // 0xB400 begins with the bits 10 11 01, which read as signed 2-bit numbers are -2, -1 and 1.
    // The ten bits left over belong to no size, since 11 to 13 is three sizes.
    const Case cases[] = {
        // 2-bit fields -2, -1, 1 from the high end of the word.
        {11, 13, 1, {0xB400}, {-2, -1, 1}},
        // 4-bit fields -8, 7, -1, 0.
        {9, 12, 2, {0x87F0}, {-8, 7, -1, 0}},
        // 8-bit fields over two words: -128, 127, -1.
        {20, 22, 3, {0x807F, 0xFF00}, {-128, 127, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Deltas deltas(c.start, c.end, c.format, c.words);
        auto* node = new QZEBffLayoutDeviceTable(&deltas.list, tree.gpos(), "XDevTab", 0);
        EXPECT_EQ(node->name(), QByteArray("XDevTab"));
        EXPECT_EQ(node->elementNames(), (QList<QByteArray>{"Size", "DeltaValue"}));
        EXPECT_EQ(node->editFlags(), 0u);
        // Both ends of the range count, so 9 to 12 gives four rows. The loop below indexes the
        // expected deltas by the node's count, hence an ASSERT.
        ASSERT_EQ(node->count(), c.deltas.size());
        for (unsigned i = 0; i < node->count(); ++i) {
            ASSERT_TRUE(node->selectElement(i));
            EXPECT_EQ(node->valueChild("Size")->integer(), c.start + int(i));
            EXPECT_EQ(node->valueChild("DeltaValue")->integer(), c.deltas[i]) << i;
        }
        delete node;
    }
}

TEST(LayoutDeviceTable, ColumnsAreReadOnlyAndDeltaStoresItsLowByte)
{
    Tree tree;
    // 0x4000 begins with 01 00, so row 1 (size 12) starts with delta 0 and the 0xFF found later
    // must come from the store.
    Deltas deltas(11, 12, 1, {0x4000});
    auto* node = new QZEBffLayoutDeviceTable(&deltas.list, tree.gpos(), "YDevTab", 0);
    ASSERT_TRUE(node->selectElement(1));
    QZEBffValue* delta = node->valueChild("DeltaValue");
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(delta->accessMask(), 1);
    EXPECT_EQ(node->valueChild("Size")->accessMask(), 1);
    EXPECT_FALSE(delta->isHex());
    delta->setInteger(-1);
    node->storeElement();
    uint8_t byte = 0;
    // Comparing the raw byte leaves the sign out of it: the same bits read as -1 in a signed byte
    // and as 255 in an unsigned one.
    std::memcpy(&byte, &deltas.list.Rows[1].Delta, 1);
    EXPECT_EQ(byte, 0xFF);
    EXPECT_EQ(deltas.list.Rows[1].PpemSize, 12);
    delete node;
}

TEST(LayoutDeviceTable, NoListOrNoRowsGiveNoRowsAndRebindingKeepsTheColumns)
{
    Tree tree;
    auto* node = new QZEBffLayoutDeviceTable(nullptr, tree.gpos(), "DeviceTable", 0);
    EXPECT_EQ(node->count(), 0u);
    QZEBffValue* size = node->valueChild("Size");
    ASSERT_NE(size, nullptr);
    // A count of 4 with a null row pointer must still show no rows, so the count alone does not
    // decide.
    DeviceDeltaList empty{4, nullptr};
    node->setIntern(&empty);
    EXPECT_EQ(node->count(), 0u);
    Deltas deltas(11, 13, 1, {0xB400});
    node->setIntern(&deltas.list);
    EXPECT_EQ(node->count(), 3u);
    // The same pointer as before both rebinds: setIntern changes the rows and keeps the column
    // children, so pointers to them stay valid.
    EXPECT_EQ(node->valueChild("Size"), size);
    EXPECT_EQ(node->intern(), &deltas.list);
    delete node;
}
