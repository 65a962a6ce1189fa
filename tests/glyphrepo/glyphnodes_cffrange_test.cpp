// Saving a name-keyed CFF font with a glyph moved beyond what a charstring
// number holds: the save refuses (7006) and leaves the file as it was,
// where the glyph was once written wrapped to the other side of the origin.
#include "tables/tables_fixtures.h"

#include "app/freetypeLibrary.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/tth_encode.h"
#include "glyphview/QZEBffOutline.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tables_test;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(CffSaveRange, GlyphMovedBy40000IsRefusedAndTheFileKept)
{
    if (!freetypeLibrary)
        FT_Init_FreeType(&freetypeLibrary);
    registerTableNodes();
    registerGlyphRepositoryNodes();
    const QByteArray source = fileBytes(QString::fromStdString(vorna::test::sourcePath("tests/glyphrepo/data/small-cff.otf")));
    ASSERT_FALSE(source.isEmpty());
    OpenFont font(std::vector<uint8_t>(source.begin(), source.end()), "font.otf");
    ASSERT_TRUE(font.file);
    ASSERT_TRUE(font.file->findNode("/OTF/CFF /GlyphInfo"));
    const unsigned g = 1;
    std::unique_ptr<QZEBffOutline> outline(font.file->glyphOutline(0, int(g), 0, 0, 1.0, 1.0, 0));
    ASSERT_TRUE(outline);
    // Moved right by 40,000 units, its side bearing with it.
    outline->translate(40000, 0);
    PXB_BUFFER* b = outline->buffer();
    pxb_set_metrics(b, pxb_char_number(b), pxb_advance_width(b), pxb_left_side_bearing(b) + 40000);
    ASSERT_TRUE(font.file->setOutline(0, g, outline.get()));
    const QByteArray before = fileBytes(font.path);
    font.file->store();
    EXPECT_EQ(int(font.file->lastWriteStatus()), 7006);
    EXPECT_EQ(fileBytes(font.path), before);
}
