/*
 * Shows a tool as a disabled entry in the Tools menu, such as "Knife (not built yet)" for the name
 * "Knife".
 */
#include "glyphtools/QZEBffFuncNotBuilt.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

QZEBffFuncNotBuilt::QZEBffFuncNotBuilt(QZEBffCharacterItem* item, const QString& toolName)
    : QZEBffCharacterFunction(item), toolName(toolName)
{
}

void QZEBffFuncNotBuilt::setupWidgets(QMainWindow* window, bool remove)
{
    // A removal does not make an entry just to take it out.
    if (!entry && !remove) {
        entry = createAction(this, tr("%1 (not built yet)").arg(toolName), nullptr, ActionDisabled, false, true);
    }
    if (QMenu* menu = findOrCreateMenu(window, QStringList{tr("&Tools")}, remove))
        addActionToMenu(menu, entry, remove);
}
