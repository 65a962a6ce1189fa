// Panel of the Contouring tool: X and Y distances of up to three offset
// contours, the two factors and four options.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/QZEBParameterWidget.h"
#include "outline/pxb_tool_glue.h"

class QCheckBox;
class QLineEdit;

class QZEBffCnParamWidget : public QZEBParameterWidget<CN_PARAM>, public QZEBff {
    Q_OBJECT
public:
    explicit QZEBffCnParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void emitParameterChanged(const CN_PARAM& p) override { emit parameterChanged(p); }
    void getParameter(CN_PARAM& p) override;
    void showParameter(const CN_PARAM& p) override;

signals:
    void parameterChanged(const CN_PARAM& parameter);

public slots:
    void setParameter(const CN_PARAM& p) { takeParameter(p); }

private:
    // In record order: distances x1, y1, x2, y2, x3, y3, factors x, y.
    QLineEdit* edits[8] = {};
    QCheckBox* keepOriginal = nullptr;
    QCheckBox* removeOverlaps = nullptr;
    QCheckBox* cutCorners = nullptr;
    QCheckBox* keepBaseline = nullptr;
};
