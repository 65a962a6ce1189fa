// Transform dock of the affine transformation mode: all six elements.
#pragma once

#include "glyphtools/QZEBffTransformDockWidget.h"

class QZEBffAffineDockWidget : public QZEBffTransformDockWidget {
    Q_OBJECT
public:
    QZEBffAffineDockWidget(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void showMatrix() override;

public slots:
    void updateM11();
    void updateM21();
    void updateM22();
    void updateM12();
    void updateDX();
    void updateDY();

private:
    enum Element { M11, M12, M21, M22, DX, DY, ElementCount };
    // Takes a typed element that differs from the matrix's (a NaN element
    // always differs).
    void updateElement(Element element);

    QLineEdit* edits[ElementCount] = {};
};
