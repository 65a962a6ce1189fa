// Base of every tool of a graphics editor (a "function"). The scene it is
// registered with offers it key and mouse events chosen by its attribute
// bits, tells it about changed items, and every view and main window of the
// scene lets it adapt the view and install its controls. The base class
// accepts every event offered, has no objection to closing and keeps no undo
// history; the glyph tools fill in the undo and redo interface.
#pragma once

#include <QMap>
#include <QObject>
#include <QRectF>
#include <QString>

class QAction;
class QGraphicsSceneMouseEvent;
class QKeyEvent;
class QMainWindow;
class QZEBGraphicsEditorItem;
class QZEBGraphicsEditorScene;
class QZEBGraphicsEditorView;

class QZEBGraphicsEditorFunction : public QObject {
    Q_OBJECT
public:
    // Which scene events the function is offered.
    enum EventAttribute {
        MouseDoubleClickAttribute = 0x01,
        MouseMoveAttribute = 0x02,
        MousePressAttribute = 0x04,
        MouseReleaseAttribute = 0x08,
        KeyPressAttribute = 0x10,
        KeyReleaseAttribute = 0x20,
    };
    // The set an active mouse tool usually switches on.
    static constexpr int AllMouseAttributes = MouseDoubleClickAttribute | MouseMoveAttribute
                                              | MousePressAttribute | MouseReleaseAttribute;

    // Registers with the scene when one is given.
    explicit QZEBGraphicsEditorFunction(QZEBGraphicsEditorScene* scene = nullptr);
    ~QZEBGraphicsEditorFunction() override;

    QZEBGraphicsEditorScene* editorScene() const { return scene; }
    int functionNumber() const { return number; }
    int eventAttributes() const { return attributes; }

    // Replace, or switch on or off, the event attribute bits; true when the
    // set changed. Nobody is told: the function emits its scene's
    // functionChanged itself when views or windows must follow.
    bool setAttributes(int bits);
    bool setAttribute(bool on, int bits);

    virtual void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect);
    virtual void setupActionGroup(bool remove);
    virtual void updateViewAttributes(QZEBGraphicsEditorView* view, bool remove);
    virtual void setupWidgets(QMainWindow* window, bool remove);
    virtual void keyPressEvent(QKeyEvent* event);
    virtual void keyReleaseEvent(QKeyEvent* event);
    virtual void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event);
    virtual void mouseMoveEvent(QGraphicsSceneMouseEvent* event);
    virtual void mousePressEvent(QGraphicsSceneMouseEvent* event);
    virtual void mouseReleaseEvent(QGraphicsSceneMouseEvent* event);
    // 0 no objection, 0x4000 agreed, 0x8000 agreed and stop asking, any
    // other value refuses (the values of QMessageBox's buttons).
    virtual int queryClose(QMainWindow* window, bool closingAll);
    virtual void readWriteSettings(bool write);
    // 0: cannot run now; any other value: can.
    virtual int executable();
    virtual bool isModified();
    virtual void pushUndo(const QString& text);
    virtual void pushRedo(const QString& text);
    virtual void undo();
    virtual void redo();
    virtual bool canUndo();
    virtual bool canRedo();
    virtual void dropUndo(bool all);
    // Menu text of the next step: format with its lowest placeholder
    // replaced by the step's text.
    virtual QString undoText(const QString& format);
    virtual QString redoText(const QString& format);

signals:
    void executableChanged(int executable);

public slots:
    void undoChanges();
    void redoChanges();
    void readSettings();
    void writeSettings();

protected:
    // Format with its lowest placeholder filled by text and trimmed.
    static QString fillStepText(const QString& format, const QString& text);

private:
    friend class QZEBGraphicsEditorScene;

    QZEBGraphicsEditorScene* scene = nullptr;
    int number = 0;
    int attributes = 0;

protected:
    // How many menus and tool bars hold each action of this function.
    QMap<QAction*, int> actionReferences;
};
