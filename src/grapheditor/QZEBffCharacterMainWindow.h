// The glyph editor window without tools: an editor main window on a glyph
// scene with a glyph view as its central widget, and the slots that choose
// the font and the glyph it shows. Tool sets are registered by subclasses.
#pragma once

#include "datatree/QZEBff.h"
#include "grapheditor/QZEBGraphicsEditorMainWindow.h"

class QZEBffCharacterItem;
class QZEBffCharacterScene;
class QZEBffCharacterView;
class QZEBffFile;

class QZEBffCharacterMainWindow : public QZEBGraphicsEditorMainWindow, public QZEBff
{
    Q_OBJECT
public:
    explicit QZEBffCharacterMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffCharacterMainWindow() override;

    // The font file the glyph item shows; null without a glyph scene or item.
    QZEBffFile* fontFile() const;
    // The window's glyph scene and its item; null when the scene is another.
    QZEBffCharacterScene* characterScene() const;
    QZEBffCharacterItem* glyphItem() const;
    QZEBffCharacterView* characterView() const;

    // Before a font file closes: asks every top-level glyph editor window
    // of the file in turn (offering an answer for all of them), closes
    // those that agree and stops at the first refusal, which keeps that
    // window and the file open. A "for all" answer closes the remaining
    // windows without asking. False after a refusal.
    static bool closeWindowsOfFile(QZEBffFile* file);

public slots:
    void setFontInfo(QZEBffFile* file, uint fontIndex);
    void setFontInfo(QZEBffFile* file);
    void setCharInfo(uint glyph);
    void setFastDisplayMode(bool on);
};
