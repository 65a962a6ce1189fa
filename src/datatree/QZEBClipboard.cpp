/*
 * Keeps node data as two parallel lists, datas for the bytes and formats for the labels, in which
 * one index names one entry. The lastData and const overloads all end in the writable data(),
 * which unshares an entry before handing out its pointer. Both clear and setData change the two
 * lists together and emit clipboardChanged last, so a slot that reads the clipboard finds them in
 * step.
 */
#include "datatree/QZEBClipboard.h"

QZEBClipboard::QZEBClipboard(QObject* parent) : QObject(parent) {}

QZEBClipboard::~QZEBClipboard()
{
    // Emits clipboardChanged a last time: connections live until the QObject destructor, and slots
    // then see count() at 0.
    clear();
}

void QZEBClipboard::clear()
{
    formats.clear();
    datas.clear();
    emit clipboardChanged();
}

void QZEBClipboard::data(char** bytes, unsigned* length, unsigned index)
{
    if (bytes)
        *bytes = nullptr;
    if (length)
        *length = 0;
    if (index >= count())
        return;
    QByteArray& entry = datas[static_cast<qsizetype>(index)];
    if (bytes)
        *bytes = entry.data(); // detaches: the caller may write in place
    if (length)
        *length = static_cast<unsigned>(entry.size());
}

void QZEBClipboard::data(const char** bytes, unsigned* length, unsigned index)
{
    char* writable = nullptr;
    // A null bytes stays null on the way down, so asking for the length alone does not unshare the
    // entry.
    data(bytes ? &writable : nullptr, length, index);
    if (bytes)
        *bytes = writable;
}

void QZEBClipboard::lastData(char** bytes, unsigned* length)
{
    if (bytes)
        *bytes = nullptr;
    if (length)
        *length = 0;
    if (count() > 0)
        data(bytes, length, count() - 1);
}

void QZEBClipboard::lastData(const char** bytes, unsigned* length)
{
    char* writable = nullptr;
    lastData(bytes ? &writable : nullptr, length);
    if (bytes)
        *bytes = writable;
}

const char* QZEBClipboard::format(unsigned index) const
{
    if (index >= count())
        return nullptr;
    return formats.at(static_cast<qsizetype>(index)).constData();
}

const char* QZEBClipboard::lastFormat() const
{
    return count() > 0 ? format(count() - 1) : nullptr;
}

void QZEBClipboard::setData(const void* bytes, int length, const char* format, unsigned index)
{
    QByteArray block;
    if (length > 0) {
        if (bytes)
            block = QByteArray(static_cast<const char*>(bytes), length);
        else
            block = QByteArray(length, '\0');
    }
    // A format name holds no NUL: it ends at the first one.
    QByteArray name(format ? format : "");
    if (index < count()) {
        datas[static_cast<qsizetype>(index)] = block;
        formats[static_cast<qsizetype>(index)] = name;
    } else {
        datas.append(block);
        formats.append(name);
    }
    emit clipboardChanged();
}
