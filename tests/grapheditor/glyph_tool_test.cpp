// The glyph tool base on a real TrueType font: edits with undo and redo per
// glyph, failed and silent edits, the outline clipboard between glyphs,
// navigation that wraps, selection modes and picking a point with the mouse.
#include "grapheditor/QZEBffCharacterFunction.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffCharacterScene.h"
#include "grapheditor/QZEBffCharacterView.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphmodel/QZEBffOutline.h"
#include "glyphview/glyphview_fonts.h"
#include "outline/pxb_buffer.h"

#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A tool whose own edit can be made to fail, and that records the point
// under a mouse press.
class ProbeTool : public QZEBffCharacterFunction
{
public:
    using QZEBffCharacterFunction::QZEBffCharacterFunction;
    bool fail = false;
    // Starts at -2, which is neither a point index nor the -1 for no point, so a press that never
    // arrived can be told from one that missed.
    int pressedPoint = -2;

    // Null reports a failed edit and is returned before the outline is touched. Otherwise the
    // outline is shifted in place by 10 font units in x and handed back.
    QZEBffOutline* editOutline(QZEBffOutline* outline) override
    {
        if (fail)
            return nullptr;
        outline->translate(10, 0);
        return outline;
    }
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        pressedPoint = pointAt(event, 4);
        event->accept();
    }
};

// The member order matters: file is declared before scene and so outlives it, as the glyph item
// works on the font, and item can only be read once scene exists. The tool belongs to the scene,
// so the rig does not delete it.
struct EditorRig {
    std::unique_ptr<QZEBffOTF> file;
    QZEBffCharacterScene scene;
    QZEBffCharacterItem* item = scene.glyphItem;
    ProbeTool* tool = nullptr;
    int gidD = 0;

    // When the font does not open, tool stays null and no glyph is loaded, so each test asserts
    // file before it uses the rest.
    EditorRig()
    {
        file.reset(static_cast<QZEBffOTF*>(
            createFontFileNode(QString::fromStdString(vorna::test::fontPath("DejaVuSans.ttf")))));
        if (!file)
            return;
        gidD = file->mainNode(0)->glyphOfCode('d');
        // The old bounds are saved before the glyph is exchanged, so that announceChange can
        // report old and new area together.
        item->saveBoundingRect();
        item->setFontInfo(file.get(), 0);
        item->setCharInfo(unsigned(gidD));
        item->announceChange();
        tool = new ProbeTool(item, &scene);
    }
    // -1 means no outline at all, which keeps it apart from the 0 of an empty outline.
    int points() { return item->outline ? item->outline->pointCount() : -1; }
    float firstX() { return item->outline->buffer()->x[0]; }
};

} // namespace

TEST(GlyphTool, EditUndoRedoPerGlyph)
{
    EditorRig rig;
    ASSERT_NE(rig.file, nullptr);
    ProbeTool* tool = rig.tool;
    const int original = rig.points();
    ASSERT_GT(original, 10);
    EXPECT_FALSE(tool->isModified());
    EXPECT_EQ(tool->undoText("Undo %1"), "Undo");

    QSignalSpy changed(tool, &QZEBffCharacterFunction::characterChanged);
    tool->selectAllPoints();
    // Removal works on the selection, so all points are selected first and none remain afterwards.
    tool->removeSelected();
    EXPECT_EQ(rig.points(), 0);
    EXPECT_GE(changed.count(), 2);
    EXPECT_TRUE(tool->isModified());
    EXPECT_TRUE(tool->canUndo());
    EXPECT_FALSE(tool->canRedo());
    EXPECT_EQ(tool->undoText("Undo %1"), "Undo delete selection");

    tool->undo();
    EXPECT_EQ(rig.points(), original);
    // With its only step undone the glyph counts as unmodified again.
    EXPECT_FALSE(tool->isModified());
    EXPECT_FALSE(tool->canUndo());
    EXPECT_EQ(tool->undoText("Undo %1"), "Undo");
    EXPECT_EQ(tool->redoText("Redo %1"), "Redo delete selection");

    // These slots check for a step and then take the same path as undo() and redo(), so the counts
    // must match those above.
    tool->redoChanges();
    EXPECT_EQ(rig.points(), 0);
    EXPECT_FALSE(tool->canRedo());
    tool->undoChanges();
    EXPECT_EQ(rig.points(), original);
    EXPECT_TRUE(tool->canRedo());

    // Another glyph has a history of its own.
    tool->loadNextCharacter();
    EXPECT_FALSE(tool->canUndo());
    EXPECT_FALSE(tool->canRedo());
    tool->loadPreviousCharacter();
    EXPECT_EQ(rig.item->charIndex, unsigned(rig.gidD));
    // The redo step left behind on 'd' is still there after visiting the neighbour.
    EXPECT_TRUE(tool->canRedo());

    // A new edit erases the redo list.
    tool->editUndoText = "Shift";
    // The deletion has been undone by now, so this is the x of the saved outline, which the revert
    // below must bring back after the shift by 10.
    const float x = rig.firstX();
    tool->executeEditOutline();
    EXPECT_FLOAT_EQ(rig.firstX(), x + 10);
    EXPECT_FALSE(tool->canRedo());
    EXPECT_EQ(tool->undoText("Undo %1"), "Undo Shift");

    // Revert records its own step and erases the redo list again.
    tool->revertCharacter();
    EXPECT_FLOAT_EQ(rig.firstX(), x);
    EXPECT_EQ(tool->undoText("Undo %1"), "Undo revert to saved");
}

TEST(GlyphTool, FailedAndSilentEdits)
{
    EditorRig rig;
    ASSERT_NE(rig.file, nullptr);
    ProbeTool* tool = rig.tool;
    const float x = rig.firstX();
    tool->editUndoText = "Shift";
    tool->fail = true;
    tool->executeEditOutline();
    // A null result leaves no trace, even though a step text was set.
    EXPECT_FALSE(tool->canUndo());
    EXPECT_FALSE(tool->isModified());
    EXPECT_FLOAT_EQ(rig.firstX(), x);

    // No text: stored in the font, no step.
    tool->fail = false;
    tool->editUndoText.clear();
    tool->executeEditOutline();
    EXPECT_FLOAT_EQ(rig.firstX(), x + 10);
    EXPECT_TRUE(tool->isModified());
    // Modified and undoable are separate states: an edit without a text changes the glyph but
    // cannot be taken back with undo.
    EXPECT_FALSE(tool->canUndo());
}

TEST(GlyphTool, OutlineClipboardBetweenGlyphs)
{
    EditorRig rig;
    ASSERT_NE(rig.file, nullptr);
    ProbeTool* tool = rig.tool;
    const int dPoints = rig.points();
    tool->selectAllPoints();
    tool->copyToClipboard();
    // Pasted into the same glyph, the copied contours come again.
    tool->pasteFromClipboard();
    // Pasting adds contours and replaces none, so the count doubles.
    EXPECT_EQ(rig.points(), 2 * dPoints);
    tool->undo();
    EXPECT_EQ(rig.points(), dPoints);

    tool->loadCharacter(unsigned(rig.file->mainNode(0)->glyphOfCode('o')));
    const int oPoints = rig.points();
    ASSERT_GT(oPoints, 0);
    tool->pasteFromClipboard();
    // The clipboard outlives the change of glyph: the points of 'd' join those of 'o'.
    EXPECT_EQ(rig.points(), oPoints + dPoints);
    EXPECT_EQ(tool->undoText("%1"), "paste from clipboard");
    EXPECT_TRUE(tool->isModified());
}

TEST(GlyphTool, NavigationWrapsAndKeepsTheSelectionMode)
{
    EditorRig rig;
    ASSERT_NE(rig.file, nullptr);
    ProbeTool* tool = rig.tool;
    const int count = rig.file->glyphCount(0);
    // The return value tells whether the mode changed, so the same call repeated answers false.
    EXPECT_TRUE(tool->setOutlineSelectionMode(2, true));
    EXPECT_FALSE(tool->setOutlineSelectionMode(2, true));
    tool->loadCharacter(unsigned(count - 1));
    EXPECT_EQ(rig.item->charIndex, unsigned(count - 1));
    // From the last index, count - 1, next goes to 0, and previous leads back from there.
    tool->loadNextCharacter();
    EXPECT_EQ(rig.item->charIndex, 0u);
    EXPECT_EQ(tool->outlineSelectionMode(), 2);
    tool->loadPreviousCharacter();
    EXPECT_EQ(rig.item->charIndex, unsigned(count - 1));
    // An index past the end does not wrap: count + 5 would otherwise end up at glyph 5.
    tool->loadCharacter(unsigned(count + 5));
    EXPECT_EQ(rig.item->charIndex, unsigned(count - 1));

    tool->loadCharacter(unsigned(rig.gidD));
    EXPECT_TRUE(tool->setOutlineSelectionMode(4, false));
    // Mode 4 is brought down to 2 and reported as a change, while mode 1 already fits and stays.
    EXPECT_TRUE(tool->limitSelectionMode(1, 2));
    EXPECT_EQ(tool->outlineSelectionMode(), 2);
    EXPECT_TRUE(tool->setOutlineSelectionMode(1, false));
    EXPECT_FALSE(tool->limitSelectionMode(1, 2));
    EXPECT_TRUE(tool->selectionModeIn(1, 2, false));
    // The flag has to match as well: mode 1 was set with false, so asking with true fails.
    EXPECT_FALSE(tool->selectionModeIn(1, 2, true));
}

TEST(GlyphTool, MousePicksTheOutlinePointUnderTheCursor)
{
    EditorRig rig;
    ASSERT_NE(rig.file, nullptr);
    ProbeTool* tool = rig.tool;
    // A function starts without attribute bits and would not be offered the mouse press.
    tool->setAttributes(QZEBGraphicsEditorFunction::AllMouseAttributes);
    QZEBffCharacterView view(&rig.scene);
    view.resize(500, 500);
    view.setZoomFactor(0.5);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    bool ok = false;
    const QPointF at = tool->outlinePointToScene(5, &ok);
    ASSERT_TRUE(ok);
    // The mapping there and back again.
    const QPointF font = tool->sceneToOutline(at);
    EXPECT_NEAR(font.x(), rig.item->outline->buffer()->x[5], 1e-3);
    EXPECT_NEAR(font.y(), rig.item->outline->buffer()->y[5], 1e-3);

    view.centerOn(at);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(at));
    ASSERT_GE(tool->pressedPoint, 0);
    bool found = false;
    // The pick need not be point 5, since another point may lie just as close, so the test
    // compares positions on screen and not indices.
    const QPointF hit = tool->outlinePointToScene(tool->pressedPoint, &found);
    EXPECT_TRUE(found);
    EXPECT_LT(QLineF(view.mapFromScene(hit), view.mapFromScene(at)).length(), 5);

    // Far from every point: none.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    // The earlier hit is overwritten with -1, which shows that this press arrived too and found
    // nothing.
    EXPECT_EQ(tool->pressedPoint, -1);
}

TEST(GlyphTool, NewGlyphAtTheEndWithAnEmptyOutline)
{
    EditorRig rig;
    ASSERT_NE(rig.file, nullptr);
    ProbeTool* tool = rig.tool;
    const int count = rig.file->glyphCount(0);
    tool->loadNewCharacter();
    EXPECT_EQ(rig.file->glyphCount(0), count + 1);
    // The old last index was count - 1, so the appended glyph gets count and is opened at once.
    EXPECT_EQ(rig.item->charIndex, unsigned(count));
    EXPECT_EQ(rig.points(), 0);
    // Creating the glyph is not a step, so its history starts empty.
    EXPECT_FALSE(tool->canUndo());
    // The new glyph can be edited like any other.
    rig.tool->loadCharacter(unsigned(rig.gidD));
    tool->selectAllPoints();
    tool->copyToClipboard();
    tool->loadCharacter(unsigned(count));
    tool->pasteFromClipboard();
    EXPECT_GT(rig.points(), 0);
    tool->undo();
    // Undo returns to the empty outline the glyph started with.
    EXPECT_EQ(rig.points(), 0);
}
