#include "browser/KestoMainWindow.h"
#include "app/QZEBApplication.h"

#include <QStatusBar>

KestoMainWindow::KestoMainWindow()
    : QZEBffBrowserMainWindow(nullptr)
{
    if (QZEBApplication* app = QZEBApplication::instance())
        app->attachStatusBar(statusBar());
}

KestoMainWindow::~KestoMainWindow()
{
    if (QZEBApplication* app = QZEBApplication::instance())
        app->detachStatusBar(statusBar());
}

void KestoMainWindow::makeGlyphViewWindow(QZEBffFile*, const char*)
{
}
