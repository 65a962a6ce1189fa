/*
 * Limits a tool's dock widget to the left and right dock areas and traces each reported move as
 * eight hexadecimal digits.
 */
#include "grapheditor/QZEBGraphicsEditorDockWidgetBase.h"

#include <cstdio>

QZEBGraphicsEditorDockWidgetBase::QZEBGraphicsEditorDockWidgetBase(const QString& title, QWidget* parent,
                                                                   Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

QZEBGraphicsEditorDockWidgetBase::~QZEBGraphicsEditorDockWidgetBase() = default;

void QZEBGraphicsEditorDockWidgetBase::locationUpdate(Qt::DockWidgetArea area)
{
    std::printf("locationUpdate( %08x )\n", static_cast<unsigned>(area));
    // Output to a pipe or file is buffered; flushing makes each line appear at once.
    std::fflush(stdout);
}
