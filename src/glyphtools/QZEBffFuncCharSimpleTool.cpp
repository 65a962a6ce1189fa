/*
 * Runs a glyph tool from one checkable action, which init makes and setupWidgets places in the
 * menu and the tool bar before it asks for the panel. Switching on moves the selection mode into
 * the tool's range and has the widgets set up again. While the action is checked, a change of the
 * glyph item either announces the result of executable or, outside the range, unchecks the action.
 * Subclasses supply their own test in checkExecutable.
 */
#include "glyphtools/QZEBffFuncCharSimpleTool.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphmodel/QZEBffOutline.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>

const char* const QZEBffFuncCharSimpleTool::transformationGroupName = "Transformation Actions";
const char* const QZEBffFuncCharSimpleTool::characterToolBarName = "Character";
const char* const QZEBffFuncCharSimpleTool::transformationMenuTitle = QT_TRANSLATE_NOOP("FN", "&Transformation");

QZEBffFuncCharSimpleTool::QZEBffFuncCharSimpleTool(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                                   QObject* parent)
    : QZEBffCharacterFunction(item, scene, parent)
{
}

QZEBffFuncCharSimpleTool::~QZEBffFuncCharSimpleTool() = default;

void QZEBffFuncCharSimpleTool::init(const QString& text, const QIcon& icon, const QStringList& menuPath,
                                    const QString& toolBarName, const QString& actionGroupName,
                                    int minSelectionMode, int maxSelectionMode)
{
    this->menuPath = menuPath;
    this->toolBarName = toolBarName;
    this->actionGroupName = actionGroupName;
    this->minSelectionMode = minSelectionMode;
    this->maxSelectionMode = maxSelectionMode;
    if (!text.isEmpty()) {
        action = createAction(this, text, SLOT(activateFunction(bool)), ActionCheckable, false, true);
        if (action && !icon.isNull())
            action->setIcon(icon);
        // The title, also used as the undo text, is the menu text without its mnemonic marks:
        // "&Transformation" would give "Transformation".
        title = QString(text).remove(QLatin1Char('&'));
    } else {
        action = nullptr;
        title = tr("Simple Tool");
    }
    editUndoText = title;
}

void QZEBffFuncCharSimpleTool::initOutlineTool(const char* text, const char* iconPath, int minSelectionMode,
                                               int maxSelectionMode)
{
    // The text arrives untranslated and is looked up here in the context "FN", so a caller has to
    // mark its literal for that context.
    init(QCoreApplication::translate("FN", text), QIcon(QString::fromLatin1(iconPath)),
         QStringList{QCoreApplication::translate("FN", transformationMenuTitle)},
         QString::fromLatin1(characterToolBarName), QString::fromLatin1(transformationGroupName),
         minSelectionMode, maxSelectionMode);
}

void QZEBffFuncCharSimpleTool::activateFunction(bool on)
{
    // Switching off leaves the selection mode alone, but both directions are announced, since the
    // panel depends on whether the action is checked.
    if (on)
        limitSelectionMode(minSelectionMode, maxSelectionMode);
    announceFunctionChange();
}

void QZEBffFuncCharSimpleTool::announceFunctionChange()
{
    if (QZEBGraphicsEditorScene* own = editorScene())
        emit own->functionChanged(this, false);
}

void QZEBffFuncCharSimpleTool::setupActionGroup(bool remove)
{
    joinActionGroup(action, actionGroupName, remove);
}

void QZEBffFuncCharSimpleTool::setupWidgets(QMainWindow* window, bool remove)
{
    if (!action)
        return;
    if (!menuPath.isEmpty()) {
        if (QMenu* menu = findOrCreateMenu(window, menuPath, remove))
            addActionToMenu(menu, action, remove);
    }
    if (!toolBarName.isEmpty()) {
        if (QToolBar* toolBar = findOrCreateToolBar(window, toolBarName, remove))
            addActionToToolBar(toolBar, action, remove);
    }
    setupDockWidget(window, remove);
}

void QZEBffFuncCharSimpleTool::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffCharacterFunction::itemChanged(item, rect);
    if (!item || item != static_cast<QZEBGraphicsEditorItem*>(glyphItem()) || !action || !action->isChecked())
        return;
    // The range is tested here, not forced as in activateFunction. The result is emitted after
    // each change, even when it equals the last one.
    if (selectionModeIn(minSelectionMode, maxSelectionMode, false))
        emit executableChanged(executable());
    else
        action->setChecked(false);
}

int QZEBffFuncCharSimpleTool::executable()
{
    if (!glyphItem())
        return 0;
    QZEBffOutline* outline = currentOutline();
    if (!outline)
        return 0;
    // A lower bound of 0 lets a tool run without selected points; a range of 1 to 1 needs a
    // selection that is not empty.
    if (minSelectionMode != 0 && outline->currentSelection().isEmpty())
        return 0;
    return checkExecutable();
}

int QZEBffFuncCharSimpleTool::checkExecutable()
{
    // Any value but 0 means the tool can run, so a subclass without its own test depends on the
    // checks in executable alone.
    return -1;
}

QDockWidget* QZEBffFuncCharSimpleTool::setupDockWidget(QMainWindow*, bool)
{
    return nullptr;
}
