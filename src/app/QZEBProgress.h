// Progress of work the user waits for, shown the way the dumps show theirs:
// a progress dialog with Cancel that appears only once the work has run for
// a second, while the windows go on painting. Until the dialog shows, user
// input waits, so that no other command starts in the middle of this one;
// once it shows it is application modal and only Cancel can be pressed.
// Tests answer through QZEBDialogs::setProgressHandler instead.
#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class QZEBProgress {
public:
    // maximum 0: an unknown amount of work (a busy bar). Without a parent
    // the dialog belongs to the active window.
    explicit QZEBProgress(const QString& label, int maximum = 0, QWidget* parent = nullptr);
    ~QZEBProgress();
    QZEBProgress(const QZEBProgress&) = delete;
    QZEBProgress& operator=(const QZEBProgress&) = delete;

    // Records the work done and lets the event loop run; false once the
    // user has cancelled (and from then on).
    bool step(int value = 0);
    bool wasCanceled() const { return m_canceled; }

private:
    QString m_label;
    int m_maximum = 0;
    bool m_canceled = false;
    std::unique_ptr<QProgressDialog> m_dialog;
};
