// A counted float array of a CFF dictionary ("FontMatrix", "BlueValues", the
// other blue zones and the stem snaps) as a list of rows with one editable
// "Value". The rows are the elements in use; none can be added or removed.
// Every such array is a 32-bit count followed by its floats; the capacity
// comes from the array type the list is bound to.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

#include <cstdint>

class QZEBffValue;

class QZEBffCffFloatArray : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    // A null array gives an empty list.
    template <class Array>
    QZEBffCffFloatArray(Array* array, QZEBffNode* parent, const char* name, int access = 0)
        : QZEBffCffFloatArray(parent, name, access)
    {
        bind(array);
    }
    // Unbound, for a place whose array is chosen later (bind).
    QZEBffCffFloatArray(QZEBffNode* parent, const char* name, int access = 0);

    template <class Array>
    void bind(Array* array)
    {
        capacity_ = int32_t(sizeof(Array::array) / sizeof(float));
        setIntern(array);
    }

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    // Binds an array of the capacity last bound.
    void setIntern(void* record) override;
    void* intern() override;

private:
    unsigned usedCount() const;
    float* values() const;

    int32_t* array_ = nullptr;  // the count word; the floats follow it
    int32_t capacity_ = 0;
    QZEBffValue* value_ = nullptr;
};
