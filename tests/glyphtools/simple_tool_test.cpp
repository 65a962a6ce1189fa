// The switchable glyph tools and their parameter docks in an editor window:
// titles and undo texts, the selection-mode range on activation and on glyph
// changes, one active tool per action group, the dock's life and name, the
// execute button following the executable code, and runs that change
// nothing or cannot be stored recording no undo step.
#include "tool_rig.h"

#include "glyphtools/QZEBffFuncCharContourSequence.h"
#include "glyphtools/QZEBffFuncCharItalic.h"
#include "glyphtools/QZEBffFuncCharSenseOfRotation.h"

#include "support/MessageCapture.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

namespace {

QPushButton* executeButton(QMainWindow* window, const QString& dockName)
{
    auto* dock = window->findChild<QDockWidget*>(dockName);
    return dock ? dock->findChild<QPushButton*>(QStringLiteral("m_exec_button")) : nullptr;
}

TEST(SimpleTool, ActivationDockAndExecutableCode)
{
    ToolRig rig("DejaVuSans.ttf", 'B');
    ASSERT_TRUE(rig.ok());
    auto* rotation = rig.add<QZEBffFuncCharSenseOfRotation>();
    auto* sort = rig.add<QZEBffFuncCharContourSequence>();
    auto* italic = rig.add<QZEBffFuncCharItalic>();
    rig.window->show();

    EXPECT_EQ(rotation->title, "Sense of Rotation");
    EXPECT_EQ(rotation->editUndoText, "Sense of Rotation");
    EXPECT_EQ(rotation->action->text(), "Sense of &Rotation");
    // Menu and tool bar hold the actions in registration order.
    auto* toolBar = rig.window->findChild<QToolBar*>("Character.0.0");
    ASSERT_NE(toolBar, nullptr);
    ASSERT_EQ(toolBar->actions().size(), 3);
    EXPECT_EQ(toolBar->actions()[2], italic->action);
    EXPECT_NE(rig.window->findChild<QMenu*>("&Transformation.0.0"), nullptr);

    // Sort Contours (2..3) lowers the character mode to contour groups.
    rig.selectAll(OutlineSelectCharacter);
    sort->action->trigger();
    EXPECT_EQ(rig.hand->outlineSelectionMode(), OutlineSelectContourGroups);
    // Checking another tool of the group switches the first off.
    italic->action->trigger();
    EXPECT_FALSE(sort->action->isChecked());
    const QString dockName = QStringLiteral("Italization.0.%1").arg(italic->functionNumber());
    auto* dock = rig.window->findChild<QDockWidget*>(dockName);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), "Italization");
    EXPECT_EQ(rig.window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_EQ(rig.window->findChild<QDockWidget*>(QStringLiteral("Sort Contours.0.%1").arg(sort->functionNumber())),
              nullptr);
    QPushButton* execute = executeButton(rig.window.get(), dockName);
    EXPECT_TRUE(execute->isEnabled());

    // An angle of 0 disables the button at once, another number enables it.
    QSignalSpy codes(italic, &QZEBGraphicsEditorFunction::executableChanged);
    auto* edit = dock->findChild<QLineEdit*>("m_angle_edit");
    edit->setText("0");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(execute->isEnabled());
    ASSERT_EQ(codes.count(), 1);
    EXPECT_EQ(codes[0][0].toInt(), 0);
    edit->setText("7.5");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(execute->isEnabled());
    EXPECT_EQ(italic->parameter, 7.5);
    // An equal value announces nothing.
    codes.clear();
    italic->setParameter(7.5);
    EXPECT_EQ(codes.count(), 0);

    // Emptying the selection disables the button (a glyph item change).
    rig.selectContours({});
    EXPECT_FALSE(execute->isEnabled());
    // Points are outside the tool's range: it switches itself off.
    rig.hand->setOutlineSelectionMode(OutlineSelectPoints, true);
    EXPECT_FALSE(italic->action->isChecked());
    EXPECT_EQ(rig.window->findChild<QDockWidget*>(dockName), nullptr);

    // The parameter outlives the dock.
    rig.selectAll(OutlineSelectCharacter);
    italic->action->trigger();
    dock = rig.window->findChild<QDockWidget*>(dockName);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->findChild<QLineEdit*>("m_angle_edit")->text(), "7.500");

    // Taking the window off the scene takes the tools' widgets down.
    rig.window->setEditorScene(nullptr);
    EXPECT_EQ(rig.window->findChild<QDockWidget*>(dockName), nullptr);
    EXPECT_EQ(rig.window->findChild<QToolBar*>("Character.0.0"), nullptr);
}

// A run that cannot change anything records no undo step and keeps the
// redo list; a slant that would throw points out of the coordinate range
// is refused whole.
TEST(SimpleTool, NoOpAndOutOfRangeRunsRecordNothing)
{
    ToolRig rig("DejaVuSans.ttf", 'B');
    ASSERT_TRUE(rig.ok());
    auto* italic = rig.add<QZEBffFuncCharItalic>();
    rig.selectAll(OutlineSelectCharacter);
    italic->executeEditOutline();
    ASSERT_TRUE(italic->canUndo());
    italic->undoChanges();
    ASSERT_TRUE(italic->canRedo());
    const std::vector<float> x0 = rig.xs();

    rig.selectContours({});
    italic->executeEditOutline();
    EXPECT_FALSE(italic->canUndo());
    EXPECT_TRUE(italic->canRedo());

    rig.selectAll(OutlineSelectCharacter);
    vorna::test::MessageCapture messages;
    for (double angle : {90.0, -90.0, 89.999}) {
        italic->setParameter(angle);
        italic->executeEditOutline();
        EXPECT_FALSE(italic->canUndo()) << angle;
        EXPECT_TRUE(italic->canRedo()) << angle;
        EXPECT_EQ(rig.xs(), x0) << angle;
    }
    EXPECT_EQ(messages.lines().size(), 3);
}

} // namespace
