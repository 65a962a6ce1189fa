// A 2D affine matrix as the transformation tools pass it through signals and
// compare it: (x, y) maps to (m11·x + m21·y + dx, m12·x + m22·y + dy); a
// product A·B maps by A first, then by B; == compares the six components
// exactly, while the identity and singularity tests allow for rounding.
// Drawing uses QTransform, to which it converts without loss.
#pragma once

#include <QMetaType>
#include <QPointF>
#include <QTransform>

class QZEBMatrix
{
public:
    QZEBMatrix() = default;
    QZEBMatrix(double m11, double m12, double m21, double m22, double dx, double dy)
        : a11(m11), a12(m12), a21(m21), a22(m22), adx(dx), ady(dy)
    {
    }
    // The affine part of a transform (projective terms dropped).
    explicit QZEBMatrix(const QTransform& t) : QZEBMatrix(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()) {}

    double m11() const { return a11; }
    double m12() const { return a12; }
    double m21() const { return a21; }
    double m22() const { return a22; }
    double dx() const { return adx; }
    double dy() const { return ady; }

    QPointF map(const QPointF& p) const
    {
        return QPointF(a11 * p.x() + a21 * p.y() + adx, a12 * p.x() + a22 * p.y() + ady);
    }
    double determinant() const { return a11 * a22 - a12 * a21; }
    bool isIdentity() const;
    bool isInvertible() const;
    // Every component a finite number.
    bool isFinite() const;
    // The inverse; the identity with *invertible false when there is none.
    QZEBMatrix inverted(bool* invertible = nullptr) const;

    // These change the coordinate system before the current mapping, as
    // QTransform's do: m.scale(2, 2) doubles what m is given.
    QZEBMatrix& translate(double x, double y);
    QZEBMatrix& scale(double x, double y);
    QZEBMatrix& shear(double x, double y);
    QZEBMatrix& rotate(double degrees);

    QZEBMatrix operator*(const QZEBMatrix& b) const;
    QZEBMatrix& operator*=(const QZEBMatrix& b) { return *this = *this * b; }
    bool operator==(const QZEBMatrix& b) const
    {
        return a11 == b.a11 && a12 == b.a12 && a21 == b.a21 && a22 == b.a22 && adx == b.adx && ady == b.ady;
    }
    bool operator!=(const QZEBMatrix& b) const { return !(*this == b); }

    QTransform toTransform() const { return QTransform(a11, a12, a21, a22, adx, ady); }

private:
    double a11 = 1, a12 = 0, a21 = 0, a22 = 1, adx = 0, ady = 0;
};

Q_DECLARE_METATYPE(QZEBMatrix)
