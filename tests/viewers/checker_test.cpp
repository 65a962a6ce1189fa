// The consistency checker on real fonts: the header fixes (saved, reopened
// and read by fontTools with the repaired values and nothing else changed),
// a font without 'hhea', read-only files, an unreadable 'post', win metrics
// that keep the glyphs' extent (TrueType and CFF), the name record stepper
// and its guideline checks, the beep through its hook, collections and the
// window's settings.
#include "viewers_support.h"

#include "app/QZEBSettings.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "support/MessageCapture.h"
#include "support/SfntBuilder.h"
#include "viewers/OTFChecker.h"
#include "viewers/OTFCheckerHead.h"
#include "viewers/OTFCheckerName.h"
#include "viewers/viewerSupport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Counts the beeps while it lives.
class BeepCounter
{
public:
    // Setting the hook hands back the one in place before, which is kept for the destructor. The
    // lambda holds this object's address, so a counter must stay where it was built; the tests
    // keep it as a local variable.
    BeepCounter() { former = setViewerBeepHook([this] { ++beeps; }); }
    // Puts the earlier hook back before the counter is gone; otherwise a later beep would write
    // through a dead pointer. Nested counters have to end in reverse order for the right hook to
    // return.
    ~BeepCounter() { setViewerBeepHook(std::move(former)); }
    int beeps = 0;

private:
    ViewerBeepHook former;
};

// Reads a field of the open tree by its path below "/OTF/", so it shows edits that have not been
// saved. Checks of the file on disk go through fontToolsRead instead.
int value(FontCopy& font, const char* path)
{
    return font.integer((QByteArray("/OTF/") + path).constData());
}

// Changes the open tree only; the file on disk keeps its old value until font.save() is called.
// The tests use this to plant a wrong value before pressing a button.
void setValue(FontCopy& font, const char* path, int v)
{
    QZEBff::setIntegerAt(font.file.get(), (QByteArray("/OTF/") + path).constData(), v);
}

// The raw bytes of one table of an sfnt file.
std::vector<uint8_t> tableBytes(const std::vector<uint8_t>& file, const char* tag)
{
    // The sfnt header takes 12 bytes: without them there is no table count to read and the result
    // is empty.
    if (file.size() < 12)
        return {};
    // The table count is a big-endian 16-bit number at byte 4; the shifts bind tighter than the
    // or, so 0x00 0x13 gives 19.
    const unsigned count = unsigned(file[4] << 8 | file[5]);
    // Directory records are 16 bytes each and start at byte 12, so record 0 fills bytes 12 to 27.
    // The second condition ends the loop at a record that the file does not hold completely,
    // whatever the count says.
    for (unsigned i = 0; i < count && 12 + 16 * (i + 1) <= file.size(); ++i) {
        const uint8_t* r = file.data() + 12 + 16 * i;
        // The tag in the file has four characters and no terminator, hence the explicit length. A
        // shorter tag has to be passed with its padding, as in "CFF ", or it matches nothing.
        if (std::string(reinterpret_cast<const char*>(r), 4) != tag)
            continue;
        // Within a record the tag takes bytes 0 to 3 and the checksum 4 to 7; the offset, counted
        // from the start of the file, begins at byte 8 and the length at byte 12.
        const uint32_t offset = uint32_t(r[8]) << 24 | uint32_t(r[9]) << 16 | uint32_t(r[10]) << 8 | r[11];
        const uint32_t length = uint32_t(r[12]) << 24 | uint32_t(r[13]) << 16 | uint32_t(r[14]) << 8 | r[15];
        // The sum is made in 64 bits, since a large offset plus length could wrap around in 32
        // bits and pass as inside the file.
        if (uint64_t(offset) + length <= file.size())
            return std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + length);
    }
    // A missing table and one that reaches past the end of the file both end here, so callers
    // cannot tell them from an empty table.
    return {};
}

// fontTools: every table but the listed ones reads the same in both files.
std::string sameTablesBut(const QString& original, const QString& saved, const std::string& except)
{
    // The expression runs in Python with f as the saved font. Indexing the reader gives a table's
    // raw bytes, so the comparison is byte for byte. The exceptions are pasted into a Python tuple
    // and must come as quoted tags separated by commas.
    return fontToolsRead(saved, "all(TTFont('" + original.toStdString() + "').reader[t] == f.reader[t] for t in "
                                "f.reader.keys() if t not in (" + except + "))");
}

// Finds a name record by stepping the page through its records and reading the header label, so it
// moves the page: afterwards the page stands on the match, or on the last record when the result
// is -1. Callers therefore select their record again before judging it.
int recordOf(OTFCheckerName* page, int platform, int encoding, int language, int nameID)
{
    for (int i = 0; i <= page->m_name_scroll->maximum(); ++i) {
        page->setCurrentName(i);
        const QString header = page->m_name_label->text();
        // The closing bracket is part of the pattern, so that name ID 1 does not match a record
        // with ID 16. The index in front also proves that the label has followed the step.
        if (header.startsWith(QStringLiteral("(%1) [%2;%3;%4;%5]").arg(i).arg(platform).arg(encoding).arg(language).arg(nameID)))
            return i;
    }
    return -1;
}

} // namespace

// One page serves all cases and gets its font only once, so each click has to work from the values
// now in the tree, not from those present when the page was filled.
TEST(CheckerHeader, WeightAndStyleFix)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    OTFCheckerHead page;
    page.setOTF(font.file.get(), 0);
    struct Case {
        int fsSelection, weight, macStyle, expectedWeight, expectedMacStyle;
    };
    // In fsSelection 1 is italic, 32 bold and 64 regular; in macStyle 1 is bold and 2 italic. So
    // 33 = 32 + 1 asks for weight 700 and macStyle 3, and 1 alone for 400 and 2. The values 96 =
    // 64 + 32 and 65 = 64 + 1 contradict themselves, being regular and bold or italic at once, and
    // there the fix must leave weight and macStyle alone.
    for (const Case& c : {Case{64, 500, 0, 400, 0}, Case{33, 400, 0, 700, 3}, Case{32, 700, 0, 700, 1},
                          Case{1, 700, 1, 400, 2}, Case{96, 123, 5, 123, 5}, Case{65, 300, 1, 300, 1}}) {
        SCOPED_TRACE(c.fsSelection);
        setValue(font, "OS2/Struct/fsSelection", c.fsSelection);
        setValue(font, "OS2/Struct/usWeightClass", c.weight);
        setValue(font, "head/Struct/macStyle", c.macStyle);
        page.m_wsCheckButton->click();
        EXPECT_EQ(value(font, "OS2/Struct/usWeightClass"), c.expectedWeight);
        EXPECT_EQ(value(font, "head/Struct/macStyle"), c.expectedMacStyle);
        EXPECT_EQ(page.m_usWeightClassEdit->text(), QString::number(c.expectedWeight)) << "the bound edit follows";
    }
}

TEST(CheckerHeader, MetricsAndCaretFixesAreSavedAndNothingElse)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    const QString original = font.dir.filePath("original.ttf");
    // The copy is taken before anything is saved to font.path, so it holds the untouched font that
    // the saved one is compared with at the end.
    ASSERT_TRUE(QFile::copy(font.path, original));
    OTFCheckerHead page;
    page.setOTF(font.file.get(), 0);
    setValue(font, "hhea/Struct/ascender", 800);
    setValue(font, "hhea/Struct/descender", -200);
    // The typo metrics take the 'hhea' values as they are, while each win metric is the larger of
    // the 'hhea' value and the glyph box: max(800, 2524) = 2524 above and max(200, 948) = 948
    // below.
    page.m_fmCheckButton->click();
    EXPECT_EQ(value(font, "OS2/Struct/sTypoAscender"), 800);
    EXPECT_EQ(value(font, "OS2/Struct/sTypoDescender"), -200);
    // The win metrics never cut the glyphs: DejaVu Sans reaches from -948 to 2524.
    EXPECT_EQ(value(font, "OS2/Struct/usWinAscent"), 2524);
    EXPECT_EQ(value(font, "OS2/Struct/usWinDescent"), 948);

    struct Case {
        double degrees;
        int ascender, unitsPerEm, rise, run;
    };
    // The run is the rise times the tangent of the angle: 800 * tan 12° = 170.04, so 170. An
    // upright font gets 1 and 0. At 60° the run would be 1386, more than the 1000 units per em, so
    // the run becomes 1000 and the rise 1000 / tan 60° = 577. With ascender 0 the units per em
    // serve as the rise: 2048 * tan 12° = 435.
    for (const Case& c : {Case{-12, 800, 2048, 800, 170}, Case{0, 800, 2048, 1, 0}, Case{-60, 800, 1000, 577, 1000},
                          Case{-12, 0, 2048, 2048, 435}}) {
        SCOPED_TRACE(c.degrees);
        // The angle is stored as 16.16 fixed point, so -12 degrees is -12 * 65536 = -786432.
        setValue(font, "post/Header/italicAngle", int(c.degrees * 65536));
        setValue(font, "hhea/Struct/ascender", c.ascender);
        setValue(font, "head/Struct/unitsPerEm", c.unitsPerEm);
        page.m_itCheckButton->click();
        EXPECT_EQ(value(font, "hhea/Struct/caretSlopeRise"), c.rise);
        EXPECT_EQ(value(font, "hhea/Struct/caretSlopeRun"), c.run);
    }
    // A bold font whose weight and style bits disagree.
    setValue(font, "OS2/Struct/fsSelection", 32);
    // Weight 400 and macStyle 0 contradict the bold bit just set, so the click has to bring them
    // to 700 and 1, the values read back from the saved file below.
    setValue(font, "OS2/Struct/usWeightClass", 400);
    setValue(font, "head/Struct/macStyle", 0);
    page.m_wsCheckButton->click();
    // The last case as saved: the ascender the caret fix used, the units per em.
    setValue(font, "hhea/Struct/ascender", 800);
    // The loop ended with ascender 0. Units per em must be back at the font's own 2048 before
    // saving, because the field comparison below does not list it among the changed fields of
    // 'head'.
    setValue(font, "head/Struct/unitsPerEm", 2048);
    // The angle is still -12 degrees from the last case of the loop, so the caret becomes 800 and
    // 170 again.
    page.m_itCheckButton->click();
    ASSERT_TRUE(font.save());
    // The typo metrics still come from the single press of the metrics button above; the ascenders
    // set in the loop afterwards did not touch them.
    EXPECT_EQ(fontToolsRead(font.path, "(f['OS/2'].sTypoAscender, f['OS/2'].sTypoDescender, f['OS/2'].usWinAscent, "
                                       "f['OS/2'].usWinDescent)"),
              "(800, -200, 2524, 948)");
    EXPECT_EQ(fontToolsRead(font.path, "(f['hhea'].ascent, f['hhea'].descent, f['hhea'].caretSlopeRise, "
                                       "f['hhea'].caretSlopeRun)"),
              "(800, -200, 800, 170)");
    EXPECT_EQ(fontToolsRead(font.path, "f['post'].italicAngle"), "-12.0");
    // Only the four tables edited in this test are left out of the byte comparison; their fields
    // are compared one by one further down.
    EXPECT_EQ(sameTablesBut(original, font.path, "'OS/2', 'hhea', 'post', 'head'"), "True");
    EXPECT_EQ(fontToolsRead(font.path, "(f['OS/2'].usWeightClass, f['OS/2'].fsSelection, f['head'].macStyle)"),
              "(700, 32, 1)");
    // Every other field of the four tables is as it was.
    struct Untouched {
        const char* tag;
        const char* changed;
    };
    // The changed fields carry fontTools' names, which differ from the paths used here: 'hhea' has
    // ascent and descent where the tree has ascender and descender. In 'head' the modification
    // time and the checksum adjustment are left out too, since saving may renew them.
    for (const Untouched& t :
         {Untouched{"OS/2", "'sTypoAscender', 'sTypoDescender', 'usWinAscent', 'usWinDescent', 'usWeightClass', "
                                   "'fsSelection'"},
          Untouched{"hhea", "'ascent', 'descent', 'caretSlopeRise', 'caretSlopeRun'"},
          Untouched{"head", "'macStyle', 'modified', 'checkSumAdjustment'"}, Untouched{"post", "'italicAngle'"}}) {
        SCOPED_TRACE(t.tag);
        // Nested objects such as the PANOSE record are opened with vars(), because their plain
        // text form would contain a memory address that differs between runs. Sorting makes the
        // result independent of the order in which the fields were read.
        const std::string fields = std::string("sorted((k, str(vars(v) if hasattr(v, '__dict__') else v)) for k, v "
                                               "in vars(f['") + t.tag +
                                   "']).items() if k not in (" + t.changed + "))";
        const std::string saved = fontToolsRead(font.path, fields);
        // Two empty answers would compare equal, so the reading itself is checked first.
        EXPECT_FALSE(saved.empty());
        EXPECT_EQ(saved, fontToolsRead(original, fields));
    }
    // Read again by this program from the saved file.
    auto reopened = openFontFile(font.path.toStdString());
    ASSERT_NE(reopened, nullptr);
    // The same values through this program's own reader, so the test does not rest on fontTools
    // alone.
    EXPECT_EQ(QZEBff::integerAt(reopened.get(), "/OTF/hhea/Struct/caretSlopeRun"), 170);
    EXPECT_EQ(QZEBff::integerAt(reopened.get(), "/OTF/OS2/Struct/usWinDescent"), 948);
}

TEST(CheckerHeader, WithoutHheaTheMetricsStayAndTheReasonIsSaid)
{
    const std::string dejaVu = vorna::test::fontPath("DejaVuSans.ttf");
    ASSERT_FALSE(dejaVu.empty());
    // A real 'OS/2' table gives the fix genuine metrics that it could overwrite; the other tables
    // of the built font are minimal ones.
    const std::vector<uint8_t> os2 = tableBytes(vorna::test::readFile(dejaVu), "OS/2");
    ASSERT_FALSE(os2.empty());
    QTemporaryDir dir;
    // A font opens only with an 'hhea' entry; this one is cut short, so no
    // field of it can be read.
    const QString path = dir.filePath("shorthhea.ttf");
    vorna::test::SfntBuilder builder;
    // Eight bytes: the version, the ascender 800 and the descender 0xff38, which is -200 as a
    // signed 16-bit number.
    builder.add("OS/2", os2)
        .add("hhea", vorna::test::Bytes().u32(0x00010000).u16(800).u16(0xff38))
        .add("head", vorna::test::SfntBuilder::minimalHead())
        .add("maxp", vorna::test::SfntBuilder::minimalMaxp());
    ASSERT_TRUE(vorna::test::writeFile(path.toStdString(), builder.sortTags(true).build()));
    auto file = openFontFile(path.toStdString());
    ASSERT_NE(file, nullptr);
    // The metrics before the press. They are compared afterwards, as a fix that went on with
    // unread values would replace them.
    const int typo = QZEBff::integerAt(file.get(), "/OTF/OS2/Struct/sTypoAscender");
    const int win = QZEBff::integerAt(file.get(), "/OTF/OS2/Struct/usWinDescent");
    // A start value of zero could not be told from an ascender that was overwritten with zero.
    ASSERT_NE(typo, 0);
    OTFCheckerHead page;
    page.setOTF(file.get(), 0);
    // The capture has to exist before the click to catch the warning.
    vorna::test::MessageCapture messages;
    page.m_fmCheckButton->click();
    EXPECT_EQ(QZEBff::integerAt(file.get(), "/OTF/OS2/Struct/sTypoAscender"), typo);
    EXPECT_EQ(QZEBff::integerAt(file.get(), "/OTF/OS2/Struct/usWinDescent"), win);
    EXPECT_TRUE(messages.contains("[WARNING] The 'hhea' ascender and descender cannot be read: the 'OS/2' font "
                                  "metrics are left as they are."))
        << messages.lines().join('\n').toStdString();
}

TEST(CheckerName, GuidelineChecksOfEditedStrings)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    BeepCounter beeps;
    OTFCheckerName page;
    page.setOTF(font.file.get(), 0);
    ASSERT_GT(page.m_name_scroll->maximum(), 5);
    // Platform 3, encoding 1, language 1033 is Windows, Unicode, US English; name ID 5 is the
    // version string.
    const int version = recordOf(&page, 3, 1, 1033, 5);
    ASSERT_GE(version, 0);
    struct Case {
        const char* text;
        bool passes;
    };
    // What passes starts with "Version", written in lower case, upper case or with a capital first
    // letter, followed by a space and a number with a point; more text may follow. What fails
    // breaks one part each: no space, a leading space, no point, mixed case inside the word, and
    // 123456 in front of the point.
    for (const Case& c : {Case{"Version 1.000;PS 001.000", true}, Case{"VERSION 2.5", true},
                          Case{"version 3.1 and more", true}, Case{"Version1.0", false}, Case{" Version 1.0", false},
                          Case{"Version 1", false}, Case{"VerSion 1.0", false}, Case{"Version 123456.0", false}}) {
        SCOPED_TRACE(c.text);
        page.setCurrentName(version);
        page.m_name_edit->setPlainText(c.text);
        // Judges the text now in the edit, without storing it. That is why each round can put its
        // own string there and the font still has its old one afterwards.
        page.checkCurrentName();
        EXPECT_EQ(page.checkPassed(), c.passes);
        // "Skip" is offered just where the check has failed.
        EXPECT_EQ(page.m_skip_button->isEnabled(), !c.passes);
        EXPECT_TRUE(page.m_check_label->text().endsWith(c.passes ? "This version string seems to fit the OTF guidelines."
                                                                 : "This version string does not fit the OTF guidelines."));
    }
    // Name ID 6 is the PostScript name. The stored one has to pass first, so that the failures
    // below come from the edited texts.
    const int postscript = recordOf(&page, 3, 1, 1033, 6);
    ASSERT_GE(postscript, 0);
    page.setCurrentName(postscript);
    EXPECT_TRUE(page.checkPassed()) << page.m_check_label->text().toStdString();
    EXPECT_TRUE(page.m_name_label->text().startsWith(QStringLiteral("(%1) [3;1;1033;6] ").arg(postscript)));
    struct PsCase {
        QString text;
        const char* ending;
    };
    // The string of 64 letters is one over the limit. It also differs from the Macintosh name, yet
    // the length is the reason given, so the comparison with that name has to come after the
    // checks of length and characters. An empty string counts as a character failure. "OtherName"
    // is well formed and so gets as far as the comparison.
    for (const PsCase& c : {PsCase{QString(64, 'A'), "because it's longer than 63 characters."},
                            PsCase{"Deja Vu", "because it's not restricted to the permitted character subset."},
                            PsCase{"Deja/Vu", "because it's not restricted to the permitted character subset."},
                            PsCase{"", "because it's not restricted to the permitted character subset."},
                            PsCase{"OtherName", "because it differs from the respective Macintosh PostScript name "
                                                "string \"DejaVuSans\"."}}) {
        SCOPED_TRACE(c.text.toStdString());
        page.setCurrentName(postscript);
        page.m_name_edit->setPlainText(c.text);
        page.checkCurrentName();
        EXPECT_FALSE(page.checkPassed());
        EXPECT_TRUE(page.m_check_label->text().endsWith(c.ending)) << page.m_check_label->text().toStdString();
    }
    // An edited string that fails: "Check" stores nothing and beeps.
    page.setCurrentName(version);
    const QString stored = page.m_name_edit->toPlainText();
    // The count so far is kept because earlier steps of the test may have beeped; only the
    // difference is checked.
    const int before = beeps.beeps;
    page.m_name_edit->setPlainText("v1.0");
    EXPECT_TRUE(page.m_apply_button->isEnabled());
    // The page listens to pressed, not clicked, and the signal is emitted directly in place of a
    // mouse press.
    emit page.m_check_button->pressed();
    EXPECT_EQ(page.currentName(), version);
    EXPECT_EQ(beeps.beeps, before + 1);
    page.watchFormat();
    page.setCurrentName(version);
    // Selecting the record again replaces the edit's text with the stored string, which shows
    // whether "v1.0" reached the font.
    EXPECT_EQ(page.m_name_edit->toPlainText(), stored) << "nothing was stored";

    // "Apply" stores even a failing string, then steps on.
    page.m_name_edit->setPlainText("Version 9.9");
    emit page.m_apply_button->pressed();
    // Unlike "Check" above, which stayed on the failing record, "Apply" leaves the record once it
    // has stored the text.
    EXPECT_NE(page.currentName(), version);
    ASSERT_TRUE(font.save());
    // getName takes the name ID first and then platform, encoding and language, whereas recordOf
    // has the name ID last.
    EXPECT_EQ(fontToolsRead(font.path, "f['name'].getName(5, 3, 1, 1033).toUnicode()"), "Version 9.9");
}

TEST(CheckerName, SteppingStopsAtTheFirstFailureAndWraps)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    BeepCounter beeps;
    OTFCheckerName page;
    page.setOTF(font.file.get(), 0);
    const int last = page.m_name_scroll->maximum();
    // The records that fail, found one by one.
    std::vector<int> failing;
    // Visiting each record by itself gives the expected stops without using the stepping code
    // under test.
    for (int i = 0; i <= last; ++i) {
        page.setCurrentName(i);
        if (!page.checkPassed())
            failing.push_back(i);
    }
    ASSERT_FALSE(failing.empty()) << "DejaVu Sans has records outside the guidelines";
    // The run below starts at record 0. If that one failed, stopping there would not show that the
    // page had moved at all.
    ASSERT_NE(failing.front(), 0);
    page.setCurrentName(0);
    const int before = beeps.beeps;
    emit page.m_check_button->pressed();
    EXPECT_EQ(page.currentName(), failing.front()) << "\"Check\" runs to the first failure";
    EXPECT_TRUE(page.m_skip_button->isEnabled());
    EXPECT_EQ(beeps.beeps, before + 1) << "one beep for the stop";
    // "Skip" moves on to the next failure.
    if (failing.size() > 1) {
        // Starts from the first failure, where the press above stopped; "Check" would stay there,
        // as it judges the current record first.
        emit page.m_skip_button->pressed();
        EXPECT_EQ(page.currentName(), failing[1]);
    }
    // Past the last record the first step arms the wrap, the second wraps.
    page.setCurrentName(last);
    page.checkChangeNextName();
    EXPECT_EQ(page.currentName(), last);
    EXPECT_TRUE(page.wrapArmed());
    page.checkChangeNextName();
    EXPECT_FALSE(page.wrapArmed());
    // The wrap goes to record 0, which is known to pass, and the run goes on from there to the
    // first failure.
    EXPECT_EQ(page.currentName(), failing.front());
}

TEST(CheckerName, CffFontNamesAgainstTheCffFontName)
{
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    BeepCounter beeps;
    OTFChecker checker;
    checker.setOTF(file.get(), 0);
    // The page belongs to the checker, so the pointer is good only as long as the checker lives.
    OTFCheckerName* page = checker.m_checkname;
    const int postscript = recordOf(page, 3, 1, 1033, 6);
    ASSERT_GE(postscript, 0);
    page->setCurrentName(postscript);
    // The collection has no Macintosh names.
    EXPECT_TRUE(page->m_check_label->text().endsWith("This Microsoft PostScript name string does not fit the OTF "
                                                     "guidelines because the respective Macintosh PostScript name "
                                                     "string does not exist."));
    // The Windows PostScript name doubles as the expected CFF FontName: the check of the full name
    // below has to report this same string as read from the CFF table.
    const QString fontName = page->m_name_edit->toPlainText();
    const int full = recordOf(page, 3, 1, 1033, 4);
    ASSERT_GE(full, 0);
    page->setCurrentName(full);
    EXPECT_TRUE(page->m_check_label->text().contains(
        QStringLiteral("PostScript FontName of this CFF OpenType font is \"%1\".").arg(fontName)))
        << page->m_check_label->text().toStdString();
    page->m_name_edit->setPlainText(fontName);
    page->checkCurrentName();
    EXPECT_TRUE(page->checkPassed()) << "the full name of a CFF font on Windows is the FontName";
    // The name is read from the table's Name INDEX: the glyphs of the font,
    // a 15 MB table, are not read for it.
    auto* cff = qobject_cast<QZEBffOTFTabNode*>(QZEBffOTF::tableNodeOf("CFF ", file.get(), 0));
    ASSERT_NE(cff, nullptr);
    // This has to come after the FontName was reported above: only then does the missing content
    // prove that the name was found without reading the whole table.
    EXPECT_EQ(cff->intern(), nullptr);

    // Another font of the collection: both pages follow, the name page from record 0.
    checker.m_ttc_combo->setCurrentIndex(1);
    // Qt sends activated only for a choice made by the user, so after setCurrentIndex the test has
    // to send it itself.
    emit checker.m_ttc_combo->activated(1);
    EXPECT_EQ(page->currentName(), 0);
    // The combo box counts fonts from 0 and the tree from 1, so index 1 is "/TTC/OTF2".
    EXPECT_EQ(checker.m_checkhead->m_usWeightClassEdit->text(),
              QString::number(QZEBff::integerAt(file.get(), "/TTC/OTF2/OS2/Struct/usWeightClass")));
}

// Once the glyphs are read, the font's dictionary holds the name, and an
// edit of it is what the full name is checked against.
TEST(CheckerName, EditedCffFontNameIsTheOneChecked)
{
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    // The path leads into the table's contents, unlike the plain "CFF " node asked for in the test
    // before, so the dictionary value exists and can be edited.
    auto* name = qobject_cast<QZEBffValue*>(QZEBffOTF::tableNodeOf("CFF /FontInfo/CIDFontName", file.get(), 0));
    ASSERT_NE(name, nullptr);
    // The edit is made in the tree before the checker is created and is not saved, so the page can
    // find it only in the dictionary and not in the file's Name INDEX.
    name->changeText(QStringLiteral("Vorna-Edited"));
    OTFChecker checker;
    checker.setOTF(file.get(), 0);
    OTFCheckerName* page = checker.m_checkname;
    const int full = recordOf(page, 3, 1, 1033, 4);
    ASSERT_GE(full, 0);
    page->setCurrentName(full);
    EXPECT_TRUE(page->m_check_label->text().contains(
        QStringLiteral("PostScript FontName of this CFF OpenType font is \"Vorna-Edited\".")))
        << page->m_check_label->text().toStdString();
}

TEST(CheckerWindow, FormSettingsAndScreenshot)
{
    // Drops the tab remembered from an earlier run, or the default page could not be tested.
    QZEBSettings::settings().remove("display/checker");
    {
        OTFChecker fresh;
        EXPECT_EQ(fresh.m_checker_tab->currentIndex(), 1) << "the Name page first";
        EXPECT_EQ(fresh.m_headline_label->text(), "OTF Consistency Checker");
        EXPECT_EQ(fresh.m_checker_tab->tabText(0), "Header");
        // The form's own placeholder text, which stands there as long as no font is set.
        EXPECT_EQ(fresh.m_checkname->m_check_label->text(), "checker's big blah blah blah");
        EXPECT_FALSE(fresh.m_checkname->m_apply_button->isEnabled());
        EXPECT_EQ(fresh.m_checkhead->m_fsSelectionEdit->maximumWidth(), 80);
        fresh.m_checker_tab->setCurrentIndex(0);
        // Stores the Header page as the current one. The block then ends this window, and the next
        // one has to open on tab 0 from the settings alone.
        fresh.syncSettings(true);
    }
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    OTFChecker checker;
    // Checked before a font is set, so the page comes from the settings and not from the loading
    // of a file.
    EXPECT_EQ(checker.m_checker_tab->currentIndex(), 0);
    checker.setOTF(file.get(), 0);
    EXPECT_TRUE(checker.windowTitle().endsWith("Consistency Checker - DejaVuSans.ttf"));
    // A single font needs no choice within a collection. isHidden() is asked because the window
    // has not been shown: isVisible() would be false for every child at this point.
    EXPECT_TRUE(checker.m_ttc_groupbox->isHidden());
    EXPECT_FALSE(checker.m_checkhead->m_ascenderEdit->text().isEmpty());
    const QImage header = screenshot(&checker, "checker-header.png");
    // Only a coarse test that the page has drawn something; the picture itself is not compared.
    EXPECT_GT(inkOf(header), 300);
    checker.m_checker_tab->setCurrentIndex(1);
    const QImage names = screenshot(&checker, "checker-name.png");
    EXPECT_GT(inkOf(names), 300);
    // Leaves no remembered tab behind for tests that run later.
    QZEBSettings::settings().remove("display/checker");
}

TEST(CheckerName, SubfamilyFullNameAndOtherRecords)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    BeepCounter beeps;
    OTFCheckerName page;
    page.setOTF(font.file.get(), 0);
    // Selecting the record comes first, since it reloads the edit and would overwrite the text.
    // Nothing is stored, so the calls do not influence one another.
    auto judge = [&page](int record, const QString& text) {
        page.setCurrentName(record);
        page.m_name_edit->setPlainText(text);
        page.checkCurrentName();
        return page.checkPassed();
    };
    const int subfamily = recordOf(&page, 3, 1, 1033, 2);
    ASSERT_GE(subfamily, 0);
    // DejaVu Sans has the regular settings (fsSelection 64, weight 400, width 5, upright, macStyle 0).
    EXPECT_FALSE(judge(subfamily, "Book"));
    // The settings are shown as the check used them: fsSelection 64 appears as 0x0040.
    EXPECT_TRUE(page.m_check_label->text().contains(
        "Current style/weight settings : fsSelection = 0x0040, usWeightClass = 400, usWidthClass = 5, "
        "italicAngle = 0.000, macStyle = 0x0000."))
        << page.m_check_label->text().toStdString();
    EXPECT_TRUE(page.m_check_label->text().endsWith("This Font Subfamily name does not fit the OTF guidlines."));
    EXPECT_TRUE(judge(subfamily, "Regular"));
    // Changes the weight alone, with fsSelection still 64 and macStyle 0. The verdict turns round
    // at the next check, so the page reads the style settings each time and lets the weight decide
    // between "Regular" and "Bold".
    setValue(font, "OS2/Struct/usWeightClass", 700);
    EXPECT_FALSE(judge(subfamily, "Regular"));
    EXPECT_TRUE(judge(subfamily, "Bold"));

    const int full = recordOf(&page, 3, 1, 1033, 4);
    ASSERT_GE(full, 0);
    // For this TrueType font the full name has to be family plus subfamily. The subfamily is still
    // the stored "Book", as the strings judged above were never applied, so "DejaVu Sans" fails
    // and "DejaVu Sans Book" passes.
    EXPECT_FALSE(judge(full, "DejaVu Sans"));
    EXPECT_TRUE(page.m_check_label->text().contains(
        "Font Family name (ID 1 ) is \"DejaVu Sans\", Font Subfamily name (ID 2) is \"Book\"."));
    EXPECT_TRUE(judge(full, "DejaVu Sans Book"));

    for (int nameID : {0, 1, 3, 8}) {
        SCOPED_TRACE(nameID);
        const int record = recordOf(&page, 3, 1, 1033, nameID);
        ASSERT_GE(record, 0);
        page.setCurrentName(record);
        EXPECT_TRUE(page.checkPassed());
        EXPECT_FALSE(page.m_skip_button->isEnabled());
        EXPECT_EQ(page.m_check_label->text(), "No OTF guideline information available about this name string.");
    }
    // A Unicode-platform subfamily record: the notice alone.
    const int unicodeSubfamily = recordOf(&page, 0, 3, 0, 2);
    // Not every build of the font need have this record; without it recordOf gives -1 and the part
    // is left out.
    if (unicodeSubfamily >= 0) {
        page.setCurrentName(unicodeSubfamily);
        EXPECT_TRUE(page.checkPassed());
        EXPECT_TRUE(page.m_check_label->text().startsWith("No OTF guideline information available about Font "
                                                          "Subfamily names"));
    }
}

namespace {

// The font file rebuilt with one table replaced by its first bytes, so that
// no field past them can be read.
std::vector<uint8_t> withTableCut(const std::vector<uint8_t>& file, const std::string& cut, size_t keep)
{
    // The first four bytes are passed on as they are, so a CFF font keeps its 'OTTO' signature and
    // a TrueType font its version number.
    vorna::test::SfntBuilder builder(uint32_t(file[0]) << 24 | uint32_t(file[1]) << 16 | uint32_t(file[2]) << 8 |
                                     file[3]);
    const unsigned count = unsigned(file[4] << 8 | file[5]);
    for (unsigned i = 0; i < count; ++i) {
        // The directory is read here without a check of the file size, so the function needs a
        // complete font file, not a damaged one.
        const std::string tag(reinterpret_cast<const char*>(file.data() + 12 + 16 * i), 4);
        std::vector<uint8_t> bytes = tableBytes(file, tag.c_str());
        // The smaller of both sizes is taken because resize() would otherwise fill up a short
        // table with zeros, which would then read as valid fields.
        if (tag == cut)
            bytes.resize(std::min(bytes.size(), keep));
        builder.add(tag, bytes);
    }
    // The directory goes out in tag order, as the sfnt format asks for, whatever order the tables
    // were added in.
    return builder.sortTags(true).build();
}

// Everything the checker can change, as fontTools reads it from the file.
std::string checkedValues(const QString& path)
{
    // All values come back as one text, so a single comparison before and after covers every one
    // of them.
    return fontToolsRead(path, "(f['OS/2'].usWeightClass, f['OS/2'].fsSelection, f['head'].macStyle, "
                               "f['OS/2'].sTypoAscender, f['OS/2'].sTypoDescender, f['OS/2'].usWinAscent, "
                               "f['OS/2'].usWinDescent, f['hhea'].caretSlopeRise, f['hhea'].caretSlopeRun, "
                               "[(n.nameID, n.toUnicode()) for n in f['name'].names])");
}

struct CheckerFont {
    const char* name;
    const char* kind; // for the trace
};
// One font for each kind of outline, because the checker treats CFF fonts differently in places,
// such as for the full name.
const CheckerFont kCheckerFonts[] = {{"DejaVuSans.ttf", "TrueType"}, {"LinLibertine_RI.otf", "CFF"}};

} // namespace

// A file opened read-only: none of the three "Check" buttons nor the name
// page's "Apply" changes it or marks it changed, though every fix would
// change something in it.
TEST(CheckerCases, ReadOnlyFileIsNeverChanged)
{
    for (const CheckerFont& f : kCheckerFonts) {
        SCOPED_TRACE(f.kind);
        FontCopy font(f.name);
        ASSERT_NE(font.file, nullptr);
        // Values that each fix would change, saved while the file was writable.
        setValue(font, "OS2/Struct/fsSelection", 64);
        // Weight 300 contradicts the regular bit, and the fix would make it 400. In the same way
        // the typo ascender is set away from 'hhea', and the upright caret 1 and 0 does not fit
        // the angle of -12 degrees.
        setValue(font, "OS2/Struct/usWeightClass", 300);
        setValue(font, "OS2/Struct/sTypoAscender", 739);
        setValue(font, "post/Header/italicAngle", -12 * 65536);
        setValue(font, "hhea/Struct/caretSlopeRise", 1);
        setValue(font, "hhea/Struct/caretSlopeRun", 0);
        ASSERT_TRUE(font.save());
        // Closes the writable file before the permissions change; the access of the tree is
        // settled when the file is opened again.
        font.file.reset();
        ASSERT_TRUE(QFile::setPermissions(font.path, QFile::ReadOwner));
        font.file = openFontFile(font.path.toStdString());
        ASSERT_NE(font.file, nullptr);
        // If the file could still be written, the refusals below would prove nothing, so the test
        // stops here.
        ASSERT_FALSE(font.file->access() & QZEBffNode::AccessWrite);
        const std::vector<uint8_t> bytes = vorna::test::readFile(font.path.toStdString());
        const std::string before = checkedValues(font.path);
        ASSERT_FALSE(before.empty());

        OTFChecker checker;
        checker.setOTF(font.file.get(), 0);
        OTFCheckerHead* head = checker.m_checkhead;
        // First line of defence: the buttons cannot be pressed at all.
        for (QPushButton* button : {head->m_wsCheckButton, head->m_fmCheckButton, head->m_itCheckButton})
            EXPECT_FALSE(button->isEnabled());
        vorna::test::MessageCapture messages;
        // The slots themselves refuse too, whoever calls them.
        head->checkWS();
        head->checkFM();
        head->checkIT();
        EXPECT_TRUE(head->changesLabel()->text().endsWith("The file is opened read-only: nothing is changed."))
            << head->changesLabel()->text().toStdString();
        // The tree in memory has to be unchanged as well, not only the file, or the window would
        // show values that can never be saved.
        EXPECT_EQ(value(font, "OS2/Struct/usWeightClass"), 300);
        EXPECT_EQ(value(font, "OS2/Struct/sTypoAscender"), 739);
        EXPECT_EQ(value(font, "hhea/Struct/caretSlopeRun"), 0);

        OTFCheckerName* names = checker.m_checkname;
        const int version = recordOf(names, 3, 1, 1033, 5);
        ASSERT_GE(version, 0);
        names->setCurrentName(version);
        EXPECT_TRUE(names->m_name_edit->isReadOnly());
        // A read-only QTextEdit stops typing but not setPlainText, so the text does get into the
        // edit and the code behind it has to refuse.
        names->m_name_edit->setPlainText("Version 9.9");
        EXPECT_FALSE(names->m_apply_button->isEnabled());
        names->changeCheckNextName();
        EXPECT_TRUE(messages.contains("[NOTE] The file is opened read-only: the edited name string is not stored."))
            << messages.lines().join('\n').toStdString();
        names->setCurrentName(version);
        // Selecting the record again brings back the stored string, which must not be the typed
        // one.
        EXPECT_NE(names->m_name_edit->toPlainText(), "Version 9.9");

        // With this flag set the program would treat the file as having unsaved edits.
        EXPECT_FALSE(font.file->changedFlag);
        EXPECT_EQ(vorna::test::readFile(font.path.toStdString()), bytes);
        EXPECT_EQ(checkedValues(font.path), before);
    }
}

// An unreadable 'post' table: the caret slope fix has no angle to derive
// from, so an italic font keeps its slanted caret and the page says why.
TEST(CheckerCases, UnreadablePostLeavesTheCaretAndSaysWhy)
{
    for (const char* name : {"DejaVuSans-Oblique.ttf", "LinLibertine_RI.otf"}) {
        SCOPED_TRACE(name);
        const std::string installed = vorna::test::fontPath(name);
        ASSERT_FALSE(installed.empty());
        QTemporaryDir dir;
        // The suffix is kept so that the cut file has the same kind of name as the installed font.
        const QString path = dir.filePath("shortpost." + QFileInfo(QString::fromLatin1(name)).suffix());
        // Version and half the italic angle: the header is cut inside its second field.
        ASSERT_TRUE(vorna::test::writeFile(path.toStdString(),
                                           withTableCut(vorna::test::readFile(installed), "post", 6)));
        auto file = openFontFile(path.toStdString());
        ASSERT_NE(file, nullptr);
        const int rise = QZEBff::integerAt(file.get(), "/OTF/hhea/Struct/caretSlopeRise");
        const int run = QZEBff::integerAt(file.get(), "/OTF/hhea/Struct/caretSlopeRun");
        // An angle wrongly taken as 0 would give the upright caret 1 and 0. Only a slanted caret
        // shows that the fix really held back.
        ASSERT_NE(run, 0) << "an italic font";
        OTFCheckerHead page;
        page.setOTF(file.get(), 0);
        vorna::test::MessageCapture messages;
        page.m_itCheckButton->click();
        EXPECT_EQ(QZEBff::integerAt(file.get(), "/OTF/hhea/Struct/caretSlopeRise"), rise);
        EXPECT_EQ(QZEBff::integerAt(file.get(), "/OTF/hhea/Struct/caretSlopeRun"), run);
        EXPECT_FALSE(file->changedFlag);
        const char* why = "The 'post' italic angle cannot be read: the 'hhea' caret slope is left as it is.";
        // The same sentence goes to the message log with a level in front and to the page's label
        // without it.
        EXPECT_TRUE(messages.contains(QStringLiteral("[WARNING] ") + why)) << messages.lines().join('\n').toStdString();
        EXPECT_TRUE(page.changesLabel()->text().endsWith(why));
    }
}

// Fonts whose 'hhea' descender (and ascender) lie inside the glyphs' extent:
// the win metrics reach the 'head' box, the typo metrics follow 'hhea', and
// the page lists what changed.
TEST(CheckerCases, WinMetricsKeepTheFontsExtent)
{
    struct Case {
        const char* name;
        int ascender, descender, yMax, yMin;
        const char* changed;
    };
    // For DejaVu Sans the glyph box wins on both sides: max(1901, 2524) = 2524 and max(483, 948) =
    // 948. In Linux Libertine the ascender 894 is already above yMax 893, so the upper value
    // stays, and only the descent moves from 246 to 312.
    for (const Case& c : {Case{"DejaVuSans.ttf", 1901, -483, 2524, -948,
                               "'OS/2' table : sTypoAscender 1556 -> 1901\n"
                               "'OS/2' table : sTypoDescender -492 -> -483\n"
                               "'OS/2' table : usWinAscent 1901 -> 2524\n"
                               "'OS/2' table : usWinDescent 483 -> 948"},
                          Case{"LinLibertine_RI.otf", 894, -246, 893, -312,
                               "'OS/2' table : usWinDescent 246 -> 312"}}) {
        SCOPED_TRACE(c.name);
        FontCopy font(c.name);
        ASSERT_NE(font.file, nullptr);
        // The expected texts hold the numbers of particular font files. If another edition is
        // installed, the test stops here with a clear reason.
        ASSERT_EQ(value(font, "hhea/Struct/descender"), c.descender);
        ASSERT_EQ(value(font, "head/Struct/yMin"), c.yMin);
        OTFCheckerHead page;
        page.setOTF(font.file.get(), 0);
        page.m_fmCheckButton->click();
        // The whole label is compared, so one change too many fails as well as one missing.
        EXPECT_EQ(page.changesLabel()->text().toStdString(), std::string("Font Metrics changed:\n") + c.changed);
        ASSERT_TRUE(font.save());
        // The expected numbers are worked out here from the 'hhea' values and the box, apart from
        // the listed texts. The descenders are negative, while the win descent is counted
        // downwards as a positive number, hence the changed signs.
        EXPECT_EQ(fontToolsRead(font.path, "(f['OS/2'].sTypoAscender, f['OS/2'].sTypoDescender, "
                                           "f['OS/2'].usWinAscent, f['OS/2'].usWinDescent)"),
                  "(" + std::to_string(c.ascender) + ", " + std::to_string(c.descender) + ", " +
                      std::to_string(std::max(c.ascender, c.yMax)) + ", " + std::to_string(std::max(-c.descender, -c.yMin)) +
                      ")");
        // A second press finds nothing left to change.
        page.m_fmCheckButton->click();
        // The fix has to settle after one press: its own results, fed back in, must give the same
        // values.
        EXPECT_EQ(page.changesLabel()->text(), "Font Metrics: nothing changed.");
    }
}
