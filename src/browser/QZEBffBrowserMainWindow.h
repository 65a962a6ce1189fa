// The browser's top-level window: File, Edit and View menus around one
// browser editor. Keeps the actions' state in step with the focus editor,
// the open files and the private clipboard, opens dropped files, sets the
// number base of value display and keeps its geometry between runs.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QRect>

class QAction;
class QActionGroup;
class QMenu;
class QZEBffBrowser;
class QZEBffBrowserWidget;
class QZEBffEditor;
class QZEBffFile;

class QZEBffBrowserMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    QZEBffBrowserMainWindow();
    ~QZEBffBrowserMainWindow() override;

    QZEBffBrowser* browser() const { return m_browser; }
    QZEBffBrowserWidget* browserWidget() const;

    void openPath(const QString& path);
    QList<QZEBffFile*> fileNodes() const;
    QZEBffFile* focusFile() const;
    // Closes every file with its questions; false when one stayed open.
    bool closeAllFiles();
    // At most 1024 by 768, centred in the screen's available area.
    static QRect initialGeometry(const QRect& available, int titleBarHeight);
    void initialGeometry();
    void saveDisplaySettings();

    QAction* openAction;
    QAction* closeAction;
    QAction* closeAllAction;
    QAction* saveAction;
    QAction* saveAsAction;
    QAction* saveAllAction;
    QAction* importAction;
    QAction* exportAction;
    QAction* printAction;
    QAction* preferencesAction;
    QAction* messagesAction;
    QAction* quitAction;
    QAction* cutAction;
    QAction* copyAction;
    QAction* pasteAction;
    QAction* growAction;
    QAction* sortAction;
    QAction* fixupAction;
    QAction* nestedTablesAction;
    QAction* textDumpAction;
    QAction* hexAction;
    QAction* decAction;
    QAction* bestFitAction;
    QActionGroup* viewGroup;
    QActionGroup* numberGroup;
    QMenu* fileMenu;
    QMenu* editMenu;
    QMenu* viewMenu;

signals:
    void fileNodesChanged();

public slots:
    void setEditTitle(const QString& title);
    void fileOpen();
    void fileSave();
    void fileSaveAs();
    void fileSaveAll();
    void fileClose();
    void fileCloseAll();
    void fileImport();
    void fileExport();
    void filePrint();
    void filePreferences();
    void fileQuit();
    void editCut();
    void editCopy();
    void editPaste();
    void editGrow();
    void editSort();
    void editFixup();
    void viewAction(QAction* action);
    void viewBack();
    void numbAction(QAction* action);
    void enableDisableActions();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* makeAction(const char* text, const char* shortcut, bool enabled);

    QZEBffBrowser* m_browser = nullptr;
};
