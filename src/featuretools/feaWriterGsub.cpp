// The bodies of 'GSUB' lookup blocks: single, multiple, alternate and
// ligature substitutions; the contextual records go to the shared writer.
#include "featuretools/feaWriter.h"
#include "featuretools/feaWriterRecords.h"

#include "sfnt/sfnt_cursor.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_scratch.h"

#include <set>

namespace {

// A compiler keeps one rule per input within a lookup, while the table lets
// the first subtable that covers a glyph win: rules that a former subtable
// already covers are left out, which is what they mean.
using Covered = std::set<uint16_t>;

void singleSubst(const SingleSubstFormat1Subtable& s, FeaWriterContext& ctx, Covered& covered)
{
    for (uint16_t g : ExpandCoverageTable(&s.Coverage, ctx.glyphCount)) {
        if (!covered.insert(g).second)
            continue;
        FeaStartRule(ctx, "    sub ");
        FeaWriteGlyph(ctx, g);
        std::fputs("by ", ctx.file);
        FeaWriteGlyph(ctx, uint16_t(g + s.DeltaGlyphID));
        std::fputs(";\n", ctx.file);
    }
}

void singleSubst(const SingleSubstFormat2Subtable& s, FeaWriterContext& ctx, Covered& covered)
{
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(&s.Coverage, ctx.glyphCount);
    for (size_t i = 0; i < glyphs.size() && i < s.GlyphCount && s.Substitute; ++i) {
        if (!covered.insert(glyphs[i]).second)
            continue;
        FeaStartRule(ctx, "    sub ");
        FeaWriteGlyph(ctx, glyphs[i]);
        std::fputs("by ", ctx.file);
        FeaWriteGlyph(ctx, s.Substitute[i]);
        std::fputs(";\n", ctx.file);
    }
}

// Whether a multiple substitution lookup has a sequence of other than one
// glyph: its one-glyph rules are then what the FDK's compiler refuses.
bool hasLongerSequences(const LookupTable& lookup)
{
    bool longer = false;
    FeaForEachRecord<MultipleSubstFormat1Subtable>(FEA_TABLE_GSUB, lookup, [&](const MultipleSubstFormat1Subtable& s) {
        for (uint32_t i = 0; !longer && i < s.SequenceCount && s.Sequences; ++i)
            longer = s.Sequences[i].GlyphCount != 1;
    });
    return longer;
}

void multipleSubst(const MultipleSubstFormat1Subtable* s, FeaWriterContext& ctx, Covered& covered, bool longer)
{
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(&s->Coverage, ctx.glyphCount);
    if (glyphs.size() != s->SequenceCount)
        std::fprintf(ctx.file, "# ERROR: unexpected, NumberOfCoverageValues %d != SequenceCount %d\n",
                     int(glyphs.size()), int(s->SequenceCount));
    for (size_t i = 0; i < glyphs.size() && i < s->SequenceCount && s->Sequences; ++i) {
        if (!covered.insert(glyphs[i]).second)
            continue;
        const SequenceTable& sequence = s->Sequences[i];
        if (longer && sequence.GlyphCount == 1 && sequence.Substitute) {
            ++ctx.fdkOneGlyphSequences;
            std::fputs("    # makeotf reads a one-glyph rule as a single substitution, which a multiple "
                       "substitution lookup cannot hold\n",
                       ctx.file);
        }
        FeaStartRule(ctx, "    sub ");
        FeaWriteGlyph(ctx, glyphs[i]);
        std::fputs("by ", ctx.file);
        if (sequence.GlyphCount == 0 || !sequence.Substitute)
            std::fputs("NULL ", ctx.file); // the glyph is deleted
        for (uint32_t k = 0; k < sequence.GlyphCount && sequence.Substitute; ++k)
            FeaWriteGlyph(ctx, sequence.Substitute[k]);
        std::fputs(";\n", ctx.file);
    }
}

void alternateSubst(const AlternateSubstFormat1Subtable* s, FeaWriterContext& ctx, Covered& covered)
{
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(s->Coverage, ctx.glyphCount);
    if (glyphs.size() != s->AlternateSetCount)
        std::fprintf(stderr, "Number of coverage values %d does not match number of AlternateSets %d ! ",
                     int(glyphs.size()), int(s->AlternateSetCount));
    for (size_t i = 0; i < glyphs.size() && i < s->AlternateSetCount && s->AlternateSets; ++i) {
        const AlternateSetTable& set = s->AlternateSets[i];
        if (set.GlyphCount == 0 || !set.Alternate || !covered.insert(glyphs[i]).second)
            continue;
        FeaStartRule(ctx, "    sub ");
        FeaWriteGlyph(ctx, glyphs[i]);
        std::fputs("from [", ctx.file);
        for (uint32_t k = 0; k < set.GlyphCount; ++k)
            FeaWriteGlyph(ctx, set.Alternate[k]);
        std::fputs("];\n", ctx.file);
    }
}

} // namespace

bool FeaAddLigature(FeaLigatureTrie& trie, const std::vector<uint16_t>& sequence)
{
    uint32_t node = 0;
    size_t i = 0;
    for (; i < sequence.size(); ++i) {
        if (node != 0 && trie.ends[node])
            return false; // an earlier ligature is a prefix: it always applies first
        const auto edge = trie.edges.find({node, sequence[i]});
        if (edge == trie.edges.end())
            break;
        node = edge->second;
    }
    if (i == sequence.size()) {
        if (trie.ends[node])
            return false; // the same components: the first wins
        trie.ends[node] = 1;
        return true;
    }
    for (; i < sequence.size(); ++i) {
        const uint32_t next = uint32_t(trie.ends.size());
        trie.ends.push_back(0);
        trie.edges.emplace(std::make_pair(node, sequence[i]), next);
        node = next;
    }
    trie.ends[node] = 1;
    return true;
}

namespace {

void ligatureSubst(const LigatureSubstFormat1Subtable* s, FeaWriterContext& ctx, FeaLigatureTrie& ligatures)
{
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(s->Coverage, ctx.glyphCount);
    for (size_t i = 0; i < glyphs.size() && i < s->LigSetCount && s->LigatureSets && !FeaStopped(ctx); ++i) {
        const LigatureSetTable& set = s->LigatureSets[i];
        for (uint32_t j = 0; j < set.LigatureCount && set.Ligatures; ++j) {
            const LigatureTable& lig = set.Ligatures[j];
            std::vector<uint16_t> sequence{glyphs[i]};
            for (uint32_t k = 1; k < lig.CompCount && lig.Component; ++k)
                sequence.push_back(lig.Component[k - 1]);
            // A ligature that an earlier one (of this set or of an earlier
            // subtable) begins with never applies.
            if (!FeaAddLigature(ligatures, sequence))
                continue;
            // A one-glyph ligature always matches: it goes to the companion
            // lookup, and the ligatures after it never apply.
            if (lig.CompCount <= 1)
                continue;
            FeaStartRule(ctx, "    sub ");
            for (uint16_t g : sequence)
                FeaWriteGlyph(ctx, g);
            std::fputs("by ", ctx.file);
            FeaWriteGlyph(ctx, lig.LigGlyph);
            std::fputs(";\n", ctx.file);
        }
    }
}

// The decoder keeps a record of context substitutions of format 2 only (a
// format-3 record holds nothing) and of chaining ones of formats 2 and 3.
bool keptNoRecord(const LookupTable& lookup, const SubTableStruct& sub)
{
    if (lookup.LookupType == GSUB_LOOKUP_CONTEXT)
        return !sub.Data || sub.SubstFormat != 2;
    return !sub.Data;
}

} // namespace

namespace {

// Type of reverse chaining single substitutions, which the decoder keeps no
// record of.
constexpr uint16_t kGsubReverseChaining = 8;

// The bytes of subtable subtableIndex of lookup lookupIndex of the 'GSUB'
// table, through an extension subtable when there is one; false when they do
// not show a subtable of lookupType there.
bool rawGsubSubtable(const FeaWriterContext& ctx, uint32_t lookupIndex, uint32_t subtableIndex, uint16_t lookupType,
                     SfntCursor& out)
{
    if (!ctx.gsubBytes)
        return false;
    if (!ctx.gsubBudget)
        ctx.gsubBudget.emplace(sfntlayout::layoutReadBudget(ctx.gsubLength));
    const SfntCursor table(ctx.gsubBytes, ctx.gsubLength, &*ctx.gsubBudget);
    SfntCursor header = table.at(8);
    const SfntCursor list = table.at(header.u16());
    SfntCursor listHead = list;
    if (lookupIndex >= listHead.u16())
        return false;
    SfntCursor entry = list.at(2 + 2 * uint64_t(lookupIndex));
    const SfntCursor lookupBytes = list.at(entry.u16());
    SfntCursor lookupHead = lookupBytes;
    uint16_t type = lookupHead.u16();
    lookupHead.u16(); // flag
    if (subtableIndex >= lookupHead.u16() || !lookupHead.ok())
        return false;
    SfntCursor offsetAt = lookupBytes.at(6 + 2 * uint64_t(subtableIndex));
    SfntCursor sub = lookupBytes.at(offsetAt.u16());
    if (type == GSUB_LOOKUP_EXTENSION) {
        SfntCursor ext = sub;
        const uint16_t format = ext.u16();
        type = ext.u16();
        const uint32_t offset = ext.u32();
        if (format != 1 || !ext.ok())
            return false;
        sub = sub.at(offset);
    }
    // The bytes must show the lookup the record shows.
    if (type != lookupType || !sub.ok())
        return false;
    out = sub;
    return true;
}

// A reverse chaining single substitution as an "rsub" rule: backtrack in
// text order, the covered glyphs marked, lookahead, and the substitutes in
// coverage order.
bool reverseChaining(FeaWriterContext& ctx, uint32_t lookupIndex, uint32_t subtableIndex)
{
    SfntCursor sub;
    if (!rawGsubSubtable(ctx, lookupIndex, subtableIndex, kGsubReverseChaining, sub))
        return false;
    SfntReverseChainRecord holder;
    if (!holder.read(sub))
        return false;
    const ReverseChainSingleSubstFormat1Subtable& r = holder.get();
    // Positions that all name one large coverage would expand past the
    // file's size limit: the expansion stops there, as the writing would.
    uint64_t pending = 0;
    const auto expand = [&](const CoverageTable* coverages, uint16_t count) {
        std::vector<std::vector<uint16_t>> sets;
        for (uint32_t i = 0; i < count && coverages && !FeaStopped(ctx, pending); ++i) {
            sets.push_back(ExpandCoverageTable(&coverages[i], ctx.glyphCount));
            pending += 2 * sets.back().size() + 3; // a name and a blank each, the brackets
        }
        return sets;
    };
    const std::vector<std::vector<uint16_t>> backtrack = expand(r.BacktrackCoverages, r.BacktrackGlyphCount);
    const std::vector<std::vector<uint16_t>> lookahead = expand(r.LookaheadCoverages, r.LookaheadGlyphCount);
    if (FeaStopped(ctx, pending))
        return true; // the writers write no more: nothing is left to note
    const std::vector<uint16_t> substitutes(r.Substitute, r.Substitute + (r.Substitute ? r.GlyphCount : 0));
    const std::vector<uint16_t> input = ExpandCoverageTable(r.Coverage, ctx.glyphCount);
    if (input.empty() || input.size() != substitutes.size() || backtrack.size() != r.BacktrackGlyphCount ||
        lookahead.size() != r.LookaheadGlyphCount)
        return false;
    // Every coverage must name a glyph.
    for (const auto& set : backtrack)
        if (set.empty())
            return false;
    for (const auto& set : lookahead)
        if (set.empty())
            return false;
    FeaStartRule(ctx, "    rsub ");
    for (size_t i = backtrack.size(); i > 0; --i) {
        FeaWriteGlyphList(ctx, backtrack[i - 1]);
        std::fputs(" ", ctx.file);
    }
    FeaWriteGlyphList(ctx, input);
    std::fputs("' ", ctx.file);
    for (const auto& set : lookahead) {
        FeaWriteGlyphList(ctx, set);
        std::fputs(" ", ctx.file);
    }
    std::fputs("by ", ctx.file);
    FeaWriteGlyphList(ctx, substitutes);
    std::fputs(";\n", ctx.file);
    return true;
}

} // namespace

bool FeaVisitRawGsubContext(const FeaWriterContext& ctx, uint32_t lookupIndex, uint32_t subtableIndex,
                            uint16_t lookupType, const std::function<void(uint16_t, const SubTableStruct&)>& visit)
{
    SfntCursor sub;
    if ((lookupType != GSUB_LOOKUP_CONTEXT && lookupType != GSUB_LOOKUP_CHAINING_CONTEXT) ||
        !rawGsubSubtable(ctx, lookupIndex, subtableIndex, lookupType, sub))
        return false;
    SubTableStruct decoded{};
    const uint16_t gposType = lookupType == GSUB_LOOKUP_CONTEXT ? GPOS_LOOKUP_CONTEXT : GPOS_LOOKUP_CHAINED_CONTEXT;
    const SfntResult rc = lookupType == GSUB_LOOKUP_CONTEXT ? fillContextualPositioningSubtable(sub, &decoded)
                                                            : fillChainedContextualPositioningSubtable(sub, &decoded);
    const bool done = rc == SFNT_OK && decoded.Data;
    if (done)
        visit(gposType, decoded);
    freeSubTableGpos(&decoded, gposType);
    return done;
}

std::vector<uint16_t> FeaRawGsubReferences(const FeaWriterContext& ctx, uint32_t lookupIndex, const LookupTable& lookup)
{
    std::vector<uint16_t> refs;
    for (uint32_t j = 0; j < lookup.SubTableCount && lookup.SubTables; ++j) {
        if (!keptNoRecord(lookup, lookup.SubTables[j]))
            continue;
        FeaVisitRawGsubContext(ctx, lookupIndex, j, lookup.LookupType, [&](uint16_t gposType, const SubTableStruct& sub) {
            LookupTable one{};
            one.LookupType = gposType;
            one.SubTableCount = 1;
            one.SubTables = const_cast<SubTableStruct*>(&sub);
            for (uint16_t r : FeaReferencedLookups(FEA_TABLE_GPOS, one))
                refs.push_back(r);
        });
    }
    return refs;
}

namespace {

// Whether any ligature of a ligature lookup has a component count that
// `wanted` accepts.
template <class Wanted> bool anyLigature(const LookupTable& lookup, Wanted wanted)
{
    bool found = false;
    FeaForEachRecord<LigatureSubstFormat1Subtable>(FEA_TABLE_GSUB, lookup, [&](const LigatureSubstFormat1Subtable& s) {
        for (uint32_t i = 0; !found && i < s.LigSetCount && s.LigatureSets; ++i)
            for (uint32_t k = 0; !found && k < s.LigatureSets[i].LigatureCount && s.LigatureSets[i].Ligatures; ++k)
                found = wanted(s.LigatureSets[i].Ligatures[k].CompCount);
    });
    return found;
}

} // namespace

bool FeaHasLongLigatures(const LookupTable& lookup)
{
    return anyLigature(lookup, [](auto components) { return components > 1; });
}

bool FeaHasSingleLigatures(const LookupTable& lookup)
{
    return anyLigature(lookup, [](auto components) { return components <= 1; });
}

void dumpSingleLigatures2fea(const LookupTable& lookup, FeaWriterContext& ctx)
{
    // A glyph whose set holds a longer ligature before the one-glyph one is
    // left to the ligature lookup only when that ligature applies; the
    // companion runs after it and catches the glyph otherwise.
    Covered covered;
    FeaForEachRecord<LigatureSubstFormat1Subtable>(FEA_TABLE_GSUB, lookup, [&](const LigatureSubstFormat1Subtable& s) {
        const std::vector<uint16_t> glyphs = ExpandCoverageTable(s.Coverage, ctx.glyphCount);
        for (size_t i = 0; i < glyphs.size() && i < s.LigSetCount && s.LigatureSets; ++i) {
            const LigatureSetTable& set = s.LigatureSets[i];
            for (uint32_t k = 0; k < set.LigatureCount && set.Ligatures; ++k) {
                if (set.Ligatures[k].CompCount > 1)
                    continue;
                if (covered.insert(glyphs[i]).second) {
                    FeaStartRule(ctx, "    sub ");
                    FeaWriteGlyph(ctx, glyphs[i]);
                    std::fputs("by ", ctx.file);
                    FeaWriteGlyph(ctx, set.Ligatures[k].LigGlyph);
                    std::fputs(";\n", ctx.file);
                }
                break;
            }
        }
    });
}

namespace {

// The rules of the 'GSUB' format records; the contextual ones go to the
// shared writer.
struct GsubWriter : FeaContextRulesWriter {
    using FeaContextRulesWriter::write;
    Covered& covered;
    FeaLigatureTrie& ligatures;
    bool longerSequences;

    void write(const SingleSubstFormat1Subtable& s) { singleSubst(s, at.ctx, covered); }
    void write(const SingleSubstFormat2Subtable& s) { singleSubst(s, at.ctx, covered); }
    void write(const MultipleSubstFormat1Subtable& s) { multipleSubst(&s, at.ctx, covered, longerSequences); }
    void write(const AlternateSubstFormat1Subtable& s) { alternateSubst(&s, at.ctx, covered); }
    void write(const LigatureSubstFormat1Subtable& s) { ligatureSubst(&s, at.ctx, ligatures); }
    void write(const ContextSubstFormat3Subtable&) { FeaSkipContextSubtable(at); }
    // Extension lookups are not unwrapped by the export.
    void write(const ExtensionFormat1Subtable&) { unknownType(GSUB_LOOKUP_EXTENSION); }

    // A subtable whose format has no record.
    void noRecord(uint16_t lookupType)
    {
        if (lookupType == GSUB_LOOKUP_SINGLE)
            std::fputs("unknown format identifier for single subst subtable !\n", stderr);
        else if (lookupType == GSUB_LOOKUP_CONTEXT || lookupType == GSUB_LOOKUP_CHAINING_CONTEXT)
            FeaSkipContextSubtable(at);
        else if (lookupType < GSUB_LOOKUP_SINGLE || lookupType > kGsubReverseChaining)
            unknownType(lookupType);
    }
    static void unknownType(uint16_t lookupType) { std::fprintf(stderr, "unknown Lookup Type %d \n", int(lookupType)); }
};

} // namespace

void dumpLookupTableGSUB2fea(uint32_t lookupIndex, const LookupListTable& lookups, const LookupTable& lookup,
                             FeaWriterContext& ctx)
{
    Covered covered;
    FeaLigatureTrie ligatures;
    // A break needs rules before it in its block (the compiler refuses a
    // "subtable;" that opens one).
    uint64_t rulesAtBreak = ctx.rulesWritten;
    const bool longerSequences = lookup.LookupType == GSUB_LOOKUP_MULTIPLE && hasLongerSequences(lookup);
    for (uint32_t j = 0; j < lookup.SubTableCount && lookup.SubTables && !FeaStopped(ctx); ++j) {
        const SubTableStruct& sub = lookup.SubTables[j];
        if (j > 0 && lookup.LookupType >= GSUB_LOOKUP_CONTEXT && lookup.LookupType <= GSUB_LOOKUP_CHAINING_CONTEXT &&
            ctx.rulesWritten != rulesAtBreak) {
            std::fputs(" subtable;\n", ctx.file);
            rulesAtBreak = ctx.rulesWritten;
        }
        if (keptNoRecord(lookup, sub) && FeaVisitRawGsubContext(ctx, lookupIndex, j, lookup.LookupType,
                                                [&](uint16_t gposType, const SubTableStruct& raw) {
                                                    dumpContextRecords2fea(FEA_TABLE_GSUB, FEA_TABLE_GPOS, lookupIndex,
                                                                           j, lookups, gposType, raw, ctx);
                                                }))
            continue;
        if (lookup.LookupType == kGsubReverseChaining && reverseChaining(ctx, lookupIndex, j))
            continue;
        if (!sub.Data) {
            ++ctx.skippedSubtables;
            std::fprintf(ctx.file, "# subtable %u of format %u was not decoded and is not exported\n", unsigned(j),
                         unsigned(sub.SubstFormat));
            continue;
        }
        const FeaContextAt at{FEA_TABLE_GSUB, lookupIndex, j, sub.SubstFormat, lookups, ctx};
        GsubWriter writer{{at}, covered, ligatures, longerSequences};
        if (!FeaVisitRecord(writer, sfntlayout::LayoutTableKind::Gsub, lookup.LookupType, sub))
            writer.noRecord(lookup.LookupType);
    }
}
