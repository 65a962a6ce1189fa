/*
 * Decodes and lists the 'mort' table: a header, then chains, each with a feature array and a run
 * of subtables. The decoder walks chains and subtables by their own lengths, checks each length
 * before moving on, and charges the state tables and lookups it reads to a single budget. Only
 * subtable formats 1 and 4 have their bodies decoded; for others the listing shows the header and
 * a notice. The lookup printer also asks the font for character numbers, which is why the font is
 * passed down to it.
 */
#include "dumper/dump_mort.h"

#include "dumper/dump_glyphnumbers.h"


namespace {

const uint32_t kMortTag = 0x6D6F7274;

// Indexed by the subtable format, so the order matters and index 3 needs its placeholder. Formats
// 5 to 7 are possible in the three-bit field and must be caught before indexing.
const char* const kSubtableFormatNames[5] = {
    "Indic-style rearrangement",
    "Contextual glyph substitution",
    "Ligature substitution",
    "unknown type",
    "Non-Contextual glyph substitution",
};

DumpResult decodeSubtable(const SfntCursor& table, uint64_t start, MortSubtable& sub)
{
    // Offsets here count from the start of the whole table, not from the chain, so start must
    // already include everything in front of the subtable.
    SfntCursor c = table.at(start);
    sub.length = c.u16();
    sub.coverage = c.u16();
    sub.subFeatureFlags = c.u32();
    // The low three bits of the coverage word hold the format; the two top bits are text direction
    // and glyph order, read again by the printer.
    sub.format = sub.coverage & 7;
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    const uint64_t body = start + 8;
    if (sub.format == 1) {
        // The substitution offset is the word behind the four state table header words, 8 bytes
        // into the body. It is fetched first because the state table decoder needs it as an
        // argument.
        SfntCursor s = table.at(body + 8);
        sub.substitutionOffset = s.u16();
        if (!s.ok())
            return DUMP_ERR_BAD_DATA;
        sub.hasStateTable = true;
        SfntCursor state = table.at(body);
        if (DumpResult r = ExtIntStateTable(state, &sub.stateTable, kMortTag, sub.substitutionOffset))
            return r;
        // The offset counts from the body, not from the subtable header. The cursor is checked
        // once after the loop, which covers all the words read.
        SfntCursor words = table.at(body + sub.substitutionOffset);
        for (auto& w : sub.substitution)
            w = words.u16();
        if (!words.ok())
            return DUMP_ERR_BAD_DATA;
    } else if (sub.format == 4) {
        // The lookup decoder receives the cursor already moved past the format word.
        SfntCursor l = table.at(body);
        sub.lookupFormat = l.u16();
        if (!l.ok())
            return DUMP_ERR_BAD_DATA;
        if (DumpResult r = ExtIntLookupTable(l, sub.lookupFormat, 0, &sub.lookup))
            return r;
    }
    return DUMP_OK;
}

// Bytes a subtable's state table or lookup took from the table; they may lie
// outside the subtable, and several subtables may share them.
uint64_t decodedSize(const MortSubtable& sub)
{
    // A subtable fills either the state table or the lookup, and the other part adds 0. Ten class
    // bytes, twelve state bytes and three entries come to 34. The 64-bit factor keeps the unit
    // product from wrapping.
    const StateTable& st = sub.stateTable;
    return st.classes.size() + st.states.size() + st.entries.size() * 4 + sub.lookup.header.size() * 2
         + uint64_t(sub.lookup.units.size()) * sub.lookup.unitSize;
}

DumpResult decodeMort(const SfntCursor& table, MortTable& mort)
{
    SfntCursor c = table;
    mort.version = c.s32();
    mort.nChains = c.u32();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    // A chain header takes 12 bytes and every chain moves on by its length.
    if (mort.nChains > c.remaining() / 12)
        return DUMP_ERR_BAD_DATA;
    // The count was checked against the bytes left, so this allocation is bounded by the table: 44
    // bytes leave 36 after the header, enough for at most three chains.
    mort.chains.resize(mort.nChains);
    // Shared by all chains, since subtables in different chains can point at the same bytes.
    DecodeBudget budget(table.size());
    for (MortChain& chain : mort.chains) {
        const uint64_t chainStart = c.pos();
        chain.defaultFlags = c.u32();
        chain.chainLength = c.u32();
        chain.nFeatureEntries = c.u16();
        chain.nSubtables = c.u16();
        // A feature takes 12 bytes: two words and two 32-bit masks. The check precedes the resize
        // below, so the array is never larger than the data behind it.
        if (!c.has(uint64_t(chain.nFeatureEntries) * 12))
            return DUMP_ERR_BAD_DATA;
        // Computed in 64 bits, so a huge chain length cannot wrap round to an end that looks
        // valid. For two features the length must be at least 36.
        const uint64_t chainEnd = chainStart + chain.chainLength;
        // A chain must hold its own header and end inside the table, so that
        // the chains and their subtables cannot overlap without bound.
        if (chain.chainLength < 12 + uint64_t(chain.nFeatureEntries) * 12 || chainEnd > table.size())
            return DUMP_ERR_BAD_DATA;
        chain.features.resize(chain.nFeatureEntries);
        for (MortFeature& f : chain.features) {
            f.featureType = c.u16();
            f.featureSetting = c.u16();
            f.enableFlags = c.u32();
            f.disableFlags = c.u32();
        }
        if (!c.ok())
            return DUMP_ERR_BAD_DATA;
        chain.subtables.resize(chain.nSubtables);
        uint64_t pos = c.pos();
        for (MortSubtable& sub : chain.subtables) {
            if (DumpResult r = decodeSubtable(table, pos, sub))
                return r;
            // Charged after each subtable, so decoding stops at the first one that exceeds the
            // budget instead of after the whole chain.
            if (!budget.take(decodedSize(sub)))
                return DUMP_ERR_BAD_DATA;
            // A length below 8 would not cover the subtable's own header, and 0 would decode the
            // same place again for every remaining subtable. The end may touch the chain end but
            // not pass it.
            if (sub.length < 8 || pos + sub.length > chainEnd)
                return DUMP_ERR_BAD_DATA;
            pos += sub.length;
        }
        // Moves on by the chain's stated length, which skips bytes left over behind the last
        // subtable. The subtable loop used its own position, so the cursor still stands after the
        // features here.
        c.seek(chainEnd);
    }
    return c.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
}

void listMort(DumpFile& out, const SfntTableEntry& entry, const MortTable& mort, SfntFont* font,
              const char* dumpPath)
{
    out.banner("   *** 'mort' - glyph metamorphosis     ***");
    out.offsetLength(&entry);
    out.line("   Glyph metamorphosis header");
    out.line("   --------------------------");
    out.blank();
    out.linef("   Version:          %6.4f", dumpFixed(mort.version));
    out.linef("   NChains:     %6d", static_cast<int>(mort.nChains));
    out.blank();

    for (size_t i = 0; i < mort.chains.size(); ++i) {
        const MortChain& chain = mort.chains[i];
        out.linef("   %3d. Chain", static_cast<int>(i + 1));
        out.line("   ----------------------------------------");
        out.blank();
        out.line("   Chain header");
        out.line("   ------------");
        out.blank();
        // Printed as signed decimal, so flags with the top bit set appear negative; the feature
        // masks below are in hexadecimal.
        out.linef("   DefaultFlags:    %6d", static_cast<int>(static_cast<int32_t>(chain.defaultFlags)));
        out.linef("   ChainLength:     %6d", static_cast<int>(chain.chainLength));
        out.linef("   NFeatureEntries: %6d", chain.nFeatureEntries);
        out.linef("   NSubtables:      %6d", chain.nSubtables);
        out.blank();
        out.line("   Feature array");
        out.line("   -------------");
        out.blank();
        for (size_t k = 0; k < chain.features.size(); ++k) {
            const MortFeature& f = chain.features[k];
            out.linef("   %3d. Feature", static_cast<int>(k + 1));
            out.line("   ------------");
            out.blank();
            dumpFeatureTypeSetting(out, f.featureType, f.featureSetting);
            out.linef("   EnableFlags:    %8x", f.enableFlags);
            out.linef("   DisableFlags:   %8x", f.disableFlags);
            out.blank();
        }
        for (size_t m = 0; m < chain.subtables.size(); ++m) {
            const MortSubtable& sub = chain.subtables[m];
            out.linef("   %3d. Metamorphosis subtable", static_cast<int>(m + 1));
            out.line("   ---------------------------");
            out.blank();
            out.line("   Subtable header");
            out.line("   ---------------");
            out.blank();
            out.linef("      Length:          %8d", sub.length);
            out.linef("      Coverage:        %8x", sub.coverage);
            out.linef("      SubFeatureFlags: %8x", sub.subFeatureFlags);
            out.blank();
            out.line(sub.coverage & 0x8000 ? "   - Subtable of vertical text !" : "   - Subtable of horizontal text !");
            out.line(sub.coverage & 0x4000 ? "   - Glyph array in descending order !"
                                           : "   - Glyph array in ascending order !");
            out.linef("   - Subtable Format: %d", sub.coverage & 7);
            // The field can reach 7 but the name array ends at index 4.
            out.linef("   - (%s)", sub.format <= 4 ? kSubtableFormatNames[sub.format] : "unknown");
            out.blank();
            if (sub.format == 1) {
                // The open dump is passed along so that the state table lands between the subtable
                // header and the substitution words.
                dumpStateTable(out, dumpPath, sub.stateTable, kMortTag, sub.substitutionOffset);
                out.line("   Substitution Table");
                out.line("   ------------------");
                out.blank();
                // These words were read in this order by decodeSubtable, which fails if they do
                // not fit, so they are filled in whenever the format is 1.
                out.linef("   NewState:      %6d", sub.substitution[0]);
                out.linef("   Flags:         %6x", sub.substitution[1]);
                out.linef("   MarkOffset:    %6d", sub.substitution[2]);
                out.linef("   CurrentOffset: %6d", sub.substitution[3]);
                out.blank();
            } else if (sub.format == 4) {
                dumpMortLookupTable(font, &out, dumpPath, sub.lookup, 0);
            } else {
                out.linef("      Subtable Format %6d not implemented yet", sub.format);
                out.blank();
            }
        }
    }
    out.blank(2);
}

} // namespace

// On success the caller owns the record and hands it back through freeMortTable.
DumpResult ExtIntMortTable(const uint8_t* bytes, uint32_t length, MortTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeMort);
}

void freeMortTable(MortTable** table)
{
    dumpFreeRecord(table);
}

DumpResult dumpMortLookupTable(SfntFont* font, DumpFile* stream, const char* dumpPath, const AatLookupTable& table,
                               uint16_t count)
{
    LookupStream ls(stream, dumpPath);
    if (!ls.ok())
        return DUMP_ERR_OPEN;
    DumpFile& out = ls.out();
    dumpLookupCommon(out, table, count, true);
    // Rows are printed for format 6 only; other formats end after the common part.
    if (table.format == 6) {
        out.line("   Entry:   Glyph:   UNICode:     ZEBNumber:    ZEBVNumber: Value:");
        out.line("   ------------------------------------------------------------------");
        out.blank();
        const uint16_t nUnits = table.word(1);
        // Kept outside the loop because each unit's value is worked out with the previous one
        // passed in.
        int32_t value = 0;
        // The unit count in the header is only a claim; the number of decoded units also limits
        // the loop.
        for (uint32_t i = 0; i < nUnits && i < table.units.size(); ++i) {
            // A copy, because the call below takes a pointer and the table is const. The numbers
            // are declared inside the loop so that one glyph's result cannot carry over to the
            // next; two of them are fetched but not printed.
            uint16_t glyph = table.units[i].lastGlyph;
            int32_t zeb = 0;
            int16_t qd = 0;
            uint16_t sjis = 0;
            int32_t uni = 0;
            int32_t zebv = 0;
            // A number the font cannot give stays 0; the result is not needed.
            glyphCharacterNumbers(font, &glyph, &zeb, &qd, &sjis, &uni, &zebv);
            value = lookupUnitValue(table, i, value);
            out.linef("   %6d   %6d       %4x         %6d    %6d    %6d", static_cast<int>(i), table.units[i].lastGlyph,
                      static_cast<unsigned>(uni), static_cast<int>(zeb), static_cast<int>(zebv),
                      static_cast<int>(value));
        }
    }
    out.blank(2);
    return ls.finish();
}

DumpResult dumpMortTable(SfntFont* font, const char* dumpPath)
{
    // The shared helper receives the decoder and the matching release function together. The
    // lambda captures the font because the format 4 listing needs it for character numbers.
    return dumpDecodedTable(font, dumpPath, kMortTag, DUMP_NO_MORT, ExtIntMortTable, freeMortTable,
                            [&](DumpFile& out, const SfntTableEntry& entry, const MortTable& table) {
                                listMort(out, entry, table, font, dumpPath);
                            });
}
