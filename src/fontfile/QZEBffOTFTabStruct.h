// Structure node bound to one record inside a table's decoded form (a table
// header, a subtable record). It never owns the record: the table node
// rebinds it with setIntern at every load.
#pragma once

#include "datatree/QZEBffStruct.h"

class QZEBffOTFTabStruct : public QZEBffStruct
{
    Q_OBJECT

public:
    QZEBffOTFTabStruct(QZEBffNode* parent, const char* name, int access);

    void dumpText(const char* fileName) override;
    bool importFrom(const QString& path, const char* format) override;
    bool exportTo(const QString& path, const char* format) override;

    virtual void setIntern(void* record) = 0;
    virtual void* intern() = 0;
};
