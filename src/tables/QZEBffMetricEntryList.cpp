/*
 * Shows an array of metric rows as a list of two-value elements, with everything that differs
 * between the two tables taken from a Columns record. The array and its count live in a holder
 * shared with the table node, so each operation that replaces the array writes both back to the
 * holder before it updates the list's own count. A change notification drives the rest: it stores
 * the loaded row, recounts the long records for the header table, hands the row to the glyph store
 * and then passes the notification on.
 */
#include "tables/QZEBffMetricEntryList.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFGlyphStore.h"
#include "fontfile/QZEBffOTFMainNode.h"

#include <cstdlib>

namespace {
constexpr uint32_t kRowSize = sizeof(SfntHmtxMetric);
constexpr int kHeap = 0;
// A glyph copy carries its metrics in a clipboard of exactly this many entries.
constexpr unsigned kGlyphClipboardEntries = 5;
// The clipboard entry of the 'vmtx' rows tells the two tables apart.
constexpr unsigned kVerticalEntry = 2;
} // namespace

QZEBffMetricEntryList::QZEBffMetricEntryList(QZEBffMetricRows* holder, QZEBffNode* parent, int access,
                                             const Columns* columns)
    : QZEBffOTFTabList(parent, "List", access), columns_(columns)
{
    for (int i = 0; i < kRowCount; ++i)
        elementNameList.append(columns_->fields[i].name);
    // Both calls need columns_ or the value children to be in place, and both run this class's own
    // versions, because a derived class is not yet constructed here.
    createFixedChildren();
    setIntern(holder);
}

void QZEBffMetricEntryList::setIntern(void* holder)
{
    holder_ = static_cast<QZEBffMetricRows*>(holder);
    // A missing array counts as zero rows, whatever count the holder carries.
    setCount(holder_ && holder_->rows ? holder_->count : 0);
}

void QZEBffMetricEntryList::createFixedChildren()
{
    QZEBffFields::createValues(this, columns_->fields, kRowCount);
}

int QZEBffMetricEntryList::rowAccess(unsigned)
{
    return AccessWrite;
}

bool QZEBffMetricEntryList::loadElement(unsigned index)
{
    if (!holder_ || !holder_->rows || index >= holder_->count)
        return false;
    QZEBffFields::setValues(this, columns_->fields, kRowCount, &holder_->rows[index]);
    const int access = rowAccess(index);
    // One pair of value children serves every row, so the access has to follow the row being
    // loaded. It is set again only when it differs from that of the row loaded before.
    if (access != valueAccess_) {
        for (int i = 0; i < kRowCount; ++i)
            if (QZEBffValue* value = valueChild(columns_->fields[i].name))
                value->setAccessMask(access);
        valueAccess_ = access;
    }
    return true;
}

void QZEBffMetricEntryList::storeElement()
{
    if (holder_ && holder_->rows && currentElement >= 0 && uint32_t(currentElement) < holder_->count)
        QZEBffFields::store(this, columns_->fields, kRowCount, &holder_->rows[currentElement]);
}

void QZEBffMetricEntryList::removeRange(int first, int last)
{
    if (!holder_)
        return;
    // The helper works on local copies, so the holder changes only when the removal succeeded.
    uint32_t count = holder_->count;
    void* array = holder_->rows;
    if (removeItems(&count, &array, kRowSize, 0, 0, kHeap, uint32_t(first), uint32_t(last))) {
        holder_->rows = static_cast<SfntHmtxMetric*>(array);
        holder_->count = count;
        setCount(count);
    }
}

void QZEBffMetricEntryList::copyRange(QZEBClipboard* clipboard, int first, int last)
{
    if (holder_)
        copyItemsToClipboard(clipboard, holder_->count, holder_->rows, kRowSize, 0, uint32_t(first), uint32_t(last));
}

void QZEBffMetricEntryList::createFirstItem()
{
    if (!holder_)
        return;
    void* array = holder_->rows;
    if (!createInitialItem(&array, kRowSize, 0, 0, kHeap))
        return;
    holder_->rows = static_cast<SfntHmtxMetric*>(array);
    holder_->count = 1;
    setCount(1);
}

void QZEBffMetricEntryList::doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    // Only a glyph copy with its five entries is accepted. The column record then picks the entry
    // that belongs to this table.
    if (!holder_ || !clipboard || clipboard->count() != kGlyphClipboardEntries)
        return;
    uint32_t count = holder_->count;
    void* array = holder_->rows;
    if (!pasteItemsFromClipboard(&count, &array, kRowSize, 0, 0, kHeap, selection, clipboard,
                                 columns_->clipboardEntry))
        return;
    holder_->rows = static_cast<SfntHmtxMetric*>(array);
    holder_->count = count;
    setCount(count);
}

void QZEBffMetricEntryList::doFixup(int) {}

uint16_t QZEBffMetricEntryList::longMetricCount()
{
    const uint32_t count = holder_ && holder_->rows ? holder_->count : 0;
    if (count == 0)
        return 0;
    // Walks back over the rows that share the last advance. Advances 500, 600, 600, 600 take k
    // from 4 to 2: the first 600 is kept and the two after it are implied. Equal advances
    // throughout give 1, and k > 1 keeps the index k - 2 from going below zero.
    const uint16_t last = holder_->rows[count - 1].advanceWidth;
    uint32_t k = count;
    while (k > 1 && holder_->rows[k - 2].advanceWidth == last)
        --k;
    // More than 0xFFFF rows cannot be written; the encoder refuses them.
    return uint16_t(k > 0xFFFF ? 0xFFFF : k);
}

void QZEBffMetricEntryList::replaceItems(SfntHmtxMetric* rows, uint32_t count)
{
    if (!holder_)
        return;
    // The old array is released here, so the caller must not pass the array the holder already
    // has.
    std::free(holder_->rows);
    holder_->rows = rows;
    holder_->count = rows ? count : 0;
    setCount(holder_->count);
    // Comes before the notification, which writes a loaded element into the holder's array, by now
    // the new one.
    invalidateChildren();
    notifyFormatChanged(nodePath().constData());
}

void QZEBffMetricEntryList::notifyFormatChanged(const char* path)
{
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    if (!main) {
        QZEBffOTFTabList::notifyFormatChanged(path);
        return;
    }
    // The edited advance must be in the array before longMetricCount reads it.
    if (isLoaded())
        store();
    // The header value notifies only when the count really changes.
    setIntegerAt(main, columns_->countPath, longMetricCount());
    // The glyph repository keeps each glyph's metrics beside its outline: a
    // copied or saved glyph takes the edited row along.
    if (holder_ && holder_->rows && currentElement >= 0 && uint32_t(currentElement) < holder_->count)
        if (QZEBffOTFGlyphStore* store = main->glyphStore()) {
            const SfntHmtxMetric& row = holder_->rows[currentElement];
            // Advance in the low half, bearing in the high half: 600 and 50 give 0x00320258.
            const uint32_t word = uint32_t(row.advanceWidth) | (uint32_t(uint16_t(row.lsb)) << 16);
            if (columns_->clipboardEntry == kVerticalEntry)
                store->setVMetrics(uint32_t(currentElement), &word, 1);
            else
                store->setHMetrics(uint32_t(currentElement), &word, 1);
        }
    passOn(path);
}

void QZEBffMetricEntryList::passOn(const char* path)
{
    QZEBffOTFTabList::notifyFormatChanged(path);
}
