/*
 * Runs the hidden lines operation chosen in the panel on the selected contours. The operation
 * number is checked before each run, and when no result comes back, the refusal filled in by the
 * algorithm is turned into a second, more telling message.
 */
#include "glyphtools/QZEBffFuncCharHl.h"

#include "app/postMessage.h"
#include "glyphtools/glueRefusalMessage.h"
#include "glyphtools/outlineEditHelpers.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_tool_glue.h"

QZEBffFuncCharHl::QZEBffFuncCharHl(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene, QObject* parent)
    : QZEBffFuncCharParDockTool(item, scene, parent)
{
    initOutlineTool(QT_TRANSLATE_NOOP("FN", "Hidden Lines"), ":/hl.png", 2, 4);
    parameter = SecondMinusFirst;
}

int QZEBffFuncCharHl::checkExecutable()
{
    // The unsigned comparison covers both ends of the range: -1 becomes 4294967295 and is rejected
    // like any number above SecondMinusFirst.
    return uint32_t(parameter) <= uint32_t(SecondMinusFirst) ? 1 : 0;
}

void QZEBffFuncCharHl::connectParameterWidget(QZEBffHlParamWidget* panel)
{
    connect(panel, &QZEBffHlParamWidget::parameterChanged, this, &QZEBffFuncCharHl::setParameter,
            Qt::UniqueConnection);
    connect(this, &QZEBffFuncCharHl::parameterChanged, panel, &QZEBffHlParamWidget::setParameter,
            Qt::UniqueConnection);
}

QZEBffOutline* QZEBffFuncCharHl::editOutline(QZEBffOutline* outline)
{
    if (checkExecutable() == 0)
        return nullptr;
    const int operation = parameter;
    GlueRefusal refusal;
    QZEBffOutline* result = runOnCopy(
        outline,
        [operation, &refusal](PXB_BUFFER* buffer, const int32_t* mask) {
            // A failed selection returns its own status and skips the algorithm, leaving the
            // refusal as it was constructed.
            const int status = pxb_set_selection(buffer, mask, PXB_SELECT_CONTOURS);
            return status != PXB_OK ? status : pxb_hidden_lines(buffer, operation, &refusal);
        },
        tr("[ERROR] Hidden lines failed with error code %1"));
    // A null result without a known reason gives an empty text, and nothing more is posted.
    const QString why = result ? QString() : glueRefusalMessage(tr("Hidden lines"), refusal);
    if (!why.isEmpty())
        postMessage(why, true);
    return result;
}
