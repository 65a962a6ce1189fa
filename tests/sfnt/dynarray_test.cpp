/*
 * Checks the growable array whose elements may own child arrays. The array knows a row's child
 * only through the rowChild hook, which hands out a view of it and later takes the changed view
 * back. Serializing, copying, sorting and deleting all depend on that hook to reach the children.
 * Rows are made with heap children whose values derive from their key, so a test can tell a deep
 * copy from a shared pointer. Most tests end by freeing the array together with its data.
 */
#include "sfnt/dynarray.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A row that owns one child array of 32-bit values.
struct Row {
    // Must stay the first member, since compareU32 reads the first four bytes of a row as its key.
    uint32_t key;
    uint32_t childCount;
    uint32_t* child;
};

// Shared by all tests, so a test that checks it must reset it first.
int freedChildren = 0;

int compareU32(const void* a, const void* b)
{
    uint32_t x = *static_cast<const uint32_t*>(a), y = *static_cast<const uint32_t*>(b);
    return x < y ? -1 : x > y;
}

// The value 77 differs from zero, which shows whether new rows were initialized or just cleared.
void initRow(void* e) { static_cast<Row*>(e)->key = 77; }

// Mode 0 describes the row's child in d; any other mode stores d's count and data back into the
// row. A null result for any index but 0 tells the caller that a row has one child. The hook only
// counts replaced children and never releases them itself.
DynArray* rowChild(void* e, int index, DynArray* d, int mode)
{
    Row* r = static_cast<Row*>(e);
    if (index != 0)
        return nullptr;
    if (mode == 0)
        return DynArrayInit(r->childCount, r->child, sizeof(uint32_t), nullptr, compareU32, nullptr, d);
    if (r->child && r->child != d->data)
        ++freedChildren;  // the old child is being replaced
    r->childCount = d->count;
    r->child = static_cast<uint32_t*>(d->data);
    return d;
}

// Builds one row per key, with child values key * 10 + k, so key 2 gives 20, 21, 22. The caller
// must free the result.
DynArray makeRows(std::vector<uint32_t> keys, uint32_t childLen)
{
    DynArray a;
    DynArrayInit(static_cast<uint32_t>(keys.size()), nullptr, sizeof(Row), rowChild, compareU32, initRow, &a);
    EXPECT_EQ(DynArrayAlloc(&a), 0);
    for (uint32_t i = 0; i < a.count; ++i) {
        Row* r = static_cast<Row*>(DynArrayItem(&a, i));
        r->key = keys[i];
        r->childCount = childLen;
        // At least one element is allocated, so the child pointer is not null even when childLen
        // is 0.
        r->child = static_cast<uint32_t*>(std::calloc(childLen ? childLen : 1, 4));
        for (uint32_t k = 0; k < childLen; ++k)
            r->child[k] = keys[i] * 10 + k;
    }
    return a;
}

Row* row(DynArray& a, uint32_t i) { return static_cast<Row*>(DynArrayItem(&a, i)); }

} // namespace

TEST(DynArray, SerialFormSizesAndRoundTrip)
{
    DynArray a = makeRows({1, 2, 3}, 2);
    uint32_t need = 0;
    // A null buffer only measures: the rows come to 3 * sizeof(Row) and their children to 3 * 2 *
    // 4 = 24 bytes.
    ASSERT_EQ(DynArraySerialize(nullptr, &need, &a), 0);
    EXPECT_EQ(need, 3 * sizeof(Row) + 3 * 2 * 4);
    uint32_t clip = 0;
    ASSERT_EQ(DynArrayCopyRange(nullptr, &clip, &a, 0, 3), 0);
    // The range form adds four bytes in front for the row count, which a paste needs to know how
    // much to insert.
    EXPECT_EQ(clip, need + 4);

    std::vector<uint8_t> buf(clip);
    uint32_t len = clip;
    ASSERT_EQ(DynArrayCopyRange(buf.data(), &len, &a, 0, 3), 0);
    EXPECT_EQ(len, clip);

    // Paste behind the existing rows: deep copies, no shared children.
    len = clip;
    // Position 99 is clamped to the end, so the three rows are appended.
    ASSERT_EQ(DynArrayPasteRange(&a, buf.data(), &len, 99), 0);
    EXPECT_EQ(len, clip);
    ASSERT_EQ(a.count, 6u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(row(a, i + 3)->key, row(a, i)->key);
        ASSERT_EQ(row(a, i + 3)->childCount, 2u);
        EXPECT_NE(row(a, i + 3)->child, row(a, i)->child);
        EXPECT_EQ(row(a, i + 3)->child[1], row(a, i)->child[1]);
    }
    DynArrayFree(&a, DYNARRAY_FREE_DATA);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.data, nullptr);
}

TEST(DynArray, ShortBuffers)
{
    DynArray a = makeRows({1, 2, 3}, 2);
    uint32_t need = 0;
    DynArraySerialize(nullptr, &need, &a);
    std::vector<uint8_t> buf(need);
    uint32_t len = need - 1;
    EXPECT_EQ(DynArraySerialize(buf.data(), &len, &a), DYNARRAY_BUFFER_SMALL);
    // The length reports whole pieces written: three rows and two children of 8 bytes. The third
    // child, one byte short, is left out.
    EXPECT_EQ(len, 3 * sizeof(Row) + 2 * 2 * 4);  // everything before the last child

    // Three bytes cannot even hold the four-byte count.
    uint8_t three[3] = {1, 0, 0};
    len = 3;
    EXPECT_EQ(DynArrayPasteRange(&a, three, &len, 0), DYNARRAY_BUFFER_SHORT);
    EXPECT_EQ(a.count, 3u);

    // A count the buffer cannot hold is refused before the array grows.
    uint8_t huge[8] = {0xff, 0xff, 0xff, 0x0f, 0, 0, 0, 0};
    len = 8;
    EXPECT_EQ(DynArrayPasteRange(&a, huge, &len, 0), DYNARRAY_BUFFER_SHORT);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(DynArrayPasteRange(&a, huge, nullptr, 0), DYNARRAY_NO_READ_LENGTH);
    EXPECT_EQ(DynArraySerialize(buf.data(), nullptr, &a), DYNARRAY_NO_WRITE_LENGTH);
    DynArrayFree(&a, DYNARRAY_FREE_DATA);
}

TEST(DynArray, DeserializeNeverFollowsBufferAddresses)
{
    // Element bytes announce a child of 1000 values with a bogus address; the
    // buffer holds only 8 bytes of them.
    Row r{5, 1000, reinterpret_cast<uint32_t*>(0x1234)};
    // The child would need 1000 * 4 = 4000 bytes.
    std::vector<uint8_t> buf(sizeof r + 8);
    std::memcpy(buf.data(), &r, sizeof r);
    DynArray a;
    DynArrayInit(1, nullptr, sizeof(Row), rowChild, compareU32, nullptr, &a);
    ASSERT_EQ(DynArrayAlloc(&a), 0);
    uint32_t len = static_cast<uint32_t>(buf.size());
    EXPECT_EQ(DynArrayDeserialize(&a, buf.data(), &len), DYNARRAY_BUFFER_SHORT);
    // The bogus address must be gone from the row after the failure, because the free below visits
    // the child.
    EXPECT_EQ(row(a, 0)->child, nullptr);
    EXPECT_EQ(row(a, 0)->childCount, 0u);
    DynArrayFree(&a, DYNARRAY_FREE_DATA);
}

TEST(DynArray, ResizeAndDelete)
{
    DynArray a = makeRows({1, 2, 3}, 1);
    void* before = a.data;
    EXPECT_EQ(DynArrayResize(&a, 1, 0), 0);
    // Position 3 is the end, so there is nothing left to remove and the block stays in place.
    EXPECT_EQ(DynArrayResize(&a, 3, -1), 0);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(a.data, before);

    EXPECT_EQ(DynArrayResize(&a, 1, 2), 0);
    ASSERT_EQ(a.count, 5u);
    // The keys are now 1, 0, 0, 2, 3. The zero, not 77, shows that inserted rows are cleared
    // without running initRow.
    EXPECT_EQ(row(a, 1)->key, 0u);
    EXPECT_EQ(row(a, 3)->key, 2u);
    EXPECT_EQ(DynArrayDeleteRange(&a, 1, 2), 0);
    ASSERT_EQ(a.count, 3u);
    EXPECT_EQ(row(a, 1)->key, 2u);

    // The length is cut to the three rows present. Emptying the array also releases its block, so
    // no free follows.
    EXPECT_EQ(DynArrayDeleteRange(&a, 0, 100), 0);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.data, nullptr);
}

TEST(DynArray, SortUniqueFreesChildrenOfRemovedRows)
{
    DynArray a = makeRows({5, 3, 5, 1, 3}, 1);
    freedChildren = 0;
    // Two rows go but the result is 1, so it signals a change and is not a count of removed rows.
    ASSERT_EQ(DynArraySortUnique(&a), 1);
    ASSERT_EQ(a.count, 3u);
    EXPECT_EQ(row(a, 0)->key, 1u);
    EXPECT_EQ(row(a, 1)->key, 3u);
    EXPECT_EQ(row(a, 2)->key, 5u);
    EXPECT_EQ(freedChildren, 2);  // emptied and stored back
    DynArrayFree(&a, DYNARRAY_FREE_DATA);

    DynArray one = makeRows({9}, 0);
    EXPECT_EQ(DynArraySort(&one), 0);
    DynArrayFree(&one, DYNARRAY_FREE_DATA);
}

TEST(DynArray, CopyIsDeepAndChecksShape)
{
    DynArray a = makeRows({1, 2}, 3);
    DynArray b;
    // With this flag b needs no setup beforehand; the copy gives it its shape and storage.
    ASSERT_EQ(DynArrayCopy(&b, &a, DYNARRAY_COPY_ALLOC), 0);
    ASSERT_EQ(b.count, 2u);
    EXPECT_NE(row(b, 1)->child, row(a, 1)->child);
    EXPECT_EQ(row(b, 1)->child[2], 22u);

    DynArray c = makeRows({1}, 0);
    // Without the flag the target must already match, and c has one row against two.
    EXPECT_EQ(DynArrayCopy(&c, &a, 0), DYNARRAY_SHAPE);
    DynArrayFree(&a, DYNARRAY_FREE_DATA);
    DynArrayFree(&b, DYNARRAY_FREE_DATA);
    DynArrayFree(&c, DYNARRAY_FREE_DATA);
}

TEST(DynArray, ChildCreateInitialAndRanges)
{
    DynArray a = makeRows({4}, 4);
    Row* r = row(a, 0);
    EXPECT_EQ(DynArrayChildCount(r, 0, rowChild), 4u);
    EXPECT_EQ(DynArrayChildCount(r, 1, rowChild), 0u);
    // The four old values give way to a single cleared one.
    EXPECT_EQ(DynArrayChildCreateInitial(r, 0, rowChild), 0);
    ASSERT_EQ(r->childCount, 1u);
    EXPECT_EQ(r->child[0], 0u);

    DynArray view;
    DynArraySubArray(&a, 0, -5, &view);
    EXPECT_EQ(view.count, 1u);
    uint32_t pos = 7;
    int32_t len = 3;
    DynArrayClampRange(&a, &pos, &len);
    // A position past the end moves to the count, 1, where no row is left to cover.
    EXPECT_EQ(pos, 1u);
    pos = 0;
    len = -9;
    DynArrayClampRange(&a, &pos, &len);
    // A negative length keeps its sign and is limited to the single row present.
    EXPECT_EQ(len, -1);
    DynArrayFree(&a, DYNARRAY_FREE_DATA);
}
