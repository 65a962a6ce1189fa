/*
 * Edits the transform dock's matrix as two factors and two offsets. A typed factor goes through
 * the tool's scaleMatrix(), which supplies the whole matrix, while a typed offset is put into a
 * matrix built here from scaleParts(). Both ways end in takeFromForm(), and showMatrix() writes
 * the matrix back into the fields.
 */
#include "glyphtools/QZEBffScaleDockWidget.h"

#include "glyphtools/QZEBffFuncCharTransform.h"
#include "glyphtools/toolForm.h"
#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"

#include <QCoreApplication>
#include <QLineEdit>

QZEBffScaleDockWidget::QZEBffScaleDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QZEBffTransformDockWidget(title, parent, flags)
{
    using F = ToolFormField;
    buildToolForm(content(), "QZEBffScaleSetup", 174, 144,
                  {{F::Label, "m_fx_label", "fx", 0, 0},
                   {F::LineEdit, "m_fx_edit", nullptr, 0, 1},
                   {F::Label, "m_fy_label", "fy", 0, 2},
                   {F::LineEdit, "m_fy_edit", nullptr, 0, 3},
                   {F::Label, "m_dx_label", "dx", 1, 0},
                   {F::LineEdit, "m_dx_edit", nullptr, 1, 1},
                   {F::Label, "m_dy_label", "dy", 1, 2},
                   {F::LineEdit, "m_dy_edit", nullptr, 1, 3},
                   {F::Label, "m_formula_label", "x' = fx*x + dx\ny' = fy*y + dy"},
                   {F::PushButton, "m_reset_button", "Reset"},
                   {F::PushButton, "m_exec_button", "Execute Scale"}});
    styleFormula();
    fx = content()->findChild<QLineEdit*>(QStringLiteral("m_fx_edit"));
    fy = content()->findChild<QLineEdit*>(QStringLiteral("m_fy_edit"));
    dx = content()->findChild<QLineEdit*>(QStringLiteral("m_dx_edit"));
    dy = content()->findChild<QLineEdit*>(QStringLiteral("m_dy_edit"));
    finishForm();
    connect(fx, &QLineEdit::editingFinished, this, &QZEBffScaleDockWidget::updateFX);
    connect(fy, &QLineEdit::editingFinished, this, &QZEBffScaleDockWidget::updateFY);
    connect(dx, &QLineEdit::editingFinished, this, &QZEBffScaleDockWidget::updateDX);
    connect(dy, &QLineEdit::editingFinished, this, &QZEBffScaleDockWidget::updateDY);
    showMatrix();
}

void QZEBffScaleDockWidget::showMatrix()
{
    fx->setText(numberText(matrix.m11()));
    fy->setText(numberText(matrix.m22()));
    dx->setText(numberText(matrix.dx()));
    dy->setText(numberText(matrix.dy()));
}

// All four parts are kept or dropped together: one non-zero value in m12 or m21, however small,
// gives scale 1 and offset 0, so a typed offset then starts from the identity.
void QZEBffScaleDockWidget::scaleParts(double* sx, double* sy, double* ox, double* oy) const
{
    const bool plain = matrix.m12() == 0 && matrix.m21() == 0;
    *sx = plain ? matrix.m11() : 1;
    *sy = plain ? matrix.m22() : 1;
    *ox = plain ? matrix.dx() : 0;
    *oy = plain ? matrix.dy() : 0;
}

// Changes the horizontal factor and keeps the vertical one: typing 2 while m22 is 3 asks the tool
// for scaleMatrix(2, 3). A field that cannot be read, or a dock without a tool, leaves the matrix
// alone.
void QZEBffScaleDockWidget::updateFX()
{
    double v = 0;
    if (!readField(fx, &v) || !tool)
        return;
    takeFromForm(tool->scaleMatrix(v, matrix.m22()));
}

void QZEBffScaleDockWidget::updateFY()
{
    double v = 0;
    if (!readField(fy, &v) || !tool)
        return;
    takeFromForm(tool->scaleMatrix(matrix.m11(), v));
}

void QZEBffScaleDockWidget::updateDX()
{
    takeOffset(dx, true);
}

void QZEBffScaleDockWidget::updateDY()
{
    takeOffset(dy, false);
}

// Needs no tool, unlike the factors. With scale 2 and 3 and offsets 10 and 20, typing 15 for dx
// gives the matrix (2, 0, 0, 3, 15, 20); the same value for dy gives (2, 0, 0, 3, 10, 15).
void QZEBffScaleDockWidget::takeOffset(QLineEdit* field, bool horizontal)
{
    double v = 0;
    if (!readField(field, &v))
        return;
    double sx, sy, ox, oy;
    scaleParts(&sx, &sy, &ox, &oy);
    takeFromForm(QZEBMatrix(sx, 0, 0, sy, horizontal ? v : ox, horizontal ? oy : v));
}
