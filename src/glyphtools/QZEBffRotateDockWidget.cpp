/*
 * Edits the transform dock's matrix through a single angle in degrees. A typed angle goes to the
 * tool, which makes the matrix for takeFromForm(); showMatrix() goes the other way and derives the
 * angle from the matrix.
 */
#include "glyphtools/QZEBffRotateDockWidget.h"

#include "glyphtools/QZEBffFuncCharTransform.h"
#include "glyphtools/toolForm.h"
#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"
#include "glyphmodel/QZEBffMatrixTests.h"

#include <QLineEdit>

#include <cmath>

QZEBffRotateDockWidget::QZEBffRotateDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QZEBffTransformDockWidget(title, parent, flags)
{
    using F = ToolFormField;
    buildToolForm(content(), "QZEBffRotateSetup", 282, 144,
                  {{F::Label, "m_angle_label", "rotation angle", 0, 0},
                   {F::LineEdit, "m_angle_edit", nullptr, 0, 1},
                   {F::PushButton, "m_reset_button", "Reset"},
                   {F::PushButton, "m_exec_button", "Execute Rotate"}});
    angle = content()->findChild<QLineEdit*>(QStringLiteral("m_angle_edit"));
    finishForm();
    connect(angle, &QLineEdit::editingFinished, this, &QZEBffRotateDockWidget::updateAngle);
    // Fills the field from this constructor, since the base constructor cannot reach an override
    // of this class.
    showMatrix();
}

void QZEBffRotateDockWidget::showMatrix()
{
    double radians = 0, cx = 0, cy = 0;
    const bool rotation = isRotation(matrix.toTransform(), &radians, &cx, &cy);
    // The factor is 180 / pi. With m11 = 0 and m12 = 1 the field shows 90; with m12 = -1 it shows
    // -90, not 270, as atan2() stays within -180 to 180 degrees. A matrix that is no rotation
    // shows 0.
    angle->setText(numberText(rotation ? std::atan2(matrix.m12(), matrix.m11()) * 57.29577951308232 : 0.0));
}

void QZEBffRotateDockWidget::updateAngle()
{
    double v = 0;
    if (!readField(angle, &v) || !tool)
        return;
    takeFromForm(tool->rotateMatrix(v));
}
