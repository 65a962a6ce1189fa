// Recording stand-ins for the framework's extension points: a function that
// logs what the scene and views call, an item with a settable rectangle and
// a ground item that paints a filled rectangle and counts its destruction.
#pragma once

#include "grapheditor/QZEBGraphicsEditorFunction.h"
#include "grapheditor/QZEBGraphicsEditorGroundItem.h"
#include "grapheditor/QZEBGraphicsEditorItem.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBGraphicsEditorView.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <ostream>

namespace {

// Logs every call as "name" or "name:detail"; takes the offered events only
// when told to.
class LoggingFunction : public QZEBGraphicsEditorFunction
{
public:
    // The function keeps only the pointer, so the list must outlive it. Several functions can
    // share one list, and the tag tells them apart: with the tag "f" the call "itemChanged" is
    // logged as "f:itemChanged".
    explicit LoggingFunction(QStringList* log, const QString& tag = QString(),
                             QZEBGraphicsEditorScene* scene = nullptr)
        : QZEBGraphicsEditorFunction(scene), log(log), tag(tag)
    {
    }

    // Read afresh at each event, so a test can switch between taking and passing on events midway.
    bool acceptEvents = false;
    int closeReply = 0;
    int undoSteps = 0;
    int redoSteps = 0;
    int undone = 0;
    int redone = 0;
    // Stays at -1 until a mouse press has been measured with the function on a scene.
    double lastPickDistance = -1;
    QGraphicsView* lastView = nullptr;
    QRectF lastChanged;

    // The three set-up hooks come in pairs told apart by the remove flag; separate words in the
    // log let a test check both the order and the balance of installing and removing.
    void setupActionGroup(bool remove) override { note(remove ? "leaveGroups" : "joinGroups"); }
    void updateViewAttributes(QZEBGraphicsEditorView*, bool remove) override
    {
        note(remove ? "viewRemove" : "viewInstall");
    }
    void setupWidgets(QMainWindow*, bool remove) override
    {
        note(remove ? "widgetsRemove" : "widgetsInstall");
    }
    int queryClose(QMainWindow*, bool closingAll) override
    {
        note(closingAll ? "queryCloseAll" : "queryClose");
        return closeReply;
    }
    void itemChanged(QZEBGraphicsEditorItem*, const QRectF& rect) override
    {
        // Only the latest rectangle is kept; the number of changes has to be read from the log.
        lastChanged = rect;
        note("itemChanged");
    }
    void keyPressEvent(QKeyEvent* event) override { take(event, "keyPress"); }
    void keyReleaseEvent(QKeyEvent* event) override { take(event, "keyRelease"); }
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        // The view and the scene length of 10 pixels can be asked only of a scene. Off a scene
        // both fields keep their previous values, and the press is still logged.
        if (QZEBGraphicsEditorScene* own = editorScene()) {
            lastView = own->viewOfEvent(event);
            lastPickDistance = own->pixelsToScene(event, 10);
        }
        take(event, "mousePress");
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override { take(event, "mouseRelease"); }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override { take(event, "mouseMove"); }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override { take(event, "doubleClick"); }

    // Undoing does not lower undoSteps: the answer stays as the test set it, and the calls are
    // counted in undone. Redo works the same way.
    bool canUndo() override { return undoSteps > 0; }
    bool canRedo() override { return redoSteps > 0; }
    void undo() override { ++undone; }
    void redo() override { ++redone; }

private:
    void note(const QString& what) { log->append(tag.isEmpty() ? what : tag + ":" + what); }
    void take(QEvent* event, const char* what)
    {
        // The event is logged whether or not it is taken. The flag is then set explicitly both
        // ways, because a Qt event normally starts out accepted and would otherwise count as
        // taken.
        note(QString::fromLatin1(what));
        if (acceptEvents)
            event->accept();
        else
            event->ignore();
    }

    QStringList* log;
    QString tag;
};

// An editor item whose bounding rectangle the test sets; it takes key and
// mouse events and logs them.
class BoxItem : public QZEBGraphicsEditorItem
{
public:
    explicit BoxItem(const QRectF& rect, QStringList* log = nullptr) : box(rect), log(log)
    {
        // QGraphicsScene sends key events to its focus item, and only an item with this flag can
        // become one.
        setFlag(ItemIsFocusable);
    }
    QRectF box;
    QColor fill = Qt::darkGreen;

    QRectF boundingRect() const override { return box; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(box, fill);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (log)
            log->append("item:keyPress");
        // Accepts with or without a log, so the event counts as handled by the item.
        event->accept();
    }
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (log)
            log->append("item:mousePress");
        event->accept();
    }

private:
    QStringList* log;
};

// Fills a scene rectangle; counts destructions in *deaths.
class FillGround : public QZEBGraphicsEditorGroundItem
{
public:
    // The counter is optional; when given, it must outlive the ground, whose destructor writes to
    // it.
    FillGround(const QRectF& area, QColor colour, int* deaths = nullptr)
        : area(area), colour(colour), deaths(deaths)
    {
    }
    // Counting here lets a test see when its ground is deleted, and that this happens once,
    // without touching the object afterwards.
    ~FillGround() override
    {
        if (deaths)
            ++*deaths;
    }
    void paint(QPainter* painter, const QRectF&, QZEBGraphicsEditorView*) override
    {
        // Fills the whole area and disregards the exposed rectangle, so the result is the same for
        // partial and full repaints; paints counts the calls.
        painter->fillRect(area, colour);
        ++paints;
    }
    QRectF area;
    QColor colour;
    int paints = 0;

private:
    int* deaths;
};

} // namespace

// Readable failure output for the logs.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
