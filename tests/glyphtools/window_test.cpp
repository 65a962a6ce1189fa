// The program's glyph editor window on a real font: the nineteen tools in
// their fixed order with their function numbers, the shared menu and tool
// bar in that order, docks named after the function numbers, and a picture
// of the window with the Contouring dock after a run.
#include "tool_rig.h"

#include "glyphtools/KestoCharacterMainWindow.h"
#include "glyphtools/QZEBffFuncCharAffineTransform.h"
#include "glyphtools/QZEBffFuncCharCn.h"
#include "glyphtools/QZEBffFuncNotBuilt.h"
#include "grapheditor/QZEBFuncView.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

struct OpenWindow {
    std::unique_ptr<tables_test::OpenFont> font = copyFont("DejaVuSans.ttf");
    std::unique_ptr<KestoCharacterMainWindow> window = std::make_unique<KestoCharacterMainWindow>();

    OpenWindow(uint32_t code)
    {
        if (!font || !font->file)
            return;
        window->setFontInfo(font->file.get());
        window->setCharInfo(uint(font->file->mainNode(0)->glyphOfCode(code)));
        window->resize(1000, 720);
    }
    QList<QZEBGraphicsEditorFunction*> functions() const
    {
        return window->scene()->findChildren<QZEBGraphicsEditorFunction*>(Qt::FindDirectChildrenOnly);
    }
    void selectEverything()
    {
        QZEBffCharacterItem* item = window->glyphItem();
        QZEBOutlineSelection all;
        all.mode = OutlineSelectCharacter;
        all.add(0, unsigned(item->outline->pointCount() - 1));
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
        "QZEBffFuncNotBuilt", "QZEBffFuncNotBuilt", "QZEBffFuncNotBuilt", "QZEBffFuncNotBuilt",
        "QZEBffFuncNotBuilt", "QZEBFuncView", "QZEBffFuncNotBuilt", "QZEBffFuncCharAffineTransform",
        "QZEBffFuncCharItalic", "QZEBffFuncCharMirror", "QZEBffFuncCharHl", "QZEBffFuncCharCn",
        "QZEBffFuncCharTDiscon", "QZEBffFuncCharSenseOfRotation", "QZEBffFuncCharContourSequence",
        "QZEBffFuncCharMerge", "QZEBffFuncNotBuilt", "QZEBffFuncNotBuilt", "QZEBffFuncNotBuilt"};
    QList<QZEBGraphicsEditorFunction*> byNumber(19, nullptr);
    for (QZEBGraphicsEditorFunction* f : functions) {
        ASSERT_GE(f->functionNumber(), 1);
        ASSERT_LE(f->functionNumber(), 19);
        byNumber[f->functionNumber() - 1] = f;
    }
    for (int i = 0; i < 19; ++i)
        EXPECT_STREQ(byNumber[i]->metaObject()->className(), classes[i]) << i + 1;
    // The view tool is no glyph tool.
    EXPECT_EQ(qobject_cast<QZEBffCharacterFunction*>(byNumber[5]), nullptr);
    EXPECT_EQ(open.window->scene()->background().size(), 1);

    // The shared menu and tool bar fill in registration order.
    auto* menu = open.window->findChild<QMenu*>("&Transformation.0.0");
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({"&Scale Mode", "&Rotate Mode", "&Affine Transformation Mode", "Italization",
                                  "Mirror", "Hidden Lines", "Contouring", "T-Disconnector", "Sense of &Rotation",
                                  "Sort Contours", "Merge"}));
    ASSERT_NE(open.window->findChild<QToolBar*>("Character.0.0"), nullptr);
    EXPECT_EQ(open.window->findChild<QToolBar*>("Character.0.0")->actions().size(), 11);
    // The tools not built yet say so in the Tools menu.
    auto* tools = open.window->findChild<QMenu*>("&Tools.0.0");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->actions().size(), 9);
    EXPECT_EQ(tools->actions()[0]->text(), "Window Title (not built yet)");
    EXPECT_FALSE(tools->actions()[0]->isEnabled());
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
    auto* dock = open.window->findChild<QDockWidget*>("Contouring.0.12");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(open.window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    // Another tool of the group takes over: Italization is function 9.
    open.window->scene()->findChild<QAction*>("Italization.0.0")->trigger();
    EXPECT_EQ(open.window->findChild<QDockWidget*>("Contouring.0.12"), nullptr);
    ASSERT_NE(open.window->findChild<QDockWidget*>("Italization.0.9"), nullptr);
    action->trigger();
    clickExecute(open.window.get(), "Contouring.0.12");
    QApplication::processEvents();
    const QString png = QDir::current().absoluteFilePath("glyph_editor_contouring.png");
    ASSERT_TRUE(open.window->grab().save(png));
    std::printf("picture: %s\n", qPrintable(png));
}

} // namespace
