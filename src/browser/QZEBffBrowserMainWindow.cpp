#include "browser/QZEBffBrowserMainWindow.h"
#include "browser/QZEBffBrowserApplication.h"
#include "browser/QZEBffEditor.h"
#include "app/QZEBDialogs.h"
#include "app/QZEBSettings.h"
#include "app/postMessage.h"
#include "datatree/QZEBffFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QListWidget>

QZEBffBrowserMainWindow::QZEBffBrowserMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_fileList(new QListWidget(this))
{
    setCentralWidget(m_fileList);
    if (QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance())
        connect(this, &QZEBffBrowserMainWindow::fileNodesChanged, app,
                &QZEBffBrowserApplication::fileNodesChanged);
}

QZEBffBrowserMainWindow::~QZEBffBrowserMainWindow()
{
    const QList<QZEBffFile*> files = std::exchange(m_files, {});
    qDeleteAll(files);
}

QZEBffFile* QZEBffBrowserMainWindow::fileOfPath(const QString& path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (QZEBffFile* file : m_files)
        if (file->filePath == absolute)
            return file;
    return nullptr;
}

void QZEBffBrowserMainWindow::openPath(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (fileOfPath(absolute))
        return; // a file is never opened twice
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    QZEBffFile* file = app ? app->createFileNode(absolute) : nullptr;
    if (!file)
        return;
    if (!(file->access() & QZEBffNode::AccessWrite)) {
        QZEBMessageBoxRequest box;
        box.icon = QMessageBox::Warning;
        box.title = tr("Read Only Warning");
        box.text = tr("File \"%1\" is read only. Any changes will be discarded on close.")
                       .arg(file->filePath);
        box.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        box.defaultButton = QMessageBox::Cancel;
        if (QZEBDialogs::messageBox(box) == QMessageBox::Cancel) {
            postMessage(tr("[NOTE] Open file without write permission canceled by user."), true);
            delete file;
            return;
        }
    }
    if (app)
        connect(file, &QZEBffFile::changedFlagChanged, app,
                &QZEBffBrowserApplication::enableDisableActions);
    m_files << file;
    m_fileList->addItem(file->filePath);
    emit fileNodesChanged();
}

void QZEBffBrowserMainWindow::closeFile(QZEBffFile* file)
{
    const int index = int(m_files.indexOf(file));
    if (index < 0)
        return;
    m_files.removeAt(index);
    delete m_fileList->takeItem(index);
    delete file;
    emit fileNodesChanged();
}

bool QZEBffBrowserMainWindow::closeAllFiles()
{
    while (!m_files.isEmpty())
        closeFile(m_files.last());
    return true;
}

void QZEBffBrowserMainWindow::enableDisableActions()
{
}

void QZEBffBrowserMainWindow::numbAction(QAction* action)
{
    if (!action)
        return;
    const QString text = action->text();
    int base = 0;
    if (text == tr("&dec") && QZEBff::numberBase != 1)
        base = 1;
    else if (text == tr("&hex") && QZEBff::numberBase != 2)
        base = 2;
    if (QZEBff::numberBase != base) {
        QZEBff::numberBase = base;
        QZEBff::numberBaseChanged = true;
    }
    if (m_currentEditor)
        m_currentEditor->makeWidget();
}

void QZEBffBrowserMainWindow::closeEvent(QCloseEvent* event)
{
    if (!closeAllFiles()) {
        postMessage(tr("[NOTE] Close all canceled by user."), true);
        event->ignore();
        return;
    }
    QZEBSettings::syncGeometry(QStringLiteral("/browser/geometry"), this, true);
    event->accept();
}
