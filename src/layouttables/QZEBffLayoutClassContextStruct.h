// Base of the nodes of class-based (format 2) context and chaining context
// subtables of both tables: the coverage as a glyph list, each class
// definition as one glyph list per class, and all rules of all class sets as
// one flat rule list, built at each binding and owned. The children show
// these lists, so nothing written back reaches the subtable's own arrays.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"
#include "sfnt/sfnt_layoutlists.h"
#include "sfnt/sfnt_table_holders.h"

#include <initializer_list>

class QZEBffLayoutClassContextStruct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:

    void load() override;
    void store() override;
    void* intern() override { return record_; }

    bool isChaining() const { return chaining_; }
    const CoverageIndexList& coverage() const { return *coverage_; }
    // Context: the input classes only; chaining: backtrack, input, lookahead.
    const GlyphClassDefinitionLayoutIndexListList& classLists(int i) const { return *classes_[i]; }
    const Fmt2ContextRuleList& contextRules() const { return *rules_; }
    const Fmt2ChainContextRuleList& chainRules() const { return *chainRules_; }

protected:
    QZEBffLayoutClassContextStruct(QZEBffNode* parent, const char* name, bool chaining, int access);

    struct ClassDef {
        const ClassDefTable* table;
        uint16_t format;
    };
    // Binds record and builds its coverage and class lists anew; the first
    // class list that fails stops the others. The subclass then builds the
    // rule list into rules_ or chainRules_ and reports it with ruleBuilt.
    void rebuild(void* record, const CoverageTable* coverage, std::initializer_list<ClassDef> classDefs);
    void ruleBuilt(SfntResult rc, const char* message);

    // The whole binding of a class-context record (one record in both
    // tables; null: none): coverage, class lists and the rule list that
    // alloc builds, whose failure is reported with message.
    void bindContext(void* subtable, SfntResult (*alloc)(const ClassContextFormat2Subtable*, Fmt2ContextRuleList*),
                     const char* message);
    void bindChainContext(void* subtable,
                          SfntResult (*alloc)(const ChainClassContextFormat2Subtable*, Fmt2ChainContextRuleList*),
                          const char* message);

    Fmt2ContextRuleListHolder rules_;
    Fmt2ChainContextRuleListHolder chainRules_;

private:
    void freeLists();
    const char* const* childNames() const;

    const bool chaining_;
    void* record_ = nullptr;
    CoverageIndexListHolder coverage_;
    GlyphClassListHolder classes_[3];
};
