// A node path with a set of element indices of that node: the argument of
// every edit request of the node protocol and the change record of a file.
#pragma once

#include "datatree/zebselection.h"

#include <QByteArray>

class QZEBffSelection {
public:
    using Indices = zebselection<unsigned long>;
    using index_type = Indices::index_type;

    // With first or last -1 the selection holds no range.
    explicit QZEBffSelection(const char* nodePath = nullptr, unsigned first = unsigned(-1),
                             unsigned last = unsigned(-1));
    QZEBffSelection(const QZEBffSelection& other);
    QZEBffSelection& operator=(const QZEBffSelection& other) = default;

    void set(const char* nodePath, unsigned first, unsigned last);

    const char* nodepath() const { return path.constData(); }
    const QByteArray& nodePathBytes() const { return path; }
    // Bounds of the first range, -1 when there is none.
    unsigned first() const;
    unsigned last() const;
    bool hasRange() const { return !selection.isEmpty(); }

    Indices& indices() { return selection; }
    const Indices& indices() const { return selection; }

private:
    void addSingleRange(unsigned first, unsigned last);

    QByteArray path;
    Indices selection;
};
