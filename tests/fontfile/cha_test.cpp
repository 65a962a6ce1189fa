// Character layout files (.cha): the reader's markers, key line, fields and
// numbers, hostile files, and a layout loaded into a font file node, whose
// PSName column then names the glyphs.
#include "fontfile/fontfile_fixtures.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "fonttools/cha_table.h"
#include "support/MessageCapture.h"

#include <QDir>
#include <QTemporaryDir>

#include <climits>
#include <string>

#include <sys/stat.h>

using namespace fontfile_test;
using vorna::test::MessageCapture;

namespace {

struct ChaFile {
    QTemporaryDir dir;
    QString path;
    ChaTable table;
    explicit ChaFile(const std::string& text)
    {
        path = dir.filePath(QStringLiteral("layout.cha"));
        writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
        ChaInit(&table);
    }
    ~ChaFile() { ChaFree(&table); }
    int read() { return ChaRead(path.toLocal8Bit().constData(), &table); }
    // Value of a long or text column in a row, as text.
    std::string at(const char* key, int32_t row)
    {
        const int32_t id = ChaKeyColumn(table, key);
        if (row < 0 || row >= table.lNoOfEntries)
            return "no row";
        for (int16_t c = 0; c < table.sNoOfKeys; ++c) {
            const ChaColumn& column = table.pChaColomn[c];
            if (column.keyId != id)
                continue;
            if (id == 4 || id == 14 || id == 69)
                return static_cast<char**>(column.values)[row];
            if (id == 3 || id == 5 || id == 6)
                return std::to_string(static_cast<int16_t*>(column.values)[row]);
            return std::to_string(static_cast<int32_t*>(column.values)[row]);
        }
        return "absent";
    }
};

const std::string kHead = "Version 002.000\nStarttable\n";

} // namespace

TEST(ChaRead, RefusesWhatIsNoCharacterLayoutFile)
{
    struct Case {
        const char* label;
        std::string text;
        ChaFault fault;
    } cases[] = {
        {"no version", "Starttable\nGlyInd;PSName\n0;a\nEndtable\n", ChaFault::NoVersion},
        {"other version", "Version 2.0\nStarttable\nGlyInd;PSName\n0;a\nEndtable\n", ChaFault::NoVersion},
        {"no start", "Version 002.000\nGlyInd;PSName\n0;a\nEndtable\n", ChaFault::NoStart},
        {"no key line", kHead + "no fields here\nEndtable\n", ChaFault::NoKeyLine},
        {"no end", kHead + "GlyInd;PSName\n0;a\n", ChaFault::NoEnd},
        {"key line after the end", kHead + "Endtable\nGlyInd;PSName\n", ChaFault::NoKeyLine},
        {"empty file", "", ChaFault::Empty},
        {"binary", std::string("\0\xff;\x01\r\r\n", 7), ChaFault::Binary},
        // Every marker is there, but a zero byte hides the rest of its line.
        {"zero byte in a row", kHead + "GlyInd;PSName\n0;a" + std::string(1, '\0') + "b\nEndtable\n",
         ChaFault::Binary},
    };
    for (const Case& c : cases) {
        ChaFile file(c.text);
        ChaFault fault = ChaFault::None;
        EXPECT_EQ(ChaRead(file.path.toLocal8Bit().constData(), &file.table, &fault), 3) << c.label;
        EXPECT_EQ(fault, c.fault) << c.label;
        EXPECT_EQ(file.table.pChaColomn, nullptr) << c.label;
        EXPECT_EQ(file.table.file, nullptr) << c.label;
    }
    ChaTable table;
    ChaInit(&table);
    EXPECT_EQ(ChaRead("/nonexistent/layout.cha", &table), 1);
    ChaFree(&table);
    ChaFree(&table);  // harmless on a cleared record
}

TEST(ChaRead, OpensRegularFilesOnly)
{
    // A pipe would block the open until a writer comes, a device such as
    // /dev/zero streams forever: both are refused by what the path is,
    // before anything is opened.
    QTemporaryDir dir;
    const QByteArray fifo = dir.filePath(QStringLiteral("pipe.cha")).toLocal8Bit();
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const QByteArray folder = dir.path().toLocal8Bit();
    struct Case {
        const char* path;
        ChaFault fault;
    } cases[] = {
        {fifo.constData(), ChaFault::NotRegular},
        {"/dev/zero", ChaFault::NotRegular},
        {folder.constData(), ChaFault::NotRegular},
        {"/nonexistent/layout.cha", ChaFault::Missing},
    };
    for (const Case& c : cases) {
        ChaTable table;
        ChaInit(&table);
        ChaFault fault = ChaFault::None;
        EXPECT_EQ(ChaRead(c.path, &table, &fault), 1) << c.path;
        EXPECT_EQ(fault, c.fault) << c.path;
        EXPECT_EQ(table.file, nullptr) << c.path;
        ChaFree(&table);
    }
}

TEST(ChaRead, KeyLineFieldsAndComments)
{
    // The first key line starts with "C": a comment; the next ';' line is
    // the key line, and the markers may stand anywhere in their lines.
    ChaFile file("c comment\nheader Version 002.000 here\n  Starttable\nCharClass;GlyInd;PSName\n"
                 " GlyInd ; UNINum ; glyind;\n"
                 "0;x0041;zero\nC 9;9;commented row\n1;;one;extra\nno row\n2;\n--- Endtable ---\n3;3;after end\n");
    ASSERT_EQ(file.read(), 0);
    ASSERT_EQ(file.table.sNoOfKeys, 3);
    EXPECT_EQ(file.table.lNoOfEntries, 3);
    EXPECT_STREQ(file.table.pChaColomn[0].keyName, "GlyInd");
    EXPECT_STREQ(file.table.pChaColomn[1].keyName, "UNINum");
    EXPECT_STREQ(file.table.pChaColomn[2].keyName, "UNKNOWN");  // names are case-sensitive
    EXPECT_EQ(file.at("UNINum", 0), "65");
    EXPECT_EQ(file.at("UNKNOWN", 0), "zero");
    EXPECT_EQ(file.at("GlyInd", 1), "1");
    EXPECT_EQ(file.at("UNINum", 1), "-1");
    EXPECT_EQ(file.at("UNKNOWN", 1), "one");
    EXPECT_EQ(file.at("GlyInd", 2), "2");
    EXPECT_EQ(file.at("UNKNOWN", 2), "");
}

TEST(ChaRead, NumbersByColumnKind)
{
    struct Case {
        const char* field;
        const char* uniNum;  // ordinary 32-bit column
        const char* yMin;    // missing value INT_MIN
        const char* psNum;   // 16-bit column
    } cases[] = {
        {"x0041", "65", "65", "65"},
        {"X41", "65", "65", "65"},
        {"0x41", "0", "0", "0"},
        {"12abc", "12", "12", "12"},
        {"x", "-1", "-2147483648", "-1"},
        {"", "-1", "-2147483648", "-1"},
        {"-5", "-5", "-5", "-5"},
        {"99999999999", "2147483647", "2147483647", "-1"},
        {"70000", "70000", "70000", "4464"},
        {"xFFFFFFFFFF", "2147483647", "2147483647", "-1"},
    };
    std::string text = kHead + "UNINum;YMin;PSNum\n";
    for (const Case& c : cases)
        text += std::string(c.field) + ";" + c.field + ";" + c.field + "\n";
    text += "Endtable\n";
    ChaFile file(text);
    ASSERT_EQ(file.read(), 0);
    ASSERT_EQ(file.table.lNoOfEntries, int32_t(std::size(cases)));
    for (int32_t row = 0; row < file.table.lNoOfEntries; ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(file.at("UNINum", row), c.uniNum) << c.field;
        EXPECT_EQ(file.at("YMin", row), c.yMin) << c.field;
        EXPECT_EQ(file.at("PSNum", row), c.psNum) << c.field;
    }
}

TEST(ChaRead, LineEndsAndOverlongLines)
{
    // CR LF, a lone CR and LF all end lines; a line of more than 255
    // characters is read in pieces, each a line of its own.
    const std::string longName(600, 'n');
    ChaFile file("Version 002.000\r\nStarttable\rGlyInd;PSName\r\n0;a\r1;" + longName + "\n2;b\nEndtable");
    ASSERT_EQ(file.read(), 0);
    ASSERT_EQ(file.table.lNoOfEntries, 3);
    EXPECT_EQ(file.at("PSName", 0), "a");
    EXPECT_EQ(file.at("PSName", 1), std::string(253, 'n'));
    EXPECT_EQ(file.at("PSName", 2), "b");
    const int32_t key = 2;
    int16_t count = 0;
    const char* name = nullptr;
    ChaLookup(file.table, ChaKeyColumn(file.table, "GlyInd"), ChaKeyColumn(file.table, "PSName"), &key, &count,
              &name, 1);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(name, "b");
}

TEST(ChaRead, KeyLineDirectlyBeforeTheEnd)
{
    ChaFile file(kHead + "GlyInd;PSName;\nEndtable\n");
    ASSERT_EQ(file.read(), 0);
    EXPECT_EQ(file.table.sNoOfKeys, 2);  // the trailing ';' opens no column
    EXPECT_EQ(file.table.lNoOfEntries, 0);
}

TEST(CharacterLayout, PSNameColumnNamesTheGlyphs)
{
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    const QByteArray own1 = file->glyphName(1, 0);
    const QByteArray own3 = file->glyphName(3, 0);
    ChaFile layout(kHead + "GlyInd;UNINum;PSName\n1;x0041;first\n2;;second\n3;;\nEndtable\n");
    MessageCapture messages;
    ASSERT_TRUE(file->importFrom(layout.path, "cha"));
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
    EXPECT_STREQ(file->glyphName(1, 0), "first");
    EXPECT_STREQ(file->glyphName(2, 0), "second");
    // An empty PSName and a glyph the layout skips keep the font's own names.
    EXPECT_EQ(QByteArray(file->glyphName(3, 0)), own3);
    EXPECT_STRNE(file->glyphName(4, 0), "");

    // Another layout that cannot be read leaves this one in place.
    EXPECT_FALSE(file->importFrom(QStringLiteral("/nonexistent/x.cha"), "cha"));
    EXPECT_STREQ(file->glyphName(1, 0), "first");
}

TEST(CharacterLayout, AFailedImportSaysWhyAndKeepsTheEarlierLayout)
{
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    ChaFile layout(kHead + "GlyInd;PSName\n1;first\nEndtable\n");
    ASSERT_TRUE(file->importFrom(layout.path, "cha"));

    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        writeFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return path;
    };
    const QString fifo = dir.filePath(QStringLiteral("pipe.cha"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QDir(dir.path()).mkdir(QStringLiteral("folder.cha"));
    struct Case {
        QString path;
        const char* says;  // %1 the file
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.cha")), "[ERROR] Character layout file \"%1\" does not exist."},
        {dir.filePath(QStringLiteral("folder.cha")), "[ERROR] Character layout file \"%1\" is not a regular file."},
        {fifo, "[ERROR] Character layout file \"%1\" is not a regular file."},
        {QStringLiteral("/dev/zero"), "[ERROR] Character layout file \"%1\" is not a regular file."},
        {write("empty.cha", ""), "[ERROR] Character layout file \"%1\" is empty."},
        {write("noversion.cha", "Starttable\nGlyInd;PSName\n1;x\nEndtable\n"),
         "[ERROR] Character layout file \"%1\" has no \"Version 002.000\" line."},
        {write("noend.cha", "Version 002.000\nStarttable\nGlyInd;PSName\n1;x\n"),
         "[ERROR] Character layout file \"%1\" has no \"Endtable\" line."},
        {write("binary.cha", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
         "[ERROR] Character layout file \"%1\" is not a text file."},
    };
    for (const Case& c : cases) {
        MessageCapture messages;
        EXPECT_FALSE(file->importFrom(c.path, "cha")) << c.path.toStdString();
        EXPECT_EQ(messages.lines(), QStringList{QString::fromLatin1(c.says).arg(c.path)});
        EXPECT_STREQ(file->glyphName(1, 0), "first") << c.path.toStdString();
    }
}

TEST(CharacterLayout, ALayoutNamesTheGlyphsOfTheFontItIsImportedFor)
{
    auto file = open(fontOrFail("NotoSansCJK-Regular.ttc"));
    ASSERT_TRUE(file);
    ASSERT_GE(file->fontCount(), 2);
    const QByteArray own0 = file->glyphName(1, 0);
    ChaFile second(kHead + "GlyInd;PSName\n1;secondfont\nEndtable\n");
    ChaFile first(kHead + "GlyInd;PSName\n1;firstfont\nEndtable\n");

    // Imported with the second font selected: that font alone.
    QZEBffNode* font1 = file->findNode("/TTC/OTF2");
    ASSERT_NE(font1, nullptr);
    MessageCapture messages;
    ASSERT_TRUE(font1->importFrom(second.path, "cha"));
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
    EXPECT_STREQ(file->glyphName(1, 1), "secondfont");
    EXPECT_EQ(QByteArray(file->glyphName(1, 0)), own0);

    // Imported with the file selected: the first font, as the export takes
    // the first font's layout; the second keeps its own.
    ASSERT_TRUE(file->importFrom(first.path, "cha"));
    EXPECT_STREQ(file->glyphName(1, 0), "firstfont");
    EXPECT_STREQ(file->glyphName(1, 1), "secondfont");
    EXPECT_NE(QByteArray(file->glyphName(1, 2)), "firstfont");
    EXPECT_FALSE(file->layoutNamesGlyphs(2));
}

TEST(CharacterLayout, RepeatedGlyphRowsGiveTheFirstNameFound)
{
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    // Rows in file order, every PSName column of a row: empty names are
    // passed over, a later row does not replace a name found.
    ChaFile layout(kHead + "GlyInd;PSName;PSName\n1;;\n1;;late\n1;last;\n2;two;\n2;again;\nEndtable\n");
    ASSERT_TRUE(file->importFrom(layout.path, "cha"));
    EXPECT_STREQ(file->layoutGlyphName(1), "late");
    EXPECT_STREQ(file->layoutGlyphName(2), "two");
    EXPECT_EQ(file->layoutGlyphName(3), nullptr);
}

TEST(CharacterLayout, MissingKeysAreWarnedAndTheLayoutKept)
{
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    const QByteArray own1 = file->glyphName(1, 0);
    ChaFile layout(kHead + "GlyInd;UNINum\n1;x41\nEndtable\n");
    MessageCapture messages;
    EXPECT_TRUE(file->importFrom(layout.path, "cha"));
    EXPECT_TRUE(messages.contains(
        QStringLiteral("[WARNING] Missing key \"PSName\" in character layout file \"%1\"").arg(layout.path)));
    EXPECT_FALSE(messages.contains(
        QStringLiteral("[WARNING] Missing key \"GlyInd\" in character layout file \"%1\"").arg(layout.path)));
    EXPECT_EQ(QByteArray(file->glyphName(1, 0)), own1);

    ChaFile noIndex(kHead + "PSName;\nonly;\nEndtable\n");
    EXPECT_TRUE(file->importFrom(noIndex.path, "cha"));
    EXPECT_TRUE(messages.contains(
        QStringLiteral("[WARNING] Missing key \"GlyInd\" in character layout file \"%1\"").arg(noIndex.path)));
}

TEST(CharacterLayout, WrittenLayoutReadsBackToTheSameNames)
{
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dejavu.cha"));
    ASSERT_TRUE(file->exportTo(path, "cha"));
    const int n = file->glyphCount(0);
    std::vector<QByteArray> names;
    for (int g = 0; g < n; ++g)
        names.push_back(file->glyphName(unsigned(g), 0));
    ASSERT_TRUE(file->importFrom(path, "cha"));
    ASSERT_TRUE(file->layoutNamesGlyphs(0));
    for (int g = 0; g < n; ++g) {
        ASSERT_EQ(QByteArray(file->glyphName(unsigned(g), 0)), names[size_t(g)]) << g;
        ASSERT_EQ(file->glyphName(unsigned(g), 0), file->layoutGlyphName(unsigned(g))) << g;
    }
}

TEST(CharacterLayout, TheExportNamesTheGlyphNamesItCannotHold)
{
    // A 'post' table of format 2 with names that a row cuts ("semi;colon"
    // reads back as "semi"), splits (a row over the line length) or ends the
    // table with ("Endtable"), next to names that survive; "2;;" and 253
    // characters make a row one character too long.
    const std::vector<std::string> names = {".notdef", "semi;colon", std::string(253, 'n'), "plain", "Endtable",
                                            "after"};
    vorna::test::Bytes post;
    post.u32(0x00020000).u32(0).s16(-100).s16(50).u32(0).u32(0).u32(0).u32(0).u32(0).u16(uint32_t(names.size()));
    post.u16(0);  // .notdef, standard
    for (size_t g = 1; g < names.size(); ++g)
        post.u16(uint32_t(258 + g - 1));
    for (size_t g = 1; g < names.size(); ++g) {
        post.u8(uint32_t(names[g].size()));
        post.raw(std::vector<uint8_t>(names[g].begin(), names[g].end()));
    }
    QTemporaryDir dir;
    const QString fontPath = dir.filePath(QStringLiteral("names.ttf"));
    writeFile(fontPath, vorna::test::SfntBuilder::minimalFont(uint16_t(names.size())).add("post", post).build());
    auto file = open(fontPath);
    ASSERT_TRUE(file);
    ASSERT_STREQ(file->glyphName(1, 0), "semi;colon");

    const QString layout = dir.filePath(QStringLiteral("names.cha"));
    MessageCapture messages;
    ASSERT_TRUE(file->exportTo(layout, "cha"));
    ASSERT_EQ(messages.lines().size(), 1) << messages.lines().join('\n').toStdString();
    const QString warning = messages.lines().first();
    EXPECT_TRUE(warning.startsWith(
        QStringLiteral("[WARNING] Character layout file \"%1\" cannot hold the names of 3 glyphs").arg(layout)))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("1 \"semi;colon\", 2 \"%1\", 4 \"Endtable\".")
                                     .arg(QString::fromStdString(names[2]))))
        << warning.toStdString();
    EXPECT_FALSE(warning.contains(QStringLiteral("plain")));

    // What the warning stands for: those names do not come back.
    ASSERT_TRUE(file->importFrom(layout, "cha"));
    EXPECT_STREQ(file->layoutGlyphName(1), "semi");
    EXPECT_STRNE(file->layoutGlyphName(2), names[2].c_str());
    EXPECT_STREQ(file->layoutGlyphName(3), "plain");
    EXPECT_EQ(file->layoutGlyphName(5), nullptr);  // the table ended at glyph 4
}
