/*
 * Computes with 2D affine maps in the row-vector convention. The modifiers build an elementary
 * matrix and multiply it in front of the current one, so the last call acts first on a point and
 * the order of calls matters.
 */
#include "grapheditor/QZEBMatrix.h"

#include <QtMath>
#include <cmath>

bool QZEBMatrix::isIdentity() const
{
    // qFuzzyCompare is relative and of no use against 0, so the entries expected to be 0 go
    // through qFuzzyIsNull.
    return qFuzzyCompare(a11, 1.0) && qFuzzyCompare(a22, 1.0) && qFuzzyIsNull(a12) && qFuzzyIsNull(a21)
           && qFuzzyIsNull(adx) && qFuzzyIsNull(ady);
}

bool QZEBMatrix::isInvertible() const
{
    const double det = determinant();
    return isFinite() && std::isfinite(det) && !qFuzzyIsNull(det) && std::isfinite(1 / det);
}

bool QZEBMatrix::isFinite() const
{
    return std::isfinite(a11) && std::isfinite(a12) && std::isfinite(a21) && std::isfinite(a22)
           && std::isfinite(adx) && std::isfinite(ady);
}

QZEBMatrix QZEBMatrix::inverted(bool* invertible) const
{
    const bool ok = isInvertible();
    if (invertible)
        *invertible = ok;
    if (!ok)
        return QZEBMatrix();
    const double inv = 1 / determinant();
    const double i11 = a22 * inv;
    const double i12 = -a12 * inv;
    const double i21 = -a21 * inv;
    const double i22 = a11 * inv;
    // The offset is undone in inverted units: scale 2 with dx 10 gives 0.5 and -5, so 3 maps to 16
    // and back to 8 - 5 = 3.
    return QZEBMatrix(i11, i12, i21, i22, -(adx * i11 + ady * i21), -(adx * i12 + ady * i22));
}

QZEBMatrix QZEBMatrix::operator*(const QZEBMatrix& b) const
{
    return QZEBMatrix(a11 * b.a11 + a12 * b.a21, a11 * b.a12 + a12 * b.a22, a21 * b.a11 + a22 * b.a21,
                      a21 * b.a12 + a22 * b.a22, adx * b.a11 + ady * b.a21 + b.adx,
                      adx * b.a12 + ady * b.a22 + b.ady);
}

QZEBMatrix& QZEBMatrix::translate(double x, double y)
{
    return *this = QZEBMatrix(1, 0, 0, 1, x, y) * *this;
}

QZEBMatrix& QZEBMatrix::scale(double x, double y)
{
    return *this = QZEBMatrix(x, 0, 0, y, 0, 0) * *this;
}

QZEBMatrix& QZEBMatrix::shear(double x, double y)
{
    // Note the places: x goes to m21 and y to m12. On the identity, shear(0.5, 0) maps (0, 2) to
    // (1, 2).
    return *this = QZEBMatrix(1, y, x, 1, 0, 0) * *this;
}

QZEBMatrix& QZEBMatrix::rotate(double degrees)
{
    const double a = qDegreesToRadians(degrees);
    const double s = std::sin(a);
    const double c = std::cos(a);
    return *this = QZEBMatrix(c, s, -s, c, 0, 0) * *this;
}
