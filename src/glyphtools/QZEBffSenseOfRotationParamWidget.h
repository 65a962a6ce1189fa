// Panel of the Sense of Rotation tool: six exclusive radio buttons for the
// mode (-1 while none or several are checked) and the execute button.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/QZEBParameterWidget.h"

class QRadioButton;

class QZEBffSenseOfRotationParamWidget : public QZEBParameterWidget<int>, public QZEBff {
    Q_OBJECT
public:
    explicit QZEBffSenseOfRotationParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void emitParameterChanged(const int& mode) override { emit parameterChanged(mode); }
    void getParameter(int& mode) override;
    void showParameter(const int& mode) override;

signals:
    void parameterChanged(const int& mode);

public slots:
    void setParameter(const int& mode) { takeParameter(mode); }

private:
    // By mode: Reverse, Clockwise, Counter-Clockwise, Right Black, Left
    // Black, Automatic.
    QRadioButton* radios[6] = {};
};
