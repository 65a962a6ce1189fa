/*
 * Slants the selected contours by an angle in degrees, held as the tool's parameter and exchanged
 * with the panel through a pair of signals and slots. An edit works out the new x values in a
 * separate array, checks them on the way and writes them to the outline once the whole selection
 * has passed. A null result tells the caller that the outline was left as it was.
 */
#include "glyphtools/QZEBffFuncCharItalic.h"

#include "app/postMessage.h"
#include "glyphtools/outlineEditHelpers.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

#include <cmath>
#include <vector>

QZEBffFuncCharItalic::QZEBffFuncCharItalic(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                           QObject* parent)
    : QZEBffFuncCharParDockTool(item, scene, parent)
{
    initOutlineTool(QT_TRANSLATE_NOOP("FN", "Italization"), ":/italic.png", 2, 4);
    parameter = 11.0;
}

int QZEBffFuncCharItalic::checkExecutable()
{
    return parameter != 0.0 ? 1 : 0;
}

void QZEBffFuncCharItalic::connectParameterWidget(QZEBffItalicParamWidget* panel)
{
    connect(panel, &QZEBffItalicParamWidget::parameterChanged, this, &QZEBffFuncCharItalic::setParameter,
            Qt::UniqueConnection);
    connect(this, &QZEBffFuncCharItalic::parameterChanged, panel, &QZEBffItalicParamWidget::setParameter,
            Qt::UniqueConnection);
}

QZEBffOutline* QZEBffFuncCharItalic::editOutline(QZEBffOutline* outline)
{
    if (!outline || !canEditSelection(outline))
        return nullptr;
    PXB_BUFFER* buffer = outline->buffer();
    // At the starting angle of 11 degrees the factor is about 0.194, so a point at y = 700 moves
    // right by about 136 units, a point on the baseline stays and one below it moves left.
    const float shear = float(std::tan(3.141592653589793 * parameter / 180.0));
    // Slant into a copy first: an angle near 90 degrees throws the points
    // out of any coordinate range, and such a result is refused whole.
    const int n = pxb_point_count(buffer);
    std::vector<float> slanted(buffer->x, buffer->x + n);
    const int32_t* mask = outline->selectedContourMask();
    const int contours = outline->contourCount();
    bool changed = false;
    for (int c = 0; c < contours; ++c) {
        int first = -1, last = -1;
        if (!mask[c] || !outline->contourPointRange(c, &first, &last))
            continue;
        for (int i = first; i <= last && i < n; ++i) {
            const float x = float(buffer->x[i] + shear * buffer->y[i]);
            if (!isOutlineCoordinate(x)) {
                postMessage(tr("[ERROR] Italization refused: the slanted outline leaves the coordinate range."),
                            true);
                return nullptr;
            }
            changed = changed || x != buffer->x[i];
            slanted[size_t(i)] = x;
        }
    }
    if (!changed)
        return nullptr;
    // The bearing has to be recorded while the buffer still holds the old points, since
    // finishPointEdit works from it after the copy.
    const KeptBearing kept = keepBearingBefore(buffer);
    std::copy(slanted.begin(), slanted.end(), buffer->x);
    finishPointEdit(outline, kept);
    return outline;
}
