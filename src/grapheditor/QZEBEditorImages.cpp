#include "grapheditor/QZEBEditorImages.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace {

// Side of a drawn stand-in cursor, in pixels.
constexpr int CursorSize = 32;

template <typename Draw>
QCursor cursorFrom(const char* resource, Draw draw)
{
    QPixmap pixmap(QString::fromLatin1(resource));
    if (pixmap.isNull()) {
        pixmap = QPixmap(CursorSize, CursorSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        draw(painter);
    }
    // Hot spot in the middle.
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

} // namespace

QCursor QZEBEditorImages::zoomCursor(bool zoomOut)
{
    return cursorFrom(zoomOut ? ":/zoomout.png" : ":/zoomin.png", [zoomOut](QPainter& painter) {
        painter.drawEllipse(QRectF(4, 4, 18, 18));
        painter.drawLine(QPointF(20, 20), QPointF(29, 29));
        painter.drawLine(QPointF(8, 13), QPointF(18, 13));
        if (!zoomOut)
            painter.drawLine(QPointF(13, 8), QPointF(13, 18));
    });
}

QCursor QZEBEditorImages::rotateCursor()
{
    return cursorFrom(":/rotate.png", [](QPainter& painter) {
        // Three quarters of a circle with an arrow head at its open end.
        painter.drawArc(QRectF(6, 6, 20, 20), 90 * 16, 270 * 16);
        painter.drawLine(QPointF(16, 6), QPointF(21, 2));
        painter.drawLine(QPointF(16, 6), QPointF(21, 10));
    });
}

QIcon QZEBEditorImages::resourceIcon(const QString& path)
{
    // An icon made from a missing file is not null, and a tool button then
    // shows neither picture nor text.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
