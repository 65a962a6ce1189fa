// Table node on a codec record whose children are bound to that record. A
// reload after the record was replaced keeps each existing child of the
// expected class and rebinds it, so open views of its values survive.
#pragma once

#include "fontfile/QZEBffOTFRecordNode.h"

struct SfntCodec;

class QZEBffRecordTableNode : public QZEBffOTFRecordNode
{
    Q_OBJECT

public:
    QZEBffRecordTableNode(QZEBffNode* parent, const char* name, int access, const SfntCodec* codec = nullptr);

protected:
    // The child of that name when it is of exactly that class, kept through
    // the running update; null otherwise (the caller makes a new one).
    QZEBffNode* keptChild(const char* name, const QMetaObject* childClass);
    // Binds every structure and list child to no record: called before the
    // record is freed, so that no child (nor a caller holding one) reaches it
    // before the next load binds them again.
    void unbindChildren();
};
