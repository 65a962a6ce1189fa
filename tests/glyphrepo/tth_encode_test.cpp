// The TrueType glyph encoder on descriptions built by hand: the exact bytes
// of small glyphs, the flag runs and coordinate forms at their boundaries,
// the point layout against the codec's decoder, rounding, the shift onto
// the left side bearing, and descriptions the format cannot hold.
#include "tth_description.h"

#include "glyphrepo/tth_encode.h"
#include "glyphrepo/tth_generate.h"
#include "glyphrepo/tth_hint_text.h"
#include "sfnt/sfnt_glyf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tthtest;

namespace {

using Bytes = std::vector<uint8_t>;

// Outcome of one encoder run. The glyph is read from bytes, a copy made by encode(), because the
// buffers the record pointed to are already freed. The status starts at -1, so it cannot be
// mistaken for success.
struct Encoded {
    int status = -1;
    TthGlyphRecord record{};
    Bytes bytes;
};

// Runs the encoder on a description, copies the glyph out and frees both buffers of the record, so
// callers own nothing. The hint text is dropped here; a test that wants to read it has to call
// tthEncodeGlyph itself. The character group is set to 7 beforehand so that a test can see the
// encoder leave it alone.
Encoded encode(Description& desc, int16_t mode = 0, PXB_HINT_SET* hints = nullptr)
{
    Encoded e;
    e.record.characterGroup = 7;
    e.status = tthEncodeGlyph(hints, desc.get(), mode, &e.record);
    // A glyph without contours succeeds with no buffer at all, so success alone does not mean
    // there are bytes to copy.
    if (e.record.glyphBytes)
        e.bytes.assign(e.record.glyphBytes, e.record.glyphBytes + e.record.glyphLength);
    std::free(e.record.glyphBytes);
    std::free(e.record.hintText);
    // The record is returned by value; without this it would carry pointers to freed memory.
    e.record.glyphBytes = nullptr;
    e.record.hintText = nullptr;
    return e;
}

// The parts of a simple glyph after its header, end points and program.
struct Parts {
    // Raw bytes as they stand in the glyph, neither expanded nor decoded: a repeated flag is still
    // a flag and a count. The last array takes everything up to the end, including a padding byte
    // if there is one.
    Bytes flags, xs, ys;
};

struct DecodedPoint {
    int x, y;
    bool on;
    bool operator==(const DecodedPoint&) const = default;
};

// Reads the glyph back through the codec and turns its deltas into absolute positions. On bytes
// that do not parse, or parse to something other than a simple glyph, it records a test failure
// and returns an empty list, so callers that index the result check its size first. If ends is
// given, the last point number of each contour is appended to it.
std::vector<DecodedPoint> decode(const Bytes& bytes, std::vector<int>* ends = nullptr)
{
    SfntGlyph* glyph = nullptr;
    std::vector<DecodedPoint> out;
    if (SfntExtIntGlyph(bytes.data(), uint32_t(bytes.size()), &glyph) != SFNT_OK || !glyph->simple) {
        SfntFreeGlyph(&glyph);
        ADD_FAILURE() << "not a simple glyph";
        return out;
    }
    // The sums run through the whole glyph and are not reset at a contour, since the first point
    // of a contour is stored relative to the last point of the one before.
    int x = 0, y = 0;
    for (uint32_t i = 0; i < glyph->simple->pointCount; ++i) {
        x += glyph->simple->points[i].dx;
        y += glyph->simple->points[i].dy;
        out.push_back({x, y, (glyph->simple->points[i].flags & SFNT_FLAG_ON_CURVE) != 0});
    }
    if (ends)
        for (uint32_t c = 0; c < glyph->simple->contourCount; ++c)
            ends->push_back(glyph->simple->contours[c].lastPoint);
    SfntFreeGlyph(&glyph);
    return out;
}

// A contour along the x axis: the start, then `count` points one unit apart,
// so that every point after the first has the same flag (x +1, y same).
Contour line(int count)
{
    // The result has count + 1 points. The start sits at the origin, so its deltas are zero and
    // its flag differs from the ones that follow; the run of equal flags is therefore exactly
    // count long.
    Contour c{{0, 0}};
    for (int i = 1; i <= count; ++i)
        c.push_back({float(i), 0});
    return c;
}

// Flags and coordinates of a one-contour glyph without instructions.
Parts partsOf(const Bytes& bytes, size_t flagCount, size_t xCount)
{
    // Ten header bytes, two for the single end point and two for the instruction length of zero,
    // so the flags start at byte 14. With a second contour or a program this offset would be
    // wrong.
    const size_t at = 10 + 2 + 2;
    Parts p;
    p.flags.assign(bytes.begin() + long(at), bytes.begin() + long(at + flagCount));
    p.xs.assign(bytes.begin() + long(at + flagCount), bytes.begin() + long(at + flagCount + xCount));
    p.ys.assign(bytes.begin() + long(at + flagCount + xCount), bytes.end());
    return p;
}

TEST(TthEncode, SquareIsWrittenByteForByte)
{
    Description square({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    square.advance = 150.4f;
    Encoded e = encode(square);
    ASSERT_EQ(e.status, 0);
    // The points run 0,0 then 100,0 then 100,100 then 0,100. A zero delta takes no coordinate byte
    // and is told by the flag alone, so four points need only two x bytes and one y byte. That
    // makes 10 + 2 + 2 + 4 + 2 + 1 = 21 bytes, and the padding brings it to 22.
    const Bytes expected = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x64,  // 1 contour, 0 0 100 100
        0x00, 0x03,                                                  // last point 3
        0x00, 0x00,                                                  // no instructions
        0x31, 0x33, 0x35, 0x23,                                      // flags
        0x64, 0x64,                                                  // x +100, -100
        0x64,                                                        // y +100
        0x00,                                                        // to an even length
    };
    EXPECT_EQ(e.bytes, expected);
    EXPECT_EQ(e.record.glyphLength, 22u);
    EXPECT_EQ(e.record.charNumber, 65u);
    EXPECT_EQ(e.record.advanceWidth, 150);
    EXPECT_EQ(e.record.leftSideBearing, 0);
    EXPECT_EQ(e.record.xMax, 100);
    EXPECT_EQ(e.record.yMax, 100);
    EXPECT_EQ(e.record.pointCount, 4);
    EXPECT_EQ(e.record.contourCount, 1);
    EXPECT_EQ(e.record.instructionLength, 0);
    EXPECT_EQ(e.record.stackElements, 0);
    EXPECT_EQ(e.record.compositePoints, 0);
    EXPECT_EQ(e.record.compositeContours, 0);
    EXPECT_EQ(e.record.characterGroup, 7) << "the caller's field stays";
}

// Contours of n description points become n - 1 TrueType points, the
// closing point first (with its kind, the start's real one), numbered
// across contours as tthGlyphPointNumber numbers them.
TEST(TthEncode, PointLayoutFollowsTheClosingPointAndTheNumbering)
{
    // The contour starts on an off-curve point. In the description its first point has kind 12, so
    // only the closing point still says that it is off-curve.
    const Contour o = {{250, 0, kOff}, {500, 0, kOff}, {500, 250}, {500, 500, kOff}, {250, 500},
                       {0, 500, kOff},  {0, 250},       {0, 0, kOff}};
    const Contour lone = {{700, 300}};
    const Contour triangle = {{600, 0}, {800, 0}, {700, 100, kSmooth}};
    Description desc({o, lone, triangle});
    Encoded e = encode(desc);
    ASSERT_EQ(e.status, 0);
    std::vector<int> ends;
    const std::vector<DecodedPoint> points = decode(e.bytes, &ends);
    EXPECT_EQ(ends, (std::vector<int>{7, 8, 11}));
    ASSERT_EQ(points.size(), desc.x.size() - 3);
    EXPECT_EQ(e.record.pointCount, points.size());
    EXPECT_EQ(points[0], (DecodedPoint{250, 0, false})) << "the closing point carries the start's kind";
    EXPECT_EQ(points[8], (DecodedPoint{700, 300, true})) << "a one-point contour";
    PXB_GLYPH_DESC* d = desc.get();
    // Fifteen description points map onto twelve written ones, so the start and the closing point
    // of a contour must get the same number. For the first contour, description points 0 and 8
    // both have to lead to written point 0.
    for (int32_t l = 0; l < int32_t(desc.x.size()); ++l) {
        const int32_t n = tthGlyphPointNumber(d, l);
        ASSERT_LT(size_t(n), points.size());
        EXPECT_EQ(points[size_t(n)].x, int(desc.x[size_t(l)])) << l;
        EXPECT_EQ(points[size_t(n)].y, int(desc.y[size_t(l)])) << l;
        // Kind 12 only marks a start and says nothing about the curve, so it is not compared.
        // Smooth points count as on-curve.
        if (desc.kinds[size_t(l)] != 12) {
            EXPECT_EQ(points[size_t(n)].on, desc.kinds[size_t(l)] != kOff) << l;
        }
    }
}

TEST(TthEncode, FlagRunsAreCompressedAsTheyCountUp)
{
    // The byte after a repeated flag counts the further copies, not the whole run: 3 equal flags
    // give 0x3B and 2. One byte holds at most 255 copies, so a flag and its count cover 256
    // points. Of 258 flags two are left over, too few for a repeat, and are written singly; of 300
    // there are 44 left, written as a flag and 43 (0x2B).
    const struct {
        int count;  // equal flags after the first
        Bytes flags;
    } cases[] = {
        {1, {0x31, 0x33}},
        {2, {0x31, 0x33, 0x33}},                          // two: no repeat bit
        {3, {0x31, 0x3B, 0x02}},                          // three: flag + count 2
        {256, {0x31, 0x3B, 0xFF}},                        // the longest run
        {257, {0x31, 0x3B, 0xFF, 0x33}},                  // one past it starts anew
        {258, {0x31, 0x3B, 0xFF, 0x33, 0x33}},
        {300, {0x31, 0x3B, 0xFF, 0x3B, 0x2B}},            // 300 equal flags: 255 and 43 repeats
    };
    for (const auto& c : cases) {
        Description desc({line(c.count)});
        Encoded e = encode(desc);
        ASSERT_EQ(e.status, 0) << c.count;
        // Each point after the start moves x by 1 and takes one byte, while the start takes none,
        // so there are exactly count x bytes however the flags were packed.
        Parts p = partsOf(e.bytes, c.flags.size(), size_t(c.count));
        EXPECT_EQ(p.flags, c.flags) << c.count;
        EXPECT_EQ(p.xs, Bytes(size_t(c.count), 1)) << c.count;
        EXPECT_EQ(decode(e.bytes).size(), size_t(c.count) + 1) << c.count;
    }
}

TEST(TthEncode, DeltasPickTheShortOrLongFormAtTheirBoundaries)
{
    // x runs 0, 255, 0, 256, 0 and y the same, one axis at a time.
    const std::vector<float> walk = {255, 0, 256, 0};
    // The deltas are +255, -255, +256 and -256. The first two fit one byte, 0xFF both times, with
    // the sign held in the flag (0x33 against 0x23). The last two need a signed word, 0x0100 and
    // 0xFF00, and share the flag 0x21. The other axis never moves and contributes no bytes.
    const struct {
        bool alongY;
        Bytes flags, xs, ys;
    } cases[] = {
        {false, {0x31, 0x33, 0x23, 0x21, 0x21}, {0xFF, 0xFF, 0x01, 0x00, 0xFF, 0x00}, {}},
        {true, {0x31, 0x35, 0x15, 0x11, 0x11}, {}, {0xFF, 0xFF, 0x01, 0x00, 0xFF, 0x00}},
    };
    for (const auto& c : cases) {
        Contour contour{{0, 0}};
        for (float v : walk)
            contour.push_back(c.alongY ? Pt{0, v} : Pt{v, 0});
        Description desc({contour});
        Encoded e = encode(desc);
        ASSERT_EQ(e.status, 0);
        Bytes expected = c.flags;
        expected.insert(expected.end(), c.xs.begin(), c.xs.end());
        expected.insert(expected.end(), c.ys.begin(), c.ys.end());
        // Five flags and six coordinate bytes after the 14 leading ones make 25, so one zero byte
        // is expected at the end.
        if ((14 + expected.size()) & 1)
            expected.push_back(0);
        EXPECT_EQ(Bytes(e.bytes.begin() + 14, e.bytes.end()), expected) << (c.alongY ? "y" : "x");
        const std::vector<DecodedPoint> points = decode(e.bytes);
        ASSERT_EQ(points.size(), 5u);
        EXPECT_EQ(c.alongY ? points[3].y : points[3].x, 256);
    }
    // Negative deltas beyond a byte keep their sign in two bytes.
    Description down({{{0, 0}, {-300, -256}}});
    down.lsb = down.xMin;
    Encoded e = encode(down);
    ASSERT_EQ(e.status, 0);
    EXPECT_EQ(decode(e.bytes), (std::vector<DecodedPoint>{{0, 0, true}, {-300, -256, true}}));
}

TEST(TthEncode, GlyphsWithoutContoursGiveNoBytes)
{
    // Static because the adjust functions are plain pointers, which a lambda with captures cannot
    // become, and because the description keeps the address and reads it later in get().
    static const uint32_t single = 1;
    const struct {
        const char* what;
        std::vector<Contour> contours;
        void (*adjust)(Description&);
    } cases[] = {
        {"no points", {}, nullptr},
        {"points but no contours", {{{5, 5}, {9, 9}}}, [](Description& d) { d.ends.clear(); }},
        {"one description point", {{{5, 5}}}, [](Description& d) { d.pointCount = &single; }},
    };
    for (const auto& c : cases) {
        Description desc(c.contours);
        desc.advance = 600;
        desc.lsb = 12;
        if (c.adjust)
            c.adjust(desc);
        Encoded e = encode(desc);
        EXPECT_EQ(e.status, 0) << c.what;
        EXPECT_TRUE(e.bytes.empty()) << c.what;
        EXPECT_EQ(e.record.glyphLength, 0u) << c.what;
        EXPECT_EQ(e.record.advanceWidth, 600) << c.what;
        // Only the advance survives for an empty glyph: the bearing of 12 and the bounds of the
        // points at 5 are not reported.
        EXPECT_EQ(e.record.leftSideBearing, 0) << c.what;
        EXPECT_EQ(e.record.xMin, 0) << c.what;
        EXPECT_EQ(e.record.contourCount, 0) << c.what;
        EXPECT_EQ(e.record.pointCount, 0) << c.what;
        EXPECT_EQ(e.record.instructionLength, 0) << c.what;
    }
}

// The points are written where they are, whatever the bearing: readers place
// the glyph at xMin less the bearing, and instructions and anchors measure
// the points themselves.
TEST(TthEncode, PointsStayWhereTheyAreAndTheBearingIsKept)
{
    Description desc({{{100, 0}, {300, 0}, {300, 200}}});
    // The bearing differs from xMin by 60. Points moved onto the bearing would start at 40; the
    // test expects them still at 100.
    desc.lsb = 40;
    desc.xMax = 300;
    Encoded e = encode(desc);
    ASSERT_EQ(e.status, 0);
    EXPECT_EQ(e.record.leftSideBearing, 40);
    EXPECT_EQ(e.record.xMin, 100);
    EXPECT_EQ(e.record.xMax, 300);
    EXPECT_EQ(decode(e.bytes), (std::vector<DecodedPoint>{{100, 0, true}, {300, 0, true}, {300, 200, true}}));
    // The bounds are also read from the header in the bytes, since the record alone would not show
    // what a font reader sees.
    SfntGlyph* glyph = nullptr;
    ASSERT_EQ(SfntExtIntGlyph(e.bytes.data(), uint32_t(e.bytes.size()), &glyph), SFNT_OK);
    EXPECT_EQ(glyph->xMin, 100);
    EXPECT_EQ(glyph->xMax, 300);
    SfntFreeGlyph(&glyph);
}

TEST(TthEncode, RoundsHalfAwayFromZero)
{
    // Positions are rounded before the deltas are taken. In x, 0.5 and 2.49 become 1 and 2, a
    // delta of 1; rounding the raw difference of 1.99 instead would give 2 and put the second
    // point at 3.
    Description desc({{{0.5f, -0.5f}, {2.49f, 1.5f}, {-1.5f, 3.5f}}});
    desc.xMin = -1.5f;
    desc.lsb = -1.5f;
    desc.yMin = -0.5f;
    desc.advance = 10.5f;
    Encoded e = encode(desc);
    ASSERT_EQ(e.status, 0);
    EXPECT_EQ(decode(e.bytes), (std::vector<DecodedPoint>{{1, -1, true}, {2, 2, true}, {-2, 4, true}}));
    EXPECT_EQ(e.record.leftSideBearing, -2);
    EXPECT_EQ(e.record.yMin, -1);
    EXPECT_EQ(e.record.advanceWidth, 11);
}

// What 16 bits cannot hold is refused rather than written wrapped.
TEST(TthEncode, ValuesBeyondSixteenBitsAreBadData)
{
    // The cases break one thing each. 32767.5 is refused because it rounds up to 32768; the delta
    // case has positions that fit but lie 40000 apart; the bound case has good points and a bad
    // yMax. The description has four points, 0 to 3, so an end of 9 lies outside it, and ends of 0
    // and 3 leave the first contour with a single point.
    const struct {
        const char* what;
        Contour points;
        void (*adjust)(Description&);
    } cases[] = {
        {"x beyond", {{0, 0}, {32767.5f, 0}, {0, 10}}, nullptr},
        {"y below", {{0, 0}, {10, -40000}, {0, 10}}, nullptr},
        {"delta beyond", {{-20000, 0}, {20000, 0}, {0, 10}}, nullptr},
        {"not a number", {{0, 0}, {NAN, 0}, {0, 10}}, nullptr},
        {"advance beyond", {{0, 0}, {10, 0}, {0, 10}}, [](Description& d) { d.advance = 70000; }},
        {"advance below zero", {{0, 0}, {10, 0}, {0, 10}}, [](Description& d) { d.advance = -1; }},
        {"bound beyond", {{0, 0}, {10, 0}, {0, 10}}, [](Description& d) { d.yMax = 33000; }},
        {"contour ends backwards", {{0, 0}, {10, 0}, {0, 10}},
         [](Description& d) { d.ends = {3, 1}; }},
        {"contour of a closing point alone", {{0, 0}, {10, 0}, {0, 10}}, [](Description& d) { d.ends = {0, 3}; }},
        {"contour end beyond the points", {{0, 0}, {10, 0}, {0, 10}}, [](Description& d) { d.ends = {9}; }},
    };
    for (const auto& c : cases) {
        Description desc({c.points});
        if (c.adjust)
            c.adjust(desc);
        Encoded e = encode(desc);
        EXPECT_EQ(e.status, 7006) << c.what;
        EXPECT_TRUE(e.bytes.empty()) << c.what;
    }
    // The largest values that fit are written.
    Description edge({{{-32768, -32768}, {32767, 32767}}});
    edge.lsb = edge.xMin;
    Encoded e = encode(edge);
    EXPECT_EQ(e.status, 7006) << "a delta of 65535 does not fit";
    // Both deltas of the second point are exactly 32767, and the start's x delta, counted from
    // zero, is -32768: the two limits of a signed word.
    Description fits({{{-32768, 0}, {-1, 32767}}});
    fits.lsb = fits.xMin;
    e = encode(fits);
    ASSERT_EQ(e.status, 0);
    EXPECT_EQ(decode(e.bytes), (std::vector<DecodedPoint>{{-32768, 0, true}, {-1, 32767, true}}));
}

// Mode 0 takes the generator's program; the codec path's descriptions
// carry no hint table and get none.
TEST(TthEncode, ModeZeroWritesTheGeneratorsProgram)
{
    Description plain({{{0, 0}, {100, 0}, {0, 100}}});
    Encoded e = encode(plain);
    ASSERT_EQ(e.status, 0);
    // With one contour the instruction length stands at bytes 12 and 13, high byte first.
    EXPECT_EQ(e.bytes[12], 0);
    EXPECT_EQ(e.bytes[13], 0);

    HintSet zones;
    zones.heights = {0, 700};
    zones.heightSlots = {0, 1};
    Description hinted({{{0, 0}, {100, 0}, {0, 100}}});
    hinted.hint(0, TTH_HINT_Y_ZONE_ANCHOR, {0, 0});
    // The generator's own answer for the same glyph, then the encoder's.
    uint8_t* program = nullptr;
    TthGlyphRecord direct{};
    // The expected program comes from the generator itself, so this test checks that the encoder
    // passes it on unchanged and does not fix its contents. The caller frees the program, and its
    // length is found only in the record.
    ASSERT_EQ(tthGenerateInstructions(zones.get(), hinted.get(), &program, &direct), 0);
    ASSERT_NE(program, nullptr);
    const Bytes expectedProgram(program, program + direct.instructionLength);
    std::free(program);

    e = encode(hinted, 0, zones.get());
    ASSERT_EQ(e.status, 0);
    EXPECT_EQ(e.record.instructionLength, expectedProgram.size());
    EXPECT_EQ(e.record.stackElements, direct.stackElements);
    ASSERT_GE(e.bytes.size(), 14 + expectedProgram.size());
    EXPECT_EQ((e.bytes[12] << 8) | e.bytes[13], int(expectedProgram.size()));
    EXPECT_EQ(Bytes(e.bytes.begin() + 14, e.bytes.begin() + 14 + long(expectedProgram.size())), expectedProgram);
    // The flags now begin after the program, so the points decode correctly only if the stored
    // length matches the bytes really written.
    EXPECT_EQ(decode(e.bytes), (std::vector<DecodedPoint>{{0, 0, true}, {100, 0, true}, {0, 100, true}}));
    EXPECT_EQ(e.bytes.size() % 2, 0u);
}

TEST(TthEncode, OtherModesWriteHintTextAndNoProgram)
{
    HintSet zones;
    zones.heights = {0, 700};
    Description hinted({{{0, 0}, {100, 0}, {0, 100}}});
    hinted.hint(0, TTH_HINT_Y_ZONE_ANCHOR, {0, 0});
    TthGlyphRecord record{};
    // Called directly, because encode() would free the hint text before it could be read.
    ASSERT_EQ(tthEncodeGlyph(zones.get(), hinted.get(), 1, &record), 0);
    ASSERT_NE(record.glyphBytes, nullptr);
    EXPECT_EQ(record.glyphBytes[12], 0);
    EXPECT_EQ(record.glyphBytes[13], 0);
    EXPECT_EQ(record.instructionLength, 0);
    ASSERT_NE(record.hintText, nullptr);
    // The text is built from its stored length, so no terminator is relied on. The first 13
    // characters are the whole first statement with its carriage return.
    EXPECT_EQ(std::string(record.hintText, record.hintTextLength).substr(0, 13), "YAnchor(0,0)\r");
    std::free(record.glyphBytes);
    std::free(record.hintText);
}

// The codec's form of the encoder: bytes only, none after a failure.
TEST(TthEncode, CodecHookHandsOverTheBytesOnly)
{
    Description square({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(tthEncodeGlyphBytes(square.get(), nullptr, 0, &bytes, &length), 0);
    EXPECT_EQ(length, 22u);
    std::free(bytes);
    Description bad({{{0, 0}, {40000, 0}, {0, 100}}});
    // A non-null marker that is never dereferenced or freed. Together with the length of 22 left
    // from the first call, it shows that the failing call itself resets both outputs.
    bytes = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(tthEncodeGlyphBytes(bad.get(), nullptr, 0, &bytes, &length), 7006);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0u);
}

} // namespace
