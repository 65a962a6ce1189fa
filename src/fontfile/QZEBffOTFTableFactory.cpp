/*
 * Keeps one process-wide map from table tags to node constructors and names, and builds table
 * nodes from it. A class must be registered before create is called for its tag, or the raw-table
 * node is built.
 */
#include "fontfile/QZEBffOTFTableFactory.h"

#include "fontfile/QZEBffOTFExtTable.h"
#include "sfnt/sfnt_base.h"

#include <cstring>
#include <map>

namespace {

struct Entry {
    QZEBffOTFTableFactory::Constructor constructor;
    const char* nodeName;
};

std::map<uint32_t, Entry>& entries()
{
    // Built on first use, so registration works even during static initialisation.
    static std::map<uint32_t, Entry> table;
    return table;
}

constexpr uint32_t kOS2 = 0x4F532F32;  // 'OS/2', shown as "OS2"

} // namespace

void QZEBffOTFTableFactory::registerTable(uint32_t tag, Constructor constructor, const char* nodeName)
{
    entries()[tag] = Entry{constructor, nodeName};
}

void QZEBffOTFTableFactory::unregisterTable(uint32_t tag)
{
    entries().erase(tag);
}

bool QZEBffOTFTableFactory::isRegistered(uint32_t tag)
{
    return entries().count(tag) != 0;
}

void QZEBffOTFTableFactory::nodeName(uint32_t tag, char name[5])
{
    auto it = entries().find(tag);
    if (it != entries().end() && it->second.nodeName) {
        // strncpy writes no zero when the name has four or more characters, hence the next line.
        std::strncpy(name, it->second.nodeName, 4);
        name[4] = 0;
        return;
    }
    if (tag == kOS2) {
        std::strcpy(name, "OS2");
        return;
    }
    // For example, 'a/b#' becomes "a_b_".
    SfntTagToString(tag, name);
    // A hostile tag must not make a name that a node path cannot hold.
    for (int i = 0; i < 4; ++i)
        if (!SfntIsPrintableByte(uint8_t(name[i])) || name[i] == '/' || name[i] == '#')
            name[i] = '_';
}

QZEBffOTFTabNode* QZEBffOTFTableFactory::create(uint32_t tag, QZEBffNode* parent, int access)
{
    char name[5];
    nodeName(tag, name);
    auto it = entries().find(tag);
    // An entry with a null constructor still supplies its name to the raw-table node.
    if (it != entries().end() && it->second.constructor)
        return it->second.constructor(parent, name, access);
    return new QZEBffOTFExtTable(parent, name, access);
}
