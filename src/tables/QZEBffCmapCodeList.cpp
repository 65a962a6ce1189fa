/*
 * Edits the mapping rows of one cmap subtable in place. setIntern binds the subtable, takes over
 * its row count and fits the columns to its format; loadElement and storeElement then move one row
 * between the items array and the column children. Removing, creating and pasting rows go through
 * base list helpers that work on local copies of count and pointer, and setMappingCount then
 * stores the result in subtable and list together. The clipboard has its own row layout, so copied
 * and pasted rows pass through writeItems and readItems.
 */
#include "tables/QZEBffCmapCodeList.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "sfnt/sfnt_cmap.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kByte = 5;
constexpr int kUShort = 10;
constexpr int kUInt24 = 12;
constexpr int kULong = 17;
constexpr uint16_t kVariationFormat = 14;
constexpr int kHeap = 0;
constexpr uint32_t kRowSize = sizeof(SfntCmapMapItem);

// The Code column is as wide as a character code of the format: one byte in format 0, two in 2, 4
// and 6, three in 14. Other formats, and a list without a subtable, get the 32-bit type.
int codeType(const SfntCmapSubtable* sub)
{
    if (!sub)
        return kULong;
    switch (sub->format) {
    case 0:
        return kByte;
    case 2:
    case 4:
    case 6:
        return kUShort;
    case kVariationFormat:
        return kUInt24;
    default:
        return kULong;
    }
}

// Formats whose mappings the encoder builds from the items.
int rowAccess(const SfntCmapSubtable* sub)
{
    if (!sub)
        return QZEBffNode::AccessRead;
    switch (sub->format) {
    case 0:
    case 2:
    case 4:
    case 6:
    case 12:
    case kVariationFormat:
        return QZEBffNode::AccessWrite;
    default:
        return QZEBffNode::AccessRead;
    }
}

// Reuses an existing column, so rebinding changes its type and access instead of adding a second
// child of the same name.
void setOrMake(QZEBffNode* list, const char* name, int type, bool hex, int access)
{
    if (QZEBffValue* value = list->valueChild(name)) {
        value->setType(type);
        value->setAccessMask(access);
    } else {
        new QZEBffValue(list, type, 0, hex, name, access);
    }
}

} // namespace

QZEBffCmapCodeList::QZEBffCmapCodeList(SfntCmapSubtable* subtable, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "GlyphMapping", access)
{
    setEditFlags(editFlags() | EditRemove | EditCopy | EditGrow);
    setIntern(subtable);
}

void* QZEBffCmapCodeList::intern()
{
    return subtable_;
}

void QZEBffCmapCodeList::setIntern(void* subtable)
{
    // The pointer is stored first because createFixedChildren reads the format through it. A count
    // without an items array is taken as zero rows.
    subtable_ = static_cast<SfntCmapSubtable*>(subtable);
    setCount(subtable_ && subtable_->mapping.items ? subtable_->mapping.count : 0);
    createFixedChildren();
}

void QZEBffCmapCodeList::createFixedChildren()
{
    const bool variations = subtable_ && subtable_->format == kVariationFormat;
    const int access = rowAccess(subtable_);
    // The names are rebuilt from scratch because the newly bound subtable may gain or lose the
    // selector column.
    elementNameList.clear();
    elementNameList.append("Code");
    if (variations)
        elementNameList.append("varSelector");
    elementNameList.append("GID");
    setOrMake(this, "Code", codeType(subtable_), true, access);
    if (variations)
        setOrMake(this, "varSelector", kUInt24, true, access);
    else
        delete valueChild("varSelector");
    // Format 0 stores glyph ids in a single byte; the other formats get a 16-bit column.
    setOrMake(this, "GID", subtable_ && subtable_->format == 0 ? kByte : kUShort, false, access);
}

bool QZEBffCmapCodeList::loadElement(unsigned index)
{
    if (!subtable_ || !subtable_->mapping.items || index >= subtable_->mapping.count)
        return false;
    const SfntCmapMapItem& item = subtable_->mapping.items[index];
    if (QZEBffValue* v = valueChild("Code"))
        v->setInteger(int(item.code));
    if (QZEBffValue* v = valueChild("varSelector"))
        v->setInteger(int(item.selector));
    if (QZEBffValue* v = valueChild("GID"))
        v->setInteger(item.glyph);
    return true;
}

void QZEBffCmapCodeList::storeElement()
{
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    if (!subtable_ || !subtable_->mapping.items || currentElement < 0 ||
        uint32_t(currentElement) >= subtable_->mapping.count)
        return;
    SfntCmapMapItem& item = subtable_->mapping.items[currentElement];
    if (QZEBffValue* v = valueChild("Code"))
        item.code = uint32_t(v->integer());
    // Without a selector column the row keeps the selector it already has.
    if (QZEBffValue* v = valueChild("varSelector"))
        item.selector = uint32_t(v->integer());
    if (QZEBffValue* v = valueChild("GID"))
        item.glyph = uint16_t(v->integer());
}

// Callers test subtable_ first, since it is dereferenced here unchecked. Capacity is set to the
// count, so no spare rows are assumed after a resize.
void QZEBffCmapCodeList::setMappingCount(uint32_t count, void* items)
{
    subtable_->mapping.items = static_cast<SfntCmapMapItem*>(items);
    subtable_->mapping.count = count;
    subtable_->mapping.capacity = count;
    setCount(count);
}

void QZEBffCmapCodeList::removeRange(int first, int last)
{
    if (!subtable_)
        return;
    uint32_t count = subtable_->mapping.count;
    void* items = subtable_->mapping.items;
    // The subtable takes the new count and pointer only when removeItems returns true.
    if (removeItems(&count, &items, kRowSize, 0, 0, kHeap, uint32_t(first), uint32_t(last)))
        setMappingCount(count, items);
}

void QZEBffCmapCodeList::writeItems(uint8_t* to, const SfntCmapMapItem* items, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i, to += kClipItemSize) {
        // Widened to 32 bits first, because four bytes are copied from it below.
        const uint32_t glyph = items[i].glyph;
        std::memcpy(to, &items[i].code, 4);
        std::memcpy(to + 4, &items[i].selector, 4);
        std::memcpy(to + 8, &glyph, 4);
    }
}

// When this returns false, the rows before the bad one are already in the target, so the caller
// must discard them all.
bool QZEBffCmapCodeList::readItems(SfntCmapMapItem* to, const uint8_t* from, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i, from += kClipItemSize) {
        uint32_t glyph = 0;
        std::memcpy(&to[i].code, from, 4);
        std::memcpy(&to[i].selector, from + 4, 4);
        std::memcpy(&glyph, from + 8, 4);
        // Narrowing without this test would turn 0x10005 into glyph 5.
        if (glyph > 0xFFFF)
            return false;
        to[i].glyph = uint16_t(glyph);
    }
    return true;
}

void QZEBffCmapCodeList::copyRange(QZEBClipboard* clipboard, int first, int last)
{
    if (!subtable_)
        return;
    const uint32_t count = subtable_->mapping.items ? subtable_->mapping.count : 0;
    uint32_t to = uint32_t(last);
    // An end beyond the list is cut to the last row: with 5 rows, 3 to 9 becomes 3 to 4, which
    // gives 24 bytes. With no rows this is skipped, so count - 1 cannot wrap, and the next test
    // refuses the copy.
    if (uint32_t(first) < count && to >= count)
        to = count - 1;
    if (!clipboard || uint32_t(first) >= count || to < uint32_t(first)) {
        postMessage(tr("[ERROR] Failed to copy items %1 to %2 from list node \"%3\" to clipboard.")
                        .arg(first)
                        .arg(int(to))
                        .arg(QString::fromLatin1(nodePath())),
                    true);
        return;
    }
    // The wire layout has no padding: rows are written field by field.
    std::vector<uint8_t> bytes(size_t(to - uint32_t(first) + 1) * kClipItemSize);
    writeItems(bytes.data(), subtable_->mapping.items + first, to - uint32_t(first) + 1);
    clipboard->setData(bytes.data(), int(bytes.size()), nodePath().constData());
}

void QZEBffCmapCodeList::createFirstItem()
{
    if (!subtable_)
        return;
    void* items = subtable_->mapping.items;
    if (createInitialItem(&items, kRowSize, 0, 0, kHeap))
        setMappingCount(1, items);
}

void QZEBffCmapCodeList::doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (!subtable_ || !clipboard || clipboard->count() == 0)
        return;
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard->data(&bytes, &length, 0);
    // 24 bytes make two rows; 30 leave a remainder of 6 and are refused. Both checks come before
    // pasteItems, so bad data leaves the mapping untouched.
    std::vector<SfntCmapMapItem> rows(length / kClipItemSize);
    if (length % kClipItemSize != 0 || !readItems(rows.data(), reinterpret_cast<const uint8_t*>(bytes),
                                                  uint32_t(rows.size()))) {
        postMessage(tr("[ERROR] %1 while pasting new items to list node \"%2\".")
                        .arg(tr("Invalid clipboard data"), QString::fromLatin1(nodePath())),
                    true);
        return;
    }
    uint32_t count = subtable_->mapping.count;
    void* items = subtable_->mapping.items;
    // The rows are now in memory layout, so their length is counted in kRowSize, not in the
    // clipboard's row size.
    if (pasteItems(&count, &items, kRowSize, 0, 0, kHeap, selection, rows.data(),
                   uint32_t(rows.size() * kRowSize)))
        setMappingCount(count, items);
}

void QZEBffCmapCodeList::doFixup(int fixupLevel)
{
    // Level 2 is handled as 4, so it normalizes the rows, while level 3 only sorts them. Level 1
    // just refreshes the list's count, and level 0 changes nothing.
    if (fixupLevel == 2)
        fixupLevel = 4;
    if (subtable_ && subtable_->mapping.items && subtable_->mapping.count > 0) {
        SfntCmapMapping& mapping = subtable_->mapping;
        if (fixupLevel == 3 && mapping.count > 1) {
            std::qsort(mapping.items, mapping.count, sizeof(SfntCmapMapItem), [](const void* a, const void* b) {
                const auto* x = static_cast<const SfntCmapMapItem*>(a);
                const auto* y = static_cast<const SfntCmapMapItem*>(b);
                // Compared rather than subtracted: the difference of two unsigned 32-bit codes may
                // not fit the int that qsort expects.
                if (x->code != y->code)
                    return x->code < y->code ? -1 : 1;
                if (x->selector != y->selector)
                    return x->selector < y->selector ? -1 : 1;
                return x->glyph == y->glyph ? 0 : x->glyph < y->glyph ? -1 : 1;
            });
        } else if (fixupLevel >= 4) {
            const uint32_t limit = QZEBffOTF::glyphCountOf(this, nullptr, 0);
            const SfntResult rc = SfntCmapNormalizeMapping(nullptr, &mapping, limit, subtable_->format);
            if (rc != SFNT_OK)
                postMessage(tr("[ERROR] Fix up node \"%1\" failed with error code %2.")
                                .arg(QString::fromLatin1(nodePath()), QString::number(int(rc))),
                            true);
            mapping.capacity = mapping.count;
        }
    }
    if (fixupLevel > 0)
        setCount(subtable_ && subtable_->mapping.items ? subtable_->mapping.count : 0);
}

SfntCmapMapItem* QZEBffCmapCodeList::mappings(unsigned* count)
{
    *count = elementCount;
    return elementCount && subtable_ ? subtable_->mapping.items : nullptr;
}
