/*
 * Converts between the stored 'hmtx' table and one metric row per glyph. Both directions depend on
 * two counts held elsewhere in the font, the glyph count and the long-record count in 'hhea', and
 * fail without a main node to read them from. The decoded rows and their number are kept together
 * in rows_, to which the list is bound.
 */
#include "tables/QZEBffHmtxNode.h"

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "tables/QZEBffHmtxEntryList.h"
#include "sfnt/sfnt_fieldpaths.h"

#include <cstdlib>

namespace {
constexpr const char* kCountPath = SfntPath::kHheaNumberLongMetrics;
} // namespace

QZEBffHmtxNode::QZEBffHmtxNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffMetricTableNode(parent, name, access)
{
}

SfntResult QZEBffHmtxNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    // The old rows go first, and rows_ is filled again only after a successful decode.
    freeIntern();
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    if (!main)
        return SFNT_ERR_BAD_DATA;
    const unsigned numGlyphs = QZEBffOTF::glyphCountOf(this, nullptr, 0);
    const int longMetrics = integerAt(main, kCountPath);
    // Both counts are narrowed to 16 bits for the decoder; unchecked, 65536 would become 0.
    if (numGlyphs > 0xFFFF || longMetrics < 0 || longMetrics > 0xFFFF)
        return SFNT_ERR_BAD_DATA;
    SfntHmtxMetric* rows = nullptr;
    const SfntResult rc = SfntExtIntHmtx(bytes, length, uint16_t(numGlyphs), uint16_t(longMetrics), &rows);
    if (rc != SFNT_OK) {
        // Rows the decoder may have set before failing are not yet in rows_, so they are released
        // here.
        SfntFreeHmtx(&rows);
        return rc;
    }
    rows_.rows = rows;
    rows_.count = numGlyphs;
    return SFNT_OK;
}

SfntResult QZEBffHmtxNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    // Having no rows is not an error: the caller gets success with null bytes and length 0.
    if (!rows_.rows)
        return SFNT_OK;
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    if (!main)
        return SFNT_ERR_BAD_DATA;
    const unsigned numGlyphs = QZEBffOTF::glyphCountOf(this, nullptr, 0);
    const int longMetrics = integerAt(main, kCountPath);
    // Each long record belongs to a glyph, so with 3 glyphs a count of 3 is accepted and 4 is
    // refused.
    if (numGlyphs > 0xFFFF || longMetrics < 0 || unsigned(longMetrics) > numGlyphs)
        return SFNT_ERR_BAD_DATA;
    if (numGlyphs == rows_.count)
        return SfntIntExtHmtx(rows_.rows, uint16_t(numGlyphs), uint16_t(longMetrics), bytes, length);
    // The glyph count was changed apart from the rows: the encoder reads one
    // row per glyph, so it gets the rows fitted to that count.
    SfntHmtxMetric* fitted = fittedRows(numGlyphs);
    // With zero glyphs a null result is no failure, as there are no rows to fit.
    if (!fitted && numGlyphs)
        return SFNT_ERR_MEMORY;
    const SfntResult rc = SfntIntExtHmtx(fitted, uint16_t(numGlyphs), uint16_t(longMetrics), bytes, length);
    // The fitted rows serve this one call; rows_ keeps its own array and count.
    std::free(fitted);
    return rc;
}

const QMetaObject* QZEBffHmtxNode::listClass() const
{
    return &QZEBffHmtxEntryList::staticMetaObject;
}

QZEBffMetricEntryList* QZEBffHmtxNode::createList()
{
    return new QZEBffHmtxEntryList(&rows_, this);
}
