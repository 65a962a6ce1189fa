// A switchable glyph tool with a parameter of type T shown in a panel W
// docked in the editor window while the tool is on. Tool and panel keep the
// parameter in step through each other's parameterChanged and setParameter;
// an equal value ends each round.
#pragma once

#include "glyphtools/QZEBGraphicsEditorDockWidget.h"
#include "glyphtools/QZEBffFuncCharSimpleTool.h"
#include "glyphtools/toolDock.h"
#include "glyphtools/toolParameter.h"

#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"

#include <QAction>
#include <QMainWindow>

template <class T, class W>
class QZEBffFuncCharParDockTool : public QZEBffFuncCharSimpleTool {
public:
    using QZEBffFuncCharSimpleTool::QZEBffFuncCharSimpleTool;

    T parameter{};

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
            // Unique: a second set-up with the dock still there must not
            // make a press run the tool twice.
            QObject::connect(panel, &QZEBGraphicsEditorFunctionWidget::executeFunction, this,
                             &QZEBffCharacterFunction::executeEditOutline, Qt::UniqueConnection);
            QObject::connect(this, &QZEBGraphicsEditorFunction::executableChanged, panel,
                             &QZEBGraphicsEditorFunctionWidget::enableActions, Qt::UniqueConnection);
            connectParameterWidget(panel);
            T shown{};
            panel->getParameter(shown);
            if (!sameParameter(shown, parameter)) {
                panel->showParameter(parameter);
                panel->tellParameter();
            }
            panel->enableActions(executable());
        }
        return dock;
    }

    virtual void emitParameterChanged(const T& parameter) = 0;
    virtual void connectParameterWidget(W* panel) = 0;

protected:
    // The tool's slot setParameter.
    void takeParameter(const T& value)
    {
        if (sameParameter(value, parameter))
            return;
        const int before = executable();
        parameter = value;
        emitParameterChanged(parameter);
        const int after = executable();
        if (after != before)
            emit executableChanged(after);
    }
};
