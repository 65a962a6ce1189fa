// The scene of one glyph editor window: it owns the edited glyph's item and
// keeps its rectangle snapped outward to whole ems with a spare em around.
#pragma once

#include "grapheditor/QZEBGraphicsEditorScene.h"

class QZEBffCharacterItem;

class QZEBffCharacterScene : public QZEBGraphicsEditorScene {
    Q_OBJECT
public:
    // The glyph item lies above every other item.
    static constexpr double GlyphItemZ = 2000;

    explicit QZEBffCharacterScene(QObject* parent = nullptr);
    ~QZEBffCharacterScene() override;

    void extendSceneRect(const QRectF& rect) override;

    QZEBffCharacterItem* const glyphItem;
};
