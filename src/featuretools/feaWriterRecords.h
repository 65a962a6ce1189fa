// The feature file writer's way to a subtable's format record: the layout
// descriptions' one switch over (table, lookup type, format) picks the
// record and hands it to the writer of its lookup kind; and the writer of
// the contextual records, which both tables share.
#pragma once

#include "featuretools/feaWriter.h"
#include "sfnt/sfnt_layout_subtables.h"

// Hands the decoded format record to writer.write(const T&) when the writer
// has one for it (a writer names the records of its lookup types only).
template <class Writer>
class FeaRecordVisitor {
public:
    explicit FeaRecordVisitor(Writer& writer) : writer_(writer) {}

    void u16(sfntlayout::Field, uint16_t&) {}

    template <class T, class... Context>
    void body(void*& data, Context...)
    {
        if (!data)
            return;
        const T& record = *static_cast<const T*>(data);
        if constexpr (requires { writer_.write(record); })
            writer_.write(record);
    }

private:
    Writer& writer_;
};

// False when the subtable's format has no record.
template <class Writer>
bool FeaVisitRecord(Writer& writer, sfntlayout::LayoutTableKind table, uint16_t lookupType, const SubTableStruct& sub)
{
    FeaRecordVisitor<Writer> visitor(writer);
    SubTableStruct entry = sub; // the description names the entry's fields writable; it is only read
    return sfntlayout::describeSubtable(visitor, table, lookupType, entry);
}

inline sfntlayout::LayoutTableKind FeaLayoutTable(int tableKind)
{
    return tableKind == FEA_TABLE_GPOS ? sfntlayout::LayoutTableKind::Gpos : sfntlayout::LayoutTableKind::Gsub;
}

template <class T, class F>
struct FeaRecordsOf {
    F& each;
    void write(const T& record) { each(record); }
};

// each(const T&) for every subtable of the lookup whose record is a T.
template <class T, class F>
void FeaForEachRecord(int tableKind, const LookupTable& lookup, F each)
{
    FeaRecordsOf<T, F> writer{each};
    for (uint32_t j = 0; j < lookup.SubTableCount && lookup.SubTables; ++j)
        FeaVisitRecord(writer, FeaLayoutTable(tableKind), lookup.LookupType, lookup.SubTables[j]);
}

// Where the rules of a contextual record go: the table they are rules of
// (the records of 'GSUB' subtables the decoder keeps none of are read as the
// 'GPOS' records of the same layout), the lookup and subtable, and the
// subtable's format.
struct FeaContextAt {
    int ruleKind;
    uint32_t lookupIndex;
    uint32_t subtableIndex;
    uint16_t format;
    const LookupListTable& lookups;
    FeaWriterContext& ctx;
};

// The rules of one contextual record.
void FeaWriteContextRules(const FeaContextAt& at, const ClassContextFormat2Subtable& t);
void FeaWriteContextRules(const FeaContextAt& at, const ChainClassContextFormat2Subtable& t);
void FeaWriteContextRules(const FeaContextAt& at, const ChainContextSubstFormat3Subtable& t);
void FeaWriteContextRules(const FeaContextAt& at, const ChainContextPosFormat3Subtable& t);
void FeaWriteContextRules(const FeaContextAt& at, const ContextPosFormat1Subtable& t);
void FeaWriteContextRules(const FeaContextAt& at, const ContextPosFormat3Subtable& t);
void FeaWriteContextRules(const FeaContextAt& at, const ChainContextPosFormat1Subtable& t);
// A contextual subtable the file does not carry, noted in it.
void FeaSkipContextSubtable(const FeaContextAt& at);

// The writes every table's writer makes of the contextual records: each
// goes to its rules. A table's writer derives from this for the records of
// its other lookup types (`using FeaContextRulesWriter::write;`).
struct FeaContextRulesWriter {
    const FeaContextAt& at;

    template <class T>
        requires requires(const FeaContextAt& a, const T& t) { FeaWriteContextRules(a, t); }
    void write(const T& t)
    {
        FeaWriteContextRules(at, t);
    }
};
