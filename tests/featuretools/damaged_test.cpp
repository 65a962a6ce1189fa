// Layout tables damaged at random places: the export reads every index
// through a bound, never past a record, and ends with a file or an error.
#include "featuretools_fixtures.h"

#include "app/featureFileTools.h"
#include "featuretools/feaWriter.h"
#include "sfnt/sfnt_layout.h"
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

// A lookup flag whose mark attachment class lives in a 'GDEF' the font no
// longer has skips every mark: the lookup is written with IgnoreMarks, the
// file says why at the flag, and the log warns once.
TEST(FeatureExportDamaged, LookupFlagNamingAMissingGdefClassIgnoresMarksNotedInFileAndLog)
{
    const QString base = fontfile_test::fontOrFail("DejaVuSans.ttf");
    ASSERT_FALSE(base.isEmpty());
    QTemporaryDir dir;
    const QString snippet = dir.filePath("snippet.fea");
    ASSERT_TRUE(writeText(snippet, "@MARKS = [acutecomb gravecomb];\n"
                                   "lookup L { lookupflag MarkAttachmentType @MARKS; sub a by b; } L;\n"
                                   "feature liga { lookup L; } liga;\n"));
    const QString withGdef = dir.filePath("with.ttf");
    const QString fixture = dir.filePath("without.ttf");
    int code = -1;
    run(python(), {sourceFile("tests/featuretools/make_fixture.py"), base, snippet, withGdef}, &code);
    ASSERT_EQ(code, 0);
    run(python(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); del f['GDEF']; "
                        "f.save(sys.argv[2])"),
         withGdef, fixture},
        &code);
    ASSERT_EQ(code, 0);
    const ExportedFeatures exported = exportCopy(fixture, dir);
    ASSERT_TRUE(exported.opened);
    EXPECT_EQ(exported.error.toStdString(), "");
    const QByteArray& text = exported.text;
    EXPECT_TRUE(text.contains("# lookup flag 0x0100 names a GDEF class the table does not hold")) << text.toStdString();
    EXPECT_TRUE(text.contains(" lookupflag IgnoreMarks;")) << text.toStdString();
    EXPECT_EQ(exported.log.filter("name a GDEF class the table does not hold").size(), 1)
        << exported.log.join('\n').toStdString();
}

// A chaining contextual rule whose positions all name one coverage, damaged
// into a range over every 16-bit glyph id in a font of five glyphs: the
// export names the font's glyphs only, so that it ends at once with a small
// file instead of writing each of the 65536 ids at every position.
TEST(FeatureExportDamaged, CoverageRangePastTheGlyphCountCostsNoMoreThanTheGlyphs)
{
    QTemporaryDir dir;
    const QString fixture = dir.filePath("damaged.ttf");
    int code = -1;
    run(python(), {sourceFile("tests/featuretools/make_damaged_context.py"), fixture}, &code);
    ASSERT_EQ(code, 0);
    const ExportedFeatures exported = exportCopy(fixture, dir);
    ASSERT_TRUE(exported.opened);
    EXPECT_EQ(exported.error.toStdString(), "");
    const QByteArray& text = exported.text;
    // Sixty positions of five names each, and the lookup it names.
    EXPECT_LT(text.size(), 16 * 1024);
    EXPECT_TRUE(text.contains("[\\.notdef \\a \\b \\c \\d ]'")) << text.left(4000).toStdString();
    EXPECT_TRUE(exported.log.filter("beyond the glyph count").isEmpty()) << exported.log.join('\n').toStdString();
}

// The writer stops at the file's size limit, between its rules, and says so:
// the layout tables of a real font written with a limit far below their size.
TEST(FeatureExportDamaged, WriterStopsAtTheSizeLimit)
{
    const QString source = fontfile_test::fontOrFail("DejaVuSans.ttf");
    ASSERT_FALSE(source.isEmpty());
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray font = in.readAll();
    uint32_t offset = 0, length = 0, maxpOffset = 0, maxpLength = 0;
    ASSERT_TRUE(findTable(font, "GPOS", &offset, &length));
    ASSERT_TRUE(findTable(font, "maxp", &maxpOffset, &maxpLength));
    const uint32_t glyphCount = (uint8_t(font[int(maxpOffset) + 4]) << 8) | uint8_t(font[int(maxpOffset) + 5]);
    SfntLayout* layout = nullptr;
    ASSERT_EQ(SfntExtIntGpos(reinterpret_cast<const uint8_t*>(font.constData()) + offset, length, &layout), SFNT_OK);
    const std::unique_ptr<SfntLayout*, void (*)(SfntLayout**)> release(&layout, SfntFreeGpos);
    std::vector<std::string> names;
    for (uint32_t g = 0; g < glyphCount; ++g)
        names.push_back("g" + std::to_string(g));
    std::vector<const char*> pointers;
    for (const std::string& n : names)
        pointers.push_back(n.c_str());

    auto write = [&](uint64_t limit, bool* stopped) {
        const QString path = QDir::current().absoluteFilePath("limited.fea");
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
        EXPECT_TRUE(file);
        if (!file)
            return qint64(0);
        FeaWriterContext ctx;
        ctx.file = file;
        ctx.glyphNames = pointers.data();
        ctx.glyphCount = glyphCount;
        ctx.sizeLimit = limit;
        dumpLayoutSection2fea(*layout, FEA_TABLE_GPOS, ctx, true);
        std::fclose(file);
        *stopped = ctx.stopped;
        const qint64 size = QFileInfo(path).size();
        QFile::remove(path);
        return size;
    };
    bool stopped = true;
    const qint64 whole = write(UINT64_MAX, &stopped);
    EXPECT_FALSE(stopped);
    constexpr uint64_t kLimit = 16 * 1024;
    ASSERT_GT(whole, qint64(8 * kLimit));
    const qint64 cut = write(kLimit, &stopped);
    EXPECT_TRUE(stopped);
    // The limit is asked between rules and rows: one class definition of
    // every glyph at most passes it.
    EXPECT_LT(cut, qint64(kLimit + 16 * glyphCount));
}
