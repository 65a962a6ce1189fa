/*
 * Builds the overlap panel in code and converts between its one text field and a double. Finishing
 * an edit or clicking the button is passed to the base classes, which call back into the two
 * methods below for the typed value or to show one.
 */
#include "glyphtools/QZEBffTDisconParamWidget.h"

#include "datatree/QZEBffValidator.h"
#include "glyphtools/toolForm.h"

#include <QLineEdit>
#include <QPushButton>

QZEBffTDisconParamWidget::QZEBffTDisconParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QZEBParameterWidget<double>(parent, flags)
{
    using F = ToolFormField;
    buildToolForm(this, "QZEBffTDisconSetup", 256, 84,
                  {{F::Label, "m_overlap_label", "Overlap", 0, 0},
                   {F::LineEdit, "m_overlap_edit", nullptr, 0, 1},
                   {F::PushButton, "m_exec_button", "Execute T-Disconnector"}});
    // The name must match the one in the list above: the result is dereferenced without a null
    // check.
    overlapEdit = findChild<QLineEdit*>(QStringLiteral("m_overlap_edit"));
    validator = new QZEBffValidator(this, QZEBffValidator::Double, QZEBffValidator::Decimal, 4);
    overlapEdit->setValidator(validator);
    connect(overlapEdit, &QLineEdit::editingFinished, this, &QZEBffTDisconParamWidget::tellParameter);
    connect(findChild<QPushButton*>(QStringLiteral("m_exec_button")), &QPushButton::clicked, this,
            &QZEBGraphicsEditorFunctionWidget::executeFunction);
}

void QZEBffTDisconParamWidget::getParameter(double& overlap)
{
    bool ok = false;
    const double value = validator->textToReal(overlapEdit->text(), &ok);
    // Text that does not parse counts as an overlap of 0.
    overlap = ok ? value : 0.0;
}

void QZEBffTDisconParamWidget::showParameter(const double& overlap)
{
    // Setting the text does not emit editingFinished, so showing a value does not report it back
    // as an edit. 12.3456 is shown as 12.346, and a later read gets the rounded number.
    overlapEdit->setText(QString::number(overlap, 'f', 3));
}
