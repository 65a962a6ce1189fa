// Layout tables damaged at random places: the export reads every index
// through a bound, never past a record, and ends with a file or an error.
#include "featuretools_fixtures.h"

#include "app/featureFileTools.h"
#include "featuretools/feaWriter.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_diagnostics.h"
#include "support/MessageCapture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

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

// The rounds go in four parts of six, each a test of its own, so that the
// program's shards share them; every part draws the damage of the rounds
// before it too, and so damages each round as one run of all would.
class FeatureExportDamagedRounds : public ::testing::TestWithParam<int> {};

constexpr int kDamagedRounds = 24;
constexpr int kDamagedRoundsPerPart = 6;

TEST_P(FeatureExportDamagedRounds, DamagedLayoutTablesExportWithoutReadingOutOfBounds)
{
    const QString source = fontfile_test::fontOrFail("NotoSans-Regular.ttf");
    ASSERT_FALSE(source.isEmpty());
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray original = in.readAll();
    std::mt19937 random(31);
    vorna::test::MessageCapture quiet;
    const int first = GetParam() * kDamagedRoundsPerPart;
    int exported = 0;
    for (int round = 0; round < first + kDamagedRoundsPerPart; ++round) {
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
        if (round < first)
            continue;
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
    // Most damaged fonts still open, so that the export runs on them.
    EXPECT_GT(exported, kDamagedRoundsPerPart / 2);
}

INSTANTIATE_TEST_SUITE_P(Parts, FeatureExportDamagedRounds,
                         ::testing::Range(0, kDamagedRounds / kDamagedRoundsPerPart));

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
    runPython({sourceFile("tests/featuretools/make_fixture.py"), base, snippet, withGdef}, &code);
    ASSERT_EQ(code, 0);
    runPython(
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
    runPython({sourceFile("tests/featuretools/make_damaged_context.py"), fixture}, &code);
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

namespace {

// A 'GSUB' table of one reverse chaining substitution whose backtrack
// positions all name one coverage over every glyph: the export reads it from
// the table's bytes, as the decoder keeps no record of the type.
std::vector<uint8_t> sharedCoverageReverseChaining(uint16_t positions, uint16_t glyphs, bool rangeCoverage)
{
    vorna::test::Bytes t;
    t.u32(0x00010000).u16(0).u16(0).u16(10);  // header: the lookup list only
    t.u16(1).u16(4);                          // lookup list
    t.u16(8).u16(0).u16(1).u16(8);            // lookup of type 8, one subtable
    const size_t subtable = t.size();
    const uint32_t coverage = 12 + 2u * positions;
    t.u16(1).u16(coverage).u16(positions);
    for (uint16_t i = 0; i < positions; ++i)
        t.u16(coverage);
    t.u16(0).u16(1).u16(1);                   // no lookahead; glyph 1 by itself
    EXPECT_EQ(t.size() - subtable, coverage);
    if (rangeCoverage) {
        t.u16(2).u16(1).u16(0).u16(glyphs - 1u).u16(0);
    } else {
        t.u16(1).u16(glyphs);
        for (uint16_t g = 0; g < glyphs; ++g)
            t.u16(g);
    }
    return t.data();
}

void collect(void* lines, const char* text)
{
    static_cast<std::string*>(lines)->append(text);
}

} // namespace

// Positions that all name one large coverage: the reading of the subtable
// stops at the table's read budget, and the expansion of the coverages at
// the file's size limit, instead of growing with the positions times the
// glyphs.
TEST(FeatureExportDamaged, ReverseChainingPositionsNamingOneCoverageStopAtTheBudgetAndTheLimit)
{
    constexpr uint16_t kGlyphs = 2000;
    std::vector<std::string> names;
    for (uint32_t g = 0; g < kGlyphs; ++g)
        names.push_back("g" + std::to_string(g));
    std::vector<const char*> pointers;
    for (const std::string& n : names)
        pointers.push_back(n.c_str());
    struct Case {
        bool rangeCoverage;
        uint16_t positions;
        bool budgetSpent; // else the size limit stops it
    };
    for (const Case& c : {Case{false, 2000, true}, Case{true, 20000, false}}) {
        SCOPED_TRACE(c.rangeCoverage ? "one range" : "a glyph list");
        const std::vector<uint8_t> gsub = sharedCoverageReverseChaining(c.positions, kGlyphs, c.rangeCoverage);
        std::string diagnostics;
        SfntDiagnosticScope scope(collect, &diagnostics);
        SfntLayout* layout = nullptr;
        ASSERT_EQ(SfntExtIntGsub(gsub.data(), uint32_t(gsub.size()), &layout), SFNT_OK);
        const std::unique_ptr<SfntLayout*, void (*)(SfntLayout**)> release(&layout, SfntFreeGsub);
        ASSERT_EQ(layout->LookupList.LookupCount, 1);

        const QString path = QDir::current().absoluteFilePath("sharedcoverage.fea");
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
        ASSERT_TRUE(file);
        FeaWriterContext ctx;
        ctx.file = file;
        ctx.glyphNames = pointers.data();
        ctx.glyphCount = kGlyphs;
        ctx.gsubBytes = gsub.data();
        ctx.gsubLength = uint32_t(gsub.size());
        constexpr uint64_t kLimit = 64 * 1024;
        ctx.sizeLimit = kLimit;
        dumpLookupTableGSUB2fea(0, layout->LookupList, layout->LookupList.Lookups[0], ctx);
        std::fclose(file);
        const qint64 size = QFileInfo(path).size();
        QFile::remove(path);

        EXPECT_LT(size, qint64(kLimit)) << "positions times glyphs were written";
        EXPECT_EQ(diagnostics.find("reading stopped") != std::string::npos, c.budgetSpent) << diagnostics;
        EXPECT_EQ(ctx.stopped, !c.budgetSpent);
    }
}
