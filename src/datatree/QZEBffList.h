// List node: a sequence of elements of one shape, of which at most one is
// loaded as the node's children at a time. Selecting an element stores the
// previous one and rebuilds the same child nodes from the new one.
#pragma once

#include "datatree/QZEBffNode.h"

#include <QByteArray>
#include <QList>

#include "sfnt/dynarray.h"

#include <cstdint>

class QZEBffList : public QZEBffNode
{
    Q_OBJECT

public:
    QZEBffList(QZEBffNode* parent, const char* name, int access);
    ~QZEBffList() override;

    bool canRemove(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    bool canCopy(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    bool canPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void remove(const QZEBffSelection& selection, int fixupLevel, bool notify) override;
    bool copy(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void dumpXml(QTextStream& stream, unsigned maxElements, const char* attrName, const char* attrValue) override;
    void load() override;
    void store() override;
    void buildNodePath() override;
    void doGrow(const QZEBffSelection& selection) override;

    virtual bool isElementLoaded();
    virtual QList<QByteArray>& elementNames();
    // Drops the current element (path invalidated) and sets the count.
    virtual void setCount(unsigned count);
    // Makes the children show element index; false when it cannot.
    virtual bool loadElement(unsigned index);
    // Writes the loaded element's edited fields back into the record.
    virtual void storeElement();
    virtual void removeRange(int first, int last);
    virtual void copyRange(QZEBClipboard* clipboard, int first, int last);
    virtual void createFirstItem();

    // Loads element index, or with -1 (or an index that cannot be loaded)
    // goes to the whole-list state. Returns isElementLoaded().
    bool selectElement(unsigned index);
    // Element names without those in except, one removal per entry.
    static QList<QByteArray> elementNamesExcept(const QZEBffList* list, const QList<QByteArray>* except);
    QList<QByteArray> elementNamesExcept(const QList<QByteArray>* except) const;
    // Text of the value at path below element index; empty when missing.
    QString elementTextAt(unsigned index, const char* path);

    unsigned count() const { return elementCount; }
    int current() const { return currentElement; }

    // Helpers for lists whose elements are child array number index of an
    // owner element of a nested array.
    static int createArrayItem(QZEBffList* list, void* owner, int index, DynArrayChildAccessor accessor);
    static int copyArrayRange(QZEBffList* list, QZEBClipboard* clipboard, unsigned first, unsigned last, void* owner,
                              int index, DynArrayChildAccessor accessor);
    static int removeArrayRange(QZEBffList* list, unsigned first, unsigned last, void* owner, int index,
                                DynArrayChildAccessor accessor);
    static int pasteArrayItems(QZEBffList* list, QZEBClipboard* clipboard, const QZEBffSelection& selection,
                               void* owner, int index, DynArrayChildAccessor accessor);
    // Sorts (level 3) or sorts and drops duplicates (level 4 and above), then
    // takes the count for any level above 0. Returns the count.
    static int fixupArray(QZEBffList* list, int level, void* owner, int index, DynArrayChildAccessor accessor);

public:
    QList<QByteArray> elementNameList;
    uint32_t elementCount = 0;
    int32_t currentElement = -1;
};
