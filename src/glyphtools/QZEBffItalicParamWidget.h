// Panel of the Italization tool: the italic angle in degrees (three
// decimals) and the execute button.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/QZEBParameterWidget.h"

class QLineEdit;
class QZEBffValidator;

class QZEBffItalicParamWidget : public QZEBParameterWidget<double>, public QZEBff {
    Q_OBJECT
public:
    explicit QZEBffItalicParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void emitParameterChanged(const double& angle) override { emit parameterChanged(angle); }
    void getParameter(double& angle) override;
    void showParameter(const double& angle) override;

signals:
    void parameterChanged(const double& angle);

public slots:
    void setParameter(const double& angle) { takeParameter(angle); }

private:
    QLineEdit* angleEdit = nullptr;
    QZEBffValidator* validator = nullptr;
};
