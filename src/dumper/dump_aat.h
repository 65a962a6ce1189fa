// Building blocks of the extended layout tables ('mort', 'just', 'lcar',
// 'opbd', 'prop', 'feat'): the lookup table, the finite-state table and the
// feature type/setting names, with their decoders and printers.
//
// Decoders read through SfntCursor and refuse (7006) any count or offset that
// reaches past the table; printers write into the listing's open dump file
// and never flush.
#pragma once

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_cursor.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

// One unit of a binary-searched lookup table, as decoded. Formats 2 and 4:
// lastGlyph, firstGlyph, value (format 4: the segment's offset word, `extra`
// the further word of an 8-byte unit). Format 6: glyph in `lastGlyph`, value.
// `hasValue` is false for a unit size without a value form.
struct AatLookupUnit {
    uint16_t lastGlyph = 0;
    uint16_t firstGlyph = 0;
    uint32_t value = 0;
    uint16_t extra = 0;
    bool hasValue = false;
};

// A decoded lookup table: header words (format 0: the values; formats 2, 4,
// 6: unitSize, nUnits, searchRange, entrySelector, rangeShift; format 8:
// firstGlyph, glyphCount and the values) and the units of formats 2, 4, 6.
struct AatLookupTable {
    uint16_t format = 0;
    std::vector<uint16_t> header;
    std::vector<AatLookupUnit> units;
    uint16_t unitSize = 0;
    uint16_t unitCount = 0;

    uint16_t word(size_t i) const { return i < header.size() ? header[i] : 0; }
};

// Decodes the lookup table at the cursor, which stands just after the
// format word, and moves the cursor past it. 0 or 7006.
DumpResult ExtIntLookupTable(SfntCursor& cursor, uint16_t format, uint16_t count, AatLookupTable* table);

// Value of entry i (format 0: header word i; format 6 with unit size 4 or 6:
// the unit's value). Any other case leaves *value unchanged. Always 0.
DumpResult lookupTableValue(uint16_t i, const AatLookupTable& table, uint32_t* value);

// A finite-state table: header, class subtable, state array and entries.
struct StateEntry {
    uint16_t newState = 0;
    uint16_t flags = 0;
};

struct StateTable {
    uint16_t stateSize = 0;
    uint16_t classTable = 0;
    uint16_t stateArray = 0;
    uint16_t entryTable = 0;
    bool hasClasses = false;
    uint16_t firstGlyph = 0;
    uint16_t nGlyphs = 0;
    std::vector<uint8_t> classes;
    std::vector<uint8_t> states;        // numStates rows of stateSize bytes
    std::vector<StateEntry> entries;
};

// The class array of a state table ('mort' and 'kern' format 1): the legend of
// the stateSize class codes, then count classes ten to a row, each row
// labelled by its first glyph; classAt(k) gives class k.
template <typename ClassAt>
void dumpStateClassArray(DumpFile& out, int stateSize, int firstGlyph, int64_t count, ClassAt classAt)
{
    out.line("   ClassArray");
    out.line("   ----------");
    out.blank();
    out.line("   Class Code Description:");
    out.line("   -----------------------");
    out.line("   0 =        End of text");
    out.line("   1 =        Out of bounds");
    out.line("   2 =        Deleted");
    out.line("   3 =        End of line");
    out.linef("   4 -> %3d = Defined by font developer", stateSize - 1);
    out.blank();
    out.line("   Glyph:                Class Code:");
    out.line("   ---------------------------------");
    out.blank();
    out.piecef("   %5d:", firstGlyph);
    for (int64_t k = 0; k < count; ++k) {
        out.piecef("%4d  ", classAt(k));
        if (k % 10 == 9) {
            out.endLine();
            out.piecef("   %5d:", static_cast<int>(firstGlyph + k + 1));
        }
    }
    out.blank(3);
}

// Number of state rows and of entries, as the decoder and printer count them.
uint16_t stateTableNumStates(const StateTable& table, uint16_t endOffset);
uint16_t stateTableLength(const StateTable& table, uint16_t endOffset);

// Decodes the state table whose first byte is the cursor's position; the
// cursor does not move. endOffset ends the entry subtable. 0 or 7006 (a
// state array with a zero state size included).
DumpResult ExtIntStateTable(const SfntCursor& cursor, StateTable* table, uint32_t tag, uint16_t endOffset);

// Lookup table printer: writes into the open file `stream`, or opens the
// dump path itself when stream is null (then 10 or 40 can result).
DumpResult dumpLookupTable(DumpFile* stream, const char* dumpPath, const AatLookupTable& table, uint16_t count);

// The binary search header of a lookup table (formats 2, 4 and 6) under the
// given title and underline, with a blank line after it.
void dumpBinarySearchHeader(DumpFile& out, const char* title, const char* underline, const AatLookupTable& table);

// The lines that dumpLookupTable and the 'mort' printer share: the title,
// the format 0 values, the binary search header, the unsupported-format line
// (the 'mort' printer lists format 8 in its place) and the format 2 and 4
// segments. The format 6 entries and the closing lines are the caller's.
void dumpLookupCommon(DumpFile& out, const AatLookupTable& table, uint16_t count, bool mort);
// Value column of a format 6 unit, repeating `previous` for a unit size
// without a value form.
int32_t lookupUnitValue(const AatLookupTable& table, size_t i, int32_t previous);
// Opens the dump path when the printer was given no stream.
class LookupStream {
public:
    LookupStream(DumpFile* stream, const char* dumpPath);
    bool ok() const { return out_ != nullptr; }
    DumpFile& out() { return *out_; }
    DumpResult finish();
private:
    DumpFile own_;
    DumpFile* out_ = nullptr;
};

DumpResult dumpStateTable(DumpFile& out, const char* dumpPath, const StateTable& table, uint32_t tag,
                          uint16_t endOffset);

void dumpFeatureTypeSetting(DumpFile& out, uint16_t type, uint16_t setting);

// Bounds what a decoder reads through shared offsets: records that all point
// at one block would otherwise decode that block again and again, far beyond
// the table's size. A sound table reads each byte about once; the budget
// allows sixteen times the table length.
class DecodeBudget {
public:
    explicit DecodeBudget(uint64_t tableLength) : left_(16 * tableLength + 4096) {}
    bool take(uint64_t bytes)
    {
        if (bytes > left_)
            return false;
        left_ -= bytes;
        return true;
    }

private:
    uint64_t left_;
};

// The decoders' common frame: the record is allocated first and stored in
// the out pointer (7002 when that fails), then `decode` fills it from a
// cursor over the table; running out of memory on the way gives 7002 with
// the partial record left for the free routine.
template <class Table>
DumpResult dumpDecodeRecord(const uint8_t* bytes, uint32_t length, Table** table,
                            DumpResult (*decode)(const SfntCursor&, Table&))
{
    *table = new (std::nothrow) Table;
    if (!*table)
        return DUMP_ERR_MEMORY;
    try {
        return decode(SfntCursor(bytes, length), **table);
    } catch (const std::bad_alloc&) {
        return DUMP_ERR_MEMORY;
    }
}

// Frees a decoded record and clears the pointer; null is left alone.
template <class Table>
void dumpFreeRecord(Table** table)
{
    if (!table)
        return;
    delete *table;
    *table = nullptr;
}

// The course every extended-table listing follows: find the table (missing:
// its code, the file untouched), decode it (a failure frees the partial
// record and passes its code on), open the dump file without flushing (10),
// let `list` write the lines, free the record and close the file (40).
template <class Table, class List>
DumpResult dumpDecodedTable(SfntFont* font, const char* dumpPath, uint32_t tag, DumpResult missing,
                            DumpResult (*decode)(const uint8_t*, uint32_t, Table**), void (*release)(Table**),
                            List list)
{
    return dumpListTable(font, dumpPath, tag, missing, decode, release, false, list);
}
