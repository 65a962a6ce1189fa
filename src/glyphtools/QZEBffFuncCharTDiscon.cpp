/*
 * Cuts a copy of the outline through the outline library's tool glue and hands the copy back only
 * when the cut succeeded. The panel and the tool exchange the overlap through their
 * parameterChanged signals, and checkExecutable bounds it before editOutline converts it to an
 * integer. Each refusal returns null, and a copy already made is freed by its unique_ptr.
 */
#include "glyphtools/QZEBffFuncCharTDiscon.h"

#include "app/postMessage.h"
#include "glyphtools/glueRefusalMessage.h"
#include "glyphtools/outlineEditHelpers.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_tool_glue.h"

#include <cmath>
#include <memory>

QZEBffFuncCharTDiscon::QZEBffFuncCharTDiscon(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                             QObject* parent)
    : QZEBffFuncCharParDockTool(item, scene, parent)
{
    // The range 1 to 1 allows a single selection mode. As its lower end is not 0, the base also
    // asks for a non-empty selection before it calls checkExecutable.
    initOutlineTool(QT_TRANSLATE_NOOP("FN", "T-Disconnector"), ":/tdiscon.png", 1, 1);
    parameter = 20.0;
}

int QZEBffFuncCharTDiscon::checkExecutable()
{
    // Checked before the overlap is made an integer: NaN and huge values
    // have none.
    return parameter >= 0.0 && parameter <= largestOverlap ? 1 : 0;
}

void QZEBffFuncCharTDiscon::connectParameterWidget(QZEBffTDisconParamWidget* panel)
{
    connect(panel, &QZEBffTDisconParamWidget::parameterChanged, this, &QZEBffFuncCharTDiscon::setParameter,
            Qt::UniqueConnection);
    connect(this, &QZEBffFuncCharTDiscon::parameterChanged, panel, &QZEBffTDisconParamWidget::setParameter,
            Qt::UniqueConnection);
}

QZEBffOutline* QZEBffFuncCharTDiscon::editOutline(QZEBffOutline* outline)
{
    if (!canEditSelection(outline) || checkExecutable() == 0)
        return nullptr;
    // Cut on a copy: a failed cut leaves the glyph and its history as they were.
    std::unique_ptr<QZEBffOutline> copy = wholeCopy(outline);
    if (!copy)
        return nullptr;
    PXB_BUFFER* buffer = copy->buffer();
    const KeptBearing kept = keepBearingBefore(buffer);
    int count = pxb_point_count(buffer);
    const int capacity = pxb_capacity(buffer);
    GlueRefusal refusal;
    // count goes in as the present number of points and comes back as the new one, with capacity
    // as its limit. The overlap loses its fraction: 20.7 is cut with 20.
    const int status = pxb_t_disconnector(pxb_outline_kind(buffer), &count, pxb_point_kinds(buffer),
                                          pxb_x_coords(buffer), pxb_y_coords(buffer), &capacity,
                                          outline->selectedPointMask(), int(std::trunc(parameter)), &refusal);
    if (status == BadSelection) {
        postMessage(tr("[ERROR] Bad point selection - two anchor points must be selected."), true);
        return nullptr;
    }
    if (status != 0 || count < 0 || count > capacity) {
        postMessage(tr("[ERROR] T-Disconnector failed with error code %1.").arg(status), true);
        const QString why = glueRefusalMessage(tr("T-Disconnector"), refusal);
        if (!why.isEmpty())
            postMessage(why, true);
        return nullptr;
    }
    // The glue worked on a separate count, so the buffer gets its new point count here, before
    // finishPointEdit works on the copy.
    buffer->point_count = count;
    finishPointEdit(copy.get(), kept);
    QZEBOutlineSelection none = copy->currentSelection();
    none.clear();
    copy->setSelection(none);
    return copy.release();
}
