#include "glyphtools/QZEBffFuncCharCn.h"

#include "glyphtools/outlineEditHelpers.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

QZEBffFuncCharCn::QZEBffFuncCharCn(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene, QObject* parent)
    : QZEBffFuncCharParDockTool(item, scene, parent)
{
    initOutlineTool(QT_TRANSLATE_NOOP("FN", "Contouring"), ":/cn.png", 2, 4);
    parameter = CN_PARAM{{20, 0, 0}, {20, 0, 0}, 1, 1, 1, 0, 1, 1};
}

int QZEBffFuncCharCn::checkExecutable()
{
    return parameter.factor_x != 0 && parameter.factor_y != 0 ? 1 : 0;
}

void QZEBffFuncCharCn::connectParameterWidget(QZEBffCnParamWidget* panel)
{
    connect(panel, &QZEBffCnParamWidget::parameterChanged, this, &QZEBffFuncCharCn::setParameter,
            Qt::UniqueConnection);
    connect(this, &QZEBffFuncCharCn::parameterChanged, panel, &QZEBffCnParamWidget::setParameter,
            Qt::UniqueConnection);
}

QZEBffOutline* QZEBffFuncCharCn::editOutline(QZEBffOutline* outline)
{
    const CN_PARAM p = parameter;
    return runOnCopy(
        outline,
        [&p](PXB_BUFFER* buffer, const int32_t* mask) {
            return pxb_contouring(buffer, pxb_units_per_em(buffer, 15000), &p, mask);
        },
        tr("[ERROR] Contouring failed with error code %1"));
}
