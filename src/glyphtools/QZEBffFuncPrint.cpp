/*
 * Adds a print action to the File menu and prints the edited glyph when it is triggered. init()
 * has to run before setupWidgets(), which passes on the action that init() creates.
 */
#include "glyphtools/QZEBffFuncPrint.h"

#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphview/QZEBffPrintLayout.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>

void QZEBffFuncPrint::init()
{
    printAction = createAction(this, QCoreApplication::translate("FN", "&Print ..."), SLOT(printCharacter()), 0,
                               false, true);
}

void QZEBffFuncPrint::setupWidgets(QMainWindow* window, bool remove)
{
    if (QMenu* menu = findOrCreateMenu(window, QStringList{QCoreApplication::translate("FN", "&File")}, remove))
        addActionToMenu(menu, printAction, remove);
}

void QZEBffFuncPrint::printCharacter()
{
    // Without a glyph item there is no file, font index or glyph index to print from.
    QZEBffCharacterItem* item = glyphItem();
    if (!item)
        return;
    QZEBffPrintLayout layout;
    layout.printCharacter(nullptr, item->file, item->fontIndex, item->charIndex, -1, -1, -1, 0, 0, false, 0,
                          item->showFlags(), MarginPercent);
}
