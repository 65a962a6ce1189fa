// Panel of the T-Disconnector tool: the overlap in font units (three
// decimals) and the execute button.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/QZEBParameterWidget.h"

class QLineEdit;
class QZEBffValidator;

class QZEBffTDisconParamWidget : public QZEBParameterWidget<double>, public QZEBff {
    Q_OBJECT
public:
    explicit QZEBffTDisconParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void emitParameterChanged(const double& overlap) override { emit parameterChanged(overlap); }
    void getParameter(double& overlap) override;
    void showParameter(const double& overlap) override;

signals:
    void parameterChanged(const double& overlap);

public slots:
    void setParameter(const double& overlap) { takeParameter(overlap); }

private:
    QLineEdit* overlapEdit = nullptr;
    QZEBffValidator* validator = nullptr;
};
