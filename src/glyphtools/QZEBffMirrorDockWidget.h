// The Mirror tool's dock: three exclusive radio buttons for the axis
// direction (1 left/right, 2 top/bottom, 3 both; 0 while none is checked)
// and the execute button.
#pragma once

#include "datatree/QZEBff.h"

#include <QDockWidget>

class QPushButton;
class QRadioButton;

class QZEBffMirrorDockWidget : public QDockWidget, public QZEBff {
    Q_OBJECT
public:
    explicit QZEBffMirrorDockWidget(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    long mirrorAxis() const;

signals:
    void axis_direction_changed(long direction);
    void execButtonClicked();

public slots:
    void setMirrorAxis(long direction);
    void enableExecButton(int executable);
    void tellAxisDirection();

private:
    QRadioButton* leftRight = nullptr;
    QRadioButton* topBottom = nullptr;
    QRadioButton* both = nullptr;
    QPushButton* execButton = nullptr;
};
