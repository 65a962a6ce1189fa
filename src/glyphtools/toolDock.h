// A tool's side panel lives in the editor window under a name made from the
// tool's title, so a second set-up finds it again instead of stacking
// another one.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QString>

// Finds the tool's dock (any Dock) in the window or, when absent, makes a
// Made with prepare(dock) run before it is docked on the right. When the
// tool no longer wants it, the dock is deleted and nullptr returned. A dock found again is
// cut off from the tool and from its own listeners so the caller can wire it
// afresh without doubling connections.
template <class Dock, class Made = Dock, class Prepare>
Dock* placeToolDock(QObject* tool, QMainWindow* window, const QString& title, const QString& name, bool wanted,
                    Prepare prepare)
{
    auto* dock = window->findChild<Dock*>(name);
    if (!wanted) {
        delete dock;
        return nullptr;
    }
    if (dock) {
        QObject::disconnect(tool, nullptr, dock, nullptr);
        QObject::disconnect(dock, nullptr, nullptr, nullptr);
        return dock;
    }
    auto* made = new Made(title, window);
    prepare(made);
    made->setObjectName(name);
    window->addDockWidget(Qt::RightDockWidgetArea, made);
    made->show();
    return made;
}

template <class Dock, class Made = Dock>
Dock* placeToolDock(QObject* tool, QMainWindow* window, const QString& title, const QString& name, bool wanted)
{
    return placeToolDock<Dock, Made>(tool, window, title, name, wanted, [](Made*) {});
}
