#include "glyphtools/QZEBffFuncCharTransform.h"

#include "app/postMessage.h"
#include "glyphtools/outlineEditHelpers.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

#include <cmath>
#include <memory>

QZEBffFuncCharTransform::QZEBffFuncCharTransform(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QZEBffCharacterFunction(item, scene, parent)
{
}

QZEBffFuncCharTransform::~QZEBffFuncCharTransform() = default;

void QZEBffFuncCharTransform::setMatrix(const QZEBMatrix& m)
{
    if (m == matrix)
        return;
    const int before = executable();
    matrix = m;
    emit matrixChanged(matrix);
    const int after = executable();
    if (after != before)
        emit executableChanged(after);
}

int QZEBffFuncCharTransform::executable()
{
    if (matrix.isIdentity())
        return 0;
    return selectionModeIn(OutlineSelectPoints, OutlineSelectCharacter, true) ? 1 : 0;
}

QPointF QZEBffFuncCharTransform::selectionCentre()
{
    QZEBffCharacterItem* item = glyphItem();
    return item ? item->selectionRect().center() : QPointF();
}

QZEBMatrix QZEBffFuncCharTransform::scaleMatrix(double fx, double fy)
{
    const QPointF c = selectionCentre();
    return QZEBMatrix(fx, 0, 0, fy, c.x() * (1 - fx), c.y() * (1 - fy));
}

QZEBMatrix QZEBffFuncCharTransform::rotateMatrix(double degrees)
{
    const QPointF c = selectionCentre();
    const double a = degrees * 3.141592653589793 / 180.0;
    const double cs = std::cos(a), sn = std::sin(a);
    return QZEBMatrix(cs, sn, -sn, cs, (1 - cs) * c.x() + sn * c.y(), (1 - cs) * c.y() - sn * c.x());
}

QZEBffOutline* QZEBffFuncCharTransform::editOutline(QZEBffOutline* outline)
{
    if (!outline || !canEditSelection(outline) || !matrix.isFinite())
        return nullptr;
    QTransform carried;
    if (QZEBffCharacterItem* item = glyphItem()) {
        bool ok = false;
        carried = item->glyphTransform().mapMatrix(matrix.toTransform(), &ok);
        if (!ok)
            return nullptr;
    }
    if (carried.isIdentity())
        return nullptr;
    // Every point the move changes must land on a coordinate a font can
    // hold. A shift moves more than the selected points (the smooth shift
    // stretches the curve points beside them, both shifts realign tangent
    // points), so the move is tried on a copy and all of its points checked.
    std::unique_ptr<QZEBffOutline> trial(outline->clone());
    if (!trial)
        return nullptr;
    trial->setSelection(outline->currentSelection());
    trial->transformSelectedPoints(carried, shiftMode);
    const PXB_BUFFER* before = outline->buffer();
    const PXB_BUFFER* moved = trial->buffer();
    const int n = pxb_point_count(moved);
    const bool samePoints = n == pxb_point_count(before);
    bool fits = true;
    for (int i = 0; i < n && fits; ++i) {
        if (samePoints && moved->x[i] == before->x[i] && moved->y[i] == before->y[i])
            continue;
        fits = isOutlineCoordinate(moved->x[i]) && isOutlineCoordinate(moved->y[i]);
    }
    // A TrueType glyph stores steps between its points: a point moved near
    // one end of the range, far from the others, could not be saved either.
    if (!fits || (!outlineStepsFit(moved) && outlineStepsFit(before))) {
        postMessage(tr("[ERROR] Transformation refused: the points would leave the coordinate range."), true);
        return nullptr;
    }
    outline->transformSelectedPoints(carried, shiftMode);
    return outline;
}
