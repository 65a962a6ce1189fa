/*
 * Passes a save or restore request on to all nested displays, and triggers a save when the window
 * loses activation.
 */
#include "app/QZEBDisplay.h"

#include <QEvent>

QZEBDisplay::QZEBDisplay(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

QZEBDisplay::~QZEBDisplay() = default;

void QZEBDisplay::syncSettings(bool save)
{
    // A copy of the list: a display's sync may create or delete widgets.
    const QList<QZEBDisplay*> displays = findChildren<QZEBDisplay*>();
    for (QZEBDisplay* display : displays)
        display->syncSettings(save);
}

void QZEBDisplay::readSettings()
{
    syncSettings(false);
}

void QZEBDisplay::writeSettings()
{
    syncSettings(true);
}

void QZEBDisplay::changeEvent(QEvent* event)
{
    // ActivationChange arrives on gaining activation as well as losing it; the second test lets
    // only the loss save.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        syncSettings(true);
    QWidget::changeEvent(event);
}
