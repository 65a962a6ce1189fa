/*
 * Owns the expanded metric rows and keeps one list child bound to them. The list is given the
 * address of the holder, not of the array, so it must not be used after this node is gone.
 */
#include "tables/QZEBffMetricTableNode.h"

#include "datatree/zebnode.h"
#include "tables/QZEBffMetricEntryList.h"

#include <cstdlib>
#include <cstring>

QZEBffMetricTableNode::QZEBffMetricTableNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabNode(parent, name, access)
{
    setTagFromName(name);
    setEditFlags(editFlags() | EditRemove);
}

QZEBffMetricTableNode::~QZEBffMetricTableNode()
{
    QZEBffMetricTableNode::freeIntern();
}

void QZEBffMetricTableNode::freeIntern()
{
    std::free(rows_.rows);
    rows_ = QZEBffMetricRows{};
}

void QZEBffMetricTableNode::load()
{
    if (!intern())
        externToIntern();
    prepareUpdate();
    if (intern()) {
        zebnode* entry = nodeRecord() ? nodeRecord()->children.value(QByteArray("List"), nullptr) : nullptr;
        QZEBffNode* existing = entry ? entry->node : nullptr;
        // A list is reused only if it is exactly the class the derived node asks for; rebinding
        // refreshes its row count.
        if (existing && existing->metaObject() == listClass()) {
            updateChild(existing);
            static_cast<QZEBffMetricEntryList*>(existing)->setIntern(&rows_);
        } else {
            createList();
        }
    }
    finishUpdate();
}

SfntHmtxMetric* QZEBffMetricTableNode::fittedRows(uint32_t count) const
{
    if (count == 0)
        return nullptr;
    auto* fitted = static_cast<SfntHmtxMetric*>(std::calloc(count, sizeof(SfntHmtxMetric)));
    if (!fitted)
        return nullptr;
    // Fitting 3 rows to 5 copies 3 and gives rows 3 and 4 the advance of row 2; calloc has already
    // zeroed their bearings.
    const uint32_t kept = rows_.count < count ? rows_.count : count;
    if (kept)
        std::memcpy(fitted, rows_.rows, size_t(kept) * sizeof(SfntHmtxMetric));
    for (uint32_t i = kept; i < count; ++i)
        fitted[i].advanceWidth = kept ? rows_.rows[kept - 1].advanceWidth : 0;
    return fitted;
}
