#include "browser/KestoMainWindow.h"
#include "app/QZEBApplication.h"
#include "app/QZEBSettings.h"

#include <QStatusBar>

KestoMainWindow::KestoMainWindow()
    : QZEBffBrowserMainWindow(nullptr)
{
    // The size of the last session, or a usable one on the first start.
    resize(900, 650);
    QZEBSettings::syncGeometry(QStringLiteral("/browser/geometry"), this, false);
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
