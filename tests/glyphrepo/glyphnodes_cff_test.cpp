// The 'CFF ' table node's dictionary and encoding nodes on real and built
// fonts: what FontInfo, FDArray and Private show, what can be edited, that
// edits reach the saved font (and FreeType still loads it), and the encoding
// rows of a name-keyed font.
#include "tables/metric_fixtures.h"

#include "../cff/cff_testutil.h"
#include "cff_node_fixtures.h"
#include "datatree/QZEBffList.h"
#include "glyphrepo/QZEBffCffCIDFontInfoStruct.h"
#include "glyphrepo/QZEBffCffEncodingList.h"
#include "glyphrepo/QZEBffCffFDArray.h"
#include "glyphrepo/QZEBffCffT1FontInfoStruct.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "support/MessageCapture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H
#include FT_CID_H

#include <QFile>
#include <QPointer>

using namespace tables_test;
using cffnodes_test::CffFixture;
using vorna::test::MessageCapture;

namespace {

constexpr const char* kCjk = "NotoSansCJK-Regular.ttc";
// The trailing blank belongs to the four-character table tag and must stay in every path. The
// tests set this member of the collection, OTF1, against FreeType's face index 0, so path and
// index have to keep naming the same font.
constexpr const char* kCjkCff = "/TTC/OTF1/CFF ";

// Registers the repository nodes before the font is opened. The general table nodes are not
// registered here, so a test that needs them calls registerTableNodes itself. Callers check both
// the returned font and its file before using them.
std::unique_ptr<OpenFont> openCopy(const char* installed)
{
    registerGlyphRepositoryNodes();
    return OpenFont::copyOf(installed);
}

// Opens a font built in memory instead of an installed one, with both sets of nodes registered
// first. The kind picks the variant of the built font, such as one whose charset cannot be read.
std::unique_ptr<OpenFont> openFixture(CffFixture kind)
{
    registerTableNodes();
    registerGlyphRepositoryNodes();
    return std::make_unique<OpenFont>(cffnodes_test::nameKeyedFont(kind), "font.otf");
}

// A failed lookup is recorded but does not end the test, so the comparison in the caller still
// runs on whatever textAt returned.
QString text(QZEBffNode* file, const QByteArray& path)
{
    bool ok = false;
    const QString t = QZEBff::textAt(file, path.constData(), &ok);
    EXPECT_TRUE(ok) << path.constData();
    return t;
}

// qobject_cast gives null both for a missing node and for one that is not a value, so either case
// is reported here. The test then goes on with -99999.0, which none of the expected values equals,
// so the caller's comparison fails too.
double real(QZEBffNode* file, const QByteArray& path)
{
    auto* value = qobject_cast<QZEBffValue*>(file->findNode(path.constData()));
    EXPECT_NE(value, nullptr) << path.constData();
    return value ? value->real() : -99999.0;
}

// The check is not fatal and null is still returned. editable() accepts that null, but an edit
// chained directly onto the result needs a path that exists.
QZEBffValue* valueAt(QZEBffNode* file, const QByteArray& path)
{
    auto* value = qobject_cast<QZEBffValue*>(file->findNode(path.constData()));
    EXPECT_NE(value, nullptr) << path.constData();
    return value;
}

// Null counts as not editable. A check that expects false therefore relies on valueAt to report a
// missing node, or it would pass for a value that is not there.
bool editable(QZEBffValue* value)
{
    return value && value->access() == QZEBffNode::AccessWrite;
}

// The record belongs to the node's repository, and saving frees that repository, so the pointer
// must be fetched again after a save. Null means that the path is not a repository node, that
// nothing could be loaded, or that there is no top dictionary.
CffTopDictRecord* topOf(QZEBffNode* file, const QByteArray& cffPath)
{
    auto* node = qobject_cast<QZEBffKGLNode*>(file->findNode(cffPath.constData()));
    return node && node->loadedRepository() ? kglGetCffTopDict(node->loadedRepository()) : nullptr;
}

// FT_New_Memory_Face does not copy the font data, so the bytes are held here for as long as the
// face is open. The destructor body closes the face before the vector is destroyed.
struct Face {
    std::vector<uint8_t> bytes;
    FT_Face face = nullptr;
    // Failure is not reported from here: if the file cannot be opened or FreeType refuses the
    // data, face stays null. Each test asserts on face before it uses it.
    Face(const QString& path, long index)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QByteArray all = f.readAll();
        bytes.assign(all.begin(), all.end());
        FT_New_Memory_Face(cfftest::freetype(), bytes.data(), FT_Long(bytes.size()), index, &face);
    }
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
    // Every glyph loads unscaled.
    int failedGlyphs() const
    {
        // Needs a face that was opened. FT_LOAD_NO_SCALE lets glyphs load in font units without a
        // size being set first. Counting goes on after a failure, so a failed test shows how many
        // glyphs are damaged.
        int failed = 0;
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
            if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE) != 0)
                ++failed;
        return failed;
    }
};

// QStringList compares element by element, so these lists fix the order of the children as well as
// their names. Here Private and FontMatrix stand directly under FontInfo, since a name-keyed font
// has one Private dictionary.
const QStringList kT1Names = {
    "version", "Notice", "Copyright", "FontName", "FullName", "FamilyName", "Weight", "isFixedPitch",
    "ItalicAngle", "UnderlinePosition", "UnderlineThickness", "UniqueID", "FontBBox.left", "FontBBox.bottom",
    "FontBBox.right", "FontBBox.top", "StrokeWidth", "FSType", "PaintType", "XUID", "FontMatrix", "Private"};
// FDArray takes the place of the single Private entry: each of its rows has a FontName, a
// PaintType and a Private dictionary of its own. Registry, Ordering, Supplement and the CID counts
// appear only in this list.
const QStringList kCidNames = {
    "version", "Notice", "Copyright", "CIDFontName", "FullName", "FamilyName", "Weight", "isFixedPitch",
    "ItalicAngle", "UnderlinePosition", "UnderlineThickness", "UniqueID", "FontBBox.left", "FontBBox.bottom",
    "FontBBox.right", "FontBBox.top", "StrokeWidth", "FSType", "Registry", "Ordering", "Supplement",
    "CIDFontVersion", "CIDFontRevision", "CIDCount", "UIDBase", "XUID", "FDArray"};
// Shared by both kinds of font, because FontInfo/Private and the Private of an FDArray row must
// show the same entries.
const QStringList kPrivateNames = {"BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "BlueScale",
                                   "BlueShift", "BlueFuzz", "StdHW", "StdVW", "StemSnapH", "StemSnapV",
                                   "ForceBold", "LanguageGroup", "ExpansionFactor", "initialRandomSeed"};

} // namespace

// The strings, the italic angle and the supplement are checked against FreeType's own reading of
// the same font. The underline position, the CID count and the font dictionaries are checked
// against fixed values, so another release of the font may need new numbers.
TEST(CffNodes, CidKeyedFontInfoShowsTheTopDictionaryAsFreeTypeReadsIt)
{
    auto font = openCopy(kCjk);
    ASSERT_TRUE(font && font->file);
    QZEBffNode* file = font->file.get();
    const QByteArray info = QByteArray(kCjkCff) + "/FontInfo";
    EXPECT_TRUE(qobject_cast<QZEBffCffCIDFontInfoStruct*>(file->findNode(info.constData())));
    EXPECT_EQ(font->names(info.constData()), kCidNames);
    EXPECT_EQ(font->names(kCjkCff), QStringList({"FontInfo", "GlyphInfo"})) << "a CID-keyed font has no Encoding";

    Face face(fontOrFail(kCjk), 0);
    ASSERT_NE(face.face, nullptr);
    PS_FontInfoRec ps{};
    ASSERT_EQ(FT_Get_PS_Font_Info(face.face, &ps), 0);
    EXPECT_EQ(text(file, info + "/FullName"), QString::fromLatin1(ps.full_name));
    EXPECT_EQ(text(file, info + "/FamilyName"), QString::fromLatin1(ps.family_name));
    EXPECT_EQ(text(file, info + "/Weight"), QString::fromLatin1(ps.weight));
    EXPECT_EQ(text(file, info + "/Notice"), QString::fromLatin1(ps.notice));
    EXPECT_EQ(real(file, info + "/UnderlinePosition"), -150.0) << "as fontTools reads it";
    EXPECT_EQ(real(file, info + "/ItalicAngle"), double(ps.italic_angle));
    const char* registry = nullptr;
    const char* ordering = nullptr;
    // Starting at -1 keeps an output that was not written from passing as supplement zero.
    FT_Int supplement = -1;
    ASSERT_EQ(FT_Get_CID_Registry_Ordering_Supplement(face.face, &registry, &ordering, &supplement), 0);
    EXPECT_EQ(text(file, info + "/Registry"), QString::fromLatin1(registry));
    EXPECT_EQ(text(file, info + "/Ordering"), QString::fromLatin1(ordering));
    EXPECT_EQ(font->integer(info + "/Supplement"), supplement);
    EXPECT_EQ(text(file, info + "/CIDFontName"), QString::fromLatin1(FT_Get_Postscript_Name(face.face)));
    EXPECT_EQ(font->integer(info + "/CIDCount"), 65535);

    // The bounding box and CIDCount are shown, not edited; texts and numbers are editable.
    for (const char* name : {"FontBBox.left", "FontBBox.bottom", "FontBBox.right", "FontBBox.top", "CIDCount"})
        EXPECT_FALSE(editable(valueAt(file, info + "/" + name))) << name;
    for (const char* name : {"Notice", "CIDFontName", "Registry", "Supplement", "UIDBase", "ItalicAngle", "FSType"})
        EXPECT_TRUE(editable(valueAt(file, info + "/" + name))) << name;
    // What the font does not set reads as the reader leaves it.
    EXPECT_EQ(font->integer(info + "/UniqueID"), -1);
    EXPECT_EQ(font->integer(info + "/UIDBase"), -1);
    // An absent array is a list without rows, not a missing node, so the children of FontInfo are
    // the same whether or not the font sets it.
    auto* xuid = qobject_cast<QZEBffList*>(file->findNode((info + "/XUID").constData()));
    ASSERT_NE(xuid, nullptr);
    EXPECT_EQ(xuid->count(), 0u);

    // The font dictionaries, as fontTools lists them for this font.
    auto* fdArray = qobject_cast<QZEBffCffFDArray*>(file->findNode((info + "/FDArray").constData()));
    ASSERT_NE(fdArray, nullptr);
    EXPECT_EQ(fdArray->count(), 18u);
    // "#0" selects a row of the list, counted from zero, and the rest of the path is looked up in
    // that row. A lookup can therefore change which row is selected.
    EXPECT_EQ(text(file, info + "/FDArray#0/FontName"), "NotoSansCJKjp-Regular-Alphabetic");
    EXPECT_EQ(font->names((info + "/FDArray#0/Private").constData()), kPrivateNames);
    // Alignment zones come as pairs of bottom and top edge, here -13 to 0, 544 to 557 and 735 to
    // 747, so the number of rows must be even.
    const double blues[] = {-13, 0, 544, 557, 735, 747};
    auto* blueValues = qobject_cast<QZEBffList*>(file->findNode((info + "/FDArray#0/Private/BlueValues").constData()));
    ASSERT_NE(blueValues, nullptr);
    ASSERT_EQ(blueValues->count(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(real(file, info + "/FDArray#0/Private/BlueValues#" + QByteArray::number(i) + "/Value"), blues[i]);
    EXPECT_EQ(real(file, info + "/FDArray#0/Private/StdVW"), 85.0);
    // The float is handed over as the record holds it.
    EXPECT_EQ(real(file, info + "/FDArray#0/Private/BlueScale"), double(0.039625f));
    EXPECT_EQ(text(file, info + "/FDArray#2/FontName"), "NotoSansCJKjp-Regular-Bopomofo");
}

TEST(CffNodes, ChangingAnFDArrayRowStoresTheRowLeft)
{
    auto font = openCopy(kCjk);
    ASSERT_TRUE(font && font->file);
    QZEBffNode* file = font->file.get();
    const QByteArray fdArray = QByteArray(kCjkCff) + "/FontInfo/FDArray";
    // The name mixes letters inside and outside Latin-1: ó has a code there, while Ł and ź have
    // none. "Renamed-Łódź" is thus expected to be stored as "Renamed-?ód?".
    valueAt(file, fdArray + "#2/FontName")->changeText("Renamed-\u0141ódź");
    // This second edit is on the same row, so the row is not left and the new name stays pending
    // beside the new paint type.
    valueAt(file, fdArray + "#2/PaintType")->changeInteger(2);
    // Looks at the record behind the nodes, because that is what shows whether a pending edit has
    // been stored. Reading another row through the tree would itself cause the store.
    CffTopDictRecord* top = topOf(file, kCjkCff);
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->FDArray.array[2].FontName.ptr, "NotoSansCJKjp-Regular-Bopomofo") << "not stored yet";
    // Selecting another row writes the edited one back first; a character
    // outside Latin-1 becomes a question mark.
    EXPECT_EQ(text(file, fdArray + "#3/FontName").isEmpty(), false);
    EXPECT_EQ(QString::fromLatin1(top->FDArray.array[2].FontName.ptr), QString::fromUtf8("Renamed-?ód?"));
    EXPECT_EQ(top->FDArray.array[2].PaintType, 2);
    // Row 3 was the one being selected during the write-back. A store that used the new index
    // instead of the old one would have put the 2 here.
    EXPECT_EQ(top->FDArray.array[3].PaintType, 0);
}

TEST(CffNodes, CidKeyedEditsReachTheSavedFont)
{
    auto font = openCopy(kCjk);
    ASSERT_TRUE(font && font->file);
    QZEBffNode* file = font->file.get();
    const QByteArray info = QByteArray(kCjkCff) + "/FontInfo";
    valueAt(file, info + "/Notice")->changeText("Edited notice");
    valueAt(file, info + "/ItalicAngle")->changeReal(-12.5);
    valueAt(file, info + "/FDArray#0/Private/BlueValues#2/Value")->changeReal(550);
    valueAt(file, info + "/FDArray#0/Private/StdVW")->changeReal(90);
    // No other row is selected and no store is called after the last edit. The save has to collect
    // what the nodes still hold, down to the Private dictionary inside the selected FDArray row.
    font->save();

    auto reread = font->reopen();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(text(reread.get(), info + "/Notice"), "Edited notice");
    EXPECT_EQ(real(reread.get(), info + "/ItalicAngle"), -12.5);
    EXPECT_EQ(real(reread.get(), info + "/FDArray#0/Private/BlueValues#2/Value"), 550.0);
    // BlueValues are written as differences from the value before. With row 2 changed from 544 to
    // 550, the step to row 3 must shrink from 13 to 7 for it to stay at 557; writing the old step
    // would give 563.
    EXPECT_EQ(real(reread.get(), info + "/FDArray#0/Private/BlueValues#3/Value"), 557.0);
    EXPECT_EQ(real(reread.get(), info + "/FDArray#0/Private/StdVW"), 90.0);
    EXPECT_EQ(real(reread.get(), info + "/FDArray#0/Private/BlueScale"), double(0.039625f));
    // An entry that was not edited must come through the rewrite unchanged, so the saved file is
    // compared with the tree that wrote it.
    EXPECT_EQ(text(reread.get(), info + "/CIDFontName"), text(file, info + "/CIDFontName"));

    // The saved tree reads the table it wrote: the nodes are bound to the
    // new repository, not to the one the save freed.
    EXPECT_EQ(real(file, info + "/FDArray#0/Private/StdVW"), 90.0);
    EXPECT_EQ(text(file, info + "/Notice"), "Edited notice");

    Face face(font->path, 0);
    ASSERT_NE(face.face, nullptr);
    PS_FontInfoRec ps{};
    ASSERT_EQ(FT_Get_PS_Font_Info(face.face, &ps), 0);
    EXPECT_STREQ(ps.notice, "Edited notice");
    EXPECT_EQ(face.face->num_glyphs, 65535);
    // Dictionary values can be right while the outlines are broken. Loading every glyph also runs
    // the charstrings and the subroutines they call from their new places in the table.
    EXPECT_EQ(face.failedGlyphs(), 0);
}

TEST(CffNodes, NameKeyedFontInfoShowsValuesInOrder)
{
    auto font = openFixture(CffFixture::Custom);
    ASSERT_TRUE(font && font->file);
    QZEBffNode* file = font->file.get();
    EXPECT_EQ(font->names("/OTF/CFF "), QStringList({"FontInfo", "GlyphInfo", "Encoding"}));
    EXPECT_TRUE(qobject_cast<QZEBffCffT1FontInfoStruct*>(file->findNode("/OTF/CFF /FontInfo")));
    EXPECT_EQ(font->names("/OTF/CFF /FontInfo"), kT1Names);
    EXPECT_EQ(font->names("/OTF/CFF /FontInfo/Private"), kPrivateNames);

    EXPECT_EQ(text(file, "/OTF/CFF /FontInfo/FontName"), "Test");
    EXPECT_EQ(text(file, "/OTF/CFF /FontInfo/FullName"), "Basic Test");
    EXPECT_EQ(text(file, "/OTF/CFF /FontInfo/Notice"), "");
    EXPECT_EQ(real(file, "/OTF/CFF /FontInfo/ItalicAngle"), -12.5);
    EXPECT_EQ(font->integer("/OTF/CFF /FontInfo/FSType"), 8);
    EXPECT_EQ(font->integer("/OTF/CFF /FontInfo/UniqueID"), -1);
    EXPECT_EQ(font->integer("/OTF/CFF /FontInfo/PaintType"), 0);
    EXPECT_EQ(real(file, "/OTF/CFF /FontInfo/Private/StdHW"), -1.0);
    // 0.039625 has no exact binary form, so the float widened to double differs from the double
    // literal. The expected value has to pass through float as well, or this exact comparison
    // would fail.
    EXPECT_EQ(real(file, "/OTF/CFF /FontInfo/Private/BlueScale"), double(0.039625f));
    EXPECT_EQ(real(file, "/OTF/CFF /FontInfo/Private/ExpansionFactor"), double(0.06f));
    EXPECT_EQ(real(file, "/OTF/CFF /FontInfo/Private/BlueValues#3/Value"), 500.0);
    // The font sets neither a FontMatrix nor an XUID: lists without rows,
    // which no edit can grow.
    for (const char* name : {"/OTF/CFF /FontInfo/FontMatrix", "/OTF/CFF /FontInfo/XUID"}) {
        auto* list = qobject_cast<QZEBffList*>(file->findNode(name));
        ASSERT_NE(list, nullptr) << name;
        EXPECT_EQ(list->count(), 0u) << name;
        EXPECT_EQ(list->editFlags(), 0u) << name;
    }

    // An absent string left empty stays absent when stored; one typed in
    // is stored.
    CffTopDictRecord* top = topOf(file, "/OTF/CFF ");
    ASSERT_NE(top, nullptr);
    // Through the tree an absent string and an empty one both read as "". Only the pointer in the
    // record tells them apart.
    EXPECT_EQ(top->Notice.ptr, nullptr);
    file->findNode("/OTF/CFF /FontInfo")->store();
    EXPECT_EQ(top->Notice.ptr, nullptr);
    valueAt(file, "/OTF/CFF /FontInfo/Notice")->changeText("Notice");
    file->findNode("/OTF/CFF /FontInfo")->store();
    ASSERT_NE(top->Notice.ptr, nullptr);
    EXPECT_STREQ(top->Notice.ptr, "Notice");
}

namespace {

// The Top and Private DICT entries of a name-keyed CFF font as fontTools
// reads them, strings and numbers resolved, the locators left out.
std::string dictEntries(const QString& path)
{
    // rawDict holds just the operators the font spells out, so a default that is written
    // explicitly is listed and an implied one is not. The locators are skipped because they lead
    // to other structures, whose positions may move in a save. Sorting makes the text independent
    // of the order in the file.
    return fontTools(path, "[(k, getattr(d, k)) for d in [f['CFF '].cff.topDictIndex[0]] for k in sorted(d.rawDict) "
                           "if k not in ('charset', 'Encoding', 'CharStrings', 'Private')] + "
                           "[(k, getattr(d, k)) for d in [f['CFF '].cff.topDictIndex[0].Private] "
                           "for k in sorted(d.rawDict) if k != 'Subrs']");
}

// The advance widths the charstrings give.
std::string charstringWidths(const QString& path)
{
    // fontTools knows a charstring's width only after running it, so each one is drawn into a pen
    // that discards the outline. The pair is built so that draw comes first, and [1] then picks
    // the width.
    return fontTools(path, "[(c.draw(__import__('fontTools.pens.basePen', fromlist=['NullPen']).NullPen()), "
                           "c.width)[1] for c in [f['CFF '].cff.topDictIndex[0].CharStrings[g] "
                           "for g in f.getGlyphOrder()]]");
}

} // namespace

TEST(CffNodes, OneEditedEntryLeavesTheOthersAsTheFontSpelledThem)
{
    // Entries at their defaults that the font spells out (BlueScale,
    // ForceBold, defaultWidthX), its nominalWidthX and its missing
    // Copyright all stay as they were; only Weight changes.
    SKIP_WITHOUT_FONTTOOLS();
    auto font = openFixture(CffFixture::ExplicitDefaults);
    ASSERT_TRUE(font && font->file);
    const std::string before = dictEntries(font->path);
    const std::string widths = charstringWidths(font->path);
    // A charstring that gives a width stores it as the difference from nominalWidthX. With 550 the
    // widths 600 and 570 are stored as 50 and 20, and those would be the widths read if a save
    // dropped nominalWidthX but kept the charstrings.
    EXPECT_EQ(widths, "[0, 600, 570]");
    // These entries must be in the font beforehand, or the comparison after the save would say
    // nothing about keeping them. The assertion also guarantees that the search for Weight below
    // finds its text.
    for (const char* entry : {"('Weight', 'Regular')", "('BlueScale', 0.039625)", "('ForceBold', 0)",
                              "('defaultWidthX', 0)", "('nominalWidthX', 550)"})
        ASSERT_NE(before.find(entry), std::string::npos) << entry << " in " << before;
    ASSERT_EQ(before.find("Copyright"), std::string::npos) << before;

    valueAt(font->file.get(), "/OTF/CFF /FontInfo/Weight")->changeText("Bold");
    font->save();

    // The expected text is the old one with a single entry replaced. Comparing it whole catches
    // entries that were added, dropped or changed, not just a wrong Weight.
    std::string expected = before;
    expected.replace(expected.find("('Weight', 'Regular')"), std::strlen("('Weight', 'Regular')"),
                     "('Weight', 'Bold')");
    EXPECT_EQ(dictEntries(font->path), expected);
    // The glyphs keep their widths under the kept nominal width.
    EXPECT_EQ(charstringWidths(font->path), widths);
}

TEST(CffNodes, NameKeyedEditsReachTheSavedFont)
{
    auto font = openFixture(CffFixture::Custom);
    ASSERT_TRUE(font && font->file);
    QZEBffNode* file = font->file.get();
    valueAt(file, "/OTF/CFF /FontInfo/FullName")->changeText("Edited Test");
    valueAt(file, "/OTF/CFF /FontInfo/Weight")->changeText("Bold");
    valueAt(file, "/OTF/CFF /FontInfo/FontName")->changeText("Edited-Test");
    valueAt(file, "/OTF/CFF /FontInfo/FSType")->changeInteger(4);
    valueAt(file, "/OTF/CFF /FontInfo/Private/BlueValues#1/Value")->changeReal(3);
    valueAt(file, "/OTF/CFF /FontInfo/Private/BlueScale")->changeReal(0.1);
    valueAt(file, "/OTF/CFF /FontInfo/Private/ForceBold")->changeInteger(1);
    font->save();

    auto reread = font->reopen();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(text(reread.get(), "/OTF/CFF /FontInfo/FullName"), "Edited Test");
    EXPECT_EQ(text(reread.get(), "/OTF/CFF /FontInfo/Weight"), "Bold");
    // integerAt takes the tree to read from, so it can look at the reopened file instead of the
    // one that was edited.
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/CFF /FontInfo/FSType"), 4);
    EXPECT_EQ(real(reread.get(), "/OTF/CFF /FontInfo/Private/BlueValues#0/Value"), -15.0);
    EXPECT_EQ(real(reread.get(), "/OTF/CFF /FontInfo/Private/BlueValues#1/Value"), 3.0);
    EXPECT_EQ(real(reread.get(), "/OTF/CFF /FontInfo/Private/BlueValues#2/Value"), 485.0);
    // An edited float is stored as the nearest single-precision value.
    EXPECT_EQ(real(reread.get(), "/OTF/CFF /FontInfo/Private/BlueScale"), double(0.1f));
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/CFF /FontInfo/Private/ForceBold"), 1);
    EXPECT_EQ(real(reread.get(), "/OTF/CFF /FontInfo/Private/ExpansionFactor"), double(0.06f));
    EXPECT_EQ(real(reread.get(), "/OTF/CFF /FontInfo/ItalicAngle"), -12.5);

    Face face(font->path, 0);
    ASSERT_NE(face.face, nullptr);
    PS_FontInfoRec ps{};
    ASSERT_EQ(FT_Get_PS_Font_Info(face.face, &ps), 0);
    EXPECT_STREQ(ps.full_name, "Edited Test");
    EXPECT_STREQ(ps.weight, "Bold");
    // The name-keyed font's name lives in its font dictionary (FreeType
    // takes the PostScript name from the 'name' table instead).
    EXPECT_EQ(text(reread.get(), "/OTF/CFF /FontInfo/FontName"), "Edited-Test");
    EXPECT_EQ(face.face->num_glyphs, 3);
    EXPECT_EQ(face.failedGlyphs(), 0);
}

TEST(CffNodes, EncodingListNamesTheGlyphOfEveryCode)
{
    auto font = openFixture(CffFixture::Custom);
    ASSERT_TRUE(font && font->file);
    QZEBffNode* file = font->file.get();
    auto* encoding = qobject_cast<QZEBffCffEncodingList*>(file->findNode("/OTF/CFF /Encoding"));
    ASSERT_NE(encoding, nullptr);
    // There is one row for each possible code byte, whether or not the font maps it. Unmapped
    // codes show .notdef.
    EXPECT_EQ(encoding->count(), 256u);
    EXPECT_EQ(encoding->editFlags(), 0u);
    // The rows cover both ends of the range, the code just before the first letter, and two codes,
    // 65 and 97, that lead to the same glyph.
    const struct {
        int code;
        const char* name;
    } rows[] = {{0, ".notdef"}, {64, ".notdef"}, {65, "A"}, {66, "B"}, {97, "A"}, {255, ".notdef"}};
    for (const auto& row : rows)
        EXPECT_EQ(text(file, "/OTF/CFF /Encoding#" + QByteArray::number(row.code) + "/id"), row.name) << row.code;
    QZEBffValue* id = valueAt(file, "/OTF/CFF /Encoding#65/id");
    EXPECT_FALSE(editable(id));

    // Storing the list changes neither the repository nor the font.
    auto* node = qobject_cast<QZEBffKGLNode*>(file->findNode("/OTF/CFF "));
    ASSERT_NE(node, nullptr);
    // Puts a different name into the read-only value, so that there is something a store could
    // wrongly carry into the encoding.
    id->setText("B");
    encoding->store();
    // Glyph 1 is "A". Had the store looked up the name "B", code 65 would now lead to glyph 2.
    EXPECT_EQ(kglEncoding(node->loadedRepository())[65], 1);
    EXPECT_FALSE(node->isChanged());

    // A row shows the glyph's name at the moment it is loaded.
    kglSetGlyphName(node->loadedRepository(), 1, "Alpha", -1);
    // Code 97 also maps to glyph 1, and its row is loaded only now, after the renaming. Row 65 was
    // selected until here, so this lookup has to load a row afresh.
    EXPECT_EQ(text(file, "/OTF/CFF /Encoding#97/id"), "Alpha");
}

TEST(CffNodes, UnboundNodesHaveNoChildrenAndStoreNothing)
{
    // A repository of TrueType glyphs has no CFF top dictionary.
    registerTableNodes();
    auto font = openCopy("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    // Makes sure that the glyphs are really there, so the empty results below come from the
    // missing CFF dictionary and not from a font that failed to load.
    ASSERT_NE(font->file->findNode("/OTF/glyf/List"), nullptr);
    auto* glyf = qobject_cast<QZEBffKGLNode*>(font->file->findNode("/OTF/glyf"));
    ASSERT_TRUE(glyf && glyf->loadedRepository());
    {
        // The node is built directly on the TrueType repository, a pairing the tree itself has no
        // reason to make. Its block ends its life before the next node is created under the same
        // parent.
        QZEBffCffT1FontInfoStruct info(glyf->loadedRepository(), glyf, 0);
        EXPECT_EQ(info.intern(), nullptr);
        EXPECT_TRUE(info.childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded).isEmpty());
        // With no record bound, store has to return without touching anything. The check on the
        // parent's changed state at the end covers this call and the one on the CID structure.
        info.store();
    }
    {
        QZEBffCffCIDFontInfoStruct info(glyf->loadedRepository(), glyf, 0);
        EXPECT_EQ(info.intern(), nullptr);
        EXPECT_TRUE(info.childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded).isEmpty());
        info.store();
    }
    {
        // Here the repository itself is null, so the list must report no rows instead of the usual
        // 256.
        QZEBffCffEncodingList encoding(nullptr, glyf, 0);
        EXPECT_EQ(encoding.count(), 0u);
    }
    EXPECT_FALSE(glyf->isChanged());
}

// Listing the tables of a font names the 'CFF ' node's children from the
// top dictionary; the glyphs are read when one of them is opened.
TEST(CffNodes, ChildrenAreNamedBeforeTheGlyphsAreRead)
{
    {
        auto font = openCopy(kCjk);
        ASSERT_TRUE(font && font->file);
        auto* node = qobject_cast<QZEBffKGLNode*>(font->file->findNode(kCjkCff));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(font->names(kCjkCff), QStringList({"FontInfo", "GlyphInfo"}));
        // repository() reports what is already loaded and does not start a read, so null shows
        // that naming the children has not read the glyphs.
        EXPECT_EQ(node->repository(), nullptr);
        auto* glyphs = qobject_cast<QZEBffList*>(font->file->findNode((QByteArray(kCjkCff) + "/GlyphInfo").constData()));
        ASSERT_NE(glyphs, nullptr);
        EXPECT_EQ(glyphs->count(), 65535u) << "the CharStrings count, before the read";
        EXPECT_EQ(node->repository(), nullptr);
        // The FontInfo structure binds on first load.
        EXPECT_EQ(font->integer(QByteArray(kCjkCff) + "/FontInfo/CIDCount"), 65535);
        ASSERT_NE(node->repository(), nullptr);
        // The count given before the read and the number of glyphs actually loaded must agree, or
        // a view would hold rows that have no glyph.
        EXPECT_EQ(kglGlyphCount(node->repository()), glyphs->count());
    }

    auto font = openFixture(CffFixture::Custom);
    ASSERT_TRUE(font && font->file);
    QZEBffNode* file = font->file.get();
    auto* node = qobject_cast<QZEBffKGLNode*>(file->findNode("/OTF/CFF "));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(font->names("/OTF/CFF "), QStringList({"FontInfo", "GlyphInfo", "Encoding"}));
    auto* encoding = qobject_cast<QZEBffList*>(file->findNode("/OTF/CFF /Encoding"));
    ASSERT_NE(encoding, nullptr);
    // The row count is known without a repository, since it does not depend on the glyphs.
    EXPECT_EQ(encoding->count(), 256u);
    EXPECT_EQ(node->repository(), nullptr);
    // A GlyphInfo row binds the list.
    EXPECT_EQ(text(file, "/OTF/CFF /GlyphInfo#1/id"), "A");
    ASSERT_NE(node->repository(), nullptr);
    // The encoding list, named unbound, reads the same repository.
    EXPECT_EQ(text(file, "/OTF/CFF /Encoding#66/id"), "B");
    EXPECT_EQ(text(file, "/OTF/CFF /FontInfo/FontName"), "Test");

    // Saving frees the repository; the children are named again unbound
    // and read the saved table.
    valueAt(file, "/OTF/CFF /GlyphInfo#2/id")->changeText("Bee");
    font->save();
    EXPECT_FALSE(node->isChanged());
    EXPECT_EQ(font->names("/OTF/CFF "), QStringList({"FontInfo", "GlyphInfo", "Encoding"}));
    EXPECT_EQ(text(file, "/OTF/CFF /GlyphInfo#2/id"), "Bee");
    // Code 66 maps to glyph 2, so the renamed glyph shows up here as well. A list still bound to
    // the old repository would be reading freed data.
    EXPECT_EQ(text(file, "/OTF/CFF /Encoding#66/id"), "Bee");
    auto reread = font->reopen();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(text(reread.get(), "/OTF/CFF /Encoding#66/id"), "Bee");
}

// Loading a node again rebinds the children it has to the records and keeps
// them: a view or selection that holds one is not left with a deleted node.
// The later children of an update are the ones at stake, looked up after the
// update has kept the first ones.
TEST(CffNodes, ReloadingKeepsTheChildren)
{
    auto font = openFixture(CffFixture::Custom);
    ASSERT_TRUE(font && font->file);
    QZEBffNode* file = font->file.get();
    const char* const paths[] = {
        "/OTF/CFF /FontInfo",
        "/OTF/CFF /FontInfo/XUID",
        "/OTF/CFF /FontInfo/FontMatrix",
        "/OTF/CFF /FontInfo/Private",
        "/OTF/CFF /FontInfo/Private/OtherBlues",
        "/OTF/CFF /FontInfo/Private/StemSnapV",
        "/OTF/CFF /GlyphInfo",
        "/OTF/CFF /Encoding",
    };
    // Opening a glyph row has the table read first, so the pointers collected next belong to nodes
    // that are in use.
    EXPECT_EQ(text(file, "/OTF/CFF /GlyphInfo#1/id"), "A");
    // A QPointer turns null when its object is deleted, so a lost child can be detected without
    // touching freed memory.
    std::vector<QPointer<QZEBffNode>> before;
    for (const char* path : paths) {
        before.emplace_back(file->findNode(path));
        ASSERT_NE(before.back(), nullptr) << path;
    }
    // Goes from the outer node inwards. Each step forces one parent to update its children, and
    // together the three parents own all the nodes listed in paths.
    for (const char* parent : {"/OTF/CFF ", "/OTF/CFF /FontInfo", "/OTF/CFF /FontInfo/Private"}) {
        file->findNode(parent)->invalidateChildren();
        font->names(parent);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        // Two things are checked: the node is still alive, and the path still leads to it. A node
        // that was kept but replaced in the tree by a new one would pass only the first check.
        EXPECT_NE(before[i], nullptr) << paths[i] << " deleted";
        EXPECT_EQ(file->findNode(paths[i]), before[i].data()) << paths[i];
    }
    // The full lists are compared again, because an update that kept the old children but also
    // added new ones would show duplicates.
    EXPECT_EQ(font->names("/OTF/CFF "), QStringList({"FontInfo", "GlyphInfo", "Encoding"}));
    EXPECT_EQ(font->names("/OTF/CFF /FontInfo"), kT1Names);
    EXPECT_EQ(font->names("/OTF/CFF /FontInfo/Private"), kPrivateNames);
    EXPECT_EQ(text(file, "/OTF/CFF /FontInfo/FontName"), "Test");
    EXPECT_EQ(real(file, "/OTF/CFF /FontInfo/Private/BlueValues#3/Value"), 500.0);
}

// A top dictionary that reads over a font that does not: the children are
// named, the first one opened reports the failure once, and the node then
// lists none, as when the table is read first.
TEST(CffNodes, UnreadableTableBehindReadableTopDictionary)
{
    auto font = openFixture(CffFixture::UnreadableCharset);
    ASSERT_TRUE(font && font->file);
    QZEBffNode* file = font->file.get();
    auto* node = qobject_cast<QZEBffKGLNode*>(file->findNode("/OTF/CFF "));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(font->names("/OTF/CFF "), QStringList({"FontInfo", "GlyphInfo", "Encoding"}));
    auto* glyphs = qobject_cast<QZEBffList*>(file->findNode("/OTF/CFF /GlyphInfo"));
    ASSERT_NE(glyphs, nullptr);
    // The number of glyphs is available although the charset cannot be read, so there are rows to
    // select and the failure comes only when one is opened.
    EXPECT_EQ(glyphs->count(), 2u);

    MessageCapture messages;
    // Selecting the first row starts the read of the whole table, which fails and reports the
    // error.
    EXPECT_FALSE(glyphs->selectElement(0));
    EXPECT_EQ(node->repository(), nullptr);
    // The list is asked again after the failure. It must refuse this row too, without starting
    // another read that would report the same error twice.
    EXPECT_FALSE(glyphs->selectElement(1));
    // The lookup may find nothing, since the node lists no children after a failed read. If the
    // list is still there, selecting a row in it must not add a message either.
    auto* encoding = qobject_cast<QZEBffList*>(file->findNode("/OTF/CFF /Encoding"));
    if (encoding)
        encoding->selectElement(32);
    EXPECT_EQ(node->outlineType(), 0);
    EXPECT_EQ(messages.lines().filter("[ERROR] Extern to intern conversion of 'CFF ' table failed").size(), 1)
        << messages.lines().join('\n').toStdString();
    // Even when asked to load, the node now names no children, although the top dictionary alone
    // was enough to name three of them before.
    EXPECT_TRUE(node->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenAlways).isEmpty());

    // Reading it again on purpose reports again.
    node->externToIntern();
    // The capture keeps the earlier lines, so the total is two: one from the first row opened and
    // one from this explicit read. The remembered failure holds back repeated attempts by the
    // children, not a direct call.
    EXPECT_EQ(messages.lines().filter("[ERROR] Extern to intern conversion of 'CFF ' table failed").size(), 2);
}
