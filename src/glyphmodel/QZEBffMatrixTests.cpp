/*
 * Classifies a QTransform by comparing its matrix entries and tells a polygon's turning sense from
 * the sign of its doubled area.
 */
#include "glyphmodel/QZEBffMatrixTests.h"

#include <cmath>
#include <cstdint>

bool isScaleAndTranslation(const QTransform& m, double* sx, double* sy, double* dx, double* dy)
{
    *sx = 1;
    *sy = 1;
    *dx = 0;
    *dy = 0;
    // The comparison is exact, so even a tiny shear or turn gives false and leaves the identity
    // values set above.
    if (m.m12() != 0 || m.m21() != 0)
        return false;
    *sx = m.m11();
    *sy = m.m22();
    *dx = m.dx();
    *dy = m.dy();
    return true;
}

bool isTranslation(const QTransform& m, double* dx, double* dy)
{
    double sx = 1, sy = 1;
    if (isScaleAndTranslation(m, &sx, &sy, dx, dy) && sx == 1 && sy == 1)
        return true;
    *dx = 0;
    *dy = 0;
    return false;
}

bool isRotation(const QTransform& m, double* angle, double* cx, double* cy)
{
    *angle = 0;
    *cx = 0;
    *cy = 0;
    constexpr double eps = 0.00001;
    if (std::fabs(m.m12() + m.m21()) >= eps || std::fabs(m.m11() - m.m22()) >= eps
        || std::fabs(std::sqrt(m.m11() * m.m11() + m.m21() * m.m21()) - 1) >= eps)
        return false;
    *angle = std::atan2(m.m12(), m.m11());
    const double s = std::sin(*angle), c = std::cos(*angle);
    // Near a zero turn, 1 - c would be a vanishing divisor, so the centre stays (0, 0). A quarter
    // turn with dx 2 and dy 0 has s = 1 and c = 0, giving the centre (1, 1).
    if (std::fabs(1 - c) >= eps) {
        *cx = (m.dx() - s * m.dy() / (1 - c)) / 2;
        *cy = (s * m.dx() / (1 - c) + m.dy()) / 2;
    }
    return true;
}

bool isClockwisePolygon(const QPolygon& polygon)
{
    // 32-bit wrap-around is part of the answer for huge polygons; do it
    // without signed overflow.
    uint32_t sum = 0;
    const int n = int(polygon.size());
    for (int i = 0; i < n; ++i) {
        const QPoint a = polygon[i], b = polygon[(i + 1) % n];
        sum += uint32_t(a.x()) * uint32_t(b.y()) - uint32_t(b.x()) * uint32_t(a.y());
    }
    // The corners (0,0), (0,1), (1,0) sum to -1 and give true.
    return int32_t(sum) < 0;
}
