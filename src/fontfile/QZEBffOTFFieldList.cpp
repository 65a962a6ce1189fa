/*
 * Edits an array of fixed-size rows owned by a holder record, driven by the offsets, sizes and
 * callbacks of a QZEBffRowArray. The holder keeps the real count and array pointer; the operations
 * read both from it afresh and write changes back. setIntern binds the holder and sets how many
 * elements are listed, after which loadElement and storeElement move one row between memory and
 * the child values. Remove, paste and create hand local copies to the base class's helpers and
 * commit them on success.
 */
#include "fontfile/QZEBffOTFFieldList.h"

#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"

#include <cstdlib>
#include <cstring>

QZEBffOTFFieldList::QZEBffOTFFieldList(QZEBffNode* parent, const char* name, const QZEBffRowArray* rows,
                                       void* holder, int access)
    : QZEBffOTFTabList(parent, name, access), rows_(rows)
{
    if (rows_->editable)
        editFlags |= 1 | 2 | 4;
    for (size_t i = 0; i < rows_->fieldCount; ++i)
        elementNameList.append(rows_->fields[i].name);
    // Inside a constructor both calls run this class's versions, so a subclass overriding either
    // must do its own part in its constructor.
    createFixedChildren();
    setIntern(holder);
}

uint32_t QZEBffOTFFieldList::rowCount() const
{
    if (!holder_)
        return 0;
    const auto* at = static_cast<const uint8_t*>(holder_) + rows_->countOffset;
    switch (rows_->countSize) {
    case 1:
        return *at;
    case 2: {
        // Copied bytewise because the member is known only by its offset; the value is in host
        // byte order.
        uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    default: {
        uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    }
}

void QZEBffOTFFieldList::setRowCount(uint32_t count)
{
    // Needs a bound holder. A count wider than the member is cut (65536 becomes 0 in two bytes),
    // so callers check countLimit first where rows are added.
    auto* at = static_cast<uint8_t*>(holder_) + rows_->countOffset;
    if (rows_->countSize == 1) {
        *at = uint8_t(count);
    } else if (rows_->countSize == 2) {
        const uint16_t v = uint16_t(count);
        std::memcpy(at, &v, 2);
    } else {
        std::memcpy(at, &count, 4);
    }
}

void* QZEBffOTFFieldList::rowArray() const
{
    if (!holder_)
        return nullptr;
    void* array = nullptr;
    std::memcpy(&array, static_cast<const uint8_t*>(holder_) + rows_->arrayOffset, sizeof array);
    return array;
}

void QZEBffOTFFieldList::setRowArray(void* array)
{
    std::memcpy(static_cast<uint8_t*>(holder_) + rows_->arrayOffset, &array, sizeof array);
}

void* QZEBffOTFFieldList::row(uint32_t index) const
{
    void* array = rowArray();
    // size_t keeps the offset from wrapping at 32 bits.
    return array && index < rowCount() ? static_cast<uint8_t*>(array) + size_t(rows_->rowSize) * index : nullptr;
}

void QZEBffOTFFieldList::setIntern(void* holder)
{
    holder_ = holder;
    // A count without an array lists as empty.
    setCount(rowArray() ? rowCount() : 0);
}

void QZEBffOTFFieldList::createFixedChildren()
{
    QZEBffFields::createValues(this, rows_->fields, rows_->fieldCount);
}

bool QZEBffOTFFieldList::loadElement(unsigned index)
{
    const void* r = row(index);
    if (!r)
        return false;
    QZEBffFields::setValues(this, rows_->fields, rows_->fieldCount, r);
    return true;
}

void QZEBffOTFFieldList::storeElement()
{
    // With current() at -1 the index becomes 0xFFFFFFFF, which row refuses, so nothing is stored.
    if (void* r = row(uint32_t(current())))
        QZEBffFields::store(this, rows_->fields, rows_->fieldCount, r);
}

// The row count fits its member: a paste that would overflow a 16-bit count
// is refused before the block is touched.
namespace {
uint32_t countLimit(uint8_t size)
{
    return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}
} // namespace

void QZEBffOTFFieldList::removeRange(int first, int last)
{
    if (!holder_)
        return;
    uint32_t count = rowCount();
    void* array = rowArray();
    // Both locals go by address and may change, so pointer and count are committed together.
    if (removeItems(&count, &array, rows_->rowSize, 0, 0, 0, uint32_t(first), uint32_t(last))) {
        setRowArray(array);
        setRowCount(count);
    }
}

void QZEBffOTFFieldList::copyRange(QZEBClipboard* clipboard, int first, int last)
{
    copyItemsToClipboard(clipboard, rowCount(), rowArray(), rows_->rowSize, 0, uint32_t(first), uint32_t(last));
}

void QZEBffOTFFieldList::createFirstItem()
{
    if (!holder_)
        return;
    void* array = rowArray();
    if (!createInitialItem(&array, rows_->rowSize, 0, 0, 0))
        return;
    setRowArray(array);
    setRowCount(1);
    if (rows_->initRow)
        rows_->initRow(array);
}

void QZEBffOTFFieldList::doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (!holder_)
        return;
    uint32_t count = rowCount();
    void* array = rowArray();
    uint32_t before = count;
    if (!pasteItemsFromClipboard(&count, &array, rows_->rowSize, 0, 0, 0, selection, clipboard,
                                 rows_->clipboardEntry))
        return;
    // Tested on the count after pasting: 65530 rows plus 10 give 65540, over 65535. With a
    // selection starting at row 3, rows 3 to 12 are removed; without one, the last ten.
    if (count > countLimit(rows_->countSize)) {
        // Undo: the rows would not be countable in the table.
        uint32_t back = count;
        const uint32_t at = selection.hasRange() && selection.first() < before ? selection.first() : before;
        removeItems(&back, &array, rows_->rowSize, 0, 0, 0, at, at + (count - before) - 1);
        count = back;
    }
    // Also needed after the undo, since the block may have moved.
    setRowArray(array);
    setRowCount(count);
}

void QZEBffOTFFieldList::doFixup(int fixupLevel)
{
    void* array = rowArray();
    uint32_t count = rowCount();
    if (array && count > 1 && rows_->compare) {
        if (fixupLevel > 2)
            std::qsort(array, count, rows_->rowSize, rows_->compare);
        if (fixupLevel > 3) {
            auto* rowsAt = static_cast<uint8_t*>(array);
            uint32_t kept = 1;
            // Only neighbours are compared, so this relies on the sort above. Keys 1 1 2 2 3
            // become 1 2 3 with kept at 3; rows comparing equal are dropped even if other fields
            // differ. The block keeps its size.
            for (uint32_t i = 1; i < count; ++i) {
                uint8_t* candidate = rowsAt + size_t(rows_->rowSize) * i;
                uint8_t* previous = rowsAt + size_t(rows_->rowSize) * (kept - 1);
                if (rows_->compare(previous, candidate) == 0)
                    continue;
                if (kept != i)
                    std::memmove(rowsAt + size_t(rows_->rowSize) * kept, candidate, rows_->rowSize);
                ++kept;
            }
            count = kept;
            setRowCount(count);
        }
    }
    if (fixupLevel > 0)
        setCount(array ? rowCount() : 0);
}

void QZEBffOTFFieldList::notifyFormatChanged(const char* path)
{
    writeCountIfOwn(path, rows_->countPath);
    QZEBffOTFTabList::notifyFormatChanged(path);
}
