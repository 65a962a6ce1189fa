// The "List" of 'kern' subtables. Rows own their data blocks, so removing,
// copying, pasting and fixing up rows moves and frees those blocks here; the
// subtable count goes into "kern/Header/nTables" after each change.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

#include <cstdint>

struct SfntKern;
struct SfntKernSubtable;
class QZEBffKernPairList;

class QZEBffKernSubList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffKernSubList(SfntKern* kern, QZEBffNode* parent, int access = 0);

    void setIntern(void* record) override;
    void* intern() override { return kern_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void removeRange(int first, int last) override;
    void copyRange(QZEBClipboard* clipboard, int first, int last) override;
    void createFirstItem() override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void doFixup(int fixupLevel) override;
    void notifyFormatChanged(const char* path) override;

    // Clipboard entry: the table version, one record per subtable, then the
    // subtables' data blocks (all little-endian).
    static constexpr uint32_t entryHeaderSize = 2;
    static constexpr uint32_t entryRecordSize = 20;

private:
    // The pair list stops pointing into the subtable array before the array
    // is replaced or reordered; the next row load binds it again.
    void unbindPairs();
    bool arrayUsable() const;

    SfntKern* kern_ = nullptr;
};
