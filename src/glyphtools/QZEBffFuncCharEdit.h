// The glyph editor's edit and navigation commands: undo and redo, delete,
// cut, copy and paste of the outline selection, a new glyph, the previous
// and the next glyph, and a field that shows and takes the glyph index. The
// actions follow the glyph and the clipboard.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QAction;
class QLineEdit;
class QZEBffValidator;

class QZEBffFuncCharEdit : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    QZEBffFuncCharEdit(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr, QObject* parent = nullptr);
    void init();

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void setupWidgets(QMainWindow* window, bool remove) override;

    void updateActions();
    void updateGidEdit();

    // Undo, Redo, Delete, Cut, Copy, Paste, New, Previous, Next.
    enum { Undo, Redo, Delete, Cut, Copy, Paste, New, Previous, Next, ActionCount };
    QAction* actions[ActionCount] = {};
    QLineEdit* gidEdit = nullptr;
    QZEBffValidator* gidValidator = nullptr;

public slots:
    void enableDisablePaste();
    void loadLineEditGID();
};
