/*
 * Decodes the glyph properties table into a record and prints it. The entry point at the end hands
 * the decoder, the matching free routine and the printer to the shared table-dump helper, which
 * supplies the printer with the open file, the table entry and the decoded record. The default
 * properties go through the same bit printer as the values of the lookup entries. Single entries
 * are listed for lookup format 2 only; formats 4 and 6 show just their search header, and other
 * formats just the title line.
 */
#include "dumper/dump_prop.h"


namespace {

const uint32_t kPropTag = 0x70726F70;

// The index is the format number itself, so the array needs a text for the gaps too: 5 gives
// "Unknown" from the array, while 12 and above give the lower-case "unknown".
const char* lookupName(uint16_t format)
{
    static const char* const names[12] = {
        "Simple array format", "Unknown", "Segment single format", "Unknown", "Segment array format",
        "Unknown", "Single Table format", "Unknown", "Trimmed array format", "Indic-style rearrangement",
        "Contextual glyph substitution", "Ligature substitution",
    };
    return format < 12 ? names[format] : "unknown";
}

// The argument is a four-bit field, 0 to 15, of which 12 to 15 have no name here and list as
// "Reserved".
const char* directionName(uint32_t direction)
{
    static const char* const names[12] = {
        "Strong (left-to-right)", "Strong (right-to-left, non-Arabic)", "Arabic letters (right-to-left)",
        "European number", "European number separator", "European number terminator", "Arabic number",
        "Common number separator", "Block separator", "Segement separator", "Whitespace", "Other neutrals",
    };
    return direction < 12 ? names[direction] : "Reserved";
}

// Takes the properties apart by mask. The flag lines appear only for set bits, while the offset
// and direction lines are always written. For 0x8001 that gives the floater text, an offset of 0
// and direction class 1, "Strong (right-to-left, non-Arabic)". Bits above the low sixteen have no
// effect, so a wider lookup value can be passed as it is.
void dumpProperties(DumpFile& out, uint32_t value)
{
    if (value & 0x8000)
        out.line("   - This glyph is a floater !\n     (that is a Floating accent, vowel mark, and son on");
    if (value & 0x4000)
        out.line("   - This glyph can hang off the left edge of a horizontal line\n"
                 "     or the top edge of a vertical line !");
    if (value & 0x2000)
        out.line("   - This glyph can hang off the right edge of a horizontal line\n"
                 "     or the bottom edge of a vertical line !");
    if (value & 0x1000)
        out.line("   - This Glyph is a left-to-right bracketing glyph and its\n"
                 "     complementary glyph is a right-to-left bracket !");
    out.linef("%s %d", "   - Offset to the complementary bracketing glyph: ", static_cast<int>(value & 0x0F00));
    if (value & 0x00F0)
        out.line("   - Reserved for future properties !");
    out.linef("%s %s", "   - Glyph directionaly class:                     ", directionName(value & 0x000F));
}

void listProp(DumpFile& out, const SfntTableEntry& entry, const PropTable& prop)
{
    out.banner("   *** 'prop' - glyph properties table ****");
    out.offsetLength(&entry);
    out.line("   Glyph properties table header");
    out.line("   -----------------------------");
    out.blank();
    out.linef("   Version:             %6.4f", dumpFixed(prop.version));
    out.linef("   Format:              %6d", prop.format);
    out.linef("   Default Properties:  %6d", prop.defaultProperties);
    out.blank();
    dumpProperties(out, prop.defaultProperties);
    out.blank(2);

    if (prop.format != 0) {
        const AatLookupTable& lookup = prop.lookup;
        out.linef("   LookupTable Format %d: (%s)", prop.lookupFormat, lookupName(prop.lookupFormat));
        out.line("   ---------------------------------------------");
        out.blank();
        const uint16_t f = prop.lookupFormat;
        // These are the formats whose data opens with a binary search header; the format 2 branch
        // below takes its unit size and unit count from words 0 and 1 of that header.
        if (f == 2 || f == 4 || f == 6) {
            dumpBinarySearchHeader(out, "   Binary Search Header:", "   ---------------------", lookup);
        }
        if (f == 2) {
            const uint16_t unitSize = lookup.word(0);
            // A unit size without a value form repeats the value before it.
            uint32_t value = prop.defaultProperties;
            // The count comes from the font's data, so the loop is also bounded by the units
            // actually decoded. With a count of 10 and 4 decoded units, it lists 4.
            for (uint32_t j = 0; j < lookup.word(1) && j < lookup.units.size(); ++j) {
                const AatLookupUnit& u = lookup.units[j];
                // Only unit sizes 6 and 8 carry a value here. With another size no unit changes
                // value, so the entries show the table's default properties.
                if (unitSize == 6 || unitSize == 8)
                    value = u.value;
                out.linef("   %3d. Entry", static_cast<int>(j + 1));
                out.line("   ----------");
                out.linef("   LastGlyph:  %6d", u.lastGlyph);
                out.linef("   FirstGlyph: %6d", u.firstGlyph);
                out.linef("   Value(hex): %6x", value);
                out.blank();
                dumpProperties(out, value);
                out.blank(2);
            }
        }
    }
    out.blank(2);
}

// Works on a copy of the cursor and checks it after a group of reads instead of after each one.
// The fixed part takes 8 bytes (4 + 2 + 2), which is enough for format 0; other formats need 2
// more for the lookup format. The lookup decoder then starts right behind that word, so the read
// order must follow the table's layout.
DumpResult decodeProp(const SfntCursor& table, PropTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.format = c.u16();
    t.defaultProperties = c.u16();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    // A format 0 table ends with its default properties: it has no lookup.
    if (t.format == 0)
        return DUMP_OK;
    t.lookupFormat = c.u16();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    return ExtIntLookupTable(c, t.lookupFormat, 0, &t.lookup);
}

} // namespace

// The record handed out through table is to be released with freePropTable, the counterpart built
// on the same record helpers.
DumpResult ExtIntPropTable(const uint8_t* bytes, uint32_t length, PropTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeProp);
}

void freePropTable(PropTable** table)
{
    dumpFreeRecord(table);
}

DumpResult dumpPropTable(SfntFont* font, const char* dumpPath)
{
    return dumpDecodedTable(font, dumpPath, kPropTag, DUMP_NO_PROP, ExtIntPropTable, freePropTable,
                            [&](DumpFile& out, const SfntTableEntry& entry, const PropTable& table) {
                                listProp(out, entry, table);
                            });
}
