/*
 * Wraps a node grid in a dock: createNodeWidget makes the grid, and later calls find it again
 * through widget(), so no second pointer to it has to be kept in step.
 */
#include "widgets/QZEBffDockWidget.h"

#include "widgets/QZEBffWidget.h"

QZEBffDockWidget::QZEBffDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
}

QZEBffDockWidget::~QZEBffDockWidget() = default;

void QZEBffDockWidget::createNodeWidget()
{
    auto* grid = new QZEBffWidget(this, Qt::WindowFlags());
    setWidget(grid);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    grid->hiddenColumnList(true)->append(QByteArrayLiteral("#c#"));
}

// A dock widget of another type also gives null.
QZEBffWidget* QZEBffDockWidget::nodeWidget() const
{
    return qobject_cast<QZEBffWidget*>(widget());
}

void QZEBffDockWidget::setNode(QZEBffNode* node)
{
    if (QZEBffWidget* grid = nodeWidget())
        grid->setNode(node, 0, 0, 0, 0);
}
