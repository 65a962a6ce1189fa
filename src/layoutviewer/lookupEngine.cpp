#include "layoutviewer/lookupEngine.h"

#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffXNode.h"
#include "layouttables/QZEBffGPOSLut1GIDValueList.h"
#include "layouttables/QZEBffGPOSLut2Fmt1PairList.h"
#include "layouttables/QZEBffGPOSLut2Fmt2PairList.h"
#include "layouttables/QZEBffGSUBLut1GIDSUBList.h"
#include "layouttables/QZEBffGSUBLut2GIDMULList.h"
#include "layouttables/QZEBffGSUBLut3GIDALTList.h"
#include "layouttables/QZEBffGSUBLut4LigatureList.h"
#include "layouttables/QZEBffLayoutChainContextFmt3Struct.h"
#include "layouttables/QZEBffLayoutClassContextStruct.h"
#include "layouttables/QZEBffLayoutIndexList.h"
#include "layouttables/QZEBffLayoutIndexListList.h"
#include "sfnt/sfnt_glyphrun.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layoutlists.h"

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Codes of one application step, beside those of the glyph run routines
// (0 applied, -1 not covered, 1 to 5 run or position errors).
constexpr int kMissingData = -2;    // the subtable's data could not be read
constexpr int kUnknownFormat = 100; // a pair adjustment subtable of unknown format
constexpr int kFailed = 101;        // the lookup could not be read or applied

// What a step did: its code and, once applied, how many glyphs of the run
// the next step skips (the input consumed, as it stands after the change).
struct Step {
    int code = -1;
    uint32_t span = 1;
};

// Messages of one call, posted together after the work.
using Messages = QStringList;

void post(const Messages& messages)
{
    for (const QString& line : messages)
        postMessage(line, true);
}

// One call of the engine: the lookup list it reads nested lookups from and
// whether it already runs inside a contextual lookup.
struct Call {
    QZEBffXNode* lookupList;
    bool nested;
    Messages* messages;
};

Step applyLookupAt(const Call& call, unsigned lookupIndex, GlyphRun* run, int position);

bool tableIsGpos(QZEBffXNode& handle, bool* known)
{
    const QByteArray& path = handle.path();
    *known = true;
    if (path.contains("GPOS"))
        return true;
    if (path.contains("GSUB"))
        return false;
    *known = false;
    return false;
}

// --- The subtable kinds -----------------------------------------------------

// The routine that applies one subtable: element is the "SubTable" list with
// the subtable loaded, data the node found at the kind's path.
using SubtableApply = Step (*)(QZEBffNode* element, QZEBffNode* data, const Call& call, GlyphRun* run,
                               uint32_t position);

struct SubtableKind {
    bool gpos;
    int type;
    int format; // 0: any
    const char* dataPath;
    const QMetaObject* dataClass;
    SubtableApply apply;
    // The glyphs a match must start with, for the contextual kinds; null
    // for the others.
    const CoverageIndexList* (*firstGlyphs)(QZEBffNode* data);
};

Step fromCode(int code, uint32_t span = 1)
{
    return {code, span};
}

// The span of a substitution at position that changed the run's length by
// delta, from an input of inputLength glyphs.
uint32_t spanAfter(uint32_t inputLength, uint32_t before, const GlyphRun* run)
{
    const int64_t span = int64_t(inputLength) + int64_t(GlyphRunLength(run)) - int64_t(before);
    return span > 0 ? uint32_t(span) : 0;
}

Step applySinglePos(QZEBffNode*, QZEBffNode* data, const Call&, GlyphRun* run, uint32_t position)
{
    auto* list = static_cast<GPOSLut1GIDValueList*>(static_cast<QZEBffGPOSLut1GIDValueList*>(data)->intern());
    if (!list)
        return fromCode(kMissingData);
    return fromCode(GlyphRunApplySinglePos(list, run, position));
}

// A pair moves the walk past its second glyph only when it adjusts it.
Step pairStep(int code, const GPOSLut2PairList* pairs)
{
    return fromCode(code, pairs->ValueFormat2 ? 2 : 1);
}

Step applyPairFormat1(QZEBffNode*, QZEBffNode* data, const Call&, GlyphRun* run, uint32_t position)
{
    auto* pairs = static_cast<GPOSLut2PairList*>(static_cast<QZEBffGPOSLut2Fmt1PairList*>(data)->intern());
    if (!pairs)
        return fromCode(-1);
    return pairStep(GlyphRunApplyPairPos(nullptr, nullptr, nullptr, pairs, run, position), pairs);
}

Step applyPairFormat2(QZEBffNode* element, QZEBffNode* data, const Call&, GlyphRun* run, uint32_t position)
{
    auto* pairs = static_cast<GPOSLut2PairList*>(static_cast<QZEBffGPOSLut2Fmt2PairList*>(data)->intern());
    auto* coverageNode = qobject_cast<QZEBffLayoutIndexList*>(element->findNode("Positioning/Coverage"));
    auto* class1Node = qobject_cast<QZEBffLayoutIndexListList*>(element->findNode("Positioning/ClassDef1"));
    auto* class2Node = qobject_cast<QZEBffLayoutIndexListList*>(element->findNode("Positioning/ClassDef2"));
    if (!pairs || !coverageNode || !class1Node || !class2Node || !coverageNode->intern() || !class1Node->intern()
        || !class2Node->intern())
        return fromCode(-1);
    return pairStep(GlyphRunApplyPairPos(static_cast<CoverageIndexList*>(coverageNode->intern()),
                                         static_cast<GlyphClassDefinitionLayoutIndexListList*>(class1Node->intern()),
                                         static_cast<GlyphClassDefinitionLayoutIndexListList*>(class2Node->intern()),
                                         pairs, run, position),
                    pairs);
}

Step applySingleSubst(QZEBffNode*, QZEBffNode* data, const Call&, GlyphRun* run, uint32_t position)
{
    GSUBLut1GIDSUBList* pairs = static_cast<QZEBffGSUBLut1GIDSUBList*>(data)->pairList();
    if (!pairs)
        return fromCode(kMissingData);
    return fromCode(GlyphRunApplySingleSubst(pairs, run, position));
}

Step applyMultipleSubst(QZEBffNode*, QZEBffNode* data, const Call&, GlyphRun* run, uint32_t position)
{
    auto* node = static_cast<QZEBffGSUBLut2GIDMULList*>(data);
    const auto* subtable = static_cast<const MultipleSubstFormat1Subtable*>(node->intern());
    const CoverageIndexList* covered = node->sequenceList();
    if (!subtable || !covered || !subtable->Sequences)
        return fromCode(kMissingData);
    const uint32_t before = GlyphRunLength(run);
    const int code = GlyphRunApplyMultipleSubst(covered, subtable->Sequences, subtable->SequenceCount, run, position);
    return fromCode(code, code == 0 ? spanAfter(1, before, run) : 1);
}

// The coverage index of glyph, -1 when not covered.
int coverageIndex(const CoverageTable* coverage, int32_t glyph)
{
    if (!coverage || !coverage->Data || glyph < 0)
        return -1;
    if (coverage->CoverageFormat == 1) {
        const auto* f = static_cast<const CoverageFormat1Table*>(coverage->Data);
        for (uint16_t i = 0; f->GlyphArray && i < f->GlyphCount; ++i)
            if (f->GlyphArray[i] == glyph)
                return i;
    } else if (coverage->CoverageFormat == 2) {
        const auto* f = static_cast<const CoverageFormat2Table*>(coverage->Data);
        for (uint16_t i = 0; f->RangeRecords && i < f->RangeCount; ++i) {
            const RangeRecord& r = f->RangeRecords[i];
            if (glyph >= r.Start && glyph <= r.End)
                return r.StartCoverageIndex + (glyph - r.Start);
        }
    }
    return -1;
}

// An alternate substitution takes the first alternate, as a shaper does for
// a feature switched on without a value.
Step applyFirstAlternate(QZEBffNode*, QZEBffNode* data, const Call&, GlyphRun* run, uint32_t position)
{
    const auto* subtable =
        static_cast<const AlternateSubstFormat1Subtable*>(static_cast<QZEBffGSUBLut3GIDALTList*>(data)->intern());
    if (!subtable || !subtable->AlternateSets)
        return fromCode(kMissingData);
    const int state = GlyphRunCheckIndex(run, position);
    if (state != GLYPHRUN_GOOD)
        return fromCode(state);
    const int index = coverageIndex(subtable->Coverage, GlyphRunGlyph(run, position));
    if (index < 0 || index >= subtable->AlternateSetCount)
        return fromCode(-1);
    const AlternateSetTable& set = subtable->AlternateSets[index];
    if (set.GlyphCount == 0 || !set.Alternate)
        return fromCode(-1);
    GlyphRunSetGlyph(run, position, set.Alternate[0]);
    return fromCode(0);
}

Step applyLigatureSubst(QZEBffNode*, QZEBffNode* data, const Call&, GlyphRun* run, uint32_t position)
{
    GSUBLut4LigatureList* ligatures = static_cast<QZEBffGSUBLut4LigatureList*>(data)->ligatureList();
    if (!ligatures)
        return fromCode(kMissingData);
    return fromCode(GlyphRunApplyLigatureSubst(ligatures, run, position));
}

// --- Contextual rules ------------------------------------------------------

// Applies lookup records in their order, each at position plus its sequence
// index on the run as the earlier ones left it. record(i, sequence, lookup)
// reads record i; onFailure(i) is told which record failed.
bool applyRecords(const Call& call, unsigned count, const std::function<bool(unsigned, int&, int&)>& record,
                  const std::function<void(unsigned)>& onFailure, GlyphRun* run, int position)
{
    for (unsigned i = 0; i < count; ++i) {
        int sequence = 0;
        int lookup = 0;
        if (!record(i, sequence, lookup))
            return false;
        const Call nested{call.lookupList, true, call.messages};
        if (lookup < 0 || applyLookupAt(nested, unsigned(lookup), run, position + sequence).code != 0) {
            onFailure(i);
            return false;
        }
    }
    return true;
}

// Applies the records of a matched rule whose input holds inputLength glyphs.
Step applyRuleRecords(const Call& call, const SubstLookupRecord* records, uint16_t count, uint32_t inputLength,
                      GlyphRun* run, uint32_t position)
{
    // Applying a nested lookup loads another element of the lookup list,
    // which rebinds the subtable nodes the records belong to: copy them first.
    const std::vector<SubstLookupRecord> copy(records, records + (records ? count : 0));
    const uint32_t before = GlyphRunLength(run);
    const bool ok = applyRecords(
        call, unsigned(copy.size()),
        [&copy](unsigned i, int& sequence, int& lookup) {
            sequence = copy[i].SequenceIndex;
            lookup = copy[i].LookupListIndex;
            return true;
        },
        [](unsigned) {}, run, int(position));
    if (!ok)
        return fromCode(kFailed);
    return fromCode(0, spanAfter(inputLength, before, run));
}

// Whether the glyphs before position (nearest first), from position on, or
// after the input match a sequence; match(i, glyph) tests one of them.
bool sequenceMatches(const GlyphRun* run, int64_t first, int step, uint32_t count,
                     const std::function<bool(uint32_t, int32_t)>& match)
{
    const int64_t length = GlyphRunLength(run);
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t at = first + int64_t(step) * i;
        if (at < 0 || at >= length || !match(i, GlyphRunGlyph(run, uint32_t(at))))
            return false;
    }
    return true;
}

bool inList(const CoverageIndexList& list, int32_t glyph)
{
    return GlyphListIndexOf(&list, glyph) >= 0;
}

bool classIs(const GlyphClassDefinitionLayoutIndexListList& classes, int32_t glyph, uint16_t wanted)
{
    return GlyphRunClassOf(&classes, nullptr, glyph) == wanted;
}

// Format 3: one coverage per position of backtrack, input and lookahead.
Step applyCoverageChain(QZEBffNode*, QZEBffNode* data, const Call& call, GlyphRun* run, uint32_t position)
{
    const Fmt3ChainContext& c = static_cast<QZEBffLayoutChainContextFmt3Struct*>(data)->derived();
    const int state = GlyphRunCheckIndex(run, position);
    if (state != GLYPHRUN_GOOD)
        return fromCode(state);
    if (c.Input.Count == 0 || !c.Input.Rows)
        return fromCode(kMissingData);
    const uint32_t n = c.Input.Count;
    auto rowMatch = [](const GlyphClassDefinitionLayoutIndexListList& rows) {
        return [&rows](uint32_t i, int32_t glyph) { return inList(rows.Rows[i], glyph); };
    };
    if (!sequenceMatches(run, position, 1, n, rowMatch(c.Input))
        || (c.Backtrack.Count && !sequenceMatches(run, int64_t(position) - 1, -1, c.Backtrack.Count, rowMatch(c.Backtrack)))
        || (c.Lookahead.Count && !sequenceMatches(run, int64_t(position) + n, 1, c.Lookahead.Count, rowMatch(c.Lookahead))))
        return fromCode(-1);
    return applyRuleRecords(call, c.LookupRecords, c.LookupRecordCount, n, run, position);
}

// Format 2: the first glyph's class picks the rules; the first rule whose
// classes all match applies.
Step applyClassContext(QZEBffNode*, QZEBffNode* data, const Call& call, GlyphRun* run, uint32_t position)
{
    const auto* s = static_cast<QZEBffLayoutClassContextStruct*>(data);
    const int state = GlyphRunCheckIndex(run, position);
    if (state != GLYPHRUN_GOOD)
        return fromCode(state);
    const int32_t first = GlyphRunGlyph(run, position);
    if (!inList(s->coverage(), first))
        return fromCode(-1);
    if (!s->isChaining()) {
        const auto& input = s->classLists(0);
        const int cls = GlyphRunClassOf(&input, nullptr, first);
        const Fmt2ContextRuleList& rules = s->contextRules();
        for (uint32_t r = 0; rules.Rows && r < rules.Count; ++r) {
            const Fmt2ContextRule& rule = rules.Rows[r];
            if (rule.ClassCount == 0 || !rule.Classes || rule.Classes[0] != cls)
                continue;
            if (sequenceMatches(run, position, 1, rule.ClassCount,
                                [&](uint32_t i, int32_t g) { return classIs(input, g, rule.Classes[i]); }))
                return applyRuleRecords(call, rule.LookupRecords, rule.LookupRecordCount, rule.ClassCount, run,
                                        position);
        }
        return fromCode(-1);
    }
    const auto& backtrack = s->classLists(0);
    const auto& input = s->classLists(1);
    const auto& lookahead = s->classLists(2);
    const int cls = GlyphRunClassOf(&input, nullptr, first);
    const Fmt2ChainContextRuleList& rules = s->chainRules();
    for (uint32_t r = 0; rules.Rows && r < rules.Count; ++r) {
        const Fmt2ChainContextRule& rule = rules.Rows[r];
        if (rule.InputCount == 0 || !rule.Input || rule.Input[0] != cls)
            continue;
        const auto matchIn = [](const GlyphClassDefinitionLayoutIndexListList& classes, const uint16_t* wanted) {
            return [&classes, wanted](uint32_t i, int32_t g) { return classIs(classes, g, wanted[i]); };
        };
        if (sequenceMatches(run, position, 1, rule.InputCount, matchIn(input, rule.Input))
            && (!rule.BacktrackCount
                || sequenceMatches(run, int64_t(position) - 1, -1, rule.BacktrackCount,
                                   matchIn(backtrack, rule.Backtrack)))
            && (!rule.LookaheadCount
                || sequenceMatches(run, int64_t(position) + rule.InputCount, 1, rule.LookaheadCount,
                                   matchIn(lookahead, rule.Lookahead))))
            return applyRuleRecords(call, rule.LookupRecords, rule.LookupRecordCount, rule.InputCount, run,
                                    position);
    }
    return fromCode(-1);
}

const CoverageIndexList* classContextFirst(QZEBffNode* data)
{
    return &static_cast<QZEBffLayoutClassContextStruct*>(data)->coverage();
}

const CoverageIndexList* coverageChainFirst(QZEBffNode* data)
{
    const Fmt3ChainContext& c = static_cast<QZEBffLayoutChainContextFmt3Struct*>(data)->derived();
    return c.Input.Count && c.Input.Rows ? &c.Input.Rows[0] : nullptr;
}

// Every subtable the engine applies, by table, lookup type and format.
const SubtableKind kSubtableKinds[] = {
    {true, 1, 0, "Positioning/GIDValues", &QZEBffGPOSLut1GIDValueList::staticMetaObject, applySinglePos, nullptr},
    {true, 2, 1, "Positioning/GIDPairValues", &QZEBffGPOSLut2Fmt1PairList::staticMetaObject, applyPairFormat1, nullptr},
    {true, 2, 2, "Positioning/ClassPairValues", &QZEBffGPOSLut2Fmt2PairList::staticMetaObject, applyPairFormat2, nullptr},
    {true, 7, 2, "Positioning", &QZEBffLayoutClassContextStruct::staticMetaObject, applyClassContext, classContextFirst},
    {true, 8, 2, "Positioning", &QZEBffLayoutClassContextStruct::staticMetaObject, applyClassContext, classContextFirst},
    {true, 8, 3, "Positioning", &QZEBffLayoutChainContextFmt3Struct::staticMetaObject, applyCoverageChain, coverageChainFirst},
    {false, 1, 0, "Substitution", &QZEBffGSUBLut1GIDSUBList::staticMetaObject, applySingleSubst, nullptr},
    {false, 2, 0, "Substitution", &QZEBffGSUBLut2GIDMULList::staticMetaObject, applyMultipleSubst, nullptr},
    {false, 3, 0, "Substitution", &QZEBffGSUBLut3GIDALTList::staticMetaObject, applyFirstAlternate, nullptr},
    {false, 4, 0, "Substitution", &QZEBffGSUBLut4LigatureList::staticMetaObject, applyLigatureSubst, nullptr},
    {false, 5, 2, "Substitution", &QZEBffLayoutClassContextStruct::staticMetaObject, applyClassContext, classContextFirst},
    {false, 6, 2, "Substitution", &QZEBffLayoutClassContextStruct::staticMetaObject, applyClassContext, classContextFirst},
    {false, 6, 3, "Substitution", &QZEBffLayoutChainContextFmt3Struct::staticMetaObject, applyCoverageChain, coverageChainFirst},
};

const SubtableKind* findSubtableKind(bool gpos, int type, int format)
{
    for (const SubtableKind& k : kSubtableKinds)
        if (k.gpos == gpos && k.type == type && (k.format == 0 || k.format == format))
            return &k;
    return nullptr;
}

// --- The lookup kinds -----------------------------------------------------

struct LookupKind {
    bool gpos;
    int type;
    const char* failure; // "%1": the lookup index
    // A pair adjustment fails where no subtable has the pair, stops at a
    // subtable of unknown format and takes unreadable data for no pair.
    bool pairs;
    // Applied only at the top level, never for a lookup record.
    bool contextual;
    // Changes glyph slots in place, each position independently of the
    // changes at others: a run can be walked one subtable at a time.
    bool inPlace;
};

const LookupKind kLookupKinds[] = {
    {true, 1, QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply single adjustment lookup #%1."), false, false, true},
    {true, 2, QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply pair adjustment lookup #%1."), true, false, true},
    {true, 7, QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply contextual positioning lookup #%1."), false,
     true, false},
    {true, 8, QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply chaining contextual positioning lookup #%1."),
     false, true, false},
    {false, 1, QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply single substitution lookup #%1."), false,
     false, true},
    {false, 2, QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply multiple substitution lookup #%1."), false,
     false, false},
    {false, 3, QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply alternate substitution lookup #%1."), false,
     false, true},
    {false, 4, QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply ligature substitution lookup #%1."), false,
     false, false},
    {false, 5, QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply contextual substitution lookup #%1."), false,
     true, false},
    {false, 6,
     QT_TRANSLATE_NOOP("QObject", "[WARNING] Failed to apply chaining contextual substitution lookup #%1."), false,
     true, false},
};

const LookupKind* findLookupKind(bool gpos, int type)
{
    for (const LookupKind& k : kLookupKinds)
        if (k.gpos == gpos && k.type == type)
            return &k;
    return nullptr;
}

// Whether a step counts as the lookup applied.
bool succeeded(const LookupKind& kind, const Step& step)
{
    return step.code == 0 || (step.code == -1 && !kind.pairs);
}

// What loading subtable element i of a lookup found.
enum class Loaded { Data, Unreadable, UnknownFormat };

// Loads subtable i and finds its kind and data node. A pair adjustment
// subtable of an unknown format notes its message.
Loaded loadSubtable(QZEBffList* list, unsigned i, const LookupKind& kind, const Call& call,
                    const SubtableKind** sub, QZEBffNode** data)
{
    const bool selected = list->selectElement(i);
    if (!selected && !kind.pairs)
        return Loaded::Unreadable;
    const int format = selected ? QZEBff::integerAt(list, kind.gpos ? "PosFormat" : "SubstFormat") : 0;
    *sub = findSubtableKind(kind.gpos, kind.type, format);
    if (!*sub) {
        if (!kind.pairs)
            return Loaded::Unreadable;
        *call.messages << QObject::tr("[WARNING] Cannot apply unknown pair adjustment subtable format %1.").arg(format);
        return Loaded::UnknownFormat;
    }
    *data = list->findNode((*sub)->dataPath);
    return *data && (*sub)->dataClass->cast(*data) ? Loaded::Data : Loaded::Unreadable;
}

// Tries the subtables in order; the first that covers the position decides.
Step walkSubtables(QZEBffXNode& subtables, const LookupKind& kind, const Call& call, GlyphRun* run, int position)
{
    auto* list = qobject_cast<QZEBffList*>(subtables.validate());
    if (!list)
        return fromCode(-1);
    if (position < 0)
        return fromCode(GLYPHRUN_BAD_POSITION);
    // Unreadable data fails the lookup, except for pair adjustments, where
    // it only has no pair.
    bool readable = true;
    for (unsigned i = 0; i < list->count(); ++i) {
        const SubtableKind* sub = nullptr;
        QZEBffNode* data = nullptr;
        const Loaded loaded = loadSubtable(list, i, kind, call, &sub, &data);
        if (loaded == Loaded::UnknownFormat)
            return fromCode(kUnknownFormat);
        Step step = loaded == Loaded::Data ? sub->apply(list, data, call, run, uint32_t(position)) : fromCode(kMissingData);
        if (step.code == kMissingData) {
            readable = readable && kind.pairs;
            continue;
        }
        if (step.code != -1)
            return step;
    }
    return fromCode(readable ? -1 : kFailed);
}

// The glyphs a rule of any of the lookup's subtables may start with, by
// glyph id; empty when a subtable does not tell, so that every position is
// tried.
std::vector<bool> firstGlyphsOf(QZEBffXNode& subtables, const LookupKind& kind, const Call& call)
{
    constexpr size_t kGlyphIds = 0x10000;
    std::vector<bool> starts(kGlyphIds, false);
    for (unsigned i = 0;; ++i) {
        auto* list = qobject_cast<QZEBffList*>(subtables.validate());
        if (!list || i >= list->count())
            break;
        const SubtableKind* sub = nullptr;
        QZEBffNode* data = nullptr;
        if (loadSubtable(list, i, kind, call, &sub, &data) != Loaded::Data || !sub->firstGlyphs)
            return {};
        const CoverageIndexList* first = sub->firstGlyphs(data);
        if (!first)
            return {};
        for (uint16_t g = 0; first->Glyphs && g < first->Count; ++g)
            starts[first->Glyphs[g]] = true;
    }
    return starts;
}

// Walks a run for a lookup that changes slots in place, one subtable at a
// time: each subtable is loaded once rather than once per position, and
// decides the positions no earlier subtable covers. Each subtable is tried
// on a copy of the glyphs a step reads (the position and the one after), so
// the decisions do not depend on one another; they are then applied from
// the first position on, moving as the steps say.
int walkBySubtable(QZEBffXNode& subtables, const LookupKind& kind, const Call& call, GlyphRun* run)
{
    const uint32_t n = GlyphRunLength(run);
    struct Decision {
        bool decided = false;
        Step step;
        GlyphSlot after[2]{};
        uint32_t length = 0;
    };
    std::vector<Decision> decisions(n);
    GlyphRun* scratch = GlyphRunNew();
    if (!scratch)
        return 0;
    for (unsigned i = 0;; ++i) {
        auto* list = qobject_cast<QZEBffList*>(subtables.validate());
        if (!list || i >= list->count())
            break;
        const SubtableKind* sub = nullptr;
        QZEBffNode* data = nullptr;
        const Loaded loaded = loadSubtable(list, i, kind, call, &sub, &data);
        if (loaded == Loaded::UnknownFormat) {
            for (Decision& d : decisions)
                if (!d.decided)
                    d = {true, fromCode(kUnknownFormat), {}, 0};
            break;
        }
        if (loaded != Loaded::Data)
            continue;
        for (uint32_t p = 0; p < n; ++p) {
            if (decisions[p].decided)
                continue;
            const uint32_t length = GlyphRunSetLength(scratch, std::min<uint32_t>(2, n - p));
            for (uint32_t k = 0; k < length; ++k) {
                GlyphRunSetGlyph(scratch, k, GlyphRunGlyph(run, p + k));
                GlyphRunSetPosition(scratch, k, 0, 0, 0, 0);
            }
            const Step step = sub->apply(list, data, call, scratch, 0);
            if (step.code == kMissingData)
                break;
            if (step.code == -1)
                continue;
            Decision& d = decisions[p];
            d = {true, step, {}, length};
            for (uint32_t k = 0; k < length; ++k)
                d.after[k] = scratch->Slots[scratch->Start + k];
        }
    }
    GlyphRunFree(&scratch);
    int applied = 0;
    for (uint32_t p = 0; p < n;) {
        const Decision& d = decisions[p];
        if (!d.decided || d.step.code != 0) {
            ++p;
            continue;
        }
        // The copy started from zero values: what it holds now was added.
        for (uint32_t k = 0; k < d.length; ++k) {
            int16_t xp = 0, yp = 0, xa = 0, ya = 0;
            GlyphRunPosition(run, p + k, &xp, &yp, &xa, &ya);
            const GlyphSlot& s = d.after[k];
            GlyphRunSetGlyph(run, p + k, s.Glyph);
            GlyphRunSetPosition(run, p + k, int16_t(xp + s.XPlacement), int16_t(yp + s.YPlacement),
                                int16_t(xa + s.XAdvance), int16_t(ya + s.YAdvance));
        }
        ++applied;
        p += std::max<uint32_t>(1, d.step.span);
    }
    return applied;
}

Step applyKind(QZEBffXNode& subtables, bool gpos, int type, GlyphRun* run, int position)
{
    Messages messages;
    QZEBffXNode none;
    const Call call{&none, false, &messages};
    const LookupKind* kind = findLookupKind(gpos, type);
    const Step step = walkSubtables(subtables, *kind, call, run, position);
    post(messages);
    return step;
}

bool applyKindAt(QZEBffXNode& subtables, bool gpos, int type, GlyphRun* run, int position)
{
    return succeeded(*findLookupKind(gpos, type), applyKind(subtables, gpos, type, run, position));
}

// Reads the lookup's type and makes subtables a handle on its "SubTable"
// list; false when any of it cannot be read.
bool readLookup(QZEBffXNode& lookupList, unsigned lookupIndex, int* type, QZEBffXNode* subtables)
{
    auto* list = qobject_cast<QZEBffList*>(lookupList.validate());
    if (!list || !list->selectElement(lookupIndex))
        return false;
    bool ok = false;
    *type = QZEBff::integerAt(list, "LookupType", &ok);
    if (!ok || !list->selectElement(lookupIndex))
        return false;
    subtables->setNode(list->findNode("SubTable"));
    return qobject_cast<QZEBffList*>(subtables->validate()) != nullptr;
}

QString accessError(bool gpos, unsigned lookupIndex)
{
    if (gpos)
        return QObject::tr("[ERROR] Access to GPOS lookup list index failed at index %1.").arg(lookupIndex);
    return QObject::tr("[ERROR] Access to GSUB lookup list failed at index %d.")
        .replace(QLatin1String("%d"), QString::number(lookupIndex));
}

QString unknownType(bool gpos, int type)
{
    return (gpos ? QObject::tr("[WARNING] Don't know how to apply a positioning lookup of type %1.")
                 : QObject::tr("[WARNING] Don't know how to apply a substitution lookup of type %1."))
        .arg(type);
}

// The lookup of the kind and its subtables, or null with the message noted.
const LookupKind* resolveLookup(const Call& call, bool gpos, unsigned lookupIndex, QZEBffXNode* subtables)
{
    int type = 0;
    if (!readLookup(*call.lookupList, lookupIndex, &type, subtables)) {
        *call.messages << accessError(gpos, lookupIndex);
        return nullptr;
    }
    const LookupKind* kind = findLookupKind(gpos, type);
    if (!kind || (kind->contextual && call.nested)) {
        *call.messages << unknownType(gpos, type);
        return nullptr;
    }
    return kind;
}

Step applyLookupAt(const Call& call, unsigned lookupIndex, GlyphRun* run, int position)
{
    bool known = false;
    const bool gpos = tableIsGpos(*call.lookupList, &known);
    if (!known)
        return fromCode(kFailed);
    QZEBffXNode subtables;
    const LookupKind* kind = resolveLookup(call, gpos, lookupIndex, &subtables);
    if (!kind)
        return fromCode(kFailed);
    Step step = walkSubtables(subtables, *kind, call, run, position);
    if (!succeeded(*kind, step)) {
        *call.messages << QObject::tr(kind->failure).arg(lookupIndex);
        step.code = step.code <= 0 ? kFailed : step.code;
    } else if (step.code == -1) {
        step.code = 0; // covered nothing: applied as far as the caller is concerned
        step.span = 1;
    }
    return step;
}

bool applyTopLevel(QZEBffXNode& lookupList, unsigned lookupIndex, GlyphRun* run, int position)
{
    Messages messages;
    const Call call{&lookupList, false, &messages};
    const bool ok = applyLookupAt(call, lookupIndex, run, position).code == 0;
    post(messages);
    return ok;
}

} // namespace

bool ApplyLookup(QZEBffXNode& lookupList, unsigned lookupIndex, GlyphRun* run, int position)
{
    bool known = false;
    tableIsGpos(lookupList, &known);
    return known && applyTopLevel(lookupList, lookupIndex, run, position);
}

bool ApplyPosLookup(QZEBffXNode& lookupList, unsigned lookupIndex, GlyphRun* run, int position)
{
    bool known = false;
    return tableIsGpos(lookupList, &known) && applyTopLevel(lookupList, lookupIndex, run, position);
}

bool ApplySubstLookup(QZEBffXNode& lookupList, unsigned lookupIndex, GlyphRun* run, int position)
{
    bool known = false;
    return !tableIsGpos(lookupList, &known) && known && applyTopLevel(lookupList, lookupIndex, run, position);
}

bool ApplySinglePosLookup(QZEBffXNode& subtables, GlyphRun* run, int position)
{
    return applyKindAt(subtables, true, 1, run, position);
}

bool ApplyPairPosLookup(QZEBffXNode& subtables, GlyphRun* run, int position)
{
    return applyKindAt(subtables, true, 2, run, position);
}

bool ApplySingleSubstLookup(QZEBffXNode& subtables, GlyphRun* run, int position)
{
    return applyKindAt(subtables, false, 1, run, position);
}

bool ApplyMultipleSubstLookup(QZEBffXNode& subtables, GlyphRun* run, int position)
{
    return applyKindAt(subtables, false, 2, run, position);
}

bool ApplyAlternateSubstLookup(QZEBffXNode& subtables, GlyphRun* run, int position)
{
    return applyKindAt(subtables, false, 3, run, position);
}

bool ApplyLigatureSubstLookup(QZEBffXNode& subtables, GlyphRun* run, int position)
{
    return applyKindAt(subtables, false, 4, run, position);
}

bool ApplyLookupRecordArray(QZEBffXNode& lookupList, QZEBffXNode& records, GlyphRun* run, int position)
{
    auto* first = qobject_cast<QZEBffList*>(records.validate());
    if (!first)
        return true;
    Messages messages;
    const Call call{&lookupList, false, &messages};
    // A nested lookup loads another element of the lookup list and with it
    // other subtable nodes: the record list is found again by its path.
    const auto readRecord = [&records](unsigned i, int& sequence, int& lookup) {
        auto* list = qobject_cast<QZEBffList*>(records.validate());
        bool ok = list && list->selectElement(i);
        lookup = ok ? QZEBff::integerAt(list, "LookupListIndex", &ok) : 0;
        ok = ok && list->selectElement(i);
        sequence = ok ? QZEBff::integerAt(list, "SequenceIndex", &ok) : 0;
        return ok;
    };
    const auto ruleFailed = [&](unsigned i) {
        bool known = false;
        const bool gpos = tableIsGpos(lookupList, &known);
        if (!known) {
            messages << QObject::tr("[ERROR] ApplyLookupRecordArray() called with unknown layout table tag.");
            return;
        }
        // The contextual lookup and subtable that the rule belongs to.
        const QString path = QString::fromUtf8(records.path());
        const auto indexAfter = [&path](const char* name) {
            const QRegularExpressionMatch m =
                QRegularExpression(QLatin1String(name) + QLatin1String("#(\\d+)")).match(path);
            return m.hasMatch() ? m.captured(1) : QStringLiteral("0");
        };
        messages << QObject::tr("[WARNING] Failed to apply rule #%1 in (chaining) contextual ").arg(i)
                + (gpos ? QObject::tr("positioning lookup #%1, subtable #%2.")
                        : QObject::tr("substitution lookup #%1, subtable #%2."))
                      .arg(indexAfter("LookupList"), indexAfter("SubTable"));
    };
    const bool ok = applyRecords(call, first->count(), readRecord, ruleFailed, run, position);
    post(messages);
    return ok;
}

namespace {

// The first subtable of the lookup whose format the engine has no routine
// for, or -1 when it can apply every one: a lookup walked with such a
// subtable left out would report a partial result as the whole.
int firstUnhandledSubtable(QZEBffXNode& subtables, const LookupKind& kind, int* format)
{
    for (unsigned i = 0;; ++i) {
        auto* list = qobject_cast<QZEBffList*>(subtables.validate());
        if (!list || i >= list->count())
            return -1;
        if (!list->selectElement(i))
            continue; // unreadable data is the walk's failure, not a kind
        *format = QZEBff::integerAt(list, kind.gpos ? "PosFormat" : "SubstFormat");
        if (!findSubtableKind(kind.gpos, kind.type, *format))
            return int(i);
    }
}

} // namespace

int ApplyLookupAlongRun(QZEBffXNode& lookupList, unsigned lookupIndex, GlyphRun* run)
{
    bool known = false;
    const bool gpos = tableIsGpos(lookupList, &known);
    if (!known || GlyphRunCheck(run) != GLYPHRUN_GOOD)
        return -1;
    Messages messages;
    const Call call{&lookupList, false, &messages};
    QZEBffXNode subtables;
    const LookupKind* kind = resolveLookup(call, gpos, lookupIndex, &subtables);
    int format = 0;
    const int unhandled = kind ? firstUnhandledSubtable(subtables, *kind, &format) : -1;
    if (unhandled >= 0) {
        messages << QObject::tr("[WARNING] Don't know how to apply subtable #%1 (format %2) of lookup #%3.")
                        .arg(unhandled)
                        .arg(format)
                        .arg(lookupIndex);
        kind = nullptr;
    }
    int applied = 0;
    int type = 0;
    if (kind && kind->inPlace) {
        applied = walkBySubtable(subtables, *kind, call, run);
        messages.removeDuplicates();
        post(messages);
        return applied;
    }
    const std::vector<bool> starts = kind && kind->contextual ? firstGlyphsOf(subtables, *kind, call) : std::vector<bool>();
    for (uint32_t position = 0; kind && position < GlyphRunLength(run);) {
        // No rule starts with this glyph: nothing to load or try here.
        const int32_t glyph = GlyphRunGlyph(run, position);
        if (!starts.empty() && (glyph < 0 || size_t(glyph) >= starts.size() || !starts[size_t(glyph)])) {
            ++position;
            continue;
        }
        // A contextual lookup loads the lookups it names: load this one again.
        if (kind->contextual && !readLookup(lookupList, lookupIndex, &type, &subtables))
            break;
        const uint32_t before = GlyphRunLength(run);
        const Step step = walkSubtables(subtables, *kind, call, run, int(position));
        if (step.code == 0) {
            ++applied;
            // A step that neither moves on nor shortens the run would repeat.
            position += (step.span == 0 && GlyphRunLength(run) >= before) ? 1 : step.span;
        } else {
            ++position;
        }
    }
    messages.removeDuplicates();
    post(messages);
    return kind ? applied : -1;
}
