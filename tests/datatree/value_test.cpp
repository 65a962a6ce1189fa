/*
 * Exercises value nodes hanging below a structure in a file node: how they store a value, show it,
 * take edits and report them. A value keeps its exact content apart from its text, so changes of
 * type or display base only redraw it. An edit is parsed by type and either stored or refused with
 * one message that names the node path, and the fixture collects these messages for comparison.
 * The change calls also mark the value, its structure and the file as changed and make the file
 * emit a signal, but only if the shown text differs.
 */
#include "datatree/treeMessage.h"
#include "node_fixtures.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValue.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <QTextStream>

#include <cstring>
#include <memory>

// Lets GoogleTest print a QString as quoted text; it is looked up in the namespace of QString.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using V = QZEBffValidator;

// A file node with one structure "Struct"; every message is collected.
class ValueTest : public ::testing::Test {
protected:
    // The display base is reset before any node is built, because it affects the texts. The file
    // comes before the structure, which takes it as its parent.
    void SetUp() override
    {
        QZEBff::numberBase = 0;
        file = std::make_unique<QZEBffFile>(QStringLiteral("/nonexistent/dir/font.otf"), 3);
        record = new QZEBffStruct(file.get(), "Struct", 0);
    }
    void TearDown() override
    {
        QZEBff::numberBase = 0;
    }

    // The node is called "v" below "Struct", which gives the path /Struct/v that the expected
    // messages spell out.
    QZEBffValue* integerValue(int type, int value, bool hex = false)
    {
        return new QZEBffValue(record, type, value, hex, "v", 0);
    }

    std::unique_ptr<QZEBffFile> file;
    QZEBffStruct* record = nullptr;
    MessageLog messageLog;
    // An alias for the log's own list, so messages.clear() empties the log itself. Members are
    // initialised in declaration order, so messageLog has to stand above it.
    QStringList& messages = messageLog.lines;
};

TEST_F(ValueTest, ConstructorsStoreTheirValueInAllForms)
{
    // For an integer, bytes() returns the displayed text and not the raw number, and real() stays
    // 0.
    QZEBffValue* i = new QZEBffValue(record, V::UShort, 0x1234, true, "i", 0);
    EXPECT_EQ(i->valueType(), V::UShort);
    EXPECT_TRUE(i->isHex());
    EXPECT_EQ(i->text(), "0x1234");
    EXPECT_STREQ(i->bytes(), "0x1234");
    EXPECT_EQ(i->integer(), 0x1234);
    EXPECT_EQ(i->real(), 0.0);

    QZEBffValue* r = new QZEBffValue(record, V::Float, 0.1234, "r", 0);
    EXPECT_EQ(r->text(), "0.123");
    EXPECT_EQ(r->real(), 0.1234); // the value, not its display
    EXPECT_EQ(r->integer(), 0);

    // The zero byte splits the two views: bytes() keeps all five bytes, while text() stops at the
    // zero and fills up with three blanks. memcmp is needed because a string comparison would stop
    // there as well.
    const char raw[] = {'a', 'b', '\0', 'c', 'd'};
    QZEBffValue* b = new QZEBffValue(record, 5u, raw, "b", 0);
    EXPECT_EQ(b->valueType(), V::CharArray);
    EXPECT_EQ(b->valueLength(), 5);
    EXPECT_EQ(b->byteCount(), 5);
    EXPECT_EQ(std::memcmp(b->bytes(), raw, 5), 0);
    EXPECT_EQ(b->text(), "'ab   '");

    QZEBffValue* t = new QZEBffValue(record, QStringLiteral("Regular"), "t", 0);
    EXPECT_EQ(t->valueType(), V::CharPtr);
    EXPECT_EQ(t->text(), "Regular");
    EXPECT_STREQ(t->bytes(), "Regular");

    // With no data and length 0, bytes() must still return a terminated string, so callers need no
    // null check. ASSERT_NE ends the test before the pointer is read if that fails.
    QZEBffValue* empty = new QZEBffValue(record, 0u, nullptr, "e", 0);
    ASSERT_NE(empty->bytes(), nullptr);
    EXPECT_EQ(empty->bytes()[0], '\0');

    EXPECT_TRUE(QZEBffValue::isNumber(i));
    EXPECT_FALSE(QZEBffValue::isNumber(r));
    EXPECT_FALSE(QZEBffValue::isNumber(nullptr));
    EXPECT_TRUE(QZEBffValue::isReal(r));
    EXPECT_FALSE(QZEBffValue::isReal(t));
    EXPECT_TRUE(messages.isEmpty());
}

// integer is compared only for accepted texts; in refused rows the old integer is expected and the
// field is not used.
struct TextCase {
    int type;
    bool hex;
    const char* text;
    const char* shown;   // text afterwards; null: refused, the old value stays
    int integer;
    const char* message; // expected message when refused
};

TEST_F(ValueTest, SetTextParsesByTypeOrRefusesWithOneMessage)
{
    // Accepted texts are shown again in the value's own form, so 65535 in a Short comes back as -1
    // and abcd in a Char4 as 43981. Range messages follow the display mode: the hexadecimal Byte
    // reports its limits as 0x00 - 0xff.
    const TextCase cases[] = {
        {V::Short, false, "65535", "-1", -1, nullptr},
        {V::Short, false, "0xffff", "-1", -1, nullptr},
        {V::Short, false, "70000", nullptr, 0,
         "[ERROR] Node \"/Struct/v\" value 70000 out of range (-32768 - 32767)."},
        {V::UShort, false, "-1", nullptr, 0, "[ERROR] Node \"/Struct/v\" invalid integer number format \"-1\"."},
        {V::UShort, false, "70000", nullptr, 0, "[ERROR] Node \"/Struct/v\" value 70000 out of range (0 - 65535)."},
        {V::ULong, false, "3000000000", "3000000000", int(3000000000u), nullptr},
        {V::Byte, true, "0x1ff", nullptr, 0, "[ERROR] Node \"/Struct/v\" value 0x1ff out of range (0x00 - 0xff)."},
        {V::F2Dot14, false, "1", "1.000000", 0x4000, nullptr},
        {V::F2Dot14, false, "0x4000", "1.000000", 0x4000, nullptr},
        {V::Fixed, false, "1.5", "1.500", 0x18000, nullptr},
        {V::Char4, false, "'cmap'", "'cmap'", 0x636d6170, nullptr},
        {V::Char4, false, "abcd", "43981", 0xabcd, nullptr},
        {V::Char4, true, "'cmap'", "0x636d6170", 0x636d6170, nullptr},
        {V::LongDateTime, false, "1970-Jan-02 00:00:00", "1970-Jan-02 00:00:00", int(2082844800u + 86400u), nullptr},
        {V::LongDateTime, false, "1969-Dec-31 00:00:00", nullptr, 0,
         "[ERROR] Node \"/Struct/v\" invalid date/time string \"1969-Dec-31 00:00:00\"."},
        {V::Long, false, "twelve", nullptr, 0, "[ERROR] Node \"/Struct/v\" invalid integer number format \"twelve\"."},
    };
    for (const TextCase& c : cases) {
        messages.clear();
        // Each case starts from a valid value. 7 lies below the date range, so dates start at
        // their lowest value instead.
        QZEBffValue* v = integerValue(c.type, c.type == V::LongDateTime ? 2082844800 : 7, c.hex);
        const QString before = v->text();
        const int beforeInteger = v->integer();
        v->setText(QString::fromLatin1(c.text));
        if (c.shown) {
            EXPECT_EQ(v->text(), QString::fromLatin1(c.shown)) << c.text;
            EXPECT_EQ(v->integer(), c.integer) << c.text;
            EXPECT_TRUE(messages.isEmpty()) << c.text;
        } else {
            EXPECT_EQ(v->text(), before) << c.text;
            EXPECT_EQ(v->integer(), beforeInteger) << c.text;
            EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
        }
        EXPECT_EQ(v->real(), 0.0);
        // Deleted at once, so that the structure never holds two children named "v" in this test.
        delete v;
    }
}

TEST_F(ValueTest, RealsAndFixedLengthStrings)
{
    // A refused text leaves the real untouched, so it is still 1.0 after "x".
    QZEBffValue* f = new QZEBffValue(record, V::Float, 1.0, "v", 0);
    f->setText("x");
    EXPECT_EQ(messages, QStringList{"[ERROR] Node \"/Struct/v\" invalid floating point number format \"x\"."});
    EXPECT_EQ(f->real(), 1.0);
    f->setText("0.1");
    EXPECT_EQ(f->real(), double(0.1f)); // single precision from a text
    f->setReal(0.1);
    EXPECT_EQ(f->real(), 0.1);          // but not from a real

    messages.clear();
    // The new content is shorter than the length of 4: two bytes are stored, and the blanks exist
    // only in the shown text.
    QZEBffValue* s = new QZEBffValue(record, 4u, "wxyz", "s", 0);
    s->setText("'ab'");
    EXPECT_EQ(s->byteCount(), 2);
    EXPECT_STREQ(s->bytes(), "ab");
    EXPECT_EQ(s->text(), "'ab  '");
    // Length and type are set to what they already are, which must not write the padded text back
    // as four bytes.
    s->setLength(4);
    s->setType(V::CharArray);
    EXPECT_EQ(s->text(), "'ab  '");
    EXPECT_STREQ(s->bytes(), "ab");   // re-deriving keeps the two bytes
    s->setText("'abcde'");
    EXPECT_EQ(messages, QStringList{"[ERROR] Node \"/Struct/s\" string \"'abcde'\" has more than 4 characters."});
    EXPECT_STREQ(s->bytes(), "ab");
}

TEST_F(ValueTest, OutOfRangeMessagesFollowTheDisplay)
{
    // The refused number is printed at 64 bits when shown in hexadecimal, so -200 ends in ff38.
    // The limits keep the width of the type: 0x80 - 0x7f is -128 to 127.
    QZEBffValue* c = integerValue(V::Char, 1, true);
    c->setInteger(-200);
    // The value starts as a ULong and is narrowed to UShort. Its -1 is read as unsigned, so the
    // message says 4294967295.
    QZEBffValue* u = new QZEBffValue(record, V::ULong, 1, false, "u", 0);
    u->setType(V::UShort);
    u->setInteger(-1);
    EXPECT_EQ(messages, (QStringList{
                            "[ERROR] Node \"/Struct/v\" value 0xffffffffffffff38 out of range (0x80 - 0x7f).",
                            "[ERROR] Node \"/Struct/u\" value 4294967295 out of range (0 - 65535).",
                        }));
    // Both old values were valid for their types, so the refusals leave them in place.
    EXPECT_EQ(c->integer(), 1);
    EXPECT_EQ(u->integer(), 1);
}

TEST_F(ValueTest, PlaceholdersInTypedTextOrNamesStayAsTyped)
{
    // Typed text and names from font data may hold "%1", "%2": they are
    // filled in, never filled.
    QZEBffValue* s = new QZEBffValue(record, 4u, "wxyz", "s", 0);
    // Chained QString::arg calls would take the markers in an inserted text for their own and fill
    // them with the next argument.
    s->setText("'%3%2%1x'");
    QZEBffValue* odd = new QZEBffValue(record, V::Short, 1, false, "%2%3", 0);
    odd->setInteger(70000);
    EXPECT_EQ(messages, (QStringList{
                            "[ERROR] Node \"/Struct/s\" string \"'%3%2%1x'\" has more than 4 characters.",
                            "[ERROR] Node \"/Struct/%2%3\" value 70000 out of range (-32768 - 32767).",
                        }));
}

TEST_F(ValueTest, TypeChangeKeepsTheValueUntilARefusedSet)
{
    // A type change only redraws: the low eight bits of -1 read as 255 under Byte. Because the
    // stored -1 survives, going back to Short shows -1 again.
    QZEBffValue* v = integerValue(V::Short, -1);
    v->setType(V::Byte);
    EXPECT_EQ(v->text(), "255");  // shown under the new type
    EXPECT_EQ(v->integer(), -1);  // the stored value is untouched
    v->setType(V::Short);
    EXPECT_EQ(v->text(), "-1");
    // Now the stored -1 lies outside 0 to 255. Refusing 300 cannot fall back on it, so the value
    // becomes 0, unlike a refusal over a valid value, which keeps it.
    v->setType(V::Byte);
    v->setInteger(300);           // refused: the invalid stored value falls back
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(v->integer(), 0);
    EXPECT_EQ(v->text(), "0");

    // Strings and reals have no integer range: setInteger leaves them alone.
    QZEBffValue* t = new QZEBffValue(record, QStringLiteral("abc"), "t", 0);
    QZEBffValue* r = new QZEBffValue(record, V::Double, 2.5, "r", 0);
    messages.clear();
    t->setInteger(5);
    r->changeInteger(5);
    EXPECT_EQ(t->text(), "abc");
    EXPECT_EQ(r->real(), 2.5);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ValueTest, DisplayBaseChangesNeverAlterTheValue)
{
    // Switching must go through the stored pattern. For the real, reading the shown 0.123 back
    // would lose the 0.0004.
    QZEBffValue* fixed = integerValue(V::Fixed, 0x00010042);
    QZEBffValue* real = new QZEBffValue(record, V::Float, 0.1234, "r", 0);
    EXPECT_EQ(fixed->text(), "1.001");
    fixed->setHex(true);
    EXPECT_EQ(fixed->text(), "0x00010042");
    fixed->setHex(false);
    EXPECT_EQ(fixed->text(), "1.001");

    QZEBff::numberBaseChanged = true;
    // No setter is called inside the loop, so text() itself has to follow numberBase. Reals keep
    // their decimal form even when hexadecimal is forced.
    for (int base : {2, 1, 0, 2, 0}) {
        QZEBff::numberBase = base;
        EXPECT_EQ(fixed->text(), base == 2 ? "0x00010042" : "1.001");
        EXPECT_EQ(fixed->integer(), 0x00010042);
        EXPECT_EQ(real->text(), "0.123");
        EXPECT_EQ(real->real(), 0.1234);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ValueTest, ChangesAnnounceOnlyWhenTheTextChanged)
{
    QZEBffValue* v = integerValue(V::UShort, 5);
    // The spy listens on the file and not on the value, so it also proves that a change travels up
    // to the top node. qOverload picks the signal that carries a path.
    QSignalSpy spy(file.get(), qOverload<const char*>(&QZEBffFile::formatChanged));
    // The same number, the same text and a refused text all leave the display at 5, so neither
    // signal nor changed flag may appear.
    v->changeInteger(5);
    v->changeText("5");
    v->changeText("-5"); // refused
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(v->isChanged());
    EXPECT_FALSE(file->changedFlag);

    v->changeText("6");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_STREQ(file->lastChange()->nodepath(), "/Struct/v");
    EXPECT_TRUE(v->isChanged());
    EXPECT_TRUE(record->isChanged());
    EXPECT_TRUE(file->changedFlag);

    // 1.0001 still shows as 1.000, so it is stored without a signal; 2.0 alters the text and
    // brings the second one.
    QZEBffValue* r = new QZEBffValue(record, V::Double, 1.0, "r", 0);
    r->changeReal(1.0001); // shows as 1.000 as before
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(r->real(), 1.0001);
    r->changeReal(2.0);
    EXPECT_EQ(spy.count(), 2);
    // The one message comes from the refused "-5" above.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ValueTest, XmlDumpEscapesMarkup)
{
    new QZEBffValue(record, QStringLiteral("a <b> & \"c\""), "name", 0);
    QString out;
    QTextStream stream(&out);
    // The node's name becomes the element name. Only the angle brackets and the ampersand are
    // replaced, as double quotes may stand in element content.
    record->valueChild("name")->dumpXml(stream, 8, nullptr, nullptr);
    stream.flush();
    EXPECT_EQ(out, "  <name>a &lt;b&gt; &amp; \"c\"</name>\n");

    // Control characters from a font's strings cannot stand in XML 1.0.
    new QZEBffValue(record, QStringLiteral("x\x01y"), "ctl", 0);
    // The stream keeps writing to the same string, so it is emptied to compare the second element
    // alone.
    out.clear();
    record->valueChild("ctl")->dumpXml(stream, 8, nullptr, nullptr);
    stream.flush();
    // The control character is replaced by U+FFFD and not dropped, so the text keeps its length of
    // three.
    EXPECT_EQ(out, QStringLiteral("  <ctl>x\uFFFDy</ctl>\n"));
}

} // namespace
