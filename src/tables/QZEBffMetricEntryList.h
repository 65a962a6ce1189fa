// The glyph rows of 'hmtx' or 'vmtx', one element per glyph. Rows are not
// removed, added or reordered through the tree (no edit flags); after every
// change the list writes the number of long records its rows need into the
// header table, so that the encoder writes the compressed form of the rows.
#pragma once

#include "fontfile/QZEBffOTFField.h"
#include "fontfile/QZEBffOTFTabList.h"
#include "tables/QZEBffMetricRows.h"

class QZEBffMetricEntryList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    // What differs between the two tables.
    struct Columns {
        const QZEBffField* fields;   // advance, side bearing
        const char* countPath;       // below the font's main node
        unsigned clipboardEntry;     // data entry of a five-entry glyph clipboard
    };

    QZEBffMetricEntryList(QZEBffMetricRows* holder, QZEBffNode* parent, int access, const Columns* columns);

    void setIntern(void* holder) override;
    void* intern() override { return holder_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void removeRange(int first, int last) override;
    void copyRange(QZEBClipboard* clipboard, int first, int last) override;
    void createFirstItem() override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    // Rows are glyph positions: never sorted or merged.
    void doFixup(int fixupLevel) override;
    void notifyFormatChanged(const char* path) override;

    // The number of long records the rows need: the trailing run of rows
    // sharing the last advance needs only its first.
    uint16_t longMetricCount();
    // Takes over rows (C heap, one per glyph) in place of the current array.
    void replaceItems(SfntHmtxMetric* rows, uint32_t count);

protected:
    // The access of the row values of glyph index (2 editable, 1 read-only).
    virtual int rowAccess(unsigned index);
    // Passes the notification on once the header count is written.
    virtual void passOn(const char* path);

    static constexpr int kRowCount = 2;
    QZEBffMetricRows* holder_ = nullptr;
    const Columns* columns_;
    // The access the row values have now (they are made editable).
    int valueAccess_ = AccessWrite;
};
