/*
 * Binds a field list to one record: load fills the values from it between prepareUpdate and
 * finishUpdate, store writes them back, and setIntern swaps the record and invalidates the
 * children.
 */
#include "fontfile/QZEBffOTFFieldStruct.h"

QZEBffOTFFieldStruct::QZEBffOTFFieldStruct(QZEBffNode* parent, const char* name, const QZEBffField* fields,
                                           size_t count, void* record, int access)
    : QZEBffOTFTabStruct(parent, name, access), fields_(fields), count_(count)
{
    setIntern(record);
}

void QZEBffOTFFieldStruct::setIntern(void* record)
{
    record_ = record;
    invalidateChildren();
}

void QZEBffOTFFieldStruct::load()
{
    prepareUpdate();
    QZEBffFields::update(this, fields_, count_, record_);
    finishUpdate();
}

void QZEBffOTFFieldStruct::store()
{
    QZEBffFields::store(this, fields_, count_, record_);
}
