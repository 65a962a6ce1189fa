/*
 * Builds a panel from a list of field descriptions in a single pass. Each field becomes a named
 * child widget of the form, then goes either into the vertical column or into a grid that is
 * itself one item of that column.
 */
#include "glyphtools/toolForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QWidget* makeField(const ToolFormField& field, QWidget* form, const char* context)
{
    // A null text gives an empty caption; a line edit ignores the text altogether.
    const QString text = field.text ? QCoreApplication::translate(context, field.text) : QString();
    QWidget* widget = nullptr;
    // A new kind needs a case here, since the widget is dereferenced right after the switch.
    switch (field.kind) {
    case ToolFormField::Label:
        widget = new QLabel(text, form);
        break;
    case ToolFormField::LineEdit: {
        auto* edit = new QLineEdit(form);
        edit->setAlignment(Qt::AlignRight);
        widget = edit;
        break;
    }
    case ToolFormField::RadioButton:
        widget = new QRadioButton(text, form);
        break;
    case ToolFormField::CheckBox:
        widget = new QCheckBox(text, form);
        break;
    case ToolFormField::PushButton:
        widget = new QPushButton(text, form);
        break;
    }
    widget->setObjectName(QString::fromLatin1(field.name));
    return widget;
}

} // namespace

void buildToolForm(QWidget* form, const char* formName, int width, int height,
                   std::initializer_list<ToolFormField> fields)
{
    // A name the caller has already set is kept; the translation context is formName either way.
    if (form->objectName().isEmpty())
        form->setObjectName(QString::fromLatin1(formName));
    form->setWindowTitle(QCoreApplication::translate(formName, "Form"));
    form->resize(width, height);
    // The form must not have a layout yet, as Qt refuses to install a second one.
    auto* column = new QVBoxLayout(form);
    column->setObjectName(QStringLiteral("vboxLayout"));
    column->setSpacing(2);
    column->setContentsMargins(6, 6, 6, 6);
    QGridLayout* grid = nullptr;
    for (const ToolFormField& field : fields) {
        QWidget* widget = makeField(field, form, formName);
        if (field.row < 0) {
            column->addWidget(widget);
            continue;
        }
        // The grid is made at the first field with a cell and takes its place in the column there.
        // Later cell fields join the same grid, even when stacked fields have come in between.
        if (!grid) {
            grid = new QGridLayout;
            grid->setObjectName(QStringLiteral("gridLayout"));
            grid->setSpacing(6);
            column->addLayout(grid);
        }
        grid->addWidget(widget, field.row, field.column);
    }
    // Takes up spare height, so the fields stay together at the top.
    column->addStretch(1);
}
