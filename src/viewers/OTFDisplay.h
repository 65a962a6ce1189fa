// Base of the viewer windows. Each viewer overrides syncSettings to save or
// restore its own options.
#pragma once

#include "app/QZEBDisplay.h"

class OTFDisplay : public QZEBDisplay
{
    Q_OBJECT

public:
    explicit OTFDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFDisplay() override;
};
