/*
 * Reorders contours by taking one group out of the buffer and appending it again from a copy made
 * beforehand. The mode value holds both the order and the click bit: updateActivity reads the
 * click bit to decide whether the tool takes the mouse, and editOutline strips it to get the
 * order. A click selects the picked contour first and then runs the same editOutline.
 */
#include "glyphtools/QZEBffFuncCharContourSequence.h"

#include "app/postMessage.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_build.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_edit.h"

#include <QAction>
#include <QGraphicsSceneMouseEvent>

QZEBffFuncCharContourSequence::QZEBffFuncCharContourSequence(QZEBffCharacterItem* item,
                                                             QZEBGraphicsEditorScene* scene, QObject* parent)
    : QZEBffFuncCharParDockTool(item, scene, parent)
{
    initOutlineTool(QT_TRANSLATE_NOOP("FN", "Sort Contours"), ":/resequence.png", 2, 3);
    parameter = MoveToTop | ClickMode;
    // Called directly because the assignment above emits no signal.
    updateActivity();
    connect(this, &QZEBffFuncCharContourSequence::parameterChanged, this,
            &QZEBffFuncCharContourSequence::updateActivity);
    if (action)
        connect(action, &QAction::toggled, this, &QZEBffFuncCharContourSequence::updateActivity);
}

void QZEBffFuncCharContourSequence::connectParameterWidget(QZEBffContourSequenceParamWidget* panel)
{
    connect(panel, &QZEBffContourSequenceParamWidget::parameterChanged, this,
            &QZEBffFuncCharContourSequence::setParameter, Qt::UniqueConnection);
    connect(this, &QZEBffFuncCharContourSequence::parameterChanged, panel,
            &QZEBffContourSequenceParamWidget::setParameter, Qt::UniqueConnection);
}

// Mode 3 (MoveToTop with ClickMode) gives 3 & 2 = 2, so the tool takes the mouse while its action
// is checked; mode 1 gives 0.
void QZEBffFuncCharContourSequence::updateActivity()
{
    setAttribute(action && action->isChecked() && (parameter & ClickMode), AllMouseAttributes);
}

QZEBffOutline* QZEBffFuncCharContourSequence::editOutline(QZEBffOutline* outline)
{
    PXB_BUFFER* buffer = outline ? outline->buffer() : nullptr;
    PXB_BUFFER* copy = nullptr;
    // The selection must be on the buffer before the copy is made, because the appending below
    // takes the contours selected in the copy.
    const bool valid = buffer && pxb_contour_count(buffer) > 0
                       && pxb_set_selection(buffer, outline->selectedContourMask(), PXB_SELECT_CONTOURS) == PXB_OK
                       && (copy = pxb_new()) != nullptr && pxb_copy(copy, buffer) == PXB_OK
                       && outline->isEditable();
    if (!valid) {
        if (buffer)
            pxb_selection(buffer, PXB_SELECTION_FREE);
        pxb_delete(&copy);
        postMessage(tr("[ERROR] Invalid input data for function \"Sort Contours\"."), true);
        return nullptr;
    }
    const int order = parameter & ~ClickMode;
    if (order == MoveToTop) {
        // With contours A B C D and B, D selected, removal leaves A C and appending gives A C B D.
        pxb_remove_selected_contours(buffer);
        pxb_append_selected_contours(buffer, copy);
    } else if (order == MoveToBottom) {
        // Here the unselected A and C move to the end, giving B D A C; the last inversion selects
        // B and D again.
        pxb_invert_selection(buffer);
        pxb_invert_selection(copy);
        pxb_remove_selected_contours(buffer);
        pxb_append_selected_contours(buffer, copy);
        pxb_invert_selection(buffer);
    }
    // The outline has to take over the labels before the buffer's selection is freed.
    outline->selectFromLabels(pxb_selection(buffer, PXB_SELECTION_GET), pxb_selection_mode(buffer));
    pxb_selection(buffer, PXB_SELECTION_FREE);
    outline->updateBezierData();
    // An order that stays as it was records no undo step.
    const bool changed = pxb_compare(copy, buffer) != 0;
    pxb_delete(&copy);
    return changed ? outline : nullptr;
}

void QZEBffFuncCharContourSequence::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier)
        return;
    zebselection<unsigned long> picked;
    if (!pickAt(event, picked, PickAnywherePixels))
        return;
    // Begun only after a successful pick, so a miss opens no edit.
    QZEBffOutline* outline = beginEditOutline(editUndoText);
    if (!outline)
        return;
    QZEBOutlineSelection selection = outline->currentSelection();
    selection.clear();
    selection.add(picked);
    outline->setSelection(selection);
    endEditOutline(checkExecutable() != 0 ? editOutline(outline) : nullptr);
}
