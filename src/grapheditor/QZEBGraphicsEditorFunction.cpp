#include "grapheditor/QZEBGraphicsEditorFunction.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QRegularExpression>

QZEBGraphicsEditorFunction::QZEBGraphicsEditorFunction(QZEBGraphicsEditorScene* scene)
    : QObject(nullptr)
{
    if (scene)
        scene->addFunction(this);
}

QZEBGraphicsEditorFunction::~QZEBGraphicsEditorFunction() = default;

bool QZEBGraphicsEditorFunction::setAttributes(int bits)
{
    if (attributes == bits)
        return false;
    attributes = bits;
    return true;
}

bool QZEBGraphicsEditorFunction::setAttribute(bool on, int bits)
{
    return setAttributes(on ? (attributes | bits) : (attributes & ~bits));
}

void QZEBGraphicsEditorFunction::itemChanged(QZEBGraphicsEditorItem*, const QRectF&) {}
void QZEBGraphicsEditorFunction::setupActionGroup(bool) {}
void QZEBGraphicsEditorFunction::updateViewAttributes(QZEBGraphicsEditorView*, bool) {}
void QZEBGraphicsEditorFunction::setupWidgets(QMainWindow*, bool) {}

// An offered event that a function does not handle itself is still taken, so
// that functions registered later do not see it.
void QZEBGraphicsEditorFunction::keyPressEvent(QKeyEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QZEBGraphicsEditorFunction::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

int QZEBGraphicsEditorFunction::queryClose(QMainWindow*, bool) { return 0; }
void QZEBGraphicsEditorFunction::readWriteSettings(bool) {}
int QZEBGraphicsEditorFunction::executable() { return -1; }
bool QZEBGraphicsEditorFunction::isModified() { return false; }
void QZEBGraphicsEditorFunction::pushUndo(const QString&) {}
void QZEBGraphicsEditorFunction::pushRedo(const QString&) {}
void QZEBGraphicsEditorFunction::undo() {}
void QZEBGraphicsEditorFunction::redo() {}
bool QZEBGraphicsEditorFunction::canUndo() { return false; }
bool QZEBGraphicsEditorFunction::canRedo() { return false; }
void QZEBGraphicsEditorFunction::dropUndo(bool) {}

QString QZEBGraphicsEditorFunction::fillStepText(const QString& format, const QString& text)
{
    // QString::arg complains about a format without placeholder; such a
    // format is its own menu text.
    static const QRegularExpression placeholder(QStringLiteral("%[0-9]"));
    if (!format.contains(placeholder))
        return format.trimmed();
    return format.arg(text).trimmed();
}

QString QZEBGraphicsEditorFunction::undoText(const QString& format)
{
    return fillStepText(format, QString());
}

QString QZEBGraphicsEditorFunction::redoText(const QString& format)
{
    return fillStepText(format, QString());
}

void QZEBGraphicsEditorFunction::undoChanges()
{
    if (canUndo())
        undo();
}

void QZEBGraphicsEditorFunction::redoChanges()
{
    if (canRedo())
        redo();
}

void QZEBGraphicsEditorFunction::readSettings() { readWriteSettings(false); }
void QZEBGraphicsEditorFunction::writeSettings() { readWriteSettings(true); }
