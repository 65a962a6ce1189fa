// The frame of a 'GSUB' or 'GPOS' section of a feature file: lookup usage,
// feature tree, lookup blocks with their banners, feature blocks, and the
// glyph, class and coverage helpers the subtable writers share.
#include "featuretools/feaWriter.h"
#include "featuretools/feaWriterRecords.h"

#include "sfnt/sfnt_layout.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {

const char* const kAsteriskLine = "#*************************************************************************\n";

// Depth of lookup references followed when ordering the lookup blocks; real
// tables nest a handful of levels, and a cycle stops at the visited mark.
constexpr int kMaxReferenceDepth = 64;

// Names printed into the file stay within the compiler's limit when they can;
// longer ones are written whole and the compiler reports them.
constexpr int kNamesPerClassLine = 5;

// Coverage indices are 16-bit: no coverage addresses more entries.
constexpr size_t kMaxCoverageEntries = 0x10000;

const char* gposTypeName(uint32_t type)
{
    static const char* const names[] = {
        "GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT",
        "GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT",
        "GPOS_LOOKUP_TYPE_CURSIVE_ATTACHMENT",
        "GPOS_LOOKUP_TYPE_MARK_TO_BASE_ATTACHMENT",
        "GPOS_LOOKUP_TYPE_MARK_TO_LIGATURE_ATTACHMENT",
        "GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT",
        "GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING",
        "GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING",
        "GPOS_LOOKUP_TYPE_EXTENSION",
    };
    return type >= 1 && type <= 9 ? names[type - 1] : "UNKNOWN_lookup_type_gpos";
}

const char* gsubTypeName(uint32_t type)
{
    static const char* const names[] = {
        "GSUB_LOOKUP_TYPE_SINGLE",           "GSUB_LOOKUP_TYPE_MULTIPLE", "GSUB_LOOKUP_TYPE_ALTERNATE",
        "GSUB_LOOKUP_TYPE_LIGATURE",         "GSUB_LOOKUP_TYPE_CONTEXT",
        "GSUB_LOOKUP_TYPE_CHAINING_CONTEXT", "GSUB_LOOKUP_TYPE_EXTENSION",
    };
    return type >= 1 && type <= 7 ? names[type - 1] : "UNKNOWN_lookup_type_gsub";
}

struct FriendlyName {
    const char* tag;
    const char* name;
};

const FriendlyName kFriendlyNames[] = {
    {"aalt", "Access All Alternates"}, {"abvf", "Above-base Forms"}, {"abvm", "Above-base Mark Positioning"},
    {"abvs", "Above-base Substitutions"}, {"afrc", "Alternative Fractions"}, {"akhn", "Akhand"},
    {"blwf", "Below-base Forms"}, {"blwm", "Below-base Mark Positioning"}, {"blws", "Below-base Substitutions"},
    {"calt", "Contextual Alternates"}, {"case", "Case-Sensitive Forms"}, {"ccmp", "Glyph Composition / Decomposition"},
    {"clig", "Contextual Ligatures"}, {"cpsp", "Capital Spacing"}, {"cswh", "Contextual Swash"},
    {"curs", "Cursive Positioning"}, {"c2sc", "Small Capitals From Capitals"},
    {"c2pc", "Petite Capitals From Capitals"}, {"dist", "Distances"}, {"dlig", "Discretionary Ligatures"},
    {"dnom", "Denominators"}, {"expt", "Expert Forms"}, {"falt", "Final Glyph on Line Alternates"},
    {"fin2", "Terminal Forms #2"}, {"fin3", "Terminal Forms #3"}, {"fina", "Terminal Forms"},
    {"frac", "Fractions"}, {"fwid", "Full Widths"}, {"half", "Half Forms"}, {"haln", "Halant Forms"},
    {"halt", "Alternate Half Widths"}, {"hist", "Historical Forms"}, {"hkna", "Horizontal Kana Alternates"},
    {"hlig", "Historical Ligatures"}, {"hngl", "Hangul"}, {"hojo", "Hojo Kanji Forms"}, {"hwid", "Half Widths"},
    {"init", "Initial Forms"}, {"isol", "Isolated Forms"}, {"ital", "Italics"},
    {"jalt", "Justification Alternates"}, {"jp04", "JIS2004 Forms"}, {"jp78", "JIS78 Forms"},
    {"jp83", "JIS83 Forms"}, {"jp90", "JIS90 Forms"}, {"kern", "Kerning"}, {"lfbd", "Left Bounds"},
    {"liga", "Standard Ligatures"}, {"ljmo", "Leading Jamo Forms"}, {"lnum", "Lining Figures"},
    {"locl", "Localized Forms"}, {"mark", "Mark Positioning"}, {"med2", "Medial Forms #2"},
    {"medi", "Medial Forms"}, {"mgrk", "Mathematical Greek"}, {"mkmk", "Mark to Mark Positioning"},
    {"mset", "Mark Positioning via Substitution"}, {"nalt", "Alternate Annotation Forms"},
    {"nlck", "NLC Kanji Forms"}, {"nukt", "Nukta Forms"}, {"numr", "Numerators"},
    {"onum", "Oldstyle Figures"}, {"opbd", "Optical Bounds"}, {"ordn", "Ordinals"}, {"ornm", "Ornaments"},
    {"palt", "Proportional Alternate Widths"}, {"pcap", "Petite Capitals"}, {"pnum", "Proportional Figures"},
    {"pres", "Pre-Base Substitutions"}, {"pstf", "Post-base Forms"}, {"psts", "Post-base Substitutions"},
    {"pwid", "Proportional Widths"}, {"qwid", "Quarter Widths"}, {"rand", "Randomize"},
    {"rlig", "Required Ligatures"}, {"rphf", "Reph Forms"}, {"rtbd", "Right Bounds"},
    {"rtla", "Right-to-left Alternates"}, {"ruby", "Ruby Notation Forms"}, {"salt", "Stylistic Alternates"},
    {"sinf", "Scientific Inferiors"}, {"size", "Optical size"}, {"smcp", "Small Capitals"},
    {"smpl", "Simplified Forms"}, {"ss01", "to 'ss20' Stylistic Set 1 to 20"}, {"subs", "Subscript"},
    {"sups", "Superscript"}, {"swsh", "Swash"}, {"titl", "Titling"}, {"tjmo", "Trailing Jamo Forms"},
    {"tnam", "Traditional Name Forms"}, {"tnum", "Tabular Figures"}, {"trad", "Traditional Forms"},
    {"twid", "Third Widths"}, {"unic", "Unicase"}, {"valt", "Alternate Vertical Metrics"},
    {"vatu", "Vattu Variants"}, {"vert", "Vertical Writing"}, {"vhal", "Alternate Vertical Half Metrics"},
    {"vjmo", "Vowel Jamo Forms"}, {"vkna", "Vertical Kana Alternates"}, {"vkrn", "Vertical Kerning"},
    {"vpal", "Proportional Alternate Vertical Metrics"}, {"vrt2", "Vertical Alternates and Rotation"},
    {"zero", "Slashed Zero"},
};

// Visits one language system: its required feature first, then its features.
void visitLangSys(FeaFeatureList& tree, const std::string& script, const std::string& language,
                  const LangSysTable& langSys, const FeatureListTable& features)
{
    auto add = [&](uint32_t index, bool required) {
        if (index >= features.FeatureCount || !features.FeatureRecords)
            return; // a damaged index names no feature
        const FeatureRecord& record = features.FeatureRecords[index];
        AddFeaFeatureLookups(tree, FeaTagText(record.FeatureTag), script, language,
                             record.Feature.LookupListIndex, record.Feature.LookupCount, required);
    };
    if (langSys.ReqFeatureIndex != 0xFFFF)
        add(langSys.ReqFeatureIndex, true);
    for (uint32_t i = 0; i < langSys.FeatureCount && langSys.FeatureIndex; ++i)
        add(langSys.FeatureIndex[i], false);
}

void appendUnique(std::vector<std::string>& list, const std::string& text)
{
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

} // namespace

std::string FeaTagText(uint32_t tag)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[size_t(i)] = char((tag >> (24 - 8 * i)) & 0xFF);
    return text;
}

std::string FeaLookupName(int tableKind, uint32_t index)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s_LOOKUP_%05u", tableKind == FEA_TABLE_GPOS ? "GPOS" : "GSUB",
                  unsigned(index));
    return buffer;
}

const char* GetFeatureFriendlyName(const char* tag)
{
    for (const FriendlyName& row : kFriendlyNames)
        if (tag && std::strcmp(row.tag, tag) == 0)
            return row.name;
    return "no_friendly_name_available";
}

void FillFeaLookupInfo(const FeatureListTable& features, const LookupListTable& lookups,
                       const ScriptListTable& scripts, FeaLookupInfoList& list)
{
    const uint32_t count = lookups.Lookups ? lookups.LookupCount : 0;
    list.lookups.assign(count, FeaLookupInfo{});
    for (uint32_t f = 0; f < features.FeatureCount && features.FeatureRecords; ++f) {
        const FeatureRecord& record = features.FeatureRecords[f];
        for (uint32_t i = 0; i < record.Feature.LookupCount && record.Feature.LookupListIndex; ++i) {
            const uint16_t l = record.Feature.LookupListIndex[i];
            if (l >= count)
                continue;
            list.lookups[l].featureTag = record.FeatureTag;
            list.lookups[l].featureTagText = FeaTagText(record.FeatureTag);
        }
    }
    auto reach = [&](const LangSysTable& langSys, const std::string& script) {
        for (uint32_t i = 0; i < langSys.FeatureCount && langSys.FeatureIndex; ++i) {
            const uint16_t f = langSys.FeatureIndex[i];
            if (f >= features.FeatureCount || !features.FeatureRecords)
                continue;
            const FeatureTable& feature = features.FeatureRecords[f].Feature;
            for (uint32_t j = 0; j < feature.LookupCount && feature.LookupListIndex; ++j)
                if (feature.LookupListIndex[j] < count)
                    appendUnique(list.lookups[feature.LookupListIndex[j]].scripts, script);
        }
    };
    for (uint32_t s = 0; s < scripts.ScriptCount && scripts.ScriptRecords; ++s) {
        const ScriptRecord& record = scripts.ScriptRecords[s];
        const std::string tag = FeaTagText(record.ScriptTag);
        if (record.Script.DefaultLangSysOffset)
            reach(record.Script.DefaultLangSys, tag);
        for (uint32_t l = 0; l < record.Script.LangSysCount && record.Script.LangSysRecords; ++l)
            reach(record.Script.LangSysRecords[l].LangSys, tag);
    }
    for (uint32_t i = 0; i < count; ++i) {
        const LookupTable& lookup = lookups.Lookups[i];
        FeaLookupInfo& info = list.lookups[i];
        info.lookupType = lookup.LookupType;
        info.lookupFlag = lookup.LookupFlag;
        info.subTableCount = lookup.SubTableCount;
        info.typeName = list.tableKind == FEA_TABLE_GPOS ? gposTypeName(lookup.LookupType)
                                                         : gsubTypeName(lookup.LookupType);
    }
}

void AddFeaFeatureLookups(FeaFeatureList& tree, const std::string& feature, const std::string& script,
                          const std::string& language, const uint16_t* lookups, uint32_t count, bool required)
{
    auto find = [](auto& list, const std::string& tag) -> auto& {
        for (auto& entry : list)
            if (entry.tag == tag)
                return entry;
        list.emplace_back();
        list.back().tag = tag;
        return list.back();
    };
    FeaFeatureEntry& f = find(tree.features, feature);
    FeaScriptEntry& s = find(f.scripts, script);
    FeaLanguageEntry& l = find(s.languages, language);
    l.required = l.required || required;
    for (uint32_t i = 0; i < count && lookups; ++i)
        if (std::find(l.lookups.begin(), l.lookups.end(), lookups[i]) == l.lookups.end())
            l.lookups.push_back(lookups[i]);
}

namespace {

// The parameters of stylistic sets and character variants go with their
// feature blocks: the names as the syntax says them, and a comment with the
// font's own parameters that the import reads back, so that the imported
// features keep naming the font's 'name' records.
// Whether name statements hold a Windows default name (platform 3, encoding
// 1, language 0x0409): makeotf stops at a name block without one.
bool hasWindowsDefaultName(const std::vector<std::string>& statements)
{
    for (const std::string& statement : statements)
        if (statement.rfind("name 3 1 0x0409 ", 0) == 0)
            return true;
    return false;
}

void writeFeatureParams(const FeaFeatureList& tree, const FeaFeatureEntry& feature, FeaWriterContext& ctx)
{
    FILE* file = ctx.file;
    const FeatureParamsTable* p = feature.params;
    if (!p)
        return;
    // A name block without a Windows default name is kept for fontTools,
    // which takes it, with a note for makeotf, which stops at it.
    auto noteDefault = [&](uint16_t id, const char* indent) {
        const auto it = tree.nameStatements ? tree.nameStatements->find(id) : decltype(tree.nameStatements->end()){};
        if (!tree.nameStatements || it == tree.nameStatements->end() || it->second.empty() ||
            hasWindowsDefaultName(it->second))
            return;
        ++ctx.fdkNoDefaultNames;
        std::fprintf(file, "%s# makeotf requires a Windows default name (3 1 0x0409) here, which the font does not "
                           "have\n", indent);
    };
    const char* table = tree.tableKind == FEA_TABLE_GPOS ? "GPOS" : "GSUB";
    auto names = [&](uint16_t id, const char* indent) {
        if (!tree.nameStatements || !id)
            return false;
        const auto it = tree.nameStatements->find(id);
        if (it == tree.nameStatements->end() || it->second.empty())
            return false;
        for (const std::string& statement : it->second)
            std::fprintf(file, "%s%s\n", indent, statement.c_str());
        return true;
    };
    auto block = [&](const char* keyword, uint16_t id) {
        if (!tree.nameStatements || !id || !tree.nameStatements->count(id))
            return;
        noteDefault(id, "        ");
        std::fprintf(file, "        %s {\n", keyword);
        names(id, "            ");
        std::fputs("        };\n", file);
    };
    if (p->Kind == FEATURE_PARAMS_SIZE) {
        // Sizes in decipoints: the syntax reads a whole number as that.
        std::fprintf(file, "# feature parameters: %s %s %u %u %u %u %u\n", table, feature.tag.c_str(),
                     unsigned(p->DesignSize), unsigned(p->SubfamilyIdentifier), unsigned(p->SubfamilyNameID),
                     unsigned(p->RangeStart), unsigned(p->RangeEnd));
        std::fprintf(file, "    parameters %u %u %u %u;\n", unsigned(p->DesignSize), unsigned(p->SubfamilyIdentifier),
                     unsigned(p->RangeStart), unsigned(p->RangeEnd));
        if (tree.nameStatements && p->SubfamilyNameID) {
            const auto it = tree.nameStatements->find(p->SubfamilyNameID);
            if (it != tree.nameStatements->end())
                for (const std::string& statement : it->second) // "name ..." as "sizemenuname ..."
                    std::fprintf(file, "    sizemenuname%s\n", statement.substr(std::strlen("name")).c_str());
        }
    } else if (p->Kind == FEATURE_PARAMS_STYLISTIC_SET) {
        std::fprintf(file, "# feature parameters: %s %s %u %u\n", table, feature.tag.c_str(), unsigned(p->Version),
                     unsigned(p->UINameID));
        if (p->UINameID && tree.nameStatements && tree.nameStatements->count(p->UINameID)) {
            noteDefault(p->UINameID, "    ");
            std::fputs("    featureNames {\n", file);
            names(p->UINameID, "        ");
            std::fputs("    };\n", file);
        }
    } else if (p->Kind == FEATURE_PARAMS_CHARACTER_VARIANT) {
        std::fprintf(file, "# feature parameters: %s %s %u %u %u %u %u %u", table, feature.tag.c_str(),
                     unsigned(p->Version), unsigned(p->UINameID), unsigned(p->TooltipTextNameID),
                     unsigned(p->SampleTextNameID), unsigned(p->NumNamedParameters),
                     unsigned(p->FirstParamUILabelNameID));
        for (uint32_t i = 0; i < p->CharCount && p->Characters; ++i)
            std::fprintf(file, " 0x%X", unsigned(p->Characters[i]));
        std::fputs("\n    cvParameters {\n", file);
        block("FeatUILabelNameID", p->UINameID);
        block("FeatUITooltipTextNameID", p->TooltipTextNameID);
        block("SampleTextNameID", p->SampleTextNameID);
        for (uint32_t i = 0; i < p->NumNamedParameters && p->FirstParamUILabelNameID; ++i)
            if (uint32_t(p->FirstParamUILabelNameID) + i <= 0xFFFF)
                block("ParamUILabelNameID", uint16_t(p->FirstParamUILabelNameID + i));
        for (uint32_t i = 0; i < p->CharCount && p->Characters; ++i)
            std::fprintf(file, "        Character 0x%X;\n", unsigned(p->Characters[i]));
        std::fputs("    };\n", file);
    }
}

} // namespace

void FillFeaFeatureList(FeaFeatureList& tree, const ScriptListTable& scripts, const FeatureListTable& features,
                        FILE* file)
{
    for (uint32_t s = 0; s < scripts.ScriptCount && scripts.ScriptRecords; ++s) {
        std::fputs("\n\n", file);
        const ScriptRecord& record = scripts.ScriptRecords[s];
        const std::string tag = FeaTagText(record.ScriptTag);
        if (record.Script.DefaultLangSysOffset)
            visitLangSys(tree, tag, "dflt", record.Script.DefaultLangSys, features);
        for (uint32_t l = 0; l < record.Script.LangSysCount && record.Script.LangSysRecords; ++l) {
            const LangSysRecord& lang = record.Script.LangSysRecords[l];
            visitLangSys(tree, tag, FeaTagText(lang.LangSysTag), lang.LangSys, features);
        }
    }
    for (uint32_t f = 0; f < features.FeatureCount && features.FeatureRecords; ++f) {
        const FeatureRecord& record = features.FeatureRecords[f];
        if (!record.Feature.Params)
            continue;
        const std::string tag = FeaTagText(record.FeatureTag);
        for (FeaFeatureEntry& entry : tree.features)
            if (entry.tag == tag && !entry.params)
                entry.params = record.Feature.Params;
    }
}

std::vector<std::string> FeaLookupNames(int tableKind, uint32_t index, const std::set<uint32_t>* companions)
{
    std::vector<std::string> names{FeaLookupName(tableKind, index)};
    if (companions && companions->count(index))
        names.push_back(names[0] + "_SINGLE");
    return names;
}

namespace {

// Whether the file declares language systems other than DFLT dflt alone:
// every feature but 'aalt' and 'size' then opens with its script and
// language, so that no rule goes to the other declared systems.
bool declaresOtherSystems(const FeaWriterContext& ctx)
{
    return !ctx.languageSystems.empty() &&
           !(ctx.languageSystems.size() == 1 && ctx.languageSystems[0].first == "DFLT" &&
             ctx.languageSystems[0].second == "dflt");
}

} // namespace

uint32_t dumpFeatureBlocks2fea(const FeaFeatureList& tree, uint16_t lookupCount, FeaWriterContext& ctx,
                               const std::map<uint32_t, std::vector<std::string>>* blockNames,
                               const std::function<bool(uint16_t lookup)>& aaltRules, std::set<std::string>* leftOut)
{
    FILE* file = ctx.file;
    // The block names a feature lists for lookup l: none for a lookup whose
    // blocks hold no rule (it never changes a glyph, and makeotf builds no
    // font of a feature that lists one).
    auto namesOf = [&](uint16_t l) {
        const auto it = blockNames ? blockNames->find(l) : decltype(blockNames->end()){};
        if (!blockNames || it == blockNames->end())
            return std::vector<std::string>{FeaLookupName(tree.tableKind, l)};
        return it->second;
    };
    auto listLookup = [&](uint16_t l) {
        for (const std::string& name : namesOf(l))
            std::fprintf(file, "        lookup %s;\n", name.c_str());
    };
    const bool explicitScripts = declaresOtherSystems(ctx);
    uint32_t required = 0;
    for (const FeaFeatureEntry& feature : tree.features) {
        // A block without rules or parameters is a syntax error to the FDK's
        // compiler; the feature changes nothing.
        bool any = feature.params != nullptr && feature.tag != "aalt";
        for (const FeaScriptEntry& script : feature.scripts)
            for (const FeaLanguageEntry& language : script.languages)
                for (uint16_t l : language.lookups)
                    any = any || (l < lookupCount && !namesOf(l).empty());
        if (!any) {
            std::fprintf(file, "# feature %s lists no lookup that holds rules and is left out\n\n",
                         feature.tag.c_str());
            if (leftOut)
                leftOut->insert(feature.tag);
            continue;
        }
        std::fprintf(file, "feature %s {\n", feature.tag.c_str());
        writeFeatureParams(tree, feature, ctx);
        if (feature.tag == "aalt" || feature.tag == "size") {
            // These take no script or language statements: their lookups are
            // listed once, and a compiler registers them for every language
            // system the file declares (those of 'aalt'). A comment line per
            // language system of the font names the lookups it has, and the
            // import's compiler script puts the feature back there exactly.
            // An 'aalt' block takes rules and feature references only (in the
            // FDK's compiler): its single and alternate substitutions are
            // written as rules, from which a compiler builds lookups of its
            // own; the import's script gives the feature the font's lookups
            // back.
            std::vector<uint16_t> all;
            for (const FeaScriptEntry& script : feature.scripts)
                for (const FeaLanguageEntry& language : script.languages) {
                    std::fprintf(file, "# feature language system: %s %s %s %s",
                                 tree.tableKind == FEA_TABLE_GPOS ? "GPOS" : "GSUB", feature.tag.c_str(),
                                 script.tag.c_str(), language.tag.c_str());
                    for (uint16_t l : language.lookups)
                        if (l < lookupCount)
                            for (const std::string& name : namesOf(l))
                                std::fprintf(file, " %s", name.c_str());
                    std::fputs("\n", file);
                    for (uint16_t l : language.lookups)
                        if (l < lookupCount && !namesOf(l).empty() && std::find(all.begin(), all.end(), l) == all.end())
                            all.push_back(l);
                }
            for (uint16_t l : all)
                if (feature.tag != "aalt" || !aaltRules || !aaltRules(l))
                    listLookup(l);
            std::fprintf(file, "} %s;\n\n", feature.tag.c_str());
            continue;
        }
        for (const FeaScriptEntry& script : feature.scripts) {
            // The default script's lookups go to the default language system
            // as long as no script statement came before them, and no other
            // system is declared.
            const bool defaultScript = script.tag == "DFLT" || script.tag == "dflt";
            if (!defaultScript || &script != &feature.scripts.front() || explicitScripts)
                std::fprintf(file, "    script %s ; \n", script.tag.c_str());
            for (const FeaLanguageEntry& language : script.languages) {
                // A language other than the default one lists all of its
                // lookups itself: without exclude_dflt the compiler would add
                // those of the script's default language system to it. The
                // default language says so only when the feature is its
                // required one, or at the block's head where other systems
                // are declared.
                if (language.required) {
                    ++required;
                    std::fputs("    # makeotf takes no 'required'\n", file);
                }
                if (language.tag != "dflt")
                    std::fprintf(file, "    language %s exclude_dflt%s; \n", language.tag.c_str(),
                                 language.required ? " required" : "");
                else if (language.required)
                    std::fputs("    language dflt required; \n", file);
                else if (explicitScripts)
                    std::fputs("    language dflt ; \n", file);
                for (uint16_t l : language.lookups) {
                    if (l >= lookupCount)
                        continue; // a damaged index names no lookup
                    listLookup(l);
                }
            }
        }
        std::fprintf(file, "} %s;\n\n", feature.tag.c_str());
    }
    return required;
}

std::vector<uint16_t> ExpandCoverageTable(const CoverageTable* coverage, uint32_t glyphCount)
{
    std::vector<uint16_t> glyphs;
    if (!coverage || !coverage->Data)
        return glyphs;
    glyphCount = std::min(glyphCount, kFeaAnyGlyphCount);
    if (coverage->CoverageFormat == 1) {
        const auto* f1 = static_cast<const CoverageFormat1Table*>(coverage->Data);
        if (f1->GlyphArray)
            glyphs.assign(f1->GlyphArray, f1->GlyphArray + f1->GlyphCount);
    } else if (coverage->CoverageFormat == 2) {
        const auto* f2 = static_cast<const CoverageFormat2Table*>(coverage->Data);
        for (uint32_t r = 0; r < f2->RangeCount && f2->RangeRecords && glyphs.size() < kMaxCoverageEntries; ++r) {
            const RangeRecord& range = f2->RangeRecords[r];
            if (range.End < range.Start) {
                std::fputs("BAD RANGE RECORD IGNORED !!!\n", stderr);
                glyphs.push_back(range.Start);
                continue;
            }
            const uint32_t end = std::min<uint32_t>(range.End, glyphCount ? glyphCount - 1 : 0);
            for (uint32_t g = range.Start; g <= end && glyphCount && glyphs.size() < kMaxCoverageEntries; ++g)
                glyphs.push_back(uint16_t(g));
        }
    }
    return glyphs;
}

ExpandedClassDefinition ExpandClassDefinitionTable(uint16_t format, const ClassDefTable* classDef,
                                                   uint32_t glyphCount)
{
    ExpandedClassDefinition e;
    glyphCount = std::min(glyphCount, kFeaAnyGlyphCount);
    e.classOfGlyph.assign(glyphCount, 0);
    std::vector<char> seen(glyphCount, 0);
    auto list = [&](uint32_t glyph, uint16_t value) {
        if (glyph >= glyphCount || seen[glyph])
            return;
        seen[glyph] = 1;
        e.glyphs.push_back(uint16_t(glyph));
        e.classes.push_back(value);
        e.classOfGlyph[glyph] = value;
    };
    if (classDef && format == 1) {
        const ClassDefFormat1Table& f1 = classDef->Format1;
        for (uint32_t i = 0; i < f1.GlyphCount && f1.ClassValueArray; ++i)
            list(uint32_t(f1.StartGlyph) + i, f1.ClassValueArray[i]);
    } else if (classDef && format == 2) {
        // The next glyph not yet listed at or after each id, so that ranges
        // over glyphs already listed are passed in one step.
        std::vector<uint32_t> next(size_t(glyphCount) + 1);
        for (uint32_t g = 0; g <= glyphCount; ++g)
            next[g] = g;
        auto unlisted = [&](uint32_t g) {
            uint32_t root = g;
            while (next[root] != root)
                root = next[root];
            while (next[g] != root) {
                const uint32_t up = next[g];
                next[g] = root;
                g = up;
            }
            return root;
        };
        const ClassDefFormat2Table& f2 = classDef->Format2;
        for (uint32_t r = 0; r < f2.ClassRangeCount && f2.ClassRangeRecords; ++r) {
            const ClassRangeRecord& range = f2.ClassRangeRecords[r];
            const uint32_t end = std::min<uint32_t>(range.End, glyphCount ? glyphCount - 1 : 0);
            for (uint32_t g = range.Start < glyphCount ? unlisted(range.Start) : glyphCount; g <= end && g < glyphCount;
                 g = unlisted(g + 1)) {
                list(g, range.Class);
                next[g] = g + 1;
            }
        }
    } else if (format != 0) {
        std::fputs("<ExpandClassDefinitionTable> Error: Format 1 or 2 expected.", stderr);
    }
    for (uint16_t c : e.classes)
        e.maxClass = std::max(e.maxClass, c);
    e.byClass.resize(size_t(e.maxClass) + 1);
    for (size_t i = 0; i < e.glyphs.size(); ++i)
        if (e.classes[i] != 0)
            e.byClass[e.classes[i]].push_back(e.glyphs[i]);
    // A glyph listed with class 0 is in class 0 as well, as the table means.
    for (uint32_t g = 0; g < glyphCount; ++g)
        if (e.classOfGlyph[g] == 0)
            e.class0Glyphs.push_back(uint16_t(g));
    return e;
}

uint16_t FeaClassOf(const ExpandedClassDefinition& expanded, uint16_t glyph)
{
    if (glyph < expanded.classOfGlyph.size())
        return expanded.classOfGlyph[glyph];
    for (size_t i = 0; i < expanded.glyphs.size(); ++i) // beyond the glyph count: rare
        if (expanded.glyphs[i] == glyph)
            return expanded.classes[i];
    return 0;
}

const std::vector<uint16_t>& FeaClassGlyphs(const ExpandedClassDefinition& expanded, uint16_t value)
{
    static const std::vector<uint16_t> none;
    if (value == 0)
        return expanded.class0Glyphs;
    return value < expanded.byClass.size() ? expanded.byClass[value] : none;
}

bool FeaStopped(FeaWriterContext& ctx, uint64_t pending)
{
    FeaWriterKeepsUp(ctx);
    if (ctx.stopped || ctx.cancelled)
        return true;
    const long position = std::ftell(ctx.file);
    if (std::ferror(ctx.file) || position < 0 || uint64_t(position) + pending > ctx.sizeLimit)
        ctx.stopped = true;
    return ctx.stopped;
}

void FeaStartRule(FeaWriterContext& ctx, const char* text)
{
    FeaWriterKeepsUp(ctx);
    ++ctx.rulesWritten;
    std::fputs(text, ctx.file);
}

std::string FeaGlyphText(FeaWriterContext& ctx, uint32_t glyph)
{
    const char* name = nullptr;
    if (glyph < ctx.glyphCount && ctx.glyphNames)
        name = ctx.glyphNames[glyph];
    if (!name) {
        ++ctx.badGlyphs;
        name = ctx.glyphCount && ctx.glyphNames && ctx.glyphNames[0] ? ctx.glyphNames[0] : ".notdef";
    }
    return std::string("\\") + name;
}

void FeaWriteGlyph(FeaWriterContext& ctx, uint32_t glyph)
{
    const std::string text = FeaGlyphText(ctx, glyph);
    std::fwrite(text.data(), 1, text.size(), ctx.file);
    std::fputc(' ', ctx.file);
}

void FeaWriteGlyphList(FeaWriterContext& ctx, const std::vector<uint16_t>& glyphs)
{
    std::fputs("[", ctx.file);
    int n = 0;
    for (uint16_t g : glyphs) {
        FeaWriteGlyph(ctx, g);
        if (++n % (kNamesPerClassLine * 4) == 0)
            std::fputs("\n        ", ctx.file);
    }
    std::fputs("]", ctx.file);
}

void FeaWriteClassDefinition(FeaWriterContext& ctx, const std::string& name, const std::vector<uint16_t>& glyphs)
{
    std::fprintf(ctx.file, "    %s = [", name.c_str());
    int n = 0;
    for (uint16_t g : glyphs) {
        FeaWriteGlyph(ctx, g);
        if (++n % kNamesPerClassLine == 0)
            std::fputs("\n        ", ctx.file);
    }
    std::fputs("];\n", ctx.file);
}

namespace {

std::string attachClassName(uint16_t value)
{
    return "@GDEF_MARK_ATTACH_CLASS_" + std::to_string(value);
}

// Defines, at the top level, the mark attachment classes that the lookup
// flags of a table name and no earlier table defined.
void defineAttachClasses(const LookupListTable& lookups, FeaWriterContext& ctx)
{
    for (uint32_t i = 0; i < lookups.LookupCount && lookups.Lookups; ++i) {
        const uint16_t value = lookups.Lookups[i].LookupFlag >> 8;
        if (value && value < ctx.markAttachClasses.size() && !ctx.markAttachClasses[value].empty() &&
            ctx.definedAttachClasses.insert(value).second)
            FeaWriteClassDefinition(ctx, attachClassName(value), ctx.markAttachClasses[value]);
    }
}

// The lookup flag statement. Flags that name GDEF classes are written with
// the classes they name, so that the compiler rebuilds the GDEF parts (a
// mark filtering set defined in the block, an attachment class named).
void writeLookupFlag(FeaWriterContext& ctx, int tableKind, uint32_t lookupIndex, const LookupTable& lookup)
{
    const uint16_t flag = lookup.LookupFlag;
    const uint16_t attachType = flag >> 8;
    const bool filter = (flag & LOOKUP_FLAG_USE_MARK_FILTERING_SET) != 0;
    std::string attachClass;
    std::string filterSet;
    if (attachType && attachType < ctx.markAttachClasses.size() && !ctx.markAttachClasses[attachType].empty())
        attachClass = attachClassName(attachType); // defined before the lookup blocks
    if (filter && lookup.MarkFilteringSet < ctx.markGlyphSets.size() &&
        !ctx.markGlyphSets[lookup.MarkFilteringSet].empty()) {
        filterSet = "@GDEF_MARK_FILTER_SET_" + std::to_string(lookup.MarkFilteringSet) + "_" +
                    FeaLookupName(tableKind, lookupIndex);
        FeaWriteClassDefinition(ctx, filterSet, ctx.markGlyphSets[lookup.MarkFilteringSet]);
    }
    if (!(flag & 0xFF10)) {
        std::fprintf(ctx.file, " lookupflag %d;\n", int(flag));
        return;
    }
    // A class or set that 'GDEF' does not hold holds no glyph: the lookup
    // skips every mark, which is what IgnoreMarks says. A filtering set
    // decides alone when the flag asks for one, as shapers read the flag.
    const bool skipsEveryMark = filter ? filterSet.empty() : (attachType && attachClass.empty());
    if (skipsEveryMark) {
        ++ctx.missingFlagClasses;
        std::fprintf(ctx.file,
                     " # lookup flag 0x%04x names a GDEF class the table does not hold: every mark is skipped\n",
                     unsigned(flag));
    }
    std::fputs(" lookupflag", ctx.file);
    if (flag & 0x0001)
        std::fputs(" RightToLeft", ctx.file);
    if (flag & 0x0002)
        std::fputs(" IgnoreBaseGlyphs", ctx.file);
    if (flag & 0x0004)
        std::fputs(" IgnoreLigatures", ctx.file);
    if ((flag & 0x0008) || skipsEveryMark)
        std::fputs(" IgnoreMarks", ctx.file);
    if (!skipsEveryMark && !attachClass.empty())
        std::fprintf(ctx.file, " MarkAttachmentType %s", attachClass.c_str());
    if (!skipsEveryMark && !filterSet.empty())
        std::fprintf(ctx.file, " UseMarkFilteringSet %s", filterSet.c_str());
    if (!(flag & 0x000F) && !skipsEveryMark && attachClass.empty() && filterSet.empty())
        std::fputs(" 0", ctx.file);
    std::fputs(";\n", ctx.file);
}

// Writes the blocks of lookup index under the name base (its own name, or
// that of a second definition for the rules); returns the names of the
// blocks that hold rules. A ligature lookup whose ligatures are all of one
// glyph is written as the single substitutions it makes; one with both kinds
// gets a companion block for the one-glyph ones. A body writer may split the
// lookup into further blocks (ctx.splitBlock).
// Records (pairs, anchors) past which a pair or mark attachment lookup needs
// extension subtables: the FDK's compiler does not move a lookup whose
// subtables outgrow 16-bit offsets into extension subtables itself
// (fontTools' does); an extension lookup applies the same. Whether a lookup
// is an extension or that large.
constexpr uint64_t kExtensionRecords = 8000;

bool isLargeLookup(int tableKind, const LookupTable& lookup)
{
    if (tableKind == FEA_TABLE_GPOS ? lookup.LookupType == GPOS_LOOKUP_EXTENSION
                                    : lookup.LookupType == GSUB_LOOKUP_EXTENSION)
        return true;
    if (tableKind != FEA_TABLE_GPOS)
        return false;
    uint64_t records = 0;
    FeaForEachRecord<PairPosFormat1Subtable>(tableKind, lookup, [&](const PairPosFormat1Subtable& s) {
        for (uint32_t i = 0; i < s.PairSetCount && s.PairSets; ++i)
            records += s.PairSets[i].PairValueCount;
    });
    FeaForEachRecord<PairPosFormat2Subtable>(tableKind, lookup, [&](const PairPosFormat2Subtable& s) {
        records += uint64_t(s.Class1Count) * s.Class2Count;
    });
    // Mark-to-base and mark-to-mark share the record.
    FeaForEachRecord<MarkBasePosFormat1Subtable>(tableKind, lookup, [&](const MarkBasePosFormat1Subtable& s) {
        records += uint64_t(s.BAT.BaseCount) * s.ClassCount + s.MAT.MarkCount;
    });
    return records > kExtensionRecords;
}

} // namespace

uint64_t FeaEstimatedRules(int tableKind, const LookupTable& lookup)
{
    uint64_t rules = 0;
    auto add = [&rules](uint64_t n) { rules += n; };
    if (tableKind == FEA_TABLE_GPOS) {
        FeaForEachRecord<SinglePosSubtable>(tableKind, lookup, [&](const SinglePosSubtable& s) { add(s.ValueCount); });
        FeaForEachRecord<PairPosFormat1Subtable>(tableKind, lookup, [&](const PairPosFormat1Subtable& s) {
            for (uint32_t i = 0; i < s.PairSetCount && s.PairSets; ++i)
                add(s.PairSets[i].PairValueCount);
        });
        // The writer writes the class pairs with values (and one zero rule
        // for a row of zeros).
        FeaForEachRecord<PairPosFormat2Subtable>(tableKind, lookup, [&](const PairPosFormat2Subtable& s) {
            auto holds = [](uint16_t format, const ValueCell& cell) {
                const int values = std::popcount(format);
                for (int k = 0; cell && k < values; ++k)
                    if (cell[k])
                        return true;
                return false;
            };
            for (uint32_t a = 0; a < s.Class1Count && s.Class1Records; ++a) {
                uint64_t row = 0;
                for (uint32_t b = 0; b < s.Class2Count && s.Class1Records[a]; ++b)
                    row += holds(s.ValueFormat1, s.Class1Records[a][b].Value1) ||
                                   holds(s.ValueFormat2, s.Class1Records[a][b].Value2)
                               ? 1
                               : 0;
                add(std::max<uint64_t>(row, 1));
            }
        });
        FeaForEachRecord<CursivePosFormat1Subtable>(tableKind, lookup,
                                                    [&](const CursivePosFormat1Subtable& s) { add(s.EntryExitCount); });
        FeaForEachRecord<MarkBasePosFormat1Subtable>(tableKind, lookup, [&](const MarkBasePosFormat1Subtable& s) {
            add(uint64_t(s.BAT.BaseCount) + s.MAT.MarkCount);
        });
        FeaForEachRecord<MarkLigPosFormat1Subtable>(tableKind, lookup, [&](const MarkLigPosFormat1Subtable& s) {
            add(uint64_t(s.LArrT.LigCount) + s.MAT.MarkCount);
        });
    } else {
        FeaForEachRecord<SingleSubstFormat2Subtable>(tableKind, lookup,
                                                     [&](const SingleSubstFormat2Subtable& s) { add(s.GlyphCount); });
        FeaForEachRecord<MultipleSubstFormat1Subtable>(tableKind, lookup,
                                                       [&](const MultipleSubstFormat1Subtable& s) { add(s.SequenceCount); });
        FeaForEachRecord<AlternateSubstFormat1Subtable>(
            tableKind, lookup, [&](const AlternateSubstFormat1Subtable& s) { add(s.AlternateSetCount); });
        FeaForEachRecord<LigatureSubstFormat1Subtable>(tableKind, lookup, [&](const LigatureSubstFormat1Subtable& s) {
            for (uint32_t i = 0; i < s.LigSetCount && s.LigatureSets; ++i)
                add(s.LigatureSets[i].LigatureCount);
        });
    }
    // Subtables the estimate does not read (format-1 single substitutions,
    // contextual rules) count one each.
    return std::max<uint64_t>(rules, lookup.SubTableCount);
}

std::vector<std::pair<std::string, std::string>> FeaAaltLanguageSystems(const SfntLayout& gsub)
{
    std::vector<std::pair<std::string, std::string>> systems;
    std::set<std::pair<std::string, std::string>> seen;
    const FeatureListTable& features = gsub.FeatureList;
    // Whether a language system has 'aalt'.
    auto aalt = [&](const LangSysTable& langSys) {
        auto named = [&](uint32_t f) {
            return f < features.FeatureCount && features.FeatureRecords &&
                   FeaTagText(features.FeatureRecords[f].FeatureTag) == "aalt";
        };
        bool found = langSys.ReqFeatureIndex != 0xFFFF && named(langSys.ReqFeatureIndex);
        for (uint32_t i = 0; !found && i < langSys.FeatureCount && langSys.FeatureIndex; ++i)
            found = named(langSys.FeatureIndex[i]);
        return found;
    };
    auto add = [&](const std::string& script, const std::string& language, const LangSysTable& langSys) {
        if (!aalt(langSys))
            return;
        const std::pair<std::string, std::string> system{script, language};
        if (!seen.insert(system).second)
            return;
        // Both compilers want DFLT dflt first.
        if (script == "DFLT" && language == "dflt")
            systems.insert(systems.begin(), system);
        else
            systems.push_back(system);
    };
    const ScriptListTable& scripts = gsub.ScriptList;
    for (uint32_t s = 0; s < scripts.ScriptCount && scripts.ScriptRecords; ++s) {
        const ScriptRecord& record = scripts.ScriptRecords[s];
        const std::string tag = FeaTagText(record.ScriptTag);
        if (record.Script.DefaultLangSysOffset)
            add(tag, "dflt", record.Script.DefaultLangSys);
        for (uint32_t l = 0; l < record.Script.LangSysCount && record.Script.LangSysRecords; ++l)
            add(tag, FeaTagText(record.Script.LangSysRecords[l].LangSysTag), record.Script.LangSysRecords[l].LangSys);
    }
    return systems;
}

namespace {

std::vector<std::string> writeLookupBlock(const SfntLayout& layout, int tableKind, uint32_t index,
                                          const std::string& base, FeaWriterContext& ctx)
{
    const LookupTable& lookup = layout.LookupList.Lookups[index];
    const bool extension = ctx.extensionLookups;
    std::vector<std::string> withRules;
    std::string name = base;
    uint64_t rulesBefore = ctx.rulesWritten;
    long blockStart = -1;
    uint32_t skippedBefore = ctx.skippedSubtables;
    auto open = [&](const std::string& blockName) {
        name = blockName;
        rulesBefore = ctx.rulesWritten;
        skippedBefore = ctx.skippedSubtables;
        blockStart = std::ftell(ctx.file);
        std::fprintf(ctx.file, "lookup %s %s\n{\n", name.c_str(), extension ? "useExtension" : "");
        writeLookupFlag(ctx, tableKind, index, lookup);
    };
    // A block that holds no rule is taken back (the writing goes on from
    // its start; the export cuts the file at its last byte): makeotf builds
    // a damaged table of an empty lookup block.
    auto close = [&]() {
        if (ctx.rulesWritten != rulesBefore) {
            std::fprintf(ctx.file, "} %s;\n\n\n", name.c_str());
            withRules.push_back(name);
            return;
        }
        if (ctx.stopped || ctx.cancelled || blockStart < 0 || std::fseek(ctx.file, blockStart, SEEK_SET) != 0) {
            std::fprintf(ctx.file, "} %s;\n\n\n", name.c_str());
            return;
        }
        if (ctx.skippedSubtables != skippedBefore)
            std::fprintf(ctx.file, "# lookup %s: its subtables were not decoded and are not exported: left out\n\n\n",
                         name.c_str());
        else
            std::fprintf(ctx.file, "# lookup %s holds no rule that can match: left out\n\n\n", name.c_str());
    };
    // base is the lookup's own name, or that name and a suffix.
    ctx.markClassSuffix = base.substr(std::min(base.size(), FeaLookupName(tableKind, index).size()));
    int part = 1;
    ctx.splitBlock = [&]() {
        close();
        open(base + "_" + std::to_string(++part));
    };
    open(base);
    const bool onlySingleLigatures = tableKind == FEA_TABLE_GSUB && FeaHasSingleLigatures(lookup) &&
                                     !FeaHasLongLigatures(lookup);
    if (onlySingleLigatures)
        dumpSingleLigatures2fea(lookup, ctx);
    else if (tableKind == FEA_TABLE_GPOS)
        dumpLookupTableGPOS2fea(index, layout.LookupList, lookup, ctx);
    else
        dumpLookupTableGSUB2fea(index, layout.LookupList, lookup, ctx);
    close();
    ctx.splitBlock = nullptr;
    if (ctx.singleLigatureLookups.count(index)) {
        open(base + "_SINGLE");
        dumpSingleLigatures2fea(lookup, ctx);
        close();
    }
    return withRules;
}

// fontTools' feaLib builds 'aalt' anew from the rules of its block: it
// merges the alternates of each glyph over all the lookups into one single
// substitution lookup (a glyph with one) and one alternate substitution
// lookup after it (a glyph with more, ordered by glyph index). The number of
// glyphs whose first alternate (what 'aalt' on gives) comes out otherwise
// than through the font's lookups one after another.
uint32_t aaltGlyphsFeaLibBuildsOtherwise(const SfntLayout& layout, const std::vector<uint16_t>& lookups,
                                         uint32_t glyphCount)
{
    // A damaged table can cover every glyph in every lookup: the reading
    // stops after kAaltEntries entries (real fonts hold some thousands) and
    // counts what it read.
    constexpr uint64_t kAaltEntries = uint64_t(1) << 22;
    uint64_t entries = 0;
    // Per glyph, the lookups (by their place in the feature) that cover it
    // and its first alternate there, in order; every alternate of a glyph.
    std::map<uint16_t, std::vector<std::pair<uint32_t, uint16_t>>> first;
    std::map<uint16_t, std::set<uint16_t>> all;
    uint32_t place = 0;
    for (uint16_t l : lookups) {
        if (l >= layout.LookupList.LookupCount || !layout.LookupList.Lookups || entries > kAaltEntries)
            continue;
        const LookupTable& lookup = layout.LookupList.Lookups[l];
        ++place;
        auto add = [&](uint16_t glyph, const uint16_t* alternates, uint32_t count) {
            auto& covering = first[glyph];
            if (!count || !alternates || (!covering.empty() && covering.back().first == place) ||
                (entries += count) > kAaltEntries)
                return; // the first subtable that covers a glyph wins
            covering.emplace_back(place, alternates[0]);
            all[glyph].insert(alternates, alternates + count);
        };
        FeaForEachRecord<SingleSubstFormat1Subtable>(FEA_TABLE_GSUB, lookup, [&](const SingleSubstFormat1Subtable& t) {
            for (uint16_t g : ExpandCoverageTable(&t.Coverage, glyphCount)) {
                const uint16_t to = uint16_t(g + t.DeltaGlyphID);
                add(g, &to, 1);
            }
        });
        FeaForEachRecord<SingleSubstFormat2Subtable>(FEA_TABLE_GSUB, lookup, [&](const SingleSubstFormat2Subtable& t) {
            const std::vector<uint16_t> glyphs = ExpandCoverageTable(&t.Coverage, glyphCount);
            for (size_t i = 0; i < glyphs.size() && i < t.GlyphCount && t.Substitute; ++i)
                add(glyphs[i], &t.Substitute[i], 1);
        });
        FeaForEachRecord<AlternateSubstFormat1Subtable>(
            FEA_TABLE_GSUB, lookup, [&](const AlternateSubstFormat1Subtable& t) {
                const std::vector<uint16_t> glyphs = ExpandCoverageTable(t.Coverage, glyphCount);
                for (size_t i = 0; i < glyphs.size() && i < t.AlternateSetCount && t.AlternateSets; ++i)
                    add(glyphs[i], t.AlternateSets[i].Alternate, t.AlternateSets[i].GlyphCount);
            });
    }
    uint32_t otherwise = 0;
    for (const auto& [glyph, alternates] : all) {
        // Through the font's lookups one after another: each step goes to a
        // later lookup, and a glyph takes at most one step per lookup.
        uint16_t font = glyph;
        uint32_t after = 0;
        for (uint32_t steps = 0; steps < place; ++steps) {
            const auto it = first.find(font);
            if (it == first.end())
                break;
            const auto next = std::upper_bound(it->second.begin(), it->second.end(), after,
                                               [](uint32_t p, const std::pair<uint32_t, uint16_t>& e) { return p < e.first; });
            if (next == it->second.end())
                break;
            after = next->first;
            font = next->second;
        }
        uint16_t built = glyph;
        if (const auto it = all.find(built); it != all.end() && it->second.size() == 1)
            built = *it->second.begin();
        if (const auto it = all.find(built); it != all.end() && it->second.size() > 1)
            built = *it->second.begin(); // the lowest glyph index
        otherwise += font != built ? 1 : 0;
    }
    return otherwise;
}

} // namespace

void dumpLayoutSection2fea(const SfntLayout& layout, int tableKind, FeaWriterContext& ctx, bool writeLanguageSystem)
{
    FeaLookupInfoList info;
    info.tableKind = tableKind;
    FillFeaLookupInfo(layout.FeatureList, layout.LookupList, layout.ScriptList, info);
    FeaFeatureList tree;
    tree.tableKind = tableKind;
    tree.nameStatements = &ctx.nameStatements;
    FillFeaFeatureList(tree, layout.ScriptList, layout.FeatureList, ctx.file);
    if (writeLanguageSystem) {
        if (ctx.languageSystems.empty())
            std::fputs("languagesystem DFLT dflt;\n", ctx.file);
        for (const auto& [script, language] : ctx.languageSystems)
            std::fprintf(ctx.file, "languagesystem %s %s;\n", script.c_str(), language.c_str());
        std::fputs("\n", ctx.file);
    }

    const uint32_t count = uint32_t(info.lookups.size());
    defineAttachClasses(layout.LookupList, ctx);
    ctx.extensionLookups = false;
    for (uint32_t i = 0; i < count && !ctx.extensionLookups; ++i)
        ctx.extensionLookups = isLargeLookup(tableKind, layout.LookupList.Lookups[i]);
    ctx.singleLigatureLookups.clear();
    ctx.ruleLookupNames.clear();
    for (uint32_t i = 0; tableKind == FEA_TABLE_GSUB && i < count; ++i)
        if (FeaHasSingleLigatures(layout.LookupList.Lookups[i]) && FeaHasLongLigatures(layout.LookupList.Lookups[i]))
            ctx.singleLigatureLookups.insert(i);
    std::vector<char> written(count, 0);
    std::vector<char> visiting(count, 0);
    std::map<uint32_t, std::vector<std::string>> featureNames; // the blocks a feature lists for a lookup
    const char* progress = tableKind == FEA_TABLE_GPOS ? "dumping lookup %s \n" : "Exporting lookup %s \n";

    auto banner = [&](uint32_t i, bool forRules) {
        const FeaLookupInfo& entry = info.lookups[i];
        std::printf(progress, FeaLookupName(tableKind, i).c_str());
        std::fputs(kAsteriskLine, ctx.file);
        if (forRules) {
            std::fputs("#   A second definition of a lookup that a feature lists after the lookup \n", ctx.file);
            std::fputs("#   whose rules name it: the rules need it defined before them.\n", ctx.file);
            std::fprintf(ctx.file, "#   from a lookup of type %s \n", entry.typeName.c_str());
        } else if (entry.featureTag == 0) {
            std::fputs("#   This lookup is not used directly by any feature. \n", ctx.file);
            std::fputs("#   but probably referenced by other lookup(s).\n", ctx.file);
            std::fprintf(ctx.file, "#   Created from a lookup of type %s \n", entry.typeName.c_str());
        } else {
            std::fprintf(ctx.file, "#   Feature \"%s\": %s \n", entry.featureTagText.c_str(),
                         GetFeatureFriendlyName(entry.featureTagText.c_str()));
            for (const std::string& script : entry.scripts)
                std::fprintf(ctx.file, "#   used in script: %s \n", script.c_str());
            std::fprintf(ctx.file, "#   from a lookup of type %s \n", entry.typeName.c_str());
        }
        std::fputs(kAsteriskLine, ctx.file);
    };
    auto writeOriginal = [&](uint32_t i) {
        if (!FeaWriterContinues(ctx))
            return;
        written[i] = 1;
        banner(i, false);
        const std::vector<std::string> names = writeLookupBlock(layout, tableKind, i, FeaLookupName(tableKind, i), ctx);
        // A lookup whose blocks hold no rule never changes a glyph: the
        // features list it nowhere.
        if (names.empty() && info.lookups[i].featureTag != 0 && !ctx.cancelled && !ctx.stopped) {
            ++ctx.emptyLookups;
            std::fprintf(ctx.file, "# no feature lists %s\n\n\n", FeaLookupName(tableKind, i).c_str());
        }
        featureNames[i] = names;
        ctx.ruleLookupNames.emplace(i, names);
    };
    // A compiler orders the lookups as the file defines them, and a feature
    // applies its lookups in that order: the lookups that features list are
    // written in their index order. A contextual rule can only name a lookup
    // defined before it: a lookup it names that no feature lists is written
    // first, one that a feature lists later gets a second definition, under
    // a name of its own, for the rules.
    std::function<void(uint32_t, int)> defineForRules;
    // Defines, for its rules, every lookup that lookup i names.
    auto defineNamedBy = [&](uint32_t i, int depth) {
        visiting[i] = 1;
        std::vector<uint16_t> refs = FeaReferencedLookups(tableKind, layout.LookupList.Lookups[i]);
        if (tableKind == FEA_TABLE_GSUB)
            for (uint16_t r : FeaRawGsubReferences(ctx, i, layout.LookupList.Lookups[i]))
                refs.push_back(r);
        for (uint16_t r : refs)
            if (r < count)
                defineForRules(r, depth + 1);
        visiting[i] = 0;
    };
    defineForRules = [&](uint32_t i, int depth) {
        if (ctx.ruleLookupNames.count(i) || visiting[i] || depth > kMaxReferenceDepth || FeaStopped(ctx))
            return;
        defineNamedBy(i, depth);
        if (ctx.ruleLookupNames.count(i) || FeaStopped(ctx))
            return;
        if (info.lookups[i].featureTag == 0) {
            writeOriginal(i);
            return;
        }
        // A second definition for the rules.
        banner(i, true);
        ctx.ruleLookupNames.emplace(
            i, writeLookupBlock(layout, tableKind, i, FeaLookupName(tableKind, i) + "_RULES", ctx));
    };
    for (uint32_t i = 0; i < count && !FeaStopped(ctx); ++i)
        if (info.lookups[i].featureTag == 0)
            defineForRules(i, 0);
    for (uint32_t i = 0; i < count && !FeaStopped(ctx); ++i) {
        if (info.lookups[i].featureTag != 0 && !written[i]) {
            defineNamedBy(i, 0);
            if (!FeaStopped(ctx))
                writeOriginal(i);
        } else if (info.lookups[i].featureTag == 0 && tableKind == FEA_TABLE_GSUB) {
            std::printf("skipping lookup %s : not referenced by any feature.\n", FeaLookupName(tableKind, i).c_str());
        }
    }
    if (ctx.cancelled)
        return;
    if (tableKind == FEA_TABLE_GPOS)
        std::fputs("\n\n\n#***** Done. ******\n", ctx.file);
    // The rules of an 'aalt' lookup; a lookup of another kind is listed by
    // name with a note, which the FDK's compiler refuses.
    auto aaltRules = [&](uint16_t l) {
        const LookupTable& lookup = layout.LookupList.Lookups[l];
        const bool rules = tableKind == FEA_TABLE_GSUB &&
                           (lookup.LookupType == GSUB_LOOKUP_SINGLE || lookup.LookupType == GSUB_LOOKUP_ALTERNATE);
        if (rules) {
            std::fprintf(ctx.file, "    # %s\n", FeaLookupName(tableKind, l).c_str());
            dumpLookupTableGSUB2fea(l, layout.LookupList, lookup, ctx);
        } else {
            ++ctx.fdkAaltLookups;
            std::fputs("    # makeotf takes only single and alternate substitutions in 'aalt': the next lookup is "
                       "listed by name\n",
                       ctx.file);
        }
        return rules;
    };
    // 'aalt' and 'size' go to every declared language system: a feature
    // with other systems, or one of 'aalt' whose systems list different
    // lookups, is placed exactly by the import's compile alone.
    std::set<std::pair<std::string, std::string>> declared(ctx.languageSystems.begin(), ctx.languageSystems.end());
    if (declared.empty())
        declared.insert({"DFLT", "dflt"});
    for (const FeaFeatureEntry& feature : tree.features) {
        if (feature.tag == "aalt" && tableKind == FEA_TABLE_GSUB) {
            std::vector<uint16_t> lookups;
            for (const FeaScriptEntry& script : feature.scripts)
                for (const FeaLanguageEntry& language : script.languages)
                    lookups.insert(lookups.end(), language.lookups.begin(), language.lookups.end());
            std::sort(lookups.begin(), lookups.end());
            lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
            ctx.feaLibAaltGlyphs += aaltGlyphsFeaLibBuildsOtherwise(layout, lookups, ctx.glyphCount);
            // Both compilers build 'aalt''s lookups of its rules and put them
            // before all others: a lookup of another feature that the font
            // applies before one of 'aalt' (or the same one) runs after them
            // when both features are on.
            int firstOther = INT32_MAX;
            for (const FeaFeatureEntry& other : tree.features)
                for (const FeaScriptEntry& script : other.scripts)
                    for (const FeaLanguageEntry& language : script.languages)
                        for (uint16_t l : language.lookups)
                            if (other.tag != "aalt" && l < count)
                                firstOther = std::min(firstOther, int(l));
            const bool before = std::any_of(lookups.begin(), lookups.end(), [&](uint16_t l) {
                return l < count && int(l) >= firstOther;
            });
            ctx.aaltBeforeOthers += before ? 1 : 0;
        }
        if (feature.tag != "aalt" && feature.tag != "size")
            continue;
        std::set<std::pair<std::string, std::string>> systems;
        std::set<std::vector<uint16_t>> lists;
        for (const FeaScriptEntry& script : feature.scripts)
            for (const FeaLanguageEntry& language : script.languages) {
                systems.insert({script.tag, language.tag});
                std::vector<uint16_t> sorted = language.lookups;
                std::sort(sorted.begin(), sorted.end());
                lists.insert(sorted);
            }
        const bool exact = systems == declared && (feature.tag != "aalt" || lists.size() <= 1);
        ctx.placedFeatures += systems.empty() || exact ? 0 : 1;
    }
    std::set<std::string> leftOut;
    ctx.fdkRequired += dumpFeatureBlocks2fea(tree, uint16_t(std::min<uint32_t>(count, 0xFFFF)), ctx, &featureNames,
                                             aaltRules, &leftOut);
    // A language system without features has no feature file statement, nor
    // has one whose features the file leaves out, yet a shaping engine
    // chooses its script by it: such systems are noted in comments that the
    // import's compiler script reads.
    const char* tableTag = tableKind == FEA_TABLE_GPOS ? "GPOS" : "GSUB";
    auto empty = [&](const LangSysTable& l) {
        auto writes = [&](uint32_t f) {
            return f < layout.FeatureList.FeatureCount && layout.FeatureList.FeatureRecords &&
                   !leftOut.count(FeaTagText(layout.FeatureList.FeatureRecords[f].FeatureTag));
        };
        bool none = l.ReqFeatureIndex == 0xFFFF || !writes(l.ReqFeatureIndex);
        for (uint32_t i = 0; none && i < l.FeatureCount && l.FeatureIndex; ++i)
            none = !writes(l.FeatureIndex[i]);
        return none;
    };
    std::vector<std::pair<std::string, std::string>> emptySystems;
    for (uint32_t s = 0; s < layout.ScriptList.ScriptCount && layout.ScriptList.ScriptRecords; ++s) {
        const ScriptRecord& record = layout.ScriptList.ScriptRecords[s];
        const std::string script = FeaTagText(record.ScriptTag);
        if ((record.Script.DefaultLangSysOffset && empty(record.Script.DefaultLangSys)) ||
            (!record.Script.DefaultLangSysOffset && record.Script.LangSysCount == 0))
            emptySystems.emplace_back(script, "dflt");
        for (uint32_t l = 0; l < record.Script.LangSysCount && record.Script.LangSysRecords; ++l)
            if (empty(record.Script.LangSysRecords[l].LangSys))
                emptySystems.emplace_back(script, FeaTagText(record.Script.LangSysRecords[l].LangSysTag));
    }
    for (const auto& [script, language] : emptySystems)
        std::fprintf(ctx.file, "# empty language system: %s %s %s\n", tableTag, script.c_str(), language.c_str());
    // Neither compiler makes a language system without features, though it
    // decides the script a shaper chooses (text of a script the table has
    // without features gets none; without the script, the default one's).
    // A feature of a tag no shaper applies unasked, whose one rule changes
    // nothing, keeps them for every compiler; the import's compiler script
    // removes it again.
    bool tagTaken = false;
    for (const FeaFeatureEntry& feature : tree.features)
        tagTaken = tagTaken || feature.tag == kFeaKeeperTag;
    if (emptySystems.empty() || tagTaken || FeaStopped(ctx))
        return;
    const std::string keeper = std::string(tableTag) + "_EMPTY_LANGUAGE_SYSTEMS";
    std::fprintf(ctx.file, "\n# language system keeper: %s %s %s\n", tableTag, kFeaKeeperTag, keeper.c_str());
    std::fprintf(ctx.file, "lookup %s {\n lookupflag 0;\n", keeper.c_str());
    FeaStartRule(ctx, tableKind == FEA_TABLE_GPOS ? "    pos " : "    sub ");
    FeaWriteGlyph(ctx, 0);
    if (tableKind == FEA_TABLE_GPOS) {
        std::fputs("<0 0 0 0>;\n", ctx.file);
    } else {
        std::fputs("by ", ctx.file);
        FeaWriteGlyph(ctx, 0);
        std::fputs(";\n", ctx.file);
    }
    std::fprintf(ctx.file, "} %s;\n\nfeature %s {\n", keeper.c_str(), kFeaKeeperTag);
    for (const auto& [script, language] : emptySystems) {
        std::fprintf(ctx.file, "    script %s ; \n", script.c_str());
        if (language == "dflt")
            std::fputs("    language dflt ; \n", ctx.file);
        else
            std::fprintf(ctx.file, "    language %s exclude_dflt; \n", language.c_str());
        std::fprintf(ctx.file, "        lookup %s;\n", keeper.c_str());
    }
    std::fprintf(ctx.file, "} %s;\n\n", kFeaKeeperTag);
}
