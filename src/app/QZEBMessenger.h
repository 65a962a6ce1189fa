// The window in which the user reads every message of the run: a log view
// with controls to clear, save and search it. The application creates one
// at start-up, hidden, and attaches it as a message sink.
#pragma once

#include "app/QZEBDisplay.h"

namespace Ui {
class QZEBMessenger;
}
class QZEBLogView;

class QZEBMessenger : public QZEBDisplay
{
    Q_OBJECT

public:
    explicit QZEBMessenger(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBMessenger() override;

    // Saves or restores the geometry under "/display/messenger".
    void syncSettings(bool save) override;

    QZEBLogView* logView() const;
    Ui::QZEBMessenger* form() const { return m_ui; }

public slots:
    void clear();
    void addLine(const QString& text);
    void addString(const QString& text);
    void activate();

private:
    Ui::QZEBMessenger* m_ui;
};
