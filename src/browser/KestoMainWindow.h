// The program's main window: a browser main window whose status bar is a
// message sink for as long as the window lives.
#pragma once

#include "browser/QZEBffBrowserMainWindow.h"

class QZEBffFile;

class KestoMainWindow : public QZEBffBrowserMainWindow
{
    Q_OBJECT

public:
    KestoMainWindow();
    ~KestoMainWindow() override;

public slots:
    // Opens a glyph viewer window for the node (no glyph viewer yet).
    void makeGlyphViewWindow(QZEBffFile* file, const char* nodePath);
};
