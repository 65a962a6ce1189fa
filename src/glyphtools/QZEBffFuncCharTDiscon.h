// Cuts the outline apart at two selected anchor points with an overlap (the
// T-disconnector algorithm behind the outline library's tool glue). Works
// in the point selection mode only.
#pragma once

#include "glyphtools/QZEBffFuncCharParDockTool.h"
#include "glyphtools/QZEBffTDisconParamWidget.h"

class QZEBffFuncCharTDiscon : public QZEBffFuncCharParDockTool<double, QZEBffTDisconParamWidget> {
    Q_OBJECT
public:
    // The glue's answer to a selection that is not two anchor points.
    static constexpr int BadSelection = 2;
    // Overlaps are font units; none beyond a glyph's coordinate range makes sense.
    static constexpr double largestOverlap = 32767;

    QZEBffFuncCharTDiscon(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                          QObject* parent = nullptr);

    QZEBffOutline* editOutline(QZEBffOutline* outline) override;
    int checkExecutable() override;
    void emitParameterChanged(const double& overlap) override { emit parameterChanged(overlap); }
    void connectParameterWidget(QZEBffTDisconParamWidget* panel) override;

signals:
    void parameterChanged(const double& overlap);

public slots:
    void setParameter(const double& overlap) { takeParameter(overlap); }
};
