// The program's main window: the browser main window with a "&Tools" menu
// that opens the viewer and tool windows on the font the user works on, and
// the slot that opens a glyph viewer or editor for a glyph a viewer sends.
//
// The window classes live in folders above this one; the program hands each
// one's opener in (setToolOpener). A tool without opener says that it is not
// built yet.
#pragma once

#include "browser/QZEBffBrowserMainWindow.h"

#include <functional>

class QZEBffFile;

class KestoMainWindow : public QZEBffBrowserMainWindow
{
    Q_OBJECT

public:
    enum Tool {
        FontViewer,
        GlyphViewer,
        BitmapViewer,
        KernViewer,
        LayoutViewer,
        Checker,
        GlyfCopyTool,
        GlyphEditor,
        ToolCount
    };
    // Makes, wires and shows the tool's window; returns it (or null when it
    // declines). Font viewers, bitmap, layout and checker windows and glyph
    // viewers are given a font file; glyph editors any file with a font
    // interface; the glyph copy tool none.
    using ToolOpener
        = std::function<QWidget*(KestoMainWindow* window, QZEBffFile* file, int fontIndex, int charIndex, bool copy)>;
    static void setToolOpener(Tool tool, ToolOpener opener);

    KestoMainWindow();
    ~KestoMainWindow() override;

    // The focus file and the font its tree's selection lies in; false
    // without a focus file.
    bool currentFont(QZEBffFile** file, int* fontIndex);
    QWidget* openFontViewer(QZEBffFile* file, int fontIndex);
    QWidget* openBitmapViewer(QZEBffFile* file, int fontIndex);
    QWidget* openKernViewer(QZEBffFile* file, int fontIndex);
    QWidget* openLayoutViewer(QZEBffFile* file, int fontIndex);
    QWidget* openChecker(QZEBffFile* file, int fontIndex);
    QWidget* openGlyfCopyTool();
    QWidget* openGlyphEditor(QZEBffFile* file, int fontIndex, int charIndex, bool copy);
    QWidget* openGlyphViewer(QZEBffFile* file, int fontIndex, int charIndex, bool copy);

    QAction* fontViewAction;
    QAction* glyphViewAction;
    QAction* bitmapViewAction;
    QAction* kernViewAction;
    QAction* layoutViewAction;
    QAction* checkViewAction;
    QAction* glyfCopyAction;
    QAction* glyphEditAction;
    QMenu* toolsMenu;

public slots:
    void toolFontView();
    void toolGlyphView();
    void toolLayoutView();
    void toolGlyfCopy();
    void toolGlyphEdit();
    void toolBitmapView();
    void toolKerningView();
    void toolCheckView();
    void makeGlyphViewWindow(QZEBffFile* file, const char* nodePath);

private:
    QWidget* openTool(Tool tool, QZEBffFile* file, int fontIndex, int charIndex, bool copy);
};
