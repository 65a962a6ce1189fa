// The main window of a graphics editor: it shows one scene, lets each of the
// scene's functions install its menus, tool bars, labels and docks, asks the
// functions before it closes, and keeps its geometry and window state.
#pragma once

#include <QMainWindow>
#include <QPointer>

class QZEBGraphicsEditorFunction;
class QZEBGraphicsEditorScene;

class QZEBGraphicsEditorMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Close answers of the functions (QMessageBox's button values).
    static constexpr int NoObjection = 0;
    static constexpr int Agreed = 0x4000;
    static constexpr int AgreedToAll = 0x8000;

    explicit QZEBGraphicsEditorMainWindow(QZEBGraphicsEditorScene* scene, QWidget* parent = nullptr,
                                          Qt::WindowFlags flags = {});
    ~QZEBGraphicsEditorMainWindow() override;

    QZEBGraphicsEditorScene* scene() const { return editorScene; }
    // Takes the functions' elements of the old scene out of the window, then
    // has the new scene's functions install theirs.
    void setEditorScene(QZEBGraphicsEditorScene* scene);
    static void setupFunctionWidgets(QZEBGraphicsEditorScene* scene, QZEBGraphicsEditorMainWindow* window,
                                     bool remove);
    virtual void readWriteSettings(bool write);
    // Asks the functions (closingAll: all editor windows of a font close).
    int queryClose(bool closingAll);
    static int askFunctionsToClose(QZEBGraphicsEditorScene* scene, QMainWindow* window, bool closingAll);

    // The functions' last answer; an answer set before close() lets the
    // window close without asking.
    int closeAnswer = 0;

public slots:
    void updateFunctionWidgets(QZEBGraphicsEditorFunction* function, bool remove);
    void readSettings();
    void writeSettings();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Guarded: a scene that dies before the window must not be asked.
    QPointer<QZEBGraphicsEditorScene> editorScene;
};
