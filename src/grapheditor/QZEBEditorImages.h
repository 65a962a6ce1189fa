// Images of the editor tools: cursors (zoom in and out, rotate) and action
// icons. Where an image is not compiled in, a small drawing of the same
// idea stands in for a cursor, so that the tool's state still shows on the
// view, and an action gets no icon, so that tool bars show its text.
#pragma once

#include <QCursor>
#include <QIcon>

namespace QZEBEditorImages {

QCursor zoomCursor(bool zoomOut);
QCursor rotateCursor();
// The icon of a resource path, or a null icon when there is no such image.
QIcon resourceIcon(const QString& path);

} // namespace QZEBEditorImages
