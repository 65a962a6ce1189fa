// The editable outline of one glyph: the outline in its own kind (what is
// edited, selected and stored) and a cubic drawing copy from which painter
// paths are built, both outline buffers of the outline library. The kinds
// (quadratic, cubic, Sordan) derive from it and decide how the drawing copy
// comes about.
#pragma once

#include "glyphview/QZEBOutlineSelection.h"

#include <QPainterPath>
#include <QRectF>

#include <cstdint>
#include <vector>

class QPainter;
struct PXB_BUFFER;
struct QZEBffCharStyle;
struct QZEBffCharTransform;

// Tangent record of one point (see QZEBffOutline::pointInfos).
struct QZEBffPointInfo {
    float inX = 0, inY = 0;
    float outX = 0, outY = 0;
    float orientation = 0;
};

class QZEBffOutline
{
public:
    enum Type : int { UnknownType = 0, QuadraticType = 1, BezierType = 2, SordanType = 3 };
    // Names by outlineType(); the format name of serialised outlines.
    static const char* const outlineTypeNames[4];

    QZEBffOutline(int count, const float* x, const float* y, const int16_t* kinds, double advance, double lsb,
                  int unitsPerEm, int outlineKind);
    virtual ~QZEBffOutline();
    QZEBffOutline(const QZEBffOutline&) = delete;
    QZEBffOutline& operator=(const QZEBffOutline&) = delete;

    virtual int outlineType() const { return UnknownType; }
    // One zeroed record per point: nothing fills them yet.
    virtual std::vector<QZEBffPointInfo> pointInfos() const;
    virtual void drawOutline(QPainter* painter, QZEBffCharTransform* transform, QZEBffCharStyle* style);
    virtual void drawSelection(QPainter* painter, QZEBffCharTransform* transform);
    virtual bool isEditable() const { return true; }
    virtual void updateBezierData() {}
    virtual void movePoint(int index, double viewX, double viewY, QZEBffCharTransform* transform);
    virtual QZEBffOutline* clone() const = 0;

    const char* typeName() const;

    int contourOfPoint(int index) const;
    bool contourPointRange(int contour, int* first, int* last) const;
    bool drawingContourPointRange(int contour, int* first, int* last) const;
    bool contourEndsOfPoint(int index, int* first, int* last) const;
    bool contourInsideContour(int a, int b) const;
    int contourCount() const;

    int findPoint(double viewX, double viewY, const QZEBffCharTransform* transform, double tolerance) const;
    QPainterPath contourPath(int contour, const QZEBffCharTransform* transform) const;
    QPainterPath outlinePath(const QZEBffCharTransform* transform, const int32_t* contourMask,
                             const QRectF* clip) const;

    void translate(float dx, float dy);
    void setSelection(const QZEBOutlineSelection& s);
    const QZEBOutlineSelection& currentSelection() const { return selection; }

    PXB_BUFFER* buffer() const { return outlineBuffer; }
    PXB_BUFFER* drawingBuffer() const { return bezierData; }
    int pointCount() const;
    int charNumber() const;

protected:
    // The guard of every edit: editable, and arrays that hold the points.
    bool canEdit() const;
    // Header and contour table after the points changed, then the drawing copy.
    void pointsChanged();
    // Rebuilds `target` from the own buffer with `convert`; false and the
    // error line when a step fails.
    bool rebuildDrawingCopy(int (*convert)(PXB_BUFFER*, int), int fallbackUnits, bool updateHeader);
    // What a clone of any kind takes over besides points and metrics.
    void finishClone(QZEBffOutline* copy) const;

    PXB_BUFFER* outlineBuffer = nullptr;
    PXB_BUFFER* bezierData = nullptr;
    QZEBOutlineSelection selection;
    std::vector<int32_t> contourMask;
    std::vector<int32_t> pointMask;
};
