// The "KerningPairs" of one subtable row of a version-0 'kern' table: the
// pairs of a format-0 subtable, edited, removed, copied, pasted, grown and
// fixed up in the subtable's own data block, whose binary-search header is
// kept current after every change.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

#include <cstdint>

struct SfntKernSubtable;

class QZEBffKernPairList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    // The most pairs one subtable counts (nPairs is 16 bits wide).
    static constexpr uint32_t maxPairs = 0xFFFF;

    QZEBffKernPairList(SfntKernSubtable* subtable, QZEBffNode* parent, int access = 0);

    void setIntern(void* record) override;
    void* intern() override { return subtable_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void removeRange(int first, int last) override;
    void copyRange(QZEBClipboard* clipboard, int first, int last) override;
    void createFirstItem() override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void doFixup(int fixupLevel) override;
    void notifyFormatChanged(const char* path) override;

    // nPairs of a bound format-0 subtable with data, else 0.
    uint32_t pairCount() const;
    // Sets nPairs and the binary-search fields for n pairs.
    void setPairCount(uint32_t n);

private:
    // A format-0 subtable is bound; otherwise reports why the rows cannot
    // change and gives false.
    bool pairsEditable(const QString& noSubtableMessage);

    SfntKernSubtable* subtable_ = nullptr;
};
