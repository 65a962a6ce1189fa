/*
 * Decodes a 'trak' table into a TrakTable and lists it as text. dumpTrakTable hands the decoder,
 * the matching free function and a listing callback to dumpDecodedTable. The decoder reads the
 * header and then one TrackData per direction whose offset is nonzero. The listing prints from the
 * decoded record and turns to the font just for name strings.
 */
#include "dumper/dump_trak.h"

#include "dumper/dump_featname.h"
#include "dumper/dump_aat.h"


namespace {

const uint32_t kTrakTag = 0x7472616B;

DumpResult decodeTrackData(const SfntCursor& table, uint16_t offset, TrakData& d, DecodeBudget& budget)
{
    SfntCursor c = table.at(offset);
    d.nTracks = c.u16();
    d.nSizes = c.u16();
    d.sizeTableOffset = c.u32();
    // A track record takes 8 bytes (4 + 2 + 2). The check comes before the resize, so a false
    // count cannot ask for more records than the table has bytes for.
    if (!c.ok() || !c.has(uint64_t(d.nTracks) * 8))
        return DUMP_ERR_BAD_DATA;
    d.tracks.resize(d.nTracks);
    for (TrakTrack& t : d.tracks) {
        t.track = c.s32();
        t.nameIndex = c.u16();
        t.offset = c.u16();
    }
    // Without sizes there are no values to read. The track offsets and sizeTableOffset are then
    // not followed, so they may hold anything.
    if (d.nSizes == 0)
        return DUMP_OK;
    for (TrakTrack& t : d.tracks) {
        SfntCursor v = table.at(t.offset);
        // Several tracks may name the same offset, and each gets its own copy of the values, so
        // the bounds check alone does not limit memory. The budget counts every copy: 100 tracks
        // of 50 sizes ask for 10000 bytes even if all point at the same 100.
        if (!v.has(uint64_t(d.nSizes) * 2) || !budget.take(uint64_t(d.nSizes) * 2))
            return DUMP_ERR_BAD_DATA;
        t.values.resize(d.nSizes);
        for (auto& value : t.values)
            value = v.s16();
    }
    // One size table serves all tracks of this direction: values[i] of any track belongs to
    // sizes[i].
    SfntCursor s = table.at(d.sizeTableOffset);
    if (!s.has(uint64_t(d.nSizes) * 4))
        return DUMP_ERR_BAD_DATA;
    d.sizes.resize(d.nSizes);
    for (auto& size : d.sizes)
        size = s.s32();
    return DUMP_OK;
}

DumpResult decodeTrak(const SfntCursor& table, TrakTable& t)
{
    SfntCursor c = table;
    t.version = c.s32();
    t.format = c.u16();
    t.horizOffset = c.u16();
    t.vertOffset = c.u16();
    t.reserved = c.u16();
    if (!c.ok())
        return DUMP_ERR_BAD_DATA;
    // Both directions draw on this one budget, so data they share is charged once for each.
    DecodeBudget budget(table.size());
    // A zero offset means the direction is absent. Its pointer stays null, and listTrak leaves the
    // section out.
    if (t.horizOffset) {
        t.horizontal = std::make_unique<TrakData>();
        if (DumpResult r = decodeTrackData(table, t.horizOffset, *t.horizontal, budget))
            return r;
    }
    if (t.vertOffset) {
        t.vertical = std::make_unique<TrakData>();
        if (DumpResult r = decodeTrackData(table, t.vertOffset, *t.vertical, budget))
            return r;
    }
    return DUMP_OK;
}

void dumpTrackData(DumpFile& out, SfntFont* font, const TrakData& d)
{
    out.blank();
    out.linef("   NTracks:         %6d", d.nTracks);
    out.linef("   NSizes:          %6d", d.nSizes);
    out.linef("   SizeTableOffset: %6d", static_cast<int>(d.sizeTableOffset));
    out.blank();
    for (size_t r = 0; r < d.tracks.size(); ++r) {
        const TrakTrack& t = d.tracks[r];
        // This text stays for an index outside 256 to 32767, for which no lookup is made.
        std::string name = "unknown";
        if (t.nameIndex >= 256 && t.nameIndex <= 32767)
            findNameString(font, t.nameIndex, &name);
        out.linef("   %3d. Track", static_cast<int>(r + 1));
        out.line("   ----------");
        out.blank();
        out.linef("   Track:          %6.4f", dumpFixed(t.track));
        out.linef("   NameIndex:  %6d ('%s')", t.nameIndex, name.c_str());
        out.linef("   Offset:     %6d", t.offset);
        out.blank();
        out.line("   PointSize:    Value:");
        out.line("   --------------------");
        out.blank();
        for (size_t s = 0; s < d.sizes.size() && s < t.values.size(); ++s)
            out.linef("    %6.0f      %6d", dumpFixed(d.sizes[s]), t.values[s]);
        out.blank(2);
    }
}

void listTrak(DumpFile& out, const SfntTableEntry& entry, const TrakTable& trak, SfntFont* font)
{
    out.banner("   ***** 'trak' - track kerning table *****");
    out.offsetLength(&entry);
    out.line("   Track kerning table header");
    out.line("   --------------------------");
    out.blank();
    out.linef("   Version:          %6.4f", dumpFixed(trak.version));
    out.linef("   Format:       %6d", trak.format);
    out.linef("   HorizOffset:  %6d", trak.horizOffset);
    out.linef("   VertOffset:   %6d", trak.vertOffset);
    out.linef("   Reserved:     %6d", trak.reserved);
    out.blank();
    if (trak.horizontal) {
        out.line("   TrackData table for horizontal text");
        out.line("   -----------------------------------");
        dumpTrackData(out, font, *trak.horizontal);
    }
    if (trak.vertical) {
        out.line("   TrackData table for vertical text");
        out.line("   ---------------------------------");
        dumpTrackData(out, font, *trak.vertical);
    }
    out.blank();
}

} // namespace

DumpResult ExtIntTrakTable(const uint8_t* bytes, uint32_t length, TrakTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeTrak);
}

void freeTrakTable(TrakTable** table)
{
    dumpFreeRecord(table);
}

DumpResult dumpTrakTable(SfntFont* font, const char* dumpPath)
{
    return dumpDecodedTable(font, dumpPath, kTrakTag, DUMP_NO_TRAK, ExtIntTrakTable, freeTrakTable,
                            [&](DumpFile& out, const SfntTableEntry& entry, const TrakTable& table) {
                                listTrak(out, entry, table, font);
                            });
}
