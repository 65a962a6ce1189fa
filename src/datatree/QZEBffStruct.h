// Node whose children are a fixed set of named fields (a table's "Struct"
// child, headers, records). Views recognise it by type.
#pragma once

#include "datatree/QZEBffNode.h"

class QZEBffStruct : public QZEBffNode
{
    Q_OBJECT

public:
    QZEBffStruct(QZEBffNode* parent, const char* name, int access) : QZEBffNode(parent, name, access) {}
};
