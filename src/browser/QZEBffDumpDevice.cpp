/*
 * Stream writes and sink writes both end in take, which sets one of two flags to refuse all later
 * pieces.
 */
#include "browser/QZEBffDumpDevice.h"

#include <algorithm>

QZEBffDumpDevice::QZEBffDumpDevice(qint64 limit, Progress progress, qint64 progressStep)
    : m_limit(std::max<qint64>(limit, 0))
    , m_progress(std::move(progress))
    , m_progress_step(std::max<qint64>(progressStep, 1))
    , m_next_progress(m_progress_step)
{
    open(QIODevice::WriteOnly);
}

qint64 QZEBffDumpDevice::readData(char*, qint64)
{
    return -1;
}

qint64 QZEBffDumpDevice::writeData(const char* data, qint64 size)
{
    // A piece cut at the limit reports failure although its head is kept.
    return size >= 0 && take(data, size_t(size)) ? size : -1;
}

bool QZEBffDumpDevice::take(const char* data, size_t n)
{
    if (stopped())
        return false;
    // With a limit of 10 and 8 held, a piece of 5 adds 2 bytes and fails; a piece of 2 still
    // succeeds.
    const qint64 room = m_limit - m_bytes.size();
    if (n > size_t(room)) {
        // The head of the piece that still fits, then nothing more.
        m_bytes.append(data, room);
        m_cut_off = true;
        return false;
    }
    m_bytes.append(data, qsizetype(n));
    if (m_progress && m_bytes.size() >= m_next_progress) {
        // Counted from the bytes held, so one large piece causes one call.
        m_next_progress = m_bytes.size() + m_progress_step;
        if (!m_progress(m_bytes.size())) {
            m_cancelled = true;
            return false;
        }
    }
    return true;
}
