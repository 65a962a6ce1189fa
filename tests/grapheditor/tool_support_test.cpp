// The operations the glyph tools share, on a real TrueType font: the Edit
// tool's action texts and states, placing a background glyph, the review
// walk and its state bits, clearing history, the selection-mode check marks
// and the matrices about the selection centre.
#include "editor_fixtures.h"

#include "grapheditor/QZEBAffineTemplate.h"
#include "grapheditor/QZEBffCharToolSupport.h"
#include "grapheditor/QZEBffCharacterFunction.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffCharacterScene.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphmodel/QZEBffOutline.h"
#include "glyphview/glyphview_fonts.h"

#include <QAction>
#include <QActionGroup>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

// A tool whose own edit moves the outline to the right.
class ShiftTool : public QZEBffCharacterFunction
{
public:
    using QZEBffCharacterFunction::QZEBffCharacterFunction;
    // Moves the outline in place and hands the same pointer back, so no second outline is made
    // here. The shift of 10 in x ignores the selection, which makes an edit leave a glyph that
    // differs from the font.
    QZEBffOutline* editOutline(QZEBffOutline* outline) override
    {
        outline->translate(10, 0);
        return outline;
    }
};

// Members are built in this order and destroyed in reverse: the font file outlives the scene whose
// item was given a raw pointer to it, and item can be read from scene because scene already
// exists.
struct SupportRig {
    std::unique_ptr<QZEBffOTF> file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    QZEBffCharacterScene scene;
    QZEBffCharacterItem* item = scene.glyphItem;
    ShiftTool* tool = nullptr;

    SupportRig()
    {
        // Leaves tool null when the font does not open. Tests assert on tool before anything else,
        // since item then has no font or glyph either.
        if (!file)
            return;
        item->saveBoundingRect();
        item->setFontInfo(file.get(), 0);
        // The glyph index is looked up in main node 0, the same index passed to setFontInfo, so
        // glyph and font belong together.
        item->setCharInfo(unsigned(file->mainNode(0)->glyphOfCode('d')));
        item->announceChange();
        tool = new ShiftTool(item, &scene);
    }
    // One edit of glyph under the given undo text.
    void edit(unsigned glyph, const QString& text)
    {
        // The glyph stays loaded after the edit, so a test that wants to look from another glyph
        // has to load that one again. The undo text is set before the edit runs, because the
        // history entry made by it carries that text.
        tool->loadCharacter(glyph);
        tool->selectAllPoints();
        tool->editUndoText = text;
        tool->executeEditOutline();
    }
};

using Support = QZEBffCharToolSupport;

} // namespace

TEST(ToolSupport, EditActionsFollowHistoryAndSelection)
{
    SupportRig rig;
    ASSERT_NE(rig.tool, nullptr);
    QAction undo("&Undo"), redo("Redo"), remove("&Delete"), cut("Cu&t"), copy("&Copy");
    // The texts are rewritten even with an empty history: "&Undo" loses its mnemonic and becomes
    // plain "Undo".
    Support::updateUndoRedoTexts(rig.tool, &undo, &redo);
    EXPECT_EQ(undo.text(), "Undo");
    EXPECT_FALSE(undo.isEnabled());
    Support::updateSelectionActions(rig.tool, &remove, &cut, &copy);
    EXPECT_FALSE(remove.isEnabled());

    rig.edit(rig.item->charIndex, "turn left 30 degree");
    Support::updateUndoRedoTexts(rig.tool, &undo, &redo);
    EXPECT_EQ(undo.text(), "Undo turn left 30 degree");
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_EQ(redo.text(), "Redo");
    EXPECT_FALSE(redo.isEnabled());
    // Undoing hands the entry over to the redo side together with its text, so the same words now
    // follow "Redo".
    rig.tool->undo();
    Support::updateUndoRedoTexts(rig.tool, &undo, &redo);
    EXPECT_EQ(redo.text(), "Redo turn left 30 degree");
    EXPECT_TRUE(redo.isEnabled());

    // Any selection mode counts once the selection holds a range.
    rig.tool->selectAllPoints();
    // Counts through the mode values as consecutive integers, so a new mode placed between these
    // two is covered as well. The selection is made once before the loop and has to survive each
    // change of mode.
    for (int mode = OutlineSelectPoints; mode <= OutlineSelectCharacter; ++mode) {
        rig.tool->setOutlineSelectionMode(mode, false);
        Support::updateSelectionActions(rig.tool, &remove, &cut, &copy);
        EXPECT_TRUE(remove.isEnabled() && cut.isEnabled() && copy.isEnabled()) << mode;
    }
    // A mode alone is not a selection: with contour mode set but no ranges, all three actions go
    // off again.
    rig.item->outline->setSelection(QZEBOutlineSelection({}, OutlineSelectContours));
    Support::updateSelectionActions(rig.tool, &remove, &cut, &copy);
    EXPECT_FALSE(remove.isEnabled() || cut.isEnabled() || copy.isEnabled());
}

TEST(ToolSupport, BackgroundGlyphAlignsAsTheModeSays)
{
    SupportRig rig;
    ASSERT_NE(rig.tool, nullptr);
    QZEBffCharacterItem background;
    background.setFontInfo(rig.file.get(), 0);
    background.setCharInfo(unsigned(rig.file->mainNode(0)->glyphOfCode('W')));
    // Off the origin on both axes, so a placement that forgets the edited item's own position
    // fails. Both values are exact in binary.
    rig.item->setPos(0.25, 0.125);
    // The edited glyph's box moved by the item's position, which puts it in the same coordinates
    // as the background box computed in the loop.
    const QRectF e = rig.item->glyphBoxRect().translated(rig.item->pos());
    // Each mode is paired with the x coordinate that must agree between the two boxes once the
    // background is placed. The lambdas capture nothing, so they convert to plain function
    // pointers.
    struct Case {
        int mode;
        double (*edge)(const QRectF&);
    } cases[] = {
        {Support::MatchMinimumX, [](const QRectF& r) { return r.left(); }},
        {Support::MatchMaximumX, [](const QRectF& r) { return r.right(); }},
        {Support::MatchCenters, [](const QRectF& r) { return r.center().x(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Support::placeBackgroundCharacter(rig.item, &background, c.mode);
        // The mode decides x only; y is taken from the edited item in each case.
        EXPECT_DOUBLE_EQ(background.pos().y(), 0.125);
        const QRectF b = background.glyphBoxRect().translated(background.pos());
        EXPECT_NEAR(c.edge(b), c.edge(e), 1e-9);
    }
    // Left side bearings: both origins together; right: both advance ends.
    Support::placeBackgroundCharacter(rig.item, &background, Support::MatchLeftSideBearings);
    EXPECT_EQ(background.pos(), rig.item->pos());
    Support::placeBackgroundCharacter(rig.item, &background, Support::MatchRightSideBearings);
    // Position plus advance is the right end of the glyph's advance box, and the two ends must
    // meet.
    EXPECT_NEAR(background.pos().x() + Support::deviceAdvance(background),
                rig.item->pos().x() + Support::deviceAdvance(*rig.item), 1e-9);
    // Proves the check above means something: 'W' is wider than 'd', so equal right ends need a
    // different x from the equal origins tested before.
    EXPECT_GT(Support::deviceAdvance(background), Support::deviceAdvance(*rig.item));
    // There is no edited item to align with; the call only has to return.
    Support::placeBackgroundCharacter(nullptr, &background, 2);
}

TEST(ToolSupport, ReviewWalkFindsHistoryAndUnsavedGlyphs)
{
    SupportRig rig;
    ASSERT_NE(rig.tool, nullptr);
    // Glyph 5 differs from the font as saved but keeps no history.
    rig.edit(5, "move");
    rig.tool->dropUndo(true);
    rig.tool->loadCharacter(2);
    ASSERT_EQ(rig.item->charIndex, 2u);
    // Asking a store for a missing glyph creates its key with an empty list. The walk now has four
    // stops in all: 3 and 9 from the undo store, 7 from the redo store and 5 from its unsaved
    // change.
    rig.scene.undoStore.entriesOf(3);
    rig.scene.undoStore.entriesOf(9);
    rig.scene.redoStore.entriesOf(7);

    // All flags start true, so the false values expected below must have been written by the call.
    bool hasUndo = true, hasRedo = true, modified = true;
    EXPECT_EQ(Support::findReviewGlyph(rig.tool, 2, false, &hasUndo, &hasRedo, &modified), 3);
    // A key with an empty list is found but holds nothing.
    EXPECT_FALSE(hasUndo || hasRedo || modified);
    EXPECT_EQ(Support::findReviewGlyph(rig.tool, 3, false, &hasUndo, &hasRedo, &modified), 5);
    EXPECT_TRUE(modified);
    // The flag pointers may be left out. Glyph 7 is known to the redo store alone, so the walk has
    // to merge both stores and the unsaved glyphs in order.
    EXPECT_EQ(Support::findReviewGlyph(rig.tool, 5, false), 7);
    // The start glyph itself does not count and the walk does not wrap round, so nothing is left
    // beyond 9.
    EXPECT_EQ(Support::findReviewGlyph(rig.tool, 9, false), -1);
    EXPECT_EQ(Support::findReviewGlyph(rig.tool, 9, true), 7);
    EXPECT_EQ(Support::findReviewGlyph(rig.tool, 5, true), 3);
    // Glyph 2 has stops after it but none before. Glyph 5 can be reverted, while the empty lists
    // give nothing to clear.
    EXPECT_EQ(Support::reviewState(rig.tool), Support::ReviewNext | Support::ReviewRevertAll);

    // Real history on glyph 7, seen from glyph 2; then glyph 2's own.
    rig.edit(7, "shift");
    rig.tool->loadCharacter(2);
    EXPECT_EQ(Support::reviewState(rig.tool), Support::ReviewNext | Support::ReviewRevertAll | Support::ReviewClearAll);
    // With history and unsaved changes of its own the walks stop after one
    // step each; glyph 3, the one step forward, holds nothing.
    rig.edit(2, "shift");
    EXPECT_EQ(Support::reviewState(rig.tool), 0xF4);

    // Loading walks there.
    EXPECT_EQ(Support::loadReviewGlyph(rig.tool, false), 3);
    EXPECT_EQ(rig.item->charIndex, 3u);
    // Going back from 3 now stops at 2, which became a stop through its own edit above.
    EXPECT_EQ(Support::loadReviewGlyph(rig.tool, true), 2);
    EXPECT_EQ(rig.item->charIndex, 2u);
    EXPECT_EQ(Support::loadReviewGlyph(nullptr, true), -1);
}

TEST(ToolSupport, ClearingHistoryNotifiesOnlyWhenTheShownGlyphHadSome)
{
    // Declared before the rig so that it is destroyed after the scene, whose listener keeps a
    // pointer to it.
    QStringList log;
    SupportRig rig;
    ASSERT_NE(rig.tool, nullptr);
    auto* listener = new LoggingFunction(&log, "l");
    rig.scene.addFunction(listener);
    rig.edit(7, "shift");
    rig.tool->loadCharacter(2);
    // Editing and loading may notify too; only what the clearing itself sends is of interest.
    log.clear();
    // With false just the shown glyph's history goes. That is glyph 2, which has none, so the
    // entry of glyph 7 stays.
    Support::clearUndoHistory(rig.tool, false);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(rig.scene.undoStore.map.count(7), 1u);
    // With true the whole store is emptied, yet the listener hears nothing because the shown
    // glyph's own state did not change.
    Support::clearUndoHistory(rig.tool, true);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(rig.scene.undoStore.map.empty());

    rig.edit(4, "shift");
    rig.tool->undo();
    rig.edit(4, "shift");
    ASSERT_TRUE(rig.tool->canUndo());
    log.clear();
    Support::clearUndoHistory(rig.tool, false);
    EXPECT_FALSE(rig.tool->canUndo() || rig.tool->canRedo());
    EXPECT_TRUE(log.contains("l:itemChanged"));
}

TEST(ToolSupport, SelectionModeActionFollowsTheOutline)
{
    SupportRig rig;
    ASSERT_NE(rig.tool, nullptr);
    // The group owns the actions made through it and is exclusive by default, so checking one
    // action unchecks the one before.
    QActionGroup group(nullptr);
    QList<QAction*> actions;
    // The list order must match the mode values, since the mode picks the action by its place:
    // contour groups is index 2.
    for (const char* text : {"Select Points", "Select Contours", "Select Contour Groups", "Select Character"}) {
        auto* action = group.addAction(text);
        action->setCheckable(true);
        actions << action;
    }
    rig.tool->setOutlineSelectionMode(OutlineSelectContourGroups, false);
    Support::syncModeAction(rig.tool, actions);
    EXPECT_TRUE(actions[2]->isChecked());
    rig.tool->setOutlineSelectionMode(OutlineSelectPoints, false);
    Support::syncModeAction(rig.tool, actions);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());
    // Without a glyph the marks stay.
    QZEBffCharacterScene empty;
    QZEBffCharacterFunction bare(empty.glyphItem, &empty);
    Support::syncModeAction(&bare, actions);
    EXPECT_TRUE(actions[0]->isChecked());
}

TEST(ToolSupport, ScaleAndRotateKeepTheSelectionCentre)
{
    SupportRig rig;
    ASSERT_NE(rig.tool, nullptr);
    rig.tool->selectAllPoints();
    // The centre is the one point that scaling and turning must leave where it is.
    const QPointF c = rig.item->selectionRect().center();
    for (const QZEBMatrix& m : {Support::scaleMatrix(rig.item, 1.25, 1.25), Support::rotateMatrix(rig.item, 30)}) {
        EXPECT_NEAR(m.map(c).x(), c.x(), 1e-12);
        EXPECT_NEAR(m.map(c).y(), c.y(), 1e-12);
    }
    // Counter-clockwise with y up: the point right of the centre goes up.
    const QPointF turned = Support::rotateMatrix(rig.item, 90).map(c + QPointF(1, 0));
    EXPECT_NEAR(turned.x(), c.x(), 1e-12);
    EXPECT_NEAR(turned.y(), c.y() + 1, 1e-12);
    // Without an item there is no centre, so the result is the plain scale about the origin, with
    // no offset.
    EXPECT_EQ(Support::scaleMatrix(nullptr, 2, 3), QZEBMatrix(2, 0, 0, 3, 0, 0));
}

TEST(ToolSupport, HandleFrameReplacedByKind)
{
    SupportRig rig;
    ASSERT_NE(rig.tool, nullptr);
    rig.tool->selectAllPoints();
    const QPointF c = rig.item->selectionRect().center();
    QZEBAffineTemplate* frame = nullptr;
    // A turn by 30 degrees about another point.
    QZEBMatrix matrix = QZEBMatrix().rotate(30);
    // Shift, turn and opposite shift give a matrix with an offset, so keeping the angle and
    // changing the fixed point can be told apart below.
    matrix = QZEBMatrix(1, 0, 0, 1, -5, -5) * matrix * QZEBMatrix(1, 0, 0, 1, 5, 5);

    // Rotate keeps the angle but turns about the selection centre.
    Support::replaceTemplate(rig.tool, frame, QZEBAffineTemplate::RotateFrame, matrix);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->scene(), &rig.scene);
    EXPECT_EQ(frame->zValue(), 3000);
    EXPECT_EQ(frame->frameRect, rig.item->selectionRect());
    EXPECT_EQ(frame->itemMatrix(), matrix);
    EXPECT_NEAR(matrix.map(c).x(), c.x(), 1e-9);
    // The turn sits in the linear part of the matrix, so atan2 of m12 and m11 gives the angle back
    // whatever the offset is.
    EXPECT_NEAR(std::atan2(matrix.m12(), matrix.m11()) * 180 / 3.141592653589793, 30, 1e-9);
    EXPECT_EQ(rig.tool->eventAttributes() & QZEBGraphicsEditorFunction::AllMouseAttributes,
              QZEBGraphicsEditorFunction::AllMouseAttributes);

    // Scale drops a pending rotation; affine keeps what the frame was
    // dragged to.
    Support::replaceTemplate(rig.tool, frame, QZEBAffineTemplate::ScaleFrame, matrix);
    EXPECT_EQ(matrix, QZEBMatrix());
    const QRectF r = frame->frameRect;
    // Grabbing comes first, since a drag needs a held handle. The drag changes the frame's own
    // matrix, while the local matrix stays the identity until the next replacement reads the
    // frame.
    frame->grabHandle(r.center());
    ASSERT_TRUE(frame->dragHandle(r.center() + QPointF(0.1, 0.2)));
    const QZEBMatrix moved = frame->itemMatrix();
    Support::replaceTemplate(rig.tool, frame, QZEBAffineTemplate::AffineFrame, matrix);
    EXPECT_EQ(matrix, moved);
    EXPECT_EQ(frame->itemMatrix(), moved);
    // The old frame has been replaced, and the new one is in the scene exactly once.
    EXPECT_EQ(rig.scene.items().count(frame), 1);

    // No kind: no frame, no mouse, the identity.
    Support::replaceTemplate(rig.tool, frame, 0, matrix);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(matrix, QZEBMatrix());
    EXPECT_EQ(rig.tool->eventAttributes() & QZEBGraphicsEditorFunction::AllMouseAttributes, 0);

    // A matrix that is not finite never reaches a frame.
    matrix = QZEBMatrix(NAN, 0, 0, 1, 0, 0);
    Support::replaceTemplate(rig.tool, frame, QZEBAffineTemplate::AffineFrame, matrix);
    EXPECT_EQ(matrix, QZEBMatrix());
    // Takes the last frame away again, so the rig ends without one.
    Support::replaceTemplate(rig.tool, frame, 0, matrix);
}
