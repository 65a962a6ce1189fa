/*
 * Holds the glyph item for the scene's whole life and grows the scene rectangle in whole-em steps.
 * Each extension is united with the old rectangle, so extendSceneRect does not shrink the scene,
 * and it returns early while the old one still suffices.
 */
#include "grapheditor/QZEBffCharacterScene.h"

#include "grapheditor/QZEBffCharacterItem.h"

#include <QtNumeric>
#include <cmath>

namespace {

// One em in each direction.
constexpr double SnapStep = 1.0;

bool hasArea(const QRectF& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

bool sameRect(const QRectF& a, const QRectF& b)
{
    return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y()) && qFuzzyCompare(a.width(), b.width())
           && qFuzzyCompare(a.height(), b.height());
}

bool isFiniteRect(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

} // namespace

QZEBffCharacterScene::QZEBffCharacterScene(QObject* parent)
    : QZEBGraphicsEditorScene(parent), glyphItem(new QZEBffCharacterItem())
{
    glyphItem->setZValue(GlyphItemZ);
    addItem(glyphItem);
    itemChanged(glyphItem, glyphItem->boundingRect());
}

QZEBffCharacterScene::~QZEBffCharacterScene()
{
    // Functions go first, while the glyph item still exists; removeItem then gives the item back
    // to be deleted here.
    removeAllFunctions();
    removeItem(glyphItem);
    delete glyphItem;
}

void QZEBffCharacterScene::extendSceneRect(const QRectF& rect)
{
    QRectF r(0, 0, SnapStep, SnapStep);
    // A glyph whose numbers went wild must not blow the scene up to infinity.
    if (hasArea(rect) && isFiniteRect(rect))
        r = r.united(rect);
    const QRectF old = sceneRect();
    if (hasArea(old)) {
        r = r.united(old);
        if (sameRect(r, old))
            return;
    }
    // With no old area, a glyph from x 0.2 to 1.7 and y -0.3 to 1 gives r from 0 to 1.7 and -0.3
    // to 1, so the scene spans x -1 to 3 and y -2 to 2.
    const double left = (std::floor(r.x() / SnapStep) - 1) * SnapStep;
    const double right = (std::ceil((r.x() + r.width()) / SnapStep) + 1) * SnapStep;
    const double top = (std::floor(r.y() / SnapStep) - 1) * SnapStep;
    const double bottom = (std::ceil((r.y() + r.height()) / SnapStep) + 1) * SnapStep;
    setSceneRect(QRectF(left, top, right - left, bottom - top));
}
