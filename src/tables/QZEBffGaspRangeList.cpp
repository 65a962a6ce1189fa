#include "tables/QZEBffGaspRangeList.h"

#include "sfnt/sfnt_cvtgasp.h"

#include <cstdlib>

namespace {

constexpr auto kRow = QZEBffFieldsOf(kSfntGaspRangeFields);

// The last range covers every size up to the largest.
constexpr uint16_t kAllSizes = 0xFFFF;

void initRange(void* row)
{
    static_cast<SfntGaspRange*>(row)->rangeMaxPPEM = kAllSizes;
}

const QZEBffRowArray kRows = QZEBFF_ROWS(SfntGasp, numRanges, ranges, SfntGaspRange, kRow, "Header/numRanges",
                                         SfntCompareGaspRange, initRange, true);

} // namespace

QZEBffGaspRangeList::QZEBffGaspRangeList(void* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "List", &kRows, record, access)
{
}

void QZEBffGaspRangeList::doFixup(int fixupLevel)
{
    // The range closed at 0xFFFF must be the largest before duplicates of
    // its size are dropped, so sort and close it here; the base sorts
    // again (already in order) and keeps the first of each size.
    auto* ranges = static_cast<SfntGaspRange*>(rowArray());
    const uint32_t count = rowCount();
    if (fixupLevel > 3 && ranges && count > 1) {
        std::qsort(ranges, count, sizeof(SfntGaspRange), SfntCompareGaspRange);
        ranges[count - 1].rangeMaxPPEM = kAllSizes;
    }
    QZEBffOTFFieldList::doFixup(fixupLevel);
}
