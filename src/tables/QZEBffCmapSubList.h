// The 'cmap' encoding subtables, one row per subtable. Rows own their
// mappings (and, for a format the codec does not decode, the body as read),
// so remove, copy, paste and the first row are done here, not by the row
// routines of the base. A row's "length" is recomputed after every change of
// the row or of its mappings; the header's "NumTables" follows the list.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct SfntCmap;
struct SfntCmapMapItem;
class QZEBffCmapCodeList;

class QZEBffCmapSubList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffCmapSubList(SfntCmap* record, QZEBffNode* parent, int access = 0);

    void setIntern(void* record) override;
    void* intern() override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void removeRange(int first, int last) override;
    void copyRange(QZEBClipboard* clipboard, int first, int last) override;
    void createFirstItem() override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void doFixup(int fixupLevel) override;
    void notifyFormatChanged(const char* path) override;

    // A copy (array new, owned by the caller) of the mappings of the current
    // subtable, pending edits stored first; null with count 0 without one.
    SfntCmapMapItem* currentMappings(unsigned* count);
    // 1 byte codes, 2 16-bit codes, 3 variation sequences, 4 other or none.
    int currentCodeClass();
    // 3 for a variation-sequence subtable, else 0.
    int currentSelectorClass();

    // Byte size of one subtable record of a clipboard entry.
    static constexpr uint32_t kClipRecordSize = 32;

private:
    QZEBffCmapCodeList* codeList() const;
    // Binds "GlyphMapping" to no subtable: the array it pointed into is
    // being replaced or reordered.
    void unbindCodes();
    void recomputeLength(uint32_t index);
    bool hasArray() const;

    SfntCmap* cmap_ = nullptr;
};
