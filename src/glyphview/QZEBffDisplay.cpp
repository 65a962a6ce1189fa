/*
 * Builds a plain base window whose watchFormat does nothing unless overridden.
 */
#include "glyphview/QZEBffDisplay.h"

QZEBffDisplay::QZEBffDisplay(QWidget* parent, Qt::WindowFlags flags)
    : QZEBDisplay(parent, flags)
{
}

QZEBffDisplay::~QZEBffDisplay() = default;

void QZEBffDisplay::watchFormat() {}
