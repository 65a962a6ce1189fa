// The display edit type under the program's own application: the editor
// shows the application's font viewer, takes its node path and selection
// from it, and gives the viewer up for another edit type.
#include "editors_fixtures.h"

#include "program/KestoApplication.h"
#include "support/TestApplication.h"
#include "viewers/OTFFontDisplay.h"
#include "widgets/QZEBffWidget.h"

#include <QPointer>
#include <QSignalSpy>

VORNA_TEST_APPLICATION(KestoApplication)

using namespace editors_test;

TEST(DisplayEditor, ShowsTheApplicationsViewerAndFollowsIt)
{
    auto font = openFont("DejaVuSans.ttf");
    QWidget pane;
    QZEBffDrawWindow editor(font->file.get(), "/OTF/head", nullptr, "BrowserEditor");
    editor.setParentWidget(&pane);
    QSignalSpy changes(&editor, &QZEBffEditor::widgetChanged);

    editor.setEditType(QZEBffEditor::EditDisplay);
    auto* display = qobject_cast<OTFFontDisplay*>(editor.widget());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->parentWidget(), &pane);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(editor.isDisplayWidget());
    EXPECT_TRUE(editor.isToolType());
    // The viewer shows the font; path and selection are the viewer's.
    EXPECT_EQ(display->otf(), font->file.get());
    EXPECT_EQ(editor.nodePath(), QByteArray("/"));
    EXPECT_EQ(editor.node(), font->file.get());
    EXPECT_EQ(editor.selection().nodePathBytes(), QZEBffOTF::mainNodePathOf(font->file.get(), 0));

    // A remake keeps the viewer.
    editor.makeWidget();
    EXPECT_EQ(editor.widget(), display);
    EXPECT_EQ(changes.count(), 1);

    // The viewer's focus makes the editor the focus editor.
    QZEBffEditor::focusEditor = nullptr;
    emit display->focusChanged(true);
    EXPECT_TRUE(editor.hasFocus());

    // Another type replaces it.
    QPointer<QWidget> gone = display;
    editor.setEditType(QZEBffEditor::EditNestedTables);
    EXPECT_TRUE(gone.isNull());
    EXPECT_NE(qobject_cast<QZEBffWidget*>(editor.widget()), nullptr);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(editor.isDisplayWidget());
}
