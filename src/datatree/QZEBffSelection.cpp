/*
 * Keeps a node path together with element ranges, where an unsigned -1 in either bound means that
 * no range is entered, and first and last give the same -1 back for an empty set.
 */
#include "datatree/QZEBffSelection.h"

QZEBffSelection::QZEBffSelection(const char* nodePath, unsigned first, unsigned last)
    : path(nodePath ? QByteArray(nodePath) : QByteArray(""))
{
    addSingleRange(first, last);
}

QZEBffSelection::QZEBffSelection(const QZEBffSelection& other)
    : path(other.path), selection(other.selection.ranges())
{
}

void QZEBffSelection::set(const char* nodePath, unsigned first, unsigned last)
{
    path = nodePath ? QByteArray(nodePath) : QByteArray("");
    // Without this, a -1 bound would leave the old ranges attached to the new path.
    selection.clear();
    addSingleRange(first, last);
}

void QZEBffSelection::addSingleRange(unsigned first, unsigned last)
{
    if (first != unsigned(-1) && last != unsigned(-1))
        selection.add(first, last);
}

unsigned QZEBffSelection::first() const
{
    return selection.isEmpty() ? unsigned(-1) : selection.ranges().front().first;
}

unsigned QZEBffSelection::last() const
{
    return selection.isEmpty() ? unsigned(-1) : selection.ranges().front().second;
}
