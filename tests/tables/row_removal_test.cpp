// Row removals through the node API, on every kind of table list of a
// TrueType font: a list whose rows the windows may not cut keeps them and
// its table is saved as read; the others lose the row and the saved font
// still reads.
#include "metric_fixtures.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"

using namespace tables_test;

namespace {

struct RemovalCase {
    const char* list;  // below /OTF
    const char* table; // the table that holds it
    bool removable;    // what the windows offer (Edit > Cut)
};

const RemovalCase kRemovalCases[] = {
    // The programs only show their bytes, which the raw table owns.
    {"fpgm/Instructions", "fpgm", false},
    {"prep/Instructions", "prep", false},
    // One row per glyph or per value that instructions refer to by number.
    {"hmtx/List", "hmtx", false},
    {"cvt /List", "cvt ", false},
    // Lists whose rows the windows cut.
    {"gasp/List", "gasp", true},
    {"name/List", "name", true},
    {"cmap/List", "cmap", true},
    {"cmap/List#2/GlyphMapping", "cmap", true},
    {"kern/List", "kern", true},
    {"kern/List#0/KerningPairs", "kern", true},
};

} // namespace

TEST(RowRemoval, NodeApiRemovesWhatTheWindowsRemove)
{
    for (const RemovalCase& c : kRemovalCases) {
        SCOPED_TRACE(c.list);
        auto font = OpenFont::copyOf("DejaVuSans.ttf");
        ASSERT_TRUE(font && font->file);
        const QByteArray path = QByteArray("/OTF/") + c.list;
        auto* list = qobject_cast<QZEBffList*>(font->file->findNode(path.constData()));
        ASSERT_NE(list, nullptr);
        const unsigned before = list->count();
        ASSERT_GT(before, 0u);
        const QZEBffSelection row(path.constData(), 0, 0);
        EXPECT_EQ(list->canRemove(nullptr, row), c.removable);
        const QByteArray original = tableBytes(font->path, c.table);

        font->file->remove(row, 1, true);
        EXPECT_EQ(list->count(), c.removable ? before - 1 : before);
        // Saved with another edit, so that every changed table is written.
        font->value("/OTF/head/Struct/unitsPerEm")->changeInteger(2000);
        font->save();
        if (!c.removable) {
            EXPECT_EQ(tableBytes(font->path, c.table), original);
        } else {
            EXPECT_NE(tableBytes(font->path, c.table), original);
        }
        if (!pythonWithFontTools().empty()) {
            EXPECT_EQ(fontTools(font->path, "f['" + std::string(c.table) + "'] is not None"), "True");
        }
    }
}
