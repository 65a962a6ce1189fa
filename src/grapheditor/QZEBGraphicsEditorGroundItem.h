// Base of the painters that views draw behind or over a scene's items
// (scene rectangle, grid, cross hairs). Not a graphics item: the scene keeps
// them in two lists and its views call them while drawing.
#pragma once

#include <QRectF>

class QPainter;
class QZEBGraphicsEditorScene;
class QZEBGraphicsEditorView;

class QZEBGraphicsEditorGroundItem
{
public:
    QZEBGraphicsEditorGroundItem() = default;
    // Leaves the scene's lists, so that a view never paints a dead item.
    virtual ~QZEBGraphicsEditorGroundItem();
    QZEBGraphicsEditorGroundItem(const QZEBGraphicsEditorGroundItem&) = delete;
    QZEBGraphicsEditorGroundItem& operator=(const QZEBGraphicsEditorGroundItem&) = delete;

    virtual bool isReady();
    // Asks the views of the item's scene to repaint.
    virtual void update();
    virtual void paint(QPainter* painter, const QRectF& exposed, QZEBGraphicsEditorView* view) = 0;

    QZEBGraphicsEditorScene* editorScene() const { return scene; }

    bool visible = true;

private:
    friend class QZEBGraphicsEditorScene;
    QZEBGraphicsEditorScene* scene = nullptr;
};
