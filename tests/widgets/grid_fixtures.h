// Node trees and helpers for the node grid tests: a file "/OTF" with a
// structure "head", an editable list "List" of (a, b) rows and a list "Nest"
// whose elements hold a sub-list "Coverage".
#pragma once

#include "../datatree/node_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "widgets/QZEBffLabel.h"
#include "widgets/QZEBffLineEdit.h"
#include "widgets/QZEBffWidget.h"

#include <QApplication>
#include <QTest>

#include <cstring>

// A list whose ranges can be copied, removed and pasted (4 bytes per field).
class EditList : public TestList
{
public:
    using TestList::TestList;

    // Needs access bit 2 and a range that starts inside the list. The end of the range goes
    // unchecked here because removeRange cuts it to the rows there are.
    bool canRemove(QZEBClipboard*, const QZEBffSelection& s) override
    {
        return (access() & 2) && s.hasRange() && s.first() < count();
    }
    // Asks for a clipboard because copyRange dereferences it. Access is not consulted, so a
    // read-only list can still be copied.
    bool canCopy(QZEBClipboard* c, const QZEBffSelection& s) override
    {
        return c && s.hasRange() && s.first() < count();
    }
    void copyRange(QZEBClipboard* clipboard, int first, int last) override
    {
        // Counted before failCopy is looked at, so a test can tell a failed attempt from a copy
        // that was not tried.
        ++copies;
        if (failCopy)
            return;
        QByteArray bytes;
        for (int i = first; i <= last && i < int(rows.size()); ++i)
            bytes.append(reinterpret_cast<const char*>(&rows[size_t(i)]), sizeof(Row));
        // The rows go out as raw Row images in list order, tagged with the list's path. doPaste
        // reads the same layout back, so the two must change together.
        clipboard->setData(bytes.constData(), int(bytes.size()), nodePath().constData());
    }
    void removeRange(int first, int last) override
    {
        // first must lie inside rows; only the end is clamped. With 10 rows, the range 8-12 erases
        // up to qMin(13, 10) and so removes rows 8 and 9.
        rows.erase(rows.begin() + first, rows.begin() + qMin(last + 1, int(rows.size())));
        setCount(unsigned(rows.size()));
    }
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& s) override
    {
        const char* bytes = nullptr;
        unsigned length = 0;
        clipboard->lastData(&bytes, &length);
        // Pasted rows go in front of the selected range, which stays, or to the end without a
        // range. Three rows pasted at 2-3 become rows 2 to 4, and the old row 2 becomes row 5.
        unsigned at = s.hasRange() ? qMin(s.first(), unsigned(rows.size())) : unsigned(rows.size());
        // An incomplete row at the end is left out: at 8 bytes a row, 20 bytes give two rows. A
        // length of 0 inserts nothing.
        for (unsigned i = 0; i + sizeof(Row) <= length; i += sizeof(Row)) {
            Row row;
            std::memcpy(&row, bytes + i, sizeof(Row));
            rows.insert(rows.begin() + at++, row);
        }
        setCount(unsigned(rows.size()));
    }

    bool failCopy = false;
    int copies = 0;
};

// A list of elements (id, Coverage) whose Coverage is a list of its own.
class NestList : public QZEBffList
{
public:
    NestList(QZEBffNode* parent, const char* name, std::vector<unsigned> coverageSizes)
        : QZEBffList(parent, name, 0), sizes(std::move(coverageSizes))
    {
        elementNameList = {"id", "Coverage"};
        // One Coverage node serves the whole list; loadElement refills it for the element wanted.
        // The entries of sizes are its row counts, by element.
        coverage = new TestList(this, "Coverage", {});
        setCount(unsigned(sizes.size()));
    }

    // index must be below sizes.size(). Row i becomes (i, 10 * index + i), so row 3 of element 1
    // has b = 13.
    bool loadElement(unsigned index) override
    {
        prepareUpdate();
        updateIntValue("id", 10, int(index), false, 0);
        std::vector<TestList::Row> rows;
        for (unsigned i = 0; i < sizes[index]; ++i)
            rows.push_back({int(i), int(10 * index + i)});
        coverage->rows = rows;
        coverage->setCount(unsigned(rows.size()));
        updateChild(coverage);
        finishUpdate();
        return true;
    }
    // Nothing is written back, so rows edited in a Coverage are generated afresh when their
    // element is loaded again.
    void storeElement() override {}

    std::vector<unsigned> sizes;
    TestList* coverage;
};

class GridFile : public QZEBffFile
{
public:
    explicit GridFile(unsigned rows = 10, std::vector<unsigned> nest = {2, 4, 2})
        : QZEBffFile(QString(), 3), rowCount(rows), nestSizes(std::move(nest))
    {
    }

    void load() override
    {
        prepareUpdate();
        // The nodes are made on the first load, not in the constructor; a later load keeps them
        // through updateChild.
        if (!otf) {
            otf = new TestStruct(this, "OTF");
            head = new TestStruct(otf, "head", {{"version", 1}, {"flags", 11}, {"units", 1000}});
            std::vector<TestList::Row> data;
            for (unsigned i = 0; i < rowCount; ++i)
                data.push_back({int(i), int(100 + i / 2)});  // within USHORT for long lists
            list = new EditList(otf, "List", data);
            nest = new NestList(otf, "Nest", nestSizes);
            otf->subnodes = {head, list, nest};
        } else {
            updateChild(otf);
        }
        finishUpdate();
    }

    unsigned rowCount;
    std::vector<unsigned> nestSizes;
    QPointer<TestStruct> otf;
    QPointer<TestStruct> head;
    QPointer<EditList> list;
    QPointer<NestList> nest;
};

// The visible cells of one kind, by key.
inline QList<QWidget*> visibleCells(const QZEBffWidget& grid, int kind)
{
    QList<QWidget*> result;
    for (QWidget* cell : grid.cells(kind))
        if (cell->isVisible())
            result.append(cell);
    return result;
}

inline QZEBffLineEdit* lineEditFor(QZEBffWidget& grid, const char* path)
{
    return grid.findLineEdit(path);
}

// The label of a mode whose path is path.
inline QZEBffLabel* labelFor(QZEBffWidget& grid, int mode, const QByteArray& path)
{
    for (QZEBffLabel* label : grid.findChildren<QZEBffLabel*>())
        if (label->isVisible() && label->labelMode() == mode && label->path() == path)
            return label;
    return nullptr;
}

inline QByteArray selectionText(const QZEBffWidget& grid)
{
    const QZEBffSelection* s = grid.chainSelection();
    QByteArray text = s->nodePathBytes();
    if (s->hasRange())
        text += "#" + QByteArray::number(s->first()) + "-" + QByteArray::number(s->last());
    return text;
}

// Lets cells released by a pass (deleted later) go.
inline void settle()
{
    // Outside a running event loop processEvents leaves deferred deletions waiting, so they are
    // sent by name first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
