/*
 * Turns a class-based context record into lists that child nodes can show. A subclass calls
 * bindContext or bindChainContext, which rebuilds the coverage and class lists, runs the rule
 * builder passed in, and then invalidates the children. load hangs child nodes on the finished
 * lists, and store passes on to the loaded ones. The chaining flag fixed at construction picks the
 * child names and the rule list shown, so the binding method used must agree with it.
 */
#include "layouttables/QZEBffLayoutClassContextStruct.h"

#include "fontfile/QZEBffOTF.h"
#include "layouttables/QZEBffLayoutChainContextRuleList.h"
#include "layouttables/QZEBffLayoutContextRuleList.h"
#include "layouttables/QZEBffLayoutIndexList.h"
#include "layouttables/QZEBffLayoutIndexListList.h"
#include "layouttables/layoutBuild.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutUpdate.h"

namespace {
// The order in both arrays matters: "Coverage" comes first, the class definitions follow in the
// order of classes_, and the null ends the walk in store.
const char* const kContextChildren[] = {"Coverage", "InputClassDef", "ClassRules", nullptr};
const char* const kChainChildren[] = {"Coverage",          "BacktrackClassDef", "InputClassDef",
                                      "LookaheadClassDef", "ClassRules",        nullptr};
constexpr const char* kContext = "QZEBffLayoutClassContextStruct";
} // namespace

QZEBffLayoutClassContextStruct::QZEBffLayoutClassContextStruct(QZEBffNode* parent, const char* name, bool chaining,
                                                               int access)
    : QZEBffOTFTabStruct(parent, name, access)
    , chaining_(chaining)
{
}

void QZEBffLayoutClassContextStruct::freeLists()
{
    // Both rule holders are emptied whichever kind the node is, so no list of the former record
    // outlives a rebuild.
    rules_.reset();
    chainRules_.reset();
    for (auto& lists : classes_)
        lists.reset();
    coverage_.reset();
}

const char* const* QZEBffLayoutClassContextStruct::childNames() const
{
    return chaining_ ? kChainChildren : kContextChildren;
}

void QZEBffLayoutClassContextStruct::rebuild(void* record, const CoverageTable* coverage,
                                             std::initializer_list<ClassDef> classDefs)
{
    using layoutbuild::MemoryNote;
    record_ = record;
    freeLists();
    if (!record_)
        return;
    // A failure here is reported but does not stop the class lists from being built.
    layoutbuild::succeeded(CoverageIndexListAlloc(coverage, coverage_.out()), kContext,
                           QT_TRANSLATE_NOOP("QZEBffLayoutClassContextStruct",
                                             "[ERROR] CoverageIndexListAlloc() failed with error code %1 %2."),
                           MemoryNote::Parenthesized);
    // Glyphs that a class definition does not list belong to class 0, so that class can be told in
    // full only with the font's glyph count.
    const unsigned glyphCount = QZEBffOTF::glyphCountOf(this, nullptr, 0);
    int i = 0;
    for (const ClassDef& def : classDefs) {
        if (!layoutbuild::succeeded(
                GlyphClassDefinitionLayoutIndexListListAlloc(def.table, def.format, glyphCount, classes_[i].out()),
                kContext,
                QT_TRANSLATE_NOOP("QZEBffLayoutClassContextStruct",
                                  "[ERROR] GlyphClassDefinitionLayoutIndexListListAlloc() failed "
                                  "with error code "
                                  "%1 %2."),
                MemoryNote::Plain)) {
            // Lists of one definition without the others would pair classes
            // wrongly; all of them stay empty.
            for (auto& lists : classes_)
                lists.reset();
            // Only the class lists are dropped: coverage_ stays as built, and the caller still
            // goes on to build the rules.
            break;
        }
        // i counts the finished lists and stops at the size of classes_. After the third
        // definition it becomes 3 and the loop ends, so classes_[3] is not touched.
        if (++i == 3)
            break;
    }
}

void QZEBffLayoutClassContextStruct::bindContext(
    void* subtable, SfntResult (*alloc)(const ClassContextFormat2Subtable*, Fmt2ContextRuleList*), const char* message)
{
    if (auto* s = static_cast<const ClassContextFormat2Subtable*>(subtable)) {
        rebuild(subtable, s->Coverage, {{s->ClassDef, s->ClassDefFormat}});
        // Has to follow rebuild, which empties rules_; rules built earlier would be thrown away.
        ruleBuilt(alloc(s, rules_.out()), message);
    } else {
        // With a null record, rebuild empties all the holders, the rules included, and returns
        // before it looks at the coverage.
        rebuild(nullptr, nullptr, {});
    }
    // Comes last, when the new lists are in place for the next load.
    invalidateChildren();
}

void QZEBffLayoutClassContextStruct::bindChainContext(
    void* subtable, SfntResult (*alloc)(const ChainClassContextFormat2Subtable*, Fmt2ChainContextRuleList*),
    const char* message)
{
    if (auto* s = static_cast<const ChainClassContextFormat2Subtable*>(subtable)) {
        // The order of the definitions fixes their index in classes_: 0 is backtrack, 1 is input
        // and 2 is lookahead. load pairs the lists with their names by the same index.
        rebuild(subtable, s->Coverage,
                {{s->BacktrackClassDef, s->BacktrackClassDefFormat},
                 {s->InputClassDef, s->InputClassDefFormat},
                 {s->LookaheadClassDef, s->LookaheadClassDefFormat}});
        ruleBuilt(alloc(s, chainRules_.out()), message);
    } else {
        rebuild(nullptr, nullptr, {});
    }
    invalidateChildren();
}

void QZEBffLayoutClassContextStruct::ruleBuilt(SfntResult rc, const char* message)
{
    layoutbuild::succeeded(rc, kContext, message, layoutbuild::MemoryNote::Plain);
}

void QZEBffLayoutClassContextStruct::load()
{
    layoutupdate::ChildUpdate update(this);
    if (!record_)
        return;
    update.keep<QZEBffLayoutIndexList>("Coverage", coverage_.get(),
                                       [&] { return new QZEBffLayoutIndexList(coverage_.get(), this, "Coverage", 0); });
    const int classLists = chaining_ ? 3 : 1;
    // Skips "Coverage", so names[i] belongs to classes_[i]. In a chaining node names[2] is
    // "LookaheadClassDef"; in a plain one the loop runs once, with names[0] as "InputClassDef".
    const char* const* names = childNames() + 1;
    for (int i = 0; i < classLists; ++i)
        update.keep<QZEBffLayoutIndexListList>(
            names[i], classes_[i].get(),
            [&] { return new QZEBffLayoutIndexListList(classes_[i].get(), this, names[i], 0); });
    // Both kinds use the child name "ClassRules" but different node classes, each over the holder
    // that its own binding method fills.
    if (chaining_)
        update.keep<QZEBffLayoutChainContextRuleList>("ClassRules", chainRules_.get(), [&] {
            return new QZEBffLayoutChainContextRuleList(chainRules_.get(), this, "ClassRules", 0);
        });
    else
        update.keep<QZEBffLayoutContextRuleList>(
            "ClassRules", rules_.get(),
            [&] { return new QZEBffLayoutContextRuleList(rules_.get(), this, "ClassRules", 0); });
}

void QZEBffLayoutClassContextStruct::store()
{
    if (!record_)
        return;
    for (const char* const* name = childNames(); *name; ++name)
        namedchild::storeIfLoaded(namedchild::named(this, *name));
}
