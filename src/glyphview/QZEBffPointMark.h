// The mark of one outline point: a small figure beside the outline that
// shows the point's kind and, by the side it stands on, the direction of
// the contour. Drawn for every point of a Sordan outline and for the start
// points of the other kinds.
#pragma once

class QPainter;
struct QZEBffCharStyle;
struct QZEBffCharTransform;

struct PointMarkContext {
    QPainter* painter = nullptr;
    const QZEBffCharTransform* transform = nullptr;
    const QZEBffCharStyle* style = nullptr;
    float markSize = 0;
};

// The tangent walk's callback (context is a PointMarkContext); always 0.
int drawPointMark(void* context, int contour, int index, int kind, float x, float y, float inX, float inY,
                  float outX, float outY, float orientation);
