// The 'kern' header: the table version and the subtable count, shown only
// (the count follows the subtable list, which keeps it in the record).
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"

struct SfntKern;

class QZEBffKernHeaderStruct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffKernHeaderStruct(SfntKern* kern, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override {}
    void setIntern(void* record) override;
    void* intern() override { return kern_; }

private:
    SfntKern* kern_ = nullptr;
};
