// The 'GPOS', 'GDEF' and 'BASE' tables of the test fonts open down to every
// subtable, anchor, class list and value; GDEF is saved as read; an edited
// GPOS is written again and decodes, in the codec and in fontTools, to the
// same lookups apart from the edits.
#include "layout_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffBASENode.h"
#include "layouttables/QZEBffGDEFNode.h"
#include "layouttables/QZEBffLayoutSubtableList.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "sfnt/sfnt_layout.h"
#include "support/MessageCapture.h"
#include "support/TestFonts.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <map>

using namespace layout_test;
using vorna::test::MessageCapture;

namespace {

// Opens a copy of a test font that the test may save.
struct FontCopy {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<QZEBffOTF> file;
    std::string font; // "/OTF/" or "/TTC/OTF1/"

    explicit FontCopy(const char* name)
    {
        registerLayoutTableNodes();
        const QString source = fontfile_test::fontOrFail(name);
        path = dir.filePath(QFileInfo(source).fileName());
        if (source.isEmpty() || !QFile::copy(source, path))
            return;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        file = fontfile_test::open(path);
        font = path.endsWith(".ttc") ? "/TTC/OTF1/" : "/OTF/";
    }
};

// Visits a node and everything below it. Lists show each of their rows
// when they hold few, else their first two and their last, which reaches
// every kind of child without walking hundred thousand pairs.
struct Walker {
    std::map<std::string, int> classes;
    int nodes = 0;

    void visit(QZEBffNode* node, bool everyRow)
    {
        ++nodes;
        ++classes[node->metaObject()->className()];
        auto* list = qobject_cast<QZEBffList*>(node);
        if (!list) {
            for (QZEBffNode* child : node->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded))
                visit(child, false);
            return;
        }
        const unsigned n = list->count();
        for (unsigned i = 0; i < n; ++i) {
            if (!everyRow && n > 8 && i >= 2 && i + 1 < n)
                continue;
            EXPECT_TRUE(list->selectElement(i)) << list->nodePath().constData() << " row " << i;
            const bool spine = node->name() == "LookupList" || node->name() == "SubTable";
            for (QZEBffNode* child : list->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded))
                visit(child, spine && child->name() == "SubTable");
        }
    }
};

QByteArray storedTable(QZEBffNode* node, const char* tag)
{
    SfntTableEntry* entry = nullptr;
    SfntFont* sfnt = QZEBffOTF::sfntOf(node, 0);
    if (!sfnt || !SfntFindTable(sfnt, SfntStringToTag(tag), &entry) || !entry->data)
        return {};
    return QByteArray(reinterpret_cast<const char*>(entry->data), qsizetype(entry->length));
}

} // namespace

class LayoutRealFont : public ::testing::TestWithParam<const char*> {};

TEST_P(LayoutRealFont, OpensEveryPositioningGlyphDefinitionAndBaselineNode)
{
    FontCopy copy(GetParam());
    ASSERT_NE(copy.file, nullptr);
    QZEBffNode* root = copy.file.get();
    const QByteArray gdefBefore = storedTable(root, "GDEF");
    MessageCapture messages;

    auto* gpos = qobject_cast<QZEBffLayoutTableNode*>(root->findNode((copy.font + "GPOS").c_str()));
    ASSERT_NE(gpos, nullptr);
    Walker walker;
    auto* lookups = qobject_cast<QZEBffList*>(gpos->findNode("LookupList"));
    ASSERT_NE(lookups, nullptr);
    walker.visit(lookups, true);
    // Every kind of lookup these fonts use shows its own node class.
    int positioning = 0;
    for (const auto& [name, count] : walker.classes)
        if (std::string(name).find("QZEBffGPOS") == 0)
            positioning += count;
    EXPECT_GT(positioning, 0);
    // The CJK fonts position no marks.
    if (!copy.path.endsWith(".ttc")) {
        EXPECT_GT(walker.classes["QZEBffGPOSMarkArray"], 0);
        EXPECT_GT(walker.classes["QZEBffGPOSAnchorList"], 0);
    }
    EXPECT_GT(walker.classes["QZEBffGPOSLut2Fmt2Struct"] + walker.classes["QZEBffGPOSLut2Fmt1Struct"], 0);

    if (auto* gdef = qobject_cast<QZEBffGDEFNode*>(root->findNode((copy.font + "GDEF").c_str()))) {
        Walker gdefWalker;
        gdefWalker.visit(gdef, false);
        EXPECT_GT(gdefWalker.classes["QZEBffGDEFGlyphClassList"], 0);
        EXPECT_NE(gdef->readForm(), nullptr);
    }
    if (auto* base = qobject_cast<QZEBffBASENode*>(root->findNode((copy.font + "BASE").c_str()))) {
        Walker baseWalker;
        baseWalker.visit(base, false);
        EXPECT_GT(baseWalker.classes["QZEBffBASEValueList"], 0);
        EXPECT_NE(base->readForm(), nullptr);
    }
    for (const QString& line : messages.lines())
        EXPECT_FALSE(line.startsWith("[ERROR]")) << line.toStdString();

    // Opened to the end, but not edited: GDEF keeps its bytes.
    copy.file->store();
    auto reopened = fontfile_test::open(copy.path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(storedTable(reopened.get(), "GDEF"), gdefBefore);
}

INSTANTIATE_TEST_SUITE_P(TestFonts, LayoutRealFont,
                         ::testing::Values("DejaVuSans.ttf", "LiberationSans-Regular.ttf", "NotoSans-Regular.ttf",
                                           "NotoSansCJK-Regular.ttc"));

namespace {

struct Edit {
    std::string path;
    int value;
    // How fontTools writes the new value.
    QString xml;
};

// The first pair adjustment of format 2 with a non-zero XAdv1 and the first
// mark of a mark-to-base lookup, each moved by a few units.
std::vector<Edit> findEdits(QZEBffNode* root, const std::string& font)
{
    std::vector<Edit> edits;
    auto* lookups = qobject_cast<QZEBffList*>(root->findNode((font + "GPOS/LookupList").c_str()));
    if (!lookups)
        return edits;
    bool pair = false, mark = false;
    for (unsigned i = 0; i < lookups->count() && !(pair && mark); ++i) {
        const std::string lookup = font + "GPOS/LookupList#" + std::to_string(i);
        const int type = QZEBff::integerAt(root, (lookup + "/LookupType").c_str());
        if (type == 2 && !pair) {
            auto* subtables = qobject_cast<QZEBffList*>(root->findNode((lookup + "/SubTable").c_str()));
            for (unsigned s = 0; subtables && s < subtables->count() && !pair; ++s) {
                const std::string sub = lookup + "/SubTable#" + std::to_string(s);
                if (QZEBff::integerAt(root, (sub + "/PosFormat").c_str()) != 2)
                    continue;
                auto* rows = qobject_cast<QZEBffList*>(root->findNode((sub + "/Positioning/ClassPairValues").c_str()));
                for (unsigned r = 0; rows && r < rows->count() && !pair; ++r) {
                    const std::string value = sub + "/Positioning/ClassPairValues#" + std::to_string(r) + "/XAdv1";
                    bool ok = false;
                    const int v = QZEBff::integerAt(root, value.c_str(), &ok);
                    if (ok && v != 0) {
                        edits.push_back({value, v + 7, QString("XAdvance=\"%1\"").arg(v + 7)});
                        pair = true;
                    }
                }
            }
        }
        if (type == 4 && !mark) {
            const std::string value = lookup + "/SubTable#0/Positioning/MarkArray#0/XCoord";
            bool ok = false;
            const int v = QZEBff::integerAt(root, value.c_str(), &ok);
            if (ok) {
                edits.push_back({value, v + 3, QString("<XCoordinate value=\"%1\"/>").arg(v + 3)});
                mark = true;
            }
        }
    }
    return edits;
}

} // namespace

class GposRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(GposRoundTrip, EditedValuesAreAllThatChanges)
{
    FontCopy copy(GetParam());
    ASSERT_NE(copy.file, nullptr);
    QZEBffNode* root = copy.file.get();
    const QByteArray before = storedTable(root, "GPOS");
    const std::vector<Edit> edits = findEdits(root, copy.font);
    ASSERT_EQ(edits.size(), 2u);
    for (const Edit& e : edits)
        ASSERT_TRUE(QZEBff::setIntegerAt(root, e.path.c_str(), e.value)) << e.path;
    MessageCapture messages;
    copy.file->store();
    for (const QString& line : messages.lines())
        EXPECT_FALSE(line.startsWith("[ERROR]")) << line.toStdString();

    // The codec reads the new table with the same lookups and the edits.
    auto reopened = fontfile_test::open(copy.path);
    ASSERT_NE(reopened, nullptr);
    const QByteArray after = storedTable(reopened.get(), "GPOS");
    EXPECT_NE(after, before);
    SfntLayout* oldLayout = nullptr;
    SfntLayout* newLayout = nullptr;
    ASSERT_EQ(SfntExtIntGpos(reinterpret_cast<const uint8_t*>(before.constData()), uint32_t(before.size()), &oldLayout),
              SFNT_OK);
    ASSERT_EQ(SfntExtIntGpos(reinterpret_cast<const uint8_t*>(after.constData()), uint32_t(after.size()), &newLayout),
              SFNT_OK);
    SfntResolveExtensionLookups(&oldLayout->LookupList, GPOS_LOOKUP_EXTENSION);
    SfntResolveExtensionLookups(&newLayout->LookupList, GPOS_LOOKUP_EXTENSION);
    ASSERT_EQ(newLayout->LookupList.LookupCount, oldLayout->LookupList.LookupCount);
    for (uint16_t i = 0; i < oldLayout->LookupList.LookupCount; ++i) {
        EXPECT_EQ(newLayout->LookupList.Lookups[i].LookupType, oldLayout->LookupList.Lookups[i].LookupType) << i;
        EXPECT_EQ(newLayout->LookupList.Lookups[i].LookupFlag, oldLayout->LookupList.Lookups[i].LookupFlag) << i;
    }
    SfntFreeGpos(&oldLayout);
    SfntFreeGpos(&newLayout);
    for (const Edit& e : edits)
        EXPECT_EQ(QZEBff::integerAt(reopened.get(), e.path.c_str()), e.value) << e.path;

    // fontTools sees the same table but for the two edited values.
    QProcess python;
    python.start("/usr/bin/python3",
                 {QString::fromStdString(vorna::test::sourcePath("tests/layouttables/gpos_compare.py")),
                  QString::fromStdString(vorna::test::fontPath(GetParam())), copy.path,
                  copy.path.endsWith(".ttc") ? "0" : "-1"});
    ASSERT_TRUE(python.waitForFinished(300000));
    const QString output = QString::fromUtf8(python.readAllStandardOutput());
    const QString errors = QString::fromUtf8(python.readAllStandardError());
    ASSERT_EQ(python.exitCode(), 0) << output.toStdString() << errors.toStdString();
    const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 4) << output.toStdString();
    for (const Edit& e : edits)
        EXPECT_EQ(lines.filter("+ ").filter(e.xml).size(), 1) << e.xml.toStdString() << "\n" << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(TestFonts, GposRoundTrip, ::testing::Values("DejaVuSans.ttf", "NotoSans-Regular.ttf"));

namespace {

// Standard output of a program; false when it does not run or fails.
bool runTool(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return true;
}

QString toolOutput(const QString& program, const QStringList& arguments)
{
    QString output;
    runTool(program, arguments, &output);
    return output;
}

// How many device or VariationIndex tables the value records of a font's
// 'GPOS' lead to, as fontTools reads them.
const char* const kCountValueDevices = R"(
import sys
from fontTools.ttLib import TTFont
def devices(v):
    return sum(getattr(v, f, None) is not None for f in ('XPlaDevice', 'YPlaDevice', 'XAdvDevice', 'YAdvDevice')) if v else 0
n = 0
for lookup in TTFont(sys.argv[1])['GPOS'].table.LookupList.Lookup:
    for sub in lookup.SubTable:
        sub = getattr(sub, 'ExtSubTable', sub)
        if sub.LookupType == 1:
            n += devices(sub.Value) if sub.Format == 1 else sum(devices(v) for v in sub.Value)
        elif sub.LookupType == 2 and sub.Format == 1:
            n += sum(devices(getattr(r, 'Value1', None)) + devices(getattr(r, 'Value2', None))
                     for s in sub.PairSet for r in s.PairValueRecord)
        elif sub.LookupType == 2:
            n += sum(devices(getattr(r, 'Value1', None)) + devices(getattr(r, 'Value2', None))
                     for row in sub.Class1Record for r in row.Class2Record)
print(n)
)";

// The glyph positions hb-shape gives for text at the weight (empty for the
// default instance): one x offset, y offset and advance per glyph.
std::vector<int> shaped(const QString& font, const QString& text, const QString& weight)
{
    QStringList arguments{"--no-glyph-names", "--no-clusters"};
    if (!weight.isEmpty())
        arguments << "--variations=wght=" + weight;
    arguments << font << text;
    const QString output = toolOutput("hb-shape", arguments);
    std::vector<int> positions;
    static const QRegularExpression glyph(R"((?:@(-?\d+),(-?\d+))?\+(-?\d+))");
    for (auto it = glyph.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        positions.push_back(m.captured(1).toInt());
        positions.push_back(m.captured(2).toInt());
        positions.push_back(m.captured(3).toInt());
    }
    return positions;
}

} // namespace

// Variable kerning lives in the VariationIndex tables of the value records:
// an edit of one pair value keeps every one of them.
TEST(GposVariableFont, EditedPairKeepsTheDeviceTablesOfEveryValueRecord)
{
    FontCopy copy("Inter.var.ttf");
    if (!copy.file)
        GTEST_SKIP() << "Inter variable font not installed";
    if (!runTool("/usr/bin/python3", {"-c", "import fontTools"}) || !runTool("hb-shape", {"--version"}))
        GTEST_SKIP() << "no fontTools or hb-shape";
    QZEBffNode* root = copy.file.get();
    std::vector<Edit> edits = findEdits(root, copy.font);
    std::erase_if(edits, [](const Edit& e) { return e.path.find("ClassPairValues") == std::string::npos; });
    ASSERT_EQ(edits.size(), 1u);
    ASSERT_TRUE(QZEBff::setIntegerAt(root, edits[0].path.c_str(), edits[0].value)) << edits[0].path;
    MessageCapture messages;
    copy.file->store();
    for (const QString& line : messages.lines())
        EXPECT_FALSE(line.startsWith("[ERROR]")) << line.toStdString();

    const QString original = QString::fromStdString(vorna::test::fontPath("Inter.var.ttf"));
    const QString before = toolOutput("/usr/bin/python3", {"-c", kCountValueDevices, original});
    EXPECT_EQ(before, "3096");
    EXPECT_EQ(toolOutput("/usr/bin/python3", {"-c", kCountValueDevices, copy.path}), before);
    // OTS, which checks the offsets of every device and VariationIndex
    // table, takes the saved font as it takes the original.
    if (!QStandardPaths::findExecutable("ots-sanitize").isEmpty()) {
        const QString sanitized = copy.dir.filePath("sanitized.ttf");
        EXPECT_TRUE(runTool("ots-sanitize", {original, sanitized}));
        EXPECT_TRUE(runTool("ots-sanitize", {copy.path, sanitized}));
    }

    // What the weight changes is the same in both fonts; the edit itself
    // moves a pair by the same amount at every weight.
    for (const QString text : {"AV", "AVATAR To Wa Ty LT Yo"}) {
        SCOPED_TRACE(text.toStdString());
        const std::vector<int> oldRegular = shaped(original, text, {}), oldBlack = shaped(original, text, "900");
        const std::vector<int> newRegular = shaped(copy.path, text, {}), newBlack = shaped(copy.path, text, "900");
        ASSERT_FALSE(oldRegular.empty());
        ASSERT_EQ(newBlack.size(), oldBlack.size());
        ASSERT_EQ(newRegular.size(), oldRegular.size());
        EXPECT_NE(oldBlack, oldRegular);
        for (size_t i = 0; i < oldBlack.size(); ++i)
            EXPECT_EQ(newBlack[i] - newRegular[i], oldBlack[i] - oldRegular[i]) << "glyph " << i / 3;
        if (text == "AV" && newRegular == oldRegular) {
            EXPECT_EQ(newBlack, oldBlack);
        }
    }
}
