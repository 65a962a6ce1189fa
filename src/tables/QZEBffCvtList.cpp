/*
 * Shows the values of a SfntCvt record as read-only rows of one column, with the base list doing
 * the work.
 */
#include "tables/QZEBffCvtList.h"

#include "sfnt/sfnt_cvtgasp.h"

namespace {

// One element of the value array.
struct CvtValue {
    int16_t value;
};
// The struct is laid over the value array, so its size must equal one element.
static_assert(sizeof(CvtValue) == sizeof(int16_t));

const QZEBffField kRow[] = {
    QZEBFF_FIELD(CvtValue, value, "Value", FWord, QZEBffField::ReadOnly),
};

const QZEBffRowArray kRows =
    QZEBFF_ROWS(SfntCvt, count, values, CvtValue, kRow, nullptr, nullptr, nullptr, false);

} // namespace

QZEBffCvtList::QZEBffCvtList(void* record, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "List", &kRows, record, access)
{
}
