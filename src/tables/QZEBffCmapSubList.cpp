/*
 * Presents the subtables of a cmap record as rows, of which one is loaded at a time. The scalar
 * columns of that row go through kFields; its mappings go through the GlyphMapping child, which
 * holds a pointer into the subtable array. Code that replaces, frees or reorders the array
 * therefore has to unbind this child, and loadElement binds it again. A clipboard entry is one
 * block: 32-byte records first, then for each subtable its mappings followed by its undecoded
 * body. Changes reported to notifyFormatChanged lead to a new length for the row they name.
 */
#include "tables/QZEBffCmapSubList.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "datatree/zebnode.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFField.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_cmap.h"
#include "tables/QZEBffCmapCodeList.h"
#include "tables/tableRows.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace {

// "length" is derived and never typed in, but written back with the row.
const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntCmapSubtable, platformID, "platformID", UShort, QZEBffField::Inherit | QZEBffField::Keep),
    QZEBFF_FIELD(SfntCmapSubtable, encodingID, "encodingID", UShort, QZEBffField::Inherit | QZEBffField::Keep),
    QZEBFF_FIELD(SfntCmapSubtable, format, "format", UShort, QZEBffField::Inherit | QZEBffField::Keep),
    QZEBFF_FIELD(SfntCmapSubtable, length, "length", ULong, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(SfntCmapSubtable, language, "languageID", ULong, QZEBffField::Inherit | QZEBffField::Keep),
};

constexpr uint32_t kRecord = QZEBffCmapSubList::kClipRecordSize;
constexpr uint32_t kItem = QZEBffCmapCodeList::kClipItemSize;
// The table count of a cmap header is a 16-bit number, so a paste may not go beyond it.
constexpr uint16_t kMaxSubtables = 0xFFFF;

// One subtable record of a clipboard entry. A body the codec does not decode
// travels as bytes after the subtable's mappings; its length stands where a
// record of the running process would keep its reference.
struct ClipRecord {
    // The count mappings start at offset, measured from the start of the entry, and rawLength body
    // bytes follow them. The length field is only the subtable's own column and plays no part in
    // the layout.
    uint16_t platformID, encodingID, format;
    uint32_t language, length, rawLength, count, capacity, offset;
};

// Copies field by field in host byte order, so the layout does not depend on struct padding and
// the target needs no alignment. The two zero bytes at 6 put language at 8. Offsets must agree
// with getRecord, and doPaste reads the one at 28 directly.
void putRecord(uint8_t* at, const ClipRecord& r)
{
    const uint16_t pad = 0;
    std::memcpy(at + 0, &r.platformID, 2);
    std::memcpy(at + 2, &r.encodingID, 2);
    std::memcpy(at + 4, &r.format, 2);
    std::memcpy(at + 6, &pad, 2);
    std::memcpy(at + 8, &r.language, 4);
    std::memcpy(at + 12, &r.length, 4);
    std::memcpy(at + 16, &r.rawLength, 4);
    std::memcpy(at + 20, &r.count, 4);
    std::memcpy(at + 24, &r.capacity, 4);
    std::memcpy(at + 28, &r.offset, 4);
}

// Reads what putRecord wrote and skips the padding at 6. It checks nothing: the caller must have
// 32 readable bytes and test the ranges afterwards.
ClipRecord getRecord(const uint8_t* at)
{
    ClipRecord r{};
    std::memcpy(&r.platformID, at + 0, 2);
    std::memcpy(&r.encodingID, at + 2, 2);
    std::memcpy(&r.format, at + 4, 2);
    std::memcpy(&r.language, at + 8, 4);
    std::memcpy(&r.length, at + 12, 4);
    std::memcpy(&r.rawLength, at + 16, 4);
    std::memcpy(&r.count, at + 20, 4);
    std::memcpy(&r.capacity, at + 24, 4);
    std::memcpy(&r.offset, at + 28, 4);
    return r;
}


} // namespace

QZEBffCmapSubList::QZEBffCmapSubList(SfntCmap* record, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "List", access)
{
    setEditFlags(editFlags() | EditRemove | EditCopy | EditGrow);
    for (const QZEBffField& f : kFields)
        elementNameList.append(f.name);
    elementNameList.append("GlyphMapping");
    // Also creates the value children and the GlyphMapping child, through createFixedChildren.
    setIntern(record);
}

void* QZEBffCmapSubList::intern()
{
    return cmap_;
}

bool QZEBffCmapSubList::hasArray() const
{
    // A table with no subtables and no array is valid, so pasting into it works; a nonzero count
    // with a null array is not.
    return cmap_ && (cmap_->subtables || cmap_->numTables == 0);
}

void QZEBffCmapSubList::setIntern(void* record)
{
    cmap_ = static_cast<SfntCmap*>(record);
    // A count without an array is shown as zero rows.
    setCount(cmap_ && cmap_->subtables ? cmap_->numTables : 0);
    createFixedChildren();
    // The child may still point into the array of the previous record.
    unbindCodes();
}

QZEBffCmapCodeList* QZEBffCmapSubList::codeList() const
{
    // Gives null before the child exists, which is why the callers test the result.
    zebnode* entry = nodeRecord() ? nodeRecord()->children.value(QByteArray("GlyphMapping"), nullptr) : nullptr;
    return entry ? qobject_cast<QZEBffCmapCodeList*>(entry->node) : nullptr;
}

void QZEBffCmapSubList::unbindCodes()
{
    if (QZEBffCmapCodeList* codes = codeList())
        codes->setIntern(nullptr);
}

void QZEBffCmapSubList::createFixedChildren()
{
    // This runs on every setIntern, so the mapping child is created only if it is not there yet.
    // It starts without a subtable.
    QZEBffFields::createValues(this, kFields, std::size(kFields));
    if (!codeList())
        new QZEBffCmapCodeList(nullptr, this, 0);
}

bool QZEBffCmapSubList::loadElement(unsigned index)
{
    if (!cmap_ || !cmap_->subtables || index >= cmap_->numTables)
        return false;
    // The child works on the row in place, so this pointer is good only until the array is
    // replaced or reordered.
    SfntCmapSubtable* sub = &cmap_->subtables[index];
    QZEBffFields::setValues(this, kFields, std::size(kFields), sub);
    if (QZEBffCmapCodeList* codes = codeList())
        codes->setIntern(sub);
    return true;
}

void QZEBffCmapSubList::storeElement()
{
    if (!cmap_ || !cmap_->subtables || currentElement < 0 || uint32_t(currentElement) >= cmap_->numTables)
        return;
    QZEBffFields::store(this, kFields, std::size(kFields), &cmap_->subtables[currentElement]);
    // Pending mapping edits go into the record along with the row's own fields.
    if (QZEBffCmapCodeList* codes = codeList(); codes && codes->isLoaded())
        codes->store();
}

void QZEBffCmapSubList::removeRange(int first, int last)
{
    const uint32_t count = cmap_ ? cmap_->numTables : 0;
    // The cast turns a negative first into a huge number, so it is refused together with one past
    // the end.
    if (!hasArray() || uint32_t(first) >= count) {
        postMessage(tr("[ERROR] Cannot remove cmap subtable range [%1 - %2].").arg(first).arg(last), true);
        return;
    }
    // The kept subtables move with their mappings and bodies; the removed
    // ones release theirs.
    if (!tablerows::removeRows(
            cmap_->subtables, cmap_->numTables, tablerows::clampSpan(first, last, count),
            [](SfntCmapSubtable& sub) { SfntCmapClearSubtable(&sub); }, [this] { unbindCodes(); }))
        postMessage(tr("[ERROR] Not enough memory to remove cmap subtables."), true);
}

void QZEBffCmapSubList::copyRange(QZEBClipboard* clipboard, int first, int last)
{
    const uint32_t count = cmap_ ? cmap_->numTables : 0;
    if (!clipboard || !hasArray() || uint32_t(first) >= count)
        return;
    const uint32_t from = uint32_t(first);
    // The end is clamped: with 5 subtables, first 3 and last 9 give from 3, to 4 and n 2. A
    // negative last becomes huge in the cast and is clamped too.
    const uint32_t to = uint32_t(last) < count ? uint32_t(last) : count - 1;
    const uint32_t n = to - from + 1;
    // Summed in 64 bits so that it cannot wrap before the INT32_MAX test; setData is given the
    // length as an int. The sum is an upper limit, since a count with a null pointer is added here
    // but written as zero below.
    uint64_t size = uint64_t(kRecord) * n;
    for (uint32_t i = from; i <= to; ++i)
        size += uint64_t(kItem) * cmap_->subtables[i].mapping.count + cmap_->subtables[i].rawLength;
    if (size > uint64_t(INT32_MAX)) {
        postMessage(tr("[ERROR] Not enough memory to copy cmap subtables."), true);
        return;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        postMessage(tr("[ERROR] Not enough memory to copy cmap subtables."), true);
        return;
    }
    // The payload starts right behind the records. For two subtables the first offset is 64, from
    // which doPaste gets the record count back as 64 / 32.
    uint32_t offset = kRecord * n;
    for (uint32_t i = from; i <= to; ++i) {
        const SfntCmapSubtable& sub = cmap_->subtables[i];
        const uint32_t items = sub.mapping.items ? sub.mapping.count : 0;
        const uint32_t raw = sub.raw ? sub.rawLength : 0;
        putRecord(bytes.data() + kRecord * (i - from),
                  ClipRecord{sub.platformID, sub.encodingID, sub.format, sub.language, sub.length, raw, items, items,
                             offset});
        QZEBffCmapCodeList::writeItems(bytes.data() + offset, sub.mapping.items, items);
        offset += kItem * items;
        if (raw)
            std::memcpy(bytes.data() + offset, sub.raw, raw);
        offset += raw;
    }
    // The offset now stands at the end of the bytes really written, which can be less than size.
    clipboard->setData(bytes.data(), int(offset), nodePath().constData());
}

void QZEBffCmapSubList::createFirstItem()
{
    if (!cmap_) {
        postMessage(tr("[ERROR] Invalid data pointer when creating initial cmap subtable."), true);
        return;
    }
    // Allocated before the table is touched, so a failure leaves it as it was. The zeroed memory
    // gives the row no mappings and no body.
    auto* sub = static_cast<SfntCmapSubtable*>(std::calloc(1, sizeof(SfntCmapSubtable)));
    if (!sub) {
        postMessage(tr("[ERROR] Not enough memory to create initial cmap subtable."), true);
        return;
    }
    // Platform 3 with encoding 1 is Windows Unicode BMP, and format 4 is the usual segment mapping
    // for it.
    sub->platformID = 3;
    sub->encodingID = 1;
    sub->format = 4;
    // The child has to let go of the old array before it is cleared and replaced.
    unbindCodes();
    SfntClearCmap(cmap_);
    cmap_->subtables = sub;
    cmap_->numTables = 1;
}

// Checks the whole entry, then builds the new rows in a separate array, and only then changes the
// table. A refused entry or a failed allocation thus leaves the existing rows alone.
void QZEBffCmapSubList::doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (!hasArray() || !clipboard) {
        postMessage(tr("[ERROR] Invalid internal data when pasting clipboard data."), true);
        return;
    }
    const char* data = nullptr;
    unsigned length = 0;
    clipboard->lastData(&data, &length);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    const auto mismatch = [&] {
        postMessage(tr("[ERROR] Clipboard data \"%1\" do not match target \"%2\".")
                        .arg(QString::fromLatin1(clipboard->lastFormat()), QString::fromLatin1(nodePath())),
                    true);
    };
    uint32_t firstOffset = 0;
    // The offset of the first record doubles as the record count, so it must be a nonzero multiple
    // of 32 within the entry: 96 means three records, 100 is refused. The length test stands first
    // because the offset is read from bytes 28 to 31.
    if (!bytes || length < kRecord || (std::memcpy(&firstOffset, bytes + 28, 4), firstOffset % kRecord != 0) ||
        firstOffset == 0 || firstOffset > length) {
        mismatch();
        return;
    }
    const uint32_t n = firstOffset / kRecord;
    const uint32_t count = cmap_->numTables;
    // Every record's mappings and body must lie inside the entry, behind
    // the records.
    std::vector<ClipRecord> records(n);
    for (uint32_t i = 0; i < n; ++i) {
        records[i] = getRecord(bytes + kRecord * i);
        const ClipRecord& r = records[i];
        // 64-bit sums keep a large offset or count from wrapping round and passing the test
        // against length.
        const uint64_t end = uint64_t(r.offset) + uint64_t(kItem) * r.count + r.rawLength;
        if (r.offset < firstOffset || end > length || r.count > SFNT_CMAP_MAX_MAPPINGS) {
            mismatch();
            return;
        }
    }
    if (uint64_t(count) + n > kMaxSubtables) {
        mismatch();
        return;
    }
    // Without a selected range the rows are appended; with one they go in at its first row.
    uint32_t at = selection.hasRange() ? selection.first() : count;
    if (at > count)
        at = count;

    // Sized for old and new rows together, with the new ones filled in at their final places. With
    // count 3, n 2 and at 1, slots 1 and 2 are filled here, while 0, 3 and 4 stay zero for the
    // existing rows.
    auto* array = static_cast<SfntCmapSubtable*>(std::calloc(count + n, sizeof(SfntCmapSubtable)));
    bool ok = array != nullptr;
    for (uint32_t i = 0; ok && i < n; ++i) {
        const ClipRecord& r = records[i];
        SfntCmapSubtable& sub = array[at + i];
        sub.platformID = r.platformID;
        sub.encodingID = r.encodingID;
        sub.format = r.format;
        sub.language = r.language;
        sub.length = r.length;
        if (r.count) {
            sub.mapping.items = static_cast<SfntCmapMapItem*>(std::calloc(r.count, sizeof(SfntCmapMapItem)));
            // Mappings that readItems does not accept end the paste just as a failed allocation
            // does.
            ok = sub.mapping.items && QZEBffCmapCodeList::readItems(sub.mapping.items, bytes + r.offset, r.count);
            sub.mapping.count = sub.mapping.capacity = r.count;
        }
        if (ok && r.rawLength) {
            sub.raw = static_cast<uint8_t*>(std::malloc(r.rawLength));
            ok = sub.raw != nullptr;
            if (ok)
                std::memcpy(sub.raw, bytes + r.offset + uint64_t(kItem) * r.count, r.rawLength);
            sub.rawLength = r.rawLength;
        }
    }
    if (!ok) {
        // Goes over all new slots, since a failure can come after some were filled; those not
        // reached are still zero from calloc. The test of array covers the case where calloc
        // itself failed.
        for (uint32_t i = 0; array && i < n; ++i)
            SfntCmapClearSubtable(&array[at + i]);
        std::free(array);
        postMessage(tr("[ERROR] Not enough memory to paste cmap subtables."), true);
        return;
    }
    unbindCodes();
    tablerows::spliceRows(cmap_->subtables, cmap_->numTables, array, at, n);
}

// The levels add up: above 0 the row count is refreshed, from 3 the subtables are sorted, and from
// 4 repeats are dropped as well.
void QZEBffCmapSubList::doFixup(int fixupLevel)
{
    if (cmap_ && cmap_->subtables && cmap_->numTables > 1) {
        if (fixupLevel >= 3) {
            unbindCodes();
            // Sorting moves the structs whole, so mappings and bodies follow through the pointers
            // inside them.
            std::qsort(cmap_->subtables, cmap_->numTables, sizeof(SfntCmapSubtable), SfntCmapCompareSubtable);
        }
        // Level 4 includes the sort above, which used the same comparison, so equal subtables
        // already stand side by side.
        if (fixupLevel >= 4)
            tablerows::dropRepeats(cmap_->subtables, cmap_->numTables, SfntCmapCompareSubtable,
                                   [](SfntCmapSubtable& sub) { SfntCmapClearSubtable(&sub); });
    }
    if (fixupLevel > 0)
        setCount(cmap_ && cmap_->subtables ? cmap_->numTables : 0);
}

void QZEBffCmapSubList::recomputeLength(uint32_t index)
{
    // The length is worked out from the record, so pending edits must be in it first.
    if (isLoaded())
        store();
    if (!cmap_ || !cmap_->subtables || index >= cmap_->numTables)
        return;
    cmap_->glyphLimit = QZEBffOTF::glyphCountOf(this, nullptr, 0);
    uint32_t length = 0;
    const SfntResult rc = SfntCmapSubtblLength(cmap_, int32_t(index), &length);
    // Only the low 16 bits decide about success. After an error the row gets length 0 instead of
    // keeping an outdated value.
    if ((rc & 0xFFFF) != 0) {
        length = 0;
        postMessage(tr("[ERROR] SfntCmapSubtblLength() failed with error code %1.").arg(int(rc)), true);
    }
    // Only the loaded row shows "length"; another row keeps it in the record.
    if (currentElement >= 0 && uint32_t(currentElement) == index && isLoaded()) {
        if (QZEBffValue* value = valueChild("length"))
            value->changeInteger(int(length));
    } else {
        cmap_->subtables[index].length = length;
    }
}

void QZEBffCmapSubList::notifyFormatChanged(const char* path)
{
    static const QRegularExpression rowPattern(QStringLiteral("cmap/List#([0-9]+)"));
    // A change of "length" is kept away from recomputeLength, which sets that value itself and
    // could otherwise set itself off again. For other paths the digits after "List#" are the row:
    // "cmap/List#12" gives 12.
    const char* last = path ? baseName(path) : nullptr;
    const QRegularExpressionMatch match =
        path && std::strcmp(last, "length") != 0 ? rowPattern.match(QString::fromLatin1(path))
                                                 : QRegularExpressionMatch();
    if (match.hasMatch()) {
        bool number = false;
        // A number too large for an unsigned int fails to convert, and no row is recomputed.
        const uint32_t index = match.captured(1).toUInt(&number);
        if (number)
            recomputeLength(index);
    } else {
        writeCountIfOwn(path, "Header/NumTables");
    }
    QZEBffOTFTabList::notifyFormatChanged(path);
}

SfntCmapMapItem* QZEBffCmapSubList::currentMappings(unsigned* count)
{
    if (isLoaded())
        store();
    *count = 0;
    if (!cmap_ || !cmap_->subtables || currentElement < 0 || uint32_t(currentElement) >= cmap_->numTables)
        return nullptr;
    const SfntCmapMapping& mapping = cmap_->subtables[currentElement].mapping;
    const uint32_t n = mapping.items ? mapping.count : 0;
    // At least one element is allocated, so an empty mapping gives a non-null pointer with count
    // 0. Null means no current subtable or no memory.
    auto* copy = new (std::nothrow) SfntCmapMapItem[n ? n : 1];
    if (!copy)
        return nullptr;
    if (n)
        std::memcpy(copy, mapping.items, size_t(n) * sizeof(SfntCmapMapItem));
    *count = n;
    return copy;
}

// Takes the format from the shown value, not from the record, so an edit counts before it is
// stored. Formats not listed, such as 12, give 4, as does having no loaded row.
int QZEBffCmapSubList::currentCodeClass()
{
    QZEBffValue* format = valueChild("format");
    if (!isElementLoaded() || !format)
        return 4;
    switch (format->integer()) {
    case 0:
        return 1;
    case 2:
    case 4:
    case 6:
        return 2;
    case 14:
        return 3;
    default:
        return 4;
    }
}

// Agrees with currentCodeClass on format 14, but answers 0 instead of 4 when no row is loaded.
int QZEBffCmapSubList::currentSelectorClass()
{
    QZEBffValue* format = valueChild("format");
    return isElementLoaded() && format && format->integer() == 14 ? 3 : 0;
}
