/*
 * Ties the browser window to application-wide events: clipboard changes refresh its actions, and
 * file-open requests from the system or from callers end in its openPath(). The window is owned
 * here and may be missing, so each path tests for it first. The hooks in the middle do nothing
 * until a derived application overrides them.
 */
#include "browser/QZEBffBrowserApplication.h"
#include "browser/QZEBffBrowserMainWindow.h"

#include <QFileOpenEvent>

QZEBffBrowserApplication::QZEBffBrowserApplication(int& argc, char** argv)
    : QZEBApplication(argc, argv)
{
    connect(clipboard(), &QZEBClipboard::clipboardChanged, this,
            &QZEBffBrowserApplication::enableDisableActions);
}

QZEBffBrowserApplication::~QZEBffBrowserApplication()
{
    // The base clears the clipboard after this part is gone.
    disconnect(clipboard(), nullptr, this, nullptr);
    // The window's destructor asks for the application to detach its status bar, so it has to run
    // while the base part still exists.
    delete m_mainWindow;
    m_mainWindow = nullptr;
}

QZEBffBrowserApplication* QZEBffBrowserApplication::instance()
{
    // Null when there is no application object or when it is of another class.
    return qobject_cast<QZEBffBrowserApplication*>(QCoreApplication::instance());
}

bool QZEBffBrowserApplication::isDisplayWidget(QWidget*) { return false; }
QStringList QZEBffBrowserApplication::getOpenFileNames() { return {}; }
QString QZEBffBrowserApplication::getSaveFileName(QZEBffFile*) { return {}; }
QZEBffFile* QZEBffBrowserApplication::createFileNode(const QString&) { return nullptr; }
void QZEBffBrowserApplication::importFile(QZEBffFile*, const QZEBffSelection&) {}
void QZEBffBrowserApplication::exportFile(QZEBffFile*, const QZEBffSelection&) {}
bool QZEBffBrowserApplication::isDisplayEditor(QZEBffEditor*) { return false; }
QByteArray QZEBffBrowserApplication::displayNodePath(QZEBffEditor*) { return {}; }
QWidget* QZEBffBrowserApplication::createDisplay(QZEBffEditor*) { return nullptr; }
void QZEBffBrowserApplication::updateDisplay(QZEBffEditor*) {}
bool QZEBffBrowserApplication::printDisplay(QZEBffEditor*) { return false; }
QZEBffSelection QZEBffBrowserApplication::displaySelection(QZEBffEditor*) { return QZEBffSelection(); }

bool QZEBffBrowserApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const QString path = static_cast<QFileOpenEvent*>(event)->file();
        // A path that is not supported falls through to the base class's handling below.
        if (isSupportedFile(path)) {
            if (m_mainWindow)
                m_mainWindow->openPath(path);
            return true;
        }
    }
    return QZEBApplication::event(event);
}

void QZEBffBrowserApplication::fileOpenPath(const char* path)
{
    // The bytes are read in the system's local 8-bit encoding, not as Latin-1.
    if (m_mainWindow)
        m_mainWindow->openPath(QString::fromLocal8Bit(path));
}

void QZEBffBrowserApplication::enableDisableActions()
{
    if (m_mainWindow)
        m_mainWindow->enableDisableActions();
}
