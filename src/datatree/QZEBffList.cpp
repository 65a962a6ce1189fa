/*
 * Presents a counted list as a node whose children hold one element at a time, or none when the
 * whole list is meant. selectElement moves between elements: it stores the loaded one, has
 * loadElement fill the children with the next, and drops the cached path, because the path ends in
 * the element's index. The edit methods accept a selection with a range on this list, store the
 * loaded element, and then work on the stored data through the range operations. The base range
 * operations only report that they cannot do the work. The static array functions at the end do
 * that work on a child array, report failures in a message and return the array's error code.
 */
#include "datatree/QZEBffList.h"

#include "datatree/treeMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"

#include <QTextStream>

#include <climits>
#include <string>

namespace {

// Equals currentElement's -1 cast to unsigned, so load() can hand either state to selectElement.
constexpr unsigned noIndex = unsigned(-1);

// Path of the list for messages: without a trailing element index.
QString listPathText(QZEBffList* list)
{
    std::string text = list->nodePath().toStdString();
    QZEBff::stripIndex(text);
    return QString::fromStdString(text);
}

} // namespace

QZEBffList::QZEBffList(QZEBffNode* parentNode, const char* nodeName, int access)
    : QZEBffNode(parentNode, nodeName, access)
{
}

QZEBffList::~QZEBffList() = default;

// --- Element selection ---

bool QZEBffList::isElementLoaded()
{
    // Both tests are needed: currentElement can keep its index while the children are not loaded,
    // which is how load() knows what to bring back.
    return isLoaded() && currentElement != -1;
}

QList<QByteArray>& QZEBffList::elementNames()
{
    return elementNameList;
}

// Drops the element selection even when the count stays the same, and stores nothing, so edits in
// the children must be stored before the call.
void QZEBffList::setCount(unsigned newCount)
{
    if (currentElement != -1) {
        currentElement = -1;
        invalidatePath();
    }
    elementCount = newCount;
}

// The false return makes selectElement fall back to the whole list.
bool QZEBffList::loadElement(unsigned)
{
    return false;
}

void QZEBffList::storeElement() {}

// Returns true only when an element is loaded afterwards. An index at or past the count selects
// the whole list: with 3 elements, selectElement(3) stores the current one, clears the selection
// and returns false.
bool QZEBffList::selectElement(unsigned index)
{
    bool stored = false;
    if (index != noIndex) {
        // Selecting the element already loaded leaves the children alone, with any edits in them.
        if (int32_t(index) == currentElement && isLoaded())
            return isElementLoaded();
        if (index < elementCount) {
            if (isLoaded()) {
                // Must come before loadElement: the children still hold the old element, and
                // store() writes to currentElement, which still names it.
                store();
                stored = true;
            }
            if (loadElement(index)) {
                currentElement = int32_t(index);
                setLoaded(true);
                invalidatePath();
                return isElementLoaded();
            }
        }
    }
    // Whole list. After a failed load the children may hold part of the new
    // element: the old one was stored already and is not stored again.
    if (isLoaded() && !stored)
        store();
    // Passing the present count changes only the selection, which becomes -1. The store above has
    // to run first, since store() does nothing without a current element.
    setCount(elementCount);
    invalidateChildren();
    invalidatePath();
    return isElementLoaded();
}

void QZEBffList::load()
{
    // With currentElement at -1 the cast gives noIndex and the whole list is selected; otherwise
    // the same element is loaded again.
    selectElement(unsigned(currentElement));
}

void QZEBffList::store()
{
    // An index that the count no longer covers is not written back.
    if (currentElement != -1 && uint32_t(currentElement) < elementCount && isLoaded())
        storeElement();
}

void QZEBffList::buildNodePath()
{
    QZEBffNode::buildNodePath();
    if (isElementLoaded())
        cachedPath() += '#' + QByteArray::number(currentElement);
}

// Takes out one occurrence for each name in except, so duplicates survive: a, b, a without a gives
// b, a. A null list gives an empty result, a null except the full list.
QList<QByteArray> QZEBffList::elementNamesExcept(const QZEBffList* list, const QList<QByteArray>* except)
{
    if (!list)
        return {};
    QList<QByteArray> result = list->elementNameList;
    if (except)
        for (const QByteArray& name : *except)
            result.removeOne(name);
    return result;
}

QList<QByteArray> QZEBffList::elementNamesExcept(const QList<QByteArray>* except) const
{
    return elementNamesExcept(this, except);
}

// Leaves the list positioned on index, after storing the element loaded before. A failed
// selection, or a path that leads to no value node, gives an empty string.
QString QZEBffList::elementTextAt(unsigned index, const char* valuePath)
{
    if (!selectElement(index))
        return QString();
    auto* value = qobject_cast<QZEBffValue*>(findNode(valuePath, 3));
    return value ? value->text() : QString();
}

// --- Edit protocol ---

bool QZEBffList::canRemove(QZEBClipboard*, const QZEBffSelection& selection)
{
    // Only the start of the range is checked against the count; the end is left to the range
    // operation.
    return (editFlags() & EditRemove) && (access() & AccessWrite) && *selection.nodepath() && selection.hasRange() &&
           selection.first() < elementCount;
}

bool QZEBffList::canCopy(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    // Unlike removal, copying needs a clipboard but no write access.
    return (editFlags() & EditCopy) && clipboard && *selection.nodepath() && selection.hasRange() &&
           selection.first() < elementCount;
}

bool QZEBffList::canPaste(QZEBClipboard* clipboard, const QZEBffSelection&)
{
    if (!clipboard || clipboard->count() == 0 || !(access() & AccessWrite))
        return false;
    const QByteArray own = nodePath();
    // copyArrayRange records the source list's path as the entry's format, so this compares where
    // the data came from with where it would go.
    return samePattern(own.constData(), clipboard->lastFormat());
}

void QZEBffList::remove(const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    const QByteArray own = nodePath();
    // A selection without a range, or one naming another node, is left to the base class.
    if (!*selection.nodepath() || !selection.hasRange() || !sameNode(selection.nodepath(), own.constData())) {
        QZEBffNode::remove(selection, fixupLevel, notify);
        return;
    }
    // The node API takes what the windows take: a list whose rows the
    // windows may not cut (a table's fixed rows, rows that records elsewhere
    // count or point to) keeps them.
    if (!canRemove(nullptr, selection))
        return;
    // Store while currentElement still matches the element's position: with element 5 loaded,
    // removing 2 to 3 moves it to 3.
    if (isLoaded())
        store();
    removeRange(int(selection.first()), int(selection.last()));
    doFixup(fixupLevel);
    notifyIf(fixupLevel, notify);
}

bool QZEBffList::copy(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    const QByteArray own = nodePath();
    if (!*selection.nodepath() || !selection.hasRange() || !sameNode(selection.nodepath(), own.constData()))
        return QZEBffNode::copy(clipboard, selection);
    if (!canCopy(clipboard, selection))
        return false;
    // The range copy reads the stored data, so edits still in the children have to reach it first.
    if (isLoaded())
        store();
    const unsigned before = clipboard->count();
    copyRange(clipboard, int(selection.first()), int(selection.last()));
    // The range copy reports its failures itself; the result tells whether
    // the clipboard received an entry.
    return clipboard->count() > before;
}

// Repeats the selected range directly behind itself by way of a private clipboard, leaving the
// user's own untouched. Range 2 to 3 is pasted at 4; an empty list gets its first item instead.
void QZEBffList::doGrow(const QZEBffSelection& selection)
{
    if (*selection.nodepath() && selection.hasRange()) {
        QZEBClipboard scratch;
        copyRange(&scratch, int(selection.first()), int(selection.last()));
        if (scratch.count() > 0) {
            const unsigned behind = selection.last() + 1;
            doPaste(&scratch, QZEBffSelection(selection.nodepath(), behind, behind));
        }
        scratch.clear();
    } else if (elementCount > 0) {
        // Without a range the first element is repeated. The selection may
        // name no path at all: the list's own then, or the call would come
        // straight back here.
        const QByteArray target = *selection.nodepath() ? QByteArray(selection.nodepath())
                                                        : listPathText(this).toLatin1();
        doGrow(QZEBffSelection(target.constData(), 0, 0));
    } else {
        createFirstItem();
    }
}

void QZEBffList::removeRange(int first, int last)
{
    treeMessage(tr("[ERROR] Don't know how to remove range %1 - %2 from node \"%3\".")
                    .arg(QString::number(unsigned(first)), QString::number(unsigned(last)), QString::fromLatin1(nodePath())),
                true);
}

void QZEBffList::copyRange(QZEBClipboard*, int first, int last)
{
    treeMessage(tr("[ERROR] Don't know how to copy range %1 - %2 of node \"%3\".")
                    .arg(QString::number(unsigned(first)), QString::number(unsigned(last)), QString::fromLatin1(nodePath())),
                true);
}

void QZEBffList::createFirstItem()
{
    treeMessage(tr("[ERROR] Don't know how to create \"%1\" list item from scratch.")
                    .arg(QString::fromLatin1(nodePath())),
                true);
}

// --- XML dump ---

void QZEBffList::dumpXml(QTextStream& stream, unsigned maxElements, const char*, const char*)
{
    // With a limit of 10 and 25 elements, half is 5: elements 0 to 4 are written, 15 are reported
    // as left out, then 20 to 24 follow. Limits below 8 count as 8.
    if (maxElements < 8)
        maxElements = 8;
    const unsigned n = elementCount;
    const unsigned half = maxElements / 2;
    const bool leaveOut = n > maxElements;
    const unsigned head = leaveOut ? half : n;

    for (unsigned i = 0; i < head && stream.status() == QTextStream::Ok; ++i) {
        if (!selectElement(i))
            break;
        QZEBffNode::dumpXml(stream, maxElements, "index", QByteArray::number(i).constData());
    }
    if (leaveOut) {
        stream << "<!-- ...\n.\n.\n.\n"
               << tr("... left out %1 out of %2 <%3> nodes ...")
                      .arg(QString::number(n - 2 * half), QString::number(n))
                      .arg(xmlEscaped(QString::fromLatin1(name())))
               << "\n.\n.\n.\n ...-->\n";
    }
    // Ends when selectElement is asked for index n and fails, which also returns the node to the
    // whole list. When nothing was left out, j starts at n and the loop serves only for that
    // reset.
    for (unsigned j = leaveOut ? n - half : n; stream.status() == QTextStream::Ok && selectElement(j); ++j)
        QZEBffNode::dumpXml(stream, maxElements, "index", QByteArray::number(j).constData());
    // A dump that stopped early leaves the list whole, as a finished one does.
    if (stream.status() != QTextStream::Ok)
        selectElement(unsigned(-1));
}

// --- Lists over a child array of a nested array ---

int QZEBffList::createArrayItem(QZEBffList* list, void* owner, int index, DynArrayChildAccessor accessor)
{
    const int rc = DynArrayChildCreateInitial(owner, index, accessor);
    if (rc != 0)
        treeMessage(tr("[ERROR] Create initial item for list node \"%1\" failed with error code %2.")
                        .arg(listPathText(list), QString::number(rc)),
                    true);
    return rc;
}

// Calls the array twice: once without a buffer to learn the size, then to write into the clipboard
// entry made for it. An empty range returns 0 and adds no entry, which copy() sees from the
// unchanged count.
int QZEBffList::copyArrayRange(QZEBffList* list, QZEBClipboard* clipboard, unsigned first, unsigned last,
                               void* owner, int index, DynArrayChildAccessor accessor)
{
    if (last < first || !clipboard)
        return 0;
    // The array copies exactly the elements asked for: keep the range inside
    // the child array.
    const uint32_t available = DynArrayChildCount(owner, index, accessor);
    if (first >= available)
        return 0;
    // With 5 elements, a request for 2 to 9 is cut to 2 to 4, a count of 3.
    const uint32_t count = (last < available ? last : available - 1) - first + 1;
    auto report = [&](int rc) {
        treeMessage(tr("[ERROR] Copy range %1 - %2 from list node \"%3\" to clipboard failed with error code %4.")
                        .arg(QString::number(first), QString::number(last), listPathText(list), QString::number(rc)),
                    true);
        return rc;
    };
    uint32_t size = 0;
    int rc = DynArrayChildCopyRange(nullptr, &size, owner, index, accessor, first, count);
    if (rc != 0)
        return report(rc);
    // The clipboard takes the size as an int, so a larger one is refused before the cast.
    if (size > uint32_t(INT_MAX))
        return report(DYNARRAY_MEMORY);
    const QByteArray format = list->nodePath();
    clipboard->setData(nullptr, int(size), format.constData(), noIndex);
    char* bytes = nullptr;
    unsigned entrySize = 0;
    clipboard->lastData(&bytes, &entrySize);
    uint32_t written = entrySize;
    rc = DynArrayChildCopyRange(bytes, &written, owner, index, accessor, first, count);
    if (rc != 0) {
        // Keeps an entry that was not filled completely from being pasted later.
        clipboard->clear();
        return report(rc);
    }
    return 0;
}

int QZEBffList::removeArrayRange(QZEBffList* list, unsigned first, unsigned last, void* owner, int index,
                                 DynArrayChildAccessor accessor)
{
    if (last < first)
        return 0;
    // Computed in 64 bits because the range 0 to 4294967295 has one element more than 32 bits can
    // count and would wrap to 0.
    const uint64_t length = uint64_t(last) - first + 1;
    const int rc = DynArrayChildDeleteRange(owner, index, accessor, first,
                                            length > UINT32_MAX ? UINT32_MAX : uint32_t(length));
    if (rc != 0)
        treeMessage(tr("[ERROR] Remove range %1 - %2 from list node \"%3\" failed with error code %4.")
                        .arg(QString::number(first), QString::number(last), listPathText(list), QString::number(rc)),
                    true);
    return rc;
}

int QZEBffList::pasteArrayItems(QZEBffList* list, QZEBClipboard* clipboard, const QZEBffSelection& selection,
                                void* owner, int index, DynArrayChildAccessor accessor)
{
    const char* bytes = nullptr;
    unsigned length = 0;
    if (clipboard)
        clipboard->lastData(&bytes, &length);
    // Goes in as the number of bytes available. Without a clipboard the array gets a null pointer
    // and length 0, and its return code decides the outcome.
    uint32_t consumed = length;
    // Without a range the position is -1, which the array clamps to its end.
    const int rc = DynArrayChildPasteRange(owner, index, accessor, bytes, &consumed, selection.first());
    if (rc != 0)
        treeMessage(tr("[ERROR] Paste clipboard to node \"%1\" failed with error code %2.")
                        .arg(listPathText(list), QString::number(rc)),
                    true);
    return rc;
}

// Levels 1 and 2 only refresh the count, 3 sorts first, and higher levels also remove duplicates.
// Level 0 or below touches nothing and returns 0, whatever the array holds.
int QZEBffList::fixupArray(QZEBffList* list, int level, void* owner, int index, DynArrayChildAccessor accessor)
{
    if (level <= 0)
        return 0;
    if (level > 3)
        DynArrayChildSortUnique(owner, index, accessor);
    else if (level == 3)
        DynArrayChildSort(owner, index, accessor);
    // Read after sorting, since removing duplicates can shrink the array. setCount also drops the
    // selected element, whose position may have changed.
    const uint32_t newCount = DynArrayChildCount(owner, index, accessor);
    if (list)
        list->setCount(newCount);
    return int(newCount);
}
