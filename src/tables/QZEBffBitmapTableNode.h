// Base of the nodes of the embedded bitmap tables, 'EBLC'/'bloc' and
// 'EBDT'/'bdat': the table's bytes are kept as read and saved unchanged
// (QZEBffOTFExtTable: the decoded record is never encoded), the decoded
// record serves the font (QZEBffOTFBitmapRecords), and each load rebinds the
// children that show the record.
#pragma once

#include "fontfile/QZEBffOTFBitmapRecords.h"
#include "fontfile/QZEBffOTFExtTable.h"
#include "fontfile/namedChild.h"

class QZEBffBitmapTableNode : public QZEBffOTFExtTable, public QZEBffOTFBitmapRecords
{
    Q_OBJECT

public:
    // Decodes the bytes first when there is no record yet.
    void load() override;

protected:
    QZEBffBitmapTableNode(QZEBffNode* parent, const char* name, int access);

    // Binds the children to the decoded record; load calls it only while
    // there is one.
    virtual void bindChildren() = 0;

    // The child of that name and class rebound to record, or a new one.
    template <class Child, class Record>
    void bindChild(const char* name, Record* record)
    {
        namedchild::rebind<Child>(this, name, record, [&] { return new Child(record, this); });
    }

private:
    bool decoded() { return bitmapLocation() || bitmapData(); }
};
