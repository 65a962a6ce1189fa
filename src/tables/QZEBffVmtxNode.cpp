/*
 * Converts between the table's split storage and one uniform row per glyph. Parsing expands the
 * long records and the trailing bearings into rows_, and building splits the rows again for the
 * codec. The split point is not in this table: both directions take it, with the glyph count, from
 * the rest of the font through countsOf, so those values must be available first.
 */
#include "tables/QZEBffVmtxNode.h"

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "tables/QZEBffVmtxEntryList.h"
#include "sfnt/sfnt_fieldpaths.h"

#include <cstdlib>

namespace {

constexpr const char* kCountPath = SfntPath::kVheaNumberOfLongVerMetrics;

// Frees the decoded record on each return of parseTable, as the rows are copied out of it.
struct VmtxHolder {
    SfntVmtx* record = nullptr;
    ~VmtxHolder() { SfntFreeVmtx(&record); }
};

// The glyph count and long-record count of the font of node; false when they
// cannot describe a table.
bool countsOf(QZEBffNode* node, uint32_t* numGlyphs, uint32_t* longMetrics)
{
    // The long-record count is read by its path from the main node, as it belongs to another
    // table.
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(node, 0);
    if (!main)
        return false;
    *numGlyphs = QZEBffOTF::glyphCountOf(node, nullptr, 0);
    const int n = QZEBff::integerAt(main, kCountPath);
    *longMetrics = uint32_t(n);
    // No long record leaves the other glyphs without an advance height to
    // repeat; more long records than glyphs do not fit the rows.
    return *numGlyphs <= 0xFFFF && n >= 0 && uint32_t(n) <= *numGlyphs && (n > 0 || *numGlyphs == 0);
}

} // namespace

QZEBffVmtxNode::QZEBffVmtxNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffMetricTableNode(parent, name, access)
{
}

SfntResult QZEBffVmtxNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    freeIntern();
    uint32_t numGlyphs = 0;
    uint32_t n = 0;
    if (!countsOf(this, &numGlyphs, &n))
        return SFNT_ERR_BAD_DATA;
    VmtxHolder vmtx;
    SfntResult rc = SfntExtIntVmtx(bytes, length, &vmtx.record, uint16_t(numGlyphs), uint16_t(n));
    if (rc != SFNT_OK)
        return rc;
    // One row even for a font without glyphs: the node needs an array to
    // show that the table was read.
    auto* rows = static_cast<SfntHmtxMetric*>(std::calloc(numGlyphs ? numGlyphs : 1, sizeof(SfntHmtxMetric)));
    if (!rows)
        return SFNT_ERR_MEMORY;
    for (uint32_t i = 0; i < n; ++i)
        rows[i] = SfntHmtxMetric{vmtx.record->advanceHeight[i], vmtx.record->topSideBearing[i]};
    // With 5 glyphs and n = 3, rows 3 and 4 repeat advance 2 and take trailing bearings 0 and 1.
    // The n - 1 cannot underflow: countsOf accepts n = 0 only without glyphs, and then the loop
    // does not run.
    for (uint32_t i = n; i < numGlyphs; ++i)
        rows[i] = SfntHmtxMetric{vmtx.record->advanceHeight[n - 1], vmtx.record->trailingTopSideBearing[i - n]};
    rows_.rows = rows;
    rows_.count = numGlyphs;
    return SFNT_OK;
}

SfntResult QZEBffVmtxNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    // No rows means nothing to write: success with null bytes and length 0.
    if (!rows_.rows)
        return SFNT_OK;
    uint32_t numGlyphs = 0;
    uint32_t n = 0;
    if (!countsOf(this, &numGlyphs, &n))
        return SFNT_ERR_BAD_DATA;
    // The font's glyph count may have changed since the rows were read, so they are fitted to it;
    // the result is freed below.
    SfntHmtxMetric* fitted = numGlyphs == rows_.count ? nullptr : fittedRows(numGlyphs);
    // A null result is an error only when rows were needed; with no glyphs the loops below read
    // none.
    if (numGlyphs != rows_.count && numGlyphs && !fitted)
        return SFNT_ERR_MEMORY;
    const SfntHmtxMetric* rows = fitted ? fitted : rows_.rows;
    SfntVmtx record{};
    const uint32_t trailing = numGlyphs - n;
    record.advanceHeight = static_cast<uint16_t*>(std::calloc(n ? n : 1, sizeof(uint16_t)));
    record.topSideBearing = static_cast<int16_t*>(std::calloc(n ? n : 1, sizeof(int16_t)));
    record.trailingTopSideBearing = static_cast<int16_t*>(std::calloc(trailing ? trailing : 1, sizeof(int16_t)));
    // Stands unless all three arrays were allocated.
    SfntResult rc = SFNT_ERR_MEMORY;
    if (record.advanceHeight && record.topSideBearing && record.trailingTopSideBearing) {
        for (uint32_t i = 0; i < n; ++i) {
            record.advanceHeight[i] = rows[i].advanceWidth;
            record.topSideBearing[i] = rows[i].lsb;
        }
        // Only the bearing is stored from row n on; reading the table again gives these glyphs the
        // advance of row n - 1.
        for (uint32_t i = n; i < numGlyphs; ++i)
            record.trailingTopSideBearing[i - n] = rows[i].lsb;
        rc = SfntIntExtVmtx(&record, uint16_t(numGlyphs), uint16_t(n), bytes, length);
    }
    // Reached on failure too: free accepts the null of an array that was not allocated.
    std::free(record.advanceHeight);
    std::free(record.topSideBearing);
    std::free(record.trailingTopSideBearing);
    std::free(fitted);
    return rc;
}

const QMetaObject* QZEBffVmtxNode::listClass() const
{
    return &QZEBffVmtxEntryList::staticMetaObject;
}

QZEBffMetricEntryList* QZEBffVmtxNode::createList()
{
    return new QZEBffVmtxEntryList(&rows_, this);
}
