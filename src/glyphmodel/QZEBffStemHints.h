// How glyph pictures read a glyph's stem record: the record belongs to the
// glyph repository, which lies above the glyph displays and registers its
// accessors here. Without them stem hints are not drawn.
#pragma once

#include <cstdint>

struct KglStemInfo;

struct QZEBffStemHints {
    uint32_t (*horizontalCount)(const KglStemInfo*) = nullptr;
    uint32_t (*verticalCount)(const KglStemInfo*) = nullptr;
    float* (*horizontalStems)(const KglStemInfo*) = nullptr;
    float* (*verticalStems)(const KglStemInfo*) = nullptr;
    void (*print)(const KglStemInfo*) = nullptr;
    void (*release)(KglStemInfo**) = nullptr;

    bool complete() const
    {
        return horizontalCount && verticalCount && horizontalStems && verticalStems && print && release;
    }
    static QZEBffStemHints& accessors();
};
