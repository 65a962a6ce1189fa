#include "app/QZEBProgress.h"

#include "app/QZEBDialogs.h"

#include <QApplication>
#include <QProgressDialog>

namespace {

// Work that ends sooner shows no dialog at all.
constexpr int kShowAfterMs = 1000;

} // namespace

QZEBProgress::QZEBProgress(const QString& label, int maximum, QWidget* parent)
    : m_label(label), m_maximum(maximum < 0 ? 0 : maximum)
{
    if (QZEBDialogs::progressHandler() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_dialog = std::make_unique<QProgressDialog>(label, QObject::tr("Cancel"), 0, m_maximum,
                                                 parent ? parent : QApplication::activeWindow());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0); // starts the clock of the minimum duration
}

QZEBProgress::~QZEBProgress() = default;

bool QZEBProgress::step(int value)
{
    if (m_canceled)
        return false;
    if (const QZEBDialogs::ProgressHandler& handler = QZEBDialogs::progressHandler()) {
        m_canceled = !handler(m_label, value, m_maximum);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !m_canceled;
    }
    if (!QCoreApplication::instance())
        return true;
    if (m_dialog && m_maximum > 0)
        m_dialog->setValue(qBound(0, value, m_maximum));
    // Before the dialog shows, the windows paint but take no input; once it
    // shows, it takes the input (it is modal) and Cancel can be pressed.
    if (m_dialog && m_dialog->isVisible())
        QCoreApplication::processEvents();
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_canceled = m_dialog && m_dialog->wasCanceled();
    return !m_canceled;
}
