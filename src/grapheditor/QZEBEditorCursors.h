// Cursors of the editor tools that come from images (zoom in and out,
// rotate). Where an image is not compiled in, a small drawing of the same
// idea stands in, so that the tool's state still shows on the view.
#pragma once

#include <QCursor>

namespace QZEBEditorCursors {

QCursor zoomCursor(bool zoomOut);
QCursor rotateCursor();

} // namespace QZEBEditorCursors
