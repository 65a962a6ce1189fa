// One glyph of a glyph run: glyph id, scale, origin, the four placement
// values of an OpenType value record, show flags, opacity, colour and the
// caption data.
#pragma once

#include <QColor>
#include <QString>

struct QZEBffTextItem {
    int glyphId = -1;
    double scaleX = 0, scaleY = 0;
    double x = 0, y = 0;
    double xPlacement = 0, yPlacement = 0, xAdvance = 0, yAdvance = 0;
    int glyphOpacity = 192;
    int showFlags = 0x200001;
    unsigned characterCode = 0;
    unsigned variationSelector = 0;
    int codeBytes = 0;
    int variationSelectorBytes = 0;
    bool hexadecimal = true;
    QString glyphName;
    QColor glyphColor = Qt::black;
};
