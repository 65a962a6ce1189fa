/*
 * Presents the pairs of a format-0 kern subtable as a list with three value columns. Binding a
 * subtable sets the row count, and single rows then move between the data block and the value
 * children. Removing and pasting build a complete new block, swap it in for the old one and finish
 * in setPairCount, which rewrites the search header. The block belongs to the subtable record, so
 * a swap must free the old block and replace the record's pointer together.
 */
#include "tables/QZEBffKernPairList.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "sfnt/sfnt_kern.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kHeaderSize = sizeof(SfntKernFormat0);
constexpr uint32_t kPairSize = sizeof(SfntKernPair);
// Offsets are computed from these sizes: pair i starts at byte 8 + 6 * i of the block. Padding in
// either struct would break that, so it stops the build.
static_assert(kHeaderSize == 8 && kPairSize == 6);

// The subtable header (6 bytes), the format-0 header (8) and the pairs.
constexpr uint32_t kSubtableHeaderV0 = 6;

const char* const kColumns[] = {"left", "right", "value"};

} // namespace

QZEBffKernPairList::QZEBffKernPairList(SfntKernSubtable* subtable, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "KerningPairs", access)
{
    setEditFlags(editFlags() | EditRemove | EditCopy | EditGrow);
    for (const char* column : kColumns)
        elementNameList.append(column);
    // loadElement uses these children without a null test, so they are made before a subtable is
    // bound.
    createFixedChildren();
    setIntern(subtable);
}

void QZEBffKernPairList::createFixedChildren()
{
    if (!valueChild("left"))
        new QZEBffValue(this, 10, 0, false, "left", AccessWrite);
    if (!valueChild("right"))
        new QZEBffValue(this, 10, 0, false, "right", AccessWrite);
    if (!valueChild("value"))
        new QZEBffValue(this, 8, 0, false, "value", AccessWrite);
}

void QZEBffKernPairList::setIntern(void* record)
{
    subtable_ = static_cast<SfntKernSubtable*>(record);
    setCount(pairCount());
}

uint32_t QZEBffKernPairList::pairCount() const
{
    // Other formats keep a different body behind data, where a pair count read from the same place
    // would be meaningless.
    if (!subtable_ || subtable_->format != 0 || !subtable_->data)
        return 0;
    return SfntKernFormat0Header(subtable_)->nPairs;
}

void QZEBffKernPairList::setPairCount(uint32_t n)
{
    if (!subtable_ || subtable_->format != 0 || !subtable_->data)
        return;
    SfntKernFormat0* header = SfntKernFormat0Header(subtable_);
    header->nPairs = uint16_t(n);
    // No power of two fits a count of zero, so entrySelector takes 0xFFFF, which is -1 in 16 bits.
    if (n == 0) {
        header->searchRange = 0;
        header->entrySelector = 0xFFFF;
        header->rangeShift = 0;
        return;
    }
    uint32_t power = 1;
    uint16_t log = 0;
    // Finds the largest power of two not above n. For n = 10, power ends at 8 and log at 3, which
    // gives searchRange 48, entrySelector 3 and rangeShift 12.
    while (power * 2 <= n) {
        power *= 2;
        ++log;
    }
    // The cast keeps the low 16 bits for large counts: at 16384 pairs, 6 * 16384 = 98304 is stored
    // as 32768.
    header->searchRange = uint16_t(kPairSize * power);
    header->entrySelector = log;
    header->rangeShift = uint16_t(kPairSize * (n - power));
}

bool QZEBffKernPairList::loadElement(unsigned index)
{
    if (index >= pairCount())
        return false;
    const SfntKernPair& pair = SfntKernPairs(subtable_)[index];
    valueChild("left")->setInteger(pair.left);
    valueChild("right")->setInteger(pair.right);
    valueChild("value")->setInteger(pair.value);
    return true;
}

void QZEBffKernPairList::storeElement()
{
    if (current() < 0 || unsigned(current()) >= pairCount())
        return;
    SfntKernPair& pair = SfntKernPairs(subtable_)[current()];
    moveValue(&pair.left, valueChild("left"), 2);
    moveValue(&pair.right, valueChild("right"), 2);
    moveValue(&pair.value, valueChild("value"), 2);
}

bool QZEBffKernPairList::pairsEditable(const QString& noSubtableMessage)
{
    if (!subtable_) {
        postMessage(noSubtableMessage, true);
        return false;
    }
    // Only a format-0 body is a pair block; writing one into another format
    // would replace its body with a block whose header nobody reads.
    if (subtable_->format != 0 || !subtable_->data) {
        postMessage(tr("[ERROR] Kerning pairs exist only in format 0 subtables, not in format %1.")
                        .arg(subtable_->format),
                    true);
        return false;
    }
    return true;
}

void QZEBffKernPairList::removeRange(int first, int last)
{
    const uint32_t count = pairCount();
    const uint32_t from = uint32_t(first), to = uint32_t(last);
    // An unbound subtable or one of another format counts 0 pairs, so it stops here before its
    // data is touched.
    if (from >= count) {
        postMessage(tr("[ERROR] Cannot remove kerning pair range [%1 - %2].").arg(from).arg(to), true);
        return;
    }
    // Both ends are inclusive. Of 10 pairs, removing 2 to 4 keeps 7; a last index of 10 or more
    // removes everything from first on and keeps first pairs.
    const uint32_t kept = to < count ? count - (to - from + 1) : from;
    auto* block = static_cast<uint8_t*>(std::malloc(kHeaderSize + size_t(kPairSize) * kept));
    if (!block) {
        postMessage(tr("[ERROR] No memory to remove kerning pairs."), true);
        return;
    }
    const uint8_t* old = subtable_->data;
    std::memcpy(block, old, kHeaderSize + size_t(kPairSize) * from);
    // With to at or past count there is no tail, and count - to - 1 would wrap to a huge length.
    if (to < count)
        std::memcpy(block + kHeaderSize + size_t(kPairSize) * from, old + kHeaderSize + size_t(kPairSize) * (to + 1),
                    size_t(kPairSize) * (count - to - 1));
    // The old block is the source of both copies, so it is freed only after them; a failed
    // allocation has already returned with the list unchanged.
    std::free(subtable_->data);
    subtable_->data = block;
    setPairCount(kept);
}

void QZEBffKernPairList::copyRange(QZEBClipboard* clipboard, int first, int last)
{
    // doPaste reads clipboard data as bare pairs, so the size of the block header is passed
    // separately from the pair size.
    copyItemsToClipboard(clipboard, pairCount(), subtable_ ? subtable_->data : nullptr, kPairSize, kHeaderSize,
                         uint32_t(first), uint32_t(last));
}

void QZEBffKernPairList::createFirstItem()
{
    if (!subtable_) {
        postMessage(tr("[ERROR] Invalid data pointer when creating initial kerning pair."), true);
        return;
    }
    // Called only for its error message; the empty text is not used, because subtable_ is not null
    // here. A format-0 subtable without data goes on, since this method makes the block itself.
    if (subtable_->format != 0) {
        pairsEditable(QString());
        return;
    }
    // The new pair is all zeros. A block already present is replaced, and its pairs go with it.
    auto* block = static_cast<uint8_t*>(std::calloc(1, kHeaderSize + kPairSize));
    if (!block) {
        postMessage(tr("[ERROR] Not enough memory to create initial kerning pair."), true);
        return;
    }
    std::free(subtable_->data);
    subtable_->data = block;
    setPairCount(1);
}

void QZEBffKernPairList::doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (!pairsEditable(tr("[ERROR] Invalid internal data when pasting clipboard data.")))
        return;
    const char* bytes = nullptr;
    unsigned length = 0;
    if (clipboard && clipboard->count() > 0)
        clipboard->lastData(&bytes, &length);
    // Only whole pairs are taken: 12 bytes add two pairs, 13 bytes are refused.
    if (!bytes || length == 0 || length % kPairSize != 0) {
        postMessage(tr("[ERROR] Clipboard data \"%1\" do not match target \"%2\".")
                        .arg(QString::fromLatin1(clipboard && clipboard->count() ? clipboard->lastFormat() : ""), QString::fromLatin1(nodePath())),
                    true);
        return;
    }
    const uint32_t count = pairCount();
    const uint32_t added = length / kPairSize;
    // The sum is made in 64 bits so that it cannot wrap past the limit.
    if (uint64_t(count) + added > maxPairs) {
        postMessage(tr("[ERROR] Cannot paste %1 kerning pairs: a subtable holds at most %2 pairs.")
                        .arg(added)
                        .arg(maxPairs),
                    true);
        return;
    }
    // Without a selected range the pairs go to the end. A start past the end is clamped, which
    // keeps count - at from wrapping below.
    uint32_t at = selection.hasRange() ? selection.first() : count;
    if (at > count)
        at = count;
    auto* block = static_cast<uint8_t*>(std::malloc(kHeaderSize + size_t(kPairSize) * (count + added)));
    if (!block) {
        postMessage(tr("[ERROR] No memory to paste clipboard data."), true);
        return;
    }
    const uint8_t* old = subtable_->data;
    // The new block is the old header and the pairs before at, then the clipboard pairs, then the
    // rest. With 5 pairs, at = 2 and 3 added, old pairs 2 to 4 land at 5 to 7.
    std::memcpy(block, old, kHeaderSize + size_t(kPairSize) * at);
    std::memcpy(block + kHeaderSize + size_t(kPairSize) * at, bytes, length);
    std::memcpy(block + kHeaderSize + size_t(kPairSize) * (at + added), old + kHeaderSize + size_t(kPairSize) * at,
                size_t(kPairSize) * (count - at));
    std::free(subtable_->data);
    subtable_->data = block;
    setPairCount(count + added);
}

void QZEBffKernPairList::doFixup(int fixupLevel)
{
    const uint32_t count = pairCount();
    if (count > 1) {
        SfntKernPair* pairs = SfntKernPairs(subtable_);
        // Levels build on each other: above 2 sorts, above 3 also drops duplicates, which works
        // only on sorted pairs because just neighbours are compared.
        if (fixupLevel > 2)
            std::qsort(pairs, count, kPairSize, SfntCompareKernPair);
        if (fixupLevel > 3) {
            uint32_t kept = 1;
            // Sorted keys A A B leave A B with kept = 2. qsort promises no order among equal keys,
            // so which duplicate stays is not fixed. The block keeps its size; only nPairs drops.
            for (uint32_t i = 1; i < count; ++i) {
                if (SfntCompareKernPair(&pairs[kept - 1], &pairs[i]) == 0)
                    continue;
                pairs[kept++] = pairs[i];
            }
            setPairCount(kept);
        }
    }
    if (fixupLevel > 0)
        setCount(pairCount());
}

void QZEBffKernPairList::notifyFormatChanged(const char* path)
{
    const QByteArray own = nodePath();
    if (path && sameNode(path, own.constData())) {
        // The row's "length" is 16 bits wide in a version-0 table; it shows
        // what the encoder writes, which wraps a longer subtable's length.
        const uint32_t length = kSubtableHeaderV0 + kHeaderSize + kPairSize * pairCount();
        // For example, 10922 pairs make 6 + 8 + 65532 = 65546 bytes, shown as 10.
        setIntegerAt(this, "../length", int(length & 0xFFFF));
    }
    QZEBffOTFTabList::notifyFormatChanged(path);
}
