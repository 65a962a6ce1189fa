/*
 * Shows the used part of a counted integer array as list rows, with one Value node refilled for
 * each row and written back to the record in place.
 */
#include "glyphrepo/QZEBffCffLongArray.h"

#include "cff/cff_records.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/namedChild.h"
#include "glyphrepo/cffDictRows.h"

#include <cstdint>
#include <iterator>

namespace {
// A count the record cannot hold is read as far as the array goes.
unsigned usedCount(const CffLongArray16* array)
{
    // The sign test must precede the cast: a count of -1 would turn into a huge unsigned number
    // and yield the full capacity.
    if (!array || array->cnt <= 0)
        return 0;
    const auto capacity = unsigned(std::size(array->array));
    return unsigned(array->cnt) < capacity ? unsigned(array->cnt) : capacity;
}
} // namespace

QZEBffCffLongArray::QZEBffCffLongArray(CffLongArray16* array, QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabList(parent, name, access)
{
    elementNameList << QByteArray("Value");
    setIntern(array);
}

void* QZEBffCffLongArray::intern()
{
    return array_;
}

void QZEBffCffLongArray::setIntern(void* record)
{
    array_ = static_cast<CffLongArray16*>(record);
    setCount(usedCount(array_));
    createFixedChildren();
}

void QZEBffCffLongArray::createFixedChildren()
{
    value_ = namedchild::as<QZEBffValue>(this, "Value");
    if (!value_)
        value_ = new QZEBffValue(this, cffrows::kTypeLong, 0, false, "Value", AccessWrite);
}

bool QZEBffCffLongArray::loadElement(unsigned index)
{
    // The count is read from the record again, so a row beyond a count that has shrunk since
    // binding is left alone.
    if (value_ && index < usedCount(array_))
        value_->setInteger(array_->array[index]);
    return true;
}

void QZEBffCffLongArray::storeElement()
{
    if (value_ && currentElement >= 0 && unsigned(currentElement) < usedCount(array_))
        array_->array[currentElement] = int32_t(value_->integer());
}
