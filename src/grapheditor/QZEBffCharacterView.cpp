/*
 * Scales ems to millimetres, with y negated so that glyphs stand upright.
 */
#include "grapheditor/QZEBffCharacterView.h"

QZEBffCharacterView::QZEBffCharacterView(QGraphicsScene* scene, QWidget* parent)
    : QZEBGraphicsEditorView(scene, parent)
{
    setBaseMatrix(0, 0, MillimetresPerEm, -MillimetresPerEm);
}

QZEBffCharacterView::~QZEBffCharacterView() = default;
