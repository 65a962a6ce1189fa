// A counted integer array of a CFF dictionary ("XUID") as a list of rows with
// one editable "Value". The rows are the elements in use; none can be added
// or removed.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct CffLongArray16;
class QZEBffValue;

class QZEBffCffLongArray : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    // A null array gives an empty list.
    QZEBffCffLongArray(CffLongArray16* array, QZEBffNode* parent, const char* name, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void setIntern(void* record) override;
    void* intern() override;

private:
    CffLongArray16* array_ = nullptr;
    QZEBffValue* value_ = nullptr;
};
