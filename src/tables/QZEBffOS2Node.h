// The 'OS/2' table node ("OS2"): one structure; the table may be removed. A
// table of a version above the last one the codec encodes whole would lose
// its later fields on re-encoding: its bytes are kept as read and written
// back unchanged (its structure is read-only).
#pragma once

#include "tables/QZEBffStructTableNode.h"

#include <QByteArray>

class QZEBffOS2Node : public QZEBffStructTableNode
{
    Q_OBJECT

public:
    QZEBffOS2Node(QZEBffNode* parent, const char* name = "OS2", int access = 0);

    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;

protected:
    const QMetaObject* structClass() const override;
    QZEBffOTFTabStruct* createStruct(void* record) override;

private:
    QByteArray asRead_;
};
