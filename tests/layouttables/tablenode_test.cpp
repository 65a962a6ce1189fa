// The 'GPOS'/'GSUB' table node with its header, script, feature, lookup and
// subtable lists: names and values the viewers reach by path, the choice of
// the subtable element, the warnings for what is not shown, saving as read
// and the failure of a 'GPOS' encoding.
#include "layout_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffLayoutLookupList.h"
#include "layouttables/QZEBffLayoutSubtableList.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "sfnt/sfnt_layout.h"

#include <QFile>
#include "support/MessageCapture.h"

using namespace layout_test;
using vorna::test::MessageCapture;

namespace {

// Wraps hand-made layout tables in small fonts and reads them back through the node tree, where a
// path such as /OTF/GSUB/LookupList#0/SubTable#1 also picks the rows on its way. Small helpers
// turn a path that does not resolve into a test failure, copy the table bytes the font holds at
// that moment, and count captured messages. The saving tests edit a value by path, call store()
// and then compare bytes, changed flag and messages. A MessageCapture must exist before the call
// whose messages are counted.
int intAt(QZEBffNode* root, const std::string& path)
{
    // The returned number cannot tell a failed path from a stored value, so ok decides and the
    // path is printed. EXPECT is used because ASSERT needs a function that returns void.
    bool ok = false;
    const int v = QZEBff::integerAt(root, path.c_str(), &ok);
    EXPECT_TRUE(ok) << path;
    return v;
}

QString textAt(QZEBffNode* root, const std::string& path)
{
    bool ok = false;
    const QString t = QZEBff::textAt(root, path.c_str(), &ok);
    EXPECT_TRUE(ok) << path;
    return t;
}

// The returned array is a deep copy, so bytes taken before a store() can still be compared after
// it. A missing table, or an entry without data, gives an empty array.
QByteArray storedTable(QZEBffOTF* file, const char* tag)
{
    SfntTableEntry* entry = nullptr;
    if (!SfntFindTable(file->sfnt(), SfntStringToTag(tag), &entry) || !entry->data)
        return {};
    return QByteArray(reinterpret_cast<const char*>(entry->data), qsizetype(entry->length));
}

// Counts lines, not occurrences: a line that holds the part twice still adds one.
int countLines(const MessageCapture& messages, const QString& part)
{
    int n = 0;
    for (const QString& line : messages.lines())
        n += line.contains(part) ? 1 : 0;
    return n;
}

} // namespace

TEST(LayoutTableNode, ShowsHeaderScriptsAndFeaturesByPath)
{
    // The last group leaves out the default language system, names the feature and sets its
    // FeatureParams offset to 0. The one feature uses both lookups, so the count of 2 appears in
    // the header and again in the feature row.
    LayoutFont font({{"GSUB", layoutTable({{1, 0, {singleSubst(1, 5, 2)}}, {1, 0, {singleSubst(2, 6, 9)}}},
                                          {false, "liga", 0})}});
    QZEBffNode* root = font.file.get();
    EXPECT_EQ(textAt(root, "/OTF/GSUB/Header/Version"), QStringLiteral("1.000"));
    EXPECT_EQ(intAt(root, "/OTF/GSUB/Header/ScriptCount"), 1);
    EXPECT_EQ(intAt(root, "/OTF/GSUB/Header/FeatureCount"), 1);
    EXPECT_EQ(intAt(root, "/OTF/GSUB/Header/LookupCount"), 2);

    EXPECT_EQ(textAt(root, "/OTF/GSUB/ScriptList#0/ScriptTag"), QStringLiteral("'latn'"));
    EXPECT_EQ(intAt(root, "/OTF/GSUB/ScriptList#0/LangSysCount"), 1);
    // No default language system: an empty list, while the others show.
    auto* def = qobject_cast<QZEBffList*>(root->findNode("/OTF/GSUB/ScriptList#0/DefaultLangSys"));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->count(), 0u);
    // Tags are shown in quotes and at their full four characters, so the padding space of 'TRK '
    // belongs to the expected text.
    EXPECT_EQ(textAt(root, "/OTF/GSUB/ScriptList#0/LangSysList#0/LangSysTag"), QStringLiteral("'TRK '"));
    // 0xFFFF is the OpenType value for no required feature. It must come back as 65535 and not as
    // -1, so the field has to be read as unsigned.
    EXPECT_EQ(intAt(root, "/OTF/GSUB/ScriptList#0/LangSysList#0/ReqFeatureIndex"), 0xFFFF);
    EXPECT_EQ(intAt(root, "/OTF/GSUB/ScriptList#0/LangSysList#0/FeatureCount"), 1);
    EXPECT_EQ(intAt(root, "/OTF/GSUB/ScriptList#0/LangSysList#0/FeatureIndex#0/Index"), 0);

    EXPECT_EQ(textAt(root, "/OTF/GSUB/FeatureList#0/FeatureTag"), QStringLiteral("'liga'"));
    EXPECT_EQ(intAt(root, "/OTF/GSUB/FeatureList#0/LookupCount"), 2);
    EXPECT_EQ(intAt(root, "/OTF/GSUB/FeatureList#0/LookupIndex#1/Index"), 1);

    // Element names, with those that carry no value.
    auto* features = qobject_cast<QZEBffList*>(root->findNode("/OTF/GSUB/FeatureList"));
    ASSERT_NE(features, nullptr);
    // The comparison covers the order of the names as well as the names themselves. FeatureParams
    // is listed although it has no value child, as the next check shows.
    EXPECT_EQ(features->elementNames(),
              (QList<QByteArray>{"FeatureTag", "FeatureParams", "LookupCount", "LookupIndex"}));
    EXPECT_EQ(features->valueChild("FeatureParams"), nullptr);
    auto* langSys = qobject_cast<QZEBffList*>(root->findNode("/OTF/GSUB/ScriptList#0/LangSysList"));
    ASSERT_NE(langSys, nullptr);
    EXPECT_EQ(langSys->elementNames(),
              (QList<QByteArray>{"LangSysTag", "LookupOrder", "ReqFeatureIndex", "FeatureCount", "FeatureIndex"}));
}

TEST(LayoutTableNode, DefaultLangSysHasOneRow)
{
    // Without the second argument the fixture writes a default language system, so the list that
    // was empty in the test above has a row 0 here.
    LayoutFont font({{"GSUB", layoutTable({{1, 0, {singleSubst(1, 5, 2)}}})}});
    QZEBffNode* root = font.file.get();
    EXPECT_EQ(intAt(root, "/OTF/GSUB/ScriptList#0/DefaultLangSys#0/FeatureCount"), 1);
    EXPECT_EQ(intAt(root, "/OTF/GSUB/ScriptList#0/DefaultLangSys#0/FeatureIndex#0/Index"), 0);
}

TEST(LayoutTableNode, LookupColumnsAndSubtableElements)
{
    // One lookup with three subtables of the formats 1, 1 and 2: going from row 0 to row 1 keeps
    // the format, going on to row 2 changes it.
    LayoutFont font({{"GSUB", layoutTable({{1, 0x0008, {singleSubst(1, 5, 2), singleSubst(1, 7, 3),
                                                        singleSubst(2, 6, 9)}}})}});
    QZEBffNode* root = font.file.get();
    EXPECT_EQ(intAt(root, "/OTF/GSUB/LookupList#0/LookupType"), 1);
    EXPECT_EQ(intAt(root, "/OTF/GSUB/LookupList#0/LookupFlag"), 8);
    EXPECT_EQ(intAt(root, "/OTF/GSUB/LookupList#0/SubTableCount"), 3);
    auto* flag = qobject_cast<QZEBffValue*>(root->findNode("/OTF/GSUB/LookupList#0/LookupFlag"));
    ASSERT_NE(flag, nullptr);
    // The flag is a set of bits and is displayed in hexadecimal; integerAt gives the number 8
    // whatever the display base.
    EXPECT_TRUE(flag->isHex());
    auto* type = qobject_cast<QZEBffValue*>(root->findNode("/OTF/GSUB/LookupList#0/LookupType"));
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(type->isHex());

    auto* subtables = qobject_cast<QZEBffLayoutSubtableList*>(root->findNode("/OTF/GSUB/LookupList#0/SubTable"));
    ASSERT_NE(subtables, nullptr);
    EXPECT_FALSE(subtables->gposMode());
    EXPECT_EQ(subtables->elementNames(), (QList<QByteArray>{"SubstFormat", "Substitution"}));
    ASSERT_TRUE(subtables->selectElement(0));
    // The pointer is kept to compare identity: after row 1 is selected the same object must
    // answer, not merely one of the same kind.
    QZEBffNode* first = root->findNode("/OTF/GSUB/LookupList#0/SubTable#0/Substitution");
    ASSERT_NE(first, nullptr);
    // Same type and format: the element is kept and rebound.
    ASSERT_TRUE(subtables->selectElement(1));
    EXPECT_EQ(root->findNode("/OTF/GSUB/LookupList#0/SubTable#1/Substitution"), first);
    // This path selects row 2, whose format differs, so the kept element no longer applies. From
    // here on the test only asks that some element exists and does not use the earlier pointer
    // again.
    EXPECT_EQ(intAt(root, "/OTF/GSUB/LookupList#0/SubTable#2/SubstFormat"), 2);
    EXPECT_NE(root->findNode("/OTF/GSUB/LookupList#0/SubTable#2/Substitution"), nullptr);
}

TEST(LayoutTableNode, ExtensionLookupsShowTheLookupsTheyWrapAndSaveAsRead)
{
    // The table stays in a variable because the bytes after saving are compared with it. Lookup 0
    // wraps two single substitutions of format 2 in extension subtables; lookup 1 has the
    // extension type and no subtable to take another type from.
    const std::vector<uint8_t> gsub =
        layoutTable({{7, 0, {extension(1, singleSubst(2, 4, 8)), extension(1, singleSubst(2, 5, 9))}},
                     {7, 0, {}}});
    LayoutFont font({{"GSUB", gsub}});
    QZEBffNode* root = font.file.get();
    MessageCapture messages;
    // The type shown is 1, that of the wrapped substitution, although the table itself says 7.
    EXPECT_EQ(intAt(root, "/OTF/GSUB/LookupList#0/LookupType"), 1);
    EXPECT_EQ(intAt(root, "/OTF/GSUB/LookupList#0/SubTable#1/SubstFormat"), 2);
    // An extension lookup without subtables keeps its type, quietly.
    EXPECT_EQ(intAt(root, "/OTF/GSUB/LookupList#1/LookupType"), 7);
    auto* empty = qobject_cast<QZEBffList*>(root->findNode("/OTF/GSUB/LookupList#1/SubTable"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_EQ(countLines(messages, "[WARNING]"), 0);

    // Nothing was edited, so saving must leave the table byte for byte as it was, with type 7 and
    // the wrappers, even though the tree shows the wrapped type.
    font.file->store();
    EXPECT_EQ(storedTable(font.file.get(), "GSUB"), QByteArray(reinterpret_cast<const char*>(gsub.data()),
                                                               qsizetype(gsub.size())));
}

TEST(LayoutTableNode, UnsupportedKindsWarnAndShowOnlyTheFormat)
{
    struct Case {
        const char* table;
        Lookup lookup;
        const char* warning;
    };
    // The warning has two wordings. For 'GSUB' type 8 and 'GPOS' type 0 it names the lookup type
    // alone; for the other rows it names the format and the type, with "substitution" or
    // "positioning" according to the table.
    const Case cases[] = {
        {"GSUB", {8, 0, {formatOnly(1)}}, "[WARNING] 'GSUB' lookup type 8 not supported."},
        {"GSUB", {5, 0, {formatOnly(1)}}, "[WARNING] 'GSUB' substitution format 1 not supported for lookup type 5."},
        {"GSUB", {5, 0, {formatOnly(3)}}, "[WARNING] 'GSUB' substitution format 3 not supported for lookup type 5."},
        {"GPOS", {7, 0, {formatOnly(1)}}, "[WARNING] 'GPOS' positioning format 1 not supported for lookup type 7."},
        {"GPOS", {8, 0, {formatOnly(1)}}, "[WARNING] 'GPOS' positioning format 1 not supported for lookup type 8."},
        {"GSUB", {6, 0, {formatOnly(1)}}, "[WARNING] 'GSUB' substitution format 1 not supported for lookup type 6."},
        {"GSUB", {1, 0, {formatOnly(3)}}, "[WARNING] 'GSUB' substitution format 3 not supported for lookup type 1."},
        {"GPOS", {0, 0, {formatOnly(1)}}, "[WARNING] 'GPOS' lookup type 0 not supported."},
    };
    for (const Case& c : cases) {
        // All cases run through the same lines, so the trace tells which one failed.
        SCOPED_TRACE(c.warning);
        // A supported subtable first, so that the unsupported row must also
        // drop the element the first row made.
        const std::vector<uint8_t> first = std::string(c.table) == "GSUB" ? singleSubst(1, 3, 1) : singlePos(3, 5);
        LayoutFont font({{c.table, layoutTable({{1, 0, {first}}, c.lookup})}});
        QZEBffNode* root = font.file.get();
        // The supported lookup takes index 0, which puts the lookup under test at LookupList#1.
        const std::string base = std::string("/OTF/") + c.table + "/LookupList#1/SubTable";
        // The table name is a const char*; wrapping it in std::string compares the characters and
        // not the addresses.
        const char* element = std::string(c.table) == "GSUB" ? "/Substitution" : "/Positioning";
        // The capture starts before the path is resolved, so the warning is counted whether
        // findNode or selectElement causes it.
        MessageCapture messages;
        auto* subtables = qobject_cast<QZEBffList*>(root->findNode(base.c_str()));
        ASSERT_NE(subtables, nullptr);
        ASSERT_TRUE(subtables->selectElement(0));
        // Exactly one line is expected, so a warning repeated for the same row fails as well.
        EXPECT_EQ(messages.lines().filter(QString::fromLatin1(c.warning)).size(), 1) << messages.lines().join("\n").toStdString();
        // The substitution or positioning element must be gone, while the format value checked
        // next stays readable.
        EXPECT_EQ(root->findNode((base + "#0" + element).c_str()), nullptr);
        EXPECT_NE(subtables->valueChild(std::string(c.table) == "GSUB" ? "SubstFormat" : "PosFormat"), nullptr);
    }
}

TEST(LayoutTableNode, FeatureParamsOffsetIsReportedAndTheRowStillShown)
{
    // The fixture gives the 'size' feature a FeatureParams offset of 12, the number the warning
    // has to repeat.
    LayoutFont font({{"GPOS", layoutTable({{1, 0, {singlePos(3, 5)}}}, {true, "size", 12})}});
    QZEBffNode* root = font.file.get();
    MessageCapture messages;
    EXPECT_EQ(intAt(root, "/OTF/GPOS/FeatureList#0/LookupCount"), 1);
    EXPECT_EQ(intAt(root, "/OTF/GPOS/FeatureList#0/LookupIndex#0/Index"), 0);
    // Two paths into the same feature row were read above, yet the warning may appear only once.
    EXPECT_EQ(countLines(messages,
                         "[WARNING] 'size' feature in 'GPOS' table, FeatureParams offset 12 != NULL, not supported."),
              1)
        << messages.lines().join("\n").toStdString();
}

TEST(LayoutTableNode, GposSubtablesUsePositioningNames)
{
    LayoutFont font({{"GPOS", layoutTable({{1, 0, {singlePos(3, 5)}}})}});
    QZEBffNode* root = font.file.get();
    EXPECT_EQ(intAt(root, "/OTF/GPOS/LookupList#0/SubTable#0/PosFormat"), 1);
    EXPECT_NE(root->findNode("/OTF/GPOS/LookupList#0/SubTable#0/Positioning"), nullptr);
}

TEST(LayoutTableNode, TableWithoutLookupsHasAnEmptyLookupList)
{
    LayoutFont font({{"GPOS", layoutTable({})}});
    QZEBffNode* root = font.file.get();
    EXPECT_EQ(intAt(root, "/OTF/GPOS/Header/LookupCount"), 0);
    auto* lookups = qobject_cast<QZEBffList*>(root->findNode("/OTF/GPOS/LookupList"));
    // A null result would mean that the node is absent. A table without lookups must still have
    // the list node, with a count of 0.
    ASSERT_NE(lookups, nullptr);
    EXPECT_EQ(lookups->count(), 0u);
}

TEST(LayoutTableNode, ChangedGposIsEncodedAgain)
{
    LayoutFont font({{"GPOS", layoutTable({{1, 0, {singlePos(3, 5)}}})}});
    QZEBffNode* root = font.file.get();
    // The fixture writes the flag as 0, so this is a real change and marks the table as changed.
    ASSERT_TRUE(QZEBff::setIntegerAt(root, "/OTF/GPOS/LookupList#0/LookupFlag", 0x0008));
    auto* gpos = qobject_cast<QZEBffLayoutTableNode*>(root->findNode("/OTF/GPOS"));
    ASSERT_NE(gpos, nullptr);
    EXPECT_TRUE(gpos->isChanged());
    MessageCapture messages;
    // Stores the table node alone: the new bytes go into the loaded font, where storedTable finds
    // them.
    gpos->store();
    EXPECT_EQ(countLines(messages, "[NOTE] Intern to extern conversion of 'GPOS' table successfully done."), 1);
    EXPECT_FALSE(gpos->isChanged());
    const QByteArray stored = storedTable(font.file.get(), "GPOS");
    SfntLayout* reread = nullptr;
    // The stored bytes are read again by the library, independently of the tree, so a value that
    // was merely kept in the nodes would not pass.
    ASSERT_EQ(SfntExtIntGpos(reinterpret_cast<const uint8_t*>(stored.constData()), uint32_t(stored.size()), &reread),
              SFNT_OK);
    // This has to hold before Lookups[0] is read below.
    ASSERT_EQ(reread->LookupList.LookupCount, 1);
    EXPECT_EQ(reread->LookupList.Lookups[0].LookupFlag, 0x0008);
    // The reader allocated this layout for the test, which therefore frees it.
    SfntFreeGpos(&reread);
}

TEST(LayoutTableNode, FailedGposEncodingKeepsTheEditsAndTheFontBytes)
{
    // A lookup of a type that positioning does not have: the reader keeps it,
    // and no encoding can write it back.
    LayoutFont font({{"GPOS", layoutTable({{10, 0, {singlePos(3, 5)}}})}});
    QZEBffNode* root = font.file.get();
    // Copied before the edit, as the reference for the check that a failed store() leaves the
    // font's bytes alone.
    const QByteArray before = storedTable(font.file.get(), "GPOS");
    ASSERT_TRUE(QZEBff::setIntegerAt(root, "/OTF/GPOS/LookupList#0/LookupFlag", 0x0002));
    auto* gpos = qobject_cast<QZEBffLayoutTableNode*>(root->findNode("/OTF/GPOS"));
    ASSERT_NE(gpos, nullptr);
    MessageCapture messages;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    // Called directly because store() is used here without a result: this way the error code and
    // the untouched output pointer can be checked.
    const SfntResult rc = gpos->buildTable(&bytes, &length);
    EXPECT_NE(rc, SFNT_OK);
    EXPECT_EQ(bytes, nullptr);
    // free() accepts null, so this does nothing after the expected failure and releases the buffer
    // if an encoding was made after all.
    std::free(bytes);
    // Counted before store(), because the capture keeps collecting and a further attempt could add
    // the same line.
    EXPECT_EQ(countLines(messages, "[ERROR] Failed to save GPOS table, SfntIntExtGposExtended() error code"), 1);

    gpos->store();
    EXPECT_EQ(countLines(messages, "successfully done"), 0);
    EXPECT_TRUE(gpos->isChanged());
    ASSERT_NE(gpos->layout(), nullptr);
    // The value is the edited 2 and not the 0 that was read: the failure must not throw the edit
    // away.
    EXPECT_EQ(gpos->layout()->LookupList.Lookups[0].LookupFlag, 0x0002);
    EXPECT_EQ(storedTable(font.file.get(), "GPOS"), before);

    // Saving the file refuses too: the file keeps its bytes and the edits
    // their changed flag, and no success is reported.
    QFile saved(font.path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray fileBefore = saved.readAll();
    // Closed before the file is stored and opened again afterwards, so the second readAll() starts
    // at the first byte.
    saved.close();
    font.file->store();
    EXPECT_NE(font.file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(font.file->changedFlag);
    EXPECT_EQ(countLines(messages, "is not saved: a table could not be converted back"), 1);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), fileBefore);
}

TEST(LayoutTableNode, UnreadableTableGivesNoChildren)
{
    // Two bytes: not even the header of a 'GPOS' table.
    LayoutFont font({{"GPOS", {0, 1}}});
    // The node exists even though its table cannot be read; the failure only shows once its
    // children are asked for.
    auto* gpos = qobject_cast<QZEBffLayoutTableNode*>(font.file->findNode("/OTF/GPOS"));
    ASSERT_NE(gpos, nullptr);
    MessageCapture messages;
    // This call makes the node read its table, so the capture above has to be in place first.
    gpos->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded);
    EXPECT_EQ(gpos->layout(), nullptr);
    EXPECT_EQ(gpos->childNames(QZEBffNode::ChildrenAlways).size(), 0);
    EXPECT_EQ(gpos->rawTable(), nullptr);
    // The count covers both childNames() calls: the failed reading is reported once and not again
    // for the second call.
    EXPECT_EQ(countLines(messages, "[ERROR] Extern to intern conversion of 'GPOS' table failed with error code 7006."), 1);
    EXPECT_EQ(countLines(messages, "successfully done"), 0);
}
