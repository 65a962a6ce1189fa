// GDEF decoding and the BASE codec: hand-built tables for the record rules,
// real fonts for the round trip.
#include "sfnt/sfnt_basetab.h"
#include "sfnt/sfnt_gdef.h"

#include "layout_testutil.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

using namespace layouttest;
using vorna::test::Bytes;

namespace {

// Packs four characters with the first in the highest byte, as tags are stored in the table:
// "kern" gives 0x6B65726E. The casts to uint8_t keep a character above 127 from spreading its sign
// over the other bytes. The string must have at least four characters.
constexpr uint32_t tag(const char* t)
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8)
         | uint8_t(t[3]);
}

// The caller owns the record and releases it with SfntFreeGdef. A failed decode is reported
// without ending the test, so callers check for null before they use the result.
SfntGdef* decodeGdef(const std::vector<uint8_t>& bytes)
{
    SfntGdef* g = nullptr;
    EXPECT_EQ(SfntExtIntGdef(bytes.data(), static_cast<uint32_t>(bytes.size()), &g), 0);
    return g;
}

} // namespace

TEST(LayoutGdef, GlyphClassesOnly)
{
    // Class definition format 1: glyphs 3..6 with classes 1, 0, 3, 2.
    Bytes t;
    // The header is 12 bytes, a version and four offsets, so offset 12 puts the class definition
    // right behind it. The three offsets of 0 stand for absent parts, which must come back with
    // count 0.
    t.u32(0x00010000).u16(12).u16(0).u16(0).u16(0);
    t.u16(1).u16(3).u16(4).u16(1).u16(0).u16(3).u16(2);
    SfntGdef* g = decodeGdef(t);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->AttachCount, 0);
    EXPECT_EQ(g->LigCaretCount, 0);
    EXPECT_EQ(g->MarkAttachClassList.Count, 0u);
    ASSERT_EQ(g->GlyphClassList.Count, 3u); // glyph 4 has class 0: left out
    EXPECT_EQ(g->GlyphClassList.Rows[0].Glyph, 3);
    EXPECT_EQ(g->GlyphClassList.Rows[1].Glyph, 5);
    EXPECT_EQ(g->GlyphClassList.Rows[1].Class, 3);
    EXPECT_EQ(g->GlyphClassList.Rows[2].Class, 2);
    // Takes the address of the pointer so that it can set it to null, which the next line checks.
    SfntFreeGdef(&g);
    EXPECT_EQ(g, nullptr);
}

TEST(LayoutGdef, AttachPointsAndLigatureCarets)
{
    Bytes t;
    t.u32(0x00010000).u16(0).u16(12).u16(0).u16(0);
    // Attach list at 12: coverage at +8 (glyph 9), one attach point at +14.
    t.u16(8).u16(1).u16(14).zeros(2);
    // The two zero bytes above bring this to 20, which is 12 + 8. It takes 6 bytes, so the attach
    // point starts at 26, which is 12 + 14.
    t.u16(1).u16(1).u16(9);           // coverage
    t.u16(2).u16(4).u16(7);           // attach point: 2 points
    size_t carets = t.size();
    // Byte 8 of the header is the offset of the caret list, written as 0 at first and filled in
    // now that the position, 32, is known.
    t.putU16(8, static_cast<uint32_t>(carets));
    // Caret list: coverage (glyphs 20, 21), ligature glyphs with 1 and 3 carets.
    t.u16(0).u16(2).u16(0).u16(0);
    size_t cov = t.size();
    // Offsets inside the caret list count from its own start, hence the subtraction: 40 - 32 = 8.
    // The slots for the two ligature glyphs follow at +4 and +6 and are filled in the same way.
    t.putU16(carets, static_cast<uint32_t>(cov - carets));
    t.u16(1).u16(2).u16(20).u16(21);
    size_t lig1 = t.size();
    t.putU16(carets + 4, static_cast<uint32_t>(lig1 - carets));
    t.u16(1).u16(4).u16(1).s16(350);                       // one format-1 caret
    size_t lig2 = t.size();
    t.putU16(carets + 6, static_cast<uint32_t>(lig2 - carets));
    // These offsets count from this ligature glyph. The count and three offsets take 8 bytes and
    // the first two carets 4 bytes each, which gives 8, 12 and 16.
    t.u16(3).u16(8).u16(12).u16(16);
    t.u16(1).s16(-5);                                      // format 1
    t.u16(2).u16(11);                                      // format 2: point 11
    // The device offset 6 counts from this caret and points right behind it. The device covers
    // sizes 9 to 12 with 2-bit signed deltas, the first in the highest bits: 0x1B00 starts with 00
    // 01 10 11, so the deltas are 0, 1, -2 and -1.
    t.u16(3).s16(600).u16(6).u16(9).u16(12).u16(1).u16(0x1B00); // format 3 with device

    // The decoder prints while it reads, and that text is part of what is tested, so the capture
    // must surround the decoding.
    testing::internal::CaptureStdout();
    SfntGdef* g = decodeGdef(t);
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->AttachCount, 1);
    EXPECT_EQ(g->Attach[0].Glyph, 9);
    ASSERT_EQ(g->Attach[0].PointCount, 2);
    EXPECT_EQ(g->Attach[0].PointIndex[1], 7);

    ASSERT_EQ(g->LigCaretCount, 2);
    EXPECT_EQ(g->LigCarets[0].Glyph, 20);
    ASSERT_EQ(g->LigCarets[0].CaretCount, 1);
    EXPECT_EQ(g->LigCarets[0].Carets[0].Coordinate, 350);
    // Format 1 has a coordinate and no contour point, which the record shows as -1. For format 2
    // below it is the other way round, a point with coordinate 0.
    EXPECT_EQ(g->LigCarets[0].Carets[0].PointIndex, -1);
    EXPECT_EQ(g->LigCarets[0].Carets[0].Device.Count, 0);
    const GdefLigCaretEntry& e = g->LigCarets[1];
    EXPECT_EQ(e.Glyph, 21);
    ASSERT_EQ(e.CaretCount, 3);
    EXPECT_EQ(e.Carets[1].Coordinate, 0);
    EXPECT_EQ(e.Carets[1].PointIndex, 11);
    EXPECT_EQ(e.Carets[2].Coordinate, 600);
    ASSERT_EQ(e.Carets[2].Device.Count, 4);
    // Row 2 is size 9 + 2 = 11, the third 2-bit field, 10, which is -2 when read as signed.
    EXPECT_EQ(e.Carets[2].Device.Rows[2].PpemSize, 11);
    EXPECT_EQ(e.Carets[2].Device.Rows[2].Delta, -2);

    // For each ligature glyph the offsets are printed before the first caret value is read, so the
    // three offset lines of the second glyph stand together ahead of its three format lines.
    EXPECT_EQ(printed, "<fillLigGlyph>CaretCount 1\n"
                       "Offset CaretValueOff # 0 is 4\n"
                       "    <fillCaretValueTable> format is 1\n"
                       "<fillLigGlyph>CaretCount 3\n"
                       "Offset CaretValueOff # 0 is 8\n"
                       "Offset CaretValueOff # 1 is 12\n"
                       "Offset CaretValueOff # 2 is 16\n"
                       "    <fillCaretValueTable> format is 1\n"
                       "    <fillCaretValueTable> format is 2\n"
                       "    <fillCaretValueTable> format is 3\n");
    SfntFreeGdef(&g);
}

TEST(LayoutGdef, OffsetsOutsideTheTableReadNothing)
{
    // Every part points past the end; counts claim more than the table holds.
    Bytes t;
    // The whole table is 18 bytes long, so offsets of 200, 300 and 65535 lie beyond it. Decoding
    // still has to succeed, with those parts empty.
    t.u32(0x00010000).u16(200).u16(14).u16(300).u16(0xFFFF);
    t.u16(0).u16(0xFFFF).u16(4); // attach list at 14: coverage at 0, 65535 glyphs
    SfntGdef* g = decodeGdef(t);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GlyphClassList.Count, 0u);
    EXPECT_LE(g->AttachCount, 1);
    EXPECT_EQ(g->LigCaretCount, 0);
    SfntFreeGdef(&g);

    GdefTable* read = nullptr;
    // A length of 6 covers the version and the first offset alone, though the buffer goes on. The
    // reader must respect the length it is given and return a table whose parts are null, not an
    // error.
    ASSERT_EQ(fillGdefTable(t.data().data(), 6, &read), 0); // header cut short
    EXPECT_EQ(read->GlyphClassDef, nullptr);
    EXPECT_EQ(read->LigCaretList, nullptr);
    freeGdefTable(&read);
    EXPECT_EQ(read, nullptr);
}

TEST(LayoutGdef, RealFonts)
{
    for (const FontTables& f : layoutFonts({"DejaVuSans.ttf", "NotoSans-Regular.ttf"})) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.gdef.empty());
        // The lines printed during decoding are captured to keep them out of the test output, and
        // then dropped.
        testing::internal::CaptureStdout();
        SfntGdef* g = decodeGdef(f.gdef);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->GlyphClassList.Count, 100u);
        for (uint32_t i = 0; i < g->GlyphClassList.Count; ++i) {
            // Class 0 is never listed in the record, as GlyphClassesOnly shows, so real fonts must
            // stay within classes 1 to 4.
            EXPECT_GE(g->GlyphClassList.Rows[i].Class, 1);
            EXPECT_LE(g->GlyphClassList.Rows[i].Class, 4);
            EXPECT_LT(g->GlyphClassList.Rows[i].Glyph, f.glyphs);
        }
        SfntFreeGdef(&g);
    }
}

// ---------------------------------------------------------------------------
// BASE

namespace {

// Releases the record at the end of the scope, which also covers the early return that a failed
// ASSERT makes.
struct BasePtr {
    SfntBase* p = nullptr;
    ~BasePtr() { SfntFreeBase(&p); }
};

// Encodes the record and moves the result into a vector, so the malloc buffer is released here and
// callers have nothing to free. Pass the expected error code to test a refusal. The outputs start
// as null and 0, so a failure that leaves them alone gives an empty vector.
std::vector<uint8_t> writeBase(const SfntBase* b, SfntResult expect = 0)
{
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(SfntIntExtBase(b, &bytes, &length), expect);
    std::vector<uint8_t> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

// The caller owns the result and usually puts it straight into a BasePtr.
SfntBase* readBase(const std::vector<uint8_t>& bytes)
{
    SfntBase* b = nullptr;
    EXPECT_EQ(SfntExtIntBase(bytes.data(), static_cast<uint32_t>(bytes.size()), &b), 0);
    return b;
}

void describeCoord(std::ostream& o, const SfntBaseCoord& c)
{
    o << " f" << c.BaseCoordFormat << ' ' << c.Coordinate << ' ' << c.ReferenceGlyph << ' ' << c.BaseCoordPoint;
    // Items are printed in hex because each packs a size and a delta into its two halves. The
    // stream is set back to decimal after each one, since the following fields go to the same
    // stream.
    for (int i = 0; i < c.ItemCount; ++i)
        o << " i" << std::hex << c.Items[i] << std::dec;
}

// Turns a record into text so that two records can be compared by content, whatever their pointers
// are. The order of scripts, values and extents counts, and a mismatch shows up as a readable line
// in the failure message.
std::string describe(const SfntBase* b)
{
    std::ostringstream o;
    o << b->Version;
    for (const SfntBaseAxis* axis : {&b->HorizAxis, &b->VertAxis}) {
        o << "\naxis";
        for (int i = 0; i < axis->ScriptCount; ++i) {
            const SfntBaseScript& s = axis->Scripts[i];
            o << "\n script " << s.BaseScriptTag << " default " << s.DefaultBaselineTag;
            for (int j = 0; j < s.BaseValueCount; ++j) {
                o << "\n  value " << s.BaseValues[j].BaselineTag;
                describeCoord(o, s.BaseValues[j].Coord);
            }
            for (int j = 0; j < s.MinMaxCount; ++j) {
                o << "\n  extent " << s.MinMax[j].BaseLangSysTag << ' ' << s.MinMax[j].FeatureTableTag;
                describeCoord(o, s.MinMax[j].Min);
                describeCoord(o, s.MinMax[j].Max);
            }
        }
    }
    return o.str();
}

// Record elements built in the test: arrays from malloc, freed by SfntFreeBase.
template <class T>
T* elements(std::initializer_list<T> init)
{
    // Elements are copied by plain assignment, so pointers inside them, such as the values of a
    // script, are carried over and not duplicated. From then on the array holds them, and they are
    // freed through it once.
    T* p = static_cast<T*>(std::calloc(init.size(), sizeof(T)));
    size_t i = 0;
    for (const T& e : init)
        p[i++] = e;
    return p;
}

SfntBaseCoord coord(uint16_t format, int16_t value, uint16_t glyph = 0, uint16_t point = 0)
{
    // Starts from zero, so the coordinate has no device items until a test attaches some.
    SfntBaseCoord c{};
    c.BaseCoordFormat = format;
    c.Coordinate = value;
    c.ReferenceGlyph = glyph;
    c.BaseCoordPoint = point;
    return c;
}

} // namespace

TEST(LayoutBase, TwoEmptyAxesAreTwentyFourBytes)
{
    SfntBase b{};
    b.Version = 0x00010000;
    std::vector<uint8_t> bytes = writeBase(&b);
    ASSERT_EQ(bytes.size(), 24u);
    // Version, then the axis offsets 8 and 16. Each axis is 8 bytes: offsets 4 and 6 to its tag
    // list and script list, followed by the two counts, both 0.
    const uint8_t expect[24] = {0, 1, 0, 0, 0, 8, 0, 16, 0, 4, 0, 6, 0, 0, 0, 0,
                                0, 4, 0, 6, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(bytes.data(), expect, 24));

    // A table without a vertical axis reads as an empty one and is written with one.
    Bytes t;
    // The horizontal axis sits at 8 with both of its list offsets 0, and the vertical offset is 0.
    t.u32(0x00010000).u16(8).u16(0).u16(0).u16(0);
    BasePtr r;
    r.p = readBase(t);
    EXPECT_EQ(r.p->VertAxis.ScriptCount, 0);
    EXPECT_EQ(writeBase(r.p).size(), 24u);
}

TEST(LayoutBase, BaselineValuesAreAlignedToTheAxisTags)
{
    SfntBase b{};
    b.Version = 0x00010000;
    SfntBaseValue ideo{tag("ideo"), coord(1, -120)};
    // The first script has a value for "ideo" but none for its own default "romn", and the second
    // has no values at all. The writer has to complete both.
    SfntBaseScript first{tag("latn"), tag("romn"), 1, elements({ideo}), 0, nullptr};
    SfntBaseScript second{tag("hani"), tag("hang"), 0, nullptr, 0, nullptr};
    b.HorizAxis.ScriptCount = 2;
    b.HorizAxis.Scripts = elements({first, second});
    std::vector<uint8_t> bytes = writeBase(&b);

    BasePtr back;
    back.p = readBase(bytes);
    const SfntBaseAxis& axis = back.p->HorizAxis;
    ASSERT_EQ(axis.ScriptCount, 2);
    for (int i = 0; i < 2; ++i) {
        // The axis tags are gathered from the values and from the defaults: "ideo" from the one
        // value, "romn" and "hang" from the defaults. Sorted, they are hang, ideo, romn, and every
        // script gets a value for each of the three.
        ASSERT_EQ(axis.Scripts[i].BaseValueCount, 3);
        EXPECT_EQ(axis.Scripts[i].BaseValues[0].BaselineTag, tag("hang"));
        EXPECT_EQ(axis.Scripts[i].BaseValues[1].BaselineTag, tag("ideo"));
        EXPECT_EQ(axis.Scripts[i].BaseValues[2].BaselineTag, tag("romn"));
    }
    EXPECT_EQ(axis.Scripts[0].DefaultBaselineTag, tag("romn"));
    EXPECT_EQ(axis.Scripts[1].DefaultBaselineTag, tag("hang"));
    EXPECT_EQ(axis.Scripts[0].BaseValues[1].Coord.Coordinate, -120);
    // The first script had no value for "hang", so the writer put in a format 1 coordinate of 0.
    EXPECT_EQ(axis.Scripts[0].BaseValues[0].Coord.BaseCoordFormat, 1);
    EXPECT_EQ(axis.Scripts[0].BaseValues[0].Coord.Coordinate, 0);
    // The record itself is not changed by writing.
    EXPECT_EQ(b.HorizAxis.Scripts[0].BaseValueCount, 1);
    // SfntFreeBase releases the record itself along with its arrays, so the local record is first
    // copied into an allocated one. The arrays then belong to the copy and must not be freed
    // through b.
    SfntBase* owned = static_cast<SfntBase*>(std::calloc(1, sizeof(SfntBase)));
    *owned = b;
    SfntFreeBase(&owned);
}

TEST(LayoutBase, ExtentsOfScriptsAndLanguageSystemsSurvive)
{
    SfntBase b{};
    // Extents are a flat list in the record. Language tag 0 means the script's default, and
    // feature tag 0 means the extent itself and not one for a single feature.
    SfntBaseMinMax dflt{0, 0, coord(2, -300, 17, 4), coord(1, 900)};
    SfntBaseMinMax kern{0, tag("kern"), coord(1, -310), coord(1, 910)};
    // Format 0 marks the maximum as absent. In an extent this is allowed and is written as offset
    // 0, which is checked below.
    SfntBaseMinMax jan{tag("JAN "), 0, coord(1, -280), coord(0, 0)};
    SfntBaseMinMax janFeat{tag("JAN "), tag("vert"), coord(1, -1), coord(1, 1)};
    SfntBaseValue ideo{tag("ideo"), coord(1, -120)};
    SfntBaseScript s{tag("kana"), tag("ideo"), 1, elements({ideo}), 4, elements({dflt, kern, jan, janFeat})};
    b.VertAxis.ScriptCount = 1;
    b.VertAxis.Scripts = elements({s});
    std::vector<uint8_t> bytes = writeBase(&b);

    // Reads the nested table form to see how the flat list was divided: the first two extents form
    // the default with one feature record, the last two form the one language system with one
    // feature record.
    BaseTable* read = nullptr;
    ASSERT_EQ(fillBaseTable(bytes.data(), static_cast<uint32_t>(bytes.size()), &read), 0);
    const BaseScriptTable& st = read->VertAxis.BaseScriptRecords[0].Script;
    EXPECT_EQ(st.DefaultMinMax.FeatMinMaxCount, 1);
    EXPECT_EQ(st.DefaultMinMax.MinCoord.BaseCoordPoint, 4);
    ASSERT_EQ(st.BaseLangSysCount, 1);
    EXPECT_EQ(st.BaseLangSysRecords[0].BaseLangSysTag, tag("JAN "));
    EXPECT_EQ(st.BaseLangSysRecords[0].MinMax.FeatMinMaxCount, 1);
    EXPECT_EQ(st.BaseLangSysRecords[0].MinMax.MaxCoord.Offset, 0);
    freeBaseTable(&read);

    BasePtr back;
    back.p = readBase(bytes);
    // Equal without any additions, because "ideo" is both the only value and the default, so
    // aligning to the axis tags has nothing to fill in.
    EXPECT_EQ(describe(back.p), describe(&b));
    SfntBase* mine = static_cast<SfntBase*>(std::calloc(1, sizeof(SfntBase)));
    *mine = b;
    SfntFreeBase(&mine);
}

TEST(LayoutBase, CoordinateFormatsAndRefusals)
{
    // A format-3 coordinate without device values: 6 bytes then an 8-byte device.
    SfntBaseCoord c3 = coord(3, 44);
    SfntBaseValue v{tag("romn"), c3};
    SfntBaseScript s{tag("latn"), tag("romn"), 1, elements({v}), 0, nullptr};
    auto* b = static_cast<SfntBase*>(std::calloc(1, sizeof(SfntBase)));
    b->HorizAxis.ScriptCount = 1;
    b->HorizAxis.Scripts = elements({s});
    std::vector<uint8_t> bytes = writeBase(b);
    // header 8, axis 4, tag list 6, script list 8, script 6, values 6, coord 6, device 8, then the empty vertical axis
    ASSERT_GE(bytes.size(), 52u);
    // Adding up the sizes above, the coordinate starts at 8 + 4 + 6 + 8 + 6 + 6 = 38. Its device
    // offset is at 42, and the offset 6 leads to the device at 44, whose format is at 48 and whose
    // first delta word is at 50.
    EXPECT_EQ(be16(bytes, 38), 3);  // BaseCoordFormat
    EXPECT_EQ(be16(bytes, 42), 6);  // device right behind
    EXPECT_EQ(be16(bytes, 48), 3);  // DeltaFormat 3
    EXPECT_EQ(be16(bytes, 50), 0);

    // With device values, the device table comes back as it was.
    uint32_t* items = static_cast<uint32_t*>(std::calloc(2, sizeof(uint32_t)));
    // The size is in the upper 16 bits and the delta in the lower 16 as a signed number, so 0xFFFF
    // is -1.
    items[0] = (12u << 16) | 0xFFFF; // size 12: -1
    items[1] = (14u << 16) | 1;      // size 14: +1
    // The array now belongs to the record and is released with it by SfntFreeBase.
    b->HorizAxis.Scripts[0].BaseValues[0].Coord.Items = items;
    b->HorizAxis.Scripts[0].BaseValues[0].Coord.ItemCount = 2;
    BasePtr back;
    back.p = readBase(writeBase(b));
    const SfntBaseCoord& rc = back.p->HorizAxis.Scripts[0].BaseValues[0].Coord;
    // A device table covers a range of sizes without gaps. Sizes 12 and 14 went in, so 13 comes
    // back as well, with delta 0.
    ASSERT_EQ(rc.ItemCount, 3);
    EXPECT_EQ(rc.Items[0], (12u << 16) | 0xFFFF);
    EXPECT_EQ(rc.Items[1], 13u << 16);
    EXPECT_EQ(rc.Items[2], (14u << 16) | 1);

    // A baseline value without a coordinate (format 0) cannot be written.
    b->HorizAxis.Scripts[0].BaseValues[0].Coord.BaseCoordFormat = 0;
    writeBase(b, SFNT_ERR_BAD_DATA);
    // Nor can an extent of an unknown format.
    b->HorizAxis.Scripts[0].BaseValues[0].Coord.BaseCoordFormat = 1;
    // The baseline value is valid again at this point, so the refusal comes from format 4 in the
    // minimum.
    SfntBaseMinMax bad{0, 0, coord(4, 0), coord(1, 0)};
    b->HorizAxis.Scripts[0].MinMax = elements({bad});
    b->HorizAxis.Scripts[0].MinMaxCount = 1;
    writeBase(b, SFNT_ERR_BAD_DATA);
    SfntFreeBase(&b);

    // A baseline value read from an offset of 0 has format 0.
    Bytes t;
    t.u32(0x00010000).u16(8).u16(0);
    // Offsets count from the axis at 8: the tag list is at 12 and the script list at 18. The
    // script offset 8 counts from the script list, which puts the script at 26 and its values at
    // 32.
    t.u16(4).u16(10).u16(1).tag("romn").u16(1).tag("latn").u16(8);
    t.u16(6).u16(0).u16(0).u16(0).u16(1).u16(0); // script: values at +6, one coordinate with offset 0
    testing::internal::CaptureStdout();
    BasePtr zero;
    zero.p = readBase(t);
    std::string printed = testing::internal::GetCapturedStdout();
    // A missing value is reported on stdout and does not fail the read. The record keeps it with
    // format 0, and writing that record is then refused.
    EXPECT_NE(printed.find("fillBaseScriptTable: missing baseline value at index 0 (i.e. offset is 0)"),
              std::string::npos);
    ASSERT_EQ(zero.p->HorizAxis.ScriptCount, 1);
    ASSERT_EQ(zero.p->HorizAxis.Scripts[0].BaseValueCount, 1);
    EXPECT_EQ(zero.p->HorizAxis.Scripts[0].BaseValues[0].Coord.BaseCoordFormat, 0);
    writeBase(zero.p, SFNT_ERR_BAD_DATA);
}

TEST(LayoutBase, AccessorsServeTheNestedArrays)
{
    SfntBaseScript s{};
    DynArray d;
    // The accessor fills in the array description that it is given, including the element size,
    // and returns null for an index of 1.
    ASSERT_NE(SfntBaseValueListAccessor(&s, 0, &d, 0), nullptr);
    EXPECT_EQ(d.elemSize, int32_t(sizeof(SfntBaseValue)));
    EXPECT_EQ(SfntBaseValueListAccessor(&s, 1, &d, 0), nullptr);
    // A new element of each list.
    ASSERT_EQ(DynArrayChildCreateInitial(&s, 0, SfntBaseValueListAccessor), 0);
    ASSERT_EQ(s.BaseValueCount, 1);
    // A new value starts out with a tag and format 1, so it can be written as it is, whereas
    // format 0 would be refused.
    EXPECT_EQ(s.BaseValues[0].BaselineTag, tag("romn"));
    EXPECT_EQ(s.BaseValues[0].Coord.BaseCoordFormat, 1);
    SfntBaseAxis axis{};
    ASSERT_EQ(DynArrayChildCreateInitial(&axis, 0, SfntBaseScriptListAccessor), 0);
    ASSERT_EQ(axis.ScriptCount, 1);
    EXPECT_EQ(axis.Scripts[0].BaseScriptTag, tag("latn"));
    EXPECT_EQ(axis.Scripts[0].DefaultBaselineTag, tag("romn"));
    SfntBase b{};
    b.HorizAxis = axis;
    // The arrays made through the accessors hang on local records. Both are gathered under one
    // allocated record, the axis as the horizontal one and the script in a new vertical axis, so
    // that a single SfntFreeBase releases them all.
    SfntBase* owned = static_cast<SfntBase*>(std::calloc(1, sizeof(SfntBase)));
    *owned = b;
    owned->VertAxis.ScriptCount = 1;
    owned->VertAxis.Scripts = static_cast<SfntBaseScript*>(std::calloc(1, sizeof(SfntBaseScript)));
    owned->VertAxis.Scripts[0] = s;
    SfntFreeBase(&owned);
}

TEST(LayoutBase, CollectionFontsRoundTrip)
{
    std::vector<FontTables> fonts = layoutFonts({"NotoSansCJK-Regular.ttc"});
    // The collection has to yield all ten of its fonts, or the loop would pass after testing
    // fewer.
    ASSERT_EQ(fonts.size(), 10u);
    for (const FontTables& f : fonts) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.base.empty());
        BasePtr a;
        a.p = readBase(f.base);
        ASSERT_NE(a.p, nullptr);
        // Rules out two empty records, which would compare equal without showing anything about
        // the round trip.
        EXPECT_GT(a.p->HorizAxis.ScriptCount + a.p->VertAxis.ScriptCount, 0);
        std::vector<uint8_t> bytes = writeBase(a.p);
        BasePtr b;
        b.p = readBase(bytes);
        // Writing aligns each script to the axis tags; the original's scripts
        // already list every tag, so the content comes back unchanged.
        EXPECT_EQ(describe(a.p), describe(b.p));
    }
}
