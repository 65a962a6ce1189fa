// Saving name-keyed CFF fonts through the font file: an installed font with
// one glyph edited is accepted by OTS and read by fontTools with its
// Standard Encoding; a glyph whose charstring would need a step beyond what a
// charstring number holds is refused (7006) and leaves the file as it was,
// where it was once written wrapped to the other side of the origin. The
// glyphs, read in place from the stored table, read on after a save or a
// paste replaced that table.
#include "tables/tables_fixtures.h"

#include "../cff/cff_testutil.h"

#include "app/freetypeLibrary.h"
#include "fontfile/QZEBffOTFGlyphStore.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/tth_encode.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "sfnt/sfnt_font.h"
#include "support/SfntBuilder.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <QFile>

#include <array>
#include <cstdlib>
#include <cstring>

using namespace tables_test;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Box and metric words of every glyph as the font's CFF glyph store gives
// them: the store reads unedited glyphs from the table's bytes.
std::vector<std::array<int64_t, 6>> glyphBoxes(QZEBffOTF* file, int fontIndex = 0)
{
    std::vector<std::array<int64_t, 6>> boxes;
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(file, fontIndex);
    QZEBffOTFGlyphStore* store = main ? main->cffGlyphStore() : nullptr;
    bool ok = false;
    const unsigned count = QZEBffOTF::glyphCountOf(file, &ok, fontIndex);
    for (unsigned g = 0; store && ok && g < count; ++g) {
        int32_t box[4] = {};
        uint32_t words[2] = {};
        bool hasWords[2] = {};
        if (!store->glyphBox(int(g), box, words, hasWords))
            break;
        boxes.push_back({box[0], box[1], box[2], box[3], words[0], words[1]});
    }
    return boxes;
}

// A name-keyed CFF font of a few glyphs, kept with the tests.
std::vector<uint8_t> smallCffFont()
{
    const QByteArray source = fileBytes(QString::fromStdString(vorna::test::sourcePath("tests/glyphrepo/data/small-cff.otf")));
    EXPECT_FALSE(source.isEmpty());
    return std::vector<uint8_t>(source.begin(), source.end());
}

void setUp()
{
    if (!freetypeLibrary)
        FT_Init_FreeType(&freetypeLibrary);
    registerTableNodes();
    registerGlyphRepositoryNodes();
}

} // namespace

TEST(CffSave, EditedInstalledFontSavesForOtsAndFontTools)
{
    if (std::string missing = cfftest::toolMissing(); !missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    setUp();
    const std::string path = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf";
    const QByteArray source = fileBytes(QString::fromStdString(path));
    ASSERT_FALSE(source.isEmpty()) << "TeX Gyre Heros is not installed";
    OpenFont font(std::vector<uint8_t>(source.begin(), source.end()), "font.otf");
    ASSERT_TRUE(font.file);
    ASSERT_TRUE(font.file->findNode("/OTF/CFF /GlyphInfo"));
    const unsigned g = 34;
    std::unique_ptr<QZEBffOutline> outline(font.file->glyphOutline(0, int(g), 0, 0, 1.0, 1.0, 0));
    ASSERT_TRUE(outline);
    outline->translate(25, 0);
    PXB_BUFFER* b = outline->buffer();
    pxb_set_metrics(b, pxb_char_number(b), pxb_advance_width(b), pxb_left_side_bearing(b) + 25);
    ASSERT_TRUE(font.file->setOutline(0, g, outline.get()));
    font.file->store();
    ASSERT_EQ(int(font.file->lastWriteStatus()), 0);
    const QByteArray saved = fileBytes(font.path);
    ASSERT_NE(saved, source);
    const std::vector<uint8_t> bytes(saved.begin(), saved.end());
    EXPECT_EQ(cfftest::otsSanitize(bytes), "");
    EXPECT_EQ(cfftest::fontToolsCompare(path, bytes, 3, int(g)), "");
}

// A charstring moves from point to point, and each step must fit a 16.16
// number. The glyph is stretched across the em from x = -30,000: every
// coordinate, the side bearing and the font box still fit their 16-bit
// fields in 'hmtx' and 'head', so only the charstring can refuse it.
TEST(CffSave, StepBeyondACharstringNumberIsRefusedAndTheFileKept)
{
    setUp();
    const QByteArray source = fileBytes(QString::fromStdString(vorna::test::sourcePath("tests/glyphrepo/data/small-cff.otf")));
    ASSERT_FALSE(source.isEmpty());
    struct Case {
        const char* name;
        double farX;  // where the glyph's last point goes
        int status;
    };
    const Case cases[] = {
        {"a step of 60,000 units", 30000, 7006},
        {"as far left, every step in range", -29000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFont font(std::vector<uint8_t>(source.begin(), source.end()), "font.otf");
        ASSERT_TRUE(font.file);
        ASSERT_TRUE(font.file->findNode("/OTF/CFF /GlyphInfo"));
        const unsigned g = 1;
        std::unique_ptr<QZEBffOutline> outline(font.file->glyphOutline(0, int(g), 0, 0, 1.0, 1.0, 0));
        ASSERT_TRUE(outline);
        PXB_BUFFER* b = outline->buffer();
        ASSERT_GE(pxb_point_count(b), 3);
        outline->translate(-30000 - pxb_xmin(b), 0);
        b->x[pxb_point_count(b) - 1] = c.farX;
        outline->updateBezierData();
        pxb_set_metrics(b, pxb_char_number(b), pxb_advance_width(b), pxb_xmin(b));
        ASSERT_GE(pxb_xmin(b), -32768.0);
        ASSERT_TRUE(font.file->setOutline(0, g, outline.get()));
        const QByteArray before = fileBytes(font.path);
        font.file->store();
        EXPECT_EQ(int(font.file->lastWriteStatus()), c.status);
        if (c.status != 0)
            EXPECT_EQ(fileBytes(font.path), before);
        else
            EXPECT_NE(fileBytes(font.path), before);
    }
}

// The glyph store reads the stored table in place until it is replaced:
// a save replaces it, and the glyphs still unedited read on.
TEST(CffSave, UneditedGlyphsReadOnAfterTheSaveReplacedTheirTable)
{
    setUp();
    OpenFont font(smallCffFont(), "font.otf");
    ASSERT_TRUE(font.file);
    const auto before = glyphBoxes(font.file.get());
    ASSERT_GE(before.size(), 3u);
    const unsigned g = 1;
    std::unique_ptr<QZEBffOutline> outline(font.file->glyphOutline(0, int(g), 0, 0, 1.0, 1.0, 0));
    ASSERT_TRUE(outline);
    outline->translate(25, 0);
    PXB_BUFFER* b = outline->buffer();
    pxb_set_metrics(b, pxb_char_number(b), pxb_advance_width(b), pxb_left_side_bearing(b) + 25);
    ASSERT_TRUE(font.file->setOutline(0, g, outline.get()));
    font.file->store();
    ASSERT_EQ(int(font.file->lastWriteStatus()), 0);
    auto after = glyphBoxes(font.file.get());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[g][0], before[g][0] + 25);
    after[g] = before[g];
    EXPECT_EQ(after, before);
}

// A table replaced through the font record (a paste, a renumbering): the
// store copies the bytes it reads before the old block is freed, so the
// glyphs still read after the old block is gone and overwritten.
TEST(CffSave, TableReplacedBehindTheStoreIsReadOn)
{
    setUp();
    OpenFont font(smallCffFont(), "font.otf");
    ASSERT_TRUE(font.file);
    const auto before = glyphBoxes(font.file.get());
    ASSERT_GE(before.size(), 3u);
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(font.file.get(), 0);
    SfntTableEntry* entry = nullptr;
    ASSERT_TRUE(SfntFindTable(main->font(), SfntStringToTag("CFF "), &entry));
    const uint32_t length = entry->length;
    auto* copy = static_cast<uint8_t*>(std::malloc(length));
    ASSERT_NE(copy, nullptr);
    std::memcpy(copy, entry->data, length);
    ASSERT_EQ(QZEBffOTF::replaceTable(main, SfntStringToTag("CFF "), copy, length), SFNT_OK);
    // Neither the freed block nor the font's new one is what the store reads.
    std::memset(copy, 0xff, length);
    EXPECT_EQ(glyphBoxes(font.file.get()), before);
}

// A collection's save merges byte-identical tables into one block and frees
// the others: the second font's store, reading its own block in place, reads
// on after the save.
TEST(CffSave, CollectionFontsReadOnAfterTheSaveMergedTheirTables)
{
    setUp();
    OpenFont single(smallCffFont(), "font.otf");
    ASSERT_TRUE(single.file);
    const SfntFont* sfnt = QZEBffOTF::mainNodeOf(single.file.get(), 0)->font();
    vorna::test::SfntBuilder builder(sfnt->directory->version);
    for (uint16_t i = 0; i < sfnt->directory->numTables; ++i) {
        const SfntTableEntry& e = sfnt->directory->entries[i];
        char tag[5] = {};
        builder.add(SfntTagToString(e.tag, tag), std::vector<uint8_t>(e.data, e.data + e.length));
    }
    // Stored apart, so both fonts have a block of their own until the save.
    OpenFont font(vorna::test::buildCollection({builder, builder}, false), "fonts.ttc");
    ASSERT_TRUE(font.file);
    ASSERT_EQ(font.file->fontCount(), 2);
    const auto before = glyphBoxes(font.file.get(), 1);
    ASSERT_GE(before.size(), 3u);
    EXPECT_EQ(glyphBoxes(font.file.get(), 0), before);
    // The glyph list's rows, shown before the save, name their glyphs from
    // the strings of the table they were read from.
    bool ok = false;
    const QString name = QZEBff::textAt(font.file.get(), "/TTC/OTF2/CFF /GlyphInfo#1/id", &ok);
    ASSERT_TRUE(ok);
    font.file->setChanged(true);
    font.file->store();
    ASSERT_EQ(int(font.file->lastWriteStatus()), 0);
    EXPECT_EQ(QZEBff::textAt(font.file.get(), "/TTC/OTF2/CFF /GlyphInfo#1/id", &ok), name);
    EXPECT_EQ(glyphBoxes(font.file.get(), 1), before);
    EXPECT_EQ(glyphBoxes(font.file.get(), 0), before);
    std::unique_ptr<QZEBffOTF> again = font.reopen();
    ASSERT_TRUE(again);
    EXPECT_EQ(glyphBoxes(again.get(), 1), before);
}
