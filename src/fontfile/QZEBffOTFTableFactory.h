// The tag-to-node table of the font main node. Table node classes live in
// libraries above this one ('head', 'cmap', the layout tables, the glyph
// repository), so this library cannot name them: each of those libraries
// enters its classes here once (from its own registration routine, called by
// main or by a test), and every tag that nobody entered gets a raw-table node.
#pragma once

#include <cstdint>

class QZEBffNode;
class QZEBffOTFTabNode;

class QZEBffOTFTableFactory
{
public:
    // Builds the node of one table under parent. name is the node name of
    // the entry (passed for classes that serve several tags); access is 0.
    using Constructor = QZEBffOTFTabNode* (*)(QZEBffNode* parent, const char* name, int access);

    // Enters (or replaces) the class of tag. nodeName is the node name the
    // tree shows for the tag; null means the tag as four characters. The one
    // name that differs from its tag is "OS2" for 'OS/2'. The text must live
    // as long as the program (a literal).
    static void registerTable(uint32_t tag, Constructor constructor, const char* nodeName = nullptr);
    // Removes the entry of tag (tests); the tag then gets a raw-table node.
    static void unregisterTable(uint32_t tag);
    static bool isRegistered(uint32_t tag);

    // The node name of tag: the entered name, "OS2" for 'OS/2' even when no
    // class is entered, else the four characters of the tag.
    static void nodeName(uint32_t tag, char name[5]);
    // A new node of the entered class, or a raw-table node.
    static QZEBffOTFTabNode* create(uint32_t tag, QZEBffNode* parent, int access);
};
