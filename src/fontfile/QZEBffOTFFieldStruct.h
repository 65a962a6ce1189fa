// A table structure described by a field list (QZEBffOTFField.h): load shows
// one value per present field, store moves the written-back fields into the
// record. Most table structures are this class with their own field list:
//
//   new QZEBffOTFFieldStruct(tableNode, "Struct", kFields.data(), kFields.size(), head, 0);
//
// A subclass may override load or store to add rules around the fields
// (call the base for the fields).
#pragma once

#include "fontfile/QZEBffOTFField.h"
#include "fontfile/QZEBffOTFTabStruct.h"

#include <cstddef>

class QZEBffOTFFieldStruct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffOTFFieldStruct(QZEBffNode* parent, const char* name, const QZEBffField* fields, size_t count,
                         void* record, int access = 0);

    void load() override;
    void store() override;
    void setIntern(void* record) override;
    void* intern() override { return record_; }

    const QZEBffField* fields() const { return fields_; }
    size_t fieldCount() const { return count_; }

private:
    const QZEBffField* fields_;
    size_t count_;
    void* record_ = nullptr;
};
