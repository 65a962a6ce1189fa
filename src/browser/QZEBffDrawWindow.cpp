/*
 * Asks the application on each call whether this editor shows one of its displays; if not, path
 * and selection come from the dump window. makeWidget takes the application's way only for the
 * EditDisplay kind.
 */
#include "browser/QZEBffDrawWindow.h"

#include "browser/QZEBffBrowserApplication.h"

#include <QWidget>

QZEBffDrawWindow::QZEBffDrawWindow(QZEBffFile* file, const char* path, QObject* parent, const char* objectName)
    : QZEBffDumpWindow(file, path, parent, objectName)
{
}

QZEBffNode* QZEBffDrawWindow::node()
{
    // The base resolves the path this class's nodePath gives.
    return QZEBffDumpWindow::node();
}

// Stores the display's current path first, so that the base answers with it.
QByteArray QZEBffDrawWindow::nodePath()
{
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    if (app && app->isDisplayEditor(this))
        setStoredNodePath(app->displayNodePath(this));
    return QZEBffDumpWindow::nodePath();
}

QZEBffSelection QZEBffDrawWindow::selection()
{
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    if (app && app->isDisplayEditor(this))
        return app->displaySelection(this);
    return QZEBffDumpWindow::selection();
}

void QZEBffDrawWindow::makeWidget()
{
    if (builtKind() != EditDisplay) {
        QZEBffDumpWindow::makeWidget();
        return;
    }
    // Each return below has to pass endWidgetChange to close this bracket.
    beginWidgetChange();
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    if (!app) {
        dropWidget();
        endWidgetChange();
        return;
    }
    // A widget left from another kind is dropped, while an existing display is kept and only
    // updated.
    if (!app->isDisplayEditor(this))
        dropWidget();
    if (!widget()) {
        // The application places and connects its display itself.
        QWidget* display = app->createDisplay(this);
        // createDisplay may have set the pointer already.
        if (display != widget())
            setWidgetPointer(display);
    }
    app->updateDisplay(this);
    endWidgetChange();
}

void QZEBffDrawWindow::print()
{
    // Does not fall back on the base's printing.
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    if (app && app->printDisplay(this))
        return;
    postPathMessage("[ERROR] Don't know how to print node \"%1\".");
}
