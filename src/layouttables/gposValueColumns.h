// The value-record columns of the 'GPOS' adjustment lists: one column per
// bit of a ValueFormat, in bit order, named "XPlc" ... "YAdvDev" with the
// list's suffix ("", "1" or "2"). Placements and advances are signed and
// editable; device offsets are shown in hexadecimal and never changed,
// since they lead to device tables the record holds elsewhere.
#pragma once

#include "sfnt/sfnt_layout.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

class QZEBffNode;
class QZEBffValue;

namespace gposvalues {

// Bits above 0x0080 name no field.
constexpr int kFieldCount = 8;

QByteArray columnName(int bit, const char* suffix);
// Appends the column names the format selects.
void appendNames(QList<QByteArray>& names, uint16_t valueFormat, const char* suffix);
// Creates the columns the format selects that are missing and deletes those
// it does not select; existing columns stay, so that views on them survive.
void syncColumns(QZEBffNode* list, uint16_t valueFormat, const char* suffix);
// Creates a key column ("GID", "Class1" ...) once.
void keyColumn(QZEBffNode* list, const char* name);
// The eight columns of a value record, null where absent; a list keeps them
// so that loading a row looks up no child by name.
using Columns = QZEBffValue* [kFieldCount];
void findColumns(QZEBffNode* list, const char* suffix, Columns& columns);
// Sets the present columns from record.
void load(const Columns& columns, const ValueRecord& record);
// Moves the present editable columns into record.
void store(const Columns& columns, ValueRecord& record);
// Sets the own access of the four placement and advance columns.
void setEditable(const Columns& columns, bool editable);

} // namespace gposvalues
