// Table node whose decoded form is the table's bytes themselves: the node of
// every tag without a class of its own, and the base of the nodes that read
// their tables in their own way and save them as read.
#pragma once

#include "fontfile/QZEBffOTFTabNode.h"

#include <cstdint>

struct OTFRawTable {
    uint8_t* bytes;   // C heap, owned
    uint32_t length;  // unpadded table length
};

class QZEBffOTFExtTable : public QZEBffOTFTabNode
{
    Q_OBJECT

public:
    QZEBffOTFExtTable(QZEBffNode* parent, const char* name, int access);
    ~QZEBffOTFExtTable() override;

    void* intern() override { return raw; }
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    void freeIntern() override;
    bool mayHaveChildren() override;

    OTFRawTable* rawTable() const { return raw; }

protected:
    OTFRawTable* raw = nullptr;
};
