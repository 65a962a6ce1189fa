// The mappings of one 'cmap' subtable (character code, variation selector
// for format 14, glyph id). Its columns, their types and access follow the
// format of the subtable it is bound to.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct SfntCmapMapItem;
struct SfntCmapSubtable;

class QZEBffCmapCodeList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffCmapCodeList(SfntCmapSubtable* subtable, QZEBffNode* parent, int access = 0);

    void setIntern(void* subtable) override;
    void* intern() override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void removeRange(int first, int last) override;
    void copyRange(QZEBClipboard* clipboard, int first, int last) override;
    void createFirstItem() override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void doFixup(int fixupLevel) override;

    // The bound subtable's own items (valid until the mapping changes) and
    // their number; null when there are none.
    SfntCmapMapItem* mappings(unsigned* count);

    // Byte size of one mapping on the clipboard: code, selector, glyph id,
    // 32 bits each in the byte order of the running machine.
    static constexpr uint32_t kClipItemSize = 12;
    static void writeItems(uint8_t* to, const SfntCmapMapItem* items, uint32_t count);
    // false when a glyph id does not fit 16 bits.
    static bool readItems(SfntCmapMapItem* to, const uint8_t* from, uint32_t count);

private:
    void setMappingCount(uint32_t count, void* items);

    SfntCmapSubtable* subtable_ = nullptr;
};
