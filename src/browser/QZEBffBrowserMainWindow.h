// The browser main window, reduced to what the application frame needs: it
// opens font files through the application's file-node factory, owns the
// opened file nodes and lists them, closes them all when it closes, and
// switches the number base.
#pragma once

#include <QList>
#include <QMainWindow>

class QAction;
class QListWidget;
class QZEBffEditor;
class QZEBffFile;

class QZEBffBrowserMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit QZEBffBrowserMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffBrowserMainWindow() override;

    // Opens the file; failures are reported by the file-node factory.
    void openPath(const QString& path);

    const QList<QZEBffFile*>& fileNodes() const { return m_files; }
    QZEBffFile* fileOfPath(const QString& path) const;

    // The editor that has the focus; null while no editor exists.
    QZEBffEditor* currentEditor() const { return m_currentEditor; }
    void setCurrentEditor(QZEBffEditor* editor) { m_currentEditor = editor; }

    // Closes every file; false when the user kept one.
    bool closeAllFiles();

signals:
    void fileNodesChanged();

public slots:
    void enableDisableActions();
    void numbAction(QAction* action);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void closeFile(QZEBffFile* file);

    QList<QZEBffFile*> m_files;
    QListWidget* m_fileList = nullptr;
    QZEBffEditor* m_currentEditor = nullptr;
};
