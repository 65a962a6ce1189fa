/*
 * Keeps a second glyph item behind the edited one as a reference and offers a checkable action and
 * a dock to control it. The pointer to that item is the state the rest depends on: while it is
 * null, placing, show flags and settings do nothing. Switching on clones the outline, places the
 * item, adds it to the scene and reads its display settings, in that order. Later the item is
 * placed again when the edited item turns to another glyph. Position and show flags travel between
 * tool and dock by signals, and unchanged values are dropped so that the exchange ends.
 */
#include "glyphtools/QZEBffFuncCharLoad.h"

#include "app/QZEBApplication.h"
#include "glyphtools/QZEBBkgCharSetupDockWidget.h"
#include "glyphtools/toolDock.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharToolSupport.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphview/QZEBffCharStyle.h"
#include "glyphmodel/QZEBffOutline.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>

const char* const QZEBffFuncCharLoad::settingsPrefix = "/tool/gedt/bkg";

QZEBffFuncCharLoad::QZEBffFuncCharLoad(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene, QObject* parent)
    : QZEBffCharacterFunction(item, scene, parent)
{
}

QZEBffFuncCharLoad::~QZEBffFuncCharLoad()
{
    removeBackground();
}

// Sets the state before the action exists, then connects to the application's preference signal,
// so changed preferences are read again while the tool lives. The index -1 stands for a background
// that has not been placed yet.
void QZEBffFuncCharLoad::init()
{
    backgroundItem = nullptr;
    positionMode = 0;
    placedGlyphIndex = -1;
    backgroundAction = createAction(this, QCoreApplication::translate("FN", "Copy to &Background"),
                                    SLOT(toggleBackgroundCharacter()), ActionCheckable, false, true);
    if (backgroundAction)
        backgroundAction->setIcon(QIcon(QStringLiteral(":/background.png")));
    if (QZEBApplication* app = QZEBApplication::instance())
        connect(app, &QZEBApplication::prefsChanged, this, &QZEBGraphicsEditorFunction::readSettings);
}

// Takes the item out of its scene before deleting it, as a scene owns the items it holds. Clearing
// the pointer matters as much as the delete: toggleBackgroundCharacter and the other methods test
// it to learn whether a background exists.
void QZEBffFuncCharLoad::removeBackground()
{
    if (!backgroundItem)
        return;
    if (QGraphicsScene* own = backgroundItem->scene())
        own->removeItem(backgroundItem);
    delete backgroundItem;
    backgroundItem = nullptr;
}

void QZEBffFuncCharLoad::toggleBackgroundCharacter()
{
    if (backgroundItem) {
        removeBackground();
    } else {
        backgroundItem = new QZEBffCharacterItem;
        if (QZEBffCharacterItem* edited = glyphItem()) {
            backgroundItem->setZValue(BackgroundZ);
            backgroundItem->setFontInfo(edited->file, edited->fontIndex);
            backgroundItem->setCharInfo(edited->charIndex);
            // The outline is brought up to date before status and outline are read. The background
            // then gets a clone of its own, so later edits of the glyph do not show in the
            // reference.
            edited->updateOutline();
            if (edited->status == QZEBffCharacter::StatusShown && edited->outline)
                backgroundItem->setOutline(edited->outline->clone());
            placeBackgroundCharacter();
            if (QZEBGraphicsEditorScene* own = editorScene())
                own->addItem(backgroundItem);
            // Reading the settings needs an existing item, as readWriteSettings returns at once
            // without one.
            readWriteSettings(false);
        }
    }
    if (backgroundAction)
        backgroundAction->setText(backgroundItem ? QCoreApplication::translate("FN", "Remove &Background")
                                                 : QCoreApplication::translate("FN", "Copy to &Background"));
    if (QZEBGraphicsEditorScene* own = editorScene())
        emit own->functionChanged(this, false);
}

void QZEBffFuncCharLoad::placeBackgroundCharacter()
{
    if (!glyphItem() || !backgroundItem)
        return;
    QZEBffCharToolSupport::placeBackgroundCharacter(glyphItem(), backgroundItem, positionMode);
    // Remembering the glyph index lets itemChanged tell a new glyph from an edit of the same one.
    // After a placement for glyph 36, further changes of glyph 36 leave the background where it
    // is, while a switch to 37 places it again.
    placedGlyphIndex = int(glyphItem()->charIndex);
}

void QZEBffFuncCharLoad::setPosition(int mode)
{
    // An equal mode stops here, which ends the round when the dock sends back the value it was
    // just given.
    if (mode == positionMode)
        return;
    positionMode = mode;
    placeBackgroundCharacter();
    emit positionChanged(positionMode);
}

void QZEBffFuncCharLoad::setShowflags(int flags)
{
    // The bounding rectangle is saved before the flags change, and a failure to save it leaves
    // them untouched. The signal carries the flags read back from the item instead of the
    // argument.
    if (!backgroundItem || backgroundItem->showFlags() == flags || !backgroundItem->saveBoundingRect())
        return;
    backgroundItem->setShowFlags(flags);
    backgroundItem->announceChange();
    emit showflagsChanged(backgroundItem->showFlags());
}

void QZEBffFuncCharLoad::readWriteSettings(bool write)
{
    const QZEBffCharStyle defaults(2);
    if (!backgroundItem)
        return;
    // The old flags are kept for comparison, so the dock hears of a read only when it really
    // changed them.
    const int before = backgroundItem->showFlags();
    backgroundItem->readWriteDisplaySettings(QString::fromLatin1(settingsPrefix), write, &defaults);
    if (backgroundItem->showFlags() != before)
        emit showflagsChanged(backgroundItem->showFlags());
}

void QZEBffFuncCharLoad::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffCharacterFunction::itemChanged(item, rect);
    QZEBffCharacterItem* edited = glyphItem();
    if (item && item == static_cast<QZEBGraphicsEditorItem*>(edited)
        && (placedGlyphIndex == -1 || placedGlyphIndex != int(edited->charIndex)))
        placeBackgroundCharacter();
}

void QZEBffFuncCharLoad::setupActionGroup(bool remove)
{
    // Goes through the toggle instead of deleting the item directly, so the action's text returns
    // to the copy wording as well.
    if (remove && backgroundItem)
        toggleBackgroundCharacter();
}

void QZEBffFuncCharLoad::setupWidgets(QMainWindow* window, bool remove)
{
    const QStringList path{QCoreApplication::translate("FN", "&View"), QCoreApplication::translate("FN", "&Character")};
    if (QMenu* menu = findOrCreateMenu(window, path, remove))
        addActionToMenu(menu, backgroundAction, remove);
    if (QToolBar* toolBar = findOrCreateToolBar(window, QStringLiteral("View"), remove))
        addActionToToolBar(toolBar, backgroundAction, remove);
    if (!window)
        return;
    const QString title = QCoreApplication::translate("FN", "Background Character");
    const QString name = elementName(title, false);
    auto* dock = placeToolDock<QZEBBkgCharSetupDockWidget>(this, window, title, name, backgroundItem && !remove);
    if (!dock)
        return;
    // The dock takes over the tool's position and flags before the connects below are made, so its
    // signals here do not come back to the tool through them.
    if (dock->updatePosition(positionMode))
        emit dock->positionChanged(dock->position());
    if (dock->updateShowflags(backgroundItem->showFlags()))
        emit dock->showflagsChanged(dock->showflags());
    connect(dock, &QZEBBkgCharSetupDockWidget::positionChanged, this, &QZEBffFuncCharLoad::setPosition);
    connect(dock, &QZEBBkgCharSetupDockWidget::showflagsChanged, this, &QZEBffFuncCharLoad::setShowflags);
    connect(this, &QZEBffFuncCharLoad::positionChanged, dock, &QZEBBkgCharSetupDockWidget::setPosition);
    connect(this, &QZEBffFuncCharLoad::showflagsChanged, dock, &QZEBBkgCharSetupDockWidget::setShowflags);
}
