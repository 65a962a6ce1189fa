// Panel of the Sort Contours tool: Move to Top (1) or Move to Bottom (0),
// with bit 1 for sorting by mouse click, and the execute button.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/QZEBParameterWidget.h"

class QButtonGroup;
class QCheckBox;

class QZEBffContourSequenceParamWidget : public QZEBParameterWidget<int>, public QZEBff {
    Q_OBJECT
public:
    explicit QZEBffContourSequenceParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void emitParameterChanged(const int& mode) override { emit parameterChanged(mode); }
    void getParameter(int& mode) override;
    void showParameter(const int& mode) override;

signals:
    void parameterChanged(const int& mode);

public slots:
    void setParameter(const int& mode) { takeParameter(mode); }

private:
    QButtonGroup* group = nullptr;
    QCheckBox* clickBox = nullptr;
};
