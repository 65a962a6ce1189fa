// Base of the glyph tools that move the selected points by one affine
// matrix (the affine transformation tool, Quick Mode). The matrix acts on the
// scene coordinates the glyph item draws in; the edit carries it into the
// outline's font units. The tool can run while the matrix is not the
// identity and points are selected.
#pragma once

#include "grapheditor/QZEBMatrix.h"
#include "grapheditor/QZEBffCharacterFunction.h"

class QZEBffFuncCharTransform : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    QZEBffFuncCharTransform(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                            QObject* parent = nullptr);
    ~QZEBffFuncCharTransform() override;

    int executable() override;
    // Refuses (null, no undo step) a run that moves nothing or would throw
    // points outside the coordinate range of a font.
    QZEBffOutline* editOutline(QZEBffOutline* outline) override;

    // Scaling and rotating (degrees, counter-clockwise in the glyph's axes)
    // about the centre of the selection's rectangle in scene coordinates.
    QZEBMatrix scaleMatrix(double fx, double fy);
    QZEBMatrix rotateMatrix(double degrees);
    QPointF selectionCentre();

    QZEBMatrix matrix;
    // 1: a pure translation drags the neighbouring control points along.
    int shiftMode = 0;

signals:
    void matrixChanged(const QZEBMatrix& matrix);

public slots:
    void setMatrix(const QZEBMatrix& m);
};
