// Base of the glyph tools that one checkable action switches on and off:
// the action sits in a menu, a tool bar and a scene-wide action group (so at
// most one tool of the group is on); switching on moves the outline's
// selection mode into the tool's range, and a glyph change that leaves the
// range switches the tool off again. While on, the tool re-announces after
// every glyph change whether it can run, and may show a panel.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

#include <QIcon>
#include <QStringList>

class QAction;
class QDockWidget;
class QMainWindow;

class QZEBffFuncCharSimpleTool : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    // The names the switchable outline tools share.
    static const char* const transformationGroupName;   // "Transformation Actions"
    static const char* const characterToolBarName;      // "Character"
    static const char* const transformationMenuTitle;   // "&Transformation", context "FN"

    QZEBffFuncCharSimpleTool(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                             QObject* parent = nullptr);
    ~QZEBffFuncCharSimpleTool() override;

    // Completes the construction; an empty text makes a tool without action.
    void init(const QString& text, const QIcon& icon, const QStringList& menuPath, const QString& toolBarName,
              const QString& actionGroupName, int minSelectionMode, int maxSelectionMode);
    // init as the outline tools call it: text in the context "FN", the menu
    // "&Transformation", the tool bar "Character" and their action group.
    void initOutlineTool(const char* text, const char* iconPath, int minSelectionMode, int maxSelectionMode);

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void setupActionGroup(bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    int executable() override;

    // The tool's own test: 0 cannot run, other values can.
    virtual int checkExecutable();
    // The tool's panel, made while the action is checked and not removing,
    // deleted otherwise; null without one.
    virtual QDockWidget* setupDockWidget(QMainWindow* window, bool remove);

    QAction* action = nullptr;
    QStringList menuPath;
    QString toolBarName;
    QString title;
    QString actionGroupName;
    int minSelectionMode = 0;
    int maxSelectionMode = 4;

public slots:
    void activateFunction(bool on);

protected:
    // Asks the windows of the scene to set the tool's widgets up again.
    void announceFunctionChange();
};
