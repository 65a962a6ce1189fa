/*
 * Decodes and prints the two structures on which the extended layout listings are built, the
 * lookup table and the finite-state table, and names feature types and settings. ExtIntLookupTable
 * and ExtIntStateTable copy the font's bytes into AatLookupTable and StateTable, checking each
 * array against the cursor before reading it. The printers then work from those records alone and
 * never go back to the font data. Both halves of the state table code derive the row count through
 * stateTableNumStates, so a table has to be printed with the same endOffset it was decoded with.
 * dumpLookupCommon writes the lines shared by the lookup listings, while dumpLookupTable adds the
 * format 6 entries and the closing lines.
 */
#include "dumper/dump_aat.h"
#include "sfnt/sfnt_diagnostics.h"

#include <cstdio>

namespace {

// Indexed by feature type, 0 to 21, in step with the rows of kFeatureSettingNames: a type added to
// one table needs its row in the other and a wider range test in dumpFeatureTypeSetting. The
// strings go into the listing exactly as they are spelled here.
const char* const kFeatureTypeNames[22] = {
    "All typographic features ",
    "Ligature",
    "Cursive connection",
    "Letter Case",
    "Vertical substitution",
    "Rearrangement",
    "Number spacing",
    "Alternate forms, reserved by Apple Computer",
    "Smart swashes",
    "Diacritics",
    "Verical Position",
    "Fractions",
    "Diphthong ligatures, reserved by Apple Computer",
    "Overlapping characters",
    "Typographic extras",
    "Math extras",
    "Ornament sets",
    "Character alternatives",
    "Design complexity",
    "Style options",
    "Character shapes",
    "Number case",
};

// Settings 0.. of each feature type; the rest of the 16 are "Unknown".
const char* const kFeatureSettingNames[22][16] = {
    {"Features On", "Features Off"},
    {"Required On", "Required Off", "Common On", "Common Off", "Rare On", "Rare Off", "Logotype On",
     "Logotype Off", "Rebus On", "Rebus Off", "Diphtong On", "Diphtong Off"},
    {"None", "Partial", "Full"},
    {"UpperLower", "AllCaps", "AllLower", "SmallCaps", "InitialCaps", "InitilalCaps and SmallCaps"},
    {"On", "Off"},
    {"On", "Off"},
    {"For Columns", "Proportional"},
    {"Engraved On", "Engraved Off", "Cursive On", "Cursive Off", "Sloped On", "Sloped Off", "Chancery On",
     "Chancery Off", "BookText On", "BookText Off", "DisplayText On", "DisplayText Off", "Illuminated On",
     "Illuminated Off", "Titling On", "Titling Off"},
    {"WordInitials On", "WordInitials Off", "WordFinals On", "WordFinals Off", "LineInitials On",
     "LineInitials Off", "LineFinals On", "LineFinals Off", "NonFinals On", "NonFinals Off"},
    {"Show", "Hide", "Decompose"},
    {"Normal", "Superiors", "Inferiors", "Ordinals"},
    {"DontForm", "FormVertical", "FormDiagonal"},
    {"On", "Off"},
    {"Prevent On", "Prevent Off"},
    {"HyphensToEmDash On", "HyphensToEmDash Off", "HyphenToEnDash On", "HyphenToEnDash Off",
     "UnslashedZero On", "UnslashedZero Off", "FormInterrobang On", "FormInterrobang Off", "SmartQuotes On",
     "SmartQuotes Off"},
    {"HyphenToMinus On", "HyphenToMinus Off", "AsteriskToMultiply On", "AsteriskToMultiply Off",
     "SlashToDivide On", "SlashToDivide Off", "InequalityLigatures On", "InequalityLigatures Off",
     "Exponentiation On", "Exponentiation Off"},
    {"None", "Dingbats", "PiCharacters", "Fleurons", "DecorativeBorders", "IntlSymbols", "MathSymbols"},
    {"NoAlternates"},
    {"DesignLevel 1", "DesignLevel 2", "DesignLevel 3", "DesignLevel 4", "DesignLevel 5"},
    {"NoStyle", "DisplayText", "EngravedText", "illuminatedCaps", "titlingCaps", "TallCaps"},
    {"traditional", "simplified"},
    {"OldStyle", "Lining"},
};

// Indexed by the format word itself, so the odd formats need their "Unknown" placeholders to keep
// 2, 4, 6 and 8 in position.
const char* const kLookupFormatNames[9] = {
    "Simple array format", "Unknown", "Segment single format", "Unknown", "Segment array format",
    "Unknown", "Single Table format", "Unknown", "Trimmed array format",
};

// Format 8 has a name only for the caller that also lists its values; for the others it is
// "unknown", like every number above 8.
const char* lookupFormatName(uint16_t format, bool withTrimmed)
{
    const uint16_t last = withTrimmed ? 8 : 7;
    return format <= last ? kLookupFormatNames[format] : "unknown";
}

// These formats share one layout: five header words, then units of equal size. The decoder and the
// printer both branch on this test.
bool isBinarySearched(uint16_t format) { return format == 2 || format == 4 || format == 6; }

// Decodes one unit of unitSize bytes; fields beyond the unit stay 0.
AatLookupUnit decodeUnit(SfntCursor unit, uint16_t format, uint16_t unitSize)
{
    // The unit size alone decides which fields exist, so hasValue comes out the same for every
    // unit of one table.
    AatLookupUnit u;
    // A format 6 unit is one glyph followed by its value: sizes 3, 4 and 6 leave 1, 2 or 4 bytes
    // after the two glyph bytes. Another size keeps the glyph but has no value.
    if (format == 6) {
        u.lastGlyph = unitSize >= 2 ? unit.u16() : 0;
        switch (unitSize) {
        case 3: u.value = unit.u8(); u.hasValue = true; break;
        case 4: u.value = unit.u16(); u.hasValue = true; break;
        case 6: u.value = unit.u32(); u.hasValue = true; break;
        default: break;
        }
        return u;
    }
    // Here two glyph words come first, the last glyph before the first one, so the value forms are
    // 4 bytes plus 1, 2 or 4: sizes 5, 6 and 8. Size 6 therefore means a 16-bit value here but a
    // 32-bit one in format 6.
    u.lastGlyph = unitSize >= 2 ? unit.u16() : 0;
    u.firstGlyph = unitSize >= 4 ? unit.u16() : 0;
    switch (unitSize) {
    case 5: u.value = unit.u8(); u.hasValue = true; break;
    case 6: u.value = unit.u16(); u.hasValue = true; break;
    case 8: u.value = unit.u32(); u.hasValue = true; break;
    default: break;
    }
    return u;
}

} // namespace

DumpResult ExtIntLookupTable(SfntCursor& cursor, uint16_t format, uint16_t count, AatLookupTable* table)
{
    // The record is reset first, so it can be reused and a refused table leaves no units of an
    // earlier one behind.
    table->format = format;
    table->header.clear();
    table->units.clear();
    table->unitSize = 0;
    table->unitCount = 0;

    if (format == 0) {
        // Format 0 has no count of its own; the caller's count says how many 16-bit values follow.
        // Testing the length before the resize leaves the header empty when the table is refused.
        if (!cursor.has(uint64_t(count) * 2))
            return DUMP_ERR_BAD_DATA;
        table->header.resize(count);
        for (auto& w : table->header)
            w = cursor.u16();
        table->unitSize = 2;
        table->unitCount = count;
    } else if (isBinarySearched(format)) {
        table->header.resize(5);
        for (auto& w : table->header)
            w = cursor.u16();
        // The five reads are tested together, before two of the words are used as unit size and
        // unit count.
        if (!cursor.ok())
            return DUMP_ERR_BAD_DATA;
        table->unitSize = table->header[0];
        table->unitCount = table->header[1];
    } else if (format == 8) {
        // The two leading words stay in the header in front of the values, so value i is header
        // word i + 2. With firstGlyph 40 and glyphCount 3 the header holds five words, and word 2
        // belongs to glyph 40.
        const uint16_t firstGlyph = cursor.u16();
        const uint16_t glyphCount = cursor.u16();
        if (!cursor.has(uint64_t(glyphCount) * 2))
            return DUMP_ERR_BAD_DATA;
        table->header.reserve(size_t(glyphCount) + 2);
        table->header.push_back(firstGlyph);
        table->header.push_back(glyphCount);
        for (uint32_t i = 0; i < glyphCount; ++i)
            table->header.push_back(cursor.u16());
        table->unitSize = 2;
        table->unitCount = static_cast<uint16_t>(glyphCount + 2);
    }
    // This catches a failed read in the branches above. A format that none of them handles has
    // read nothing and ends as DUMP_OK with an empty header, which the printer reports as not
    // supported.
    if (!cursor.ok())
        return DUMP_ERR_BAD_DATA;
    if (!isBinarySearched(format))
        return DUMP_OK;

    // Format 4 stores one more segment, the 0xFFFF terminator.
    const uint32_t units = table->unitCount + (format == 4 ? 1u : 0u);
    // unitCount keeps the number from the header; only the decoded range grows by the terminator.
    // Three units of 6 bytes take 18 bytes in format 2 and 24 in format 4.
    const uint64_t bytes = uint64_t(units) * table->unitSize;
    if (!cursor.has(bytes))
        return DUMP_ERR_BAD_DATA;
    const uint64_t start = cursor.pos();
    table->units.reserve(units);
    for (uint32_t i = 0; i < units; ++i)
        table->units.push_back(decodeUnit(cursor.at(start + uint64_t(i) * table->unitSize, table->unitSize),
                                          format, table->unitSize));
    // The units were read through separate cursors, each confined to one unit, so the caller's
    // cursor has to be moved past them here, terminator included.
    cursor.seek(start + bytes);
    return DUMP_OK;
}

DumpResult lookupTableValue(uint16_t i, const AatLookupTable& table, uint32_t* value)
{
    // The index is a position in the table and no glyph is searched for: in format 6 the glyph
    // that entry i stands for is units[i].lastGlyph. Since *value can stay untouched while the
    // result is still DUMP_OK, the caller must set it beforehand.
    if (table.format == 0) {
        if (i < table.header.size())
            *value = table.header[i];
    } else if (table.format == 6) {
        const uint16_t unitSize = table.word(0);
        if ((unitSize == 4 || unitSize == 6) && i < table.units.size())
            *value = table.units[i].value;
    }
    return DUMP_OK;
}

// ---------------------------------------------------------------- state table

uint16_t stateTableNumStates(const StateTable& table, uint16_t endOffset)
{
    // Guards the division below; the decoder treats the same case as an error when a state array
    // is present.
    if (table.stateSize == 0)
        return 0;
    // The state array runs up to the entry subtable, or to endOffset when there is none. With
    // stateArray 40, entryTable 64 and stateSize 6 there are 24 / 6 = 4 rows; a partial last row
    // is dropped. The difference is kept to 16 bits, so an end before the array wraps to a large
    // number, which the decoder then tests against the bytes present.
    const uint16_t end = table.entryTable ? table.entryTable : endOffset;
    return static_cast<uint16_t>(static_cast<uint16_t>(end - table.stateArray) / table.stateSize);
}

uint16_t stateTableLength(const StateTable& table, uint16_t endOffset)
{
    // A length in bytes, rounded down to an even number: endOffset 103 and entryTable 60 give 43,
    // hence 42.
    return static_cast<uint16_t>(static_cast<uint16_t>(endOffset - table.entryTable) & ~1u);
}

DumpResult ExtIntStateTable(const SfntCursor& cursor, StateTable* table, uint32_t /*tag*/, uint16_t endOffset)
{
    // The four header offsets count from the state table's first byte, so all subtables are
    // reached through this cursor and the caller's stays where it is. The record is not cleared
    // first: an offset of 0 skips its subtable and leaves those fields as they were, so pass a
    // fresh StateTable.
    SfntCursor base = cursor.at(cursor.pos());
    table->stateSize = base.u16();
    table->classTable = base.u16();
    table->stateArray = base.u16();
    table->entryTable = base.u16();
    if (!base.ok())
        return DUMP_ERR_BAD_DATA;

    // One class byte per glyph, beginning with firstGlyph. hasClasses is set only once the bytes
    // are in, and the printer requires it.
    if (table->classTable) {
        SfntCursor c = base.at(table->classTable);
        table->firstGlyph = c.u16();
        table->nGlyphs = c.u16();
        if (!c.has(table->nGlyphs))
            return DUMP_ERR_BAD_DATA;
        table->classes.resize(table->nGlyphs);
        c.bytes(table->classes.data(), table->nGlyphs);
        table->hasClasses = true;
    }
    if (table->stateArray) {
        // Rows are stateSize bytes long: a zero size has no rows to count.
        if (table->stateSize == 0)
            return DUMP_ERR_BAD_DATA;
        // Needs entryTable, read above, because that offset normally ends the state array.
        const uint16_t numStates = stateTableNumStates(*table, endOffset);
        SfntDiagnostic("numStates: %d\n", static_cast<int>(numStates));
        const uint64_t bytes = uint64_t(numStates) * table->stateSize;
        SfntCursor s = base.at(table->stateArray);
        if (!s.has(bytes))
            return DUMP_ERR_BAD_DATA;
        table->states.resize(static_cast<size_t>(bytes));
        s.bytes(table->states.data(), bytes);
    }
    if (table->entryTable) {
        const uint16_t tableLength = stateTableLength(*table, endOffset);
        SfntDiagnostic("TableLength: %d\n", static_cast<int>(tableLength));
        // An entry is two 16-bit words, so a remainder of two bytes is left out: a length of 42
        // gives 10 entries.
        const uint32_t count = tableLength / 4u;
        SfntCursor e = base.at(table->entryTable);
        if (!e.has(uint64_t(count) * 4))
            return DUMP_ERR_BAD_DATA;
        table->entries.resize(count);
        for (auto& entry : table->entries) {
            entry.newState = e.u16();
            entry.flags = e.u16();
        }
    }
    return DUMP_OK;
}

// ---------------------------------------------------------------- printers

LookupStream::LookupStream(DumpFile* stream, const char* dumpPath)
{
    // A stream handed in is borrowed and stays the caller's to close. Otherwise own_ is opened,
    // and if that fails out_ stays null, so ok() must be tested before out() is used.
    if (stream) {
        out_ = stream;
        return;
    }
    own_.setFlush(false);
    if (own_.open(dumpPath))
        out_ = &own_;
}

DumpResult LookupStream::finish()
{
    // Only a file opened here is closed, and its close result becomes the listing's result; for a
    // borrowed stream there is nothing to report.
    if (out_ == &own_)
        return own_.close();
    return DUMP_OK;
}

void dumpLookupCommon(DumpFile& out, const AatLookupTable& table, uint16_t count, bool mort)
{
    const uint16_t format = table.format;
    out.linef("   Lookup Table Format %d ('%s')", format, lookupFormatName(format, mort));
    out.line("   ------------------------------------------------");
    out.blank();

    // count limits the format 0 listing only; the other formats take their number from the header.
    // The smaller of count and the decoded values wins, so a count above the decoded one reads
    // nothing beyond the header.
    if (format == 0) {
        out.line("   Glyph:    Value:");
        out.line("   ----------------");
        out.blank();
        for (uint32_t i = 0; i < count && i < table.header.size(); ++i)
            out.linef("   %6d    %6d", static_cast<int>(i), table.header[i]);
    } else if (isBinarySearched(format)) {
        dumpBinarySearchHeader(out, "   Binary Search Header", "   --------------------", table);
    } else if (format == 8 && mort) {
        // glyphCount is header word 1 and the values start at word 2. The number printed is the
        // position in the array, not the glyph, which would be firstGlyph + i.
        const uint16_t glyphCount = table.word(1);
        out.linef("   firstGlyph %d ", table.word(0));
        out.linef("   glyphCount %d ", glyphCount);
        for (uint32_t i = 0; i < glyphCount; ++i)
            out.linef("   Value number %6d:       %6d", static_cast<int>(i), table.word(i + 2));
        out.blank();
    } else {
        out.blank();
        out.linef("   LookupTable Format %d not supported !", format);
        out.blank();
    }

    if (format == 2 || format == 4) {
        out.line("   LastGlyph:    FirstGlyph:    Value:");
        out.line("   -----------------------------------");
        out.blank();
        // The header's unit count is used instead of units.size(), which keeps the format 4
        // terminator out of the listing: with nUnits 3 four units are decoded and three printed.
        const uint16_t nUnits = table.word(1);
        // Because one unit size applies to the whole table, a size without a value form prints 0
        // on every line.
        int32_t value = 0;
        for (uint32_t i = 0; i < nUnits && i < table.units.size(); ++i) {
            const AatLookupUnit& u = table.units[i];
            if (u.hasValue)
                value = static_cast<int32_t>(u.value);
            out.linef("   %6d         %6d       %6d", u.lastGlyph, u.firstGlyph, static_cast<int>(value));
        }
    }
}

int32_t lookupUnitValue(const AatLookupTable& table, size_t i, int32_t previous)
{
    // The index is not checked here, so the caller must keep it below units.size(). A 32-bit value
    // is shown signed, 0xFFFFFFFF as -1, whereas a 16-bit 0xFFFF stays 65535.
    const AatLookupUnit& u = table.units[i];
    return u.hasValue ? static_cast<int32_t>(u.value) : previous;
}

DumpResult dumpLookupTable(DumpFile* stream, const char* dumpPath, const AatLookupTable& table, uint16_t count)
{
    LookupStream ls(stream, dumpPath);
    if (!ls.ok())
        return DUMP_ERR_OPEN;
    DumpFile& out = ls.out();
    // Passing false for mort sends format 8 to the "not supported" line.
    dumpLookupCommon(out, table, count, false);
    if (table.format == 6) {
        out.line("   Entry:    Glyph:    Value:");
        out.line("   --------------------------");
        out.blank();
        // Format 6 units carry a single glyph, which the decoder puts in lastGlyph.
        const uint16_t nUnits = table.word(1);
        int32_t value = 0;
        for (uint32_t i = 0; i < nUnits && i < table.units.size(); ++i) {
            value = lookupUnitValue(table, i, value);
            out.linef("   %6d    %6d    %6d", static_cast<int>(i), table.units[i].lastGlyph, static_cast<int>(value));
        }
    }
    out.blank(2);
    return ls.finish();
}

namespace {

const char* stateName(uint32_t state)
{
    // Only the first three rows have fixed meanings; from row 3 on the font defines them.
    switch (state) {
    case 0: return "start of text state";
    case 1: return "start of line state";
    case 2: return "in-word state";
    default: return "vendor specific";
    }
}

} // namespace

void dumpBinarySearchHeader(DumpFile& out, const char* title, const char* underline, const AatLookupTable& table)
{
    out.line(title);
    out.line(underline);
    out.blank();
    // word() yields 0 for an absent header word, so a record with a short header still prints all
    // five lines.
    out.linef("   UnitSize:       %6d", table.word(0));
    out.linef("   NUnits:         %6d", table.word(1));
    out.linef("   SearchRange:    %6d", table.word(2));
    out.linef("   EntrySelector:  %6d", table.word(3));
    out.linef("   RangeShift:     %6d", table.word(4));
    out.blank();
}

DumpResult dumpStateTable(DumpFile& out, const char* /*dumpPath*/, const StateTable& table, uint32_t /*tag*/,
                          uint16_t endOffset)
{
    out.line("   State table header");
    out.line("   ------------------");
    out.blank();
    out.linef("   StateSize:         %6d", table.stateSize);
    out.linef("   ClassTable:        %6d", table.classTable);
    out.linef("   stateArray:        %6d", table.stateArray);
    out.linef("   entryTable:        %6d", table.entryTable);
    out.blank();

    if (table.classTable && table.hasClasses) {
        out.line("   Class subtable");
        out.line("   --------------");
        out.blank();
        out.linef("   FirstGlyph:        %6d", table.firstGlyph);
        out.linef("   NGlyphs:           %6d", table.nGlyphs);
        out.blank();
        dumpStateClassArray(out, table.stateSize, table.firstGlyph, static_cast<int64_t>(table.classes.size()),
                            [&](int64_t k) { return int(table.classes[k]); });
    }

    const uint16_t numStates = stateTableNumStates(table, endOffset);
    // The row count is computed again from endOffset, so the decoded bytes are measured against it
    // first. If they do not cover all rows, the whole state array is left out rather than read
    // past its end.
    if (table.stateArray && numStates && table.states.size() >= size_t(numStates) * table.stateSize) {
        out.line("   StateArray");
        out.line("   ----------");
        out.blank();
        for (uint32_t i = 0; i < numStates; ++i) {
            // The offset counts from the start of the state table, the same base as stateArray:
            // with stateArray 40 and stateSize 6, state 2 is at 52. This lets a reader match a row
            // with the Offset column of the entry listing.
            out.linef("   %3d. State (%s)\t(Offset = %6d)", static_cast<int>(i), stateName(i),
                      static_cast<int>(table.stateArray + table.stateSize * i));
            out.line("   ----------");
            out.blank();
            out.piecef("   %5d:", 0);
            const uint8_t* row = table.states.data() + size_t(i) * table.stateSize;
            for (uint32_t j = 0; j < table.stateSize; ++j) {
                // Cells are printed as signed bytes, so 200 appears as -56.
                out.piecef("%4d  ", static_cast<int>(static_cast<int8_t>(row[j])));
                if ((j + 1) % 10 == 0) {
                    out.endLine();
                    // A new row label is written only if cells remain: 10 classes give one line,
                    // 12 give a second one labelled 10.
                    if (j + 1 < table.stateSize)
                        out.piecef("   %5d:", static_cast<int>(j + 1));
                }
            }
            out.blank(3);
        }
    }

    if (table.entryTable) {
        out.line("   Entry Subtable");
        out.line("   --------------");
        out.blank();
        out.line("   Entry:    Offset:    Action (hex):      Description:");
        out.line("   ----------------------------------------------------");
        out.blank();
        for (size_t i = 0; i < table.entries.size(); ++i) {
            const StateEntry& e = table.entries[i];
            std::string description;
            if (e.flags == 0) {
                description = "- No action";
            } else {
                // The flag word packs two action bits above a 14-bit offset, and each set bit gets
                // a line of its own. The columns before the description take 39 characters, hence
                // the blanks after the line break. Flags 0x8014 give the push line and then offset
                // 20.
                if (e.flags & 0x8000)
                    description += "- Push this glyph onto the kerning stack\n" + std::string(39, ' ');
                if (e.flags & 0x4000)
                    description += "- Don't advance to the next glyph beforegoing to the new state\n"
                                   + std::string(38, ' ');
                description += "- Offset from start of state table = " + std::to_string(e.flags & 0x3FFF);
            }
            out.linef("   %6d    %6d        %6x      %s", static_cast<int>(i), e.newState, e.flags,
                      description.c_str());
        }
        out.blank(3);
    }
    return DUMP_OK;
}

void dumpFeatureTypeSetting(DumpFile& out, uint16_t type, uint16_t setting)
{
    const char* typeName = "Unknown";
    const char* settingName = "Unknown";
    // Both numbers must be in range before either table is read, so type 1 with setting 20 prints
    // "Unknown" twice, although type 1 has a name. Within range, an unfilled setting slot is a
    // null pointer and must be replaced before printing: type 17 with setting 1 gives "Character
    // alternatives" and "Unknown".
    if (type <= 21 && setting <= 15) {
        typeName = kFeatureTypeNames[type];
        const char* s = kFeatureSettingNames[type][setting];
        settingName = s ? s : "Unknown";
    }
    out.linef("   FeatureType:    %8d ('%s')", type, typeName);
    out.linef("   FeatureSetting: %8d ('%s')", setting, settingName);
}
