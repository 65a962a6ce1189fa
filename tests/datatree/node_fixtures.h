// Small node trees for the data tree tests: a structure of integer fields, a
// list of two-field rows with call logs, and a file node holding both.
#pragma once

#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValue.h"
#include "datatree/treeMessage.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

// Collects every message of the data tree while alive.
class MessageLog
{
public:
    MessageLog() : outer(current)
    {
        current = this;
        previous = setTreeMessageSink([](const QString& text, bool) { current->lines.append(text); });
    }
    ~MessageLog()
    {
        setTreeMessageSink(previous);
        current = outer;
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QStringList lines;

private:
    static inline MessageLog* current = nullptr;
    MessageLog* outer;
    TreeMessageSink previous;
};

// Captures what is written to a standard stream (stdout or stderr) while
// alive; text() returns it.
class StreamCapture
{
public:
    explicit StreamCapture(FILE* stream) : stream(stream)
    {
        std::fflush(stream);
        temp.open();
        saved = dup(fileno(stream));
        dup2(temp.handle(), fileno(stream));
    }
    ~StreamCapture() { restore(); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    std::string text()
    {
        restore();
        temp.seek(0);
        return temp.readAll().toStdString();
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stream);
        dup2(saved, fileno(stream));
        close(saved);
        saved = -1;
    }

    FILE* stream;
    QTemporaryFile temp;
    int saved = -1;
};

// A node whose load keeps every child it has (children are made by the test).
template <class Base>
class Keeping : public Base
{
public:
    using Base::Base;
    void load() override
    {
        this->prepareUpdate();
        for (QZEBffNode* child : this->childNames(QZEBffNode::ChildrenAlways))
            this->updateChild(child);
        this->finishUpdate();
    }
};
using KeepNode = Keeping<QZEBffStruct>;
using KeepFile = Keeping<QZEBffFile>;

// A structure whose load builds one USHORT value per field, in field order.
class TestStruct : public QZEBffStruct
{
public:
    TestStruct(QZEBffNode* parent, const char* name, std::vector<std::pair<QByteArray, int>> fields = {},
               int access = 0)
        : QZEBffStruct(parent, name, access), fields(std::move(fields))
    {
    }

    void load() override
    {
        ++loads;
        prepareUpdate();
        for (QZEBffNode* child : subnodes)
            updateChild(child);
        for (const auto& [field, value] : fields)
            updateIntValue(field.constData(), 10, value, false, 0);
        finishUpdate();
    }

    std::vector<std::pair<QByteArray, int>> fields;
    std::vector<QZEBffNode*> subnodes;  // kept by every load
    int loads = 0;
};

// A list of rows (a, b) shown as two value children; logs loads and stores.
class TestList : public QZEBffList
{
public:
    struct Row {
        int a;
        int b;
    };

    TestList(QZEBffNode* parent, const char* name, std::vector<Row> rows, int access = 0)
        : QZEBffList(parent, name, access), rows(std::move(rows))
    {
        elementNameList = {"a", "b"};
        setCount(unsigned(this->rows.size()));
    }

    bool loadElement(unsigned index) override
    {
        log.push_back("load " + std::to_string(index));
        if (index == failIndex)
            return false;
        prepareUpdate();
        updateIntValue("a", 10, rows[index].a, false, 0);
        updateIntValue("b", 10, rows[index].b, false, 0);
        finishUpdate();
        return true;
    }

    void storeElement() override
    {
        log.push_back("store " + std::to_string(current()));
        Row& row = rows[size_t(current())];
        if (QZEBffValue* a = valueChild("a"))
            row.a = a->integer();
        if (QZEBffValue* b = valueChild("b"))
            row.b = b->integer();
    }

    std::vector<Row> rows;
    std::vector<std::string> log;
    unsigned failIndex = unsigned(-1);
};

// File node with "/OTF" (a structure "head" with two fields and a list
// "List" of rows) built once and kept across loads.
class TestFile : public QZEBffFile
{
public:
    explicit TestFile(const QString& path = QString(), int access = 3, unsigned rows = 10)
        : QZEBffFile(path, access), rowCount(rows)
    {
    }

    void load() override
    {
        prepareUpdate();
        if (!otf) {
            otf = new TestStruct(this, "OTF");
            head = new TestStruct(otf, "head", {{"version", 1}, {"flags", 11}});
            std::vector<TestList::Row> data;
            for (unsigned i = 0; i < rowCount; ++i)
                data.push_back({int(i), int(100 + i)});
            list = new TestList(otf, "List", data);
            otf->subnodes = {head, list};
        } else {
            updateChild(otf);
        }
        finishUpdate();
    }

    unsigned rowCount;
    QPointer<TestStruct> otf;
    QPointer<TestStruct> head;
    QPointer<TestList> list;
};
