#include "grapheditor/QZEBffCharacterItem.h"

#include <QPainter>
#include <QPalette>

QZEBffCharacterItem::QZEBffCharacterItem(QGraphicsItem* parent, QGraphicsScene* scene)
    : QZEBGraphicsEditorItem(parent, scene)
{
    setShowFlags(EditorShowFlags);
    placeGlyph();
}

QZEBffCharacterItem::~QZEBffCharacterItem() = default;

void QZEBffCharacterItem::placeGlyph()
{
    // The outline loads now rather than on first paint, so that the
    // rectangle announced after a change is the one the glyph will have.
    if (font)
        updateOutline();
    // One em per scene unit; the view's base matrix turns y up.
    QZEBffCharacter::setTransform(0, 0, 1.0, -1.0);
}

QRectF QZEBffCharacterItem::glyphRect() const
{
    // The glyph computes its rectangle from caches it may fill first.
    return const_cast<QZEBffCharacterItem*>(this)->QZEBffCharacter::boundingRect();
}

QRectF QZEBffCharacterItem::boundingRect() const
{
    return sceneCoveringRect(glyphRect());
}

void QZEBffCharacterItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    draw(painter, QPalette(), nullptr);
}

void QZEBffCharacterItem::setFontInfo(QZEBffFile* file, unsigned fontIndex)
{
    QZEBffCharacter::setFontInfo(file, fontIndex);
    placeGlyph();
}

void QZEBffCharacterItem::setCharInfo(unsigned charIndex)
{
    QZEBffCharacter::setCharInfo(charIndex);
    placeGlyph();
}

void QZEBffCharacterItem::setOutline(QZEBffOutline* outline)
{
    QZEBffCharacter::setOutline(outline);
    placeGlyph();
}

void QZEBffCharacterItem::readWriteDisplaySettings(const QString& prefix, bool save,
                                                   const QZEBffCharStyle* defaults)
{
    if (save) {
        syncStyleSettings(prefix, true, defaults);
        return;
    }
    if (!saveBoundingRect())
        return;
    syncStyleSettings(prefix, false, defaults);
    announceChange();
}
