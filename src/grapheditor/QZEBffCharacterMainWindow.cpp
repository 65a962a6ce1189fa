/*
 * Builds the glyph scene and view, and passes font and glyph choices on to the scene's glyph item.
 * The accessors go from scene to glyph item to file, each giving null when the step before it
 * does, so the setters quietly do nothing without an item. A change to the item runs in a fixed
 * order: saveBoundingRect, the change itself, then announceChange.
 */
#include "grapheditor/QZEBffCharacterMainWindow.h"

#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffCharacterScene.h"
#include "grapheditor/QZEBffCharacterView.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"

#include "datatree/QZEBffFile.h"

#include <QApplication>

QZEBffCharacterMainWindow::QZEBffCharacterMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QZEBGraphicsEditorMainWindow(nullptr, parent, flags)
{
    auto* scene = new QZEBffCharacterScene(this);
    auto* view = new QZEBffCharacterView(scene);
    view->setBaseMatrix(0, 0, QZEBffCharacterView::MillimetresPerEm, -QZEBffCharacterView::MillimetresPerEm);
    setCentralWidget(view);
    setEditorScene(scene);
}

QZEBffCharacterMainWindow::~QZEBffCharacterMainWindow()
{
    // The tools take their menus and docks out while the window is still
    // whole; then the view goes before the scene it shows.
    QZEBGraphicsEditorScene* ownScene = scene();
    setEditorScene(nullptr);
    // takeCentralWidget hands ownership of the view to the caller, so it has to be deleted here.
    delete takeCentralWidget();
    delete ownScene;
}

QZEBffCharacterScene* QZEBffCharacterMainWindow::characterScene() const
{
    return qobject_cast<QZEBffCharacterScene*>(scene());
}

QZEBffCharacterItem* QZEBffCharacterMainWindow::glyphItem() const
{
    QZEBffCharacterScene* glyphScene = characterScene();
    return glyphScene ? glyphScene->glyphItem : nullptr;
}

QZEBffCharacterView* QZEBffCharacterMainWindow::characterView() const
{
    return qobject_cast<QZEBffCharacterView*>(centralWidget());
}

QZEBffFile* QZEBffCharacterMainWindow::fontFile() const
{
    QZEBffCharacterItem* item = glyphItem();
    return item ? item->file : nullptr;
}

void QZEBffCharacterMainWindow::setFontInfo(QZEBffFile* file, uint fontIndex)
{
    QZEBffCharacterItem* item = glyphItem();
    // A false saveBoundingRect ends the call before anything changes, so announceChange does not
    // run without a saved rectangle.
    if (!item || !item->saveBoundingRect())
        return;
    item->setFontInfo(file, fontIndex);
    item->announceChange();
}

void QZEBffCharacterMainWindow::setFontInfo(QZEBffFile* file)
{
    setFontInfo(file, 0);
}

void QZEBffCharacterMainWindow::setCharInfo(uint glyph)
{
    QZEBffCharacterItem* item = glyphItem();
    if (!item || !item->saveBoundingRect())
        return;
    item->setCharInfo(glyph);
    item->announceChange();
}

void QZEBffCharacterMainWindow::setFastDisplayMode(bool on)
{
    if (on == QZEBffCharacter::fastDisplayMode)
        return;
    // The flag is static and so shared by all glyphs; the null rectangle below makes update
    // repaint the whole scene.
    QZEBffCharacter::fastDisplayMode = on;
    if (scene())
        scene()->update(QRectF());
}

bool QZEBffCharacterMainWindow::closeWindowsOfFile(QZEBffFile* file)
{
    int answer = NoObjection;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        auto* window = qobject_cast<QZEBffCharacterMainWindow*>(widget);
        // A window closed before but not yet deleted is no longer asked.
        if (!window || !window->isVisible() || window->fontFile() != file)
            continue;
        // Once a window answers AgreedToAll, answer keeps that value and the rest skip queryClose.
        // With windows A, B and C, where A gives Agreed and B gives AgreedToAll, C is closed
        // unasked.
        if (answer == AgreedToAll)
            window->closeAnswer = AgreedToAll;
        else
            answer = window->queryClose(true);
        // Windows closed in earlier rounds of the loop stay closed after a refusal.
        if (answer != NoObjection && answer != Agreed && answer != AgreedToAll) {
            window->closeAnswer = 0;
            return false;
        }
        if (file)
            disconnect(file, &QObject::destroyed, window, &QWidget::close);
        if (answer == NoObjection)
            window->closeAnswer = Agreed;
        window->close();
    }
    return true;
}
