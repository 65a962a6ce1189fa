/*
 * Shows the records of a 'name' table row by row and converts each string between its stored bytes
 * and Unicode text. Loading a row decodes its string with the codec of its platform and encoding;
 * storing writes the numbers first and encodes the text again only if it differs. The record array
 * and each string are separate C-heap blocks reached through the SfntName, so whatever drops a row
 * must also free its string. Removing, pasting and creating rows change that record alone; the
 * list takes over the new count in setIntern or in doFixup with a level above zero.
 */
#include "tables/QZEBffNameRecordList.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFField.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_name.h"
#include "tables/tableRows.h"

#include <QTextCodec>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr auto kNumbers = QZEBffFieldsOf(kSfntNameRecordIdFields);
constexpr const char* kText = "nameString";
constexpr uint32_t kRecord = QZEBffNameRecordList::kClipRecordSize;
// String lengths and the record count are 16-bit values, which sets both limits.
constexpr uint32_t kMaxString = 0xFFFF;
constexpr uint32_t kMaxRecords = 0xFFFF;
constexpr uint32_t kCffOutlines = 2;

// Frees the strings of the rows from first up to, but not including, end. The pointers are
// cleared, so going over the same rows again does no harm.
void freeStrings(SfntNameRecord* records, uint32_t first, uint32_t end)
{
    for (uint32_t i = first; i < end; ++i) {
        std::free(records[i].nameString);
        records[i].nameString = nullptr;
    }
}

QTextCodec* codecNamed(const char* name)
{
    return QTextCodec::codecForName(name);
}

} // namespace

QZEBffNameRecordList::QZEBffNameRecordList(SfntName* record, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "List", access)
{
    setEditFlags(editFlags() | EditRemove | EditCopy | EditGrow);
    for (const QZEBffField& f : kNumbers)
        elementNameList.append(f.name);
    elementNameList.append(kText);
    createFixedChildren();
    setIntern(record);
}

void* QZEBffNameRecordList::intern()
{
    return name_;
}

void QZEBffNameRecordList::setIntern(void* record)
{
    name_ = static_cast<SfntName*>(record);
    setCount(name_ && name_->records ? name_->numberOfRecords : 0);
}

void QZEBffNameRecordList::createFixedChildren()
{
    QZEBffFields::createValues(this, kNumbers.data(), kNumbers.size());
    // The check keeps a repeated call from adding a second text value.
    if (!valueChild(kText))
        new QZEBffValue(this, QString(), kText, AccessWrite);
}

// --- Text codecs ---

namespace {

// The codec name of a platform and encoding, or null.
const char* codecNameFor(uint16_t platformID, uint16_t encodingID)
{
    // Platform 0 uses UTF-16 whatever its encoding; the others depend on the pair. A pair not
    // listed, such as platform 3 with encoding 0, yields null, which makes the row's text
    // read-only.
    switch (platformID) {
    case 0:
        return "UTF-16";
    case 1:
        switch (encodingID) {
        case 0:
            return "Apple Roman";
        case 1:
            // The codec is registered under differing spellings, so the first is tried before
            // falling back to the second.
            return codecNamed("Shift-JIS") ? "Shift-JIS" : "Shift_JIS";
        case 2:
            return "Big5";
        case 25:
            return "GB18030";
        default:
            return nullptr;
        }
    case 3:
        switch (encodingID) {
        case 1:
        case 10:
            return "UTF-16";
        case 3:
            return "GB18030";
        case 4:
            return "Big5";
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
}

} // namespace

// The language takes no part in the choice; notifyFormatChanged relies on this when it skips
// encoding again after a language change.
QTextCodec* QZEBffNameRecordList::textCodec(uint16_t platformID, uint16_t encodingID, uint16_t)
{
    const char* name = codecNameFor(platformID, encodingID);
    return name ? codecNamed(name) : nullptr;
}

bool QZEBffNameRecordList::hasNoCodec(uint16_t platformID, uint16_t encodingID, uint16_t languageID)
{
    return textCodec(platformID, encodingID, languageID) == nullptr;
}

QString QZEBffNameRecordList::decodeString(const uint8_t* bytes, uint16_t length, uint16_t platformID,
                                           uint16_t encodingID, uint16_t languageID)
{
    // A null string decodes as empty, whatever length comes with it.
    const QByteArray data(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
    if (QTextCodec* codec = textCodec(platformID, encodingID, languageID))
        return codec->toUnicode(data);
    postMessage(tr("[WARNING] No text codec for platform %1, encoding %2, language %3. Using undecoded data instead.")
                    .arg(platformID)
                    .arg(encodingID)
                    .arg(languageID),
                true);
    // Without a codec the bytes are read as Latin-1 up to the first zero byte: 41 42 00 43 is
    // shown as "AB".
    const qsizetype zero = data.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? data : data.left(zero));
}

uint8_t* QZEBffNameRecordList::encodeString(const QString& text, uint16_t platformID, uint16_t encodingID,
                                            uint16_t languageID, uint16_t* length)
{
    QByteArray bytes;
    QTextCodec* codec = textCodec(platformID, encodingID, languageID);
    if (codec) {
        // This only warns; the text is still encoded, with the codec's substitutes for what it
        // cannot express.
        if (!codec->canEncode(text))
            postMessage(tr("[WARNING] Cannot fully encode \"%1\" with text codec \"%2\".")
                            .arg(text, QString::fromLatin1(codecNameFor(platformID, encodingID))),
                        true);
    } else {
        postMessage(tr("[WARNING] No codec for platform %1, encoding %2, language %3. Using ASCII encoding instead.")
                        .arg(platformID)
                        .arg(encodingID)
                        .arg(languageID),
                    true);
    }
    // The record holds the string without a byte-order mark.
    std::unique_ptr<QTextEncoder> encoder(codec ? codec->makeEncoder(QTextCodec::IgnoreHeader) : nullptr);
    const auto encode = [&encoder](QStringView part) { return encoder ? encoder->fromUnicode(part) : part.toLatin1(); };
    bytes = encode(text);
    if (bytes.size() > qsizetype(kMaxString)) {
        // The longest leading part of the text that fits, so that the cut
        // ends on a character boundary in every encoding (a plain cut at
        // 65535 bytes would split a UTF-16 unit or a multi-byte character).
        // These codecs keep no state from one character to the next, so the
        // part's length is the sum of its characters' lengths.
        qsizetype fits = 0, used = 0;
        // In UTF-16, 40000 characters of two bytes each would need 80000 bytes. The loop stops
        // when used reaches 65536, leaving fits at 32767 and a string of 65534 bytes.
        while (fits < text.size()) {
            // A surrogate pair is measured and kept as one character, so the cut cannot fall
            // between its halves.
            const qsizetype units =
                text.at(fits).isHighSurrogate() && fits + 1 < text.size() && text.at(fits + 1).isLowSurrogate() ? 2 : 1;
            used += encode(QStringView(text).mid(fits, units)).size();
            if (used > qsizetype(kMaxString))
                break;
            fits += units;
        }
        bytes = encode(QStringView(text).left(fits));
    }
    // The extra byte keeps the request above zero for an empty text, so a null result can only
    // mean that memory ran out. It is not a terminator and is not counted in the length.
    auto* out = static_cast<uint8_t*>(std::malloc(size_t(bytes.size()) + 1));
    if (!out) {
        postMessage(tr("[ERROR] Out of memory when allocating name string."), true);
        *length = 0;
        return nullptr;
    }
    std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    *length = uint16_t(bytes.size());
    return out;
}

bool QZEBffNameRecordList::saveString(uint8_t** string, uint16_t* length, QZEBffValue* value, uint16_t platformID,
                                      uint16_t encodingID, uint16_t languageID)
{
    // With no text value there is nothing to save, which counts as success.
    if (!value)
        return true;
    QTextCodec* codec = textCodec(platformID, encodingID, languageID);
    // Without a codec the stored bytes stay as they are: the text shown for such a row is only a
    // Latin-1 view, possibly cut short, and must not replace them.
    if (!codec)
        return false;
    // A row only looked at keeps its bytes: a codec's round trip need not
    // give them back.
    const QByteArray old(reinterpret_cast<const char*>(*string), *string ? *length : 0);
    if (*string && codec->toUnicode(old) == value->text())
        return true;
    // The old bytes go before the new ones are made. If encoding fails, the row is left with a
    // null string and length 0, which decodeString and copyRange treat as empty.
    std::free(*string);
    *string = encodeString(value->text(), platformID, encodingID, languageID, length);
    if (!*string) {
        postMessage(tr("[ERROR] Failed to save name string \"%1\".").arg(value->text()), true);
        *length = 0;
        return false;
    }
    return true;
}

uint8_t* QZEBffNameRecordList::copyString(const uint8_t* bytes, uint16_t length, uint16_t platformID,
                                          uint16_t encodingID, uint16_t languageID, uint16_t* copyLength)
{
    // A missing source string is replaced by the word "unknown", encoded for the given platform,
    // so the copy has text of its own.
    if (!bytes)
        return encodeString(tr("unknown"), platformID, encodingID, languageID, copyLength);
    auto* out = static_cast<uint8_t*>(std::malloc(size_t(length) + 1));
    if (!out) {
        postMessage(tr("[ERROR] Out of memory when allocating name string."), true);
        *copyLength = 0;
        return nullptr;
    }
    std::memcpy(out, bytes, length);
    *copyLength = length;
    return out;
}

bool QZEBffNameRecordList::isLockedFontName(QZEBffNode* node, const QString& text, uint16_t platformID,
                                            uint16_t encodingID, uint16_t languageID, uint16_t nameID)
{
    // Three kinds of row qualify: name ID 4 on platform 3 in any encoding or language, and name ID
    // 6 in just one encoding and language on each of platforms 1 and 3. These number tests run
    // first, so other rows never reach the font lookup.
    const bool fullName = platformID == 3 && nameID == 4;
    const bool macPostScript = platformID == 1 && encodingID == 0 && languageID == 0 && nameID == 6;
    const bool winPostScript = platformID == 3 && encodingID == 1 && languageID == 1033 && nameID == 6;
    if (!fullName && !macPostScript && !winPostScript)
        return false;
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(node, 0);
    if (!main || !(main->outlineFormat() & kCffOutlines))
        return false;
    // The row is locked only while its text equals the CFF font name. If that name cannot be
    // obtained, or the text already differs, it stays editable.
    bool ok = false;
    const QString fontName = main->cffFontName(&ok);
    return ok && fontName == text;
}

// --- Rows ---

bool QZEBffNameRecordList::loadElement(unsigned index)
{
    if (!name_ || !name_->records || index >= name_->numberOfRecords)
        return false;
    const SfntNameRecord& r = name_->records[index];
    const QString text = decodeString(r.nameString, r.length, r.platformId, r.encodingId, r.languageId);
    QZEBffFields::setValues(this, kNumbers.data(), kNumbers.size(), &r);
    if (QZEBffValue* value = valueChild(kText)) {
        value->setText(text);
        // The one text value is shared by all rows, so the lock is worked out afresh at every
        // load. Rows without a codec are locked because saveString could not encode an edit.
        const bool locked = isLockedFontName(this, text, r.platformId, r.encodingId, r.languageId, r.nameId) ||
                            hasNoCodec(r.platformId, r.encodingId, r.languageId);
        value->setAccessMask(locked ? AccessRead : 0);
    }
    return true;
}

void QZEBffNameRecordList::storeElement()
{
    if (!name_ || !name_->records || currentElement < 0 || uint32_t(currentElement) >= name_->numberOfRecords)
        return;
    SfntNameRecord& r = name_->records[currentElement];
    // The numbers are stored first, so that saveString picks the codec from the new IDs. When a
    // platform 3 row goes from encoding 1 to 3, its old UTF-16 bytes are decoded as GB18030, no
    // longer match the shown text, and the text is encoded as GB18030.
    QZEBffFields::store(this, kNumbers.data(), kNumbers.size(), &r);
    saveString(&r.nameString, &r.length, valueChild(kText), r.platformId, r.encodingId, r.languageId);
}

void QZEBffNameRecordList::removeRange(int first, int last)
{
    const uint32_t count = name_ && name_->records ? name_->numberOfRecords : 0;
    // A negative first turns into a huge unsigned value and is rejected by the same test.
    if (!name_ || !name_->records || uint32_t(first) >= count) {
        postMessage(tr("[ERROR] Cannot remove naming range [%1 - %2].").arg(first).arg(last), true);
        return;
    }
    // Each row has a string block of its own, so the callback frees it as the row is dropped.
    if (!tablerows::removeRows(
            name_->records, name_->numberOfRecords, tablerows::clampSpan(first, last, count),
            [](SfntNameRecord& r) { freeStrings(&r, 0, 1); }, [] {}))
        postMessage(tr("[ERROR] Not enough memory to resize name table."), true);
}

void QZEBffNameRecordList::copyRange(QZEBClipboard* clipboard, int first, int last)
{
    const uint32_t count = name_ && name_->records ? name_->numberOfRecords : 0;
    if (!clipboard || uint32_t(first) >= count)
        return;
    const uint32_t from = uint32_t(first);
    // A last index past the end, or a negative one seen as unsigned, is cut to the final row.
    const uint32_t to = uint32_t(last) < count ? uint32_t(last) : count - 1;
    const uint32_t n = to - from + 1;
    // The entry holds n records of 16 bytes, then the strings back to back. Two strings of 4 and 6
    // bytes give 32 + 10 = 42 bytes, with offsets 32 and 36.
    uint32_t size = kRecord * n;
    for (uint32_t i = from; i <= to; ++i)
        size += name_->records[i].nameString ? name_->records[i].length : 0;
    std::vector<uint8_t> bytes(size);
    uint32_t offset = kRecord * n;
    for (uint32_t i = from; i <= to; ++i) {
        const SfntNameRecord& r = name_->records[i];
        // A null string counts as length 0 here just as in the size sum above; the two must agree,
        // or the copies would run past the buffer.
        const uint16_t length = r.nameString ? r.length : 0;
        const uint16_t reserved = 0;
        uint8_t* at = bytes.data() + kRecord * (i - from);
        std::memcpy(at + 0, &r.platformId, 2);
        std::memcpy(at + 2, &r.encodingId, 2);
        std::memcpy(at + 4, &r.languageId, 2);
        std::memcpy(at + 6, &r.nameId, 2);
        std::memcpy(at + 8, &length, 2);
        std::memcpy(at + 10, &reserved, 2);
        // Offsets count from the start of the entry. The first one therefore also gives the number
        // of records, which doPaste derives from it.
        std::memcpy(at + 12, &offset, 4);
        if (length)
            std::memcpy(bytes.data() + offset, r.nameString, length);
        offset += length;
    }
    clipboard->setData(bytes.data(), int(bytes.size()), nodePath().constData());
}

void QZEBffNameRecordList::createFirstItem()
{
    if (!name_) {
        postMessage(tr("[ERROR] Invalid data pointer when creating initial name entry."), true);
        return;
    }
    auto* record = static_cast<SfntNameRecord*>(std::calloc(1, sizeof(SfntNameRecord)));
    uint16_t length = 0;
    // Both allocations are made before the old rows are touched, so a failure leaves the table
    // unchanged.
    uint8_t* text = record ? encodeString(QStringLiteral("Copyright ..."), 3, 1, 1033, &length) : nullptr;
    if (!record || !text) {
        std::free(record);
        postMessage(tr("[ERROR] Not enough memory to create initial name record."), true);
        return;
    }
    *record = SfntNameRecord{3, 1, 1033, 0, length, text};
    // The strings must go before the array that holds the only pointers to them.
    if (name_->records)
        freeStrings(name_->records, 0, name_->numberOfRecords);
    std::free(name_->records);
    name_->records = record;
    name_->numberOfRecords = 1;
}

void QZEBffNameRecordList::doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    // A null array is fine as long as the count is 0; that is simply an empty table to paste into.
    if (!name_ || (!name_->records && name_->numberOfRecords > 0) || !clipboard) {
        postMessage(tr("[ERROR] Invalid internal data when pasting clipboard data."), true);
        return;
    }
    const char* data = nullptr;
    unsigned length = 0;
    clipboard->lastData(&data, &length);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    uint32_t firstOffset = 0;
    if (bytes && length >= kRecord)
        std::memcpy(&firstOffset, bytes + 12, 4);
    // Offsets run from behind the records, increasing, inside the entry.
    bool valid = bytes && length >= kRecord && firstOffset % kRecord == 0 && firstOffset > 0 && firstOffset <= length;
    const uint32_t n = valid ? firstOffset / kRecord : 0;
    // The additional last element stays at the entry's length, so that each string's size is the
    // difference of two neighbours: 32, 36 and 42 give 4 and 6.
    std::vector<uint32_t> offsets(size_t(n) + 1, length);
    for (uint32_t i = 0; valid && i < n; ++i) {
        std::memcpy(&offsets[i], bytes + kRecord * i + 12, 4);
        // Offsets that never decrease and never pass the end keep those differences from wrapping
        // and the reads inside the entry.
        valid = offsets[i] >= firstOffset && offsets[i] <= length && (i == 0 || offsets[i] >= offsets[i - 1]);
    }
    const uint32_t count = name_->numberOfRecords;
    // The sum is taken in 64 bits so that it cannot wrap before it is compared with the limit.
    if (!valid || uint64_t(count) + n > kMaxRecords) {
        postMessage(tr("[ERROR] Clipboard data \"%1\" do not match target \"%2\".")
                        .arg(QString::fromLatin1(clipboard->lastFormat()), QString::fromLatin1(nodePath())),
                    true);
        return;
    }
    // Rows go in before the first selected one, or at the end when nothing is selected.
    uint32_t at = selection.hasRange() ? selection.first() : count;
    if (at > count)
        at = count;
    // Has room for the present and the pasted rows; the pasted ones are built directly at their
    // final places, from at onwards. Zeroed memory means that strings not yet allocated are null,
    // so the cleanup below can run over the whole pasted range.
    auto* array = static_cast<SfntNameRecord*>(std::calloc(size_t(count) + n, sizeof(SfntNameRecord)));
    bool ok = array != nullptr;
    for (uint32_t i = 0; ok && i < n; ++i) {
        const uint8_t* rec = bytes + kRecord * i;
        SfntNameRecord& r = array[at + i];
        std::memcpy(&r.platformId, rec + 0, 2);
        std::memcpy(&r.encodingId, rec + 2, 2);
        std::memcpy(&r.languageId, rec + 4, 2);
        std::memcpy(&r.nameId, rec + 6, 2);
        uint32_t size = offsets[i + 1] - offsets[i];
        if (size > kMaxString)
            size = kMaxString;
        r.nameString = static_cast<uint8_t*>(std::malloc(size_t(size) + 1));
        ok = r.nameString != nullptr;
        if (ok)
            std::memcpy(r.nameString, bytes + offsets[i], size);
        r.length = uint16_t(size);
    }
    if (!ok) {
        if (array)
            freeStrings(array, at, at + n);
        std::free(array);
        postMessage(tr("[ERROR] Not enough memory to paste name table records."), true);
        return;
    }
    // The table is first changed here, after every string has been allocated.
    tablerows::spliceRows(name_->records, name_->numberOfRecords, array, at, n);
}

void QZEBffNameRecordList::doFixup(int fixupLevel)
{
    if (name_ && name_->records && name_->numberOfRecords > 1) {
        // Level 4 includes the sort of level 3, so dropRepeats gets equal records next to each
        // other.
        if (fixupLevel >= 3)
            std::qsort(name_->records, name_->numberOfRecords, sizeof(SfntNameRecord), SfntCompareNameRecord);
        if (fixupLevel >= 4)
            tablerows::dropRepeats(name_->records, name_->numberOfRecords, SfntCompareNameRecord,
                                   [](SfntNameRecord& r) { freeStrings(&r, 0, 1); });
    }
    if (fixupLevel > 0)
        setCount(name_ && name_->records ? name_->numberOfRecords : 0);
}

void QZEBffNameRecordList::notifyFormatChanged(const char* path)
{
    const QByteArray own = nodePath();
    // A change of the list itself may alter the number of rows, so the header's count is brought
    // up to date before the notification goes on.
    if ((path && sameNode(path, own.constData())) || (!path && own.isEmpty())) {
        writeCountIfOwn(path, "Header/numberOfRecords");
        QZEBffOTFTabList::notifyFormatChanged(path);
        return;
    }
    // The language does not affect the codec, so the bytes and the shown text remain valid.
    if (path && std::strcmp(baseName(path), "languageID") == 0) {
        QZEBffOTFTabList::notifyFormatChanged(path);
        return;
    }
    // The text is encoded again with the row's codec as it stands now, and
    // shown as that codec decodes it.
    if (isLoaded())
        store();
    // Invalidating comes after the store, which still needs the edited values. The list's own path
    // is then reported in place of the value's, since the text may have changed along with the
    // number.
    invalidateChildren();
    QZEBffOTFTabList::notifyFormatChanged(own.constData());
}
