// Panel of the Review Changes tool: walk to the previous or next glyph with
// history or edits, undo and redo, revert, clear the history, for one glyph
// or all. Each button follows one bit of the tool's review state.
#pragma once

#include "datatree/QZEBff.h"
#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"

class QPushButton;

class QZEBffReviewWidget : public QZEBGraphicsEditorFunctionWidget, public QZEBff {
    Q_OBJECT
public:
    // Buttons by the bit of the review state that enables them.
    enum Button { Previous, Next, Undo, Redo, Revert, Clear, RevertAll, ClearAll, ButtonCount };

    explicit QZEBffReviewWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    QPushButton* button(Button b) const { return buttons[b]; }

public slots:
    void setUndoText(const QString& text);
    void setRedoText(const QString& text);
    void enableActions(int state) override;

private:
    QPushButton* buttons[ButtonCount] = {};
};
