// What the glyph view draws over an outline of the model: the marks of an
// outline format that shows every point with its kind and its contour's
// direction (Sordan), and the selection (a square round every selected
// point, or the selected contours as paths), in the painter's pen and brush.
#pragma once

class QPainter;
class QZEBffOutline;
struct QZEBffCharStyle;
struct QZEBffCharTransform;

// Draws nothing for formats without marks of their own.
void drawOutlineMarks(QPainter* painter, const QZEBffOutline& outline, const QZEBffCharTransform& transform,
                      const QZEBffCharStyle& style);
void drawOutlineSelection(QPainter* painter, const QZEBffOutline& outline, const QZEBffCharTransform& transform);
