// The layout descriptions against the readers: a walk of the table bytes
// through the descriptions (scratch records, nothing allocated) must visit
// the same fields with the same values as a walk of the records the readers
// decode, for every subtable of the test fonts.
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_record.h"
#include "sfnt/sfnt_layout_tables.h"

#include "layout_testutil.h"
#include "support/TestFonts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace sfntlayout;

// One visited field as its kind and its raw unsigned value. Both walks flatten the nested tables
// into a list of these, so the order of the pushes matters as much as the values, and a change to
// the order in one walker needs the same change in the other.
struct Item {
    Field field;
    uint32_t value;
    bool operator==(const Item&) const = default;
};
using Trace = std::vector<Item>;

// Lists the fields of decoded records.
struct RecordLister : LayoutVisitorBase {
    Trace& trace;

    void u16(Field f, uint16_t& x) { trace.push_back({f, x}); }
    // The cast keeps the 16 bits as the table stores them, so -1 is listed as 65535, the same as
    // in ByteWalker::s16.
    void s16(Field f, int16_t& x) { trace.push_back({f, uint16_t(x)}); }
    void u32(Field f, uint32_t& x) { trace.push_back({f, x}); }
    void array(Field f, uint16_t& count, uint16_t*& items, Span span)
    {
        // A null array still gives spanLength items of value 0. The byte walk pushes one item per
        // word it reads, so leaving them out here would shift whatever follows in the trace.
        for (uint16_t i = 0; i < spanLength(count, span); ++i)
            trace.push_back({f, items ? items[i] : 0u});
    }
    void codepoints(uint16_t& count, uint32_t*& items)
    {
        for (uint16_t i = 0; i < count; ++i)
            trace.push_back({Field::Word, items ? items[i] : 0u});
    }
    template <class R, class... C>
    void records(uint16_t& count, R*& items, C... context)
    {
        for (uint16_t i = 0; items && i < count; ++i)
            describe(*this, items[i], context...);
    }
    template <class R, class... C>
    void matrix(uint16_t& rows, uint16_t columns, R**& items, C... context)
    {
        // Rows are separate allocations and either level may be null. The elements come out row by
        // row, the order in which ByteWalker::matrix meets them in the bytes.
        for (uint16_t i = 0; items && i < rows; ++i)
            for (uint16_t j = 0; items[i] && j < columns; ++j)
                describe(*this, items[i][j], context...);
    }
    template <class Off, class T, class... C>
    void offset(Link link, Off& offset, T*& owned, C... context)
    {
        // The offset is listed even when no child follows it. An optional link with offset 0 has
        // no child in the bytes, so a record present behind it must not be listed either.
        trace.push_back({Field::Word, offset});
        if (owned && !(link == Link::Optional && offset == 0))
            describe(*this, *owned, context...);
    }
    // Same as offset, except that the child is embedded in its parent, so there is no pointer to
    // test and the offset alone tells whether it is there.
    template <class Off, class T, class... C>
    void offsetHeld(Link link, Off& offset, T& held, C... context)
    {
        trace.push_back({Field::Word, offset});
        if (!(link == Link::Optional && offset == 0))
            describe(*this, held, context...);
    }
    template <class T, class... C>
    void offsets(Link link, uint16_t& count, uint16_t*& offsets, T*& items, C... context)
    {
        // All offsets go out before the first child, as they stand together in the table. Two
        // children give offset, offset, child, child, not offset, child, offset, child.
        for (uint16_t i = 0; i < count; ++i)
            trace.push_back({Field::Word, offsets ? offsets[i] : 0u});
        for (uint16_t i = 0; items && offsets && i < count; ++i)
            if (!(link == Link::Optional && offsets[i] == 0))
                describe(*this, items[i], context...);
    }
    void subtables(uint16_t& count, SubTableStruct*& items, LayoutTableKind table, uint16_t type)
    {
        for (uint16_t i = 0; items && i < count; ++i)
            trace.push_back({Field::Word, items[i].SubTableOffset});
        for (uint16_t i = 0; items && i < count; ++i)
            describeSubtable(*this, table, type, items[i]);
    }
    // The untyped pointer gets its type from the template argument that the description supplies,
    // so T must be the type the reader allocated for this format.
    template <class T, class... C>
    void body(void*& data, C... context)
    {
        if (data)
            describe(*this, *static_cast<T*>(data), context...);
    }
    void value(uint16_t valueFormat, ValueCell& cell)
    {
        // A missing cell counts as zeros for the whole value format, which keeps the number of
        // items equal to the number of words in the table.
        for (int k = 0; k < SfntValueFormatSize(valueFormat); ++k)
            trace.push_back({Field::Word, cell ? uint16_t(cell[k]) : 0u});
    }
    void values(uint16_t& count, ValueCell*& cells, uint16_t valueFormat)
    {
        for (uint16_t i = 0; cells && i < count; ++i)
            value(valueFormat, cells[i]);
    }
    void valueCell(uint16_t valueFormat, ValueCell*& cell)
    {
        if (cell)
            value(valueFormat, *cell);
    }
};

// Walks the table bytes: each scalar goes into the scratch record, each
// child into a scratch of its own.
struct ByteWalker : LayoutVisitorBase {
    // Stays fixed while the position moves on. Records, matrix elements and bodies are walked with
    // this same object, so offsets inside them count from the enclosing table and not from the
    // record.
    SfntCursor table; // start of the table being walked, offsets from here
    SfntCursor at;    // position
    Trace& trace;
    // Last Format field read by this walker. A child walker starts again at 0, so a child's format
    // never replaces its parent's.
    uint16_t format = 0;

    ByteWalker(SfntCursor start, Trace& t) : table(start), at(start), trace(t) {}
    // The child starts at the offset from this table's start and takes that place as its own base,
    // while it appends to the same trace. In a table at 100, offset 12 leads to 112, and an offset
    // of 6 found there leads to 118.
    ByteWalker child(uint64_t offset) { return ByteWalker(table.at(offset), trace); }

    void u16(Field f, uint16_t& x)
    {
        // The value must be stored as well as listed, because later calls of the description take
        // counts and formats from the scratch record.
        x = at.u16();
        if (f == Field::Format)
            format = x;
        trace.push_back({f, x});
    }
    void s16(Field f, int16_t& x)
    {
        x = at.s16();
        trace.push_back({f, uint16_t(x)});
    }
    void u32(Field f, uint32_t& x)
    {
        x = at.u32();
        trace.push_back({f, x});
    }
    // Hands on the format already read. Like derived, it fills the scratch field without moving
    // the position or adding an item, since no bytes of the table stand behind such a field.
    void formatCopy(uint16_t& x) { x = format; }
    void derived(uint16_t& x, uint16_t value) { x = value; }
    void array(Field f, uint16_t& count, uint16_t*&, Span span)
    {
        for (uint16_t i = 0; i < spanLength(count, span); ++i)
            trace.push_back({f, at.u16()});
    }
    void codepoints(uint16_t& count, uint32_t*&)
    {
        for (uint16_t i = 0; i < count; ++i)
            trace.push_back({Field::Word, at.u24()});
    }
    template <class R, class... C>
    void records(uint16_t& count, R*&, C... context)
    {
        for (uint16_t i = 0; i < count; ++i) {
            R scratch{};
            describe(*this, scratch, context...);
        }
    }
    template <class R, class... C>
    void matrix(uint16_t& rows, uint16_t columns, R**&, C... context)
    {
        // The bytes hold the matrix as one run of rows, so a flat loop is enough. The product is
        // taken in 32 bits because two 16-bit counts can exceed 65535: 300 rows of 300 columns are
        // 90000 elements.
        for (uint32_t i = 0; i < uint32_t(rows) * columns; ++i) {
            R scratch{};
            describe(*this, scratch, context...);
        }
    }
    uint32_t readOffset(uint16_t& offset) { return offset = at.u16(); }
    uint32_t readOffset(uint32_t& offset) { return offset = at.u32(); }
    template <class Off, class T, class... C>
    void offset(Link link, Off& offset, T*&, C... context)
    {
        // The pointer in the scratch parent stays null. The child is decoded into a local record
        // that lives just for this call.
        T scratch{};
        offsetHeld(link, offset, scratch, context...);
    }
    template <class Off, class T, class... C>
    void offsetHeld(Link link, Off& offset, T& held, C... context)
    {
        trace.push_back({Field::Word, readOffset(offset)});
        // Just an optional link stops at 0. For other links an offset of 0 is followed and leads
        // to the start of this table.
        if (link == Link::Optional && offset == 0)
            return;
        ByteWalker c = child(offset);
        describe(c, held, context...);
    }
    template <class T, class... C>
    void offsets(Link link, uint16_t& count, uint16_t*&, T*&, C... context)
    {
        // The offsets are kept aside because their items must come before those of the children,
        // the order RecordLister uses.
        std::vector<uint16_t> list;
        for (uint16_t i = 0; i < count; ++i) {
            list.push_back(at.u16());
            trace.push_back({Field::Word, list.back()});
        }
        for (uint16_t o : list) {
            if (link == Link::Optional && o == 0)
                continue;
            T scratch{};
            ByteWalker c = child(o);
            describe(c, scratch, context...);
        }
    }
    void subtables(uint16_t& count, SubTableStruct*&, LayoutTableKind table, uint16_t type)
    {
        std::vector<uint16_t> list;
        for (uint16_t i = 0; i < count; ++i) {
            list.push_back(at.u16());
            trace.push_back({Field::Word, list.back()});
        }
        for (uint16_t o : list) {
            SubTableStruct scratch{};
            ByteWalker c = child(o);
            describeSubtable(c, table, type, scratch);
        }
    }
    template <class T, class... C>
    void body(void*&, C... context)
    {
        T scratch{};
        // The body goes on at the current position with the same base, so it needs no child
        // walker.
        describe(*this, scratch, context...);
    }
    void value(uint16_t valueFormat, ValueCell&)
    {
        for (int k = 0; k < SfntValueFormatSize(valueFormat); ++k)
            trace.push_back({Field::Word, at.u16()});
    }
    void values(uint16_t& count, ValueCell*&, uint16_t valueFormat)
    {
        ValueCell cell = nullptr;
        for (uint16_t i = 0; i < count; ++i)
            value(valueFormat, cell);
    }
    void valueCell(uint16_t valueFormat, ValueCell*&)
    {
        ValueCell cell = nullptr;
        value(valueFormat, cell);
    }
};

// Index of the first item the traces differ at, or -1.
long firstDifference(const Trace& a, const Trace& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (!(a[i] == b[i]))
            return long(i);
    // When one trace is the beginning of the other, the answer is the length of the shorter: 5 and
    // 7 items with the first five equal give 5.
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

TEST(LayoutDescription, WalksTheTableBytesAsTheReadersDecodeThem)
{
    int checked = 0;
    for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "NotoSans-Regular.ttf",
                             "NotoSansEthiopic-Regular.ttf", "NotoSansCJK-Regular.ttc", "Inter.var.ttf"}) {
        const std::string path = vorna::test::fontPath(name);
        ASSERT_FALSE(path.empty()) << name;
        const std::vector<uint8_t> file = vorna::test::readFile(path);
        for (bool gpos : {false, true}) {
            SCOPED_TRACE(std::string(name) + (gpos ? " GPOS" : " GSUB"));
            // Takes the first font offset of the file, so one font stands for a whole collection.
            const std::vector<uint8_t> bytes = layouttest::tableOf(file, layouttest::fontOffsets(file).front(),
                                                                   gpos ? "GPOS" : "GSUB");
            if (bytes.empty())
                continue;
            const LayoutTableKind kind = gpos ? LayoutTableKind::Gpos : LayoutTableKind::Gsub;
            SfntLayoutRecord decoded(gpos);
            const auto read = gpos ? SfntExtIntGpos : SfntExtIntGsub;
            ASSERT_EQ(read(bytes.data(), uint32_t(bytes.size()), decoded.out()), SFNT_OK);

            Trace fromRecords, fromBytes;
            RecordLister lister{{}, fromRecords};
            describe(lister, *decoded.get(), kind);
            // The walker sees the table bytes and a zeroed scratch record, nothing of what the
            // reader decoded, so the two traces come about independently.
            ByteWalker walker(SfntCursor(bytes.data(), bytes.size()), fromBytes);
            SfntLayout scratch{};
            describe(walker, scratch, kind);

            // Two empty traces would also compare equal, so the walk has to show that it got
            // somewhere.
            EXPECT_GT(fromBytes.size(), 100u);
            const long at = firstDifference(fromRecords, fromBytes);
            EXPECT_EQ(at, -1) << "of " << fromRecords.size() << " and " << fromBytes.size() << " fields";
            ++checked;
        }
    }
    // Fonts without the table are skipped above. Of the 12 pairs of font and table at least 8 must
    // have been compared, or the test could pass after checking almost nothing.
    EXPECT_GE(checked, 8);
}

} // namespace
