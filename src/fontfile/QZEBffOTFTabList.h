// List node bound to a C array of table rows, with the row operations every
// table list shares: allocate, free, create the first row, remove a range,
// copy rows to and paste rows from the private clipboard. A row block is
// header bytes, count rows of elemSize bytes, then trailer bytes. Every
// operation reports its own failure and leaves count and array unchanged.
#pragma once

#include "datatree/QZEBffList.h"

#include <cstdint>

class QZEBClipboard;
class QZEBffSelection;

class QZEBffOTFTabList : public QZEBffList
{
    Q_OBJECT

public:
    QZEBffOTFTabList(QZEBffNode* parent, const char* name, int access);

    bool canPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void dumpText(const char* fileName) override;
    bool importFrom(const QString& path, const char* format) override;
    bool exportTo(const QString& path, const char* format) override;

    virtual void setIntern(void* record) = 0;
    virtual void* intern() = 0;

    // Allocation types: 0 C heap (malloc/free), 1 array new/delete.
    void* allocItems(uint64_t size, int type);
    void freeItems(void* block, int type);
    bool createInitialItem(void** array, uint32_t elemSize, uint32_t header, uint32_t trailer, int type);
    bool removeItems(uint32_t* count, void** array, uint32_t elemSize, uint32_t header, uint32_t trailer,
                     int type, uint32_t first, uint32_t last);
    bool copyItemsToClipboard(QZEBClipboard* clipboard, uint32_t count, const void* array, uint32_t elemSize,
                              uint32_t header, uint32_t first, uint32_t last);
    bool pasteItems(uint32_t* count, void** array, uint32_t elemSize, uint32_t header, uint32_t trailer,
                    int type, const QZEBffSelection& selection, const void* bytes, uint32_t length);
    bool pasteItemsFromClipboard(uint32_t* count, void** array, uint32_t elemSize, uint32_t header,
                                 uint32_t trailer, int type, const QZEBffSelection& selection,
                                 QZEBClipboard* clipboard, unsigned entry);

protected:
    // Writes the row count into the table's header value (countPath relative
    // to the table node, e.g. "Header/numRanges") through the font main node,
    // when path is the list's own path.
    void writeCountIfOwn(const char* path, const char* countPath);
    // The table node this list belongs to (nearest QZEBffOTFTabNode above).
    QZEBffNode* tableNode();
};
