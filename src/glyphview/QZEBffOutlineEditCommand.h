// One undoable edit of an outline: the outline's serialised form (points,
// metrics, selection) before and after the edit. Undo and redo put back the
// whole snapshot, as the glyph histories do, rather than replaying the edit.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUndoCommand>

class QZEBffOutline;

class QZEBffOutlineEditCommand : public QUndoCommand
{
public:
    // Takes the "before" snapshot; the outline must outlive the command.
    QZEBffOutlineEditCommand(QZEBffOutline* outline, const QString& text, QUndoCommand* parent = nullptr);

    // Takes the "after" snapshot once the edit is done.
    void captureAfter();
    // False when the snapshot could not be taken (the command then changes
    // nothing on undo or redo).
    bool isValid() const { return !before_.isEmpty(); }

    void undo() override;
    void redo() override;

    static QByteArray snapshot(const QZEBffOutline& outline);
    static bool restore(QZEBffOutline& outline, const QByteArray& data);

private:
    QZEBffOutline* outline_;
    QByteArray before_;
    QByteArray after_;
};
