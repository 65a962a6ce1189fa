/*
 * Sizes a parameter panel by its layout, or by QWidget's default without one; announcing
 * parameters and enabling actions do nothing until a subclass overrides them.
 */
#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"

#include <QLayout>

QZEBGraphicsEditorFunctionWidget::QZEBGraphicsEditorFunctionWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

QZEBGraphicsEditorFunctionWidget::~QZEBGraphicsEditorFunctionWidget() = default;

QSize QZEBGraphicsEditorFunctionWidget::sizeHint() const
{
    if (layout())
        return layout()->sizeHint();
    return QWidget::sizeHint();
}

void QZEBGraphicsEditorFunctionWidget::tellParameter() {}
void QZEBGraphicsEditorFunctionWidget::enableActions(int) {}
