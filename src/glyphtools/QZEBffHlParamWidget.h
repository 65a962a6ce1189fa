// Panel of the Hidden Lines tool: union, intersection, 1 - 2 or 2 - 1 of
// the selected contours (-1 while not exactly one is checked).
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/QZEBParameterWidget.h"

#include <cstdint>

class QRadioButton;

class QZEBffHlParamWidget : public QZEBParameterWidget<int32_t>, public QZEBff {
    Q_OBJECT
public:
    explicit QZEBffHlParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void emitParameterChanged(const int32_t& code) override { emit parameterChanged(code); }
    void getParameter(int32_t& code) override;
    void showParameter(const int32_t& code) override;

signals:
    void parameterChanged(const int32_t& code);

public slots:
    void setParameter(const int32_t& code) { takeParameter(code); }

private:
    // By code: Union, Intersection, 1 - 2, 2 - 1.
    QRadioButton* radios[4] = {};
};
