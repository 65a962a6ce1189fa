#include "fonttools/cha_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Three rows; columns: UNICODE (id 1, 32-bit), GID (id 3, 16-bit), NAME
// (id 4, text), ZEB (id 26, 32-bit with 0x80000000 as none) and a second
// UNICODE-kind column with id 1.
struct Fixture {
    int32_t unicode[3] = {0x41, 0x42, -1};
    int16_t gid[3] = {5, -1, 7};
    char a[2] = "A", b[1] = "";
    char* names[3] = {a, b, nullptr};
    int32_t zeb[3] = {int32_t(0x80000000u), 12, 13};
    int32_t alt[3] = {0x41, 0x141, 0x41};
    char n1[8] = "UNICODE", n3[4] = "GID", n4[5] = "NAME", n26[4] = "ZEB", n1b[4] = "ALT";
    ChaColumn columns[5] = {{1, n1, unicode}, {3, n3, gid}, {4, n4, names}, {26, n26, zeb}, {1, n1b, alt}};
    ChaTable table{nullptr, nullptr, 5, 3, columns};
};

} // namespace

TEST(ChaTable, InitClearsAndEmptyTableFindsNothing)
{
    ChaTable t;
    std::memset(&t, 0xAB, sizeof t);
    ChaInit(&t);
    EXPECT_EQ(t.pchName, nullptr);
    EXPECT_EQ(t.file, nullptr);
    EXPECT_EQ(t.sNoOfKeys, 0);
    EXPECT_EQ(t.lNoOfEntries, 0);
    EXPECT_EQ(t.pChaColomn, nullptr);
    EXPECT_EQ(ChaKeyColumn(t, "INDEX"), 0);
    EXPECT_EQ(ChaKeyColumn(t, "UNICODE"), -1);
    int32_t key = 0x41, out[4];
    int16_t count = 9;
    EXPECT_EQ(ChaLookup(t, 1, 3, &key, &count, out, 4), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ChaLookup(t, -1, 3, &key, &count, out, 4), 1);
    // The process-wide table of the dumper starts empty.
    EXPECT_EQ(ttdumpChaTable.sNoOfKeys, 0);
    EXPECT_EQ(ttdumpChaTable.pChaColomn, nullptr);
}

TEST(ChaTable, KeyColumnByExactName)
{
    Fixture f;
    EXPECT_EQ(ChaKeyColumn(f.table, "GID"), 3);
    EXPECT_EQ(ChaKeyColumn(f.table, "NAME"), 4);
    EXPECT_EQ(ChaKeyColumn(f.table, "INDEX"), 0);
    EXPECT_EQ(ChaKeyColumn(f.table, "gid"), -1);
    EXPECT_EQ(ChaKeyColumn(f.table, "GI"), -1);
}

TEST(ChaTable, LookupByKeyKinds)
{
    Fixture f;
    int16_t count = 0;

    // 32-bit key over both id-1 columns, 16-bit result: row 0 from the first
    // column, rows 0 and 2 from the second (row 2 of GID is 7).
    int32_t key = 0x41;
    int16_t shorts[8];
    EXPECT_EQ(ChaLookup(f.table, 1, 3, &key, &count, shorts, 8), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(shorts[0], 5);
    EXPECT_EQ(shorts[1], 5);
    EXPECT_EQ(shorts[2], 7);

    // Result id 0 gives row indices.
    int32_t rows[8];
    EXPECT_EQ(ChaLookup(f.table, 1, 0, &key, &count, rows, 8), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 0);
    EXPECT_EQ(rows[2], 2);

    // A 16-bit key; the row's text is empty (none) for GID -1, so only "A".
    int16_t gidKey = 5;
    const char* texts[4];
    EXPECT_EQ(ChaLookup(f.table, 3, 4, &gidKey, &count, texts, 4), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(texts[0], "A");

    // A text key; 0x80000000 in the result column means none.
    int32_t longs[4];
    EXPECT_EQ(ChaLookup(f.table, 4, 26, "A", &count, longs, 4), 0);
    EXPECT_EQ(count, 0);
    int32_t idx = 1;
    EXPECT_EQ(ChaLookup(f.table, 0, 26, &idx, &count, longs, 4), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(longs[0], 12);

    // Row index out of range: nothing.
    idx = 3;
    EXPECT_EQ(ChaLookup(f.table, 0, 26, &idx, &count, longs, 4), 0);
    EXPECT_EQ(count, 0);
}

TEST(ChaTable, LookupStopsWhenResultArrayIsFull)
{
    Fixture f;
    int32_t key = 0x41;
    int16_t shorts[2] = {0, 0};
    int16_t count = 0;
    EXPECT_EQ(ChaLookup(f.table, 1, 3, &key, &count, shorts, 2), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ChaLookup(f.table, 1, -1, &key, &count, shorts, 2), 1);
    EXPECT_EQ(count, 0);
}
