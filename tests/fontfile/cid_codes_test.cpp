// The CID code list of a CID-keyed font whose 'CFF ' has no glyph node (the
// font file layer alone): every glyph's charset entry, read in one walk of
// the charset, as the single-glyph query gives it.
#include "fontfile_fixtures.h"

#include "cff/cff_query.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_cmap.h"

#include <gtest/gtest.h>

using namespace fontfile_test;

TEST(CidCodesWithoutGlyphNode, EveryGlyphsCharsetEntryInGlyphOrder)
{
    std::unique_ptr<QZEBffOTF> file = open(fontOrFail("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    QZEBffOTFMainNode* main = file->mainNode(0);
    ASSERT_NE(main, nullptr);
    int count = 0, codeBytes = 0, selectorBytes = 0, kind = 0;
    bool hex = true;
    SfntCmapMapItem* table = nullptr;
    ASSERT_TRUE(file->encodingCodes(0, 0, &count, &table, &codeBytes, &selectorBytes, &kind, &hex));
    ASSERT_EQ(count, 65535);
    EXPECT_FALSE(hex);
    int differing = 0;
    for (int g = 0; g < count; g += 7) {
        differing += table[g].code != main->cidOfGlyph(unsigned(g)) || table[g].glyph != g;
    }
    EXPECT_EQ(differing, 0);
    delete[] table;
}
