// Sets the direction of travel of the contours the selection touches:
// reverse, clockwise, counter-clockwise, by nesting depth with the filled
// area right or left of the travel, or by the outline kind's convention.
#pragma once

#include "glyphtools/QZEBffFuncCharParDockTool.h"
#include "glyphtools/QZEBffSenseOfRotationParamWidget.h"

class QZEBffFuncCharSenseOfRotation
    : public QZEBffFuncCharParDockTool<int, QZEBffSenseOfRotationParamWidget> {
    Q_OBJECT
public:
    // The modes, the values of the parameter.
    enum Mode { Reverse = 0, Clockwise, CounterClockwise, RightBlack, LeftBlack, Automatic };

    QZEBffFuncCharSenseOfRotation(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                                  QObject* parent = nullptr);

    QZEBffOutline* editOutline(QZEBffOutline* outline) override;
    int checkExecutable() override;
    void emitParameterChanged(const int& mode) override { emit parameterChanged(mode); }
    void connectParameterWidget(QZEBffSenseOfRotationParamWidget* panel) override;

signals:
    void parameterChanged(const int& mode);

public slots:
    void setParameter(const int& mode) { takeParameter(mode); }
};
