/*
 * Adds nested tables to the table editor. For that kind makeWidget keeps one grid and hands it the
 * current node, and selection asks the outermost grid; everything else falls through to the base
 * class.
 */
#include "browser/QZEBffPowerEdit.h"

#include "browser/QZEBffBrowserApplication.h"
#include "widgets/QZEBffWidget.h"

QZEBffPowerEdit::QZEBffPowerEdit(QZEBffFile* file, const char* path, QObject* parent, const char* objectName)
    : QZEBffTableEditor(file, path, parent, objectName)
{
}

QZEBffSelection QZEBffPowerEdit::selection()
{
    if (auto* grid = qobject_cast<QZEBffWidget*>(widget())) {
        // A grid without an outermost one stands for itself. If the chain has no selection, the
        // base class answers.
        QZEBffWidget* outer = grid->outermost() ? grid->outermost() : grid;
        if (QZEBffSelection* chosen = outer->chainSelection())
            return *chosen;
    }
    return QZEBffTableEditor::selection();
}

void QZEBffPowerEdit::makeWidget()
{
    if (builtKind() != EditNestedTables) {
        QZEBffTableEditor::makeWidget();
        return;
    }
    beginWidgetChange();
    auto* grid = qobject_cast<QZEBffWidget*>(widget());
    // A widget of another class is dropped first. An existing grid is reused, so its signals are
    // connected only once.
    if (widget() && !grid)
        dropWidget();
    if (!grid) {
        grid = new QZEBffWidget(parentWidget(), Qt::WindowFlags());
        connect(grid, &QZEBffWidget::focusChanged, this, &QZEBffEditor::updateFocus);
        if (QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance())
            connect(grid, &QZEBffWidget::selectionChanged, app, &QZEBffBrowserApplication::enableDisableActions);
        placeWidget(parentWidget(), grid);
        setWidgetPointer(grid);
    }
    grid->setNode(node(), 0, 0, 0, 0);
    endWidgetChange();
}
