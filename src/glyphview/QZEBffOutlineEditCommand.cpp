#include "glyphview/QZEBffOutlineEditCommand.h"

#include "glyphview/QZEBffOutline.h"

QZEBffOutlineEditCommand::QZEBffOutlineEditCommand(QZEBffOutline* outline, const QString& text,
                                                   QUndoCommand* parent)
    : QUndoCommand(text, parent), outline_(outline)
{
    if (outline_)
        before_ = snapshot(*outline_);
}

void QZEBffOutlineEditCommand::captureAfter()
{
    if (outline_)
        after_ = snapshot(*outline_);
}

void QZEBffOutlineEditCommand::undo()
{
    if (outline_ && !before_.isEmpty())
        restore(*outline_, before_);
}

void QZEBffOutlineEditCommand::redo()
{
    // The stack calls redo when the command is pushed, after the edit was
    // made: with no "after" snapshot yet there is nothing to put back.
    if (outline_ && !after_.isEmpty())
        restore(*outline_, after_);
}

QByteArray QZEBffOutlineEditCommand::snapshot(const QZEBffOutline& outline)
{
    size_t size = 0;
    outline.serialize(nullptr, &size);
    QByteArray data(qsizetype(size), '\0');
    if (size == 0 || outline.serialize(data.data(), &size) != size_t(data.size()))
        return QByteArray();
    return data;
}

bool QZEBffOutlineEditCommand::restore(QZEBffOutline& outline, const QByteArray& data)
{
    size_t size = size_t(data.size());
    return outline.deserialize(data.constData(), &size) == size_t(data.size());
}
