/*
 * Checks the validator that turns typed values into text and back for one value type, display mode
 * and length. Most tests are tables: a row names a type and an input, a fresh validator is built
 * for it, and the loop compares its answers. Integers travel as 32-bit patterns, so large unsigned
 * values show up as negative ints in the tables. The display mode decides both how a value is
 * written and how bare digits are read, and the global QZEBff::numberBase overrides it, which is
 * why the fixture resets it around each test.
 */
#include "datatree/QZEBff.h"
#include "datatree/QZEBffValidator.h"

#include <gtest/gtest.h>

#include <QString>

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the namespace QString
// lives in, also when Qt is built inside one of its own. Failed comparisons then print readable
// text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using V = QZEBffValidator;

// Every test starts and ends with each value's own display mode.
class ValidatorTest : public ::testing::Test {
protected:
    // numberBase is static and shared by all validators, so a value left by one test would change
    // the texts of the next.
    void SetUp() override { QZEBff::numberBase = 0; }
    void TearDown() override { QZEBff::numberBase = 0; }
};

// value is the stored pattern; decimal and hex are the texts expected for it in the two modes,
// written as UTF-8.
struct FormatCase {
    int type;
    int value;
    const char* decimal;
    const char* hex;
};

TEST_F(ValidatorTest, FormatsEveryTypeInDecimalAndHexadecimal)
{
    // Only the low bits that fit the type count: 200 as Char is 200 - 256 = -56, yet its
    // hexadecimal form stays 0xc8. F2Dot14 divides by 16384, so -0x2000 is -0.5; Fixed divides by
    // 65536, so 0x00010042 is 1 + 66/65536, shown as 1.001. A date below the range displays as the
    // earliest one, while hexadecimal still shows the real 0.
    const FormatCase cases[] = {
        {V::CharPtr, 5, "5", "0x00000005"},
        {V::Char, -1, "-1", "0xff"},
        {V::Char, 200, "-56", "0xc8"},
        {V::Char1, 65, "'A'", "0x41"},
        {V::Char1, 10, "10", "0x0a"},
        {V::Char1, 0x80, "-128", "0x80"},        // 128..159 are control characters
        {V::Char1, 0xe9, "'\xc3\xa9'", "0xe9"},    // Latin-1 e acute is printable
        {V::Byte, 255, "255", "0xff"},
        {V::Short, -1, "-1", "0xffff"},
        {V::Char2, 0x4142, "'AB'", "0x4142"},
        {V::Char2, 0x0142, "322", "0x0142"},
        {V::FWord, -300, "-300", "0xfed4"},
        {V::F2Dot14, 0x4000, "1.000000", "0x4000"},
        {V::F2Dot14, -0x2000, "-0.500000", "0xe000"},
        {V::UShort, -1, "65535", "0xffff"},
        {V::UFWord, 1000, "1000", "0x03e8"},
        {V::UInt24, 0x123456, "1193046", "0x123456"},
        {V::Long, -2, "-2", "0xfffffffe"},
        {V::Char4, 0x636d6170, "'cmap'", "0x636d6170"},
        {V::Char4, 0xabcd, "43981", "0x0000abcd"},
        {V::Fixed, 0x00018000, "1.500", "0x00018000"},
        {V::Fixed, 0x00010042, "1.001", "0x00010042"},
        {V::Fixed, -0x8000, "-0.500", "0xffff8000"},
        {V::LongDateTime, 2082844800, "1970-Jan-01 00:00:00", "0x7c25b080"},
        {V::LongDateTime, 0, "1970-Jan-01 00:00:00", "0x00000000"}, // before 1970
        {V::LongDateTime, int(2082844800u + 86400u + 3661u), "1970-Jan-02 01:01:01", "0x7c27104d"},
        {V::ULong, -1, "4294967295", "0xffffffff"},
        {V::Float, -7, "-7", "0xfffffff9"},
        {V::Double, 12, "12", "0x0000000c"},
    };
    // Both validators get the same value and differ only in mode, so a row fails on formatting
    // alone.
    for (const FormatCase& c : cases) {
        V dec(nullptr, c.type, V::Decimal, 4);
        V hex(nullptr, c.type, V::Hexadecimal, 4);
        EXPECT_EQ(dec.integerToText(c.value), QString::fromUtf8(c.decimal)) << "type " << c.type;
        EXPECT_EQ(hex.integerToText(c.value), QString::fromUtf8(c.hex)) << "type " << c.type;
    }
    // Reals are shown with three decimals, so 0.1234 loses its last digit in the text.
    V real(nullptr, V::Float, V::Decimal, 4);
    EXPECT_EQ(real.realToText(0.1234), "0.123");
    EXPECT_EQ(real.realToText(-2.0), "-2.000");
}

TEST_F(ValidatorTest, GlobalNumberBaseOverridesTheOwnMode)
{
    // numberBase 2 forces hexadecimal, 1 forces decimal and 0 returns to each validator's own
    // mode. The same validators are used throughout, so the setting has to be looked up on every
    // call and not kept from construction.
    V dec(nullptr, V::Short, V::Decimal, 4);
    V hex(nullptr, V::Short, V::Hexadecimal, 4);
    QZEBff::numberBase = 2;
    EXPECT_EQ(dec.integerToText(-1), "0xffff");
    EXPECT_TRUE(dec.isHexDisplay());
    EXPECT_EQ(dec.textToInteger("10"), 16) << "what is shown in hexadecimal is read so";
    QZEBff::numberBase = 1;
    EXPECT_EQ(hex.integerToText(-1), "-1");
    EXPECT_FALSE(hex.isHexDisplay());
    EXPECT_EQ(hex.textToInteger("10"), 10);
    QZEBff::numberBase = 0;
    EXPECT_EQ(hex.integerToText(-1), "0xffff");
    EXPECT_EQ(dec.integerToText(-1), "-1");
}

// state and ok are separate verdicts: 300 for a Char1 converts without trouble, so ok is true, but
// it is out of range and therefore only Intermediate. value counts only when ok is true.
struct ParseCase {
    int type;
    int mode;
    const char* text;
    QValidator::State state;
    bool ok;
    int value;
};

TEST_F(ValidatorTest, ReadsTextsBackAndJudgesThem)
{
    const auto A = QValidator::Acceptable, I = QValidator::Intermediate, N = QValidator::Invalid;
    const int D = V::Decimal, H = V::Hexadecimal;
    // Bare digits depend on type and mode. "10000" in a hexadecimal UShort is 0x10000 and too
    // large, and "1" in a decimal Fixed is 1.0, hence 0x10000. Rounding adds a half and goes down,
    // so 1.5 gives 2 and -1.5 gives -1. For F2Dot14, 2 * 16384 = 32768 does not fit in 16 signed
    // bits and is clamped to 0x7fff. Signed types also accept the unsigned spelling of their
    // pattern, so 255 is -1 for a Char.
    const ParseCase cases[] = {
        // Characters in quotes, numbers without.
        {V::Char1, D, "'A'", A, true, 65},
        {V::Char1, D, "65", A, true, 65},
        {V::Char1, D, "200", A, true, -56},            // 8-bit pattern
        {V::Char1, D, "300", I, true, 300},            // out of range
        {V::Char1, H, "", I, false, 0},                // a number is expected
        {V::Char1, D, "", A, true, 0},
        {V::Char2, D, "'AB'", A, true, 0x4142},
        {V::Char2, D, "'A'", A, true, 0x4120},         // blank padded
        {V::Char4, D, "abcd", A, true, 0xabcd},        // hexadecimal digits are a number
        {V::Char4, D, "'abcd'", A, true, 0x61626364},
        {V::Char4, D, "cmap", A, true, 0x636d6170},
        {V::Char4, D, "'abcde'", I, true, 0x61626364}, // five characters
        // Signed and unsigned integers.
        {V::Char, D, "255", A, true, -1},
        {V::Char, D, "-129", I, true, -129},
        {V::Byte, D, "0X1F", A, true, 31},
        {V::Byte, D, "0x1ff", I, true, 0x1ff},
        {V::Short, D, "65535", A, true, -1},
        {V::Short, D, "0xffff", A, true, -1},
        {V::Short, D, "70000", I, true, 70000},
        {V::Short, D, "1.5", A, true, 2},              // rounded half upwards
        {V::Short, D, "-1.5", A, true, -1},
        {V::Short, D, "0x", I, false, 0},
        {V::Short, D, "0xg", N, false, 0},
        {V::Short, D, "-", I, false, 0},
        {V::Short, D, "1e3", A, true, 0x1e3},          // hexadecimal digits before reals
        {V::UShort, D, "+12", A, true, 12},
        {V::UShort, D, "-12", N, false, 0},            // no minus for unsigned types
        {V::UShort, D, "70000", I, true, 70000},
        {V::UInt24, D, "16777215", A, true, 16777215},
        {V::UInt24, D, "16777216", I, true, 16777216},
        {V::Long, D, "4294967295", A, true, -1},
        {V::Long, D, "-2147483648", A, true, INT32_MIN},
        {V::Long, D, "1.5e300", N, false, 0},          // no 32-bit value
        {V::ULong, D, "4294967295", A, true, -1},
        {V::ULong, D, "5000000000", I, false, 0},
        // Fixed point: decimal numbers are values, hexadecimal digits patterns.
        {V::Fixed, D, "1.5", A, true, 0x18000},
        {V::Fixed, D, "0x00018000", A, true, 0x18000},
        {V::Fixed, D, "1", A, true, 0x10000},
        {V::Fixed, D, "-0.5", A, true, -0x8000},
        {V::F2Dot14, D, "1", A, true, 0x4000},
        {V::F2Dot14, D, "0x4000", A, true, 0x4000},
        {V::F2Dot14, D, "2", A, true, 0x7fff},         // clamped
        {V::F2Dot14, D, "-1", A, true, -0x4000},
        {V::F2Dot14, D, "0.5", A, true, 0x2000},
        // A field that shows hexadecimal reads hexadecimal, prefix or not.
        {V::UShort, H, "0628", A, true, 0x628},
        {V::UShort, H, "0x0628", A, true, 0x628},
        {V::UShort, H, "41", A, true, 0x41},
        {V::ULong, H, "20000", A, true, 0x20000},
        {V::UShort, H, "10000", I, true, 0x10000},      // out of range, not 10000
        {V::Short, H, "-12", A, true, -0x12},
        {V::Fixed, H, "1.5", A, true, 0x18000},        // a real is still a value
        {V::Fixed, H, "18000", A, true, 0x18000},
        // Reals (no integer: textToInteger fails for them).
        {V::Float, D, "1e3", A, false, 0},
        {V::Float, D, "1.", A, false, 0},
        {V::Float, D, ".", I, false, 0},
        {V::Float, D, "-", I, false, 0},
        {V::Float, D, "x1", N, false, 0},
        {V::Double, D, "-2.25", A, false, 0},
        // Dates.
        {V::LongDateTime, D, "2082844800", A, true, 2082844800},
        {V::LongDateTime, D, "1970-Jan-02 00:00:00", A, true, int(2082844800u + 86400u)},
        {V::LongDateTime, D, "1969-Dec-31 23:59:59", A, false, 0}, // before the range
        {V::LongDateTime, D, "2040-Feb-06 06:28:14", A, true, int(4294967294u)},
        {V::LongDateTime, D, "2040-Feb-06 06:28:15", A, false, 0},
        {V::LongDateTime, D, "1970-Foo-01 00:00:00", I, false, 0},
        {V::LongDateTime, D, "4294967295", I, true, -1},           // the failure value
        // Free strings take anything.
        {V::CharPtr, D, "any text", A, false, 0},
        {V::CharArray, D, "'abcd'", A, false, 0},
        {V::CharArray, D, "'abcde'", I, false, 0},
    };
    for (const ParseCase& c : cases) {
        V v(nullptr, c.type, c.mode, 4);
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(v.validate(text, pos), c.state) << "type " << c.type << " text " << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.text)); // validate never edits
        // ok starts as the opposite of what is expected, so a conversion that never writes to it
        // fails the row.
        bool ok = !c.ok;
        const int value = v.textToInteger(text, &ok);
        EXPECT_EQ(ok, c.ok) << "type " << c.type << " text " << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << "type " << c.type << " text " << c.text;
        }
    }
}

TEST_F(ValidatorTest, RealsAndBytes)
{
    // A Float text is rounded to single precision, so "0.1" gives the nearest float widened to
    // double, which differs from the double 0.1 that a Double returns.
    V f(nullptr, V::Float, V::Decimal, 4);
    V d(nullptr, V::Double, V::Decimal, 4);
    bool ok = false;
    EXPECT_DOUBLE_EQ(f.textToReal("1e3", &ok), 1000.0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(f.textToReal("0.1"), double(0.1f)); // single precision
    EXPECT_EQ(d.textToReal("0.1"), 0.1);
    // ok is still true from the call above, so the check proves that the refusal really sets it to
    // false.
    V s(nullptr, V::Short, V::Decimal, 4);
    EXPECT_EQ(s.textToReal("1.5", &ok), 0.0);     // only for reals
    EXPECT_FALSE(ok);

    // Quotes are stripped where present and need not be paired, and reading does not pad. Writing
    // does the opposite: it fills with blanks or cuts to the length of 4, so "ab" comes back as
    // 'ab  '.
    V chars(nullptr, V::CharArray, V::Decimal, 4);
    EXPECT_EQ(chars.textToBytes("'ab'"), QByteArray("ab"));
    EXPECT_EQ(chars.textToBytes("ab'"), QByteArray("ab"));
    EXPECT_EQ(chars.textToBytes("'"), QByteArray());
    EXPECT_EQ(chars.bytesToText("ab"), "'ab  '");
    EXPECT_EQ(chars.bytesToText("abcdef"), "'abcd'");
    // The two missing characters are filled with blanks before the number is formed: 61 62 20 20.
    V tag(nullptr, V::Char4, V::Hexadecimal, 4);
    EXPECT_EQ(tag.bytesToText("ab"), "0x61622020"); // a number in hexadecimal display
    V tagDec(nullptr, V::Char4, V::Decimal, 4);
    EXPECT_EQ(tagDec.bytesToText("ab"), "'ab  '");
}

TEST_F(ValidatorTest, RangesAndSignedness)
{
    struct Case {
        int type;
        int min;
        int max;
        bool isSigned;
    };
    // Bounds are int patterns too. ULong runs from 0 to -1, meaning 4294967295, and the upper date
    // bound is negative as an int, so unsigned types have to be compared as unsigned. A signed
    // comparison would find these ranges empty.
    const Case cases[] = {
        {V::CharPtr, INT32_MIN, INT32_MAX, false}, {V::CharArray, INT32_MIN, INT32_MAX, false},
        {V::Char, -128, 127, true},                {V::Char1, -128, 127, true},
        {V::Byte, 0, 255, false},                  {V::Short, -32768, 32767, true},
        {V::Char2, -32768, 32767, true},           {V::FWord, -32768, 32767, true},
        {V::F2Dot14, -32768, 32767, true},         {V::UShort, 0, 65535, false},
        {V::UFWord, 0, 65535, false},              {V::UInt24, 0, 16777215, false},
        {V::Long, INT32_MIN, INT32_MAX, true},     {V::Char4, INT32_MIN, INT32_MAX, true},
        {V::Fixed, INT32_MIN, INT32_MAX, true},    {V::LongDateTime, 2082844800, int(4294967294u), false},
        {V::ULong, 0, -1, false},                  {V::Float, INT32_MIN, INT32_MAX, false},
        {V::Double, INT32_MIN, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        V v(nullptr, c.type, V::Decimal, 4);
        // Both start at 1, which is no expected bound in the table, so a range call that leaves
        // either untouched is noticed.
        int min = 1, max = 1;
        v.range(&min, &max);
        EXPECT_EQ(min, c.min) << c.type;
        EXPECT_EQ(max, c.max) << c.type;
        EXPECT_EQ(v.isSigned(), c.isSigned) << c.type;
        // The lower bound must lie inside its own range, except for strings and reals, whose type
        // numbers are exempted here and tested below.
        EXPECT_TRUE(v.inRange(c.min) || c.type <= 2 || c.type >= 18) << c.type;
    }
    // Strings and reals have no integer inside their range.
    for (int type : {1, 2, 18, 19})
        for (int value : {0, 1, -1, INT32_MIN, INT32_MAX})
            EXPECT_FALSE(V(nullptr, type, V::Decimal, 4).inRange(value));
    // -1 is 4294967295, one above the highest date, and 2082844799 is one below the lowest.
    V ldt(nullptr, V::LongDateTime, V::Decimal, 4);
    EXPECT_FALSE(ldt.inRange(-1));
    EXPECT_FALSE(ldt.inRange(2082844799));
    V byte(nullptr, V::Byte, V::Decimal, 4);
    EXPECT_FALSE(byte.inRange(-1));
    // Char2 always holds two characters and ignores the length of 9 it is given; CharArray takes
    // its length from the constructor.
    EXPECT_EQ(V(nullptr, V::Char2, 1, 9).characterLength(), 2u);
    EXPECT_EQ(V(nullptr, V::CharArray, 1, 9).characterLength(), 9u);
}

TEST_F(ValidatorTest, FixupRepairsTyping)
{
    struct Case {
        int type;
        const char* before;
        const char* after;
    };
    // fixup drops characters that cannot belong to the type and keeps the rest in order, so "-1x2"
    // becomes -12 and an unsigned type loses its minus. Strings are quoted and cut to length but
    // not padded. Text it cannot repair, such as a bad date, stays as typed.
    const Case cases[] = {
        {V::UShort, "0x12zz", "0x12"},
        {V::Short, "-1x2", "-12"},
        {V::UShort, "-12", "12"},
        {V::Float, "-1.5x", "-1.5"},
        {V::Char4, "'abcdef'", "'abcd'"},
        {V::Char4, "xyz", "'xyz'"},
        {V::LongDateTime, "1970-Jan-02 00:00:00", "1970-Jan-02 00:00:00"},
        {V::LongDateTime, "not a date", "not a date"},
        {V::CharPtr, "free <text>", "free <text>"},
    };
    for (const Case& c : cases) {
        V v(nullptr, c.type, V::Decimal, 4);
        QString text = QString::fromLatin1(c.before);
        v.fixup(text);
        EXPECT_EQ(text, QString::fromLatin1(c.after)) << c.before;
    }
}

TEST_F(ValidatorTest, ChangedFlagFollowsRealChanges)
{
    // Setting a property to the value it already has must not raise the flag. The flag is cleared
    // between the real changes so that mode, length and type each have to raise it on their own.
    V v(nullptr, V::Short, V::Decimal, 4);
    EXPECT_FALSE(v.isChanged());
    v.setType(V::Short);
    v.setMode(V::Decimal);
    v.setLength(4);
    EXPECT_FALSE(v.isChanged());
    v.setMode(V::Hexadecimal);
    EXPECT_TRUE(v.isChanged());
    v.setChanged(false);
    v.setLength(8);
    EXPECT_TRUE(v.isChanged());
    v.setChanged(false);
    v.setType(V::Long);
    EXPECT_TRUE(v.isChanged());
}

} // namespace
