/*
 * Changes the direction of the contours touched by the selection, in the way chosen by the
 * parameter, which the panel and the tool pass to each other. editOutline() works directly on the
 * outline's buffer and returns the outline only if the result differs.
 */
#include "glyphtools/QZEBffFuncCharSenseOfRotation.h"

#include "app/postMessage.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_edit.h"

#include <QCoreApplication>

QZEBffFuncCharSenseOfRotation::QZEBffFuncCharSenseOfRotation(QZEBffCharacterItem* item,
                                                             QZEBGraphicsEditorScene* scene, QObject* parent)
    : QZEBffFuncCharParDockTool(item, scene, parent)
{
    initOutlineTool(QT_TRANSLATE_NOOP("FN", "Sense of &Rotation"), ":/senserotation.png", 2, 4);
    parameter = Reverse;
}

// The cast folds two tests into one: a negative parameter becomes a huge unsigned number and fails
// like one above Automatic.
int QZEBffFuncCharSenseOfRotation::checkExecutable()
{
    return unsigned(parameter) <= unsigned(Automatic) ? 1 : 0;
}

void QZEBffFuncCharSenseOfRotation::connectParameterWidget(QZEBffSenseOfRotationParamWidget* panel)
{
    connect(panel, &QZEBffSenseOfRotationParamWidget::parameterChanged, this,
            &QZEBffFuncCharSenseOfRotation::setParameter, Qt::UniqueConnection);
    connect(this, &QZEBffFuncCharSenseOfRotation::parameterChanged, panel,
            &QZEBffSenseOfRotationParamWidget::setParameter, Qt::UniqueConnection);
}

QZEBffOutline* QZEBffFuncCharSenseOfRotation::editOutline(QZEBffOutline* outline)
{
    // Nothing to turn, or nothing turned, records no undo step.
    if (!outline || outline->currentSelection().isEmpty() || !outline->isEditable())
        return nullptr;
    PXB_BUFFER* buffer = outline->buffer();
    // Direction belongs to a whole contour, so the mask covers complete contours even if only some
    // of their points are selected.
    if (pxb_set_selection(buffer, outline->selectedContourMask(), PXB_SELECT_CONTOURS) != PXB_OK)
        return nullptr;
    PXB_BUFFER* before = pxb_clone(buffer);
    const int status = pxb_sense_of_rotation(buffer, parameter);
    // The selection goes through the call as labels in the buffer, so it must be read back before
    // the labels are freed.
    outline->selectFromLabels(pxb_selection(buffer, PXB_SELECTION_GET), pxb_selection_mode(buffer));
    pxb_selection(buffer, PXB_SELECTION_FREE);
    outline->updateBezierData();
    // If no copy could be made there is nothing to compare with, and the edit counts as a change.
    const bool changed = !before || pxb_compare(before, buffer) != 0;
    pxb_delete(&before);
    if (status != 0) {
        postMessage(QCoreApplication::translate("QObject", "[ERROR] Sense of Rotation failed with error code %1.")
                        .arg(status),
                    true);
        return nullptr;
    }
    return changed ? outline : nullptr;
}
