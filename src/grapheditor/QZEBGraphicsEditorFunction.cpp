/*
 * Gives editor tools their default behaviour and the machinery that builds their controls in main
 * windows. Controls are looked up by an object name made from text, scene number and function
 * number before they are created, so repeated set-up reuses them. Actions go from createAction to
 * addActionToMenu or addActionToToolBar, which count the holders in actionReferences. Removal runs
 * the same calls with remove set, deletes emptied menus and tool bars, and frees an action once
 * nothing holds it. Scene and number must stay the same between set-up and removal, or the names
 * no longer match.
 */
#include "grapheditor/QZEBGraphicsEditorFunction.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"

#include <QAction>
#include <QActionGroup>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QRegularExpression>

QZEBGraphicsEditorFunction::QZEBGraphicsEditorFunction(QZEBGraphicsEditorScene* scene)
    : QObject(nullptr)
{
    // Only the base part of the object exists at this point, so a virtual call made on it during
    // registration reaches the base version, not a subclass's.
    if (scene)
        scene->addFunction(this);
}

QZEBGraphicsEditorFunction::~QZEBGraphicsEditorFunction() = default;

bool QZEBGraphicsEditorFunction::setAttributes(int bits)
{
    if (attributes == bits)
        return false;
    attributes = bits;
    return true;
}

bool QZEBGraphicsEditorFunction::setAttribute(bool on, int bits)
{
    // With attributes 0x06, switching on 0x10 gives 0x16 and switching off 0x04 gives 0x02;
    // switching on 0x02 changes nothing and returns false.
    return setAttributes(on ? (attributes | bits) : (attributes & ~bits));
}

void QZEBGraphicsEditorFunction::itemChanged(QZEBGraphicsEditorItem*, const QRectF&) {}
void QZEBGraphicsEditorFunction::setupActionGroup(bool) {}
void QZEBGraphicsEditorFunction::updateViewAttributes(QZEBGraphicsEditorView*, bool) {}
void QZEBGraphicsEditorFunction::setupWidgets(QMainWindow*, bool) {}

// An offered event that a function does not handle itself is still taken, so
// that functions registered later do not see it.
void QZEBGraphicsEditorFunction::keyPressEvent(QKeyEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

int QZEBGraphicsEditorFunction::queryClose(QMainWindow*, bool) { return 0; }
void QZEBGraphicsEditorFunction::readWriteSettings(bool) {}
int QZEBGraphicsEditorFunction::executable() { return -1; }
bool QZEBGraphicsEditorFunction::isModified() { return false; }
void QZEBGraphicsEditorFunction::pushUndo(const QString&) {}
void QZEBGraphicsEditorFunction::pushRedo(const QString&) {}
void QZEBGraphicsEditorFunction::undo() {}
void QZEBGraphicsEditorFunction::redo() {}
// While canUndo and canRedo return false, the slots undoChanges and redoChanges do nothing, so a
// subclass with a history must override these along with undo and redo.
bool QZEBGraphicsEditorFunction::canUndo() { return false; }
bool QZEBGraphicsEditorFunction::canRedo() { return false; }
void QZEBGraphicsEditorFunction::dropUndo(bool) {}

// The format "Undo %1" becomes "Undo move" for the text "move"; for an empty text the trimming
// removes the blank left behind, giving "Undo".
QString QZEBGraphicsEditorFunction::fillStepText(const QString& format, const QString& text)
{
    // QString::arg complains about a format without placeholder; such a
    // format is its own menu text.
    static const QRegularExpression placeholder(QStringLiteral("%[0-9]"));
    if (!format.contains(placeholder))
        return format.trimmed();
    return format.arg(text).trimmed();
}

QString QZEBGraphicsEditorFunction::undoText(const QString& format)
{
    return fillStepText(format, QString());
}

QString QZEBGraphicsEditorFunction::redoText(const QString& format)
{
    return fillStepText(format, QString());
}

void QZEBGraphicsEditorFunction::undoChanges()
{
    if (canUndo())
        undo();
}

void QZEBGraphicsEditorFunction::redoChanges()
{
    if (canRedo())
        redo();
}

// One virtual serves both directions; its flag is true for writing.
void QZEBGraphicsEditorFunction::readSettings() { readWriteSettings(false); }
void QZEBGraphicsEditorFunction::writeSettings() { readWriteSettings(true); }

int QZEBGraphicsEditorFunction::emptyMenuChildCount = -1;
int QZEBGraphicsEditorFunction::emptyToolBarChildCount = -1;

// In scene 2, function 5 names its own "Open" element "Open.2.5" and a shared one "Open.2.0". The
// 0 lets different functions of a scene find the same menu or tool bar. Without a scene the middle
// part is 0.
QString QZEBGraphicsEditorFunction::elementName(const QString& text, bool shared) const
{
    return QStringLiteral("%1.%2.%3").arg(text).arg(scene ? scene->sceneNumber : 0).arg(shared ? 0 : number);
}

void QZEBGraphicsEditorFunction::disconnectElement(QObject* element)
{
    // Only the ties to this function: a control's other connections (its
    // action group, its menu) belong to others and must survive.
    disconnect(this, nullptr, element, nullptr);
    disconnect(element, nullptr, this, nullptr);
}

QLabel* QZEBGraphicsEditorFunction::findOrCreateLabel(QMainWindow* window, const QString& name,
                                                      const char* signal, bool visible, bool remove)
{
    if (!window)
        return nullptr;
    // QMainWindow makes a status bar when it has none, so bar is not null, even on a removing
    // call.
    QStatusBar* bar = window->statusBar();
    const QString objectName = elementName(name, false);
    auto* label = bar->findChild<QLabel*>(objectName);
    if (remove) {
        if (label) {
            // removeWidget only hides the label, which remains a child of the bar; without the
            // delete the next lookup would find it again.
            bar->removeWidget(label);
            delete label;
        }
        return nullptr;
    }
    if (label) {
        // The connection of an earlier run is cut first, or one signal would call setText twice.
        disconnectElement(label);
    } else {
        label = new QLabel(bar);
        label->setObjectName(objectName);
        bar->addWidget(label, 0);
    }
    label->setVisible(visible);
    if (signal)
        connect(this, signal, label, SLOT(setText(QString)));
    return label;
}

QLineEdit* QZEBGraphicsEditorFunction::findOrCreateLineEdit(QToolBar* toolBar, const QString& name, bool remove)
{
    if (!toolBar)
        return nullptr;
    const QString objectName = elementName(name, false);
    auto* edit = toolBar->findChild<QLineEdit*>(objectName);
    if (remove) {
        if (edit) {
            // The tool bar holds the line edit through an action of its own;
            // that action goes too, or the tool bar would never be empty.
            QAction* holder = nullptr;
            // addWidget wrapped the edit in an action that the edit does not know about, so the
            // holder is found by asking the tool bar for the widget of each action.
            for (QAction* action : toolBar->actions()) {
                if (toolBar->widgetForAction(action) == edit)
                    holder = action;
            }
            // The action deletes the line edit with itself.
            QPointer<QLineEdit> guard(edit);
            if (holder) {
                toolBar->removeAction(holder);
                delete holder;
            }
            // The guard is null if the holder took the edit with it, and the delete then does
            // nothing; with no holder found, the edit is deleted here.
            delete guard.data();
        }
        return nullptr;
    }
    if (edit) {
        disconnectElement(edit);
    } else {
        edit = new QLineEdit(toolBar);
        edit->setObjectName(objectName);
        toolBar->addWidget(edit);
    }
    return edit;
}

QToolBar* QZEBGraphicsEditorFunction::findToolBar(QMainWindow* window, const QString& title) const
{
    return window ? window->findChild<QToolBar*>(elementName(title, true)) : nullptr;
}

// A removing call returns null if the tool bar was missing or has been deleted, and the tool bar
// itself while actions, perhaps of other functions, still keep it.
QToolBar* QZEBGraphicsEditorFunction::createToolBar(QMainWindow* window, const QString& title, bool remove)
{
    if (!window)
        return nullptr;
    QToolBar* toolBar = findToolBar(window, title);
    if (remove)
        return deleteToolBarIfEmpty(toolBar);
    if (!toolBar) {
        toolBar = new QToolBar(title, window);
        toolBar->setObjectName(elementName(title, true));
        window->addToolBar(toolBar);
        if (emptyToolBarChildCount < 0)
            emptyToolBarChildCount = int(toolBar->findChildren<QObject*>().size());
    }
    return toolBar;
}

QToolBar* QZEBGraphicsEditorFunction::findOrCreateToolBar(QMainWindow* window, const QString& title, bool findOnly)
{
    QToolBar* toolBar = findToolBar(window, title);
    if (!toolBar && !findOnly)
        toolBar = createToolBar(window, title, false);
    return toolBar;
}

namespace {

// Menus hang directly in the menu bar or the menu above them; a deeper menu
// of the same title must not be taken for a top-level one.
QMenu* childMenu(QObject* holder, const QString& name)
{
    return holder ? holder->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

// Follows the path one level at a time: in scene 1, {"File", "Export"} looks for "File.1.0"
// directly under the menu bar, then "Export.1.0" directly under that menu. A missing level gives
// null, not the part found so far.
QMenu* QZEBGraphicsEditorFunction::findMenu(QMainWindow* window, const QStringList& path) const
{
    if (!window || path.isEmpty())
        return nullptr;
    QObject* holder = window->menuBar();
    QMenu* menu = nullptr;
    for (const QString& title : path) {
        menu = childMenu(holder, elementName(title, true));
        if (!menu)
            return nullptr;
        holder = menu;
    }
    return menu;
}

// Creates the missing levels of the path and returns the deepest menu. With remove it deletes
// empty menus instead and returns the deepest one that survives, or null.
QMenu* QZEBGraphicsEditorFunction::createMenu(QMainWindow* window, const QStringList& path, bool remove)
{
    if (!window || path.isEmpty())
        return nullptr;
    QMenuBar* bar = window->menuBar();
    QMenu* level = childMenu(bar, elementName(path.first(), true));
    if (remove) {
        if (isMenuEmpty(level)) {
            delete level;
            level = nullptr;
        }
    } else if (!level) {
        level = bar->addMenu(path.first());
        level->setObjectName(elementName(path.first(), true));
    }
    // isMenuEmpty tests only whether this number has been recorded, not how large it is, so a menu
    // that already has entries can supply it too.
    if (level && emptyMenuChildCount < 0)
        emptyMenuChildCount = int(level->findChildren<QObject*>().size());
    // Keeps the deepest existing menu for the removal. If an empty "Export" under "File" is
    // deleted in the loop, last stays at "File", which deleteMenusIfEmpty then deletes as well if
    // "Export" was its only entry.
    QMenu* last = level;
    for (qsizetype i = 1; i < path.size() && level; ++i) {
        const QString name = elementName(path.at(i), true);
        QMenu* next = childMenu(level, name);
        if (remove) {
            if (isMenuEmpty(next)) {
                delete next;
                next = nullptr;
            }
        } else if (!next) {
            next = level->addMenu(path.at(i));
            next->setObjectName(name);
        }
        level = next;
        if (level)
            last = level;
    }
    if (!remove)
        return level;
    return deleteMenusIfEmpty(last);
}

QMenu* QZEBGraphicsEditorFunction::findOrCreateMenu(QMainWindow* window, const QStringList& path, bool findOnly)
{
    QMenu* menu = findMenu(window, path);
    if (!menu && !findOnly)
        menu = createMenu(window, path, false);
    return menu;
}

// Everything a menu or tool bar shows is an action (submenus and embedded
// widgets included), so one without actions is empty. Counting descendants
// instead would see the buttons of removed actions, which Qt deletes only
// later.
bool QZEBGraphicsEditorFunction::isMenuEmpty(QMenu* menu)
{
    return menu && menu->actions().isEmpty() && emptyMenuChildCount >= 0;
}

bool QZEBGraphicsEditorFunction::isToolBarEmpty(QToolBar* toolBar)
{
    return toolBar && toolBar->actions().isEmpty() && emptyToolBarChildCount >= 0;
}

QToolBar* QZEBGraphicsEditorFunction::deleteToolBarIfEmpty(QToolBar* toolBar)
{
    if (!isToolBarEmpty(toolBar))
        return toolBar;
    delete toolBar;
    return nullptr;
}

QMenu* QZEBGraphicsEditorFunction::deleteMenusIfEmpty(QMenu* menu)
{
    while (isMenuEmpty(menu)) {
        // The parent is read before the delete. A top-level menu has the menu bar as parent, so
        // the cast gives null, which isMenuEmpty rejects, and the loop ends.
        QMenu* parentMenu = qobject_cast<QMenu*>(menu->parent());
        delete menu;
        menu = parentMenu;
    }
    return menu;
}

// Finds or makes the action and resets its text and state. The object name comes from the text
// given here, so later calls must pass the same text even if the visible text has changed since.
// With remove it only looks the action up; deletion is left to releaseAction.
QAction* QZEBGraphicsEditorFunction::createAction(QObject* parent, const QString& text, const char* slot,
                                                  int flags, bool remove, bool counted)
{
    if (!parent)
        return nullptr;
    const QString objectName = elementName(text, false);
    auto* action = parent->findChild<QAction*>(objectName);
    if (remove)
        return action;
    if (action) {
        disconnectElement(action);
    } else {
        action = new QAction(parent);
        action->setObjectName(objectName);
        // This extra reference belongs to no menu or tool bar, so the action outlives its removal
        // from all of them.
        if (counted)
            ++actionReferences[action];
    }
    action->setText(text);
    action->setEnabled(!(flags & ActionDisabled));
    const bool checkable = flags & ActionCheckable;
    action->setCheckable(checkable);
    // The state is set before the slot is connected, so setting up a checked action does not call
    // it. ActionChecked without ActionCheckable has no effect.
    action->setChecked(checkable && (flags & ActionChecked));
    if (slot) {
        // toggled also fires when code changes the checked state, triggered only when the action
        // is activated.
        if (checkable)
            connect(action, SIGNAL(toggled(bool)), this, slot);
        else
            connect(action, SIGNAL(triggered(bool)), this, slot);
    }
    return action;
}

// Counts only real changes, so repeated set-up leaves the count right. An uncounted action in one
// menu and one tool bar has count 2; taking it out of both brings it to 0 and erases the entry. A
// counted one goes from 3 to 1 and stays.
void QZEBGraphicsEditorFunction::insertOrRemoveAction(QWidget* widget, QAction* action, bool remove)
{
    if (!widget || !action)
        return;
    const bool held = widget->actions().contains(action);
    if (!remove) {
        if (!held) {
            widget->addAction(action);
            ++actionReferences[action];
        }
        return;
    }
    if (!held)
        return;
    widget->removeAction(action);
    auto entry = actionReferences.find(action);
    if (entry != actionReferences.end() && --entry.value() <= 0)
        actionReferences.erase(entry);
}

// The action must leave first, since a tool bar still showing it is not empty. After a removing
// call both pointers may be dangling, so the caller must not use them again without looking them
// up.
void QZEBGraphicsEditorFunction::addActionToToolBar(QToolBar* toolBar, QAction* action, bool remove)
{
    insertOrRemoveAction(toolBar, action, remove);
    if (remove) {
        deleteToolBarIfEmpty(toolBar);
        // Even without the tool bar: an uncounted action nobody holds goes.
        releaseAction(action);
    }
}

void QZEBGraphicsEditorFunction::addActionToMenu(QMenu* menu, QAction* action, bool remove)
{
    insertOrRemoveAction(menu, action, remove);
    if (remove) {
        // This can delete the menus above as well, so pointers to parent menus may be dangling
        // too.
        deleteMenusIfEmpty(menu);
        releaseAction(action);
    }
}

QAction* QZEBGraphicsEditorFunction::releaseAction(QAction* action)
{
    if (!action)
        return nullptr;
    // An action without an entry counts as 0 and is deleted, which includes an uncounted one that
    // was never added anywhere.
    if (actionReferences.value(action, 0) > 0)
        return action;
    actionReferences.remove(action);
    delete action;
    return nullptr;
}

void QZEBGraphicsEditorFunction::joinActionGroup(QAction* action, const QString& groupName, bool remove)
{
    if (!scene || groupName.isEmpty() || !action)
        return;
    // The group is a child of the scene under its plain name, so functions of one scene that give
    // the same name share it.
    auto* group = scene->findChild<QActionGroup*>(groupName);
    if (!group) {
        group = new QActionGroup(scene);
        group->setObjectName(groupName);
        // The group does not uncheck other actions by itself; each triggered action is passed to
        // the scene's toggleGroupAction instead.
        group->setExclusive(false);
        connect(group, &QActionGroup::triggered, scene, &QZEBGraphicsEditorScene::toggleGroupAction);
    }
    if (!remove) {
        if (action->actionGroup() != group)
            group->addAction(action);
    } else if (action->actionGroup() == group) {
        group->removeAction(action);
        // The function becomes the owner, so the action no longer dies with its former parent,
        // which may have been the group.
        action->setParent(this);
    }
}
