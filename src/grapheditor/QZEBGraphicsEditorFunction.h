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
#include <QStringList>

class QAction;
class QGraphicsSceneMouseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;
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

    // How createAction sets up an action.
    enum ActionFlag {
        ActionCheckable = 0x1,   // slot connected to toggled(bool), not triggered(bool)
        ActionChecked = 0x2,
        ActionDisabled = 0x4,
    };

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

    // Controls in the windows of the scene, found by the name "text.S.N"
    // (S the scene number, N this function's number, or 0 for the menus and
    // tool bars all functions share) before anything is made, so that
    // setupWidgets can run again and again; remove takes them out again.
    QString elementName(const QString& text, bool shared) const;
    QLabel* findOrCreateLabel(QMainWindow* window, const QString& name, const char* signal, bool visible,
                              bool remove);
    QLineEdit* findOrCreateLineEdit(QToolBar* toolBar, const QString& name, bool remove);
    QToolBar* findToolBar(QMainWindow* window, const QString& title) const;
    QToolBar* createToolBar(QMainWindow* window, const QString& title, bool remove);
    QToolBar* findOrCreateToolBar(QMainWindow* window, const QString& title, bool findOnly);
    QMenu* findMenu(QMainWindow* window, const QStringList& path) const;
    QMenu* createMenu(QMainWindow* window, const QStringList& path, bool remove);
    QMenu* findOrCreateMenu(QMainWindow* window, const QStringList& path, bool findOnly);
    static bool isMenuEmpty(QMenu* menu);
    static bool isToolBarEmpty(QToolBar* toolBar);
    static QToolBar* deleteToolBarIfEmpty(QToolBar* toolBar);
    static QMenu* deleteMenusIfEmpty(QMenu* menu);
    QAction* createAction(QObject* parent, const QString& text, const char* slot, int flags, bool remove,
                          bool counted);
    void insertOrRemoveAction(QWidget* widget, QAction* action, bool remove);
    void addActionToToolBar(QToolBar* toolBar, QAction* action, bool remove);
    void addActionToMenu(QMenu* menu, QAction* action, bool remove);
    // Deletes the action unless a menu or tool bar (or its creation) still
    // holds it; the action, or null once deleted.
    QAction* releaseAction(QAction* action);
    void joinActionGroup(QAction* action, const QString& groupName, bool remove);
    int actionReferenceCount(QAction* action) const { return actionReferences.value(action, 0); }

    // Descendants of a fresh menu and tool bar, recorded once per process
    // (-1 until then: nothing counts as empty before).
    static int emptyMenuChildCount;
    static int emptyToolBarChildCount;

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
    // Cuts the connections between this function and a control of its own
    // before it is connected again.
    void disconnectElement(QObject* element);

    QZEBGraphicsEditorScene* scene = nullptr;
    int number = 0;
    int attributes = 0;

protected:
    // How many menus and tool bars hold each action of this function.
    QMap<QAction*, int> actionReferences;
};
