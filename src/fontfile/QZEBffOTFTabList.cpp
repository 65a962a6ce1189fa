/*
 * Edits C arrays of table rows for list nodes and passes dumps, import and export up to the
 * parent. Creating, removing and pasting rows build a complete new block first, and free the old
 * one only when nothing can fail any more. The allocation type must be the one the array was made
 * with, because the same value picks how the old block is freed. The count in the table's header
 * is not touched by these operations; writeCountIfOwn writes it separately.
 */
#include "fontfile/QZEBffOTFTabList.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabNode.h"

#include <cstdlib>
#include <cstring>
#include <new>

QZEBffOTFTabList::QZEBffOTFTabList(QZEBffNode* parent, const char* name, int access)
    : QZEBffList(parent, name, access)
{
}

bool QZEBffOTFTabList::canPaste(QZEBClipboard* clipboard, const QZEBffSelection&)
{
    if (!clipboard || clipboard->count() == 0 || !(access() & 2))
        return false;
    const QByteArray own = QZEBffOTF::fontRelativePath(nodePath());
    // copyItemsToClipboard stores the source list's node path as the format, so this compares
    // where the rows came from with where they would go.
    const QByteArray source = QZEBffOTF::fontRelativePath(QByteArray(clipboard->lastFormat()));
    return samePattern(own.constData(), source.constData());
}

void QZEBffOTFTabList::dumpText(const char* fileName)
{
    if (parentNode())
        parentNode()->dumpText(fileName);
}

bool QZEBffOTFTabList::importFrom(const QString& path, const char* format)
{
    return parentNode() ? parentNode()->importFrom(path, format) : false;
}

bool QZEBffOTFTabList::exportTo(const QString& path, const char* format)
{
    return parentNode() ? parentNode()->exportTo(path, format) : false;
}

QZEBffNode* QZEBffOTFTabList::tableNode()
{
    for (QZEBffNode* walk = parentNode(); walk; walk = walk->parentNode())
        if (qobject_cast<QZEBffOTFTabNode*>(walk))
            return walk;
    return nullptr;
}

void QZEBffOTFTabList::writeCountIfOwn(const char* path, const char* countPath)
{
    if (!countPath)
        return;
    const QByteArray own = nodePath();
    // A null path counts as this list only when its own path is empty; calls for other nodes end
    // here.
    if (!((path && sameNode(path, own.constData())) || (!path && own.isEmpty())))
        return;
    QZEBffNode* table = tableNode();
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    if (!table || !main)
        return;
    // A table node "gasp" with countPath "Header/numRanges" gives "gasp/Header/numRanges", looked
    // up from the main node.
    const QByteArray target = table->name() + "/" + countPath;
    setIntegerAt(main, target.constData(), int(elementCount));
}

// --- Row blocks ---

void* QZEBffOTFTabList::allocItems(uint64_t size, int type)
{
    // Sizes arrive as 64-bit sums; where size_t is narrower, the casts below would cut them and
    // allocate too little.
    if (size > SIZE_MAX - 1)
        return nullptr;
    void* block = nullptr;
    // Size 0 still allocates one byte, so a null result can be read as failure.
    if (type == 0)
        block = std::calloc(1, size_t(size ? size : 1));
    else if (type == 1) {
        block = new (std::nothrow) char[size_t(size ? size : 1)];
        // Zeroed to match calloc: createInitialItem and pasteItems rely on it for the parts they
        // do not copy.
        if (block)
            std::memset(block, 0, size_t(size ? size : 1));
    } else {
        postMessage(tr("[ERROR] Unknown memory allocation type %1.").arg(type), true);
    }
    return block;
}

void QZEBffOTFTabList::freeItems(void* block, int type)
{
    if (type == 0)
        std::free(block);
    else if (type == 1)
        delete[] static_cast<char*>(block);
    else
        postMessage(tr("[ERROR] Unknown memory allocation type %1.").arg(type), true);
}

bool QZEBffOTFTabList::createInitialItem(void** array, uint32_t elemSize, uint32_t header, uint32_t trailer,
                                         int type)
{
    void* block = array ? allocItems(uint64_t(header) + elemSize + trailer, type) : nullptr;
    if (!block) {
        postMessage(tr("[ERROR] Out of memory while creating initial item for list node \"%1\".")
                        .arg(QString::fromLatin1(nodePath())),
                    true);
        return false;
    }
    if (*array) {
        // Only the header is carried over; the row and the trailer start as zeros. There is no
        // count parameter, so setting the count is left to the caller.
        std::memcpy(block, *array, header);
        freeItems(*array, type);
    }
    *array = block;
    return true;
}

bool QZEBffOTFTabList::removeItems(uint32_t* count, void** array, uint32_t elemSize, uint32_t header,
                                   uint32_t trailer, int type, uint32_t first, uint32_t last)
{
    const char* reason = nullptr;
    if (!count || !array || !*array || first >= *count)
        reason = QT_TR_NOOP("Invalid internal data");
    if (!reason) {
        // last is inclusive and may lie past the end. With 10 rows, first 2 and last 4, n is 10 +
        // 2 - 4 - 1 = 7 and keepFrom is 5, so rows 0-1 and 5-9 stay. With last 12, n is 2 and
        // keepFrom is 10, so no rows follow the gap.
        const uint32_t n = last < *count ? *count + first - last - 1 : first;
        const uint32_t keepFrom = last < *count ? last + 1 : *count;
        auto* block = static_cast<uint8_t*>(allocItems(uint64_t(header) + uint64_t(elemSize) * n + trailer, type));
        if (!block) {
            reason = QT_TR_NOOP("Out of memory");
        } else {
            const auto* old = static_cast<const uint8_t*>(*array);
            uint8_t* out = block;
            std::memcpy(out, old, header);
            out += header;
            std::memcpy(out, old + header, size_t(elemSize) * first);
            out += size_t(elemSize) * first;
            std::memcpy(out, old + header + size_t(elemSize) * keepFrom, size_t(elemSize) * (*count - keepFrom));
            out += size_t(elemSize) * (*count - keepFrom);
            // The trailer sits behind the old row count and moves up to follow the last kept row.
            // Removing every row still leaves a block of header and trailer, not a null array.
            std::memcpy(out, old + header + size_t(elemSize) * *count, trailer);
            freeItems(*array, type);
            *array = block;
            *count = n;
            return true;
        }
    }
    postMessage(tr("[ERROR] %1 while removing items %2 to %3 from list node \"%4\".")
                    .arg(tr(reason), QString::number(first), QString::number(last), QString::fromLatin1(nodePath())),
                true);
    return false;
}

bool QZEBffOTFTabList::copyItemsToClipboard(QZEBClipboard* clipboard, uint32_t count, const void* array,
                                            uint32_t elemSize, uint32_t header, uint32_t first, uint32_t last)
{
    if (first < count && array) {
        // With 5 rows, first 3 and last 9, last becomes 4 and two rows are copied. Header and
        // trailer bytes are never part of the clipboard data.
        if (last >= count)
            last = count - 1;
        if (clipboard && last >= first) {
            const auto* start = static_cast<const uint8_t*>(array) + header + size_t(elemSize) * first;
            clipboard->setData(start, int(size_t(last - first + 1) * elemSize), nodePath().constData());
            return true;
        }
    }
    postMessage(tr("[ERROR] Failed to copy items %1 to %2 from list node \"%3\" to clipboard.")
                    .arg(first)
                    .arg(last)
                    .arg(QString::fromLatin1(nodePath())),
                true);
    return false;
}

bool QZEBffOTFTabList::pasteItems(uint32_t* count, void** array, uint32_t elemSize, uint32_t header,
                                  uint32_t trailer, int type, const QZEBffSelection& selection, const void* bytes,
                                  uint32_t length)
{
    const char* reason = nullptr;
    // A null array is accepted with a count of 0, so pasting can also create the first block of an
    // empty list.
    if (!count || !array || (!*array && *count > 0))
        reason = QT_TR_NOOP("Invalid internal data");
    else if (length == 0 || elemSize == 0 || length % elemSize != 0 || !bytes)
        reason = QT_TR_NOOP("Invalid clipboard data");
    if (!reason) {
        const uint32_t k = length / elemSize;
        // New rows go in front of the first selected row, or at the end without a selection; a
        // position past the end is pulled back to it.
        uint32_t p = selection.hasRange() ? selection.first() : *count;
        if (p > *count)
            p = *count;
        // Added in 64 bits so that the sum cannot wrap; a total that does not fit the 32-bit count
        // is reported as out of memory.
        const uint64_t total = uint64_t(*count) + k;
        auto* block = total > UINT32_MAX
                          ? nullptr
                          : static_cast<uint8_t*>(allocItems(uint64_t(header) + elemSize * total + trailer, type));
        if (!block) {
            reason = QT_TR_NOOP("Out of memory");
        } else {
            const auto* old = static_cast<const uint8_t*>(*array);
            uint8_t* out = block;
            // Without an old block there is nothing to copy, so header and trailer keep the zeros
            // from allocItems.
            if (old)
                std::memcpy(out, old, header);
            out += header;
            if (old)
                std::memcpy(out, old + header, size_t(elemSize) * p);
            out += size_t(elemSize) * p;
            std::memcpy(out, bytes, length);
            out += length;
            if (old) {
                // With 4 rows, p 1 and two pasted rows, the result is old row 0, the two new rows
                // and old rows 1-3, six in all.
                std::memcpy(out, old + header + size_t(elemSize) * p, size_t(elemSize) * (*count - p));
                out += size_t(elemSize) * (*count - p);
                std::memcpy(out, old + header + size_t(elemSize) * *count, trailer);
                freeItems(*array, type);
            }
            *array = block;
            *count = uint32_t(total);
            return true;
        }
    }
    postMessage(tr("[ERROR] %1 while pasting new items to list node \"%2\".")
                    .arg(tr(reason), QString::fromLatin1(nodePath())),
                true);
    return false;
}

bool QZEBffOTFTabList::pasteItemsFromClipboard(uint32_t* count, void** array, uint32_t elemSize, uint32_t header,
                                               uint32_t trailer, int type, const QZEBffSelection& selection,
                                               QZEBClipboard* clipboard, unsigned entry)
{
    const char* bytes = nullptr;
    unsigned length = 0;
    if (clipboard)
        clipboard->data(&bytes, &length, entry);
    // A missing clipboard or entry data leaves bytes null; pasteItems then rejects the length 0
    // and reports it, so no separate message is needed here.
    return pasteItems(count, array, elemSize, header, trailer, type, selection, bytes, bytes ? length : 0);
}
