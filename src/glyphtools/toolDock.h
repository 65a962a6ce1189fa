// A tool's side panel lives in the editor window under a name made from the
// tool's title, so a second set-up finds it again instead of stacking
// another one.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QString>

// Finds the tool's dock in the window or, when absent, makes one with
// prepare(dock) run before it is docked on the right. When the tool no longer
// wants it, the dock is deleted and nullptr returned. A dock found again is
// cut off from the tool and from its own listeners so the caller can wire it
// afresh without doubling connections.
template <class Dock, class Prepare>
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
    dock = new Dock(title, window);
    prepare(dock);
    dock->setObjectName(name);
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->show();
    return dock;
}

template <class Dock>
Dock* placeToolDock(QObject* tool, QMainWindow* window, const QString& title, const QString& name, bool wanted)
{
    return placeToolDock<Dock>(tool, window, title, name, wanted, [](Dock*) {});
}
