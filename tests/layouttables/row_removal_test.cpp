// Row removals through the node API on the layout tables' lists: the
// windows cut no row of them (lookups, subtables, features, scripts and
// 'GDEF' classes are numbered and pointed to from elsewhere), so the list
// keeps its rows and the table is saved as read.
#include "layout_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"

#include <QFile>
#include <QFileInfo>

using namespace layout_test;

namespace {

QByteArray tableOf(const QString& path, const char* tag)
{
    fontfile_test::FontHolder font;
    if (SfntRead(&font.font, path.toLocal8Bit().constData()) != SFNT_OK)
        return {};
    return fontfile_test::tablesOf(font.font)[SfntStringToTag(tag)];
}

struct LayoutRemoval {
    const char* list;  // below /OTF
    const char* table;
};

const LayoutRemoval kLayoutRemovals[] = {
    {"GPOS/LookupList", "GPOS"},
    {"GSUB/LookupList", "GSUB"},
    {"GPOS/LookupList#0/SubTable", "GPOS"},
    {"GSUB/FeatureList", "GSUB"},
    {"GSUB/FeatureList#0/LookupIndex", "GSUB"},
    {"GPOS/ScriptList", "GPOS"},
    {"GDEF/GlyphClassDef", "GDEF"},
};

// The table as saved from a copy of the font, marked changed so that the
// node's record is what the save writes (a 'GPOS' is encoded anew), after a
// removal of the list's first row when remove is set; empty on failure.
QByteArray savedTable(const QString& source, const LayoutRemoval& c, bool remove)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.ttf");
    if (!QFile::copy(source, path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto file = fontfile_test::open(path);
    const QByteArray at = QByteArray("/OTF/") + c.list;
    auto* list = file ? qobject_cast<QZEBffList*>(file->findNode(at.constData())) : nullptr;
    EXPECT_NE(list, nullptr);
    if (!list)
        return {};
    const unsigned before = list->count();
    EXPECT_GT(before, 0u);
    if (remove) {
        const QZEBffSelection row(at.constData(), 0, 0);
        EXPECT_FALSE(list->canRemove(nullptr, row));
        file->remove(row, 1, true);
        EXPECT_EQ(list->count(), before);
    }
    file->findNode((QByteArray("/OTF/") + c.table).constData())->setChanged(true);
    file->store();
    EXPECT_EQ(file->lastWriteStatus(), SFNT_OK);
    return tableOf(path, c.table);
}

} // namespace

TEST(LayoutRowRemoval, NodeApiKeepsTheRowsTheWindowsKeep)
{
    registerLayoutTableNodes();
    const QString source = fontfile_test::fontOrFail("DejaVuSans.ttf");
    ASSERT_FALSE(source.isEmpty());
    for (const LayoutRemoval& c : kLayoutRemovals) {
        SCOPED_TRACE(c.list);
        const QByteArray kept = savedTable(source, c, false);
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(savedTable(source, c, true), kept);
    }
}
