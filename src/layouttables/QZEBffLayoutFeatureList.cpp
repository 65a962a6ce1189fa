/*
 * Lists features with their tag, lookup count and lookup indices. The base list handles the tag
 * and the count from the field table, while the indices are shown by a child list that loadElement
 * rebinds for each row. Feature parameters are not shown; a row that has them posts a warning when
 * it loads.
 */
#include "layouttables/QZEBffLayoutFeatureList.h"

#include "app/postMessage.h"
#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffLayoutIndexList.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layout.h"

#include <QCoreApplication>

namespace {
const QZEBffField kFeatureRow[] = {
    QZEBFF_FIELD(FeatureRecord, FeatureTag, "FeatureTag", Char4, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(FeatureRecord, Feature.LookupCount, "LookupCount", UShort, QZEBffField::ReadOnly),
};
const QZEBffRowArray kFeatureRows = QZEBFF_ROWS(FeatureListTable, FeatureCount, FeatureRecords, FeatureRecord,
                                                kFeatureRow, nullptr, nullptr, nullptr, false);

// The offset of a feature's parameters whichever way the record keeps
// them: as the offset read, or as decoded parameters beside their offset.
template <class Feature>
unsigned paramsOffset(const Feature& f)
{
    // Chosen at compile time by what the record type offers: an offset field comes first, then a
    // FeatureParams that converts to unsigned. A type with neither gives 0, which loadElement
    // takes as no parameters.
    if constexpr (requires { f.FeatureParamsOffset; })
        return unsigned(f.FeatureParamsOffset);
    else if constexpr (requires { unsigned(f.FeatureParams); })
        return unsigned(f.FeatureParams);
    else
        return 0;
}
} // namespace

QZEBffLayoutFeatureList::QZEBffLayoutFeatureList(FeatureListTable* features, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "FeatureList", &kFeatureRows, features, access)
{
    // Replaces the names left by the base with the full row in order, as "FeatureParams" and
    // "LookupIndex" have no entry in kFeatureRow.
    elementNameList.clear();
    for (const char* n : {"FeatureTag", "FeatureParams", "LookupCount", "LookupIndex"})
        elementNameList.append(n);
    // A virtual call from the base constructor would not reach the override in this class, so the
    // index list has to be created here.
    createFixedChildren();
}

void QZEBffLayoutFeatureList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    // Starts unbound; loadElement gives it the indices of a row.
    namedchild::ensure<QZEBffLayoutIndexList>(
        this, "LookupIndex", [&] { return new QZEBffLayoutIndexList(nullptr, this, "LookupIndex", 0); });
}

bool QZEBffLayoutFeatureList::loadElement(unsigned index)
{
    auto* r = static_cast<FeatureRecord*>(row(index));
    if (!r || !QZEBffOTFFieldList::loadElement(index))
        return false;
    // The pair borrows the record's array: a feature with two lookups gives a Count of 2 and the
    // address of its own LookupListIndex.
    lookupIndex_.Count = r->Feature.LookupCount;
    lookupIndex_.Glyphs = r->Feature.LookupListIndex;
    if (const unsigned offset = paramsOffset(r->Feature)) {
        // The base has already loaded this row, so the tag is that of the feature in question. The
        // table name comes from the node path: "GPOS" if the path contains it, otherwise "GSUB".
        QZEBffValue* tag = valueChild("FeatureTag");
        postMessage(QCoreApplication::translate("QZEBffLayoutFeatureList",
                                                "[WARNING] %1 feature in '%2' table, FeatureParams offset %3 != "
                                                "NULL, not supported.")
                        .arg(tag ? tag->text() : QStringLiteral("???"), nodePath().contains("GPOS") ? QStringLiteral("GPOS") : QStringLiteral("GSUB"), QString::number(offset)),
                    true);
    }
    // The address is the same for every row, so the child is bound again after each refill to take
    // up the new count and array.
    if (auto* child = namedchild::as<QZEBffLayoutIndexList>(this, "LookupIndex"))
        child->setIntern(&lookupIndex_);
    return true;
}

void QZEBffLayoutFeatureList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutIndexList>(this, "LookupIndex"));
}
