/*
 * Connects a ground item with its scene for removal and repaint requests; without a scene, both do
 * nothing.
 */
#include "grapheditor/QZEBGraphicsEditorGroundItem.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"

QZEBGraphicsEditorGroundItem::~QZEBGraphicsEditorGroundItem()
{
    if (scene)
        scene->removeGroundItem(this);
}

bool QZEBGraphicsEditorGroundItem::isReady()
{
    return true;
}

void QZEBGraphicsEditorGroundItem::update()
{
    if (scene)
        emit scene->groundChanged(this);
}
