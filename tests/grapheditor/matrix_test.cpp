// The matrix value class: product order, mapping, exact comparison, fuzzy
// identity, inverses of singular and non-finite matrices, agreement with
// QTransform, and passage through queued signals as a metatype.
#include "grapheditor/QZEBMatrix.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Compares element by element with a tolerance, because == on matrices is exact and rotations and
// inverses bring rounding errors.
void expectNear(const QZEBMatrix& a, const QZEBMatrix& b)
{
    EXPECT_NEAR(a.m11(), b.m11(), 1e-12);
    EXPECT_NEAR(a.m12(), b.m12(), 1e-12);
    EXPECT_NEAR(a.m21(), b.m21(), 1e-12);
    EXPECT_NEAR(a.m22(), b.m22(), 1e-12);
    EXPECT_NEAR(a.dx(), b.dx(), 1e-12);
    EXPECT_NEAR(a.dy(), b.dy(), 1e-12);
}

} // namespace

TEST(EditorMatrix, ProductMapsByTheLeftFactorFirst)
{
    const QZEBMatrix move(1, 0, 0, 1, 10, 0);
    const QZEBMatrix twice(2, 0, 0, 2, 0, 0);
    // Moved first, (1, 1) becomes (11, 1) and then doubles to (22, 2). In the other order it
    // doubles to (2, 2) and then moves to (12, 2).
    EXPECT_EQ((move * twice).map(QPointF(1, 1)), QPointF(22, 2));
    EXPECT_EQ((twice * move).map(QPointF(1, 1)), QPointF(12, 2));
    const QZEBMatrix shear(1, 0.5, 0.25, 1, 3, 4);
    // x is m11 * 2 + m21 * 4 + dx = 6, and y is m12 * 2 + m22 * 4 + dy = 9.
    EXPECT_EQ(shear.map(QPointF(2, 4)), QPointF(2 + 1 + 3, 1 + 4 + 4));
    // QTransform agrees on mapping and product order.
    const QPointF p(3, -7);
    EXPECT_EQ((move * shear).map(p), (move.toTransform() * shear.toTransform()).map(p));
    QZEBMatrix built;
    built.translate(5, 6).rotate(30).scale(2, 3).shear(0.1, 0.2);
    QTransform reference;
    reference.translate(5, 6).rotate(30).scale(2, 3).shear(0.1, 0.2);
    expectNear(built, QZEBMatrix(reference));
}

TEST(EditorMatrix, ComparisonIsExactIdentityIsFuzzy)
{
    QZEBMatrix nearly(1, 0, 0, 1 + 1e-15, 0, 1e-14);
    EXPECT_TRUE(nearly.isIdentity());
    EXPECT_NE(nearly, QZEBMatrix());
    EXPECT_EQ(QZEBMatrix(), QZEBMatrix(1, 0, 0, 1, 0, 0));
    EXPECT_FALSE(QZEBMatrix(1, 0, 0, 1, 0.001, 0).isIdentity());
}

TEST(EditorMatrix, SingularAndNonFiniteMatricesHaveNoInverse)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The determinant is 0 in the first two, underflows to 0 for 1e-300 and overflows for 1e200.
    // The NaN sits only in dx, where the determinant is still 1, so the offsets need checking too.
    const QZEBMatrix cases[] = {
        {0, 0, 0, 0, 1, 1}, {1, 2, 2, 4, 0, 0}, {1e-300, 0, 0, 1e-300, 0, 0},
        {inf, 0, 0, 1, 0, 0}, {1, 0, 0, 1, std::nan(""), 0}, {1e200, 0, 0, 1e200, 0, 0},
    };
    for (const QZEBMatrix& m : cases) {
        // Starts as true so that the check proves inverted() wrote false.
        bool ok = true;
        EXPECT_EQ(m.inverted(&ok), QZEBMatrix());
        EXPECT_FALSE(ok);
        EXPECT_FALSE(m.isInvertible());
    }
    // The determinant is 2 * 3 - 1 * -1 = 7, well away from 0.
    const QZEBMatrix m(2, 1, -1, 3, 5, -2);
    bool ok = false;
    const QZEBMatrix inverse = m.inverted(&ok);
    ASSERT_TRUE(ok);
    expectNear(m * inverse, QZEBMatrix());
    const QPointF p(4, 9);
    EXPECT_NEAR(inverse.map(m.map(p)).x(), p.x(), 1e-12);
    EXPECT_NEAR(inverse.map(m.map(p)).y(), p.y(), 1e-12);
}

TEST(EditorMatrix, TravelsAsAMetatype)
{
    // Six different values, so that swapped elements would show.
    const QZEBMatrix m(1, 2, 3, 4, 5, 6);
    const QVariant v = QVariant::fromValue(m);
    EXPECT_TRUE(v.canConvert<QZEBMatrix>());
    EXPECT_EQ(v.value<QZEBMatrix>(), m);
}
