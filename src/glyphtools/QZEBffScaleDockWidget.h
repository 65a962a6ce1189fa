// Transform dock of the scale mode: two factors about the selection's
// centre and two offsets.
#pragma once

#include "glyphtools/QZEBffTransformDockWidget.h"

class QZEBffScaleDockWidget : public QZEBffTransformDockWidget {
    Q_OBJECT
public:
    QZEBffScaleDockWidget(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void showMatrix() override;

public slots:
    void updateFX();
    void updateFY();
    void updateDX();
    void updateDY();

private:
    // The dock's matrix as scale and offsets: (1, 1, 0, 0) for one that
    // rotates or shears.
    void scaleParts(double* sx, double* sy, double* dx, double* dy) const;
    // A typed offset: the scale kept, the other offset kept.
    void takeOffset(QLineEdit* field, bool horizontal);

    QLineEdit* fx = nullptr;
    QLineEdit* fy = nullptr;
    QLineEdit* dx = nullptr;
    QLineEdit* dy = nullptr;
};
