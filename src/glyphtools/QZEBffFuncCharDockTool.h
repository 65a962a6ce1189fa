// A switchable glyph tool with a panel W but no parameter: the panel is
// docked in the editor window while the tool is on and follows the tool's
// executable code; the tool wires the panel's controls itself.
#pragma once

#include "glyphtools/QZEBGraphicsEditorDockWidget.h"
#include "glyphtools/QZEBffFuncCharSimpleTool.h"
#include "glyphtools/toolDock.h"
#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"

#include <QAction>
#include <QMainWindow>

template <class W>
class QZEBffFuncCharDockTool : public QZEBffFuncCharSimpleTool {
public:
    using QZEBffFuncCharSimpleTool::QZEBffFuncCharSimpleTool;

    QDockWidget* setupDockWidget(QMainWindow* window, bool remove) override
    {
        const bool show = action && action->isChecked() && !remove;
        if (!window)
            return nullptr;
        const QString name = elementName(title, false);
        auto* dock = placeToolDock<QZEBGraphicsEditorDockWidgetBase, QZEBGraphicsEditorDockWidget<W>>(
            this, window, title, name, show);
        if (!dock)
            return nullptr;
        // A fresh dock as well, so that only the wiring below drives the panel.
        QObject::disconnect(this, nullptr, dock, nullptr);
        QObject::disconnect(dock, nullptr, nullptr, nullptr);
        if (W* panel = qobject_cast<W*>(dock->widget())) {
            QObject::connect(this, &QZEBGraphicsEditorFunction::executableChanged, panel,
                             &QZEBGraphicsEditorFunctionWidget::enableActions, Qt::UniqueConnection);
            connectWidget(panel);
            panel->enableActions(executable());
        }
        return dock;
    }

    virtual void connectWidget(W* panel) = 0;
};
