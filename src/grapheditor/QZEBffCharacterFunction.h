// Base of every tool of the glyph editor. It binds a tool to the edited
// glyph item and gives all tools one protocol for changing the outline: begin
// (snapshot for undo), change, end (the item takes the outline, the font
// stores it at once, the glyph's redo history goes). Undo and redo restore
// whole snapshots kept per glyph in the scene's two history stores. It also
// offers the outline clipboard, navigation between the glyphs of the font,
// the selection mode and the mapping and picking for mouse work.
#pragma once

#include "datatree/QZEBff.h"
#include "datatree/zebselection.h"
#include "grapheditor/QZEBGraphicsEditorFunction.h"

#include <QPointF>

class QZEBffCharacterItem;
class QZEBffFont;
class QZEBffOutline;
class QZEBClipboard;
class QZEBGlyphHistoryStore;

class QZEBffCharacterFunction : public QZEBGraphicsEditorFunction, public QZEBff {
    Q_OBJECT
public:
    QZEBffCharacterFunction(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                            QObject* parent = nullptr);
    ~QZEBffCharacterFunction() override;

    QZEBffCharacterItem* glyphItem() const { return item; }

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    bool isModified() override;
    void pushUndo(const QString& text) override;
    void pushRedo(const QString& text) override;
    void undo() override;
    void redo() override;
    bool canUndo() override;
    bool canRedo() override;
    void dropUndo(bool all) override;
    QString undoText(const QString& format) override;
    QString redoText(const QString& format) override;
    // The tool's own change of the outline: the changed outline (the same
    // object or a new one for the item to take) or null when it fails.
    virtual QZEBffOutline* editOutline(QZEBffOutline* outline);

    void dropRedo(bool all);

    // Begins an edit: the outline to change, or null (then no end follows).
    // A non-empty text records an undo step.
    QZEBffOutline* beginEditOutline(const QString& text);
    // The same for an edit that keeps the glyph's bounds until the caller
    // says otherwise (saveBoundingRect before a change of them): the glyph
    // is not repainted whole on opening it.
    QZEBffOutline* beginEditOutlineInPlace(const QString& text);
    // Ends an edit begun with an outline: the result, or null to withdraw.
    void endEditOutline(QZEBffOutline* outline);
    void changePointLabelAt(const QPointF& scenePosition);
    void insertPointAt(const QPointF& scenePosition);

    void loadAdjacentCharacter(bool backward);
    void loadCharacter(unsigned glyph);

    int outlineSelectionMode();
    bool setOutlineSelectionMode(int mode, bool inItemChange);
    bool limitSelectionMode(int min, int max);
    bool selectionModeIn(int min, int max, bool needSelection);

    QPointF sceneToOutline(const QPointF& scenePoint);
    QPointF outlinePointToScene(int index, bool* ok);
    int pointAt(QGraphicsSceneMouseEvent* event, int pixels);
    QZEBffOutline* pickAt(QGraphicsSceneMouseEvent* event, zebselection<unsigned long>& selection, int pixels);
    QZEBffOutline* pickPointsAt(QGraphicsSceneMouseEvent* event, zebselection<unsigned long>& selection,
                                int pixels);

    // The clipboard the outline is copied to and pasted from (the
    // program's, or a process-wide one without the program's application).
    static QZEBClipboard* outlineClipboard();

    // The undo text of the tool's own edit (executeEditOutline); empty
    // records no step.
    QString editUndoText;

signals:
    void characterChanged(QZEBffCharacterItem* item);

public slots:
    void executeEditOutline();
    void loadNextCharacter();
    void loadPreviousCharacter();
    void copyToClipboard();
    void pasteFromClipboard();
    void removeSelected();
    void cutSelected();
    void revertCharacter();
    void loadNewCharacter();
    void selectAllPoints();

protected:
    // The glyph's outline when the glyph is shown, else null.
    QZEBffOutline* currentOutline();
    QZEBffFont* glyphFont();

private:
    QZEBGlyphHistoryStore* store(bool redoStore);
    QString stepText(bool redoStore, const QString& format);
    // One undo (false) or redo (true) step of the current glyph.
    void step(bool redoStore);
    void showGlyph(unsigned glyphId);
    double toleranceOf(QGraphicsSceneMouseEvent* event, int pixels);

    QZEBffCharacterItem* const item;
    bool undoPushed = false;
};
