// The program's own clipboard for node data: an ordered list of byte blocks,
// each labelled with a format name (for node data the source node's path).
// It never talks to the system clipboard. The last entry is the current one.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <cstddef>

class QZEBClipboard : public QObject {
    Q_OBJECT
public:
    explicit QZEBClipboard(QObject* parent = nullptr);
    ~QZEBClipboard() override;

    void clear();
    unsigned count() const { return static_cast<unsigned>(datas.size()); }

    // Bytes and size of an entry; null and 0 when index is out of range. The
    // entry is unshared first, so the bytes may be written in place until the
    // entry is replaced or the clipboard cleared. Both out-arguments may be null.
    void data(const char** bytes, unsigned* length, unsigned index);
    void data(char** bytes, unsigned* length, unsigned index);
    void data(std::nullptr_t, unsigned* length, unsigned index) { data(static_cast<char**>(nullptr), length, index); }
    void lastData(const char** bytes, unsigned* length);
    void lastData(char** bytes, unsigned* length);
    void lastData(std::nullptr_t, unsigned* length) { lastData(static_cast<char**>(nullptr), length); }

    const char* format(unsigned index) const;
    const char* lastFormat() const;

    // Copies length bytes (length zero bytes when bytes is null) into entry
    // index, or appends a new entry when index is not below the count (-1
    // always appends).
    void setData(const void* bytes, int length, const char* format, unsigned index = unsigned(-1));

signals:
    void clipboardChanged();

private:
    QList<QByteArray> formats;
    QList<QByteArray> datas;
};
