// Script, feature and lookup lists of 'GSUB' and 'GPOS' and the dispatch of
// each lookup's subtables to the listing of its lookup type.
#include "dumper/dump_otl.h"
#include "dumper/dump_otl_subtable.h"

#include "dumper/dump_gpos.h"
#include "dumper/dump_gsub.h"

// ---- scripts -----------------------------------------------------------

int16_t dumpScriptList(const ScriptListTable* list, FILE* fp)
{
    // A null list becomes the shared all-zero record here, so the listing still prints its heading
    // and a count of 0, and the null ScriptRecords pointer then keeps the loop from running.
    const ScriptListTable& l = otlRecord<ScriptListTable>(list);
    otlLine(fp, 4, "List of the ScriptListTable");
    otlLine(fp, 4, "---------------------------");
    otlBlank(fp);
    otlLine(fp, 4, "Number of Script Records: %d", l.ScriptCount);
    otlBlank(fp);
    // Room for the four tag bytes and the ending NUL. The buffer is reused for the next record, so
    // its text holds only until the next otlTagText() call.
    char tag[5];
    // The array is tested apart from the count, because a record can carry a count while its array
    // is missing. dumpStopped() is asked again in the nested loops below, so once it reports true
    // the inner and outer walks both end without starting another record.
    for (uint32_t i = 0; l.ScriptRecords && i < l.ScriptCount && !dumpStopped(fp); ++i) {
        const ScriptRecord& r = l.ScriptRecords[i];
        otlBlank(fp, 2);
        otlLine(fp, 8, "List of ScriptRecord # %d", static_cast<int>(i));
        otlLine(fp, 8, "------------------------------");
        otlBlank(fp, 2);
        otlLine(fp, 8, "ScriptTag: %s", otlTagText(r.ScriptTag, tag));
        otlBlank(fp);
        dumpScriptTable(&r.Script, fp);
    }
    // The result is 0 for a null or empty list as well, so it does not tell a caller whether
    // anything was listed.
    return 0;
}

// Lists the default language system first, then the tagged ones in stored order. Both kinds end up
// in dumpLangSys() and differ only in their framing texts.
int16_t dumpScriptTable(const ScriptTable* script, FILE* fp)
{
    const ScriptTable& s = otlRecord<ScriptTable>(script);
    otlLine(fp, 12, "List of Script Table");
    otlLine(fp, 12, "--------------------");
    otlLine(fp, 12, "Offset to DefaultLangSysTable: %d", s.DefaultLangSysOffset);
    // Offset 0 means the script has no default language system. The test is needed because
    // DefaultLangSys is held inside the script record and so has an address even then; without it
    // an empty table would be listed.
    if (s.DefaultLangSysOffset != 0) {
        otlBlank(fp);
        dumpDefaultLangSysTable(&s.DefaultLangSys, fp);
    }
    otlLine(fp, 12, "Number of LangSysRecords for this script: %d", s.LangSysCount);
    char tag[5];
    for (uint32_t i = 0; s.LangSysRecords && i < s.LangSysCount && !dumpStopped(fp); ++i) {
        const LangSysRecord& r = s.LangSysRecords[i];
        otlLine(fp, 12, "LangSysRec %d LangSysTag %s Offset to LangSysTable %d", static_cast<int>(i),
                otlTagText(r.LangSysTag, tag), r.LangSysOffset);
        otlBlank(fp);
        dumpLangSysTable(&r.LangSys, fp);
    }
    return 0;
}

namespace {

// Common body of the default and the tagged language system listings. The three texts are passed
// through "%s", so a percent sign in them would not be taken as a conversion.
void dumpLangSys(const LangSysTable* langSys, FILE* fp, const char* title, const char* rule, const char* end)
{
    const LangSysTable& l = otlRecord<LangSysTable>(langSys);
    otlLine(fp, 16, "%s", title);
    otlLine(fp, 16, "%s", rule);
    otlLine(fp, 16, "LookupOrder: %d", l.LookupOrder);
    // 0xFFFF marks that no feature is required. Printed as a number it would read as feature index
    // 65535.
    if (l.ReqFeatureIndex == 0xFFFF)
        otlLine(fp, 16, "Index of a feature required for this language system: (none)");
    else
        otlLine(fp, 16, "Index of a feature required for this language system: %d", l.ReqFeatureIndex);
    otlLine(fp, 16, "Number of FeatureIndex values for this language system: %d", l.FeatureCount);
    for (uint32_t j = 0; l.FeatureIndex && j < l.FeatureCount && !dumpStopped(fp); ++j) {
        otlLine(fp, 20, "Feature index # %d: %d", static_cast<int>(j), l.FeatureIndex[j]);
        // The number is the stored feature index, not j. With FeatureIndex[0] = 3 the line points
        // to "List of FeatureRecord # 3", the heading that dumpFeatureList() and
        // dumpFeaturesAndLookups() write for position 3, counting from 0. The index is not
        // compared with the feature count here, so a bad font can name a heading that does not
        // exist.
        otlLine(fp, 20, "---> see \"List of FeatureRecord # %d\" below", l.FeatureIndex[j]);
    }
    otlBlank(fp);
    otlLine(fp, 16, "%s", end);
}

} // namespace

int16_t dumpLangSysTable(const LangSysTable* langSys, FILE* fp)
{
    dumpLangSys(langSys, fp, "Dump of LangSys table", "---------------------", "(End dump of LangSys table");
    return 0;
}

int16_t dumpDefaultLangSysTable(const LangSysTable* langSys, FILE* fp)
{
    dumpLangSys(langSys, fp, "List of DefaultLangSys table", "----------------------------",
                "(End dump of DefaultLangSys table)");
    return 0;
}

// ---- features ----------------------------------------------------------

int16_t dumpFeatureList(const FeatureListTable* list, FILE* fp)
{
    // A null list is listed as one with no features, through the all-zero record.
    const FeatureListTable& l = otlRecord<FeatureListTable>(list);
    otlBlank(fp, 2);
    otlLine(fp, 4, "List of the FeatureListTable");
    otlLine(fp, 4, "----------------------------");
    otlBlank(fp);
    otlLine(fp, 4, "Number of FeatureRecords in this table: %d", l.FeatureCount);
    otlBlank(fp);
    char tag[5];
    for (uint32_t i = 0; l.FeatureRecords && i < l.FeatureCount && !dumpStopped(fp); ++i) {
        const FeatureRecord& r = l.FeatureRecords[i];
        otlLine(fp, 8, "List of FeatureRecord # %d", static_cast<int>(i));
        otlLine(fp, 8, "------------------------------");
        otlBlank(fp);
        otlLine(fp, 8, "FeatureTag: %s", otlTagText(r.FeatureTag, tag));
        otlLine(fp, 8, "Offset to Feature table: %d", r.FeatureOffset);
        otlBlank(fp);
        // Feature is held inside the record, so the pointer passed on is not null even when the
        // stored offset is 0.
        dumpFeatureTable(&r.Feature, fp);
    }
    return 0;
}

int16_t dumpFeatureTable(const FeatureTable* feature, FILE* fp)
{
    const FeatureTable& f = otlRecord<FeatureTable>(feature);
    otlLine(fp, 12, "List of Feature Table");
    otlLine(fp, 12, "---------------------");
    otlLine(fp, 12, "Offset to FeatureParams (MUST BE 0): %d", f.FeatureParams);
    otlLine(fp, 12, "Number of LookupList indices for this feature: %d", f.LookupCount);
    // Only the index numbers are written, without looking them up, so an index past the end of the
    // lookup list is printed like any other. dumpFeaturesAndLookups() is the listing that follows
    // them.
    for (uint32_t j = 0; f.LookupListIndex && j < f.LookupCount && !dumpStopped(fp); ++j)
        otlLine(fp, 12, "LookupList index # %d: %d", static_cast<int>(j), f.LookupListIndex[j]);
    return 0;
}

// Writes the tag of one feature as text into the caller's buffer, which needs five bytes. A tag of
// 0x6B65726E gives "kern".
int16_t featureRecordTag(const FeatureListTable* list, uint16_t index, char buffer[5])
{
    // Tag 0 stands for a missing list, a missing array or an index past the end. Its first byte is
    // NUL, so the buffer then holds an empty string instead of staying unset; the return value is
    // 0 in both cases.
    uint32_t tag = 0;
    if (list && list->FeatureRecords && index < list->FeatureCount)
        tag = list->FeatureRecords[index].FeatureTag;
    otlTagText(tag, buffer);
    return 0;
}

// ---- features with their lookups ---------------------------------------

namespace {

// The per-feature step that dumpFeaturesAndLookups() calls. It is what ties the shared walk to the
// 'GSUB' or the 'GPOS' lookup listing.
typedef int16_t (*FeatureLookupsRoutine)(const FeatureTable*, const LookupListTable*, FILE*);

// Walks the features and lists the lookups under the feature that names them. A lookup named by
// several features is therefore written once for each mention, unlike in dumpLookupList(), which
// goes through the lookups by position.
void dumpFeaturesAndLookups(const FeatureListTable* features, const LookupListTable* lookups, FILE* fp,
                            const char* title, FeatureLookupsRoutine perFeature)
{
    const FeatureListTable& l = otlRecord<FeatureListTable>(features);
    otlBlank(fp, 2);
    otlLine(fp, 4, "%s", title);
    // One fixed rule serves both callers, since their titles have the same length. A title of
    // another length would need its own.
    otlLine(fp, 4, "-------------------------------------");
    otlBlank(fp);
    otlLine(fp, 4, "Number of FeatureRecords in this table: %d", l.FeatureCount);
    otlBlank(fp);
    char tag[5];
    for (uint32_t i = 0; l.FeatureRecords && i < l.FeatureCount && !dumpStopped(fp); ++i) {
        const FeatureRecord& r = l.FeatureRecords[i];
        otlLine(fp, 8, "List of FeatureRecord # %d", static_cast<int>(i));
        otlLine(fp, 8, "------------------------------");
        otlLine(fp, 8, "FeatureTag: %s", otlTagText(r.FeatureTag, tag));
        otlBlank(fp);
        perFeature(&r.Feature, lookups, fp);
    }
}

// The lookup a feature's index names, or null when the list has no such
// lookup.
const LookupTable* lookupAt(const LookupListTable* lookups, uint16_t index)
{
    // The index comes from the font data and has to be checked before it is used. With a
    // LookupCount of 5, indices 0 to 4 give a lookup and 5 gives null.
    if (!lookups || !lookups->Lookups || index >= lookups->LookupCount)
        return nullptr;
    // The pointer leads into the list's own array: the caller must not free it, and it is valid
    // only as long as the list.
    return &lookups->Lookups[index];
}

// Written in place of the lookup, so a bad index leaves a trace in the listing and the walk goes
// on with the feature's next index.
void noSuchLookup(FILE* fp, uint16_t index)
{
    otlLine(fp, 12, "(LookupList index %d names no lookup of the LookupList)", index);
}

} // namespace

int16_t dumpGPOSFeaturesAndLookups(const FeatureListTable* features, const LookupListTable* lookups, FILE* fp)
{
    dumpFeaturesAndLookups(features, lookups, fp, "List of the GPOS Features and Lookups",
                           dumpGPOSFeatureLookups);
    return 0;
}

int16_t dumpGSUBFeaturesAndLookups(const FeatureListTable* features, const LookupListTable* lookups, FILE* fp)
{
    dumpFeaturesAndLookups(features, lookups, fp, "List of the GSUB Features and Lookups",
                           dumpGSUBFeatureLookups);
    return 0;
}

int16_t dumpGPOSFeatureLookups(const FeatureTable* feature, const LookupListTable* lookups, FILE* fp)
{
    const FeatureTable& f = otlRecord<FeatureTable>(feature);
    otlLine(fp, 12, "Number of LookupList indices for this feature: %d", f.LookupCount);
    for (uint32_t j = 0; f.LookupListIndex && j < f.LookupCount && !dumpStopped(fp); ++j) {
        // The index is not printed for a lookup that is found; dumpGPOSLookup() opens with its own
        // heading, type and flag.
        uint16_t index = f.LookupListIndex[j];
        if (const LookupTable* lookup = lookupAt(lookups, index))
            dumpGPOSLookup(lookup, fp);
        else
            noSuchLookup(fp, index);
    }
    return 0;
}

int16_t dumpGSUBFeatureLookups(const FeatureTable* feature, const LookupListTable* lookups, FILE* fp)
{
    const FeatureTable& f = otlRecord<FeatureTable>(feature);
    otlLine(fp, 12, "Number of LookupList indices for this feature: %d", f.LookupCount);
    for (uint32_t j = 0; f.LookupListIndex && j < f.LookupCount && !dumpStopped(fp); ++j) {
        uint16_t index = f.LookupListIndex[j];
        // Printed before the lookup because dumpGSUBLookup() writes no heading of its own, only
        // blank lines and the subtables. Without this line the reader could not tell which lookup
        // follows.
        otlLine(fp, 12, "LookupList index # %d: %d", static_cast<int>(j), index);
        if (const LookupTable* lookup = lookupAt(lookups, index))
            dumpGSUBLookup(lookup, fp);
        else
            noSuchLookup(fp, index);
    }
    return 0;
}

// ---- lookup lists ------------------------------------------------------

namespace {

// Selects what dumpLookupList() writes below a lookup's offset line: the full subtables of one
// table kind, or just their offsets.
enum class LookupListing { Gsub, Gpos, Offsets };

void dumpLookupList(const LookupListTable* lookups, FILE* fp, LookupListing kind)
{
    const LookupListTable& l = otlRecord<LookupListTable>(lookups);
    otlBlank(fp, 2);
    otlLine(fp, 4, "List of the LookupListTable");
    otlLine(fp, 4, "----------------------------");
    otlBlank(fp);
    otlLine(fp, 4, "Number of Lookups in this table: %d", l.LookupCount);
    otlBlank(fp);
    for (uint32_t i = 0; l.Lookups && i < l.LookupCount && !dumpStopped(fp); ++i) {
        // The offsets are an array of their own, which may be missing although the lookups were
        // read; otlAt() then gives 0 for the offset.
        otlLine(fp, 8, "Offset to Lookup Table # %d: %d", static_cast<int>(i), otlAt(l.LookupOffsets, i));
        switch (kind) {
        case LookupListing::Gsub: dumpGSUBLookup(&l.Lookups[i], fp); break;
        case LookupListing::Gpos: dumpGPOSLookup(&l.Lookups[i], fp); break;
        // The position is passed along because dumpLookupSubtableOffsets() prints it in its
        // heading and gets nothing else to number the lookup by.
        case LookupListing::Offsets: dumpLookupSubtableOffsets(&l.Lookups[i], static_cast<uint16_t>(i), fp); break;
        }
    }
}

} // namespace

int16_t dumpGSUBLookupList(const LookupListTable* lookups, FILE* fp)
{
    dumpLookupList(lookups, fp, LookupListing::Gsub);
    return 0;
}

int16_t dumpGPOSLookupList(const LookupListTable* lookups, FILE* fp)
{
    dumpLookupList(lookups, fp, LookupListing::Gpos);
    return 0;
}

int16_t dumpLookupListOffsets(const LookupListTable* lookups, FILE* fp)
{
    dumpLookupList(lookups, fp, LookupListing::Offsets);
    return 0;
}

int16_t dumpLookupSubtableOffsets(const LookupTable* lookup, uint16_t index, FILE* fp)
{
    const LookupTable& l = otlRecord<LookupTable>(lookup);
    otlBlank(fp, 2);
    otlLine(fp, 16, "List of the LookupTable # %d", index);
    // Stops at the offsets and does not go into the subtables, so the lookup type plays no part
    // here.
    for (uint32_t k = 0; l.SubTables && k < l.SubTableCount && !dumpStopped(fp); ++k)
        otlLine(fp, 16, "Offset to SubTable # %d: %d", static_cast<int>(k), l.SubTables[k].SubTableOffset);
    return 0;
}

// ---- lookup dispatch ---------------------------------------------------

int16_t dumpGSUBLookup(const LookupTable* lookup, FILE* fp)
{
    const LookupTable& l = otlRecord<LookupTable>(lookup);
    otlBlank(fp, 2);
    for (uint32_t k = 0; l.SubTables && k < l.SubTableCount && !dumpStopped(fp); ++k) {
        const SubTableStruct* sub = &l.SubTables[k];
        // The type belongs to the whole lookup, while the format is read from the subtable entry,
        // so subtables of one lookup may differ in format. An unknown type needs no check here:
        // otlListSubtable() writes a line for it and returns.
        otlListSubtable(fp, sfntlayout::LayoutTableKind::Gsub, l.LookupType, *sub);
    }
    return 0;
}

int16_t dumpGPOSLookup(const LookupTable* lookup, FILE* fp)
{
    const LookupTable& l = otlRecord<LookupTable>(lookup);
    otlBlank(fp, 2);
    otlLine(fp, 8, "List of the LookupTable");
    otlLine(fp, 8, "----------------------------");
    otlLine(fp, 8, "LookupType: %d", l.LookupType);
    // The flag is a set of bits, hence hexadecimal, without a prefix: a value of 16 is printed as
    // "10".
    otlLine(fp, 8, "LookupFlag: %x", l.LookupFlag);
    otlLine(fp, 8, "Number of subtables for this lookup: %d", l.SubTableCount);
    // The type tested in the loop is the lookup's own. A lookup of type 6 gets its offsets and a
    // notice, while one of type 9 whose ExtensionLookupType is 6 passes the test and reaches the
    // mark-to-mark texts and record through the extension listing.
    for (uint32_t k = 0; l.SubTables && k < l.SubTableCount && !dumpStopped(fp); ++k) {
        const SubTableStruct* sub = &l.SubTables[k];
        otlLine(fp, 8, "Offset to SubTable # %d: %d", static_cast<int>(k), sub->SubTableOffset);
        // A mark-to-mark lookup lists its subtables only through an
        // extension.
        if (l.LookupType == GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT)
            otlLine(fp, 0, "Sorry, GPOS Lookup Type %d cannot be listed yet !", l.LookupType);
        else
            otlListSubtable(fp, sfntlayout::LayoutTableKind::Gpos, l.LookupType, *sub);
    }
    return 0;
}
