// A table list described by data: where the row count and the row array
// pointer live in their holder record, the row size, the row's fields
// (QZEBffOTFField.h), the row order, the header value that mirrors the count
// and the initial row. Every row operation of the list (remove, copy, paste,
// grow, sort and deduplicate on fixup, store of the edited row) is done here
// for all tables; a table's list is usually this class with its description:
//
//   const QZEBffRowArray kGaspRows = QZEBFF_ROWS(SfntGasp, numRanges, ranges, SfntGaspRange,
//       kGaspRow, "Header/numRanges", compareGaspRows, initGaspRow, true);
//   new QZEBffOTFFieldList(tableNode, "List", &kGaspRows, gasp, 0);
//
// Rows are C-heap blocks (allocation type 0) without header or trailer.
// Rows that own pointers (strings, nested arrays) need a subclass that
// overrides the row operations.
#pragma once

#include "fontfile/QZEBffOTFField.h"
#include "fontfile/QZEBffOTFTabList.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

struct QZEBffRowArray {
    uint32_t countOffset;   // the row count member of the holder
    uint8_t countSize;      // 1, 2 or 4 bytes, unsigned
    uint32_t arrayOffset;   // the row array pointer member of the holder
    uint32_t rowSize;
    const QZEBffField* fields;
    size_t fieldCount;
    // Relative to the table node; receives the row count after each change
    // of the list. Null: no header value.
    const char* countPath;
    // Row order for fixup levels 3 and above; null: no sorting.
    int (*compare)(const void* a, const void* b);
    // Values of a row made from nothing; null: all zero.
    void (*initRow)(void* row);
    // Editable lists get the remove, copy and grow flags; read-only lists none.
    bool editable;
    // Clipboard entry that paste takes (0 unless a table says otherwise).
    unsigned clipboardEntry;
};

#define QZEBFF_ROWS(Holder, countMember, arrayMember, Row, fieldArray, countPath, compare, initRow, editable)  \
    QZEBffRowArray{uint32_t(offsetof(Holder, countMember)),                                                   \
                   uint8_t(sizeof(QZEBFF_MEMBER_TYPE(Holder, countMember))),                                  \
                   uint32_t(offsetof(Holder, arrayMember)), uint32_t(sizeof(Row)), std::data(fieldArray),     \
                   std::size(fieldArray), countPath, compare, initRow, editable, 0}

class QZEBffOTFFieldList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffOTFFieldList(QZEBffNode* parent, const char* name, const QZEBffRowArray* rows, void* holder,
                       int access = 0);

    void setIntern(void* holder) override;
    void* intern() override { return holder_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void removeRange(int first, int last) override;
    void copyRange(QZEBClipboard* clipboard, int first, int last) override;
    void createFirstItem() override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void doFixup(int fixupLevel) override;
    void notifyFormatChanged(const char* path) override;

    // The holder's row count and array.
    uint32_t rowCount() const;
    void* rowArray() const;
    void* row(uint32_t index) const;

protected:
    void setRowCount(uint32_t count);
    void setRowArray(void* array);
    const QZEBffRowArray* rows_;

private:
    void* holder_ = nullptr;
};
