// Base of the tool and viewer windows: one virtual operation that saves
// (save set) or restores the window's options, run by itself whenever the
// window stops being the active window.
#pragma once

#include <QWidget>

class QZEBDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit QZEBDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBDisplay() override;

    // By default passes the call to every display among the descendants,
    // depth first in child order.
    virtual void syncSettings(bool save);

public slots:
    void readSettings();
    void writeSettings();

protected:
    void changeEvent(QEvent* event) override;
};
