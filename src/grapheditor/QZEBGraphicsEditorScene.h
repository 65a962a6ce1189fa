// The scene of every graphics editor. It owns and numbers its functions and
// offers them key and mouse events before its own handling (first acceptor
// wins), paints ground items behind and over the items through its views,
// grows its rectangle with what the items report, and keeps the per-glyph
// undo and redo stores of the glyph tools.
#pragma once

#include "glyphmodel/QZEBGlyphHistoryStore.h"

#include <QGraphicsScene>
#include <QList>

class QAction;
class QGraphicsView;
class QZEBGraphicsEditorFunction;
class QZEBGraphicsEditorGroundItem;
class QZEBGraphicsEditorItem;
class QZEBGraphicsEditorView;

class QZEBGraphicsEditorScene : public QGraphicsScene {
    Q_OBJECT
public:
    using GroundItems = QList<QZEBGraphicsEditorGroundItem*>;

    explicit QZEBGraphicsEditorScene(QObject* parent = nullptr);
    ~QZEBGraphicsEditorScene() override;

    int sceneNumber = 0;

    void addFunction(QZEBGraphicsEditorFunction* function);
    void removeFunction(QZEBGraphicsEditorFunction* function);
    void removeAllFunctions();
    // The registered functions in order of registration.
    QList<QZEBGraphicsEditorFunction*> functions() const;
    int registrations() const { return functionCount; }

    // An item of this scene changed in rect (item coordinates): grow the
    // scene rectangle, repaint, and tell every function.
    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect);
    void notifyItemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect);
    void addItemAndNotify(QZEBGraphicsEditorItem* item);
    // Grows the scene rectangle by rect; it never shrinks.
    virtual void extendSceneRect(const QRectF& rect);

    void addBackgroundItem(QZEBGraphicsEditorGroundItem* item);
    void addForegroundItem(QZEBGraphicsEditorGroundItem* item);
    void removeGroundItem(QZEBGraphicsEditorGroundItem* item);
    void deleteGroundItems(GroundItems& items);
    const GroundItems& background() const { return backgroundItems; }
    const GroundItems& foreground() const { return foregroundItems; }
    void paintGroundItems(const GroundItems& items, QZEBGraphicsEditorView* view, QPainter* painter,
                          const QRectF& exposed);

    // The view whose viewport received the event; null when none of this
    // scene's views did.
    QGraphicsView* viewOfEvent(QGraphicsSceneMouseEvent* event) const;
    // A distance of pixels on the event's view in scene units, so that pick
    // distances stay constant on screen whatever the zoom.
    double pixelsToScene(QGraphicsSceneMouseEvent* event, int pixels) const;

    QZEBGlyphHistoryStore undoStore;
    QZEBGlyphHistoryStore redoStore;

signals:
    void functionChanged(QZEBGraphicsEditorFunction* function, bool removed);
    void groundChanged(QZEBGraphicsEditorGroundItem* item);

public slots:
    void toggleGroupAction(QAction* action);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Offers the event to the functions with the bit; true when one took it.
    template <typename Event, typename Handler>
    bool offerToFunctions(Event* event, int bit, Handler handler);
    void extendSceneRectHere(const QRectF& rect);

    int functionCount = 0;
    GroundItems backgroundItems;
    GroundItems foregroundItems;
};
