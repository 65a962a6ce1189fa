/*
 * Presents the subtables of a kern table as an editable list whose columns depend on the table
 * version. Binding a record sets the column names, the row count and the children; loading a row
 * of a version-0 table also hands its subtable to the nested pair list. Edits build a new array or
 * rework the old one in place, and unbind the pair list before its pointer into the array can go
 * stale. Copy and paste use one self-contained clipboard entry, which paste checks in full before
 * it changes the record.
 */
#include "tables/QZEBffKernSubList.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValue.h"
#include "sfnt/sfnt_kern.h"
#include "tables/QZEBffKernPairList.h"
#include "fontfile/namedChild.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Data blocks go to the clipboard as the codec holds them, in host order;
// the entry's layout is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

// The subtable header as shown: a version-0 table's 16-bit length, a
// version-1 table's 32-bit one, and the format byte of the coverage word.
struct Column {
    const char* name;
    QZEBffValidator::TypeCode type;
    bool hex;
    // Passed on to the value child. Only coverage has 2, and it is the one column value
    // storeElement moves back into the record.
    int access;
};

// Both column tables must keep four entries, because createFixedChildren loops over exactly four.
const Column kVersion0[] = {{"version", QZEBffValidator::UShort, true, 1},
                            {"length", QZEBffValidator::UShort, false, 1},
                            {"format", QZEBffValidator::Byte, false, 1},
                            {"coverage", QZEBffValidator::UShort, true, 2}};
const Column kVersion1[] = {{"length", QZEBffValidator::ULong, false, 1},
                            {"format", QZEBffValidator::Byte, false, 1},
                            {"coverage", QZEBffValidator::UShort, true, 2},
                            {"tupleIndex", QZEBffValidator::UShort, true, 1}};

constexpr uint32_t kFormat0Header = sizeof(SfntKernFormat0);
constexpr uint32_t kPairSize = sizeof(SfntKernPair);

// The bytes a subtable's data block holds: the pair block of format 0, the
// body after the header otherwise.
uint32_t dataSize(const SfntKernSubtable& s, uint16_t tableVersion)
{
    if (!s.data)
        return 0;
    // The pair list changes nPairs without touching s.length, so the size of a format-0 block
    // comes from the block itself: 10 pairs give 8 + 60 = 68 bytes.
    if (s.format == 0)
        return kFormat0Header + kPairSize * reinterpret_cast<const SfntKernFormat0*>(s.data)->nPairs;
    return SfntKernSubtableDataLength(&s, tableVersion);
}

// These helpers copy bytes because fields in the clipboard entry need not be aligned: behind the
// 2-byte entry header, a record's 32-bit length sits at offset 6.
void put16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }
void put32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
uint16_t get16(const uint8_t* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}
uint32_t get32(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

// Frees the blocks of rows from up to, but not including, to. The array itself stays with the
// caller.
void freeData(SfntKernSubtable* subtables, uint32_t from, uint32_t to)
{
    for (uint32_t i = from; i < to; ++i) {
        std::free(subtables[i].data);
        subtables[i].data = nullptr;
    }
}

} // namespace

QZEBffKernSubList::QZEBffKernSubList(SfntKern* kern, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "List", access)
{
    setEditFlags(editFlags() | EditRemove | EditCopy | EditGrow);
    setIntern(kern);
}

void QZEBffKernSubList::setIntern(void* record)
{
    kern_ = static_cast<SfntKern*>(record);
    // The names are rebuilt on every bind, since the new record may have another version. An
    // unsupported version leaves the list without column names.
    elementNameList.clear();
    if (kern_ && kern_->version == 0) {
        for (const Column& c : kVersion0)
            elementNameList.append(c.name);
        elementNameList.append("KerningPairs");
    } else if (kern_ && kern_->version == 1) {
        for (const Column& c : kVersion1)
            elementNameList.append(c.name);
    }
    unbindPairs();
    setCount(arrayUsable() ? kern_->nTables : 0);
    createFixedChildren();
}

bool QZEBffKernSubList::arrayUsable() const
{
    // A null array is accepted only with a count of zero, which is the plain empty list that a
    // paste can fill.
    return kern_ && (kern_->subtables || kern_->nTables == 0);
}

void QZEBffKernSubList::unbindPairs()
{
    if (auto* pairs = namedchild::as<QZEBffKernPairList>(this, "KerningPairs"))
        pairs->setIntern(nullptr);
}

void QZEBffKernSubList::createFixedChildren()
{
    if (!kern_ || (kern_->version != 0 && kern_->version != 1))
        return;
    const bool v0 = kern_->version == 0;
    // The children of the other version's row go all at once, with every
    // view of them; a table reloaded in the same version keeps its children.
    QZEBffValue* length = valueChild("length");
    // The tupleIndex child marks a version-1 row and the version child a version-0 row. The length
    // child exists in both, so its value type decides.
    const bool otherVersion = (v0 ? valueChild("tupleIndex") != nullptr : valueChild("version") != nullptr) ||
                              (!v0 && namedchild::named(this, "KerningPairs")) ||
                              (length && length->valueType() != (v0 ? 10 : 17));
    if (otherVersion)
        unloadChildren();
    const Column* columns = v0 ? kVersion0 : kVersion1;
    for (int i = 0; i < 4; ++i)
        if (!valueChild(columns[i].name))
            new QZEBffValue(this, columns[i].type, 0, columns[i].hex, columns[i].name, columns[i].access);
    // The pair list starts unbound; loadElement binds it to the subtable of the loaded row.
    if (v0)
        namedchild::ensure<QZEBffKernPairList>(this, "KerningPairs",
                                               [&] { return new QZEBffKernPairList(nullptr, this, 0); });
}

bool QZEBffKernSubList::loadElement(unsigned index)
{
    // The version test matters for the lines below too: createFixedChildren makes no children for
    // other versions, and the valueChild results are used without a null test.
    if (!arrayUsable() || index >= kern_->nTables || (kern_->version != 0 && kern_->version != 1))
        return false;
    SfntKernSubtable& s = kern_->subtables[index];
    if (kern_->version == 0) {
        valueChild("version")->setInteger(s.version);
        // Only 16 bits of a version-0 length are written.
        valueChild("length")->setInteger(int(s.length & 0xFFFF));
    } else {
        valueChild("length")->setInteger(int(s.length));
        valueChild("tupleIndex")->setInteger(s.tupleIndex);
    }
    // The column is one byte wide, so a format of 0x0102 would show as 2.
    valueChild("format")->setInteger(s.format & 0xFF);
    valueChild("coverage")->setInteger(s.coverage);
    if (kern_->version == 0)
        if (auto* pairs = namedchild::as<QZEBffKernPairList>(this, "KerningPairs"))
            pairs->setIntern(&s);
    return true;
}

void QZEBffKernSubList::storeElement()
{
    if (!arrayUsable() || current() < 0 || unsigned(current()) >= kern_->nTables)
        return;
    moveValue(&kern_->subtables[current()].coverage, valueChild("coverage"), 2);
    // Edits to a pair live in the nested list, so storing the row has to store them as well.
    namedchild::storeIfLoaded(namedchild::as<QZEBffKernPairList>(this, "KerningPairs"));
}

void QZEBffKernSubList::removeRange(int first, int last)
{
    const uint32_t from = uint32_t(first), to = uint32_t(last);
    if (!arrayUsable() || from >= kern_->nTables) {
        postMessage(tr("[ERROR] Cannot remove kern subtable range [%1 - %2].").arg(from).arg(to), true);
        return;
    }
    const uint32_t count = kern_->nTables;
    // end is one past the last removed row, and a last index past the table is cut to the table's
    // end. With 5 rows and the range 1 to 2, end is 3, kept is 3, and old rows 3 and 4 move to 1
    // and 2.
    const uint32_t end = to < count ? to + 1 : count;
    const uint32_t kept = count - (end - from);
    // One element is allocated even when no row is kept, because calloc may return null for a zero
    // size, which would look like a failure.
    auto* array = static_cast<SfntKernSubtable*>(std::calloc(kept ? kept : 1, sizeof(SfntKernSubtable)));
    if (!array) {
        postMessage(tr("[ERROR] Not enough memory to remove kern subtables."), true);
        return;
    }
    unbindPairs();
    std::memcpy(array, kern_->subtables, sizeof(SfntKernSubtable) * from);
    std::memcpy(array + from, kern_->subtables + end, sizeof(SfntKernSubtable) * (count - end));
    // The kept rows took their data pointers along into the new array, so only the blocks of the
    // removed rows may be freed here.
    freeData(kern_->subtables, from, end);
    std::free(kern_->subtables);
    kern_->subtables = array;
    kern_->nTables = kept;
}

void QZEBffKernSubList::copyRange(QZEBClipboard* clipboard, int first, int last)
{
    const uint32_t from = uint32_t(first);
    if (!clipboard || !arrayUsable() || from >= kern_->nTables)
        return;
    uint32_t to = uint32_t(last);
    if (to >= kern_->nTables)
        to = kern_->nTables - 1;
    if (to < from)
        return;
    const uint32_t k = to - from + 1;
    // Summed in 64 bits so that large blocks cannot wrap the total before the limit test. The
    // limit is INT32_MAX because setData gets the size as an int.
    uint64_t size = entryHeaderSize + uint64_t(entryRecordSize) * k;
    for (uint32_t i = from; i <= to; ++i)
        size += dataSize(kern_->subtables[i], kern_->version);
    if (size > uint64_t(INT32_MAX)) {
        postMessage(tr("[ERROR] Not enough memory to copy kern subtables."), true);
        return;
    }
    std::vector<uint8_t> entry;
    try {
        // The zero fill also covers bytes 2, 3, 14 and 15 of each record, which are not written
        // below.
        entry.assign(size_t(size), 0);
    } catch (const std::bad_alloc&) {
        postMessage(tr("[ERROR] Not enough memory to copy kern subtables."), true);
        return;
    }
    put16(entry.data(), kern_->version);
    // Blocks follow the records without gaps, and each record stores its block's offset from the
    // start of the entry. With 3 subtables the first block is at 2 + 20 * 3 = 62, from which
    // doPaste works out the number of records.
    uint32_t dataAt = entryHeaderSize + entryRecordSize * k;
    for (uint32_t j = 0; j < k; ++j) {
        const SfntKernSubtable& s = kern_->subtables[from + j];
        uint8_t* r = entry.data() + entryHeaderSize + entryRecordSize * j;
        put16(r + 0, s.version);
        put32(r + 4, s.length);
        put16(r + 8, s.format);
        put16(r + 10, s.coverage);
        put16(r + 12, s.tupleIndex);
        put32(r + 16, dataAt);
        const uint32_t n = dataSize(s, kern_->version);
        if (n)
            std::memcpy(entry.data() + dataAt, s.data, n);
        dataAt += n;
    }
    clipboard->setData(entry.data(), int(entry.size()), nodePath().constData());
}

void QZEBffKernSubList::createFirstItem()
{
    if (!kern_) {
        postMessage(tr("[ERROR] Invalid data pointer when creating initial kern subtable."), true);
        return;
    }
    auto* array = static_cast<SfntKernSubtable*>(std::calloc(1, sizeof(SfntKernSubtable)));
    // A zeroed subtable has format 0, so its block needs at least the pair header, here with a
    // count of 0.
    auto* data = static_cast<uint8_t*>(std::calloc(1, kFormat0Header));
    if (!array || !data) {
        // Either allocation may have succeeded alone; free ignores the null one.
        std::free(array);
        std::free(data);
        postMessage(tr("[ERROR] Not enough memory to create initial kern subtable."), true);
        return;
    }
    const bool v1 = kern_->version == 1;
    // A version-1 format-0 subtable is written with six bytes behind its
    // pairs, which its length counts.
    array->length = v1 ? SfntKernSubtableHeaderSize(1) + kFormat0Header + kPairSize
                       : SfntKernSubtableHeaderSize(0) + kFormat0Header;
    // In version 0 the high byte of coverage holds the format, as doFixup writes it, so a value of
    // 1 still goes with format 0.
    array->coverage = v1 ? 0 : 1;
    array->data = data;
    unbindPairs();
    // The count alone does not prove that there is an array, since arrayUsable is not asked here.
    // Rows that do exist are dropped with their blocks.
    if (kern_->subtables)
        freeData(kern_->subtables, 0, kern_->nTables);
    std::free(kern_->subtables);
    kern_->subtables = array;
    kern_->nTables = 1;
}

void QZEBffKernSubList::doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (!arrayUsable()) {
        postMessage(tr("[ERROR] Invalid internal data when pasting clipboard data."), true);
        return;
    }
    const char* chars = nullptr;
    unsigned length = 0;
    if (clipboard && clipboard->count() > 0)
        clipboard->lastData(&chars, &length);
    const auto* bytes = reinterpret_cast<const uint8_t*>(chars);
    const uint16_t version = bytes && length >= 3 ? get16(bytes) : 0;
    auto mismatch = [&] {
        postMessage(tr("[ERROR] Clipboard data \"%1\" do not match target \"%2\".")
                        .arg(QString::fromLatin1(clipboard && clipboard->count() ? clipboard->lastFormat() : ""), QString::fromLatin1(nodePath())),
                    true);
    };
    // One record ends at byte 2 + 20 = 22, so a shorter entry has no byte left for data. The test
    // also covers the read of the first offset, at bytes 18 to 21.
    if (!bytes || length < 23) {
        mismatch();
        return;
    }
    const uint32_t firstData = get32(bytes + entryHeaderSize + 16);
    // The first block starts right behind the last record, so its offset must be at least 22, lie
    // on a record boundary and not pass the end of the entry. An offset of 62 means (62 - 2) / 20
    // = 3 records.
    if (firstData < entryHeaderSize + entryRecordSize || (firstData - entryHeaderSize) % entryRecordSize != 0 ||
        firstData > length) {
        mismatch();
        return;
    }
    // The versions place the format in different bytes of coverage, so rows are not carried
    // across.
    if (version != kern_->version) {
        postMessage(tr("[ERROR] Cannot copy version %1 subtables to version %2 kern table")
                        .arg(version)
                        .arg(kern_->version),
                    true);
        return;
    }
    const uint32_t k = (firstData - entryHeaderSize) / entryRecordSize;
    // Every record's block lies inside the entry, in order, and holds what
    // the encoder will read of it: a pair block of its nPairs, or the body
    // its length announces.
    std::vector<SfntKernSubtable> pasted(k);
    // The extra last element is the entry's length, so the size of every block, the last one
    // included, is the next start minus its own.
    std::vector<uint32_t> starts(k + 1);
    for (uint32_t j = 0; j < k; ++j)
        starts[j] = get32(bytes + entryHeaderSize + entryRecordSize * j + 16);
    starts[k] = length;
    for (uint32_t j = 0; j < k; ++j) {
        const uint8_t* r = bytes + entryHeaderSize + entryRecordSize * j;
        SfntKernSubtable& s = pasted[j];
        s.version = get16(r);
        s.length = get32(r + 4);
        s.format = get16(r + 8);
        s.coverage = get16(r + 10);
        s.tupleIndex = get16(r + 12);
        // Falling offsets are refused before the subtraction below, which would wrap. Equal
        // offsets are allowed and mean an empty block.
        if (starts[j] < firstData || starts[j] > starts[j + 1]) {
            mismatch();
            return;
        }
        const uint32_t size = starts[j + 1] - starts[j];
        // A block too short for the pair header gets the header size as its need and so fails the
        // test below: 5 bytes are refused against 8. With 3 pairs the need is 8 + 18 = 26 bytes,
        // and a longer block is accepted.
        const uint64_t needed = s.format == 0 ? (size >= kFormat0Header
                                                     ? kFormat0Header + uint64_t(kPairSize) * get16(bytes + starts[j])
                                                     : uint64_t(kFormat0Header))
                                              : uint64_t(SfntKernSubtableDataLength(&s, kern_->version));
        if (size < needed) {
            mismatch();
            return;
        }
    }
    const uint32_t count = kern_->nTables;
    uint32_t at = selection.hasRange() ? selection.first() : count;
    if (at > count)
        at = count;
    auto* array = static_cast<SfntKernSubtable*>(std::calloc(size_t(count) + k, sizeof(SfntKernSubtable)));
    bool ok = array != nullptr;
    for (uint32_t j = 0; ok && j < k; ++j) {
        const uint32_t size = starts[j + 1] - starts[j];
        // An empty block still gets one byte, so that a null result can only mean a failure.
        pasted[j].data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
        if (!pasted[j].data)
            ok = false;
        else if (size)
            std::memcpy(pasted[j].data, bytes + starts[j], size);
    }
    // Nothing in the record has changed yet, so a failure leaves the table as it was. The vector
    // starts with null data pointers, so rows not reached can be freed too.
    if (!ok) {
        for (SfntKernSubtable& s : pasted)
            std::free(s.data);
        std::free(array);
        postMessage(tr("[ERROR] Not enough memory to paste kern subtables."), true);
        return;
    }
    unbindPairs();
    std::memcpy(array, kern_->subtables, sizeof(SfntKernSubtable) * at);
    // Copying the records hands their blocks to the new array. The vector does not free them when
    // it goes out of scope.
    std::memcpy(array + at, pasted.data(), sizeof(SfntKernSubtable) * k);
    std::memcpy(array + at + k, kern_->subtables + at, sizeof(SfntKernSubtable) * (count - at));
    std::free(kern_->subtables);
    kern_->subtables = array;
    kern_->nTables = count + k;
}

void QZEBffKernSubList::doFixup(int fixupLevel)
{
    if (!kern_ || !kern_->subtables) {
        if (fixupLevel > 0)
            setCount(0);
        return;
    }
    const bool v1 = kern_->version == 1;
    uint32_t count = kern_->nTables;
    // Above level 1 the format byte inside coverage is rebuilt from s.format. For format 2, a
    // version-0 coverage of 0x0001 becomes 0x0201 and a version-1 coverage of 0x8000 becomes
    // 0x8002.
    if (fixupLevel > 1)
        for (uint32_t i = 0; i < count; ++i) {
            SfntKernSubtable& s = kern_->subtables[i];
            s.coverage = v1 ? uint16_t((s.coverage & 0xFF00) | (s.format & 0xFF))
                            : uint16_t(((s.format & 0xFF) << 8) | (s.coverage & 0xFF));
        }
    if (count > 1 && fixupLevel > 2) {
        auto* compare = v1 ? SfntCompareKernSubtableV1 : SfntCompareKernSubtable;
        unbindPairs();
        std::qsort(kern_->subtables, count, sizeof(SfntKernSubtable), compare);
        if (fixupLevel > 3) {
            uint32_t kept = 1;
            for (uint32_t i = 1; i < count; ++i) {
                // Only the last kept row is compared, which is enough because the sort has put
                // equal rows side by side. The block of a dropped row is freed at once, as no
                // other row owns it.
                if (compare(&kern_->subtables[kept - 1], &kern_->subtables[i]) == 0) {
                    std::free(kern_->subtables[i].data);
                    kern_->subtables[i].data = nullptr;
                    continue;
                }
                kern_->subtables[kept++] = kern_->subtables[i];
            }
            // The count must drop along with the rows, because slots from kept on can still hold
            // copies of data pointers that now belong to earlier rows.
            kern_->nTables = kept;
        }
    }
    if (fixupLevel > 0)
        setCount(kern_->nTables);
}

void QZEBffKernSubList::notifyFormatChanged(const char* path)
{
    // The header shows its own value for the count, loaded from the record, so a change here has
    // to be written there too.
    writeCountIfOwn(path, "Header/nTables");
    QZEBffOTFTabList::notifyFormatChanged(path);
}
