// The glyph rows of a metric table ('hmtx', 'vmtx'): one advance and one
// side bearing per glyph, whatever the number of long records in the file.
// The table node owns the array; its list reaches it through this holder, so
// that an array replaced by either side is seen by both. The row count is kept
// beside the array: the glyph count of the font may change while the array
// stays, and no row beyond the array may be read.
#pragma once

#include "sfnt/sfnt_metrics.h"

#include <cstdint>

struct QZEBffMetricRows {
    SfntHmtxMetric* rows = nullptr;   // C heap
    uint32_t count = 0;
};

static_assert(sizeof(SfntHmtxMetric) == 4, "metric rows are 4 bytes on the clipboard");
