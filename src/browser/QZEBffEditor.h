// An editor is a controller, not a widget: it shows one node of one open file
// in a widget it builds itself (the edit type chooses which), places that
// widget into a parent widget, titles, shows and hides it, follows the
// keyboard focus and passes the Edit menu's commands on to the file node with
// its current selection. The class-wide focus editor is the one the main
// window's actions act on.
#pragma once

#include "browser/QZEBffEditorInterface.h"
#include "datatree/QZEBffSelection.h"

#include <QByteArray>
#include <QString>

class QRect;
class QWidget;
class QZEBffFile;
class QZEBffNode;

class QZEBffEditor : public QZEBffEditorInterface
{
    Q_OBJECT

public:
    // Any int is a type: 5 and 6 are tool types without a widget of their
    // own, so the enum has a fixed underlying type.
    enum EditType : int {
        EditNone = 0,
        EditTables = 1,
        EditNestedTables = 2,
        EditTextDump = 3,
        EditDisplay = 4,
    };
    Q_ENUM(EditType)

    // setParentWidget modes: place the widget into the parent, into the
    // layout of a main window's central widget, or leave it where it is.
    static constexpr int PlaceInParent = 0;
    static constexpr int PlaceInCentralWidget = 1;
    static constexpr int PlaceNowhere = 2;

    QZEBffEditor(QZEBffFile* file, const char* path, QObject* parent = nullptr, const char* objectName = nullptr);
    ~QZEBffEditor() override;

    // The editor that last gained the keyboard focus; null when none.
    static QZEBffEditor* focusEditor;

    virtual QZEBffNode* node();
    virtual QByteArray nodePath();
    virtual QZEBffFile* file();
    virtual EditType editType();
    virtual QWidget* widget();
    virtual QWidget* parentWidget();
    virtual QZEBffSelection selection();
    virtual bool hasFocus();
    virtual QString editTitle();
    virtual void setParentWidget(QWidget* parent, int mode = PlaceInParent);
    virtual void placeWidget(QWidget* parent, QWidget* widget);
    virtual bool isToolType();
    virtual bool isDisplayWidget();

    void dropWidget();
    void beginWidgetChange();
    void endWidgetChange();

signals:
    void widgetChanged(QWidget* widget);
    void editTitleChanged(QString title);

public slots:
    virtual void show();
    virtual void hide();
    virtual void setFocus();
    virtual void clearFocus();
    virtual void setGeometry(const QRect& rect);
    virtual void setEditTitle(const QString& title);
    virtual void setEditType(EditType type);
    virtual void makeWidget();
    virtual void updateFocus(bool focus);
    virtual void updateEditTitle();
    virtual void setNoSelection();
    virtual void setNodeSelected(const char* path);
    virtual void forgetWidget();
    virtual void forgetParent();
    virtual void importFile();
    virtual void exportFile();
    virtual void print();
    virtual void copy();
    virtual void cut();
    virtual void paste();
    virtual void create();
    virtual void fixup(int level);

protected:
    // The widget class the chain is to build: the edit type, or 1 once the
    // chain fell through to tables.
    int builtKind() const { return m_builtKind; }
    void setBuiltKind(int kind) { m_builtKind = kind; }
    // Makes widget the editor's widget without the change steps; the chain
    // runs them around it.
    void setWidgetPointer(QWidget* widget) { m_widget = widget; }
    void setStoredNodePath(const QByteArray& path) { m_nodePath = path; }
    // Records the edit type without building (an editor that passes the
    // type on to editors of its own).
    void setStoredEditType(EditType type) { m_editType = type; }
    bool isVisibleFlag() const { return m_visible; }
    // The message with the editor's node path, translated in the context of
    // QZEBffEditor.
    void postPathMessage(const char* text);

private:
    void watchWidget(bool on);

    QWidget* m_parentWidget = nullptr;
    QWidget* m_widget = nullptr;
    QWidget* m_previousWidget = nullptr;
    bool m_previousDropped = false;
    QByteArray m_nodePath;
    QZEBffFile* m_file;
    EditType m_editType = EditNone;
    int m_builtKind = 0;
    bool m_visible = false;
};
