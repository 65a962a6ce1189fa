// Draws offset contours around the selected contours (the contouring
// algorithm behind the outline library's tool glue); unselected contours
// follow unchanged, nothing stays selected.
#pragma once

#include "glyphtools/QZEBffCnParamWidget.h"
#include "glyphtools/QZEBffFuncCharParDockTool.h"

class QZEBffFuncCharCn : public QZEBffFuncCharParDockTool<CN_PARAM, QZEBffCnParamWidget> {
    Q_OBJECT
public:
    QZEBffFuncCharCn(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr, QObject* parent = nullptr);

    QZEBffOutline* editOutline(QZEBffOutline* outline) override;
    int checkExecutable() override;
    void emitParameterChanged(const CN_PARAM& p) override { emit parameterChanged(p); }
    void connectParameterWidget(QZEBffCnParamWidget* panel) override;

signals:
    void parameterChanged(const CN_PARAM& parameter);

public slots:
    void setParameter(const CN_PARAM& p) { takeParameter(p); }
};
