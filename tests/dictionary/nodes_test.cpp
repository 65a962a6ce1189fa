// Captions, type names, value summaries and further information of the nodes
// of a font tree, rule by rule, on a tree shaped like the trees of opened
// fonts (font_tree.h). Glyphs read "GID<n>" while font nodes give no names.
// The rules that go by a node's class are asked of opened fonts in
// walk_test.cpp.
#include "dictionary/QZEBffOTFNodeDict.h"

#include "font_tree.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Selects the dictionary question a case asks. A failure message prints the plain number, so "(0)"
// means the caption, "(1)" the summary and "(2)" the information.
enum Text { Caption, Summary, Information };

// One row of a test: the path goes to findNode() as written, where "#2" picks the third row of a
// list, and the answer must equal the expected text in full.
struct Case {
    const char* path;
    Text text;
    const char* expected;
};

// GoogleTest builds a new fixture for each test, so nodes that one test hangs into a tree do not
// show up in the next.
class Nodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before either tree is built, so node code that consults the global pointer during
        // construction or later meets this dictionary.
        QZEBff::nodeDictionary = &dictionary;
        single.reset(fonttree::singleFontFile());
        collection.reset(fonttree::collectionFile());
    }
    // Runs while the members still exist. Without it the global pointer would outlive the
    // dictionary it points to and dangle once the fixture is destroyed.
    void TearDown() override { QZEBff::nodeDictionary = nullptr; }

    QString ask(QZEBffNode* node, Text text)
    {
        switch (text) {
        case Caption: return dictionary.caption(node);
        case Summary: return dictionary.description(node);
        case Information: return dictionary.information(node);
        }
        // Reached only by a value outside the enum; it gives a null string, so every path through
        // the function returns something.
        return QString();
    }

    // ASSERT_NE needs a function returning void, and it leaves only this function. A path that is
    // not found therefore skips the remaining cases of the list, while the calling test goes on
    // after the call.
    void expectCases(std::initializer_list<Case> cases)
    {
        for (const Case& item : cases) {
            // The first four characters choose the tree: "/TTC/OTF2/head/Struct" is looked up in
            // the collection, and everything else, the bare "/" included, in the single font.
            kit::File* file = QByteArray(item.path).startsWith("/TTC") ? collection.get() : single.get();
            QZEBffNode* node = file->findNode(item.path);
            // The dictionary also answers for a null node ("void" or "node is empty"), so without
            // this stop a mistyped path would look like a wrong text.
            ASSERT_NE(node, nullptr) << item.path;
            EXPECT_EQ(ask(node, item.text), QString::fromLatin1(item.expected)) << item.path << " (" << item.text << ")";
        }
    }

    // Declared before the trees, so it is destroyed after them.
    QZEBffOTFNodeDict dictionary;
    std::unique_ptr<kit::File> single;
    std::unique_ptr<kit::File> collection;
    // Declared last, so it is in place before SetUp() builds the trees and is the first member to
    // go.
    kit::WarningCapture warnings;
};

} // namespace

TEST_F(Nodes, CaptionRules)
{
    // A caption is not simply the path description: TDHeader reads "Offset Table" here, while
    // pathDescription() gives "Sfnt directory header." for it. Other nodes, such as unitsPerEm, do
    // show their description. A sequence list adds its length, and a font of a collection takes
    // its number from its name, so "OTF3" becomes "TTFont 3".
    expectCases({
        {"/", Caption, "Root"},
        {"/OTF", Caption, "OpenType Font Format"},
        {"/OTF/TDHeader", Caption, "Offset Table"},
        {"/OTF/TDEntry", Caption, "Table Directory"},
        {"/OTF/glyf/List#0/glyphData/Points", Caption, "Point List"},
        {"/OTF/glyf/List#0/glyphData/Contours", Caption, "Contour List"},
        {"/OTF/glyf/List#1/glyphData/Components", Caption, "Components"},
        {"/OTF/CFF /Encoding", Caption, "'CFF ' encoding vector"},
        {"/OTF/CFF /GlyphInfo", Caption, "'CFF ' glyph list"},
        {"/OTF/head/Struct/unitsPerEm", Caption, "A power of 2 for TrueType outlines, 16 - 16384."},
        {"/OTF/GPOS/LookupList#5/SubTable#0/Positioning/Backtrack", Caption,
         "Coverage based backtrack sequence. (3 positions)"},
        {"/TTC", Caption, "TrueType Collection Format"},
        {"/TTC/TTCHeader", Caption, "TTC Header"},
        {"/TTC/OTF1", Caption, "TTFont 1"},
        {"/TTC/OTF3", Caption, "TTFont 3"},
        {"/TTC/OTF2/head/Struct", Caption, "'head' entries"},
    });

    // Names that only look like a collection font; an empty summary.
    auto* otf = single->findNode("/OTF");
    auto* look = new kit::Struct(otf, "OTFX", 0);
    // The digits after "OTF" make the number and the letter behind them is dropped, giving 12.
    // "OTFX" has no digit there and keeps its own name as caption.
    auto* font = new kit::Struct(otf, "OTF12b", 0);
    auto* unnamed = new kit::Struct(otf, "", 0);
    EXPECT_EQ(dictionary.caption(look), "OTFX");
    EXPECT_EQ(dictionary.caption(font), "TTFont 12");
    EXPECT_EQ(dictionary.caption(unnamed), "???");
    // A null node is allowed. Its caption is "void", as is its type name, while description() and
    // information() say "node is empty".
    EXPECT_EQ(dictionary.caption(nullptr), "void");
}

TEST_F(Nodes, TypeNames)
{
    // Also serves as parent of the values created below, which change only this test's tree.
    QZEBffNode* structure = single->findNode("/OTF/head/Struct");
    EXPECT_EQ(dictionary.typeName(structure), "struct");
    EXPECT_EQ(dictionary.typeName(single->findNode("/OTF/head")), "struct");
    EXPECT_EQ(dictionary.typeName(single->findNode("/OTF/hmtx/List")), "list");
    EXPECT_EQ(dictionary.typeName(single->findNode("/OTF/head/Struct/unitsPerEm")), "USHORT");
    EXPECT_EQ(dictionary.typeName(single->findNode("/OTF/TDEntry#0/tag")), "CHAR*");
    EXPECT_EQ(dictionary.typeName(single->findNode("/OTF/TDEntry#0/checkSum")), "ULONG");
    const char bytes[4] = {'a', 'b', 'c', 'd'};
    // The array has no terminating zero, so its length is passed along, and that length is the
    // number in the brackets. The tag of a directory entry reads "CHAR*" instead.
    EXPECT_EQ(dictionary.typeName(new QZEBffValue(structure, 4u, bytes, "bytes", 0)), "CHAR[4]");
    // Both nodes hold the same 1.5. With 19 the type name is "void", the text a null node gets
    // too; with 18 it is "float".
    EXPECT_EQ(dictionary.typeName(new QZEBffValue(structure, 19, 1.5, "double", 0)), "void");
    EXPECT_EQ(dictionary.typeName(new QZEBffValue(structure, 18, 1.5, "float", 0)), "float");
    EXPECT_EQ(dictionary.typeName(nullptr), "void");
}

TEST_F(Nodes, SummaryRules)
{
    // The count follows the description: three rows give "(3 positions)", one gives "(a single
    // position)" and none gives "(empty)", while a row such as Backtrack#1 gets no count. Coverage
    // needs more than its path, because the path loses its row numbers and is the same for every
    // positioning lookup. The text therefore depends on the lookup around the node: pair
    // adjustment (LookupList#1) speaks of glyph pairs, the chaining lookup (LookupList#5) of input
    // sequences, and others get the general text.
    expectCases({
        {"/OTF/GPOS/LookupList#5/SubTable#0/Positioning/Backtrack", Summary,
         "Coverage based backtrack sequence. (3 positions)"},
        {"/OTF/GPOS/LookupList#5/SubTable#0/Positioning/Input", Summary,
         "Coverage based input sequence. (a single position)"},
        {"/OTF/GPOS/LookupList#5/SubTable#0/Positioning/Lookahead", Summary,
         "Coverage based lookahead sequence. (empty)"},
        {"/OTF/GPOS/LookupList#5/SubTable#0/Positioning/Backtrack#1", Summary, "Coverage based backtrack sequence."},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/Coverage", Summary,
         "Indices of first glyphs that may appear in each glyph pair."},
        {"/OTF/GPOS/LookupList#5/SubTable#0/Positioning/Coverage", Summary,
         "Indices of first glyphs in any input sequence."},
        {"/OTF/GPOS/LookupList#0/SubTable#0/Positioning/Coverage", Summary,
         "Coverage table listing all glyphs affected."},
        {"/OTF/GSUB/LookupList#4/SubTable#0/Substitution/Coverage", Summary,
         "Indices of first glyphs in any input sequence."},
        {"/OTF/CFF /FontInfo/Weight", Summary, "PostScript font weight."},
        {"/OTF/CFF /Encoding", Summary, "'CFF ' encoding vector"},
        {"/OTF/head/Struct/unitsPerEm", Summary, "A power of 2 for TrueType outlines, 16 - 16384."},
        {"/TTC/OTF2", Summary, "OpenType font."},
    });
    // A node named like a sequence that is no list counts no positions.
    auto* input = kit::value(single->findNode("/OTF/head/Struct"), "Input", 1);
    // The added node has no key among the path descriptions, so asking for its summary logs a
    // message, which this capture takes up until the test ends.
    kit::WarningCapture missing;
    // Two rules meet here: the missing key makes the shortened path its own description, and the
    // name "Input" still brings the count, which is zero for a plain value.
    EXPECT_EQ(dictionary.description(input), "head/Struct/Input (empty)");
    EXPECT_EQ(dictionary.description(nullptr), "node is empty");
}

// Rows that differ in one respect stand side by side, so each branch of a rule is met: known and
// unknown platforms, gasp flags, glyph classes and caret formats. The collection path at the end
// checks that the same rules hold below "/TTC/OTF2".
TEST_F(Nodes, InformationOfTheFontWideTables)
{
    // Some texts join several facts. A name row reads platform, encoding, language and name ID in
    // that order. AttachList#1 has 30 points, of which nine are listed and the rest counted as "21
    // more", while the three points of AttachList#0 are listed in full. For the encoding, code 32
    // agrees with both predefined encodings, 65 with Standard only, 33 with Expert only, and 66
    // with neither, so the text names what each would have there. Code 300 lies above 255 and gets
    // no information.
    expectCases({
        {"/OTF/head/Struct/unitsPerEm", Information, "no further information"},
        {"/OTF/post/List", Information, "no further information"},
        {"/OTF/post/List#0", Information, "Font specific name"},
        {"/OTF/post/List#1", Information, "Macintosh standard name"},
        {"/OTF/post/List#2", Information, "Font specific name"},
        {"/OTF/name/List#0", Information, "Microsoft; Unicode BMP only; English (United States); Font Family name"},
        {"/OTF/name/List#1", Information, "Macintosh; Roman; English; Full font name"},
        {"/OTF/name/List#2", Information, "Microsoft; Unicode BMP only; English (United States); font-specific name"},
        {"/OTF/name/List#3", Information, "Microsoft; Unicode BMP only; English (United States); Reserved"},
        {"/OTF/cmap/List#0", Information, "Unicode; Variation Sequences"},
        {"/OTF/cmap/List#1", Information, "Microsoft; Unicode full repertoire"},
        {"/OTF/cmap/List#2", Information, "ISO; unknown encoding"},
        {"/OTF/cmap/List#3", Information, "unknown platform; unknown encoding"},
        {"/OTF/gasp/List#0", Information, "no gridfit, no grayscale, no smoothing, ppem<=8"},
        {"/OTF/gasp/List#1", Information, "gridfit, grayscale, ppem<=8"},
        {"/OTF/gasp/List#2", Information, "unknown behaviour, ppem<=8"},
        {"/OTF/gasp/List#3", Information,
         "gridfit, grayscale, gridfit with symmetric smoothing, multiple axis smoothing, ppem<=65535"},
        {"/OTF/TDEntry#0", Information, "OS/2 and Windows specific metrics table."},
        {"/OTF/TDEntry#1", Information, "Font Header Table."},
        {"/OTF/TDEntry#2", Information, "Control Value Table."},
        {"/OTF/hmtx/List#1", Information, "GID1"},
        {"/OTF/CFF /GlyphInfo#1", Information, "GID1"},
        {"/OTF/cmap/List#0/GlyphMapping#0", Information, "GID36"},
        {"/OTF/glyf/List#1/glyphData/Components#1", Information, "GID2"},
        {"/OTF/kern/List#0/KerningPairs#0", Information, "GID36 GID57"},
        {"/OTF/VORG/vertOriginYMetrics#0", Information, "GID7"},
        {"/OTF/EBLC/bitmapSizeTable#0/strike#2", Information, "GID9"},
        {"/OTF/EBLC/bitmapSizeTable#0", Information, "GID 3 - 9"},
        {"/OTF/EBLC/bitmapSizeTable#1", Information, "empty strike"},
        {"/OTF/EBDT/Data#0", Information, "bitmap data"},
        {"/OTF/cvt /List#1", Information, "control value"},
        {"/OTF/glyf/List#0/glyphData/Points#0", Information, "on curve"},
        {"/OTF/glyf/List#0/glyphData/Points#1", Information, "off curve"},
        {"/OTF/fpgm/Instructions", Information, "no further information"},
        {"/OTF/CFF /Encoding#32", Information, "Standard or Expert Encoding."},
        {"/OTF/CFF /Encoding#65", Information, "Standard Encoding."},
        {"/OTF/CFF /Encoding#33", Information, "Expert Encoding."},
        {"/OTF/CFF /Encoding#66", Information, "custom-encoding; std=B, exp=bsuperior."},
        {"/OTF/CFF /Encoding#300", Information, "no further information"},
        {"/OTF/GDEF/GlyphClassDef#0", Information, "GID5, base glyph"},
        {"/OTF/GDEF/GlyphClassDef#1", Information, "GID6, mark glyph"},
        {"/OTF/GDEF/GlyphClassDef#2", Information, "GID7, unknown glyph class"},
        {"/OTF/GDEF/AttachList#0", Information, "GID8 : 100, 101, 102"},
        {"/OTF/GDEF/AttachList#1", Information, "GID9 : 100, 101, 102, 103, 104, 105, 106, 107, 108, ... (21 more)"},
        {"/OTF/GDEF/AttachList#0/AttachPoint#1", Information, "GID8, GID 8, contour point index 101"},
        {"/OTF/GDEF/MarkAttachClassDef#0", Information, "GID11"},
        {"/OTF/GDEF/LigCaretList#0", Information, "GID10"},
        {"/OTF/GDEF/LigCaretList#0/LigGlyph#0", Information, "GID10, component 0, caret coordinate, no device table"},
        {"/OTF/GDEF/LigCaretList#0/LigGlyph#1", Information, "GID10, component 1, caret coordinate and device table"},
        {"/OTF/GDEF/LigCaretList#0/LigGlyph#2", Information, "GID10, component 2, invalid caret value format 5"},
        {"/TTC/OTF2/name/List#1", Information, "Macintosh; Roman; English; Full font name"},
    });
    EXPECT_EQ(dictionary.information(nullptr), "node is empty");
}

// Many of these nodes hold only an index or a number, so the answer comes from elsewhere in the
// same font: a feature index leads to the feature's tag and name, a lookup index to the type of
// the lookup it points to. An index that leads nowhere must give an "invalid ..." text, and an
// unknown type or format must still be reported with its lookup type where there is one.
TEST_F(Nodes, InformationOfTheLayoutTables)
{
    // Numbers in the texts come from the data or from the position, and the cases keep the two
    // apart. LigatureAnchor#0 is in row 0 but reads "class 2", and XDevTab#0 reads "12 ppem", so
    // neither is a row number; Component#1 does read "component 1". Class 0 is written "no class".
    // Glyphs are found through the parents: ClassGIDList#1 is GID21, the second glyph of the
    // "class 3" row above it, and Sequence#1 names both the replaced glyph GID80 and its own
    // GID82.
    expectCases({
        {"/OTF/BASE/HorizAxis", Information, "no further information"},
        {"/OTF/BASE/HorizAxis#0", Information, "Latin, romn"},
        {"/OTF/BASE/HorizAxis#1", Information, "unknown script, unknown baseline"},
        {"/OTF/BASE/HorizAxis#0/BaseValues#0", Information, "ideo"},
        {"/OTF/BASE/HorizAxis#0/BaseValues#1", Information, "unknown baseline"},
        {"/OTF/BASE/HorizAxis#0/MinMax#0", Information, "default min/max, no feature"},
        {"/OTF/BASE/HorizAxis#0/MinMax#1", Information, "German (Standard), Kerning"},
        {"/OTF/BASE/HorizAxis#0/MinMax#2", Information, "unknown language, unknown feature"},
        {"/OTF/GPOS/Header/Version", Information, "no further information"},
        {"/OTF/GPOS/LookupList#3", Information, "mark to base attachment"},
        {"/OTF/GPOS/LookupList#7", Information, "unknown positioning lookup type 10"},
        {"/OTF/GSUB/LookupList#5", Information, "unknown substitution lookup type 9"},
        {"/OTF/GPOS/FeatureList#1", Information, "Standard Ligatures"},
        {"/OTF/GPOS/FeatureList#2", Information, "unknown (not registered)"},
        {"/OTF/GPOS/ScriptList#0", Information, "Latin"},
        {"/OTF/GPOS/ScriptList#1", Information, "unknown (not registered)"},
        {"/OTF/GPOS/ScriptList#0/LangSysList#0", Information, "German (Standard)"},
        {"/OTF/GPOS/ScriptList#0/LangSysList#1", Information, "unknown (not registered)"},
        {"/OTF/GPOS/ScriptList#0/DefaultLangSys", Information, "default language"},
        {"/OTF/GPOS/ScriptList#0/LangSysList#0/FeatureIndex#0", Information, "'liga', Standard Ligatures"},
        {"/OTF/GPOS/ScriptList#0/LangSysList#0/FeatureIndex#1", Information, "invalid feature index"},
        {"/OTF/GPOS/FeatureList#0/LookupIndex#1", Information, "lookup type 4, mark to base attachment"},
        {"/OTF/GPOS/FeatureList#0/LookupIndex#2", Information, "invalid lookup index"},
        {"/OTF/GPOS/LookupList#1/SubTable#0", Information, "lookup type 2, pair adjustment, glyph class based"},
        {"/OTF/GPOS/LookupList#1/SubTable#1", Information, "lookup type 2, unknown positioning format"},
        {"/OTF/GPOS/LookupList#1/SubTable#2", Information, "lookup type 2, unknown positioning format"},
        {"/OTF/GPOS/LookupList#1/SubTable#3", Information, "lookup type 2, unknown positioning format"},
        {"/OTF/GSUB/LookupList#0/SubTable#1", Information, "lookup type 1, unknown substitution format"},
        {"/OTF/GSUB/LookupList#0/SubTable#0", Information,
         "lookup type 1, single substitution by specified glyph index"},
        {"/OTF/GPOS/LookupList#0/SubTable#0/Positioning/Coverage#1", Information, "GID6"},
        {"/OTF/GPOS/LookupList#0/SubTable#0/Positioning/GIDValues#0", Information, "GID5"},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/ClassDef1#0", Information, "no class : GID20, GID21"},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/ClassDef1#3", Information, "class 3 : GID20, GID21"},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/ClassDef1#3/ClassGIDList#1", Information, "GID21"},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/ClassPairValues#0", Information,
         "class 1 - class 2 adjustment"},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/GIDPairValues#0", Information, "GID3 - GID4 adjustment"},
        {"/OTF/GPOS/LookupList#2/SubTable#0/Positioning", Information, "no further information"},
        {"/OTF/GPOS/LookupList#2/SubTable#0/Positioning#0/EntryAnchor/XDevTab#0", Information,
         "x-correction value for 12 ppem"},
        {"/OTF/GPOS/LookupList#2/SubTable#0/Positioning#0/EntryAnchor/YDevTab#0", Information,
         "y-correction value for 13 ppem"},
        {"/OTF/GPOS/LookupList#3/SubTable#0/Positioning/MarkArray#0", Information, "GID30 attachment position"},
        {"/OTF/GPOS/LookupList#3/SubTable#0/Positioning/BaseArray#0", Information, "GID31 mark attachment positions"},
        {"/OTF/GPOS/LookupList#3/SubTable#0/Positioning/BaseArray#0/BaseAnchor#1", Information,
         "GID31 class 1 mark attachment position"},
        {"/OTF/GPOS/LookupList#4/SubTable#0/Positioning/LigatureArray#0", Information, "GID40 component anchor list"},
        {"/OTF/GPOS/LookupList#4/SubTable#0/Positioning/LigatureArray#0/Component#1", Information,
         "GID40 component 1 mark attachment positions"},
        {"/OTF/GPOS/LookupList#4/SubTable#0/Positioning/LigatureArray#0/Component#1/LigatureAnchor#0", Information,
         "GID40 component 1 class 2 mark attachment position"},
        {"/OTF/GPOS/LookupList#5/SubTable#0/Positioning/Backtrack#0", Information, "GID51, GID52"},
        {"/OTF/GPOS/LookupList#5/SubTable#0/Positioning/Input#0", Information, "GID53"},
        {"/OTF/GPOS/LookupList#5/SubTable#0/Positioning/Lookup#0", Information, "apply lookup 1 at position 0"},
        {"/OTF/GPOS/LookupList#5/SubTable#1/Positioning/ClassRules#0", Information,
         "chaining contextual positioning rule, class based"},
        {"/OTF/GPOS/LookupList#5/SubTable#1/Positioning/ClassRules#0/ChainContextRule#0/Input#0", Information,
         "any Input class 1 glyph"},
        {"/OTF/GPOS/LookupList#5/SubTable#1/Positioning/InputClassDef#1", Information, "class 1 : GID61"},
        {"/OTF/GPOS/LookupList#6/SubTable#0/Positioning/Mark1Array#0", Information, "GID70 attachment position"},
        {"/OTF/GPOS/LookupList#6/SubTable#0/Positioning/Mark2Array#0", Information, "GID71 mark attachment positions"},
        {"/OTF/GSUB/LookupList#1/SubTable#0/Substitution#0/Sequence#1", Information, "GID80 -> GID82"},
        {"/OTF/GSUB/LookupList#3/SubTable#0/Substitution#0/Component#0", Information, "'GID100' component 'GID101'"},
        {"/OTF/GSUB/LookupList#4/SubTable#0/Substitution/Backtrack#0", Information, "GID111"},
        {"/TTC/OTF3/GPOS/LookupList#3", Information, "mark to base attachment"},
    });
}
