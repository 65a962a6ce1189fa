/*
 * Takes the move, press and release events of the mouse by accepting them and doing nothing else;
 * none of the three handlers passes its event on to the base class.
 */
#include "layoutviewer/OTFGPOSDisplay4Function.h"

#include <QGraphicsSceneMouseEvent>

OTFGPOSDisplay4Function::OTFGPOSDisplay4Function(QZEBGraphicsEditorScene* scene)
    : QZEBGraphicsEditorFunction(scene)
{
}

OTFGPOSDisplay4Function::~OTFGPOSDisplay4Function() = default;

void OTFGPOSDisplay4Function::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
}

void OTFGPOSDisplay4Function::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
}

void OTFGPOSDisplay4Function::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
}
