// Goes through the glyphs of the window that carry undo or redo history or
// unsaved edits: walks between them, undoes and redoes, reverts and clears
// history for one glyph or all; and asks before a window with history
// closes, since the history goes with it.
#pragma once

#include "glyphtools/QZEBffFuncCharDockTool.h"
#include "glyphtools/QZEBffReviewWidget.h"

class QZEBffFuncCharReview : public QZEBffFuncCharDockTool<QZEBffReviewWidget> {
    Q_OBJECT
public:
    QZEBffFuncCharReview(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                         QObject* parent = nullptr);

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    int queryClose(QMainWindow* window, bool closingAll) override;
    int checkExecutable() override;
    void connectWidget(QZEBffReviewWidget* panel) override;

    QString undoButtonText();
    QString redoButtonText();

signals:
    void undoTextChanged(const QString& text);
    void redoTextChanged(const QString& text);

public slots:
    void loadNextUndoOrRevert();
    void loadPreviousUndoOrRevert();
    void clearUndo();
    void clearUndoAll();
    void revertAll();
};
