// The pens, brushes and text fonts of a glyph picture, one per drawing kind
// (information text, char box, metrics lines, image, outline, selection,
// point marks, hints, numbers, status text), derived from the colour style
// and the device transform so that screen and paper look alike.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>

struct QZEBffCharStyle;
struct QZEBffCharTransform;

enum QZEBffDrawingKind : int {
    DrawInfoText = 1,
    DrawCharBox = 2,
    DrawBaseline = 3,
    DrawBaseline2 = 4,
    DrawAscDsc = 5,
    DrawTypoAscDsc = 6,
    DrawWinAscDsc = 7,
    DrawSideBearings = 8,
    DrawSideBearings2 = 9,
    DrawImage = 10,
    DrawOutline = 11,
    DrawSelection = 12,
    DrawPointStart = 13,
    DrawPointAnchor = 14,
    DrawPointSoftAnchor = 15,
    DrawPointControl = 16,
    DrawHinting = 17,
    DrawPointNumber = 18,
    DrawClosedAnchor = 19,
    DrawClosedNumber = 20,
    DrawStatusText = 21,
};

// status is the glyph's load status: 0 fine, 1-3 warnings, others errors.
QPen penForKind(int kind, const QZEBffCharStyle& style, const QZEBffCharTransform& transform, int status);
QBrush brushForKind(int kind, const QZEBffCharStyle& style, int status);
QFont textFontForKind(int kind, const QZEBffCharTransform& transform);
