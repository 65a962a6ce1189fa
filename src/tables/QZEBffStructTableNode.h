// Table node whose whole table is one record shown as a single structure
// "Struct" ('head', 'hhea', 'maxp', 'OS/2', 'PCLT', 'vhea').
// A table that fails to decode shows no children.
#pragma once

#include "tables/QZEBffRecordTableNode.h"

class QZEBffOTFTabStruct;
struct SfntCodec;

class QZEBffStructTableNode : public QZEBffRecordTableNode
{
    Q_OBJECT

public:
    QZEBffStructTableNode(QZEBffNode* parent, const char* name, int access, const SfntCodec* codec = nullptr);

    void load() override;

protected:
    // The structure class of the table: a "Struct" child of another class is
    // replaced.
    virtual const QMetaObject* structClass() const = 0;
    virtual QZEBffOTFTabStruct* createStruct(void* record) = 0;
};
