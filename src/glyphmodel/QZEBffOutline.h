// The editable outline of one glyph: the outline in its own kind (what is
// edited, selected and stored) and a cubic drawing copy from which painter
// paths are built, both outline buffers of the outline library. The kinds
// (quadratic, cubic, Sordan) derive from it and decide how the drawing copy
// comes about.
#pragma once

#include "glyphmodel/QZEBOutlineSelection.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <vector>

struct PXB_BUFFER;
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

    // Selecting. The first three clear `out` first; tolerances in view units.
    void selectPointsInRect(const QRectF& rect, const QZEBffCharTransform* transform,
                            zebselection<unsigned long>& out, double tolerance) const;
    void selectPointAt(const QPointF& p, const QZEBffCharTransform* transform, zebselection<unsigned long>& out,
                       double tolerance) const;
    void selectContourAt(const QPointF& p, const QZEBffCharTransform* transform, zebselection<unsigned long>& out,
                         double tolerance) const;
    // The outline library's labels (per point 0x10 or per contour 0x20) as
    // the selection; the mode stays.
    void selectFromLabels(const int32_t* labels, int labelKind);

    // Reading the selection as the mode says.
    zebselection<unsigned long> selectedContours() const;
    zebselection<unsigned long> selectedPoints() const;
    static int32_t* selectionMask(std::vector<int32_t>& mask, int count, const zebselection<unsigned long>& s);
    // Scratch masks: valid until the next call or the outline's end.
    int32_t* selectedPointMask();
    int32_t* selectedContourMask();
    void selectionBounds(double* xmin, double* xmax, double* ymin, double* ymax);

    // Byte form of the outline with its selection. serialize with a null
    // buffer answers the needed size; *size in: bytes available, out: bytes
    // written or read (0 on failure), also the result.
    size_t serialize(void* data, size_t* size) const;
    size_t deserialize(const void* data, size_t* size);

    // Edits of the selection (the caller clones first to keep the old state).
    void transformSelectedPoints(const QTransform& matrix, int mode);
    bool changePointLabel(double x, double y);
    bool insertPoint(double x, double y);
    void removeSelected();
    void appendSelectedContours(QZEBffOutline* source);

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
    // After a library edit: its labels become the selection, the library's
    // copy goes and the drawing copy is rebuilt.
    void takeLibrarySelection();
    // Runs a point routine of the outline library on the selected points.
    bool editAtPosition(int (*routine)(PXB_BUFFER*, float, float), double x, double y, const char* message);
    // Left side bearing and smallest x before an edit, and their restoring.
    struct Bearing {
        double lsb;
        double xmin;
    };
    Bearing bearing() const;
    void keepBearing(const Bearing& before);
    double smallestX() const;
    // What a clone of any kind takes over besides points and metrics.
    void finishClone(QZEBffOutline* copy) const;

    PXB_BUFFER* outlineBuffer = nullptr;
    PXB_BUFFER* bezierData = nullptr;
    QZEBOutlineSelection selection;
    std::vector<int32_t> contourMask;
    std::vector<int32_t> pointMask;
};
