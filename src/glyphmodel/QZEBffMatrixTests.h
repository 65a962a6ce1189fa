// Recognising simple affine transformations, for the transform tools and
// point edits that treat them more cheaply or more exactly than a general
// matrix.
#pragma once

#include <QPolygon>
#include <QTransform>

bool isScaleAndTranslation(const QTransform& m, double* sx, double* sy, double* dx, double* dy);
bool isTranslation(const QTransform& m, double* dx, double* dy);
// angle in radians; (cx, cy) the fixed point, (0, 0) for a turn of nearly 0.
bool isRotation(const QTransform& m, double* angle, double* cx, double* cy);
bool isClockwisePolygon(const QPolygon& polygon);
