// Contextual and chaining contextual rules of both layout tables ('GSUB'
// types 5 and 6, 'GPOS' types 7 and 8), in all three formats the decoder
// keeps. Every subtable becomes the glyph classes its rules use and one rule
// per table rule, in table order; backtrack sequences are written in text
// order (the glyph nearest to the input last).
#include "featuretools/feaWriter.h"
#include "featuretools/feaWriterRecords.h"

#include "sfnt/sfnt_layout.h"

#include <map>
#include <type_traits>

namespace {

struct Position {
    std::string glyphs; // a class name, a bracketed list or one glyph
    bool empty = false; // matches nothing
};

struct Rule {
    std::vector<Position> backtrack; // text order
    std::vector<Position> input;
    std::vector<Position> lookahead;
    std::vector<std::vector<uint16_t>> lookups; // per input position
    // The records as "position:lookup" pairs when they do not run in the
    // order of their positions; empty when they do.
    std::string recordOrder;
    // Then the records written, (position, lookup) in table order.
    std::vector<std::pair<uint16_t, uint16_t>> records;
};

// The glyph classes of one subtable, defined once each before its rules.
class ClassNames
{
public:
    ClassNames(FeaWriterContext& ctx, const std::string& prefix) : ctx_(ctx), prefix_(prefix) {}

    Position of(const std::string& role, uint16_t value, const std::vector<uint16_t>& glyphs)
    {
        Position p;
        p.empty = glyphs.empty();
        p.glyphs = prefix_ + "_" + role + "_" + std::to_string(value);
        if (!p.empty && defined_.emplace(p.glyphs, true).second)
            FeaWriteClassDefinition(ctx_, p.glyphs, glyphs);
        return p;
    }

private:
    FeaWriterContext& ctx_;
    std::string prefix_;
    std::map<std::string, bool> defined_;
};

Position glyphPosition(FeaWriterContext& ctx, uint16_t glyph)
{
    return Position{FeaGlyphText(ctx, glyph), false};
}

// The rule being built is held in memory before it is written: pending
// counts its bytes, so that a rule of many large coverages stops at the
// file's size limit instead of filling the memory.
Position coveragePosition(FeaWriterContext& ctx, const CoverageTable* coverage, uint64_t& pending)
{
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(coverage, ctx.glyphCount);
    Position p;
    p.empty = glyphs.empty();
    p.glyphs = "[";
    for (uint16_t g : glyphs)
        p.glyphs += FeaGlyphText(ctx, g) + " ";
    p.glyphs += "]";
    pending += p.glyphs.size();
    return p;
}

// Whether a lookup only changes the glyph at its position and keeps the glyph
// count: single and alternate substitutions, and positioning other than
// cursive and contextual (values add up, attachments are resolved after all
// lookups ran). Records of such lookups at different positions give the same
// result in any order.
bool changesItsGlyphOnly(int tableKind, uint16_t lookupType)
{
    if (tableKind == FEA_TABLE_GSUB)
        return lookupType == GSUB_LOOKUP_SINGLE || lookupType == GSUB_LOOKUP_ALTERNATE;
    return lookupType == GPOS_LOOKUP_SINGLE || lookupType == GPOS_LOOKUP_PAIR ||
           lookupType == GPOS_LOOKUP_MARK_TO_BASE || lookupType == GPOS_LOOKUP_MARK_TO_LIGATURE ||
           lookupType == GPOS_LOOKUP_MARK_TO_MARK;
}

void addLookups(Rule& rule, const SubstLookupRecord* records, uint32_t count, const LookupListTable& lookups,
                int tableKind)
{
    const uint32_t lookupCount = lookups.Lookups ? lookups.LookupCount : 0;
    rule.lookups.assign(rule.input.size(), {});
    bool ordered = true;
    for (uint32_t i = 1; i < count && records; ++i)
        ordered = ordered && records[i - 1].SequenceIndex <= records[i].SequenceIndex;
    // Records out of position order that only change their own glyphs mean
    // what the rule in position order says.
    bool local = true;
    for (uint32_t i = 0; !ordered && i < count && records; ++i)
        if (records[i].LookupListIndex < lookupCount)
            local = local && changesItsGlyphOnly(tableKind, lookups.Lookups[records[i].LookupListIndex].LookupType);
    ordered = ordered || local;
    for (uint32_t i = 0; !ordered && i < count && records; ++i)
        rule.recordOrder += (i ? " " : "") + std::to_string(records[i].SequenceIndex) + ":" +
                            std::to_string(records[i].LookupListIndex);
    for (uint32_t i = 0; i < count && records; ++i) {
        // A record past the input or naming no lookup is left out.
        if (records[i].SequenceIndex < rule.input.size() && records[i].LookupListIndex < lookupCount) {
            rule.lookups[records[i].SequenceIndex].push_back(records[i].LookupListIndex);
            if (!ordered)
                rule.records.emplace_back(records[i].SequenceIndex, records[i].LookupListIndex);
        }
    }
}

void writeRule(int tableKind, const Rule& rule, FeaWriterContext& ctx)
{
    if (FeaStopped(ctx))
        return;
    for (const auto* part : {&rule.backtrack, &rule.input, &rule.lookahead})
        for (const Position& p : *part)
            if (p.empty) {
                std::fputs("#   a rule with an empty glyph class never matches: left out\n", ctx.file);
                return;
            }
    if (rule.input.empty())
        return;
    // The names at each input position. A lookup without rules is left out:
    // the compiler cannot name an empty lookup, and applying it changes
    // nothing.
    auto namesOf = [&](uint16_t l) {
        const auto defined = ctx.ruleLookupNames.find(l);
        return defined != ctx.ruleLookupNames.end() ? defined->second
                                                    : FeaLookupNames(tableKind, l, &ctx.singleLigatureLookups);
    };
    std::vector<std::vector<std::string>> names(rule.input.size());
    bool anyLookup = false;
    for (size_t i = 0; i < rule.input.size() && i < rule.lookups.size(); ++i)
        for (uint16_t l : rule.lookups[i]) {
            for (const std::string& name : namesOf(l))
                names[i].push_back(name);
            anyLookup = anyLookup || !names[i].empty();
        }
    if (!rule.recordOrder.empty()) {
        // The syntax applies the lookups of a rule in the order of their
        // positions: a rule whose records run otherwise is written in that
        // order and noted, with the position of each lookup the rule names
        // in the font's order, which the import's compiler script applies.
        ++ctx.reorderedRules;
        std::fprintf(ctx.file, "#   the font applies the lookups of the next rule in another order "
                               "(position:lookup): %s\n",
                     rule.recordOrder.c_str());
        std::string order;
        for (const auto& [position, lookup] : rule.records)
            for (size_t k = 0; k < namesOf(lookup).size(); ++k)
                order += " " + std::to_string(position);
        if (!order.empty())
            std::fprintf(ctx.file, "#   record order:%s\n", order.c_str());
    }
    const char* keyword = tableKind == FEA_TABLE_GPOS ? "pos" : "sub";
    FeaStartRule(ctx, anyLookup ? "    " : "    ignore ");
    std::fputs(keyword, ctx.file);
    for (const Position& p : rule.backtrack)
        std::fprintf(ctx.file, " %s", p.glyphs.c_str());
    for (size_t i = 0; i < rule.input.size(); ++i) {
        std::fprintf(ctx.file, " %s'", rule.input[i].glyphs.c_str());
        for (const std::string& name : names[i])
            std::fprintf(ctx.file, " lookup %s", name.c_str());
    }
    for (const Position& p : rule.lookahead)
        std::fprintf(ctx.file, " %s", p.glyphs.c_str());
    std::fputs(";\n", ctx.file);
}

std::string classPrefix(uint32_t lookupIndex, uint32_t subIndex)
{
    return "@cc_" + std::to_string(lookupIndex) + "_" + std::to_string(subIndex);
}

// Rules of one class-based set (format 2): the first input position is the
// covered glyphs of class `first`.
struct ClassContext {
    ExpandedClassDefinition back, input, ahead;
    std::map<uint16_t, std::vector<uint16_t>> firstGlyphs;
};

ClassContext classContext(FeaWriterContext& ctx, const CoverageTable* coverage, uint16_t backFormat,
                          const ClassDefTable* back, uint16_t inputFormat, const ClassDefTable* input,
                          uint16_t aheadFormat, const ClassDefTable* ahead)
{
    ClassContext c;
    c.back = ExpandClassDefinitionTable(backFormat, back, ctx.glyphCount);
    c.input = ExpandClassDefinitionTable(inputFormat, input, ctx.glyphCount);
    c.ahead = ExpandClassDefinitionTable(aheadFormat, ahead, ctx.glyphCount);
    for (uint16_t g : ExpandCoverageTable(coverage, ctx.glyphCount))
        c.firstGlyphs[FeaClassOf(c.input, g)].push_back(g);
    return c;
}

// Rules of the class sets of a context record, both tables.
void contextFormat2(const FeaContextAt& at, const ClassContextFormat2Subtable& t)
{
    FeaWriterContext& ctx = at.ctx;
    ClassContext c = classContext(ctx, t.Coverage, 0, nullptr, t.ClassDefFormat, t.ClassDef, 0, nullptr);
    ClassNames names(ctx, classPrefix(at.lookupIndex, at.subtableIndex));
    std::vector<Rule> out;
    for (uint32_t k = 0; k < t.SubClassSetCnt && t.pSubClassSetTable && !FeaStopped(ctx); ++k) {
        const ClassRuleSetTable& set = t.pSubClassSetTable[k];
        for (uint32_t r = 0; r < set.SubClassRuleCnt && set.SubClassRules; ++r) {
            const ClassRuleTable& rule = set.SubClassRules[r];
            Rule w;
            w.input.push_back(names.of("first", uint16_t(k), c.firstGlyphs[uint16_t(k)]));
            for (uint32_t p = 1; p < rule.GlyphCount && rule.Class; ++p)
                w.input.push_back(names.of("match", rule.Class[p - 1], FeaClassGlyphs(c.input, rule.Class[p - 1])));
            addLookups(w, rule.SubstLookupRecords, rule.SubstCount, at.lookups, at.ruleKind);
            out.push_back(w);
        }
    }
    for (const Rule& w : out)
        writeRule(at.ruleKind, w, ctx);
}

void chainFormat2(const FeaContextAt& at, const ChainClassContextFormat2Subtable& t)
{
    FeaWriterContext& ctx = at.ctx;
    ClassContext c = classContext(ctx, t.Coverage, t.BacktrackClassDefFormat, t.BacktrackClassDef,
                                  t.InputClassDefFormat, t.InputClassDef, t.LookaheadClassDefFormat,
                                  t.LookaheadClassDef);
    ClassNames names(ctx, classPrefix(at.lookupIndex, at.subtableIndex));
    std::vector<Rule> out;
    for (uint32_t k = 0; k < t.ChainSubClassSetCnt && t.pChainSubClassSetTable && !FeaStopped(ctx); ++k) {
        const ChainClassRuleSetTable& set = t.pChainSubClassSetTable[k];
        for (uint32_t r = 0; r < set.ChainSubClassRuleCnt && set.ChainSubClassRules; ++r) {
            const ChainClassRuleTable& rule = set.ChainSubClassRules[r];
            Rule w;
            for (uint32_t b = rule.BacktrackGlyphCount; b > 0 && rule.Backtrack; --b)
                w.backtrack.push_back(
                    names.of("back", rule.Backtrack[b - 1], FeaClassGlyphs(c.back, rule.Backtrack[b - 1])));
            w.input.push_back(names.of("first", uint16_t(k), c.firstGlyphs[uint16_t(k)]));
            for (uint32_t p = 1; p < rule.InputGlyphCount && rule.Input; ++p)
                w.input.push_back(names.of("input", rule.Input[p - 1], FeaClassGlyphs(c.input, rule.Input[p - 1])));
            for (uint32_t a = 0; a < rule.LookaheadGlyphCount && rule.LookAhead; ++a)
                w.lookahead.push_back(names.of("ahead", rule.LookAhead[a], FeaClassGlyphs(c.ahead, rule.LookAhead[a])));
            addLookups(w, rule.SubstLookupRecords, rule.SubstCount, at.lookups, at.ruleKind);
            out.push_back(w);
        }
    }
    for (const Rule& w : out)
        writeRule(at.ruleKind, w, ctx);
}

// The chained coverage records of both tables (the 'GPOS' one also keeps
// its format).
template <class Subtable>
void chainFormat3(const FeaContextAt& at, const Subtable& t)
{
    FeaWriterContext& ctx = at.ctx;
    Rule w;
    uint64_t pending = 0;
    for (uint32_t b = t.BacktrackGlyphCount; b > 0 && t.BacktrackCoverages && !FeaStopped(ctx, pending); --b)
        w.backtrack.push_back(coveragePosition(ctx, &t.BacktrackCoverages[b - 1], pending));
    for (uint32_t i = 0; i < t.InputGlyphCount && t.InputCoverages && !FeaStopped(ctx, pending); ++i)
        w.input.push_back(coveragePosition(ctx, &t.InputCoverages[i], pending));
    for (uint32_t a = 0; a < t.LookaheadGlyphCount && t.LookaheadCoverages && !FeaStopped(ctx, pending); ++a)
        w.lookahead.push_back(coveragePosition(ctx, &t.LookaheadCoverages[a], pending));
    addLookups(w, t.SubstLookupRecords, t.SubstCount, at.lookups, at.ruleKind);
    writeRule(at.ruleKind, w, ctx);
}

// Hands the contextual records to their rules; a subtable whose format has
// no record (or only the placeholder) is noted as not exported.
struct ContextWriter : FeaContextRulesWriter {
    using FeaContextRulesWriter::write;
    void write(const ContextSubstFormat3Subtable&) { FeaSkipContextSubtable(at); }
};

} // namespace

void FeaWriteContextRules(const FeaContextAt& at, const ClassContextFormat2Subtable& t)
{
    contextFormat2(at, t);
}

void FeaWriteContextRules(const FeaContextAt& at, const ChainClassContextFormat2Subtable& t)
{
    chainFormat2(at, t);
}

void FeaWriteContextRules(const FeaContextAt& at, const ChainContextSubstFormat3Subtable& t)
{
    chainFormat3(at, t);
}

void FeaWriteContextRules(const FeaContextAt& at, const ChainContextPosFormat3Subtable& t)
{
    chainFormat3(at, t);
}

void FeaWriteContextRules(const FeaContextAt& at, const ContextPosFormat1Subtable& t)
{
    FeaWriterContext& ctx = at.ctx;
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(t.Coverage, ctx.glyphCount);
    for (uint32_t k = 0; k < t.PosRuleSetCount && k < glyphs.size() && t.PosRuleSets && !FeaStopped(ctx); ++k) {
        const ClassRuleSetTable& set = t.PosRuleSets[k];
        for (uint32_t r = 0; r < set.SubClassRuleCnt && set.SubClassRules; ++r) {
            const ClassRuleTable& rule = set.SubClassRules[r];
            Rule w;
            w.input.push_back(glyphPosition(ctx, glyphs[k]));
            for (uint32_t p = 1; p < rule.GlyphCount && rule.Class; ++p)
                w.input.push_back(glyphPosition(ctx, rule.Class[p - 1]));
            addLookups(w, rule.SubstLookupRecords, rule.SubstCount, at.lookups, at.ruleKind);
            writeRule(at.ruleKind, w, ctx);
        }
    }
}

void FeaWriteContextRules(const FeaContextAt& at, const ContextPosFormat3Subtable& t)
{
    FeaWriterContext& ctx = at.ctx;
    Rule w;
    uint64_t pending = 0;
    for (uint32_t i = 0; i < t.GlyphCount && t.Coverages && !FeaStopped(ctx, pending); ++i)
        w.input.push_back(coveragePosition(ctx, &t.Coverages[i], pending));
    addLookups(w, t.SubstLookupRecords, t.SubstCount, at.lookups, at.ruleKind);
    writeRule(at.ruleKind, w, ctx);
}

void FeaWriteContextRules(const FeaContextAt& at, const ChainContextPosFormat1Subtable& t)
{
    FeaWriterContext& ctx = at.ctx;
    const std::vector<uint16_t> glyphs = ExpandCoverageTable(t.Coverage, ctx.glyphCount);
    for (uint32_t k = 0; k < t.ChainPosRuleSetCount && k < glyphs.size() && t.ChainPosRuleSets && !FeaStopped(ctx);
         ++k) {
        const ChainClassRuleSetTable& set = t.ChainPosRuleSets[k];
        for (uint32_t r = 0; r < set.ChainSubClassRuleCnt && set.ChainSubClassRules; ++r) {
            const ChainClassRuleTable& rule = set.ChainSubClassRules[r];
            Rule w;
            for (uint32_t b = rule.BacktrackGlyphCount; b > 0 && rule.Backtrack; --b)
                w.backtrack.push_back(glyphPosition(ctx, rule.Backtrack[b - 1]));
            w.input.push_back(glyphPosition(ctx, glyphs[k]));
            for (uint32_t p = 1; p < rule.InputGlyphCount && rule.Input; ++p)
                w.input.push_back(glyphPosition(ctx, rule.Input[p - 1]));
            for (uint32_t a = 0; a < rule.LookaheadGlyphCount && rule.LookAhead; ++a)
                w.lookahead.push_back(glyphPosition(ctx, rule.LookAhead[a]));
            addLookups(w, rule.SubstLookupRecords, rule.SubstCount, at.lookups, at.ruleKind);
            writeRule(at.ruleKind, w, ctx);
        }
    }
}

void FeaSkipContextSubtable(const FeaContextAt& at)
{
    ++at.ctx.skippedSubtables;
    std::fprintf(at.ctx.file, "# contextual subtable of format %u is not exported\n", unsigned(at.format));
}

void dumpContextRecords2fea(int ruleKind, int recordKind, uint32_t lookupIndex, uint32_t subtableIndex,
                            const LookupListTable& lookups, uint16_t lookupType, const SubTableStruct& sub,
                            FeaWriterContext& ctx)
{
    const FeaContextAt at{ruleKind, lookupIndex, subtableIndex, sub.SubstFormat, lookups, ctx};
    ContextWriter writer{{at}};
    if (!FeaVisitRecord(writer, FeaLayoutTable(recordKind), lookupType, sub))
        FeaSkipContextSubtable(at);
}

namespace {

// Collects the lookup indices of a record's lookup records, walking its
// description through the children the decoder made. The subtable an
// extension wraps is not followed: the export writes none of it.
class ReferenceCollector : public sfntlayout::LayoutVisitorBase
{
public:
    explicit ReferenceCollector(std::vector<uint16_t>& refs) : refs_(refs) {}

    void u16(sfntlayout::Field field, uint16_t& value)
    {
        if (field == sfntlayout::Field::LookupIndex)
            refs_.push_back(value);
    }
    template <class W>
    void array(sfntlayout::Field, uint16_t&, W*&, sfntlayout::Span)
    {
    }
    void codepoints(uint16_t&, uint32_t*&) {}
    template <class R, class... C>
    void records(uint16_t& count, R*& items, C... context)
    {
        for (uint32_t i = 0; items && i < count; ++i)
            sfntlayout::describe(*this, items[i], context...);
    }
    template <class R, class... C>
    void matrix(uint16_t& rows, uint16_t columns, R**& items, C... context)
    {
        for (uint32_t i = 0; items && i < rows; ++i)
            for (uint32_t j = 0; items[i] && j < columns; ++j)
                sfntlayout::describe(*this, items[i][j], context...);
    }
    template <class Off, class T, class... C>
    void offset(sfntlayout::Link, Off&, T*& owned, C... context)
    {
        if constexpr (!std::is_same_v<T, SubTableStruct>)
            if (owned)
                sfntlayout::describe(*this, *owned, context...);
    }
    template <class Off, class T, class... C>
    void offsetHeld(sfntlayout::Link, Off&, T& held, C... context)
    {
        sfntlayout::describe(*this, held, context...);
    }
    template <class T, class... C>
    void offsets(sfntlayout::Link, uint16_t& count, uint16_t*&, T*& items, C... context)
    {
        for (uint32_t i = 0; items && i < count; ++i)
            sfntlayout::describe(*this, items[i], context...);
    }
    template <class T, class... C>
    void body(void*& data, C... context)
    {
        if (data)
            sfntlayout::describe(*this, *static_cast<T*>(data), context...);
    }

private:
    std::vector<uint16_t>& refs_;
};

} // namespace

std::vector<uint16_t> FeaReferencedLookups(int tableKind, const LookupTable& lookup)
{
    std::vector<uint16_t> refs;
    ReferenceCollector collector(refs);
    for (uint32_t j = 0; j < lookup.SubTableCount && lookup.SubTables; ++j) {
        SubTableStruct entry = lookup.SubTables[j]; // only read
        if (entry.Data)
            sfntlayout::describeSubtable(collector, FeaLayoutTable(tableKind), lookup.LookupType, entry);
    }
    return refs;
}

bool FeaWriterContinues(FeaWriterContext& ctx)
{
    ctx.lastProgress = std::chrono::steady_clock::now();
    if (!ctx.cancelled && ctx.progress && !ctx.progress(ctx.rulesWritten))
        ctx.cancelled = true;
    return !ctx.cancelled;
}

void FeaWriterKeepsUp(FeaWriterContext& ctx)
{
    if (!ctx.progress || ctx.cancelled)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (ctx.lastProgress == std::chrono::steady_clock::time_point{})
        ctx.lastProgress = now; // the writing starts now
    if (now - ctx.lastProgress < std::chrono::milliseconds(kFeaProgressIntervalMs))
        return;
    ctx.lastProgress = now;
    if (!ctx.progress(ctx.rulesWritten))
        ctx.cancelled = true;
}
