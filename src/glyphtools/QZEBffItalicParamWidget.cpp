/*
 * Passes one angle between a text field and the parameter mechanism of the base class. Leaving the
 * field or pressing Enter runs tellParameter(), and the button runs executeFunction().
 */
#include "glyphtools/QZEBffItalicParamWidget.h"

#include "datatree/QZEBffValidator.h"
#include "glyphtools/toolForm.h"

#include <QLineEdit>
#include <QPushButton>

QZEBffItalicParamWidget::QZEBffItalicParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QZEBParameterWidget<double>(parent, flags)
{
    using F = ToolFormField;
    buildToolForm(this, "QZEBffItalicSetup", 178, 192,
                  {{F::Label, "m_angle_label", "Italic angle", 0, 0},
                   {F::LineEdit, "m_angle_edit", nullptr, 0, 1},
                   {F::PushButton, "m_exec_button", "Execute Italization"}});
    angleEdit = findChild<QLineEdit*>(QStringLiteral("m_angle_edit"));
    validator = new QZEBffValidator(this, QZEBffValidator::Double, QZEBffValidator::Decimal, 4);
    angleEdit->setValidator(validator);
    connect(angleEdit, &QLineEdit::editingFinished, this, &QZEBffItalicParamWidget::tellParameter);
    connect(findChild<QPushButton*>(QStringLiteral("m_exec_button")), &QPushButton::clicked, this,
            &QZEBGraphicsEditorFunctionWidget::executeFunction);
}

void QZEBffItalicParamWidget::getParameter(double& angle)
{
    bool ok = false;
    // Text that the validator cannot convert, such as an empty field if it rejects that, counts as
    // angle 0 and not as an error.
    const double value = validator->textToReal(angleEdit->text(), &ok);
    angle = ok ? value : 0.0;
}

void QZEBffItalicParamWidget::showParameter(const double& angle)
{
    // Rounds to three decimals, so 12.34567 is shown as 12.346 and a later read gives the rounded
    // value. setText() does not raise editingFinished(), so no signal needs blocking here.
    angleEdit->setText(QString::number(angle, 'f', 3));
}
