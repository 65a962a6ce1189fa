// The 'head' node after a save: the writer computes checkSumAdjustment for
// the file it writes, and the node shows that value, without holding a
// change of its own.
#include "tables_fixtures.h"

#include "sfnt/sfnt_base.h"

using namespace tables_test;

TEST(HeadAfterSave, ShowsTheChecksumAdjustmentWritten)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    const char* path = "/OTF/head/Struct/checkSumAdjustment";
    const uint32_t read = uint32_t(font->integer(path));
    ASSERT_EQ(read, SfntGetULong(reinterpret_cast<const uint8_t*>(tableBytes(font->path, "head").constData()) + 8));
    // Every save stamps a new modification date: the file's checksum changes.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        font->save();
        const QByteArray head = tableBytes(font->path, "head");
        ASSERT_GE(head.size(), 12);
        const uint32_t written = SfntGetULong(reinterpret_cast<const uint8_t*>(head.constData()) + 8);
        EXPECT_EQ(uint32_t(font->integer(path)), written);
        EXPECT_FALSE(font->file->findNode("/OTF/head")->isChanged());
        EXPECT_FALSE(font->file->changedFlag);
        auto reopened = font->reopen();
        EXPECT_EQ(uint32_t(QZEBff::integerAt(reopened.get(), path)), written);
    }
    EXPECT_NE(uint32_t(font->integer(path)), read);
}
