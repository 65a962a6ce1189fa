// Base of the viewer windows that show nodes of a font: a settings-aware
// window with one slot through which a subclass refreshes after a change of
// the nodes it shows.
#pragma once

#include "app/QZEBDisplay.h"
#include "datatree/QZEBff.h"

class QZEBffDisplay : public QZEBDisplay, public QZEBff
{
    Q_OBJECT

public:
    explicit QZEBffDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffDisplay() override;

public slots:
    virtual void watchFormat();
};
