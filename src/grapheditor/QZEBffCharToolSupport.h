// Operations several glyph editor tools share, kept apart from the tools so
// that each tool class only wires its own actions to them: the Edit tool's
// action refresh, the placement of a background glyph, the review walk over
// glyphs with history or unsaved changes, the selection-mode check marks,
// and the scale and rotate matrices about the selection centre.
#pragma once

#include "grapheditor/QZEBMatrix.h"

#include <QList>

class QAction;
class QZEBAffineTemplate;
class QZEBffCharacter;
class QZEBffCharacterFunction;
class QZEBffCharacterItem;

class QZEBffCharToolSupport
{
public:
    // Review state bits: which review panel controls have something to do.
    enum ReviewBit {
        ReviewPrevious = 0x01,
        ReviewNext = 0x02,
        ReviewUndo = 0x04,
        ReviewRedo = 0x08,
        ReviewRevert = 0x10,
        ReviewClearUndo = 0x20,
        ReviewRevertAll = 0x40,
        ReviewClearAll = 0x80,
    };

    // Background alignments: side bearings left or right, minimum or
    // maximum x, horizontal centres.
    enum BackgroundPosition {
        MatchLeftSideBearings = 0,
        MatchRightSideBearings = 1,
        MatchMinimumX = 2,
        MatchMaximumX = 3,
        MatchCenters = 4,
    };

    // --- Edit tool
    // Undo and Redo read "Undo <step>" and "Redo <step>" and are enabled as
    // the glyph can be undone or redone.
    static void updateUndoRedoTexts(QZEBffCharacterFunction* tool, QAction* undoAction, QAction* redoAction);
    // Delete, Cut and Copy are enabled while the shown glyph's outline has a
    // selection, in any selection mode.
    static void updateSelectionActions(QZEBffCharacterFunction* tool, QAction* deleteAction, QAction* cutAction,
                                       QAction* copyAction);

    // --- Background tool
    // The glyph's advance in device units; 0 for a zero unit along x.
    static double deviceAdvance(const QZEBffCharacter& glyph);
    // How far right of the edited glyph the background glyph goes.
    static double backgroundOffset(const QZEBffCharacter& edited, const QZEBffCharacter& background, int mode);
    // Moves the background item beside the edited one; nothing without one
    // of them.
    static void placeBackgroundCharacter(QZEBffCharacterItem* edited, QZEBffCharacterItem* background, int mode);

    // --- Review tool
    // The nearest glyph after start (before it when backward) with a key in
    // either history store or unsaved changes in the font; -1 for none.
    static int findReviewGlyph(QZEBffCharacterFunction* tool, unsigned start, bool backward, bool* hasUndo = nullptr,
                               bool* hasRedo = nullptr, bool* modified = nullptr);
    static int reviewState(QZEBffCharacterFunction* tool);
    // Loads the glyph the walk finds from the shown one; its index or -1.
    static int loadReviewGlyph(QZEBffCharacterFunction* tool, bool backward);
    // Drops the shown glyph's history (all: every glyph's); the functions
    // hear of it when the shown glyph had history.
    static void clearUndoHistory(QZEBffCharacterFunction* tool, bool all);

    // --- Selection tool
    // Checks the action of the outline's selection mode (actions for modes
    // 1 to 4 in order); nothing for a glyph without outline.
    static void syncModeAction(QZEBffCharacterFunction* tool, const QList<QAction*>& modeActions);

    // --- Transformation tools
    // Scaling and rotation (counter-clockwise with y up) about the centre
    // of the glyph's selection rectangle, (0, 0) without a glyph item.
    static QZEBMatrix scaleMatrix(QZEBffCharacterItem* item, double fx, double fy);
    static QZEBMatrix rotateMatrix(QZEBffCharacterItem* item, double degrees);
    // Replaces a transformation tool's handle frame by one of the given kind
    // (scale 1, rotate 2, affine 4; anything else none) around the current
    // selection: the old frame's matrix is taken over and reduced to what
    // the new kind can show (scale keeps scale and translation, rotate its
    // angle about the selection centre). The tool is offered the mouse only
    // while a frame exists. A matrix that is not finite becomes the identity.
    static void replaceTemplate(QZEBffCharacterFunction* tool, QZEBAffineTemplate*& frame, int kind,
                                QZEBMatrix& matrix);
};
