// The program's glyph editor window: the glyph editor window with the
// scene-rect ground and the nineteen glyph tools registered in their fixed
// order, which is also their function number, the order of their menu and
// tool bar entries and the order in which the scene offers them events.
#pragma once

// The editor window keeps its scene by a guarded pointer: the scene class
// must be complete where the window class is used.
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharacterMainWindow.h"

class KestoCharacterMainWindow : public QZEBffCharacterMainWindow {
    Q_OBJECT
public:
    explicit KestoCharacterMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~KestoCharacterMainWindow() override;
};
