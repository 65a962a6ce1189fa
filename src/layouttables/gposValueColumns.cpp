/*
 * Maps the eight low bits of a ValueFormat to child columns and to the fields of a ValueRecord,
 * with the bit number as the index shared by names, fields and Columns arrays. syncColumns makes
 * the children match the format, findColumns collects their pointers, and load and store move one
 * record through them. Since syncColumns deletes children, pointers collected before it must be
 * collected again.
 */
#include "layouttables/gposValueColumns.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"

namespace gposvalues {

namespace {

const char* const kNames[kFieldCount] = {"XPlc", "YPlc", "XAdv", "YAdv", "XPlcDev", "YPlcDev", "XAdvDev", "YAdvDev"};

// The first four fields are signed distances, the last four offsets.
bool isDevice(int bit)
{
    return bit >= 4;
}

int16_t& field(ValueRecord& r, int bit)
{
    // Same order as kNames; bit must be 0 to 7, as nothing here checks it.
    int16_t* fields[kFieldCount] = {&r.XPlacement, &r.YPlacement, &r.XAdvance,   &r.YAdvance,
                                    &r.XPlaDevice, &r.YPlaDevice, &r.XAdvDevice, &r.YAdvDevice};
    return *fields[bit];
}

} // namespace

QByteArray columnName(int bit, const char* suffix)
{
    return QByteArray(kNames[bit]) + suffix;
}

void appendNames(QList<QByteArray>& names, uint16_t valueFormat, const char* suffix)
{
    for (int bit = 0; bit < kFieldCount; ++bit)
        if (valueFormat & (1u << bit))
            names.append(columnName(bit, suffix));
}

void syncColumns(QZEBffNode* list, uint16_t valueFormat, const char* suffix)
{
    for (int bit = 0; bit < kFieldCount; ++bit) {
        const QByteArray name = columnName(bit, suffix);
        QZEBffValue* existing = list->valueChild(name.constData());
        // With format 0x0005 bits 0 and 2 are set: XPlc and XAdv are kept or made, the other six
        // deleted.
        if (!(valueFormat & (1u << bit))) {
            delete existing;
            continue;
        }
        if (existing)
            continue;
        if (isDevice(bit))
            new QZEBffValue(list, 10, 0, true, name.constData(), QZEBffNode::AccessRead);
        else
            new QZEBffValue(list, 6, 0, false, name.constData(), QZEBffNode::AccessWrite);
    }
}

void keyColumn(QZEBffNode* list, const char* name)
{
    if (!list->valueChild(name))
        new QZEBffValue(list, 10, 0, false, name, QZEBffNode::AccessRead);
}

void findColumns(QZEBffNode* list, const char* suffix, Columns& columns)
{
    for (int bit = 0; bit < kFieldCount; ++bit)
        columns[bit] = list->valueChild(columnName(bit, suffix).constData());
}

void load(const Columns& columns, const ValueRecord& record)
{
    ValueRecord r = record;
    // Device offsets are widened without a sign: 0x8010 shows as 32784, not as a negative number.
    for (int bit = 0; bit < kFieldCount; ++bit)
        if (QZEBffValue* v = columns[bit])
            v->setInteger(isDevice(bit) ? int(uint16_t(field(r, bit))) : int(field(r, bit)));
}

void store(const Columns& columns, ValueRecord& record)
{
    // Stops before bit 4, so the device offsets in record stay as they were.
    for (int bit = 0; bit < 4; ++bit)
        if (QZEBffValue* v = columns[bit])
            QZEBff::moveValue(&field(record, bit), v, 2);
}

void setEditable(const Columns& columns, bool editable)
{
    for (int bit = 0; bit < 4; ++bit)
        if (QZEBffValue* v = columns[bit])
            v->setAccessMask(editable ? QZEBffNode::AccessWrite : QZEBffNode::AccessRead);
}

} // namespace gposvalues
