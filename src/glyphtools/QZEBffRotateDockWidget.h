// Transform dock of the rotate mode: one angle in degrees about the
// selection's centre.
#pragma once

#include "glyphtools/QZEBffTransformDockWidget.h"

class QZEBffRotateDockWidget : public QZEBffTransformDockWidget {
    Q_OBJECT
public:
    QZEBffRotateDockWidget(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void showMatrix() override;

public slots:
    void updateAngle();

private:
    QLineEdit* angle = nullptr;
};
