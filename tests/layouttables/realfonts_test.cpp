// The layout tables of the test fonts open down to every subtable, and a
// font saved without edits keeps them byte for byte.
#include "layout_fixtures.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffLayoutSubtableList.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "sfnt/sfnt_layout.h"
#include "support/MessageCapture.h"

#include <QFile>
#include <QFileInfo>

#include <map>

using namespace layout_test;
using vorna::test::MessageCapture;

namespace {

// Tallies how far walk() got below one GSUB or GPOS node. When the layout or the lookup list is
// missing, walk() returns the counts as they stand, so the test's greater-than-zero checks fail
// too. The element count rises only for subtables that have a Positioning or Substitution child,
// so it may stay below the subtable count.
struct Walk {
    int lookups = 0;
    int subtables = 0;
    int elements = 0;
};

// Loads every lookup and every subtable row of one table node.
Walk walk(QZEBffLayoutTableNode* table)
{
    Walk w;
    // The returned names are dropped: the call is made for its load flag, ahead of the first use
    // of layout().
    table->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
    EXPECT_NE(table->layout(), nullptr) << table->nodePath().constData();
    // EXPECT_NE records a failure but carries on, so the null needs its own return before layout()
    // is dereferenced below.
    if (!table->layout())
        return w;
    auto* lookups = qobject_cast<QZEBffList*>(table->findNode("LookupList"));
    EXPECT_NE(lookups, nullptr);
    if (!lookups)
        return w;
    EXPECT_EQ(lookups->count(), table->layout()->LookupList.LookupCount);
    const char* element = table->isGpos() ? "Positioning" : "Substitution";
    for (unsigned i = 0; i < lookups->count(); ++i) {
        // The row has to be selected before findNode("SubTable"), which looks below the list's
        // current row.
        EXPECT_TRUE(lookups->selectElement(i));
        ++w.lookups;
        auto* subtables = qobject_cast<QZEBffLayoutSubtableList*>(lookups->findNode("SubTable"));
        EXPECT_NE(subtables, nullptr);
        if (!subtables)
            continue;
        EXPECT_EQ(subtables->gposMode(), table->isGpos());
        for (unsigned j = 0; j < subtables->count(); ++j) {
            EXPECT_TRUE(subtables->selectElement(j));
            ++w.subtables;
            w.elements += subtables->findNode(element) ? 1 : 0;
        }
    }
    return w;
}

// The bytes of tag in the font record of node's font.
QByteArray storedBytes(QZEBffNode* node, const std::string& tag)
{
    SfntTableEntry* entry = nullptr;
    SfntFont* sfnt = QZEBffOTF::sfntOf(node, 0);
    if (!sfnt || !SfntFindTable(sfnt, SfntStringToTag(tag.c_str()), &entry) || !entry->data)
        return {};
    // This constructor copies the bytes, so an array taken before store() can still be compared
    // after the font record has been rewritten.
    return QByteArray(reinterpret_cast<const char*>(entry->data), qsizetype(entry->length));
}

} // namespace

class RealFont : public ::testing::TestWithParam<const char*> {};

TEST_P(RealFont, OpensToEverySubtableAndSavesUnchanged)
{
    registerLayoutTableNodes();
    const QString source = fontfile_test::fontOrFail(GetParam());
    ASSERT_FALSE(source.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QFileInfo(source).fileName());
    ASSERT_TRUE(QFile::copy(source, path));
    // QFile::copy hands on the source's permissions; a read-only font would otherwise give a copy
    // that store() cannot write.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto file = fontfile_test::open(path);
    ASSERT_NE(file, nullptr);

    const bool collection = path.endsWith(".ttc");
    // In a collection the tables sit below one member font, so the CJK font's path becomes
    // "/TTC/OTF1/GSUB" where a single font has "/OTF/GSUB".
    const std::string font = collection ? "/TTC/OTF1/" : "/OTF/";
    int tables = 0;
    std::map<std::string, QByteArray> original;
    // The bytes are taken before walk() loads anything. A table without a node gets no entry, so
    // the comparison at the end leaves it out.
    for (const char* tag : {"GSUB", "GPOS"})
        if (auto* node = qobject_cast<QZEBffLayoutTableNode*>(file->findNode((font + tag).c_str())))
            original[tag] = storedBytes(node, tag);
    MessageCapture messages;
    for (const char* tag : {"GSUB", "GPOS"}) {
        auto* node = qobject_cast<QZEBffLayoutTableNode*>(file->findNode((font + tag).c_str()));
        if (!node)
            continue;
        ++tables;
        const Walk w = walk(node);
        EXPECT_GT(w.lookups, 0) << tag;
        EXPECT_GT(w.subtables, 0) << tag;
        EXPECT_GT(w.elements, 0) << tag;
    }
    // A font may lack one of the two tables, but with neither the loops above would check nothing.
    EXPECT_GT(tables, 0);
    for (const QString& line : messages.lines())
        EXPECT_FALSE(line.startsWith("[ERROR]")) << line.toStdString();

    // Opened but not edited: the font keeps the very bytes it read.
    file->store();
    for (const auto& [tag, bytes] : original) {
        auto* node = qobject_cast<QZEBffLayoutTableNode*>(file->findNode((font + tag).c_str()));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(storedBytes(node, tag), bytes) << tag;
    }
}

INSTANTIATE_TEST_SUITE_P(TestFonts, RealFont,
                         ::testing::Values("DejaVuSans.ttf", "NotoSans-Regular.ttf", "NotoSansCJK-Regular.ttc"));
