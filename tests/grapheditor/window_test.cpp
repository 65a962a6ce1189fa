// The editor main window: the functions install and remove their elements
// as the window changes scenes and the scene announces changes; closing asks
// the functions; the dock and panel bases.
#include "editor_fixtures.h"

#include "app/QZEBSettings.h"
#include "grapheditor/QZEBGraphicsEditorDockWidgetBase.h"
#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"
#include "grapheditor/QZEBGraphicsEditorMainWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

// Checks the editor main window through the order of the calls its scene's functions write to a
// shared log. A window installs the functions' elements when it gets a scene, removes them when it
// changes scenes, and asks the functions before it closes. The log is cleared between steps, so
// each comparison covers only the calls since then. Two short tests at the end check the dock and
// panel base classes by themselves.
TEST(EditorWindow, FunctionsInstallAndRemoveTheirElementsWithTheScene)
{
    QStringList log;
    QZEBGraphicsEditorScene scene;
    auto* a = new LoggingFunction(&log, "a", &scene);
    QZEBGraphicsEditorMainWindow window(&scene);
    EXPECT_EQ(window.iconSize(), QSize(24, 24));
    // A function given its scene in the constructor logs no joinGroups, unlike the one passed to
    // addFunction below.
    EXPECT_EQ(log, QStringList{"a:widgetsInstall"});

    log.clear();
    auto* b = new LoggingFunction(&log, "b");
    scene.addFunction(b);
    // Only the function named in the signal is installed again, and without being removed first.
    emit scene.functionChanged(a, false);
    scene.removeFunction(b);
    // After removeFunction the test deletes the function itself; the deletion must add nothing to
    // the log.
    delete b;
    EXPECT_EQ(log, (QStringList{"b:joinGroups", "b:widgetsInstall", "a:widgetsInstall", "b:widgetsRemove",
                                "b:leaveGroups"}));

    // The same scene again: everything out, then in again.
    log.clear();
    window.setEditorScene(&scene);
    EXPECT_EQ(log, (QStringList{"a:widgetsRemove", "a:widgetsInstall"}));

    // Another scene: the old scene's functions leave and no longer reach
    // the window.
    QZEBGraphicsEditorScene other;
    new LoggingFunction(&log, "o", &other);
    // Drops whatever creating the new function may have logged, so that only the scene change is
    // compared.
    log.clear();
    window.setEditorScene(&other);
    EXPECT_EQ(log, (QStringList{"a:widgetsRemove", "o:widgetsInstall"}));
    log.clear();
    emit scene.functionChanged(a, false);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(window.scene(), &other);
}

TEST(EditorWindow, WindowWithoutFunctionsClosesAndStoresItsSettings)
{
    QZEBGraphicsEditorScene scene;
    QZEBGraphicsEditorMainWindow window(&scene);
    window.resize(300, 200);
    // The window has to be visible first, or the check after close() would prove nothing.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QZEBSettings::contains(QStringLiteral("/display/glyph/editor/geometry")));
    EXPECT_TRUE(QZEBSettings::contains(QStringLiteral("/display/glyph/editor/state")));
}

TEST(EditorWindow, CloseNegotiation)
{
    QStringList log;
    QZEBGraphicsEditorScene scene;
    auto* first = new LoggingFunction(&log, "first", &scene);
    auto* second = new LoggingFunction(&log, "second", &scene);
    QZEBGraphicsEditorMainWindow window(&scene);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    log.clear();

    // A refusal keeps the window open, and the next close asks again.
    second->closeReply = 0x10000;
    // The first function's default reply does not refuse, so the question goes on to the second,
    // whose refusal decides.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    // The answer must return to 0 after a refusal, because a stored answer makes close() skip the
    // questions, as the last step shows.
    EXPECT_EQ(window.closeAnswer, 0);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(log, (QStringList{"first:queryClose", "second:queryClose", "first:queryClose",
                                "second:queryClose"}));

    // "Yes to all" ends the questions.
    log.clear();
    first->closeReply = 0x8000;
    // The first reply settles it, so the second function is not asked and its refusal, still set,
    // goes unheard.
    EXPECT_EQ(window.queryClose(true), 0x8000);
    EXPECT_EQ(log, QStringList{"first:queryCloseAll"});

    // An answer stored before close() lets the window close unasked.
    log.clear();
    window.closeAnswer = 0x4000;
    // The second function would still refuse, so this succeeds only because nobody is asked.
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.closeAnswer, 0x4000);
}

TEST(EditorWindow, SceneThatDiesFirstIsNotAskedAnyMore)
{
    QStringList log;
    auto scene = std::make_unique<QZEBGraphicsEditorScene>();
    auto* function = new LoggingFunction(&log, "f", scene.get());
    // If the function were still consulted after the scene's death, queryClose would give this
    // refusal instead of 0.
    function->closeReply = 0x10000;
    QZEBGraphicsEditorMainWindow window(scene.get());
    scene.reset();
    EXPECT_EQ(window.scene(), nullptr);
    EXPECT_EQ(window.queryClose(false), 0);
    // Leaving a scene that is already gone must not touch its functions; the step passes by
    // returning.
    window.setEditorScene(nullptr);
}

TEST(EditorWindow, DockBaseDocksLeftOrRightAndTracesItsLocation)
{
    QMainWindow window;
    auto* dock = new QZEBGraphicsEditorDockWidgetBase(QStringLiteral("Points"), &window);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Points"));
    EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The trace goes to standard output, so the capture has to begin before the call and ends when
    // the text is fetched. The right area has the value 2, printed as eight hexadecimal digits.
    testing::internal::CaptureStdout();
    dock->locationUpdate(Qt::RightDockWidgetArea);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "locationUpdate( 00000002 )\n");
}

TEST(EditorWindow, PanelSizeHintIsItsLayouts)
{
    QZEBGraphicsEditorFunctionWidget bare;
    // Without a layout the hint falls back to that of a plain QWidget.
    EXPECT_EQ(bare.sizeHint(), QWidget().sizeHint());
    QZEBGraphicsEditorFunctionWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    layout->addWidget(new QPushButton(QStringLiteral("Apply")));
    layout->addWidget(new QLabel(QStringLiteral("A parameter of some length")));
    EXPECT_EQ(panel.sizeHint(), layout->sizeHint());
    // These calls have no expectation of their own; the base class only has to accept them.
    panel.enableActions(0);
    panel.tellParameter();
}
