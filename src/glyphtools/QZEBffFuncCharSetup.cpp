/*
 * Joins the stored display settings, the preferences dialog and a dock of show flags to the glyph
 * item. Installing the tool reads the settings into the item, and a later preferences change reads
 * them again. The item holds the flags: a change in the dock goes to the item, and a changed glyph
 * is passed back to the dock. init must run before setupWidgets, which places the action init
 * makes.
 */
#include "glyphtools/QZEBffFuncCharSetup.h"

#include "app/QZEBApplication.h"
#include "glyphtools/QZEBffFrgCharSetupDockWidget.h"
#include "glyphtools/toolDock.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphview/QZEBffCharStyle.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>

const char* const QZEBffFuncCharSetup::settingsPrefix = "/tool/gedt/frg";

QZEBffFuncCharSetup::QZEBffFuncCharSetup(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                         QObject* parent)
    : QZEBffCharacterFunction(item, scene, parent)
{
}

void QZEBffFuncCharSetup::init()
{
    preferencesAction =
        createAction(this, QCoreApplication::translate("FN", "Pre&ferences ..."), nullptr, 0, false, true);
    if (QZEBApplication* app = QZEBApplication::instance()) {
        // The dialog belongs to the application, so the action is connected to it directly and
        // createAction gets no slot.
        connect(preferencesAction, &QAction::triggered, app, &QZEBApplication::doPreferencesDialog);
        connect(app, &QZEBApplication::prefsChanged, this, &QZEBGraphicsEditorFunction::readSettings);
    }
}

void QZEBffFuncCharSetup::setupActionGroup(bool remove)
{
    if (!remove)
        readWriteSettings(false);
}

void QZEBffFuncCharSetup::readWriteSettings(bool write)
{
    if (!glyphItem())
        return;
    const QZEBffCharStyle defaults(1);
    glyphItem()->readWriteDisplaySettings(QString::fromLatin1(settingsPrefix), write, &defaults);
}

void QZEBffFuncCharSetup::setShowFlags(int flags)
{
    QZEBffCharacterItem* item = glyphItem();
    // Equal flags end here, so the dock and the item cannot keep setting each other. The old
    // bounding rectangle must be saved before the flags change; if that fails, the flags stay as
    // they are.
    if (!item || item->showFlags() == flags || !item->saveBoundingRect())
        return;
    item->setShowFlags(flags);
    item->announceChange();
}

void QZEBffFuncCharSetup::setupWidgets(QMainWindow* window, bool remove)
{
    if (QMenu* menu = findOrCreateMenu(window, QStringList{QCoreApplication::translate("FN", "&File")}, remove))
        addActionToMenu(menu, preferencesAction, remove);
    if (!window)
        return;
    const QString title = QCoreApplication::translate("FN", "Foreground Character");
    const QString name = elementName(title, false);
    auto* dock = placeToolDock<QZEBffFrgCharSetupDockWidget>(this, window, title, name, !remove);
    if (!dock)
        return;
    if (dock->updateShowFlags(glyphItem() ? glyphItem()->showFlags() : 0))
        emit dock->showFlagsChanged(dock->showFlags());
    connect(dock, &QZEBffFrgCharSetupDockWidget::showFlagsChanged, this, &QZEBffFuncCharSetup::setShowFlags);
    connect(this, &QZEBffCharacterFunction::characterChanged, dock,
            qOverload<QZEBffCharacterItem*>(&QZEBffFrgCharSetupDockWidget::setShowFlags));
}
