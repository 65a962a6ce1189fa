// The row description of the layout lists whose rows carry no value of their
// own, only a child node that each row load rebinds: a holder record with a
// row count "Count" and a row array "Rows" of Row.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

#include <cstddef>

namespace layoutrows {

template <class Holder, class Row>
const QZEBffRowArray* childOnlyRows()
{
    static const QZEBffRowArray rows{uint32_t(offsetof(Holder, Count)),
                                     uint8_t(sizeof(Holder::Count)),
                                     uint32_t(offsetof(Holder, Rows)),
                                     uint32_t(sizeof(Row)),
                                     nullptr,
                                     0,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     false,
                                     0};
    return &rows;
}

} // namespace layoutrows
