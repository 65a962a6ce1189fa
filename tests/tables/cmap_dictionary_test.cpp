// The node dictionary's further information on the mappings of a real
// variation-sequence subtable: whether the paired Unicode subtable maps the
// code to the same glyph.
#include "metric_fixtures.h"

#include "dictionary/QZEBffOTFNodeDict.h"
#include "sfnt/sfnt_cmap.h"

#include <cstdlib>

using namespace tables_test;

namespace {

std::vector<uint8_t> uvsCmap()
{
    std::vector<SfntCmapMapItem> bmp = {{0x82A6, 0, 3}};
    // The default variant carries the glyph of the Unicode subtable.
    std::vector<SfntCmapMapItem> uvs = {{0x82A6, 0xE0100, 3}, {0x82A6, 0xE0101, 5}};
    SfntCmapSubtable subs[2] = {};
    subs[0] = SfntCmapSubtable{0, 3, 4, 0, 0, 0, nullptr, {1, 1, bmp.data()}, nullptr};
    subs[1] = SfntCmapSubtable{0, 5, 14, 0, 0, 0, nullptr, {2, 2, uvs.data()}, nullptr};
    SfntCmap cmap{0, 2, 0xFFFFFFFF, subs};
    uint8_t* block = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(SfntIntExtCmap(&cmap, &block, &length), SFNT_OK);
    std::vector<uint8_t> bytes(block, block + length);
    std::free(block);
    return bytes;
}

} // namespace

TEST(CmapDictionary, VariationMappingsReadDefaultOrNot)
{
    OpenFont font(minimalFont({{"cmap", uvsCmap()}}, 8));
    QZEBffOTFNodeDict dictionary;
    struct Case {
        const char* path;
        const char* suffix;
    };
    for (const Case& c : {Case{"/OTF/cmap/List#1/GlyphMapping#0", ", default"},
                          Case{"/OTF/cmap/List#1/GlyphMapping#1", ", non-default"}}) {
        SCOPED_TRACE(c.path);
        QZEBffNode* node = font.file->findNode(c.path);
        ASSERT_NE(node, nullptr);
        const QString text = dictionary.information(node);
        EXPECT_TRUE(text.endsWith(QString::fromLatin1(c.suffix))) << text.toStdString();
    }
    // A mapping of a plain subtable has no such suffix.
    EXPECT_FALSE(dictionary.information(font.file->findNode("/OTF/cmap/List#0/GlyphMapping#0")).contains("default"));
}
