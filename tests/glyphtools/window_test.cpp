// The program's glyph editor window on a real font: the nineteen tools in
// their fixed order with their function numbers, the shared menu and tool
// bar in that order, docks named after the function numbers, and a picture
// of the window with the Contouring dock after a run.
#include "tool_rig.h"

#include "glyphtools/KestoCharacterMainWindow.h"
#include "glyphtools/QZEBffFuncCharAffineTransform.h"
#include "glyphtools/QZEBffFuncCharCn.h"
#include "glyphtools/QZEBffReviewWidget.h"
#include "support/DialogAnswers.h"
#include "support/PrintToPdf.h"
#include "viewers/two_names_collection.h"
#include "grapheditor/QZEBFuncView.h"
#include "glyphview/QZEBffOpenFiles.h"
#include "grapheditor/QZEBffCharToolSupport.h"

#include <QAction>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "app/QZEBDialogs.h"
#include <QCheckBox>
#include <QRadioButton>
#include <QLineEdit>
#include "grapheditor/QZEBffCharacterView.h"
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// The shared start of these tests: a copy of a font and an editor window with one glyph loaded.
// The font is declared before the window, so the window is destroyed first, while the file it was
// given still exists.
struct OpenWindow {
    std::unique_ptr<tables_test::OpenFont> font = copyFont("DejaVuSans.ttf");
    std::unique_ptr<KestoCharacterMainWindow> window = std::make_unique<KestoCharacterMainWindow>();

    // When the font can't be opened the constructor stops early and leaves the window without font
    // and glyph. It can't report that itself, so a test checks font and font->file, or the result
    // of showWholeGlyph(), before it touches the glyph.
    OpenWindow(uint32_t code)
    {
        if (!font || !font->file)
            return;
        window->setFontInfo(font->file.get());
        // setCharInfo() takes a glyph index, not a character code, so the code goes through the
        // font's own mapping first.
        window->setCharInfo(uint(font->file->mainNode(0)->glyphOfCode(code)));
        window->resize(1000, 720);
    }
    QList<QZEBGraphicsEditorFunction*> functions() const
    {
        // Direct children keep the count to functions registered on the scene itself; a recursive
        // search would also pick up functions nested inside other objects.
        return window->scene()->findChildren<QZEBGraphicsEditorFunction*>(Qt::FindDirectChildrenOnly);
    }
    // Shown on screen with the whole glyph fitted in the view, so that the
    // clicks of a test land on the points they aim at.
    bool showWholeGlyph()
    {
        if (!font || !font->file)
            return false;
        window->show();
        // The fit below depends on the viewport's real size, which is settled once the window is
        // exposed. Fitting earlier could leave the mapped click positions off their points.
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        QZEBffCharacterItem* item = window->glyphItem();
        // The glyph box is widened by 0.1 scene units on each side, which leaves room for a press
        // just outside the glyph that still falls inside the viewport.
        window->characterView()->fitInView(item->mapRectToScene(item->glyphRect()).adjusted(-0.1, -0.1, 0.1, 0.1),
                                           Qt::KeepAspectRatio);
        return true;
    }
    // Selects through the outline directly, without the mouse tools, so a test doesn't depend on
    // clicks. The glyph must have at least one point, since the range ends at pointCount() - 1.
    void selectEverything()
    {
        QZEBffCharacterItem* item = window->glyphItem();
        QZEBOutlineSelection all;
        all.mode = OutlineSelectCharacter;
        // Ranges include both ends: a glyph of 20 points gets 0 to 19.
        all.add(0, unsigned(item->outline->pointCount() - 1));
        // The selection is changed between these two calls: the old bounding rectangle is saved
        // before it, and the change is announced after it. Keep that order when adding another
        // kind of selection.
        item->saveBoundingRect();
        item->outline->setSelection(all);
        item->announceChange();
    }
};

TEST(GlyphEditorWindow, NineteenToolsInTheirOrder)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.font && open.font->file);
    const QList<QZEBGraphicsEditorFunction*> functions = open.functions();
    ASSERT_EQ(functions.size(), 19);
    const char* const classes[19] = {
        "QZEBffFuncMainWindowTitleSetup", "QZEBffFuncPrint", "QZEBffFuncCharEdit", "QZEBffFuncCharSetup",
        "QZEBffFuncCharLoad", "QZEBFuncView", "QZEBffFuncCharFitInView", "QZEBffFuncCharAffineTransform",
        "QZEBffFuncCharItalic", "QZEBffFuncCharMirror", "QZEBffFuncCharHl", "QZEBffFuncCharCn",
        "QZEBffFuncCharTDiscon", "QZEBffFuncCharSenseOfRotation", "QZEBffFuncCharContourSequence",
        "QZEBffFuncCharMerge", "QZEBffFuncCharReview", "QZEBffFuncCharSelect", "QZEBffFuncCharQuickMode"};
    // The tools are sorted by function number rather than by their place among the scene's
    // children: function n goes to slot n - 1. The two assertions in the loop keep that index
    // within 0 to 18.
    QList<QZEBGraphicsEditorFunction*> byNumber(19, nullptr);
    for (QZEBGraphicsEditorFunction* f : functions) {
        ASSERT_GE(f->functionNumber(), 1);
        ASSERT_LE(f->functionNumber(), 19);
        byNumber[f->functionNumber() - 1] = f;
    }
    // The meta-object gives the class a tool was really created as, so a base class in its place
    // would fail. The number printed on failure is the function number, not the slot.
    for (int i = 0; i < 19; ++i)
        EXPECT_STREQ(byNumber[i]->metaObject()->className(), classes[i]) << i + 1;
    // The view tool is no glyph tool.
    EXPECT_EQ(qobject_cast<QZEBffCharacterFunction*>(byNumber[5]), nullptr);
    EXPECT_EQ(open.window->scene()->background().size(), 1);

    // The shared menu and tool bar fill in registration order.
    auto* menu = open.window->findChild<QMenu*>("&Transformation.0.0");
    // Object names keep the ampersand of the visible text, so changing a mnemonic also breaks
    // lookups like this one.
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    // The three mode actions at the front belong to one tool, function 8, so places in this menu
    // don't match function numbers.
    EXPECT_EQ(texts, QStringList({"&Scale Mode", "&Rotate Mode", "&Affine Transformation Mode", "Italization",
                                  "Mirror", "Hidden Lines", "Contouring", "T-Disconnector", "Sense of &Rotation",
                                  "Sort Contours", "Merge", "Review Changes", "Shift Smooth", "Quick Mode"}));
    ASSERT_NE(open.window->findChild<QToolBar*>("Character.0.0"), nullptr);
    // The same number as the menu entries listed above.
    EXPECT_EQ(open.window->findChild<QToolBar*>("Character.0.0")->actions().size(), 14);
    // Every tool is built: no Tools menu of missing ones.
    EXPECT_EQ(open.window->findChild<QMenu*>("&Tools.0.0"), nullptr);
}

TEST(GlyphEditorWindow, ContouringDockAndPicture)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.font && open.font->file);
    open.window->show();
    open.selectEverything();
    // Actions are made before their tool has a number.
    auto* action = open.window->scene()->findChild<QAction*>("Contouring.0.0");
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The last part of a dock's name is the function number of its tool: 12 is QZEBffFuncCharCn in
    // the order checked by the test above.
    auto* dock = open.window->findChild<QDockWidget*>("Contouring.0.12");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(open.window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    // Another tool of the group takes over: Italization is function 9.
    open.window->scene()->findChild<QAction*>("Italization.0.0")->trigger();
    // A null result means the dock has left the window's object tree; a dock that was merely
    // hidden would still be found.
    EXPECT_EQ(open.window->findChild<QDockWidget*>("Contouring.0.12"), nullptr);
    ASSERT_NE(open.window->findChild<QDockWidget*>("Italization.0.9"), nullptr);
    // Contouring must be opened again here, because Italization has just closed the dock whose
    // Execute button is pressed below.
    action->trigger();
    QZEBffOutline* outline = open.window->glyphItem()->outline;
    const int contoursBefore = outline->contourCount();
    double before[4], after[4];
    // The bounds are those of the selected points, so the whole glyph has to be selected now and
    // again after the run. Entries 0 and 1 are the left and right edges.
    outline->selectionBounds(&before[0], &before[1], &before[2], &before[3]);
    clickExecute(open.window.get(), "Contouring.0.12");
    // Lets pending events run, so that the window is up to date before it is checked and grabbed.
    QApplication::processEvents();
    // What the picture shows: the default run (20 units out, original kept)
    // adds a contour around each of the glyph's, 20 units to the side of its
    // straight stem and bowls.
    outline = open.window->glyphItem()->outline;
    // The outline was fetched from the item again after the run instead of reusing the earlier
    // pointer, so this reads whichever outline the item holds now. Doubling means that the
    // originals are still there: a glyph of 3 contours ends with 6.
    EXPECT_EQ(outline->contourCount(), 2 * contoursBefore);
    // Contours added by the run need not be in the old selection; without this the second
    // measurement could miss them.
    open.selectEverything();
    outline->selectionBounds(&after[0], &after[1], &after[2], &after[3]);
    // The outer contour decides the new edges: a left edge at 200 should move to about 180, and a
    // right edge at 1300 to about 1320. One unit of tolerance allows for the offset curves.
    EXPECT_NEAR(after[0], before[0] - 20, 1.0);
    EXPECT_NEAR(after[1], before[1] + 20, 1.0);
    // The picture goes into the working directory and stays there after the test, so that someone
    // can look at it.
    const QString png = QDir::current().absoluteFilePath("glyph_editor_contouring.png");
    ASSERT_TRUE(open.window->grab().save(png));
    std::printf("picture: %s\n", qPrintable(png));
}

TEST(GlyphEditorWindow, EditCommandsFollowTheGlyphAndTheClipboard)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.font && open.font->file);
    open.window->show();
    auto* menu = open.window->findChild<QMenu*>("&Edit.0.0");
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({"Undo", "Redo", "&Delete", "Cu&t", "&Copy", "P&aste", "N&ew", "&Previous", "&Next",
                                  "Select All"}));
    // The numbers used below are positions in the list just compared. A new menu entry in front of
    // Paste shifts them, here and for the second window further down.
    QList<QAction*> actions = menu->actions();
    QAction* undo = actions[0];
    QAction* redo = actions[1];
    QAction* remove = actions[2];
    QAction* copy = actions[4];
    QAction* paste = actions[5];
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::Key_Backspace));
    auto* toolBar = open.window->findChild<QToolBar*>("Edit.0.0");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->actions().size(), 10);
    // The index field belongs to function 3, the edit tool, and sits in its tool bar.
    auto* gid = toolBar->findChild<QLineEdit*>("gidEdit.0.3");
    ASSERT_NE(gid, nullptr);
    const unsigned b = open.window->glyphItem()->charIndex;
    EXPECT_EQ(gid->text(), QString::number(b));

    // Nothing selected: no Delete, Cut or Copy.
    EXPECT_FALSE(remove->isEnabled());
    open.selectEverything();
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    // Copy fills the clipboard that Paste looks at, and leaves the selection as it is, so the
    // Delete below still has points to remove.
    copy->trigger();
    EXPECT_TRUE(paste->isEnabled());
    remove->trigger();
    // The whole glyph was selected, so deleting the selection leaves an outline with no points.
    EXPECT_EQ(open.window->glyphItem()->outline->pointCount(), 0);
    EXPECT_EQ(undo->text(), "Undo delete selection");
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_GT(open.window->glyphItem()->outline->pointCount(), 0);
    // With its one step taken back, Undo loses both the step's name and its enabled state, and the
    // name moves over to Redo.
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo delete selection");

    // The field loads the glyph whose index is typed, hexadecimal too.
    gid->setText("0x1F");
    QTest::keyClick(gid, Qt::Key_Return);
    // 0x1F is 16 + 15 = 31. The field then shows the index in decimal, whichever way it was typed.
    EXPECT_EQ(open.window->glyphItem()->charIndex, 31u);
    EXPECT_EQ(gid->text(), "31");

    // A CFF glyph's outline is another kind: no Paste there.
    auto heros = copyFont(kHerosPath);
    ASSERT_TRUE(heros && heros->file);
    // Declared after its font, so that it is destroyed before it.
    KestoCharacterMainWindow other;
    other.setFontInfo(heros->file.get());
    other.setCharInfo(uint(heros->file->mainNode(0)->glyphOfCode('o')));
    auto* otherPaste = other.findChild<QMenu*>("&Edit.0.0")->actions()[5];
    EXPECT_FALSE(otherPaste->isEnabled());
    // The first window can still paste, so the clipboard kept its content; the second window
    // refuses because of its own glyph's outline kind.
    EXPECT_TRUE(paste->isEnabled());
}

TEST(GlyphEditorWindow, ResetFitsTheViewToTheEmBox)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.font && open.font->file);
    open.window->show();
    QZEBGraphicsEditorView* view = open.window->characterView();
    ASSERT_NE(view, nullptr);
    // Moves the zoom away from 1, so that the check after Reset can't pass on a view that was left
    // alone.
    view->setZoomFactor(4);
    ASSERT_EQ(view->zoom(), 4);
    auto* reset = open.window->findChild<QMenu*>("&View.0.0")->actions().last();
    EXPECT_EQ(reset->text(), "&Reset");
    EXPECT_EQ(reset->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    reset->trigger();
    // A zoom of 1 stands for the fitted view, not for one pixel per font unit.
    EXPECT_EQ(view->zoom(), 1);
    // Editing the glyph leaves the view alone; another glyph is fitted.
    view->setZoomFactor(2);
    // This announces a change on the glyph item, which must not be taken for the arrival of
    // another glyph.
    open.selectEverything();
    EXPECT_EQ(view->zoom(), 2);
    open.window->setCharInfo(uint(open.font->file->mainNode(0)->glyphOfCode('o')));
    EXPECT_EQ(view->zoom(), 1);
}

// Where a glyph point is in the window's view.
QPoint pointInView(KestoCharacterMainWindow* window, int index)
{
    // The way from a point to a pixel: font units go through the glyph transform to item
    // coordinates, then to the scene, then to the viewport. The result is rounded to whole pixels
    // and holds for the present outline and zoom, so ask again after either changes.
    QZEBffCharacterItem* item = window->glyphItem();
    const PXB_BUFFER* b = item->outline->buffer();
    const QPointF scene = item->mapToScene(item->glyphTransform().toView(b->x[index], b->y[index]));
    return window->characterView()->mapFromScene(scene);
}

// The selection as pairs of first and last index, both included: a single point 5 is {5, 5}.
std::vector<std::pair<uint32_t, uint32_t>> selected(KestoCharacterMainWindow* window)
{
    return window->glyphItem()->outline->currentSelection().ranges();
}

TEST(GlyphEditorWindow, SelectionByClickRubberBandAndDoubleClick)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.showWholeGlyph());
    KestoCharacterMainWindow* window = open.window.get();
    QZEBffCharacterItem* item = window->glyphItem();
    QZEBffCharacterView* view = window->characterView();
    QWidget* port = view->viewport();
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

    auto* points = window->scene()->findChild<QAction*>("Select Points.0.0");
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(points->isChecked());

    // A click picks a point; Shift adds another and takes it away again.
    QTest::mouseClick(port, Qt::LeftButton, {}, pointInView(window, 5));
    EXPECT_EQ(selected(window), (Ranges{{5, 5}}));
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, pointInView(window, 7));
    // Point 6 lies between them unselected, so the two stay separate ranges.
    EXPECT_EQ(selected(window), (Ranges{{5, 5}, {7, 7}}));
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, pointInView(window, 5));
    EXPECT_EQ(selected(window), (Ranges{{7, 7}}));

    // A click away from every point empties the selection.
    const QPoint empty = view->mapFromScene(item->mapToScene(item->glyphTransform().toView(-300, -300)));
    QTest::mouseClick(port, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(selected(window).empty());

    // A rubber band around the whole glyph takes every point.
    const QRectF box = item->mapRectToScene(item->glyphRect());
    // The band starts and ends 0.05 scene units outside the glyph box, within the 0.1 margin left
    // by showWholeGlyph(), so both corners are inside the viewport.
    QTest::mousePress(port, Qt::LeftButton, {}, view->mapFromScene(box.topLeft() - QPointF(0.05, 0.05)));
    QTest::mouseMove(port, view->mapFromScene(box.bottomRight() + QPointF(0.05, 0.05)));
    QTest::mouseRelease(port, Qt::LeftButton, {}, view->mapFromScene(box.bottomRight() + QPointF(0.05, 0.05)));
    // Neighbouring points are joined: the whole glyph comes back as one range, not as one range
    // per point.
    EXPECT_EQ(selected(window), (Ranges{{0, uint32_t(item->outline->pointCount() - 1)}}));

    // A double click takes the whole contour of the point.
    int first = 0, last = 0;
    // The second contour starts above point 0, so a double click that took the first contour or
    // the whole glyph would give a different range. The point clicked is neither end of it.
    ASSERT_TRUE(item->outline->contourPointRange(1, &first, &last));
    QTest::mouseDClick(port, Qt::LeftButton, {}, pointInView(window, first + 2));
    EXPECT_EQ(selected(window), (Ranges{{uint32_t(first), uint32_t(last)}}));

    // The mode actions set the mode and follow it.
    window->scene()->findChild<QAction*>("Select Contours.0.0")->trigger();
    EXPECT_EQ(item->outline->currentSelection().mode, OutlineSelectContours);
    // The mode actions exclude one another: choosing contours unchecks points.
    EXPECT_FALSE(points->isChecked());
}

TEST(GlyphEditorWindow, QuickModeMovesBySteppedKeysAndDrags)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.showWholeGlyph());
    KestoCharacterMainWindow* window = open.window.get();
    QZEBffCharacterItem* item = window->glyphItem();
    QZEBffCharacterView* view = window->characterView();
    QWidget* port = view->viewport();
    auto* quick = window->scene()->findChild<QAction*>("Quick Mode.0.0");
    ASSERT_NE(quick, nullptr);
    EXPECT_TRUE(quick->isChecked());

    // Point 0 starts a contour at a corner; its closing point lies on it.
    QTest::mouseClick(port, Qt::LeftButton, {}, pointInView(window, 0));
    // Two points share this place, so one click selects both. They then move together, and the
    // contour stays closed.
    ASSERT_EQ(selected(window).size(), 2u);
    ASSERT_EQ(selected(window)[0], (std::pair<uint32_t, uint32_t>{0, 0}));
    // Both lambdas go through the item at each call, because an edit may give it another outline
    // or buffer; a pointer kept from before could be stale.
    auto y0 = [&] { return item->outline->buffer()->y[0]; };
    auto x0 = [&] { return item->outline->buffer()->x[0]; };
    const float startY = y0(), startX = x0();
    // Keys are sent to the view itself, while the mouse events of this test go to its viewport.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    // A plain arrow moves by 1 unit, with Shift by 10 and with Alt by 0.1. From the start the
    // height goes to +1, then +11, then down to +10.9. That last value has no exact float, hence
    // the looser comparison there.
    EXPECT_EQ(y0(), startY + 1);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(y0(), startY + 11);
    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FLOAT_EQ(y0(), startY + 10.9f);
    // Ctrl with an arrow is not a move.
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(y0(), startY + 10.9f);
    // The action's parent is the tool that made it, which gives access to the undo history.
    auto* tool = qobject_cast<QZEBffCharacterFunction*>(window->scene()->findChild<QAction*>("Quick Mode.0.0")->parent());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->undoText("%1"), "key move down");
    // Three undos for the three arrow presses that moved the point. Had the Ctrl press left a step
    // too, the third undo would not be back at the start.
    for (int i = 0; i < 3; ++i)
        tool->undoChanges();
    EXPECT_EQ(y0(), startY);

    // A drag of the selected point moves it; one step "mouse move".
    const QPoint from = pointInView(window, 0);
    // The undos have put point 0 back, so its position is worked out afresh here. It is still
    // selected, which makes this press the start of a move and not of a rubber band.
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, from + QPoint(30, 0));
    QTest::mouseMove(port, from + QPoint(40, 0));
    QTest::mouseRelease(port, Qt::LeftButton, {}, from + QPoint(40, 0));
    EXPECT_GT(x0(), startX);
    // The mouse moved sideways only, so the height must be exactly the old one.
    EXPECT_EQ(y0(), startY);
    EXPECT_EQ(tool->undoText("%1"), "mouse move");
    tool->undoChanges();
    EXPECT_EQ(x0(), startX);
    // Two mouse moves and a release made one step: a single undo emptied the history.
    EXPECT_FALSE(tool->canUndo());

    // Dragged back to where it began: nothing changed, no step.
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    // The pointer really leaves the point before it returns, so this is a completed drag that ends
    // with no offset, not a plain click.
    QTest::mouseMove(port, from + QPoint(30, 0));
    QTest::mouseMove(port, from);
    QTest::mouseRelease(port, Qt::LeftButton, {}, from);
    EXPECT_EQ(x0(), startX);
    EXPECT_FALSE(tool->canUndo());
}

TEST(GlyphEditorWindow, ReviewWalksHistoryAndGuardsTheClose)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.font && open.font->file);
    open.window->show();
    KestoCharacterMainWindow* window = open.window.get();
    QZEBffCharacterItem* item = window->glyphItem();
    const unsigned b = item->charIndex;
    QList<QAction*> edit = window->findChild<QMenu*>("&Edit.0.0")->actions();
    open.selectEverything();
    edit[2]->trigger();   // Delete
    const unsigned o = unsigned(open.font->file->mainNode(0)->glyphOfCode('o'));
    window->setCharInfo(o);
    // The window reuses its glyph item for another glyph, so the pointer taken above stays usable
    // and simply reports a new index.
    ASSERT_EQ(item->charIndex, o);

    window->scene()->findChild<QAction*>("Review Changes.0.0")->trigger();
    auto* dock = window->findChild<QDockWidget*>("Review Changes.0.17");
    ASSERT_NE(dock, nullptr);
    auto* panel = qobject_cast<QZEBffReviewWidget*>(dock->widget());
    ASSERT_NE(panel, nullptr);
    using W = QZEBffReviewWidget;
    // 'B' lies before 'o' and has history; nothing lies after.
    EXPECT_TRUE(panel->button(W::Previous)->isEnabled());
    EXPECT_FALSE(panel->button(W::Next)->isEnabled());
    // The glyph shown is now 'o', which has no steps of its own; Undo looks at the shown glyph,
    // whereas Clear All is enabled by the history of 'B'.
    EXPECT_FALSE(panel->button(W::Undo)->isEnabled());
    EXPECT_TRUE(panel->button(W::ClearAll)->isEnabled());
    QTest::mouseClick(panel->button(W::Previous), Qt::LeftButton);
    // Previous loads the glyph into the editor window as well, not just into the panel.
    EXPECT_EQ(item->charIndex, b);
    EXPECT_EQ(panel->button(W::Undo)->text(), "Undo delete selection");
    EXPECT_TRUE(panel->button(W::Undo)->isEnabled());
    QTest::mouseClick(panel->button(W::Undo), Qt::LeftButton);
    EXPECT_GT(item->outline->pointCount(), 0);
    EXPECT_EQ(panel->button(W::Undo)->text(), "Undo");
    EXPECT_EQ(panel->button(W::Redo)->text(), "Redo delete selection");
    EXPECT_TRUE(panel->button(W::Redo)->isEnabled());

    // With history the window asks before it closes; Cancel keeps it.
    {
        vorna::test::DialogAnswers answers;
        // The answer has to be set up before close(), which doesn't return until its message box
        // has been answered.
        answers.answerBox(QMessageBox::Cancel);
        // The deletion was already undone, so what remains is a step to redo. That alone is enough
        // for the question.
        EXPECT_FALSE(window->close());
        ASSERT_EQ(answers.boxRequests.size(), 1);
        EXPECT_EQ(answers.boxRequests[0].title, "Review Changes Request");
        EXPECT_EQ(answers.boxRequests[0].buttons,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_TRUE(window->isVisible());
    }
    // Clear All: nothing left to lose, the window closes unasked.
    QTest::mouseClick(panel->button(W::ClearAll), Qt::LeftButton);
    EXPECT_FALSE(panel->button(W::ClearAll)->isEnabled());
    vorna::test::DialogAnswers answers;
    // No answer is prepared this time; the empty request list below shows that no box was opened.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(answers.boxRequests.isEmpty());
}

// On a font of a collection the title names the glyph as that font does.
TEST(GlyphEditorWindow, TitleNamesTheGlyphAsItsOwnFontDoes)
{
    // The directory is made under the working directory with the X's replaced by a unique ending,
    // and is removed when dir goes out of scope.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("two-names-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("two-names.ttc"));
    ASSERT_TRUE(vorna::test::writeFile(path.toStdString(), two_names::collection()));
    std::unique_ptr<QZEBffOTF> file = tables_test::open(path);
    ASSERT_NE(file, nullptr);
    // Both passes load glyph 1 of the same file. Only the font index differs, so a title that took
    // names from the first font would fail on the second pass.
    for (const auto& [font, name] : {std::pair<uint, const char*>{0, "A.mono"}, {1, "A"}}) {
        KestoCharacterMainWindow window;
        window.setFontInfo(file.get(), font);
        window.setCharInfo(1);
        EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(" Glyph Editor - two-names.ttc - 1 - %1").arg(name)))
            << window.windowTitle().toStdString();
    }
}

// After Save As the title names the file by its new name.
TEST(GlyphEditorWindow, TitleFollowsSaveAs)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.font && open.font->file);
    KestoCharacterMainWindow* window = open.window.get();
    ASSERT_TRUE(window->windowTitle().contains(" Glyph Editor - font.ttf - ")) << window->windowTitle().toStdString();
    QZEBffFile* file = open.font->file.get();
    const QString renamed = QFileInfo(file->filePath).dir().filePath(QStringLiteral("renamed.ttf"));
    // Nothing is called on the window between this and the next check, so the title has to follow
    // the file's own change of path. A result of 1 means success.
    ASSERT_EQ(file->setFilePath(renamed), 1);
    EXPECT_TRUE(window->windowTitle().contains(" Glyph Editor - renamed.ttf - ")) << window->windowTitle().toStdString();
}

TEST(GlyphEditorWindow, TitleAndForegroundShowFlags)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.font && open.font->file);
    KestoCharacterMainWindow* window = open.window.get();
    QZEBffCharacterItem* item = window->glyphItem();
    const QString title = window->windowTitle();
    EXPECT_TRUE(title.contains(" Glyph Editor - font.ttf - " + QString::number(item->charIndex) + " - B")) << title.toStdString();

    auto* dock = window->findChild<QDockWidget*>("Foreground Character.0.4");
    ASSERT_NE(dock, nullptr);
    // The stored defaults, reduced to what the dock's boxes say.
    EXPECT_EQ(item->showFlags(), 0xA643AF & ~0x200000);
    for (const char* name : {"m_image_checkbox", "m_outline_checkbox", "m_points_checkbox", "m_numbers_checkbox",
                             "m_fontbox_checkbox", "m_adsc_checkbox"})
        EXPECT_TRUE(dock->findChild<QCheckBox*>(name)->isChecked()) << name;
    for (QCheckBox* box : dock->findChildren<QCheckBox*>())
        box->setChecked(false);
    // With the boxes cleared 0x800000 is still set, so that bit isn't controlled by a box of this
    // dock.
    EXPECT_EQ(item->showFlags(), 0x800000);
    dock->findChild<QCheckBox*>("m_image_checkbox")->setChecked(true);
    // One box can stand for several bits: the image box adds 0x060001 to the 0x800000 that was
    // left.
    EXPECT_EQ(item->showFlags(), 0x860001);
    // "Pre&ferences ..." stands in the File menu.
    auto* file = window->findChild<QMenu*>("&File.0.0");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 2);
    EXPECT_EQ(file->actions()[0]->text(), "&Print ...");
    EXPECT_EQ(file->actions()[1]->text(), "Pre&ferences ...");

    // Printing the glyph without points gives one page.
    dock->findChild<QCheckBox*>("m_points_checkbox")->setChecked(false);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("glyph.pdf");
    {
        // Has to exist before the print action runs, and is gone again before the pages are
        // counted.
        vorna::test::PrintToPdf answer(pdf);
        file->actions()[0]->trigger();
    }
    EXPECT_EQ(vorna::test::pdfPageCount(pdf), 1);
}

TEST(GlyphEditorWindow, BackgroundGlyphCopyPlacementAndFlags)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.font && open.font->file);
    open.window->show();
    KestoCharacterMainWindow* window = open.window.get();
    QZEBffCharacterItem* edited = window->glyphItem();
    auto* action = window->scene()->findChild<QAction*>("Copy to &Background.0.0");
    ASSERT_NE(action, nullptr);
    action->trigger();
    QZEBffCharacterItem* background = nullptr;
    // The background glyph is an item of the same class in the same scene, so it is found as the
    // one that isn't the edited item.
    for (QGraphicsItem* i : window->scene()->items())
        if (auto* c = dynamic_cast<QZEBffCharacterItem*>(i); c && c != edited)
            background = c;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->zValue(), 1000);
    EXPECT_EQ(background->charIndex, edited->charIndex);
    EXPECT_EQ(background->outline->pointCount(), edited->outline->pointCount());
    // Equal point counts but separate outline objects: editing the glyph can't change the copy
    // behind it.
    EXPECT_NE(background->outline, edited->outline);
    EXPECT_EQ(action->text(), "Remove &Background");
    auto* dock = window->findChild<QDockWidget*>("Background Character.0.5");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(background->pos(), edited->pos());

    // Right side bearings matched, then another glyph: placed against it.
    QTest::mouseClick(dock->findChild<QRadioButton*>("m_rsb_radio"), Qt::LeftButton);
    window->setCharInfo(uint(open.font->file->mainNode(0)->glyphOfCode('o')));
    // Matching right side bearings lines up the ends of the two advances. If the edited glyph
    // advances 5 and the background 6, the offset is -1 and the background moves left by 1.
    const double expected = QZEBffCharToolSupport::deviceAdvance(*edited) - QZEBffCharToolSupport::deviceAdvance(*background);
    // With equal advances the offset would be 0, and the next check would pass even if nothing had
    // been placed.
    EXPECT_NE(expected, 0);
    EXPECT_DOUBLE_EQ(background->pos().x(), edited->pos().x() + expected);

    for (QCheckBox* box : dock->findChildren<QCheckBox*>())
        box->setChecked(false);
    EXPECT_EQ(background->showFlags(), 0x800000);

    // The same action works as a switch: the second trigger removes the background item and its
    // dock.
    action->trigger();
    EXPECT_EQ(action->text(), "Copy to &Background");
    EXPECT_EQ(window->findChild<QDockWidget*>("Background Character.0.5"), nullptr);
    int glyphItems = 0;
    for (QGraphicsItem* i : window->scene()->items())
        glyphItems += dynamic_cast<QZEBffCharacterItem*>(i) != nullptr;
    EXPECT_EQ(glyphItems, 1);
}

// A picture of every tool dock, each opened the way a user opens it.
TEST(GlyphEditorWindow, DockPictures)
{
    OpenWindow open('B');
    ASSERT_TRUE(open.font && open.font->file);
    open.window->show();
    open.selectEverything();
    QList<QZEBffFile*> files{open.font->file.get()};
    // The function given here refers to the local list and doesn't copy it, so it may be used only
    // while files exists.
    QZEBffOpenFiles::setSource([&files] { return files; }, nullptr);
    struct Dock {
        const char* action;   // object name of the action that opens it
        const char* dock;     // object name of the dock
        const char* picture;
    };
    // The number in a dock name is that of its tool, so the first three share 8: one tool with
    // three modes, each with a dock of its own.
    const Dock docks[] = {
        {"&Scale Mode.0.0", "Scale.0.8", "scale"},
        {"&Rotate Mode.0.0", "Rotate.0.8", "rotate"},
        {"&Affine Transformation Mode.0.0", "Affine Transformation.0.8", "affine"},
        {"Italization.0.0", "Italization.0.9", "italization"},
        {"Mirror.0.0", "Mirror.0.10", "mirror"},
        {"Hidden Lines.0.0", "Hidden Lines.0.11", "hidden_lines"},
        {"Contouring.0.0", "Contouring.0.12", "contouring"},
        {"T-Disconnector.0.0", "T-Disconnector.0.13", "t_disconnector"},
        {"Sense of &Rotation.0.0", "Sense of Rotation.0.14", "sense_of_rotation"},
        {"Sort Contours.0.0", "Sort Contours.0.15", "sort_contours"},
        {"Merge.0.0", "Merge.0.16", "merge"},
        {"Review Changes.0.0", "Review Changes.0.17", "review"},
        {"Copy to &Background.0.0", "Background Character.0.5", "background"},
    };
    for (const Dock& d : docks) {
        // Repeated in each pass, so that a tool opens on a full selection whatever the one before
        // it did.
        open.selectEverything();
        auto* action = open.window->scene()->findChild<QAction*>(d.action);
        ASSERT_NE(action, nullptr) << d.action;
        action->trigger();
        // Gives the new dock a chance to be laid out and painted before it is grabbed.
        QApplication::processEvents();
        auto* dock = open.window->findChild<QDockWidget*>(d.dock);
        ASSERT_NE(dock, nullptr) << d.dock;
        const QString png = QDir::current().absoluteFilePath(QStringLiteral("glyph_dock_%1.png").arg(d.picture));
        EXPECT_TRUE(dock->grab().save(png)) << d.picture;
    }
    // Takes the function out again before the list it refers to is destroyed at the end of the
    // test.
    QZEBffOpenFiles::setSource(nullptr, nullptr);
}

} // namespace
