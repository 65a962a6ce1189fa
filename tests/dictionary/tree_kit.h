// Building blocks for node trees shaped like the trees of opened fonts:
// structures and files that keep the children a test gives them, lists whose
// elements a callback builds, values, and a capture of Qt's warning output.
#pragma once

#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValue.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

namespace kit {

// A node whose load keeps every child the test made.
template <class Base>
class Keeping : public Base
{
public:
    using Base::Base;
    void load() override
    {
        this->prepareUpdate();
        for (QZEBffNode* child : this->childNames(4))
            this->updateChild(child);
        this->finishUpdate();
    }
};
using Struct = Keeping<QZEBffStruct>;

class File : public Keeping<QZEBffFile>
{
public:
    File() : Keeping<QZEBffFile>(QString(), 3) {}
};

// Builds the children of element index of a list.
using Build = std::function<void(QZEBffNode* element, unsigned index)>;

// A list whose element children are made by a callback on every load.
template <class Base = QZEBffList>
class ListOf : public Base
{
public:
    ListOf(QZEBffNode* parent, const char* name, unsigned count, Build build)
        : Base(parent, name, 0), build(std::move(build))
    {
        this->setCount(count);
    }
    bool loadElement(unsigned index) override
    {
        this->prepareUpdate();
        build(this, index);
        this->finishUpdate();
        return true;
    }
    void storeElement() override {}

    Build build;
};
using List = ListOf<>;

// The value type of an integer field: ULONG for tags and large numbers, SHORT
// or LONG for negative ones, USHORT otherwise.
inline int integerType(const char* field, int number)
{
    if (QByteArray(field).endsWith("Tag") || number > 65535)
        return 17;
    if (number < 0)
        return number >= -32768 ? 6 : 13;
    return 10;
}

// A list of rows of integer fields (typed by integerType), with an optional
// callback for the further children of a row.
inline List* rows(QZEBffNode* parent, const char* name, std::vector<std::vector<std::pair<const char*, int>>> data,
                  Build more = {})
{
    const unsigned count = unsigned(data.size());
    return new List(parent, name, count, [data = std::move(data), more](QZEBffNode* list, unsigned index) {
        for (const auto& [field, value] : data[index])
            list->updateIntValue(field, integerType(field, value), value, false, 0);
        if (more)
            more(list, index);
    });
}

inline QZEBffValue* value(QZEBffNode* parent, const char* name, int number)
{
    return new QZEBffValue(parent, integerType(name, number), number, false, name, 0);
}

inline QZEBffValue* text(QZEBffNode* parent, const char* name, const QString& content)
{
    return new QZEBffValue(parent, content, name, 0);
}

constexpr quint32 tag(const char (&chars)[5])
{
    return quint32(quint8(chars[0])) << 24 | quint32(quint8(chars[1])) << 16 | quint32(quint8(chars[2])) << 8
        | quint32(quint8(chars[3]));
}

// Collects Qt's warning lines while alive.
class WarningCapture
{
public:
    WarningCapture()
    {
        active = this;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg && active)
                active->lines.append(message);
        });
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(previous);
        active = nullptr;
    }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    QStringList lines;

private:
    static inline WarningCapture* active = nullptr;
    QtMessageHandler previous = nullptr;
};

} // namespace kit
