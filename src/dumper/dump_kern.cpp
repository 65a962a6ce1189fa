/*
 * Lists a font's 'kern' table as text. The entry point finds the table, has it decoded, opens the
 * dump and prints the table header, then walks the subtables. Each subtable header is followed by
 * a body chosen by its format: glyph pairs for format 0, a state machine with its classes, states,
 * entries and values for format 1, and a single notice for the rest. The offsets inside a format 1
 * body come straight from the font, so its reads go through a bounded view that yields 0 outside
 * the body.
 */
#include "dumper/dump_kern.h"

#include "dumper/dump_aat.h"

#include "sfnt/sfnt_kern.h"
#include "sfnt/sfnt_records.h"

#include <cstring>
#include <string>

namespace {

// Bounded reads of a decoded subtable body: words are native at their byte
// offsets; anything outside the body reads as 0.
struct Body {
    // Borrowed from the subtable, so a Body must not outlive the decoded table. It may be null
    // while size is 0, because then no read gets as far as the pointer.
    const uint8_t* data;
    uint32_t size;
    uint16_t word(int64_t at) const
    {
        // The offset is 64-bit, so adding 2 to one built from font values cannot wrap past the
        // check. With a size of 10, word(8) is the last full word and word(9) gives 0.
        if (at < 0 || at + 2 > int64_t(size))
            return 0;
        // Copied instead of read through a cast pointer, since the offset may be odd and a
        // misaligned 16-bit load is undefined.
        uint16_t w;
        std::memcpy(&w, data + at, 2);
        return w;
    }
    uint8_t byte(int64_t at) const { return at >= 0 && at < int64_t(size) ? data[at] : 0; }
};

// The codec reads a format-0 body by its nPairs (within the table), not by
// the subtable length, whose 16-bit field wraps for large pair lists; so the
// decoded header and pairs are listed whatever that length says.
void listPairs(DumpFile& out, SfntKernSubtable& sub)
{
    out.line("   Kerning pairs subtable (Format 0)");
    out.line("   ---------------------------------");
    out.blank();
    const SfntKernFormat0* h = sub.data ? SfntKernFormat0Header(&sub) : nullptr;
    // Without a decoded header the zero header is printed, so the headings still appear and NPairs
    // shows 0.
    const SfntKernFormat0 empty{};
    if (!h)
        h = &empty;
    out.linef("   NPairs:         %6d", int(h->nPairs));
    out.linef("   SearchRange:    %6d", int(h->searchRange));
    out.linef("   EntrySelector:  %6d", int(h->entrySelector));
    out.linef("   RangeShift:     %6d", int(h->rangeShift));
    out.blank();
    out.line("   pair:  left Index:  right Index:  value:");
    out.line("   ----------------------------------------");
    // Pairs are fetched only behind a real header; for the zero header the loop below ends at
    // once.
    const SfntKernPair* pairs = h != &empty ? SfntKernPairs(&sub) : nullptr;
    for (uint32_t j = 0; pairs && j < h->nPairs; ++j)
        out.linef("%6d     %6d     %6d        %6d", static_cast<int>(j), int(pairs[j].left), int(pairs[j].right),
                  int(pairs[j].value));
    out.blank(2);
}

const char* stateName(int s)
{
    switch (s) {
    case 0: return "start of text state";
    case 1: return "start of line state";
    case 2: return "in-word state";
    default: return "vendor specific";
    }
}

// Values ten to a row behind "   %5d:" labels; a new label only when more
// values follow. The caller ends the last row.
void byteRows(DumpFile& out, const Body& b, int64_t from, int count)
{
    out.piecef("   %5d:", 0);
    for (int k = 0; k < count; ++k) {
        out.piecef("%4d  ", int(b.byte(from + k)));
        // A count of 12 gets the labels 0 and 10. A count of exactly 10 gets only 0, because the
        // second test holds back a label with no value behind it.
        if (k % 10 == 9 && k + 1 < count) {
            out.endLine();
            out.piecef("   %5d:", k + 1);
        }
    }
}

void listStateTable(DumpFile& out, const Body& b, uint32_t headerLength, uint32_t length)
{
    // Taken as signed: a size with the top bit set turns negative and then counts as no states
    // below.
    const int stateSize = static_cast<int16_t>(b.word(0));
    const int classTable = b.word(2), stateArray = b.word(4), entryTable = b.word(6), valueTable = b.word(8);
    out.line("   State subtable (Format 1) (Offset = 16)");
    out.line("   ---------------------------------------");
    out.blank();
    out.line("   StateHeader:");
    out.line("   ------------");
    out.blank();
    out.linef("   StateSize:   %6d", stateSize);
    out.linef("   ClassTable:  %6d", classTable);
    out.linef("   StateArray:  %6d", stateArray);
    out.linef("   EntryTable:  %6d", entryTable);
    out.blank();
    out.linef("   ValueTable:  %6d", valueTable);
    out.blank();

    // The five header words fill bytes 0 to 9, the two class words here bytes 10 to 13, and the
    // class bytes start at 14, one per glyph from firstGlyph on.
    const int firstGlyph = static_cast<int16_t>(b.word(10));
    const int nGlyphs = static_cast<int16_t>(b.word(12));
    out.line("   Class Subtable");
    out.line("   --------------");
    out.blank();
    out.linef("   FirstGlyph:  %6d", firstGlyph);
    out.linef("   NGlyphs:     %6d", nGlyphs);
    out.blank();
    dumpStateClassArray(out, stateSize, firstGlyph, nGlyphs, [&](int64_t k) { return int(b.byte(14 + k)); });

    // A state size of 0 gives no states (the count would be undefined).
    const int states = stateSize > 0 ? (entryTable - stateArray) / stateSize : 0;
    // With stateArray 20, entryTable 44 and a state size of 6 there are four states; a remainder
    // shorter than a row is dropped. An entry table that lies before the state array gives no
    // positive count, so nothing is listed.
    if (states > 0) {
        out.line("   StateArray");
        out.line("   ----------");
        out.blank();
    }
    for (int s = 0; s < states; ++s) {
        const int offset = stateArray + stateSize * s;
        out.linef("   %3d. State (%s)\t(Offset = %6d)", s, stateName(s), offset);
        out.line("   ----------");
        out.blank();
        byteRows(out, b, offset, stateSize);
        out.blank(3);
    }

    out.line("   Entry Subtable");
    out.line("   --------------");
    out.blank();
    out.line("   Entry:    Offset:    Action (hex):      Description:");
    out.line("   ----------------------------------------------------");
    out.blank();
    // An entry is two words, the new state and the flags, and the entries run up to the value
    // table: entryTable 44 and valueTable 56 give three.
    const int entries = valueTable > entryTable ? (valueTable - entryTable) / 4 : 0;
    for (int e = 0; e < entries; ++e) {
        const uint16_t newState = b.word(entryTable + 4 * e);
        const uint16_t flags = b.word(entryTable + 4 * e + 2);
        std::string description;
        if (flags == 0) {
            description = "- No action";
        } else {
            // The top two bits are switches and the low 14 bits an offset, so 0xC02C prints both
            // remarks and then offset 44. The line break and spaces after a remark put the next
            // one under the description column.
            if (flags & 0x8000)
                description += "- Push this glyph onto the kerning stack\n" + std::string(39, ' ');
            if (flags & 0x4000)
                description += "- Don't advance to the next glyph before going to the new state\n" + std::string(38, ' ');
            description += "- Offset from start of state table = " + std::to_string(flags & 0x3FFF);
        }
        out.linef("   %6d    %6d        %6x      %s", e, int(newState), unsigned(flags), description.c_str());
    }
    out.blank(3);

    // What the subtable length leaves after its own header and the value table's offset is values
    // of two bytes each: length 100, header 8 and offset 80 leave 12 bytes, or six values. Signed
    // 64-bit arithmetic lets a length that is too short go negative and list none.
    const int64_t valueBytes = int64_t(length) - headerLength - valueTable;
    const int64_t values = valueBytes > 0 ? valueBytes / 2 : 0;
    if (values > 0) {
        out.linef("   Value Table (Offset = %d)", valueTable);
        out.line("   -----------");
        out.blank();
        out.line("   action:    value (hex):    value (dec):");
        out.line("   ---------------------------------------");
        out.blank();
        for (int64_t k = 0; k < values; ++k) {
            const uint16_t v = b.word(valueTable + 2 * k);
            out.linef("   %6d       %6x             %6d", static_cast<int>(k), unsigned(v), int(static_cast<int16_t>(v)));
        }
    }
}

} // namespace

DumpResult dumpKernTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('k', 'e', 'r', 'n'));
    if (!entry)
        return DUMP_NO_KERN;
    SfntKernHolder kern;
    // Finding and decoding come before the open, so a font without the table, or with one that
    // fails to decode, returns its code before the dump path is touched.
    const DumpResult rc = SfntExtIntKern(entry->data, entry->length, kern.out());
    if (rc != DUMP_OK)
        return rc;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   ******** 'kern' - kerning table ********");
    out.offsetLength(entry);
    out.line("   Kerning table header");
    out.line("   --------------------");
    out.blank();
    out.linef("   Version:  %6d", int(kern->version));
    out.linef("   NTables:  %6d", static_cast<int>(kern->nTables));
    out.blank();
    // Size of the header in front of each subtable body: three words in version 0, eight bytes
    // otherwise, where a tuple index is also present. It is needed to find where the format 1
    // values end.
    const uint32_t headerLength = kern->version == 0 ? 6 : 8;
    for (uint32_t i = 0; kern->subtables && i < kern->nTables; ++i) {
        SfntKernSubtable& sub = kern->subtables[i];
        out.linef("   %3d. Kerning Subtable:", static_cast<int>(i + 1));
        out.line("   ----------------------");
        out.blank();
        out.line("   Kerning table subtable header");
        out.line("   -----------------------------");
        out.blank();
        out.linef("   Format:         %6d", int(sub.format));
        out.linef("   Version:        %6d", int(sub.version));
        out.linef("   Length:         %6d", static_cast<int>(sub.length));
        out.linef("   Coverage (hex): %6x", unsigned(sub.coverage));
        if (kern->version != 0)
            out.linef("   TupleIndex:     %6d", int(sub.tupleIndex));
        out.blank();
        // A subtable without data gets a body size of 0, so a format 1 listing reads zeros and
        // never follows the null pointer.
        const uint32_t bodySize = sub.data ? SfntKernSubtableDataLength(&sub, kern->version) : 0;
        if (sub.format == 0)
            listPairs(out, sub);
        else if (sub.format == 1)
            listStateTable(out, Body{sub.data, bodySize}, headerLength, sub.length);
        else
            out.linef("   Kerning Table Format %d not implemented yet", int(sub.format));
    }
    return out.close();
}
