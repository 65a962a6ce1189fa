/*
 * Lets the user type the six elements of an affine matrix and shows the matrix held by the base
 * class. The Element enum ties everything together, as it indexes the line edits and the value
 * arrays alike. A finished edit goes through its own slot to updateElement, which replaces one
 * element and passes the whole matrix to takeFromForm. In the other direction showMatrix writes
 * all six fields.
 */
#include "glyphtools/QZEBffAffineDockWidget.h"

#include "glyphtools/toolForm.h"
#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"

#include <QLineEdit>

QZEBffAffineDockWidget::QZEBffAffineDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QZEBffTransformDockWidget(title, parent, flags)
{
    using F = ToolFormField;
    // The formula label states how the elements act: with m11 = 2, m21 = 0 and dx = 10, a point at
    // x = 5 moves to 2*5 + 0 + 10 = 20.
    buildToolForm(content(), "QZEBffAffineSetup", 254, 278,
                  {{F::Label, "m_m11_label", "m11", 0, 0},
                   {F::LineEdit, "m_m11_edit", nullptr, 0, 1},
                   {F::Label, "m_m22_label", "m22", 0, 2},
                   {F::LineEdit, "m_m22_edit", nullptr, 0, 3},
                   {F::Label, "m_m21_label", "m21", 1, 0},
                   {F::LineEdit, "m_m21_edit", nullptr, 1, 1},
                   {F::Label, "m_m12_label", "m12", 1, 2},
                   {F::LineEdit, "m_m12_edit", nullptr, 1, 3},
                   {F::Label, "m_dx_label", "dx", 2, 0},
                   {F::LineEdit, "m_dx_edit", nullptr, 2, 1},
                   {F::Label, "m_dy_label", "dy", 2, 2},
                   {F::LineEdit, "m_dy_edit", nullptr, 2, 3},
                   {F::Label, "m_formula_label", "x' = m11*x + m21*y + dx\ny' = m22*y + m12*x + dy"},
                   {F::PushButton, "m_reset_button", "Reset Matrix"},
                   {F::PushButton, "m_exec_button", "Execute Transformation"}});
    styleFormula(9);
    // This is the order of Element, not the order on the form, where m22 stands beside m11. A
    // swapped name would make a field show and change another element.
    static const char* const names[ElementCount] = {"m_m11_edit", "m_m12_edit", "m_m21_edit",
                                                    "m_m22_edit", "m_dx_edit",  "m_dy_edit"};
    for (int e = 0; e < ElementCount; ++e) {
        // The names must match those given to buildToolForm above, since the result is used at
        // once without a null check.
        edits[e] = content()->findChild<QLineEdit*>(QString::fromLatin1(names[e]));
        edits[e]->setMaximumWidth(80);
    }
    finishForm();
    // editingFinished carries no argument that tells which field was edited, hence one slot for
    // each element.
    connect(edits[M11], &QLineEdit::editingFinished, this, &QZEBffAffineDockWidget::updateM11);
    connect(edits[M21], &QLineEdit::editingFinished, this, &QZEBffAffineDockWidget::updateM21);
    connect(edits[M22], &QLineEdit::editingFinished, this, &QZEBffAffineDockWidget::updateM22);
    connect(edits[M12], &QLineEdit::editingFinished, this, &QZEBffAffineDockWidget::updateM12);
    connect(edits[DX], &QLineEdit::editingFinished, this, &QZEBffAffineDockWidget::updateDX);
    connect(edits[DY], &QLineEdit::editingFinished, this, &QZEBffAffineDockWidget::updateDY);
    // Needs the edits array to be filled. Called from the constructor, it runs this class's
    // showMatrix even if a derived class overrides it.
    showMatrix();
}

void QZEBffAffineDockWidget::showMatrix()
{
    const double values[ElementCount] = {matrix.m11(), matrix.m12(), matrix.m21(),
                                         matrix.m22(), matrix.dx(),  matrix.dy()};
    for (int e = 0; e < ElementCount; ++e)
        edits[e]->setText(numberText(values[e]));
}

void QZEBffAffineDockWidget::updateElement(Element element)
{
    double v = 0;
    // A field that cannot be read as a number leaves the matrix untouched.
    if (!readField(edits[element], &v))
        return;
    double values[ElementCount] = {matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(), matrix.dx(), matrix.dy()};
    // editingFinished also comes when Return is pressed on an unchanged field; an equal value ends
    // here and is not taken again.
    if (v == values[element])
        return;
    values[element] = v;
    // Only the typed element changes. With an identity matrix and 40 typed into dx, the values
    // become 1, 0, 0, 1, 40, 0.
    takeFromForm(QZEBMatrix(values[M11], values[M12], values[M21], values[M22], values[DX], values[DY]));
}

void QZEBffAffineDockWidget::updateM11() { updateElement(M11); }
void QZEBffAffineDockWidget::updateM21() { updateElement(M21); }
void QZEBffAffineDockWidget::updateM22() { updateElement(M22); }
void QZEBffAffineDockWidget::updateM12() { updateElement(M12); }
void QZEBffAffineDockWidget::updateDX() { updateElement(DX); }
void QZEBffAffineDockWidget::updateDY() { updateElement(DY); }
