// The font's code lookups (glyph of a code, code of a glyph, the code lists
// of the font interface, generated glyph names) over the 'cmap' node: they
// follow edits not yet saved, a lookup made between an edit and the save is
// not kept past either, and a decoded subtable without mappings is an empty
// list.
#include "metric_fixtures.h"

#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_cmap.h"
#include "support/MessageCapture.h"
#include "tables/QZEBffCmapCodeList.h"
#include "tables/QZEBffCmapSubList.h"

using namespace tables_test;
using vorna::test::MessageCapture;

namespace {

// The row of the (3, 1) subtable and the row of its mapping of code.
struct MappingRow {
    int index = -1;
    QByteArray subtable;
    QByteArray mapping;
};

MappingRow windowsBmpRow(OpenFont& font, uint32_t code)
{
    MappingRow row;
    auto* list = qobject_cast<QZEBffCmapSubList*>(font.file->findNode("/OTF/cmap/List"));
    for (uint32_t i = 0; list && i < list->count() && row.subtable.isEmpty(); ++i) {
        const QByteArray at = "/OTF/cmap/List#" + QByteArray::number(i);
        if (font.integer(at + "/platformID") == 3 && font.integer(at + "/encodingID") == 1) {
            row.index = int(i);
            row.subtable = at;
        }
    }
    auto* codes = qobject_cast<QZEBffCmapCodeList*>(font.file->findNode(row.subtable + "/GlyphMapping"));
    unsigned count = 0;
    SfntCmapMapItem* items = codes ? codes->mappings(&count) : nullptr;
    const int at = SfntCmapFindCode(code, count, items);
    if (at >= 0)
        row.mapping = row.subtable + "/GlyphMapping#" + QByteArray::number(at);
    return row;
}

// The glyph of code in the font interface's code list of an encoding.
int listedGlyph(QZEBffOTF* file, int encoding, uint32_t code)
{
    int count = 0, codeBytes = 0, selectorBytes = 0, kind = 0;
    SfntCmapMapItem* table = nullptr;
    bool hex = false;
    int glyph = -1;
    if (file->encodingCodes(0, encoding, &count, &table, &codeBytes, &selectorBytes, &kind, &hex))
        for (int i = 0; i < count && glyph < 0; ++i)
            if (table[i].code == code)
                glyph = table[i].glyph;
    delete[] table;
    return glyph;
}

// head, hhea, maxp of glyphs glyphs and a 'cmap' of one (3, 1) format-4
// subtable that maps nothing: only the closing segment.
std::vector<uint8_t> fontWithAnEmptySubtable(uint16_t glyphs)
{
    vorna::test::Bytes cmap;
    cmap.u16(0).u16(1);                      // version, one subtable
    cmap.u16(3).u16(1).u32(12);              // (3, 1) at offset 12
    cmap.u16(4).u16(24).u16(0);              // format 4, length, language
    cmap.u16(2).u16(2).u16(0).u16(0);        // segCountX2, searchRange, entrySelector, rangeShift
    cmap.u16(0xFFFF).u16(0);                 // endCode, reservedPad
    cmap.u16(0xFFFF).u16(1).u16(0);          // startCode, idDelta, idRangeOffset
    return minimalFont({{"cmap", cmap.data()}}, glyphs);
}

} // namespace

TEST(CmapLookups, FollowUnsavedEditsAndTheSave)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    QZEBffOTF* file = font->file.get();
    QZEBffOTFMainNode* main = file->mainNode(0);
    ASSERT_NE(main, nullptr);
    const int glyphA = main->glyphOfCode(0x41);
    const int glyphB = main->glyphOfCode(0x42);
    ASSERT_GT(glyphA, 0);
    ASSERT_GT(glyphB, 0);
    ASSERT_EQ(main->codeOfGlyph(unsigned(glyphA)), 0x41u);

    // 'A' maps to B's glyph in the Windows BMP subtable, the one the lookups
    // use; the font interface lists that subtable as the encoding of its row.
    const MappingRow row = windowsBmpRow(*font, 0x41);
    ASSERT_FALSE(row.mapping.isEmpty());
    const int encoding = row.index;
    ASSERT_EQ(listedGlyph(file, encoding, 0x41), glyphA);
    font->value(row.mapping + "/GID")->changeInteger(glyphB);

    for (const char* when : {"before the save", "after the save", "after the save, reopened"}) {
        SCOPED_TRACE(when);
        QZEBffOTF* shown = file;
        std::unique_ptr<QZEBffOTF> reopened;
        if (std::string(when) == "after the save") {
            font->save();
        } else if (std::string(when) == "after the save, reopened") {
            reopened = font->reopen();
            shown = reopened.get();
        }
        QZEBffOTFMainNode* m = shown->mainNode(0);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->glyphOfCode(0x41), glyphB);
        // Of B's two codes the BMP subtable lists 'A' first.
        EXPECT_EQ(m->codeOfGlyph(unsigned(glyphB)), 0x41u);
        EXPECT_EQ(m->codeOfGlyph(unsigned(glyphA)), 0u) << "A's glyph keeps no code";
        EXPECT_EQ(listedGlyph(shown, encoding, 0x41), glyphB);
    }
}

TEST(CmapLookups, GeneratedNamesFollowAnEditedCode)
{
    // Without glyph names of its own, a glyph is named after its code.
    auto font = std::make_unique<OpenFont>(fontWithAnEmptySubtable(3));
    ASSERT_TRUE(font->file);
    QZEBffOTF* file = font->file.get();
    EXPECT_STREQ(file->glyphName(2, 0), "GID2");
    auto* codes = qobject_cast<QZEBffCmapCodeList*>(file->findNode("/OTF/cmap/List#0/GlyphMapping"));
    ASSERT_NE(codes, nullptr);
    codes->grow(QZEBffSelection(codes->nodePath().constData()), 0, true);
    ASSERT_EQ(codes->count(), 1u);
    QZEBff::setIntegerAt(file, "/OTF/cmap/List#0/GlyphMapping#0/Code", 0x263A);
    QZEBff::setIntegerAt(file, "/OTF/cmap/List#0/GlyphMapping#0/GID", 2);
    EXPECT_STREQ(file->glyphName(2, 0), "uni263A");
    EXPECT_EQ(file->mainNode(0)->glyphOfCode(0x263A), 2);
}

TEST(CmapLookups, DecodedSubtableWithoutMappingsIsAnEmptyList)
{
    auto font = std::make_unique<OpenFont>(fontWithAnEmptySubtable(3));
    ASSERT_TRUE(font->file);
    QZEBffOTF* file = font->file.get();
    MessageCapture messages;
    int count = -1, codeBytes = 0, selectorBytes = 0, kind = 0;
    SfntCmapMapItem* table = nullptr;
    bool hex = false;
    // Through the stored table, and through the node once it is open.
    for (bool nodeOpen : {false, true}) {
        SCOPED_TRACE(nodeOpen ? "node open" : "stored table");
        if (nodeOpen) {
            ASSERT_NE(file->findNode("/OTF/cmap/List#0/GlyphMapping"), nullptr);
        }
        EXPECT_TRUE(file->encodingCodes(0, 0, &count, &table, &codeBytes, &selectorBytes, &kind, &hex));
        EXPECT_EQ(count, 0);
        EXPECT_EQ(codeBytes, 2);
        delete[] table;
        table = nullptr;
    }
    for (const QString& line : messages.lines())
        EXPECT_FALSE(line.startsWith("[ERROR]")) << line.toStdString();
    EXPECT_EQ(file->mainNode(0)->glyphOfCode(0x41), -1);
}
