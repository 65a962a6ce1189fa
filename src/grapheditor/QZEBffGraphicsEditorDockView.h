// A dock holding a small glyph view that only looks: no scroll bars, no
// events to its scene, centred on a point on request (the magnifying view
// follows the mouse with it).
#pragma once

#include "datatree/QZEBff.h"

#include <QDockWidget>

class QZEBffGraphicsEditorDockView : public QDockWidget, public QZEBff
{
    Q_OBJECT
public:
    static constexpr int MinimumSide = 160;
    static constexpr int MaximumSide = 320;

    explicit QZEBffGraphicsEditorDockView(const QString& title, QWidget* parent = nullptr,
                                          Qt::WindowFlags flags = {});
    ~QZEBffGraphicsEditorDockView() override;

    // Run right after construction.
    void setupView();

public slots:
    void centerOn(const QPointF& point);
};
