// Application class of the data-tree browser: owns the browser main window
// and declares the hooks through which the browser asks the concrete
// application about files and application-made displays. Every default is
// inert (false, null, empty, nothing).
#pragma once

#include "app/QZEBApplication.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffSelection.h"

#include <QByteArray>
#include <QStringList>

class QZEBffBrowserMainWindow;
class QZEBffEditor;
class QZEBffFile;

class QZEBffBrowserApplication : public QZEBApplication, public QZEBff
{
    Q_OBJECT

public:
    QZEBffBrowserApplication(int& argc, char** argv);
    ~QZEBffBrowserApplication() override;

    static QZEBffBrowserApplication* instance();

    QZEBffBrowserMainWindow* mainWindow() const { return m_mainWindow; }
    // Takes ownership of the window.
    void setMainWindow(QZEBffBrowserMainWindow* window) { m_mainWindow = window; }

    virtual bool isDisplayWidget(QWidget* widget);
    virtual QStringList getOpenFileNames();
    virtual QString getSaveFileName(QZEBffFile* file);
    virtual QZEBffFile* createFileNode(const QString& path);
    virtual void importFile(QZEBffFile* file, const QZEBffSelection& selection);
    virtual void exportFile(QZEBffFile* file, const QZEBffSelection& selection);
    virtual bool isDisplayEditor(QZEBffEditor* editor);
    virtual QByteArray displayNodePath(QZEBffEditor* editor);
    virtual QWidget* createDisplay(QZEBffEditor* editor);
    virtual void updateDisplay(QZEBffEditor* editor);
    virtual bool printDisplay(QZEBffEditor* editor);
    virtual QZEBffSelection displaySelection(QZEBffEditor* editor);

    bool event(QEvent* event) override;

signals:
    void fileNodesChanged();

public slots:
    void fileOpenPath(const char* path);
    void enableDisableActions();

private:
    QZEBffBrowserMainWindow* m_mainWindow = nullptr;
};
