// Where the dump window's dumps are written: memory up to a limit, with a
// progress function that may cancel. Once the limit is reached or the dump
// is cancelled every further write fails, so that the text stream over the
// device reports a failed write and the node dump stops walking the tree,
// and the table listings (which write to it as their sink) stop too.
#pragma once

#include "dumper/dump_sink.h"

#include <QByteArray>
#include <QIODevice>
#include <functional>

class QZEBffDumpDevice : public QIODevice, public DumpSink
{
public:
    // Called with the bytes held so far, about once per `progressStep` bytes;
    // false cancels the dump.
    using Progress = std::function<bool(qint64 written)>;

    explicit QZEBffDumpDevice(qint64 limit, Progress progress = {}, qint64 progressStep = qint64(1) << 20);

    const QByteArray& bytes() const { return m_bytes; }
    // The dump reached the limit: what is held is its head.
    bool cutOff() const { return m_cut_off; }
    bool cancelled() const { return m_cancelled; }

    bool take(const char* data, size_t n) override;
    bool stopped() const override { return m_cut_off || m_cancelled; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QByteArray m_bytes;
    qint64 m_limit;
    Progress m_progress;
    qint64 m_progress_step;
    qint64 m_next_progress;
    bool m_cut_off = false;
    bool m_cancelled = false;
};
