/*
 * Only forwards construction to QZEBDisplay; the viewers add the behaviour.
 */
#include "viewers/OTFDisplay.h"

OTFDisplay::OTFDisplay(QWidget* parent, Qt::WindowFlags flags)
    : QZEBDisplay(parent, flags)
{
}

OTFDisplay::~OTFDisplay() = default;
