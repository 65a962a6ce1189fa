// The Merge tool's parameter: which glyph of which open font to merge, how
// to place it and whether the edited glyph keeps its width. The source file
// is held by a guarded pointer, so a file closed meanwhile reads as none.
#pragma once

#include "datatree/QZEBffFile.h"

#include <QMetaType>
#include <QPointer>

#include <cstdint>


struct QZEBffFuncCharMergeParameter {
    // Placements, the ids of the panel's adjustment buttons.
    enum Adjustment : int32_t {
        LsbLsb = 0, RsbRsb = 1, LsbRsb = 2, RsbLsb = 3, CenterWidth = 4, CenterTotalWidth = 5, Numeric = 6
    };
    static constexpr uint32_t noGlyph = 0xFFFFFFFF;

    QPointer<QZEBffFile> file;
    int32_t fontIndex = 0;
    uint32_t glyphIndex = noGlyph;
    int32_t adjustment = LsbLsb;
    int32_t keepWidth = 0;
    int32_t yOffset = 0;
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const QZEBffFuncCharMergeParameter& o) const
    {
        return file.data() == o.file.data() && fontIndex == o.fontIndex && glyphIndex == o.glyphIndex
               && adjustment == o.adjustment && keepWidth == o.keepWidth && yOffset == o.yOffset && x == o.x
               && y == o.y;
    }
};

Q_DECLARE_METATYPE(QZEBffFuncCharMergeParameter)
