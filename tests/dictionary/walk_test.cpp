// Walks whole font trees and asks every node for its caption, summary, label,
// further information and type name: nothing may crash and no caption may be
// empty. The paths that find no description entry are printed. The walk runs
// over the synthetic trees of font_tree.h, over the test fonts and over
// name-keyed CFF fonts built for the test, these with every table node class
// of the program entered.
#include "dictionary/QZEBffOTFNodeDict.h"

#include "../glyphrepo/cff_node_fixtures.h"
#include "fontfile/QZEBffOTF.h"
#include "font_tree.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "layouttables/layoutTableNodes.h"
#include "support/TestFonts.h"
#include "tables/tableNodes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <set>

using cffnodes_test::CffFixture;

namespace {

// Visits the nodes of one file depth first, by path, and asks the dictionary about each one it
// reaches. Problems are gathered as text in failures instead of being asserted on the spot, so one
// run reports them all with their paths. The dictionary and the file are borrowed and must outlive
// the walker.
class Walker
{
public:
    Walker(QZEBffOTFNodeDict& dictionary, QZEBffFile* file) : dictionary(dictionary), file(file) {}

    // Lists are walked at their first two and their last element, which
    // keeps fonts of many glyphs affordable and still reaches every shape.
    void walk(const QByteArray& path, int depth = 0)
    {
        // Bounds the recursion should a tree lead back into itself; a branch cut here is not
        // recorded as a failure.
        if (depth > 48)
            return;
        QZEBffNode* node = file->findNode(path.constData());
        if (!node) {
            failures.push_back("does not resolve: " + path.toStdString());
            return;
        }
        ask(node, path);
        if (auto* list = qobject_cast<QZEBffList*>(node)) {
            // A list counts its rows only once it is loaded.
            if (!list->isLoaded())
                list->load();
            const unsigned count = list->count();
            // A set, because the last element can be one of the first two: 5 rows give 0, 1 and 4,
            // 2 rows give 0 and 1, a single row gives 0.
            std::set<unsigned> picks;
            for (unsigned i = 0; i < count && i < 2; ++i)
                picks.insert(i);
            // With no rows, count - 1 would wrap around to the largest unsigned value.
            if (count > 0)
                picks.insert(count - 1);
            for (unsigned index : picks) {
                // The row is part of the path, as in "/OTF/glyf/List#0", so every child walked
                // below it is looked up with its row named again.
                const QByteArray elementPath = path + '#' + QByteArray::number(index);
                QZEBffNode* element = file->findNode(elementPath.constData());
                if (!element) {
                    failures.push_back("element does not load: " + elementPath.toStdString());
                    continue;
                }
                ask(element, elementPath);
                for (const QByteArray& name : childNames(element, 2))
                    walk(elementPath + '/' + name, depth + 1);
            }
            // The children of a list were reached through its elements; going on would visit them
            // again by a path that names no row.
            return;
        }
        // The root path already ends in a slash, so its child OTF becomes "/OTF" and not "//OTF";
        // deeper down, "/OTF" and "head" give "/OTF/head".
        for (const QByteArray& name : childNames(node, 3))
            walk((path == "/" ? path : path + '/') + name, depth + 1);
    }

    std::vector<std::string> failures;
    // Counts calls of ask: a list of five rows adds one for itself and one for each of the three
    // rows picked, besides what lies below them.
    int nodes = 0;

private:
    // Returns names rather than node pointers because the walk loads other nodes and rows between
    // one child and the next, which may rebuild the children. A name can be looked up again, while
    // a kept pointer could dangle.
    static QList<QByteArray> childNames(QZEBffNode* node, int flags)
    {
        QList<QByteArray> names;
        for (QZEBffNode* child : node->childNames(flags))
            names.append(child->name());
        return names;
    }

    void ask(QZEBffNode* node, const QByteArray& path)
    {
        ++nodes;
        if (dictionary.caption(node).isEmpty())
            failures.push_back("empty caption: " + path.toStdString());
        // The root's path "/" ends in a slash, so the root may have an empty summary.
        if (dictionary.description(node).isEmpty() && !path.endsWith('/'))
            failures.push_back("empty summary: " + path.toStdString());
        // The qualified name runs the base class's own version instead of the one called above.
        // Its result is dropped: the call just has to return without crashing.
        dictionary.QZEBffNodeDictionary::description(node);
        if (dictionary.information(node).isEmpty())
            failures.push_back("empty information: " + path.toStdString());
        if (dictionary.typeName(node).isEmpty())
            failures.push_back("empty type name: " + path.toStdString());
    }

    QZEBffOTFNodeDict& dictionary;
    QZEBffFile* file;
};

class Walk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The node classes are registered before a test body opens its first font, so that its
        // nodes can be of these classes.
        registerTableNodes();
        registerGlyphRepositoryNodes();
        registerLayoutTableNodes();
        QZEBff::nodeDictionary = &dictionary;
    }
    void TearDown() override
    {
        // Cleared while the dictionary member still exists; left set, the global pointer would
        // dangle once the fixture is destroyed.
        QZEBff::nodeDictionary = nullptr;
        // The set drops repeats, so a path that was asked for several times is printed once, and
        // it sorts the lines. A missing entry is reported but does not fail the test.
        std::set<QString> missing;
        for (const QString& line : warnings.lines)
            if (line.startsWith(QLatin1String("MISSING_DESCRIPTION_ENTRY {")))
                missing.insert(line);
        std::cout << missing.size() << " paths without a description entry:\n";
        for (const QString& line : missing)
            std::cout << "  " << line.toStdString() << '\n';
    }

    void walkFile(QZEBffFile* file, const std::string& what)
    {
        Walker walker(dictionary, file);
        walker.walk("/");
        for (const std::string& failure : walker.failures)
            ADD_FAILURE() << what << ": " << failure;
        std::cout << what << ": " << walker.nodes << " nodes asked\n";
        // The root alone counts as one node, so a file that opened without content fails here
        // instead of passing with nothing checked.
        EXPECT_GT(walker.nodes, 1) << what;
    }

    // Declared before the dictionary, so the capture is in place while the dictionary is built and
    // is removed only after the dictionary is gone.
    kit::WarningCapture warnings;
    QZEBffOTFNodeDict dictionary;
};

TEST_F(Walk, TreesShapedLikeOpenedFonts)
{
    std::unique_ptr<kit::File> single(fonttree::singleFontFile());
    walkFile(single.get(), "single font");
    std::unique_ptr<kit::File> collection(fonttree::collectionFile());
    walkFile(collection.get(), "collection");
}

TEST_F(Walk, TestFonts)
{
    for (const std::string& path : vorna::test::testFontSet()) {
        ASSERT_FALSE(path.empty()) << "a font of the test set is not installed";
        std::unique_ptr<QZEBffOTF> file(new QZEBffOTF(QString::fromStdString(path), 0));
        // The skip leaves the whole test, so the first font without children also ends the walk
        // over the fonts after it.
        if (file->childNames(3).isEmpty())
            GTEST_SKIP() << "font files do not open as trees yet (" << path
                         << " has no font node); the walk over the test fonts starts once they do";
        walkFile(file.get(), path);
    }
}

TEST_F(Walk, NameKeyedCffFonts)
{
    QTemporaryDir dir;
    for (CffFixture kind : {CffFixture::Custom, CffFixture::Standard}) {
        const std::vector<uint8_t> bytes = cffnodes_test::nameKeyedFont(kind);
        // The kind's number keeps the two fonts in separate files.
        const QString path = dir.filePath(QStringLiteral("font%1.otf").arg(int(kind)));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closing writes out buffered bytes; the font is opened again by path on the next line and
        // could otherwise be read short.
        out.close();
        std::unique_ptr<QZEBffOTF> file(new QZEBffOTF(path, 0));
        // The walk visits what is there and cannot notice a table that is absent, so the encoding
        // node is demanded first. The tag "CFF " keeps its trailing space in the path.
        ASSERT_NE(file->findNode("/OTF/CFF /Encoding"), nullptr);
        walkFile(file.get(), path.toStdString());
    }
}

TEST_F(Walk, TextsOfOpenedFonts)
{
    std::unique_ptr<QZEBffOTF> font(new QZEBffOTF(QString::fromStdString(vorna::test::fontPath("DejaVuSans.ttf")), 0));
    std::unique_ptr<QZEBffOTF> collection(
        new QZEBffOTF(QString::fromStdString(vorna::test::fontPath("NotoSansCJK-Regular.ttc")), 0));
    if (font->childNames(3).isEmpty() || collection->childNames(3).isEmpty())
        GTEST_SKIP() << "font files do not open as trees yet";

    EXPECT_EQ(dictionary.caption(font.get()), "Root");
    EXPECT_EQ(dictionary.caption(font->findNode("/OTF")), "OpenType Font Format");
    EXPECT_EQ(dictionary.caption(font->findNode("/OTF/TDHeader")), "Offset Table");
    EXPECT_EQ(dictionary.caption(font->findNode("/OTF/TDEntry")), "Table Directory");
    EXPECT_EQ(dictionary.caption(font->findNode("/OTF/OS2")), "'OS/2' table");
    EXPECT_EQ(dictionary.caption(font->findNode("/OTF/cvt ")), "'cvt ' table");
    EXPECT_EQ(dictionary.description(font->findNode("/OTF/cvt ")), "Control Value Table.");
    EXPECT_EQ(dictionary.typeName(font->findNode("/OTF/TDEntry")), "list");

    // The directory entries are described by the table they name.
    auto* entries = qobject_cast<QZEBffList*>(font->findNode("/OTF/TDEntry"));
    ASSERT_NE(entries, nullptr);
    int checked = 0;
    for (unsigned i = 0; i < entries->count(); ++i) {
        // Selecting a row changes what the same list node stands for, so information(entries)
        // below answers for row i.
        ASSERT_TRUE(entries->selectElement(i));
        const QString tag = QZEBff::textAt(entries, "tag");
        if (tag.contains(QLatin1String("head"))) {
            EXPECT_EQ(dictionary.information(entries), "Font Header Table.");
            ++checked;
        } else if (tag.contains(QLatin1String("OS/2"))) {
            EXPECT_EQ(dictionary.information(entries), "OS/2 and Windows specific metrics table.");
            ++checked;
        }
    }
    // A loop that met neither table would pass without checking anything; 2 stands for one 'head'
    // row and one 'OS/2' row.
    EXPECT_EQ(checked, 2);

    EXPECT_EQ(dictionary.caption(collection.get()), "Root");
    EXPECT_EQ(dictionary.caption(collection->findNode("/TTC")), "TrueType Collection Format");
    EXPECT_EQ(dictionary.caption(collection->findNode("/TTC/TTCHeader")), "TTC Header");
    EXPECT_EQ(dictionary.caption(collection->findNode("/TTC/OTF3")), "TTFont 3");
    EXPECT_EQ(dictionary.description(collection->findNode("/TTC/OTF3")), "OpenType font.");
    EXPECT_EQ(dictionary.caption(collection->findNode("/TTC/OTF3/CFF ")), "'CFF ' table");
}

// Fails the test on any Qt warning of a meta-call that found no method: the
// dictionary asks some nodes by name and must find what it asks for.
class MetaCallWatch
{
public:
    MetaCallWatch()
    {
        // Qt takes a plain function as handler, so the lambda can capture nothing and finds its
        // object through this static pointer. That allows one watch at a time.
        active = this;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            // Messages that do not match are dropped, not handed to the previous handler, so the
            // fixture's own capture receives nothing while a watch is alive.
            if (active && type != QtDebugMsg && message.contains(QLatin1String("QMetaObject")))
                active->lines.append(message);
        });
    }
    ~MetaCallWatch()
    {
        // Puts back the handler found at construction, so watches and captures must end in the
        // reverse order of their creation. A watch local to a test body ends before the fixture's
        // capture does.
        qInstallMessageHandler(previous);
        active = nullptr;
    }
    // The destructor of a copy would restore the handler and clear active while the first object
    // is still in use.
    MetaCallWatch(const MetaCallWatch&) = delete;
    MetaCallWatch& operator=(const MetaCallWatch&) = delete;

    QStringList lines;

private:
    static inline MetaCallWatch* active = nullptr;
    QtMessageHandler previous = nullptr;
};

std::unique_ptr<QZEBffOTF> openFont(const char* name)
{
    const std::string path = vorna::test::fontPath(name);
    // A missing font is reported without stopping, and an object is still returned, so the caller
    // gets no null pointer.
    EXPECT_FALSE(path.empty()) << name << " is not installed";
    return std::unique_ptr<QZEBffOTF>(new QZEBffOTF(QString::fromStdString(path), 0));
}

// The node at path with its row index selected.
QZEBffNode* rowOf(QZEBffFile* file, const char* path, unsigned index)
{
    // The cast gives null both for a path that does not resolve and for a node that is not a list.
    auto* list = qobject_cast<QZEBffList*>(file->findNode(path));
    EXPECT_NE(list, nullptr) << path;
    if (!list)
        return nullptr;
    if (!list->isLoaded())
        list->load();
    EXPECT_TRUE(list->selectElement(index)) << path << '#' << index;
    // This is the list itself, not a copy of the row: selecting another row of it changes what an
    // earlier result describes, so callers ask before they select again.
    return list;
}

// The rules chosen by a node's class, asked of the nodes of freshly opened
// fonts (no node opened before), so that they meet the table classes
// themselves.
TEST_F(Walk, ClassRulesOnTheNodesOfOpenedFonts)
{
    // Installed before the fonts are opened, so that meta-calls made during opening are watched
    // too.
    MetaCallWatch watch;
    std::unique_ptr<QZEBffOTF> dejaVu = openFont("DejaVuSans.ttf");

    // The instruction streams name the instruction of their current byte.
    struct Program {
        const char* path;
        // Counts bytes, not instructions. In 'prep', PUSHW[000] at row 0 pushes one word, 640 or
        // 0x0280, whose high byte is row 1 and low byte row 2, so the next instruction starts at
        // row 3.
        unsigned row;
        const char* expected;
    } programs[] = {
        {"/OTF/fpgm/Instructions", 0, "instruction PUSHB[111]"},
        {"/OTF/fpgm/Instructions", 1, "data byte 7"},
        {"/OTF/prep/Instructions", 0, "instruction PUSHW[000]"},
        {"/OTF/prep/Instructions", 1, "high byte of data word 640"},
        {"/OTF/prep/Instructions", 3, "instruction NPUSHB[255]"},
        {"/OTF/glyf/List#0/glyphData/Instructions", 0, "instruction NPUSHB[12]"},
    };
    for (const Program& program : programs) {
        QZEBffNode* node = rowOf(dejaVu.get(), program.path, program.row);
        ASSERT_NE(node, nullptr) << program.path;
        EXPECT_EQ(dictionary.information(node), program.expected) << program.path << '#' << program.row;
    }

    // Captions and texts of the layout and glyph classes.
    std::unique_ptr<QZEBffOTF> naskh = openFont("NotoNaskhArabic-Regular.ttf");
    std::unique_ptr<QZEBffOTF> music = openFont("NotoMusic-Regular.ttf");
    // The four nodes named Substitution get different captions, so the caption must come from the
    // kind of lookup and not from the path's last name.
    EXPECT_EQ(dictionary.caption(naskh->findNode("/OTF/GSUB/LookupList#10/SubTable#0/Substitution")),
              "chaining context");
    EXPECT_EQ(dictionary.caption(dejaVu->findNode("/OTF/glyf/List#126/glyphData")), "3 Components");
    EXPECT_EQ(dictionary.caption(dejaVu->findNode("/OTF/GSUB/LookupList#0/SubTable#0/Substitution")),
              "GID to SUB list");
    EXPECT_EQ(dictionary.caption(dejaVu->findNode("/OTF/GSUB/LookupList#30/SubTable#0/Substitution")),
              "GID alternate list");
    EXPECT_EQ(dictionary.caption(dejaVu->findNode("/OTF/GSUB/LookupList#5/SubTable#0/Substitution")),
              "ligature component list");
    // The arrow follows the kind of substitution: a ligature stands left of "<-" with its
    // components on the right, while a glyph replaced by a sequence or an alternate stands left of
    // "->".
    struct Row {
        QZEBffOTF* font;
        const char* path;
        const char* expected;
    } rows[] = {
        {dejaVu.get(), "/OTF/GSUB/LookupList#0/SubTable#0/Substitution", "replace 'exclamdown' with 'exclamdown.case'"},
        {dejaVu.get(), "/OTF/GSUB/LookupList#30/SubTable#0/Substitution", "I -> I.alt"},
        {dejaVu.get(), "/OTF/GSUB/LookupList#5/SubTable#0/Substitution", "uniFB1D <- uni05D9, uni05B4"},
        {naskh.get(), "/OTF/GSUB/LookupList#6/SubTable#0/Substitution", "uni0030.ccmp -> _1485, uni0030.ccmp"},
        {music.get(), "/OTF/GPOS/LookupList#1/SubTable#0/Positioning", "uni25CC, exit x=432 y=1009"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(dictionary.information(rowOf(row.font, row.path, 0)), row.expected) << row.path;

    // Checked last, so that it covers all the questions asked above.
    EXPECT_TRUE(watch.lines.isEmpty()) << watch.lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace
