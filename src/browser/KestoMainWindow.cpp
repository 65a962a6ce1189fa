/*
 * Builds the Tools menu and opens a tool window for the font in focus. A menu slot asks
 * currentFont for the file and font index and hands them to an open function, which checks that
 * the file suits the tool and goes on to openTool. That function calls the opener registered for
 * the tool in a table shared by all main windows, or posts a note if there is none. The open
 * functions return null when no window was opened, so callers must allow for that. A glyph's node
 * path enters through makeGlyphViewWindow and follows the same route.
 */
#include "browser/KestoMainWindow.h"
#include "browser/QZEBffBrowserWidget.h"
#include "browser/QZEBffBrowser.h"
#include "app/postMessage.h"
#include "fontfile/QZEBffOTF.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

// Indexed by Tool. Entries start empty and are filled through setToolOpener, which lets this
// window start tools without depending on their classes.
KestoMainWindow::ToolOpener toolOpeners[KestoMainWindow::ToolCount];

// The order must follow the Tool enum, as the same number picks the opener, the menu text and the
// name in the note. The texts are only marked for translation here; tr() translates them when they
// are used.
const char* const toolNames[KestoMainWindow::ToolCount] = {
    QT_TRANSLATE_NOOP("KestoMainWindow", "Font Viewer"),
    QT_TRANSLATE_NOOP("KestoMainWindow", "Glyph Viewer"),
    QT_TRANSLATE_NOOP("KestoMainWindow", "Embedded Bitmap Viewer"),
    QT_TRANSLATE_NOOP("KestoMainWindow", "'kern' Table Viewer"),
    QT_TRANSLATE_NOOP("KestoMainWindow", "'GPOS'/'GSUB' Table Viewer"),
    QT_TRANSLATE_NOOP("KestoMainWindow", "Consistency Checker"),
    QT_TRANSLATE_NOOP("KestoMainWindow", "Glyph Copy Tool"),
    QT_TRANSLATE_NOOP("KestoMainWindow", "Glyph Editor"),
};

// A file with the font interface: kinds 4 to 10.
QZEBffFont* fontInterfaceOf(QZEBffFile* file)
{
    if (!file)
        return nullptr;
    // The kind is tested before the cast, so a file outside the range is refused whatever its
    // class. Kind 3 or 11 gives null, while 4 and 10 go on to the cast, which gives null if the
    // object lacks the interface.
    const int kind = file->fileKind();
    if (kind < 4 || kind > 10)
        return nullptr;
    return dynamic_cast<QZEBffFont*>(file);
}

} // namespace

void KestoMainWindow::setToolOpener(Tool tool, ToolOpener opener)
{
    // A tool number outside the table is ignored. Setting a tool again replaces its opener, and an
    // empty opener makes the tool count as not built.
    if (tool >= 0 && tool < ToolCount)
        toolOpeners[tool] = std::move(opener);
}

KestoMainWindow::KestoMainWindow()
{
    // Pairs each action with the tool name at the same position, so both lists must change
    // together. The actions are children of the window and are deleted with it.
    QAction** actions[] = {&fontViewAction, &glyphViewAction, &bitmapViewAction, &kernViewAction,
                           &layoutViewAction, &checkViewAction, &glyfCopyAction, &glyphEditAction};
    for (int tool = 0; tool < ToolCount; ++tool)
        *actions[tool] = new QAction(tr(toolNames[tool]), this);
    toolsMenu = menuBar()->addMenu(tr("&Tools"));
    toolsMenu->addActions({fontViewAction, glyphViewAction, bitmapViewAction, kernViewAction, layoutViewAction});
    toolsMenu->addSeparator();
    toolsMenu->addActions({checkViewAction, glyfCopyAction, glyphEditAction});
    connect(fontViewAction, &QAction::triggered, this, &KestoMainWindow::toolFontView);
    connect(glyphViewAction, &QAction::triggered, this, &KestoMainWindow::toolGlyphView);
    connect(bitmapViewAction, &QAction::triggered, this, &KestoMainWindow::toolBitmapView);
    connect(kernViewAction, &QAction::triggered, this, &KestoMainWindow::toolKerningView);
    connect(layoutViewAction, &QAction::triggered, this, &KestoMainWindow::toolLayoutView);
    connect(checkViewAction, &QAction::triggered, this, &KestoMainWindow::toolCheckView);
    connect(glyfCopyAction, &QAction::triggered, this, &KestoMainWindow::toolGlyfCopy);
    connect(glyphEditAction, &QAction::triggered, this, &KestoMainWindow::toolGlyphEdit);
}

KestoMainWindow::~KestoMainWindow() = default;

bool KestoMainWindow::currentFont(QZEBffFile** file, int* fontIndex)
{
    *file = focusFile();
    *fontIndex = 0;
    // For a font file the index comes from the node selected in its editor. With no browser
    // widget, no editor or an empty selection it stays 0, the first font.
    if (QZEBffOTF::isFontFileNode(*file)) {
        QZEBffBrowserWidget* w = browserWidget();
        QZEBffEditor* selector = w ? w->selectorOf(*file) : nullptr;
        const QZEBffSelection selection = selector ? selector->selection() : QZEBffSelection();
        if (!selection.nodePathBytes().isEmpty())
            *fontIndex = QZEBffOTF::fontIndexOf((*file)->findNode(selection.nodepath(), 3));
    }
    // True says only that a file has the focus, not that it is a font; the open functions do that
    // check themselves.
    return *file != nullptr;
}

QWidget* KestoMainWindow::openTool(Tool tool, QZEBffFile* file, int fontIndex, int charIndex, bool copy)
{
    // An empty entry is caught here because calling an empty function object would throw. The tool
    // number itself is not checked, so callers must pass a value below ToolCount.
    if (!toolOpeners[tool]) {
        postMessage(tr("[NOTE] The %1 is not built yet.").arg(tr(toolNames[tool])), true);
        return nullptr;
    }
    return toolOpeners[tool](this, file, fontIndex, charIndex, copy);
}

QWidget* KestoMainWindow::openFontViewer(QZEBffFile* file, int fontIndex)
{
    if (!QZEBffOTF::isFontFileNode(file))
        return nullptr;
    // Done after the file check and before the opener runs, so a refused file causes no save.
    saveDisplaySettings();
    return openTool(FontViewer, file, fontIndex, 0, false);
}

QWidget* KestoMainWindow::openBitmapViewer(QZEBffFile* file, int fontIndex)
{
    return QZEBffOTF::isFontFileNode(file) ? openTool(BitmapViewer, file, fontIndex, 0, false) : nullptr;
}

QWidget* KestoMainWindow::openKernViewer(QZEBffFile* file, int fontIndex)
{
    return QZEBffOTF::isFontFileNode(file) ? openTool(KernViewer, file, fontIndex, 0, false) : nullptr;
}

QWidget* KestoMainWindow::openLayoutViewer(QZEBffFile* file, int fontIndex)
{
    return QZEBffOTF::isFontFileNode(file) ? openTool(LayoutViewer, file, fontIndex, 0, false) : nullptr;
}

QWidget* KestoMainWindow::openChecker(QZEBffFile* file, int fontIndex)
{
    return QZEBffOTF::isFontFileNode(file) ? openTool(Checker, file, fontIndex, 0, false) : nullptr;
}

QWidget* KestoMainWindow::openGlyfCopyTool()
{
    // This tool starts without a file, so its opener must accept a null file pointer.
    return openTool(GlyfCopyTool, nullptr, 0, 0, false);
}

QWidget* KestoMainWindow::openGlyphEditor(QZEBffFile* file, int fontIndex, int charIndex, bool copy)
{
    // The editor asks for the font interface, where the viewers ask for a font file node. An index
    // of -1 means that no font was determined, as when a glyph path could not be resolved.
    if (!fontInterfaceOf(file) || fontIndex == -1)
        return nullptr;
    return openTool(GlyphEditor, file, fontIndex, charIndex, copy);
}

QWidget* KestoMainWindow::openGlyphViewer(QZEBffFile* file, int fontIndex, int charIndex, bool copy)
{
    if (!QZEBffOTF::isFontFileNode(file))
        return nullptr;
    return openTool(GlyphViewer, file, fontIndex, charIndex, copy);
}

void KestoMainWindow::toolFontView()
{
    QZEBffFile* file;
    int fontIndex;
    // Nothing happens when no file has the focus; both variables are set by the call in either
    // case.
    if (currentFont(&file, &fontIndex))
        openFontViewer(file, fontIndex);
}

void KestoMainWindow::toolGlyphView()
{
    QZEBffFile* file;
    int fontIndex;
    if (currentFont(&file, &fontIndex))
        openGlyphViewer(file, fontIndex, 0, false);
}

void KestoMainWindow::toolLayoutView()
{
    QZEBffFile* file;
    int fontIndex;
    if (currentFont(&file, &fontIndex))
        openLayoutViewer(file, fontIndex);
}

void KestoMainWindow::toolGlyfCopy()
{
    // Needs no focused file, so currentFont is not asked.
    openGlyfCopyTool();
}

void KestoMainWindow::toolGlyphEdit()
{
    QZEBffFile* file;
    int fontIndex;
    if (currentFont(&file, &fontIndex))
        openGlyphEditor(file, fontIndex, 0, false);
}

void KestoMainWindow::toolBitmapView()
{
    QZEBffFile* file;
    int fontIndex;
    if (currentFont(&file, &fontIndex))
        openBitmapViewer(file, fontIndex);
}

void KestoMainWindow::toolKerningView()
{
    QZEBffFile* file;
    int fontIndex;
    if (currentFont(&file, &fontIndex))
        openKernViewer(file, fontIndex);
}

void KestoMainWindow::toolCheckView()
{
    QZEBffFile* file;
    int fontIndex;
    if (currentFont(&file, &fontIndex))
        openChecker(file, fontIndex);
}

void KestoMainWindow::makeGlyphViewWindow(QZEBffFile* file, const char* nodePath)
{
    // Both indexes start as -1, and keep that value when the file has no font interface to parse
    // the path with.
    int fontIndex = -1;
    int charIndex = -1;
    if (QZEBffFont* font = fontInterfaceOf(file))
        font->parseGlyphNodePath(nodePath, &fontIndex, &charIndex);
    // Shift, read at the time of the call, chooses the editor instead of the viewer. The viewer is
    // opened with copy set here, whereas the menu command passes false.
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
        openGlyphEditor(file, fontIndex, charIndex, false);
    else
        openGlyphViewer(file, fontIndex, charIndex, true);
}
