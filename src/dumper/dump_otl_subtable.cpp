// The subtable listing of both layout tables: the opening and no-record lines
// of every lookup type, and the lister that hands the format record the one
// switch picks to its listing.
#include "dumper/dump_otl_subtable.h"

#include "dumper/dump_gpos.h"
#include "dumper/dump_gsub.h"
#include "dumper/dump_otl.h"
#include "sfnt/sfnt_layout_subtables.h"

#include <iterator>

using sfntlayout::LayoutTableKind;

namespace {

// A line of a lookup type's texts; the subtable's format is its argument.
// A null text is an empty line, a zero line (no text, lead 0) ends the list.
struct TextLine {
    int lead = 0;
    const char* text = nullptr;
    bool blank = false;
};

constexpr TextLine kBlank{0, nullptr, true};

// The lines of one lookup type: those before every subtable's record, those
// for a subtable whose format has no record (format 1 may have its own),
// and the line an extension subtable names the type with.
struct LookupTexts {
    TextLine head[6];
    TextLine noRecord[2];
    TextLine noRecordFormat1;
    const char* extensionLine;
};

const LookupTexts kGsubTexts[] = {
    {}, // lookup types count from 1
    {{{0, " "}, {16, "List of the SingleSubstitutionTable"}, {16, "-----------------------------------"}},
     {{0, "unknown format identifier for single subst subtable !\n"}},
     {},
     "(This extension points to a Single Substitution Subtable)\n"},
    {{{0, " "},
      {16, "List of the MultipleSubstitutionTable"},
      {16, "--------------------__---------------"},
      {16, "Format of this SingleSubstitutionTable: %d"}},
     {{0, "unknown format identifier for multiple substitution subtable !\n"}},
     {},
     "(This extension points to a GSUB_LOOKUP_TYPE_MULTIPLE Subtable)\n"},
    {{{0, " "}, {0, " "}, {8, "List of the AlternateSubstitutionTable"}, {8, "--------------------------------------"},
      {0, " "}},
     {{0, "Error: pSubTableStruct->SubstFormat == 1 expected !"}},
     {},
     "(This extension points to an Alternate Substitution Subtable)\n"},
    {{{0, " "}, {0, " "}, {16, "List of the LigatureSubstitutionTable"}, {16, "-------------------------------------"}},
     {{0, "Error: pSubTableStruct->SubstFormat == 1 expected !"}},
     {},
     "(This extension points to a Ligature Substitution Subtable)\n"},
    {{kBlank, {8, "Contextual Substitution Subtable"}, {8, "--------------------------------"}},
     {},
     {12, "Sorry, Contextual Substitution Subtable Format 1 not implemented yet."},
     "(This extension points to a GSUB_LOOKUP_TYPE_CONTEXT Subtable)\n"},
    {{{0, " "}, {0, " "}, {8, "List of the ChainingContextSubstitutionTable"},
      {8, "--------------------------------------------"}},
     {{0, "Error: unknown CHAINING_CONTEXT_SUBSTITUTION Format %d"}},
     {0, "Error: CHAINING_CONTEXT_SUBST_FORMAT_1_SUBTABLE not yet supported !"},
     "(This extension points to a GSUB_LOOKUP_TYPE_CHAINING_CONTEXT Subtable)\n"},
    {{{0, " "}, {0, " "}, {8, "List of the Extension Substitution"}, {8, "----------------------------------"},
      {8, "Format of this Extension subtable %d"}},
     {{8, "UNKNOWN FORMAT"}},
     {},
     nullptr},
};

const LookupTexts kGposTexts[] = {
    {},
    {{{4, "Dump of the SingleAdjPosSubTab Format %d"}, {4, "----------------------------------------"}},
     {{0, "Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !"},
      {0, "unknown format identifier for single positioning subtable ! %d"}},
     {},
     "(This extension points to a GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT)\n"},
    {{},
     {{0, "Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !"}},
     {},
     "(This extension points to a GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT)\n"},
    {{kBlank, {8, "CursivePosFormat1 Subtable"}, {8, "--------------------------"}},
     {{8, "CursivePosFormat1 Subtable: unknown format"}},
     {},
     "(This extension points to a GPOS_LOOKUP_TYPE_CURSIVE_ATTACHMENT)\n"},
    {{kBlank, {8, "MarkToBase Attachment Positioning Subtable"}, {8, "------------------------------------------"}},
     {{8, "Error: GPOS pSubTableStruct->SubstFormat == 1 expected ! "}},
     {},
     "(This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_BASE_ATTACHMENT)\n"},
    {{kBlank, {8, "MarkToLigature Attachment Positioning Subtable"}, {8, "------------------------------------------"}},
     {{0, "Error: <fillMarkToLigatureSubTab> GPOS pSubTableStruct->SubstFormat == 1 expected !"}},
     {},
     "(This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_LIGATURE_ATTACHMENT)\n"},
    // Mark-to-mark shares the mark-to-base record and its listing.
    {{kBlank, {8, "MarkToBase Attachment Positioning Subtable"}, {8, "------------------------------------------"}},
     {{8, "Error: GPOS pSubTableStruct->SubstFormat == 1 expected ! "}},
     {},
     "(This extension points to a GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT)\n"},
    {{kBlank, {8, "Contextual Positioning Subtable"}, {8, "-------------------------------"}},
     {},
     {},
     "(This extension points to a GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING)\n"},
    {{kBlank, {8, "Chaining Contextual Positioning Subtable"}, {8, "----------------------------------------"}},
     {},
     {},
     "(This extension points to a GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING)\n"},
    {{{0, " "}, {0, " "}, {8, "List of the GPOS Extension SubTable"}, {8, "-----------------------------------"},
      {8, "Format of this Extension subtable %d"}},
     {{8, "UNKNOWN FORMAT, pSubTableStruct->SubstFormat == 1 expected."}},
     {},
     nullptr},
};

const LookupTexts* lookupTexts(LayoutTableKind table, uint16_t lookupType)
{
    if (lookupType == 0)
        return nullptr;
    if (table == LayoutTableKind::Gsub)
        return lookupType < std::size(kGsubTexts) ? &kGsubTexts[lookupType] : nullptr;
    return lookupType < std::size(kGposTexts) ? &kGposTexts[lookupType] : nullptr;
}

void writeLine(FILE* fp, const TextLine& line, uint16_t format)
{
    if (line.blank)
        otlBlank(fp);
    else if (line.text)
        otlLine(fp, line.lead, line.text, format);
}

template <size_t N>
void writeLines(FILE* fp, const TextLine (&lines)[N], uint16_t format)
{
    for (const TextLine& line : lines)
        writeLine(fp, line, format);
}

// Hands the format record the description picks (an all-zero one when the
// reader made none) to its listing; the record is only read.
class SubtableLister {
public:
    explicit SubtableLister(const OtlSubtableListing& at) : at_(at) {}

    void u16(sfntlayout::Field, uint16_t&) {}

    template <class T, class... Context>
    void body(void*& data, Context...)
    {
        otlListRecord(at_, otlRecord<T>(data));
    }

private:
    const OtlSubtableListing& at_;
};

} // namespace

void otlListSubtable(FILE* fp, LayoutTableKind table, uint16_t lookupType, const SubTableStruct& sub)
{
    const LookupTexts* texts = lookupTexts(table, lookupType);
    if (!texts) {
        otlLine(fp, 0, "unknown Lookup Type !");
        return;
    }
    writeLines(fp, texts->head, sub.SubstFormat);
    const OtlSubtableListing at{fp, table, lookupType, sub.SubstFormat};
    SubtableLister lister(at);
    SubTableStruct entry = sub; // the description names the entry's fields writable
    if (sfntlayout::describeSubtable(lister, table, lookupType, entry))
        return;
    if (sub.SubstFormat == 1 && (texts->noRecordFormat1.text || texts->noRecordFormat1.blank))
        writeLine(fp, texts->noRecordFormat1, sub.SubstFormat);
    else
        writeLines(fp, texts->noRecord, sub.SubstFormat);
}

void otlListRecord(const OtlSubtableListing& at, const ExtensionFormat1Subtable& t)
{
    FILE* fp = at.fp;
    otlLine(fp, 8, "ExtensionLookupType %d\n", t.ExtensionLookupType);
    otlLine(fp, 8, "ExtensionOffset %d\n", static_cast<int>(t.ExtensionOffset));
    // An extension names no extension (the description wraps none), so this
    // cannot recurse further.
    const LookupTexts* inner = lookupTexts(at.table, t.ExtensionLookupType);
    if (!inner || !inner->extensionLine) {
        otlLine(fp, 8, "(UNKNOWN ExtensionLookupType, not yet implemented)");
        return;
    }
    static const SubTableStruct noInner{};
    otlLine(fp, 8, "%s", inner->extensionLine);
    otlListSubtable(fp, at.table, t.ExtensionLookupType, t.Inner ? *t.Inner : noInner);
}

void otlListRecord(const OtlSubtableListing& at, const ChainClassContextFormat2Subtable& t)
{
    if (at.table == LayoutTableKind::Gsub)
        dumpChainContextSubstFormat2(t, at.fp, 12);
    else
        dumpChainContextPosFormat2(t, at.fp);
}
