/*
 * Fills the exposed area first and lays the white scene rectangle over it; the painter's state is
 * saved and restored because the scene's other ground items share it.
 */
#include "grapheditor/QZEBSceneRectDisplay.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"

#include <QPainter>

void QZEBSceneRectDisplay::paint(QPainter* painter, const QRectF& exposed, QZEBGraphicsEditorView*)
{
    QZEBGraphicsEditorScene* scene = editorScene();
    if (!painter || !scene)
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(Qt::blue).lighter(GroundLightness));
    painter->drawRect(exposed);
    painter->setBrush(QColor(Qt::white));
    painter->drawRect(scene->sceneRect());
    painter->restore();
}
