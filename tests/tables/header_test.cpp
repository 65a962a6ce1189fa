// The single-structure table nodes ('head', 'hhea', 'maxp', 'OS/2', 'PCLT',
// 'vhea'): their trees on real fonts, edits saved and read back, and the
// rules around a few values (hand-edited date, 'maxp' short form, 'OS/2'
// reshaping on a version edit, later 'OS/2' versions written back as read).
#include "tables_fixtures.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_os2.h"
#include "support/MessageCapture.h"

#include <cstdlib>

using namespace tables_test;

namespace {

// Compared as a whole with the names under the table's "Struct" node, so both the order and the
// spelling count: a value added, dropped or moved in the node fails the test until this list
// follows.
const QStringList kHeadNames = {"version", "fontRevision", "checkSumAdjustment", "magicNumber", "flags",
                                "unitsPerEm", "created", "modified", "xMin", "yMin", "xMax", "yMax",
                                "macStyle", "lowestRecPPEM", "fontDirectionHint", "indexToLocFormat",
                                "glyphDataFormat"};
// These are the names the nodes carry, "slopRatio" included. Saved paths such as
// "/OTF/hhea/Struct/descender" are built from them, so a respelling here has to match the node.
const QStringList kHheaNames = {"version", "ascender", "descender", "lineGap", "advanceWidthMax",
                                "minLeftSideBearing", "minRightSideBearing", "xMaxExtent", "caretSlopeRise",
                                "caretSlopeRun", "maxInterCharExpansion", "maxInterCharCompression",
                                "spaceCharMax", "spaceCharMin", "slopRatio", "metricDataFormat",
                                "numberLongMetrics"};
// The fifteen values of the long form. The short form has just the first two, which
// MaxpShortFormStaysShort checks separately.
const QStringList kMaxpNames = {"version", "numGlyphs", "maxPoints", "maxContours", "maxCompositePoints",
                                "maxCompositeContours", "maxZones", "maxTwilightPoints", "maxStorage",
                                "maxFunctionDefs", "maxInstructionDefs", "maxStackElements",
                                "maxSizeOfInstructions", "maxComponentElements", "maxComponentDepth"};
const QStringList kVheaNames = {"version", "ascender", "descender", "lineGap", "advanceHeightMax",
                                "minTopSideBearing", "minBottomSideBearing", "yMaxExtent", "caretSlopeRise",
                                "caretSlopeRun", "caretOffset", "reserved0", "reserved1", "reserved2",
                                "reserved3", "metricDataFormat", "numberOfLongVerMetrics"};

// An 'OS/2' table of a version encoded by the codec, with a few marked
// values; versions above the codec's get the version 4 layout and extra
// bytes behind it, as a later table has.
std::vector<uint8_t> os2Table(uint16_t version, uint8_t panoseFamily = 2)
{
    // Value-initialised, so each field not set below is encoded as zero.
    SfntOs2 record{};
    // The codec is asked for at most version 5. For a later version the real number is patched
    // into the bytes after encoding.
    record.version = version <= 5 ? version : 5;
    record.usWeightClass = 400;
    record.usLowerOpticalPointSize = 8;
    record.usUpperOpticalPointSize = 72;
    record.panose.bFamilyType = panoseFamily;
    // Exactly four characters are copied and no terminator: the field is a four-byte tag, found at
    // offset 58 of the encoded table.
    std::memcpy(record.achVendID, "TVLV", 4);
    // Reaches the bytes only from version 1 on, as sxHeight does from version 2 on and the optical
    // sizes in version 5. A version 0 table therefore carries none of these marks, which the test
    // that raises the version depends on.
    record.ulCodePageRange1 = 0x11;
    record.sxHeight = 500;
    uint8_t* block = nullptr;
    uint32_t length = 0;
    // An EXPECT, because the ASSERT macros return without a value and can't be used in a function
    // that returns a vector.
    EXPECT_EQ(SfntIntExtOs2(&record, &block, &length), SFNT_OK);
    // The encoder hands over a malloc'ed block, so the bytes are copied out before it is freed.
    std::vector<uint8_t> bytes(block, block + length);
    std::free(block);
    // Table numbers are big-endian, so version 6 becomes the bytes 00 06. With the four bytes
    // appended behind the 100 of the version 5 layout, the table is 104 bytes long.
    if (version > 5) {
        bytes[0] = uint8_t(version >> 8);
        bytes[1] = uint8_t(version);
        bytes.insert(bytes.end(), {0x12, 0x34, 0x56, 0x78});
    }
    return bytes;
}

// A 54-byte 'PCLT' table with a distinct value in most fields. The offsets the test reads follow
// from the order here: the pitch at 8, the typeface at 20, the character complement at 36, the
// file name at 44 and the stroke weight at 50.
std::vector<uint8_t> pcltTable()
{
    vorna::test::Bytes b;
    b.u32(0x00010000).u32(0x12345678).u16(600).u16(500).u16(0).u16(0x4321).u16(700).u16(14);
    // Going through std::string leaves out the literal's terminating zero; looping over the
    // literal itself would add a seventeenth byte and shift all that follows.
    for (char c : std::string("Vorna Test Face!"))
        b.u8(uint8_t(c));
    // The high bit is set in the first of the eight complement bytes, so that the test can see
    // whether the byte is shown as signed.
    b.u8(0x80).zeros(7);
    for (char c : std::string("VORNAT"))
        b.u8(uint8_t(c));
    // 0xFE is -2 as a signed byte. The final zero is the reserved byte that brings the table to
    // its full length.
    b.u8(0xFE).u8(1).u8(2).u8(0);
    return b;
}

} // namespace

// Expected numbers are mostly taken from the raw table bytes of the same file, so the nodes are
// checked against the font itself and not against a second decoding by the same code.
TEST(HeaderTables, TreesOfARealFont)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    EXPECT_EQ(font->names("/OTF/head/Struct"), kHeadNames);
    EXPECT_EQ(font->names("/OTF/hhea/Struct"), kHheaNames);
    EXPECT_EQ(font->names("/OTF/maxp/Struct"), kMaxpNames);

    const QByteArray maxp = tableBytes(font->path, "maxp");
    const QByteArray hhea = tableBytes(font->path, "hhea");
    const QByteArray os2 = tableBytes(font->path, "OS/2");
    // The casts to uint8_t matter where char is signed: a byte such as 0xF5 would otherwise be
    // sign-extended and spoil the combined word.
    auto u16 = [](const QByteArray& t, int at) { return (uint8_t(t[at]) << 8) | uint8_t(t[at + 1]); };
    EXPECT_EQ(font->integer("/OTF/head/Struct/unitsPerEm"), 2048);
    EXPECT_EQ(font->integer("/OTF/head/Struct/magicNumber"), 0x5F0F3CF5);
    EXPECT_EQ(font->integer("/OTF/maxp/Struct/numGlyphs"), u16(maxp, 4));
    EXPECT_EQ(font->integer("/OTF/hhea/Struct/numberLongMetrics"), u16(hhea, 34));
    // The helper gives an unsigned word, so the cast restores the sign: bytes FF 38 read as 65336
    // and become -200.
    EXPECT_EQ(font->integer("/OTF/hhea/Struct/descender"), int16_t(u16(hhea, 6)));
    EXPECT_LT(font->integer("/OTF/hhea/Struct/descender"), 0);
    // The path says OS2 where the tag is "OS/2", since a slash separates the levels of a path.
    EXPECT_EQ(font->integer("/OTF/OS2/Struct/version"), u16(os2, 0));
    EXPECT_EQ(font->integer("/OTF/OS2/Struct/usWeightClass"), u16(os2, 4));
    ASSERT_NE(font->value("/OTF/OS2/Struct/achVendID"), nullptr);
    // The value is raw bytes without a terminator, so the length has to be given.
    EXPECT_EQ(QByteArray(font->value("/OTF/OS2/Struct/achVendID")->bytes(), 4), os2.mid(58, 4));

    // Shown in hexadecimal and editable, or not, as the layout has it.
    struct Shown {
        const char* path;
        bool hex;
        bool editable;
    };
    const Shown shown[] = {
        {"/OTF/head/Struct/version", true, false},         {"/OTF/head/Struct/fontRevision", true, true},
        {"/OTF/head/Struct/checkSumAdjustment", true, false}, {"/OTF/head/Struct/magicNumber", true, false},
        {"/OTF/head/Struct/flags", true, true},           {"/OTF/head/Struct/unitsPerEm", false, true},
        {"/OTF/head/Struct/macStyle", true, true},        {"/OTF/head/Struct/indexToLocFormat", false, false},
        {"/OTF/head/Struct/glyphDataFormat", false, false}, {"/OTF/hhea/Struct/numberLongMetrics", false, false},
        {"/OTF/hhea/Struct/ascender", false, true},       {"/OTF/maxp/Struct/numGlyphs", false, false},
        {"/OTF/maxp/Struct/maxPoints", false, true},      {"/OTF/OS2/Struct/version", true, true},
        {"/OTF/OS2/Struct/fsType", true, true},           {"/OTF/OS2/Struct/usWinAscent", false, true},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.path);
        QZEBffValue* value = font->value(s.path);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->isHex(), s.hex);
        // Tested in both directions: a value that becomes editable by mistake fails just like one
        // that stops being editable.
        EXPECT_EQ(value->access() == QZEBffNode::AccessWrite, s.editable);
    }

    // Only the optional tables may be removed.
    for (const char* table : {"/OTF/head", "/OTF/hhea", "/OTF/maxp", "/OTF/OS2"}) {
        SCOPED_TRACE(table);
        QZEBffNode* node = font->file->findNode(table);
        ASSERT_NE(node, nullptr);
        // The comparison on the right is true for 'OS/2' alone, so the other three tables are
        // expected to lack the flag.
        EXPECT_EQ((node->editFlags() & QZEBffNode::EditRemove) != 0, QByteArray(table) == "/OTF/OS2");
        EXPECT_NE(node->editFlags() & QZEBffNode::EditCopy, 0u);
    }
}

// The fonts of a collection can share table data in the file, so an edit made through one font
// must not show up in another after the save.
TEST(HeaderTables, VerticalHeaderOfACollectionFont)
{
    auto font = OpenFont::copyOf("NotoSansCJK-Regular.ttc");
    ASSERT_TRUE(font && font->file);
    EXPECT_EQ(font->names("/TTC/OTF1/vhea/Struct"), kVheaNames);
    QZEBffValue* count = font->value("/TTC/OTF1/vhea/Struct/numberOfLongVerMetrics");
    ASSERT_NE(count, nullptr);
    EXPECT_GT(count->integer(), 0);
    EXPECT_NE(count->access(), QZEBffNode::AccessWrite);
    EXPECT_NE(font->file->findNode("/TTC/OTF1/vhea")->editFlags() & QZEBffNode::EditRemove, 0u);

    // An edit of one font of the collection is saved into that font only.
    const int ascender = font->integer("/TTC/OTF1/vhea/Struct/ascender");
    // Read before the edit, as the value the second font must still have once the file is
    // reopened.
    const int otherAscender = font->integer("/TTC/OTF2/vhea/Struct/ascender");
    font->value("/TTC/OTF1/vhea/Struct/ascender")->changeInteger(ascender + 7);
    font->save();
    auto reread = font->reopen();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/TTC/OTF1/vhea/Struct/ascender"), ascender + 7);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/TTC/OTF2/vhea/Struct/ascender"), otherAscender);
}

// Each edit starts from a fresh copy of the font, so the tables that differ after the save come
// from that one edit and from the save itself.
TEST(HeaderTables, EditsAreSavedAndUntouchedTablesKeptByteForByte)
{
    struct Edit {
        const char* tag;
        const char* path;
        int value;
    };
    // The values probe width and sign as well. 65000 would come back as -536 from a signed 16-bit
    // field, -250 needs a signed one, and -128 is the lowest value of the signed byte a panose
    // digit is shown as.
    const Edit edits[] = {
        {"head", "/OTF/head/Struct/unitsPerEm", 1000},
        {"hhea", "/OTF/hhea/Struct/descender", -250},
        {"hhea", "/OTF/hhea/Struct/advanceWidthMax", 65000},
        {"maxp", "/OTF/maxp/Struct/maxPoints", 1234},
        {"OS/2", "/OTF/OS2/Struct/usWeightClass", 700},
        {"OS/2", "/OTF/OS2/Struct/panose.bWeight", -128},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.path);
        auto font = OpenFont::copyOf("DejaVuSans.ttf");
        ASSERT_TRUE(font && font->file);
        // Has to be read before the save, which writes to the same path.
        FontHolder before;
        ASSERT_EQ(SfntRead(&before.font, font->path.toLocal8Bit().constData()), SFNT_OK);
        QZEBffValue* value = font->value(e.path);
        ASSERT_NE(value, nullptr);
        value->changeInteger(e.value);
        font->save();
        auto reread = font->reopen();
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(QZEBff::integerAt(reread.get(), e.path), e.value);
        FontHolder after;
        ASSERT_EQ(SfntRead(&after.font, font->path.toLocal8Bit().constData()), SFNT_OK);
        // Every save stamps the modification date into 'head'.
        std::vector<std::string> differ = differingTables(before.font, after.font);
        // An edit of 'hhea' leaves "head" and "hhea" in the list, and dropping "head" leaves the
        // one expected. When 'head' is itself the edited table, it must stay in the list.
        if (std::string(e.tag) != "head")
            std::erase(differ, "head");
        EXPECT_EQ(differ, std::vector<std::string>{e.tag});
    }
}

TEST(HeaderTables, MaxpShortFormStaysShort)
{
    OpenFont font(minimalFont());
    ASSERT_NE(font.file, nullptr);
    EXPECT_EQ(font.names("/OTF/maxp/Struct"), (QStringList{"version", "numGlyphs"}));
    // The glyph count is written by the glyph list, not through its value.
    QZEBff::setIntegerAt(font.file.get(), "/OTF/maxp/Struct/numGlyphs", 1);
    // The font already has one glyph, so setting 1 again changes nothing and must not mark the
    // file as changed. Setting 3 below does.
    EXPECT_FALSE(font.file->changedFlag);
    QZEBff::setIntegerAt(font.file.get(), "/OTF/maxp/Struct/numGlyphs", 3);
    EXPECT_TRUE(font.file->changedFlag);
    font.save();
    const QByteArray maxp = tableBytes(font.path, "maxp");
    // Four bytes of version and two of glyph count. Byte 5 is the low byte of the count.
    ASSERT_EQ(maxp.size(), 6);
    EXPECT_EQ(uint8_t(maxp[5]), 3);

    // A long table shows all fifteen values whatever its version says.
    vorna::test::Bytes longMaxp;
    // The version is that of the short form, but 4 + 2 + 2 + 24 bytes make the 32 of a long table.
    // The 77 sits at offset 6, where maxPoints is.
    longMaxp.u32(0x00005000).u16(1).u16(77).zeros(24);
    vorna::test::SfntBuilder builder;
    builder.add("head", vorna::test::SfntBuilder::minimalHead());
    builder.add("hhea", vorna::test::SfntBuilder::minimalHhea());
    builder.add("maxp", longMaxp);
    OpenFont longFont(builder.sortTags(true).build());
    EXPECT_EQ(longFont.names("/OTF/maxp/Struct"), kMaxpNames);
    EXPECT_EQ(longFont.integer("/OTF/maxp/Struct/maxPoints"), 77);
}

// A save normally stamps the current time into "modified". Once the user has entered a date,
// modifiedByHand on the font's main node keeps the entered one.
TEST(HeaderTables, HandEditedDateSurvivesSaves)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(font->file.get(), 0);
    ASSERT_NE(main, nullptr);
    QZEBffValue* modified = font->value("/OTF/head/Struct/modified");
    ASSERT_NE(modified, nullptr);
    // The same date again is no edit.
    modified->changeInteger(modified->integer());
    EXPECT_FALSE(main->modifiedByHand);
    EXPECT_FALSE(font->file->changedFlag);
    // An edit of another value leaves the date to the save.
    // Dates are seconds since 1904 in 32 bits: those after 1970 are negative.
    const int created = font->value("/OTF/head/Struct/created")->integer() + 86400;
    font->value("/OTF/head/Struct/created")->changeInteger(created);
    EXPECT_FALSE(main->modifiedByHand);

    // A year back from the font's own date, so a stamp made by the save can't be mistaken for the
    // entered value.
    const int entered = modified->integer() - 86400 * 365;
    modified->changeInteger(entered);
    EXPECT_TRUE(main->modifiedByHand);
    font->save();
    // The second save follows an unrelated edit in the same table. It shows that the entered date
    // holds beyond the first save and not just for the save right after it.
    font->value("/OTF/head/Struct/fontRevision")->changeInteger(0x00020000);
    font->save();
    auto reread = font->reopen();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/head/Struct/modified"), entered);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/head/Struct/created"), created);
}

TEST(HeaderTables, Os2FieldsFollowTheVersion)
{
    struct Case {
        uint16_t version;
        int values;
    };
    // The counts grow with the layout: version 1 adds two code page ranges, version 2 five more
    // values, version 5 the two optical sizes. Versions 3 and 4 have the same fields, hence 46 for
    // both.
    for (const Case& c : {Case{0, 39}, Case{1, 41}, Case{3, 46}, Case{4, 46}, Case{5, 48}}) {
        SCOPED_TRACE(c.version);
        OpenFont font(minimalFont({{"OS/2", os2Table(c.version, 0x80)}}));
        ASSERT_NE(font.file, nullptr);
        EXPECT_EQ(font.names("/OTF/OS2/Struct").size(), c.values);
        // The byte 0x80 given to os2Table is shown signed, as -128.
        EXPECT_EQ(font.integer("/OTF/OS2/Struct/panose.bFamilyType"), -128);
    }

    // Raising the version shows the codec's defaults for the new fields and
    // writes the longer table; lowering it drops them again.
    OpenFont font(minimalFont({{"OS/2", os2Table(0)}}));
    ASSERT_NE(font.file, nullptr);
    EXPECT_EQ(font.names("/OTF/OS2/Struct").size(), 39);
    QZEBffValue* version = font.value("/OTF/OS2/Struct/version");
    ASSERT_NE(version, nullptr);
    // Entering the version already set is no edit: nothing is reshaped and the file stays
    // unchanged.
    version->changeInteger(0);
    EXPECT_FALSE(font.file->changedFlag);
    version->changeInteger(2);
    EXPECT_TRUE(font.file->changedFlag);
    EXPECT_EQ(font.names("/OTF/OS2/Struct").size(), 46);
    // These are defaults and not leftovers: os2Table sets 0x11 and an sxHeight of 500 in its
    // record, but a version 0 table has no room for them.
    EXPECT_EQ(font.integer("/OTF/OS2/Struct/ulCodePageRange1"), 1);
    EXPECT_EQ(font.integer("/OTF/OS2/Struct/ulCodePageRange2"), 1);
    EXPECT_EQ(font.integer("/OTF/OS2/Struct/sxHeight"), 0);
    EXPECT_EQ(font.integer("/OTF/OS2/Struct/usMaxContext"), 0);
    font.value("/OTF/OS2/Struct/sCapHeight")->changeInteger(650);
    font.save();
    // 78 bytes of version 0, plus two 4-byte code page ranges, plus five 2-byte values: 78 + 8 +
    // 10 = 96.
    EXPECT_EQ(tableBytes(font.path, "OS/2").size(), 96);

    font.value("/OTF/OS2/Struct/version")->changeInteger(1);
    EXPECT_EQ(font.names("/OTF/OS2/Struct").size(), 41);
    // The value is gone from the tree and not merely hidden, so a lookup by path gives null.
    EXPECT_EQ(font.value("/OTF/OS2/Struct/sxHeight"), nullptr);
    font.save();
    const QByteArray saved = tableBytes(font.path, "OS/2");
    // The 96 bytes less the five 2-byte values of version 2. Fields are dropped from the end only,
    // so the vendor tag checked next is still at offset 58.
    EXPECT_EQ(saved.size(), 86);
    EXPECT_EQ(saved.mid(58, 4), QByteArray("TVLV"));
}

TEST(HeaderTables, Os2Version5OpticalSizesAreEditedAndWritten)
{
    OpenFont font(minimalFont({{"OS/2", os2Table(5)}}));
    ASSERT_NE(font.file, nullptr);
    const QStringList names = font.names("/OTF/OS2/Struct");
    ASSERT_EQ(names.size(), 48);
    EXPECT_EQ(names.mid(46), (QStringList{"usLowerOpticalPointSize", "usUpperOpticalPointSize"}));
    EXPECT_EQ(font.integer("/OTF/OS2/Struct/usLowerOpticalPointSize"), 8);
    EXPECT_EQ(font.integer("/OTF/OS2/Struct/usUpperOpticalPointSize"), 72);
    EXPECT_EQ(font.value("/OTF/OS2/Struct/usUpperOpticalPointSize")->access(), QZEBffNode::AccessWrite);
    // 0xFFFE is above the signed 16-bit range, so it comes through intact only if the value is
    // kept unsigned from the edit to the written bytes.
    font.value("/OTF/OS2/Struct/usUpperOpticalPointSize")->changeInteger(0xFFFE);
    font.save();
    const QByteArray saved = tableBytes(font.path, "OS/2");
    ASSERT_EQ(saved.size(), 100);
    // The two sizes are the last two words of the 100-byte table, at offsets 96 and 98. The one
    // not edited must keep its 8.
    EXPECT_EQ(uint8_t(saved[96]) << 8 | uint8_t(saved[97]), 8);
    EXPECT_EQ(uint8_t(saved[98]) << 8 | uint8_t(saved[99]), 0xFFFE);
}

TEST(HeaderTables, LaterOs2VersionIsReadOnlyAndWrittenBackAsRead)
{
    const std::vector<uint8_t> later = os2Table(6);
    OpenFont font(minimalFont({{"OS/2", later}}));
    ASSERT_NE(font.file, nullptr);
    const QStringList names = font.names("/OTF/OS2/Struct");
    // For a version it doesn't know, the node shows only the fields version 0 has, although the
    // bytes hold more.
    EXPECT_EQ(names.size(), 39);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(font.value(qPrintable("/OTF/OS2/Struct/" + name))->access(), QZEBffNode::AccessWrite);
    }
    // Saving re-encodes a changed table node: its bytes come back unchanged.
    font.file->findNode("/OTF/OS2")->setChanged(true);
    font.value("/OTF/head/Struct/unitsPerEm")->changeInteger(2000);
    font.save();
    const QByteArray saved = tableBytes(font.path, "OS/2");
    // Compares the whole table, including the patched version word and the four extra bytes at the
    // end.
    EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(later.data()), qsizetype(later.size())));
}

TEST(HeaderTables, PcltValuesAndByteStrings)
{
    OpenFont font(minimalFont({{"PCLT", pcltTable()}}));
    ASSERT_NE(font.file, nullptr);
    const QStringList names = font.names("/OTF/PCLT/Struct");
    ASSERT_EQ(names.size(), 22);
    EXPECT_EQ(names.first(), "Version");
    // Nine values come before it, and the eight complement bytes are separate values from here on.
    EXPECT_EQ(names[9], "CharacterComplement1");
    EXPECT_EQ(names.last(), "Reserved");
    EXPECT_EQ(font.integer("/OTF/PCLT/Struct/FontNumber"), 0x12345678);
    EXPECT_EQ(font.integer("/OTF/PCLT/Struct/CharacterComplement1"), -128);
    EXPECT_EQ(font.integer("/OTF/PCLT/Struct/StrokeWeight"), -2);
    EXPECT_NE(font.value("/OTF/PCLT/Struct/Version")->access(), QZEBffNode::AccessWrite);
    EXPECT_NE(font.file->findNode("/OTF/PCLT")->editFlags() & QZEBffNode::EditRemove, 0u);

    QZEBffValue* face = font.value("/OTF/PCLT/Struct/Typeface");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(QByteArray(face->bytes(), 16), QByteArray("Vorna Test Face!"));
    font.value("/OTF/PCLT/Struct/Pitch")->changeInteger(610);
    font.save();
    const QByteArray saved = tableBytes(font.path, "PCLT");
    ASSERT_EQ(saved.size(), 54);
    // 610 is 0x0262, stored with the high byte first.
    EXPECT_EQ(saved.mid(8, 2), QByteArray("\x02\x62", 2));
    EXPECT_EQ(saved.mid(20, 16), QByteArray("Vorna Test Face!"));
    EXPECT_EQ(saved.mid(44, 6), QByteArray("VORNAT"));
    EXPECT_EQ(uint8_t(saved[36]), 0x80);
}

TEST(HeaderTables, Os2RefusesWhatItCannotWrite)
{
    // A table too short for its version is not decoded: no structure.
    std::vector<uint8_t> cut = os2Table(2);
    // 80 bytes would be enough for version 0, which takes 78, but version 2 needs 96.
    cut.resize(80);
    OpenFont broken(minimalFont({{"OS/2", cut}}));
    ASSERT_NE(broken.file, nullptr);
    // The table node itself remains in the tree; it just has no children.
    ASSERT_NE(broken.file->findNode("/OTF/OS2"), nullptr);
    EXPECT_TRUE(broken.names("/OTF/OS2").isEmpty());

    // A later version set by hand has no bytes to write: the table node
    // refuses and the file keeps its table.
    OpenFont font(minimalFont({{"OS/2", os2Table(4)}}));
    ASSERT_NE(font.file, nullptr);
    font.value("/OTF/OS2/Struct/version")->changeInteger(9);
    // Created before the store, so that the message is caught when the conversion fails.
    vorna::test::MessageCapture messages;
    font.file->store();
    EXPECT_TRUE(messages.lines().contains(
        "[ERROR] Intern to extern conversion of 'OS2' table failed with error code 7022."));
    const QByteArray kept = tableBytes(font.path, "OS/2");
    // Length and version are those of the table first built, so the failed conversion left neither
    // a truncated table nor the version 9 in the file.
    ASSERT_EQ(kept.size(), 96);
    EXPECT_EQ(uint8_t(kept[1]), 4);
}
