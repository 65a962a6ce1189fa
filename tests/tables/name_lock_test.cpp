// The PostScript name records that a CFF font's own name locks: a
// (3,1,1033,6) record equal to the CFF FontName (CIDFontName of a CID-keyed
// font) cannot be edited, as the real 'CFF ' nodes give the name; the same
// record of a TrueType font, and records of other languages, can.
#include "tables_fixtures.h"

#include "../glyphrepo/cff_node_fixtures.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "tables/QZEBffNameRecordList.h"

using namespace tables_test;

namespace {

// Whether the nameString of the record with these IDs is editable; "absent"
// when the font has no such record.
std::string editability(QZEBffNode* file, const QByteArray& font, uint16_t language, QString* text = nullptr)
{
    auto* list = qobject_cast<QZEBffNameRecordList*>(file->findNode((font + "/name/List").constData()));
    if (!list)
        return "no name list";
    for (unsigned i = 0; i < list->count(); ++i) {
        if (!list->selectElement(i))
            continue;
        if (QZEBff::integerAt(list, "platformID") != 3 || QZEBff::integerAt(list, "encodingID") != 1 ||
            QZEBff::integerAt(list, "languageID") != language || QZEBff::integerAt(list, "nameID") != 6)
            continue;
        QZEBffValue* value = list->valueChild("nameString");
        if (!value)
            return "no nameString";
        if (text)
            *text = value->text();
        return value->access() == QZEBffNode::AccessWrite ? "editable" : "read-only";
    }
    return "absent";
}

} // namespace

TEST(NameLock, PostScriptNameOfACffFontIsReadOnly)
{
    registerTableNodes();
    registerGlyphRepositoryNodes();

    OpenFont named(cffnodes_test::nameKeyedFont(cffnodes_test::CffFixture::Custom), "font.otf");
    ASSERT_TRUE(named.file);
    ASSERT_EQ(QZEBff::textAt(named.file.get(), "/OTF/CFF /FontInfo/FontName"), "Test");
    EXPECT_EQ(editability(named.file.get(), "/OTF", 1033), "read-only");
    EXPECT_EQ(editability(named.file.get(), "/OTF", 1031), "editable");

    auto trueType = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(trueType && trueType->file);
    EXPECT_EQ(editability(trueType->file.get(), "/OTF", 1033), "editable");

    // The collection's fonts share one CID-keyed 'CFF ': only the font whose
    // PostScript name is the CIDFontName is locked.
    auto cjk = OpenFont::copyOf("NotoSansCJK-Regular.ttc");
    ASSERT_TRUE(cjk && cjk->file);
    const QString cidFontName = QZEBff::textAt(cjk->file.get(), "/TTC/OTF1/CFF /FontInfo/CIDFontName");
    QString first, second;
    EXPECT_EQ(editability(cjk->file.get(), "/TTC/OTF1", 1033, &first), "read-only");
    EXPECT_EQ(first, cidFontName);
    EXPECT_EQ(editability(cjk->file.get(), "/TTC/OTF2", 1033, &second), "editable");
    EXPECT_NE(second, cidFontName);
}
