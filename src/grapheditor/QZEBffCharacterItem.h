// The scene item of one glyph: a glyph object placed on an editor scene,
// one em per scene unit with the glyph origin at the item origin and font y
// growing with scene y. It covers the whole scene rectangle so that the
// metrics lines and texts it draws are never clipped.
#pragma once

#include "glyphview/QZEBffCharacter.h"
#include "grapheditor/QZEBGraphicsEditorItem.h"

class QZEBffCharacterItem : public QZEBGraphicsEditorItem, public QZEBffCharacter
{
public:
    // What the editor shows of a glyph: image, outline, points and their
    // numbers, boxes, texts, side-bearing lines, filled and antialiased.
    static constexpr int EditorShowFlags = 0xA6439F;

    explicit QZEBffCharacterItem(QGraphicsItem* parent = nullptr, QGraphicsScene* scene = nullptr);
    ~QZEBffCharacterItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // A new font, glyph or outline is placed like the first one.
    void setFontInfo(QZEBffFile* file, unsigned fontIndex) override;
    void setCharInfo(unsigned charIndex) override;
    void setOutline(QZEBffOutline* outline) override;

    // Saves at once; loads inside an item change, so the scene repaints and
    // its functions hear of it.
    void readWriteDisplaySettings(const QString& prefix, bool save, const QZEBffCharStyle* defaults);

    // The glyph's own rectangle, without the scene it covers.
    QRectF glyphRect() const;

    // The glyph's placement (the graphics item's transform() is another).
    const QZEBffCharTransform& glyphTransform() const { return QZEBffCharacter::transform; }

    using QGraphicsItem::setTransform;
    using QZEBffCharacter::setTransform;

private:
    void placeGlyph();
};
