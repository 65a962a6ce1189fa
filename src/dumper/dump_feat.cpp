/*
 * Decodes the feature names, their settings and the feature sets of a table and prints them with
 * the texts found for their name indices. decodeFeat reads each fixed-size array first and then
 * follows the offsets stored in it, so the lists behind those offsets are filled in a second pass.
 * listFeat walks the finished record and asks featNameText for the texts, which come from the
 * font's 'name' table; that is why the font travels along with the record to the printer.
 */
#include "dumper/dump_feat.h"

#include "dumper/dump_aat.h"
#include "dumper/dump_featname.h"


namespace {

const uint32_t kFeatTag = 0x66656174;

DumpResult decodeFeat(const SfntCursor& table, FeatTable& t)
{
    const uint64_t length = table.size();
    SfntCursor c = table;
    t.version = c.s32();
    t.featureNameCount = c.u16();
    t.featureSetCount = c.u16();
    t.featureSetOffset = c.u32();
    if (!c.ok() || !c.has(uint64_t(t.featureNameCount) * 12))
        return DUMP_ERR_BAD_DATA;
    t.names.resize(t.featureNameCount);
    for (FeatName& n : t.names) {
        n.feature = c.u16();
        n.nSettings = c.u16();
        n.settingTable = c.u32();
        n.featureFlags = c.u16();
        n.nameIndex = c.s16();
    }
    // One budget, opened with the table length, is charged for settings and pairs together. The
    // has test alone would pass any number of records that point at the same bytes, and the copies
    // could grow far beyond the table.
    DecodeBudget budget(length);
    for (FeatName& n : t.names) {
        SfntCursor s = table.at(n.settingTable);
        // A record without settings skips both tests, so its offset may hold any value.
        if (n.nSettings && (!s.has(uint64_t(n.nSettings) * 4) || !budget.take(uint64_t(n.nSettings) * 4)))
            return DUMP_ERR_BAD_DATA;
        n.settings.resize(n.nSettings);
        for (FeatSetting& setting : n.settings) {
            setting.setting = s.u16();
            setting.nameIndex = s.s16();
        }
    }

    SfntCursor r = table.at(t.featureSetOffset);
    if (t.featureSetCount && !r.has(uint64_t(t.featureSetCount) * 8))
        return DUMP_ERR_BAD_DATA;
    t.sets.resize(t.featureSetCount);
    for (FeatSetRecord& set : t.sets) {
        set.pairCount = r.u16();
        set.nameIndex = r.s16();
        set.offset = r.u32();
        // An offset word that is negative or past the table is skipped for
        // the word that follows it.
        if (static_cast<int32_t>(set.offset) < 0 || set.offset > length)
            set.offset = r.u32();
        // The has test above counts 8 bytes a record, but a record with a skipped offset word
        // takes 12 and shifts those after it, so the end has to be tested again for each record.
        if (!r.ok())
            return DUMP_ERR_BAD_DATA;
    }
    for (FeatSetRecord& set : t.sets) {
        SfntCursor p = table.at(set.offset);
        if (set.pairCount && (!p.has(uint64_t(set.pairCount) * 4) || !budget.take(uint64_t(set.pairCount) * 4)))
            return DUMP_ERR_BAD_DATA;
        // Type and setting are stored as separate words: 3 pairs take 12 bytes and become 6
        // elements.
        set.pairs.resize(size_t(set.pairCount) * 2);
        for (auto& w : set.pairs)
            w = p.u16();
    }
    return DUMP_OK;
}

// The text in parentheses of a name index: names from 256 to 32767 are in
// the 'name' table, other values are not name IDs.
std::string featNameText(SfntFont* font, int16_t nameIndex)
{
    // The index is signed, so a stored 0x8001 arrives as a negative number and is invalid too.
    if (nameIndex < 256)
        return "invalid";
    std::string text;
    // The result code is not looked at: on failure the text is empty and the listing shows ('').
    findNameString(font, nameIndex, &text);
    return text;
}

// Each name index from 256 up makes findNameString decode the 'name' table again, so the cost
// grows with the number of names and settings.
void listFeat(DumpFile& out, const SfntTableEntry& entry, const FeatTable& feat, SfntFont* font)
{
    out.banner("   ****** 'feat' - feature name table *****");
    out.offsetLength(&entry);
    out.line("   Feature name table header");
    out.line("   -------------------------");
    out.blank();
    out.linef("   Version:            %6.2f", dumpFixed(feat.version));
    out.linef("   FeatureNameCount:   %6d", feat.featureNameCount);
    out.linef("   FeatureSetCount:    %6d", feat.featureSetCount);
    out.linef("   FeatureSetOffset:   %6d", static_cast<int>(feat.featureSetOffset));
    out.blank(2);
    out.line("   Feature name array and Setting name array");
    out.line("   -----------------------------------------");
    out.blank();
    for (size_t i = 0; i < feat.names.size(); ++i) {
        const FeatName& n = feat.names[i];
        out.linef("   %3d. Feature:", static_cast<int>(i + 1));
        out.line("   -------------");
        out.blank();
        out.linef("   Feature :     %6d", n.feature);
        out.linef("   NSettings:    %6d", n.nSettings);
        out.linef("   SettingTable: %6d", static_cast<int>(n.settingTable));
        if (n.featureFlags & 0x8000)
            out.linef("   Flags (hex):  %6x ('Exclusive settings')", n.featureFlags);
        else
            out.linef("   Flags (hex):  %6x", n.featureFlags);
        out.linef("   NameIndex:    %6d ('%s')", n.nameIndex, featNameText(font, n.nameIndex).c_str());
        for (const FeatSetting& s : n.settings) {
            out.blank();
            out.linef("      Setting:   %6d", s.setting);
            out.linef("      NameIndex: %6d ('%s')", s.nameIndex, featNameText(font, s.nameIndex).c_str());
        }
        out.blank(2);
    }
    out.line("   Feature set records");
    out.line("   -------------------");
    out.blank();
    for (size_t i = 0; i < feat.sets.size(); ++i) {
        const FeatSetRecord& set = feat.sets[i];
        out.linef("   %3d. Record:", static_cast<int>(i + 1));
        out.line("   ------------");
        out.blank();
        out.linef("   PairCount:    %6d", set.pairCount);
        out.linef("   NameIndex:    %6d ('%s')", set.nameIndex, featNameText(font, set.nameIndex).c_str());
        out.blank();
        for (size_t k = 0; k + 1 < set.pairs.size(); k += 2) {
            dumpFeatureTypeSetting(out, set.pairs[k], set.pairs[k + 1]);
            out.blank();
        }
        out.blank();
    }
    out.blank();
}

} // namespace

DumpResult ExtIntFeatTable(const uint8_t* bytes, uint32_t length, FeatTable** table)
{
    return dumpDecodeRecord(bytes, length, table, decodeFeat);
}

void freeFeatTable(FeatTable** table)
{
    dumpFreeRecord(table);
}

DumpResult dumpFeatTable(SfntFont* font, const char* dumpPath)
{
    // The lambda captures the font because the printer's three arguments do not include it.
    return dumpDecodedTable(font, dumpPath, kFeatTag, DUMP_NO_FEAT, ExtIntFeatTable, freeFeatTable,
                            [&](DumpFile& out, const SfntTableEntry& entry, const FeatTable& table) {
                                listFeat(out, entry, table, font);
                            });
}
