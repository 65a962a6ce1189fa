// Editor functions: attribute bits, registration with scenes and its
// announcements, the base undo interface and its menu texts.
#include "editor_fixtures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

TEST(EditorFunction, AttributeChangesReportWhetherTheSetChanged)
{
    QZEBGraphicsEditorFunction function;
    EXPECT_EQ(function.eventAttributes(), 0);
    EXPECT_FALSE(function.setAttributes(0));
    // AllMouseAttributes is 15, so replacing 0 with it counts as a change, while setting 15 again
    // does not.
    EXPECT_TRUE(function.setAttributes(QZEBGraphicsEditorFunction::AllMouseAttributes));
    EXPECT_EQ(function.eventAttributes(), 15);
    EXPECT_FALSE(function.setAttributes(15));
    // setAttribute adds to the bits already there: 15 plus the key press bit 0x10 makes 0x1f.
    EXPECT_TRUE(function.setAttribute(true, QZEBGraphicsEditorFunction::KeyPressAttribute));
    EXPECT_EQ(function.eventAttributes(), 0x1f);
    EXPECT_FALSE(function.setAttribute(true, QZEBGraphicsEditorFunction::MouseMoveAttribute));
    EXPECT_FALSE(function.setAttribute(false, QZEBGraphicsEditorFunction::KeyReleaseAttribute));
    // One call may clear several bits: 0x1f loses 0x10 for the key press and 0x04 for the mouse
    // press, which leaves 0x0b.
    EXPECT_TRUE(function.setAttribute(false, QZEBGraphicsEditorFunction::MousePressAttribute
                                                 | QZEBGraphicsEditorFunction::KeyPressAttribute));
    EXPECT_EQ(function.eventAttributes(), 0x0b);
}

TEST(EditorFunction, BaseAnswersAndStepTexts)
{
    QZEBGraphicsEditorFunction function;
    EXPECT_EQ(function.queryClose(nullptr, false), 0);
    EXPECT_EQ(function.executable(), -1);
    EXPECT_FALSE(function.isModified());
    EXPECT_FALSE(function.canUndo());
    EXPECT_FALSE(function.canRedo());
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"%1", ""},
        {"Undo %1", "Undo"},
        {"  Redo   %1 ", "Redo"},
        {"%2 then %1", "%2 then"},
        {"Undo", "Undo"},
    };
    // The base has no step to name, so %1 gives way to nothing and the spare white space goes too:
    // "  Redo   %1 " becomes "Redo". Other markers such as %2 stay, and a text without %1 comes
    // back unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(function.undoText(QString::fromLatin1(c.format)), QString::fromLatin1(c.text)) << c.format;
        EXPECT_EQ(function.redoText(QString::fromLatin1(c.format)), QString::fromLatin1(c.text)) << c.format;
    }
}

TEST(EditorFunction, UndoAndRedoSlotsRunOnlyWhenAStepExists)
{
    QStringList log;
    LoggingFunction function(&log);
    // The slots look for a step first, so with none available neither counter moves.
    function.undoChanges();
    function.redoChanges();
    EXPECT_EQ(function.undone, 0);
    EXPECT_EQ(function.redone, 0);
    function.undoSteps = 1;
    function.undoChanges();
    EXPECT_EQ(function.undone, 1);
    EXPECT_EQ(function.redone, 0);
    function.redoSteps = 1;
    function.redoChanges();
    EXPECT_EQ(function.redone, 1);
}

TEST(EditorFunction, RegistrationNumbersParentsAndAnnounces)
{
    QStringList log;
    QZEBGraphicsEditorScene scene;
    // The spy has to be in place before the function is built, because the constructor already
    // registers and announces it.
    QSignalSpy changes(&scene, &QZEBGraphicsEditorScene::functionChanged);
    auto* function = new LoggingFunction(&log, "f", &scene);
    EXPECT_EQ(function->editorScene(), &scene);
    EXPECT_EQ(function->parent(), &scene);
    EXPECT_EQ(function->functionNumber(), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(1).toBool(), false);
    // Registered from the base constructor: the derived class is not built
    // yet, so only the base's (empty) group set-up runs.
    EXPECT_EQ(log, QStringList{});

    // The removal is announced while the function still has its number.
    int numberSeen = -1;
    QObject::connect(&scene, &QZEBGraphicsEditorScene::functionChanged,
                     [&](QZEBGraphicsEditorFunction* f, bool removed) {
                         if (removed)
                             numberSeen = f->functionNumber();
                     });
    scene.removeFunction(function);
    // Removal clears the parent, so the scene no longer deletes the function and the test has to
    // own it until it is added again.
    std::unique_ptr<LoggingFunction> owned(function);
    EXPECT_EQ(numberSeen, 1);
    EXPECT_EQ(function->functionNumber(), 0);
    EXPECT_EQ(function->editorScene(), nullptr);
    EXPECT_EQ(function->parent(), nullptr);
    EXPECT_EQ(log, (QStringList{"f:leaveGroups"}));
    EXPECT_TRUE(scene.functions().isEmpty());

    // Numbers are never reused.
    scene.addFunction(owned.release());
    EXPECT_EQ(function->functionNumber(), 2);
    // This time addFunction gets a finished object, so the derived joinGroups runs, unlike at the
    // registration from the constructor.
    EXPECT_EQ(log, (QStringList{"f:leaveGroups", "f:joinGroups"}));
    EXPECT_EQ(scene.functions(), QList<QZEBGraphicsEditorFunction*>{function});
}

TEST(EditorFunction, RegisteringWithASecondSceneLeavesTheFirst)
{
    QStringList log;
    QZEBGraphicsEditorScene first;
    QZEBGraphicsEditorScene second;
    auto* function = new LoggingFunction(&log, "f");
    first.addFunction(function);
    LoggingFunction other(&log, "o");

    // A scene ignores functions that are not its own.
    second.removeFunction(function);
    second.removeFunction(&other);
    second.removeFunction(nullptr);
    EXPECT_EQ(function->editorScene(), &first);

    second.addFunction(function);
    EXPECT_TRUE(first.functions().isEmpty());
    EXPECT_EQ(function->editorScene(), &second);
    EXPECT_EQ(function->parent(), &second);
    // Each scene numbers its own functions, so the first one added to this scene gets 1.
    EXPECT_EQ(function->functionNumber(), 1);
    // The move leaves the old scene's groups before joining the new one's, and the three ignored
    // removals added no entry.
    EXPECT_EQ(log, (QStringList{"f:joinGroups", "f:leaveGroups", "f:joinGroups"}));
}

TEST(EditorFunction, SceneDestructionAnnouncesEachRemovalThenDeletesTheFunctions)
{
    QStringList log;
    auto scene = std::make_unique<QZEBGraphicsEditorScene>();
    auto* a = new LoggingFunction(&log, "a", scene.get());
    auto* b = new LoggingFunction(&log, "b", scene.get());
    QStringList removals;
    QObject::connect(scene.get(), &QZEBGraphicsEditorScene::functionChanged,
                     [&](QZEBGraphicsEditorFunction* f, bool removed) {
                         if (removed)
                             removals << QString::number(f->functionNumber());
                     });
    QObject::connect(a, &QObject::destroyed, [&] { removals << "a gone"; });
    QObject::connect(b, &QObject::destroyed, [&] { removals << "b gone"; });
    // Reset by hand, not at the end of the scope: removals is declared after scene and would be
    // destroyed first, leaving the lambdas with a dead list.
    scene.reset();
    // Each function is announced and deleted before the next one is touched, and its number is
    // still readable in the announcement, not yet 0.
    EXPECT_EQ(removals, (QStringList{"1", "a gone", "2", "b gone"}));
}
