/*
 * Offsets the selected contours of a glyph and turns a failed run into a message the user can act
 * on. Parameter changes travel both ways between panel and tool, and a run works with the values
 * held when it starts. editOutline hands the algorithm to runOnCopy, notes whether it refused, and
 * only then fetches the details of the refusal and words them through refusalText.
 */
#include "glyphtools/QZEBffFuncCharCn.h"

#include "app/postMessage.h"
#include "glyphtools/outlineEditHelpers.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/outline_algorithm_entries.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_tool_glue.h"

QZEBffFuncCharCn::QZEBffFuncCharCn(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene, QObject* parent)
    : QZEBffFuncCharParDockTool(item, scene, parent)
{
    initOutlineTool(QT_TRANSLATE_NOOP("FN", "Contouring"), ":/cn.png", 2, 4);
    parameter = CN_PARAM{{20, 0, 0}, {20, 0, 0}, 1, 1, 1, 0, 1, 1};
}

// A factor of exactly zero on either axis blocks the tool. Negative factors pass, and no other
// field is looked at here.
int QZEBffFuncCharCn::checkExecutable()
{
    return parameter.factor_x != 0 && parameter.factor_y != 0 ? 1 : 0;
}

void QZEBffFuncCharCn::connectParameterWidget(QZEBffCnParamWidget* panel)
{
    // UniqueConnection lets this run again for the same panel without adding a second link, which
    // would deliver each change twice.
    connect(panel, &QZEBffCnParamWidget::parameterChanged, this, &QZEBffFuncCharCn::setParameter,
            Qt::UniqueConnection);
    connect(this, &QZEBffFuncCharCn::parameterChanged, panel, &QZEBffCnParamWidget::setParameter,
            Qt::UniqueConnection);
}

namespace {

// What a refused contouring call met, for the line after the failure.
QString refusalText(const PXB_CN_REFUSAL& r)
{
    // The number changes its meaning with the reason: a limit, a count of points or the contour at
    // fault.
    const QString value = QString::number(r.value);
    switch (r.reason) {
    case CN_REFUSAL_NO_MEMORY:
        return QZEBffFuncCharCn::tr("its work storage could not be made");
    case CN_REFUSAL_COORDINATES:
        // A positive value names the contour, so 3 reads "contour 3 has a coordinate out of the
        // range"; otherwise the fault lies in a distance or factor.
        return r.value > 0 ? QZEBffFuncCharCn::tr("contour %1 has a coordinate out of the range it works in").arg(value)
                           : QZEBffFuncCharCn::tr("a distance or factor is out of the range it works in");
    case CN_REFUSAL_INPUT_CONTOURS:
        return QZEBffFuncCharCn::tr("the selected contours are more than %1").arg(value);
    case CN_REFUSAL_WORK_POINTS:
        return QZEBffFuncCharCn::tr("the outline with its curve points, or its offset with the corners drawn, needs "
                                    "more than %1 points (round corners need more than mitred ones)")
            .arg(value);
    case CN_REFUSAL_NO_DISTANCE:
        return QZEBffFuncCharCn::tr("no contour has a distance");
    case CN_REFUSAL_NOTHING_LEFT:
        return QZEBffFuncCharCn::tr("the distance leaves nothing of the outline");
    case CN_REFUSAL_RESULT_CONTOURS:
        return QZEBffFuncCharCn::tr("the offset has more than %1 contours").arg(value);
    case CN_REFUSAL_RESULT_POINTS:
    case PXB_CN_REFUSAL_RESULT_ROOM:
        return QZEBffFuncCharCn::tr("the result has more than %1 points").arg(value);
    case PXB_CN_REFUSAL_POINTS_OUTSIDE:
        return QZEBffFuncCharCn::tr("%1 points lie ahead of the first contour").arg(value);
    case PXB_CN_REFUSAL_CHOSEN_POINTS:
        return QZEBffFuncCharCn::tr("the selected contours have more than %1 points").arg(value);
    default:
        return QZEBffFuncCharCn::tr("a step of the offset failed on this outline");
    }
}

} // namespace

QZEBffOutline* QZEBffFuncCharCn::editOutline(QZEBffOutline* outline)
{
    const CN_PARAM p = parameter;
    // Stays false when runOnCopy gives up before calling the lambda, so that details of an earlier
    // refusal are not reported for this run.
    bool refused = false;
    QZEBffOutline* result = runOnCopy(
        outline,
        [&p, &refused](PXB_BUFFER* buffer, const int32_t* mask) {
            const int status = pxb_contouring(buffer, pxb_units_per_em(buffer, 15000), &p, mask);
            refused = status != 0;
            return status;
        },
        tr("[ERROR] Contouring failed with error code %1"));
    // The code alone does not tell the user what to change: the limit met,
    // or the contour at fault.
    if (refused)
        postMessage(tr("[ERROR] Contouring refused the glyph: %1.").arg(refusalText(pxb_contouring_refusal())), true);
    return result;
}
