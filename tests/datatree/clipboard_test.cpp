/*
 * Exercises the clipboard as a sequence of byte entries, each tagged with a format string, first
 * alone and then as the carrier of rows between list nodes. A copying list appends an entry tagged
 * with its own path, sized with zero bytes, and serialises into it through lastData. A paste
 * starts at the file node with a selection naming the target list and goes ahead when the last
 * entry's format matches that list's path. The list then decodes the rows, inserts them and
 * reports its new size through setCount.
 */
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValue.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <memory>
#include <vector>

namespace {

TEST(ClipboardTest, EntriesAreReplacedOrAppended)
{
    QZEBClipboard clip;
    QSignalSpy changed(&clip, &QZEBClipboard::clipboardChanged);
    clip.setData("one", 3, "/a", 0); // index 0 on an empty clipboard appends
    clip.setData("two", 3, "/b", unsigned(-1));
    clip.setData("ONE!", 4, "/c", 0); // replaces the first, keeps the last
    // Replacing an entry notifies just as appending does, so three setData calls give three
    // signals although two entries remain.
    EXPECT_EQ(changed.count(), 3);
    ASSERT_EQ(clip.count(), 2u);
    EXPECT_STREQ(clip.format(0), "/c");
    EXPECT_STREQ(clip.lastFormat(), "/b");
    EXPECT_EQ(clip.format(2), nullptr);

    const char* bytes = nullptr;
    unsigned length = 0;
    clip.data(&bytes, &length, 0);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(std::memcmp(bytes, "ONE!", 4), 0);
    // Index 2 equals the count and is out of range. Both out-arguments still hold the previous
    // entry's values (length 4), so this shows they are overwritten with null and 0 rather than
    // left stale.
    clip.data(&bytes, &length, 2);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0u);
    clip.data(nullptr, &length, 1); // either out-argument may be null
    EXPECT_EQ(length, 3u);
    clip.data(&bytes, nullptr, 1);
    EXPECT_EQ(std::memcmp(bytes, "two", 3), 0);
    clip.lastData(nullptr, nullptr);

    // A null source with a length makes a zero-filled entry of that size, and leaving out the
    // index appends it.
    clip.setData(nullptr, 16, "/zeros");
    clip.lastData(&bytes, &length);
    ASSERT_EQ(length, 16u);
    EXPECT_EQ(std::memcmp(bytes, std::vector<char>(16, 0).data(), 16), 0);
    // A zero length still creates an entry, which is why the count reaches 4.
    clip.setData("ignored", 0, "/empty");
    clip.lastData(&bytes, &length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(clip.count(), 4u);

    clip.clear();
    clip.clear(); // emits even when already empty
    // Three calls above, two more setData calls and two clears make 7.
    EXPECT_EQ(changed.count(), 7);
    EXPECT_EQ(clip.lastFormat(), nullptr);
    clip.lastData(&bytes, &length);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(ClipboardTest, EntriesAreWrittenInPlace)
{
    QZEBClipboard clip;
    clip.setData("shared", 6, "/src");
    const char* before = nullptr;
    unsigned length = 0;
    clip.lastData(&before, &length);

    // The producer pattern: an entry of zero bytes, then serialise into it.
    clip.setData(nullptr, 8, "/list");
    char* out = nullptr;
    // The non-const overload hands out the entry's own storage, not a copy: the bytes written
    // through it are found again by the next lastData call.
    clip.lastData(&out, &length);
    ASSERT_EQ(length, 8u);
    std::memcpy(out, "\x00\x00\x00\x01\xca\xfe\xba\xbe", 8);
    const char* again = nullptr;
    clip.lastData(&again, &length);
    EXPECT_EQ(std::memcmp(again, "\x00\x00\x00\x01\xca\xfe\xba\xbe", 8), 0);
    clip.data(&again, &length, 0);
    EXPECT_EQ(std::memcmp(again, "shared", 6), 0); // other entries untouched
}

// A list of (x, y) rows; a copied range travels as a 4-byte big-endian row
// count followed by each row's x and y as 4-byte big-endian values.
class RowList : public QZEBffList {
public:
    RowList(QZEBffNode* parent, const char* name, std::vector<std::pair<uint32_t, uint32_t>> data)
        : QZEBffList(parent, name, 0), rows(std::move(data))
    {
        setEditFlags(QZEBffNode::EditRemove | QZEBffNode::EditCopy | QZEBffNode::EditGrow);
        elementNameList = {"x", "y"};
        setCount(static_cast<unsigned>(rows.size()));
    }
    bool loadElement(unsigned index) override
    {
        // The child values are set between prepareUpdate and finishUpdate. The cast to int keeps
        // the 32 bits, and storeElement casts back to uint32_t, so values above the int range
        // survive the round trip.
        prepareUpdate();
        updateIntValue("x", QZEBffValidator::ULong, int(rows[index].first), false, 0);
        updateIntValue("y", QZEBffValidator::ULong, int(rows[index].second), false, 0);
        finishUpdate();
        return true;
    }
    void storeElement() override
    {
        rows[currentElement].first = uint32_t(valueChild("x")->integer());
        rows[currentElement].second = uint32_t(valueChild("y")->integer());
    }
    void copyRange(QZEBClipboard* clipboard, int first, int last) override
    {
        // Both ends are inclusive: rows 1 to 3 give n = 3 and an entry of 4 + 8 * 3 = 28 bytes.
        const unsigned n = unsigned(last) - unsigned(first) + 1;
        clipboard->setData(nullptr, int(4 + 8 * n), nodePath().constData());
        char* out = nullptr;
        unsigned length = 0;
        // The entry just appended is the last one, so this must directly follow setData; another
        // append in between would redirect the writes.
        clipboard->lastData(&out, &length);
        put(out, n);
        for (unsigned i = 0; i < n; ++i) {
            put(out + 4 + 8 * i, rows[first + i].first);
            put(out + 8 + 8 * i, rows[first + i].second);
        }
    }
    void removeRange(int first, int last) override
    {
        // The erase end is exclusive, hence last + 1. The count must follow the vector, or
        // elements past its end could be asked for.
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        setCount(unsigned(rows.size()));
    }
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override
    {
        const char* in = nullptr;
        unsigned length = 0;
        clipboard->lastData(&in, &length);
        if (length < 4)
            return;
        // Held in 64 bits so that the size check below cannot wrap: a count of 0x20000000 times 8
        // would be 0 in 32 bits and pass for a tiny entry.
        const uint64_t n = get(in);
        if (4 + 8 * n > length)
            return;
        std::vector<std::pair<uint32_t, uint32_t>> pasted;
        for (uint64_t i = 0; i < n; ++i)
            pasted.emplace_back(get(in + 4 + 8 * i), get(in + 8 + 8 * i));
        // Clamping makes a selection without a range append, since its first index lies past the
        // end. Rows to be replaced are already gone by now; this method only inserts.
        const size_t at = std::min<size_t>(selection.first(), rows.size());
        rows.insert(rows.begin() + at, pasted.begin(), pasted.end());
        setCount(unsigned(rows.size()));
    }

    static void put(char* p, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = char(v >> (24 - 8 * i));
    }
    static uint32_t get(const char* p)
    {
        uint32_t v = 0;
        // The uint8_t cast stops a byte such as 0xca from being sign-extended and filling the
        // upper bits with ones.
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | uint8_t(p[i]);
        return v;
    }
    std::vector<std::pair<uint32_t, uint32_t>> rows;
};

using Rows = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(ClipboardTest, CopyAndPasteListRangesThroughSelections)
{
    QZEBffFile file(QStringLiteral("/nonexistent/dir/font.otf"), 3);
    RowList* list = new RowList(&file, "List", Rows{{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}});
    RowList* other = new RowList(&file, "Other", Rows{{9, 9}});
    file.setLoaded(true);
    QZEBClipboard clip;

    // A selection typed as text merges into one range.
    QZEBffSelection sel("/List");
    sel.indices().fromString("Rows: 1 - 2, 3");
    EXPECT_STREQ(sel.indices().toString(-1), "1 - 3");
    ASSERT_TRUE(file.copy(&clip, sel));
    ASSERT_EQ(clip.count(), 1u);
    EXPECT_STREQ(clip.lastFormat(), "/List");
    const char* bytes = nullptr;
    unsigned length = 0;
    clip.lastData(&bytes, &length);
    ASSERT_EQ(length, 28u);
    // The first 12 bytes are the count 3 and the row (1, 11), with 11 written as 0x0b.
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\3\0\0\0\1\0\0\0\x0b", 12), 0);

    // The format carries the list's path, element indices ignored.
    list->selectElement(4);
    EXPECT_TRUE(list->canPaste(&clip, QZEBffSelection("/List#4")));
    EXPECT_FALSE(other->canPaste(&clip, QZEBffSelection("/Other")));
    list->selectElement(unsigned(-1));

    // Without a range the rows are appended; with one they replace it.
    file.paste(&clip, QZEBffSelection("/List"), 0, false);
    EXPECT_EQ(list->rows, (Rows{{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}, {1, 11}, {2, 12}, {3, 13}}));
    // Rows 0 and 1 are removed from the eight, then the three copied rows go in at index 0,
    // leaving 9.
    file.paste(&clip, QZEBffSelection("/List", 0, 1), 0, false);
    EXPECT_EQ(list->rows,
              (Rows{{1, 11}, {2, 12}, {3, 13}, {2, 12}, {3, 13}, {4, 14}, {1, 11}, {2, 12}, {3, 13}}));
    EXPECT_EQ(list->count(), 9u);

    // A paste elsewhere is refused; the other list keeps its rows.
    file.paste(&clip, QZEBffSelection("/Other"), 0, false);
    EXPECT_EQ(other->rows, (Rows{{9, 9}}));

    // Copying appends; the last entry is the one that is pasted.
    ASSERT_TRUE(file.copy(&clip, QZEBffSelection("/Other", 0, 0)));
    EXPECT_EQ(clip.count(), 2u);
    EXPECT_STREQ(clip.lastFormat(), "/Other");
    // The "/List" entry is still at index 0, but only the last entry's format counts.
    EXPECT_FALSE(list->canPaste(&clip, QZEBffSelection("/List")));
}

} // namespace
