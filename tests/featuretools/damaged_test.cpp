// Layout tables damaged at random places: the export reads every index
// through a bound, never past a record, and ends with a file or an error.
#include "featuretools_fixtures.h"

#include "app/featureFileTools.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <random>

using namespace featuretools_test;

namespace {

// Offset and length of a table in a font file's directory.
bool findTable(const QByteArray& font, const char* tag, uint32_t* offset, uint32_t* length)
{
    auto u16 = [&](int at) { return (uint8_t(font[at]) << 8) | uint8_t(font[at + 1]); };
    auto u32 = [&](int at) { return uint32_t(u16(at)) << 16 | uint32_t(u16(at + 2)); };
    const int tables = u16(4);
    for (int i = 0; i < tables; ++i) {
        const int record = 12 + 16 * i;
        if (font.mid(record, 4) == tag) {
            *offset = u32(record + 8);
            *length = u32(record + 12);
            return true;
        }
    }
    return false;
}

} // namespace

TEST(FeatureExportDamaged, DamagedLayoutTablesExportWithoutReadingOutOfBounds)
{
    const QString source = fontfile_test::fontOrFail("NotoSans-Regular.ttf");
    ASSERT_FALSE(source.isEmpty());
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray original = in.readAll();
    std::mt19937 random(31);
    vorna::test::MessageCapture quiet;
    int exported = 0;
    for (int round = 0; round < 24; ++round) {
        QByteArray bytes = original;
        for (const char* tag : {"GSUB", "GPOS", "GDEF"}) {
            uint32_t offset = 0, length = 0;
            ASSERT_TRUE(findTable(bytes, tag, &offset, &length));
            // A few words set to large or small values, where offsets and
            // counts are most likely hit.
            for (int k = 0; k < 6; ++k) {
                const uint32_t at = offset + (random() % length) / 2 * 2;
                const uint16_t value = (round % 3 == 0) ? 0xFFFF : uint16_t(random());
                bytes[int(at)] = char(value >> 8);
                bytes[int(at) + 1] = char(value & 0xFF);
            }
        }
        QTemporaryDir source, dir;
        const QString path = source.filePath("damaged.ttf");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        OpenFont font = openCopy(path, dir);
        if (!font.file || !font.main())
            continue;
        QZEBffXNode handle(font.main());
        ModalAnswer accept(acceptAsOffered);
        ExportFeatureFile(handle, 0, dir.filePath("damaged.fea")); // a file or an error text: no crash
        ++exported;
    }
    EXPECT_GT(exported, 12);
}
