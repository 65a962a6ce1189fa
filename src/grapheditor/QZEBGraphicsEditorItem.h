// Base of the editor's graphics items. It remembers the bounding rectangle
// it had before a change, so that the change is repainted and reported to
// the scene (and through it to the functions) as one rectangle.
#pragma once

#include <QGraphicsItem>

class QZEBGraphicsEditorItem : public QGraphicsItem
{
public:
    explicit QZEBGraphicsEditorItem(QGraphicsItem* parent = nullptr, QGraphicsScene* scene = nullptr);
    ~QZEBGraphicsEditorItem() override;

    // Before a change of geometry: remember the current bounds.
    virtual bool saveBoundingRect();
    // Repaint old and new bounds; for changes that need only repainting.
    virtual void repaintItem();
    // Repaints part of the item only: rect in item coordinates, widened by
    // margin device pixels in every view for what is drawn around points.
    void repaintItemPart(const QRectF& rect, double margin);
    // Commit a change: report old and new bounds to the editor scene.
    virtual void announceChange();

    // rect grown to cover the whole rectangle of the item's scene, in item
    // coordinates.
    QRectF sceneCoveringRect(const QRectF& rect) const;

    QRectF lastKnownRect() const { return knownRect; }

protected:
    QRectF knownRect;

private:
    QRectF changedRect() const;

    mutable bool coveringScene = false;
};
