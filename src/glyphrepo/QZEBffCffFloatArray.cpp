#include "glyphrepo/QZEBffCffFloatArray.h"

#include "cff/cff_records.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/namedChild.h"
#include "glyphrepo/cffDictRows.h"

// Every counted float array of the records has its floats right after the
// count word: one view serves them all.
static_assert(offsetof(CffFloatArray6, array) == sizeof(int32_t));
static_assert(offsetof(CffFloatArray10, array) == sizeof(int32_t));
static_assert(offsetof(CffFloatArray12, array) == sizeof(int32_t));
static_assert(offsetof(CffFloatArray14, array) == sizeof(int32_t));

QZEBffCffFloatArray::QZEBffCffFloatArray(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabList(parent, name, access)
{
    elementNameList << QByteArray("Value");
    setIntern(nullptr);
}

void* QZEBffCffFloatArray::intern()
{
    return array_;
}

void QZEBffCffFloatArray::setIntern(void* record)
{
    array_ = static_cast<int32_t*>(record);
    setCount(usedCount());
    createFixedChildren();
}

unsigned QZEBffCffFloatArray::usedCount() const
{
    // A count the record cannot hold is read as far as the array goes.
    if (!array_ || *array_ <= 0)
        return 0;
    return unsigned(*array_ < capacity_ ? *array_ : capacity_);
}

float* QZEBffCffFloatArray::values() const
{
    return reinterpret_cast<float*>(reinterpret_cast<char*>(array_) + sizeof(int32_t));
}

void QZEBffCffFloatArray::createFixedChildren()
{
    value_ = namedchild::as<QZEBffValue>(this, "Value");
    if (!value_)
        value_ = new QZEBffValue(this, cffrows::kTypeFloat, 0.0, "Value", AccessWrite);
}

bool QZEBffCffFloatArray::loadElement(unsigned index)
{
    if (value_ && index < usedCount())
        value_->setReal(double(values()[index]));
    return true;
}

void QZEBffCffFloatArray::storeElement()
{
    if (value_ && currentElement >= 0 && unsigned(currentElement) < usedCount())
        values()[currentElement] = float(value_->real());
}
