// The 'BASE' table: a read form that mirrors the table with its offsets
// (BaseTable, used by the dumper and the feature export) and the editable
// record (SfntBase) whose lists the table nodes edit as nested arrays.
// Writing goes through the offset buffer.
#pragma once

#include "sfnt/dynarray.h"
#include "sfnt/sfnt_layout.h"

#include <cstdint>

// A BaseCoord of the record. Items is a list of 4-byte items that travels
// with its coordinate; the codec uses it to carry the device table of a
// format-3 coordinate: one item per ppem size, (size << 16) | (uint16_t)delta.
struct SfntBaseCoord {
    uint16_t BaseCoordFormat; // 0: none, else 1, 2 or 3
    int16_t Coordinate;
    uint16_t ReferenceGlyph;  // format 2
    uint16_t BaseCoordPoint;  // format 2
    uint16_t ItemCount;
    uint32_t* Items;
};

struct SfntBaseValue {
    uint32_t BaselineTag;
    SfntBaseCoord Coord;
};

struct SfntBaseMinMax {
    uint32_t BaseLangSysTag;  // 0: the script's default extents
    uint32_t FeatureTableTag; // 0: the extents themselves
    SfntBaseCoord Min;
    SfntBaseCoord Max;
};

struct SfntBaseScript {
    uint32_t BaseScriptTag;
    uint32_t DefaultBaselineTag;
    uint16_t BaseValueCount;
    SfntBaseValue* BaseValues;
    uint16_t MinMaxCount;
    SfntBaseMinMax* MinMax;
};

struct SfntBaseAxis {
    uint16_t ScriptCount;
    SfntBaseScript* Scripts;
};

struct SfntBase {
    uint32_t Version;
    SfntBaseAxis HorizAxis;
    SfntBaseAxis VertAxis;
};

// A common tag order of an axis.
struct SfntBaseTagList {
    uint16_t Count;
    uint32_t* Tags;
};

// Read form.
struct BaseCoordTable {
    uint16_t Offset;
    uint16_t BaseCoordFormat; // 0 when the offset is 0
    int16_t Coordinate;
    uint16_t ReferenceGlyph;
    uint16_t BaseCoordPoint;
    uint16_t DeviceTableOffset; // format 3, from the BaseCoord
    DeviceTable Device;         // format 3 with a non-zero offset
};
typedef BaseCoordTable BaseCoord;

struct FeatMinMaxRecord {
    uint32_t FeatureTableTag;
    BaseCoordTable MinCoord;
    BaseCoordTable MaxCoord;
};

struct BaseMinMaxTable {
    BaseCoordTable MinCoord;
    BaseCoordTable MaxCoord;
    uint16_t FeatMinMaxCount;
    FeatMinMaxRecord* FeatMinMaxRecords;
};

struct BaseLangSysRecord {
    uint32_t BaseLangSysTag;
    uint16_t MinMaxOffset; // from the BaseScript table
    BaseMinMaxTable MinMax;
};

struct BaseScriptTable {
    uint16_t BaseValuesOffset;
    uint16_t DefaultIndex;
    uint16_t BaseCoordCount;
    BaseCoordTable* BaseCoords;
    uint16_t DefaultMinMaxOffset;
    BaseMinMaxTable DefaultMinMax;
    uint16_t BaseLangSysCount;
    BaseLangSysRecord* BaseLangSysRecords;
};

struct BaseScriptRecord {
    uint32_t BaseScriptTag;
    uint16_t BaseScriptOffset; // from the BaseScriptList
    BaseScriptTable Script;
};

struct BaseAxisTable {
    uint16_t BaseTagListOffset;
    uint16_t BaseScriptListOffset;
    uint16_t BaseTagCount;
    uint32_t* BaselineTags;
    uint16_t BaseScriptCount;
    BaseScriptRecord* BaseScriptRecords;
};

struct BaseTable {
    uint32_t Version;
    uint16_t HorizAxisOffset;
    uint16_t VertAxisOffset;
    BaseAxisTable HorizAxis;
    BaseAxisTable VertAxis;
};

SfntResult fillBaseTable(const uint8_t* bytes, uint32_t length, BaseTable** base);
void freeBaseTable(BaseTable** base);

SfntResult SfntExtIntBase(const uint8_t* bytes, uint32_t length, SfntBase** base);
SfntResult SfntIntExtBase(const SfntBase* base, uint8_t** bytes, uint32_t* length);
void SfntFreeBase(SfntBase** base);

// Orders one script's baseline values after a tag list, or after the tag
// list of the axis when none is given.
SfntResult SfntBaseAlignToTagList(SfntBaseScript* script, const SfntBaseAxis* axis, const SfntBaseTagList* tags);
SfntResult SfntBaseAlignAxisScripts(SfntBaseAxis* axis);
// The sorted tag list of an axis (every default baseline and baseline tag).
SfntResult SfntBaseAxisTagList(const SfntBaseAxis* axis, SfntBaseTagList* tags);
void SfntBaseTagListFree(SfntBaseTagList* tags);

// Nested-array accessors: an axis (child 0: its scripts), a script (child 0:
// BaseValues, child 1: MinMax), a baseline value (child 0: its items), an
// extent (child 0: min items, child 1: max items).
DynArray* SfntBaseScriptListAccessor(void* holder, int index, DynArray* descriptor, int mode);
DynArray* SfntBaseValueListAccessor(void* holder, int index, DynArray* descriptor, int mode);
DynArray* SfntBaseMinMaxListAccessor(void* holder, int index, DynArray* descriptor, int mode);
