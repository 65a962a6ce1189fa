// The lookup report on fixture tables: texts from the font are escaped, and
// chaining lookups that lead back into themselves end their expansion.
#include "../layouttables/gpos_fixtures.h"
#include "../layouttables/substitution_fixtures.h"

#include "datatree/QZEBffXNode.h"
#include "layoutviewer/lookupReport.h"
#include "layoutviewer/lookupReportParts.h"

#include <gtest/gtest.h>

using namespace layout_test;

namespace {

struct ReportFixture {
    const char* tag;
    LayoutFont font;
    QZEBffXNode main{font.file->findNode("/OTF")};
    QZEBffXNode scripts{font.file->findNode((std::string("/OTF/") + tag + "/ScriptList").c_str())};
    QZEBffXNode features{font.file->findNode((std::string("/OTF/") + tag + "/FeatureList").c_str())};
    QZEBffXNode lookups{font.file->findNode((std::string("/OTF/") + tag + "/LookupList").c_str())};
    QZEBffXNode langSystems;

    explicit ReportFixture(const std::vector<uint8_t>& table, const char* tableTag = "GSUB", uint16_t glyphs = 400)
        : tag(tableTag), font({{tableTag, table}}, glyphs)
    {
    }

    QString report(int lookup, int feature = -1)
    {
        QString html;
        makeLookupReport(html, tag, main, scripts, features, lookups, langSystems, -1, feature, lookup, -1);
        return html;
    }
};

TEST(LookupReport, TextsFromTheFontAreEscaped)
{
    LayoutShape shape;
    shape.featureTag = "a<&b";
    ReportFixture f(layoutTable({{1, 0, {singleSubstArray({10}, {20})}}}, shape));
    const QString html = f.report(0, 0);
    EXPECT_FALSE(html.contains("a<&b")) << html.toStdString();
    EXPECT_TRUE(html.contains("a&lt;&amp;b")) << html.toStdString();
    EXPECT_TRUE(html.contains("refered to by features: (0) ")) << html.toStdString();
    EXPECT_TRUE(html.contains("<td><b>0</b></td><td>(10) ")) << html.toStdString();
}

TEST(LookupReport, ChainingExpansionStopsAtALookupOnItsPath)
{
    // 0 applies 1, 1 applies 0 and 2, 2 applies itself; 3 is a single
    // substitution that 2 also applies.
    ReportFixture f(layoutTable({
        {6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, 1}})}},
        {6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, 0}, {0, 2}})}},
        {6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, 2}, {0, 3}})}},
        {1, 0, {singleSubstArray({10}, {20})}},
    }));
    const QString html = f.report(0);
    EXPECT_EQ(html.count("is already being expanded above"), 2) << html.toStdString();
    EXPECT_TRUE(html.contains("lookup 0 is already being expanded above")) << html.toStdString();
    EXPECT_TRUE(html.contains("lookup 2 is already being expanded above")) << html.toStdString();
    // Lookup 3's table is shown inside the expansion of lookup 2.
    EXPECT_TRUE(html.contains("<td><b>replace glyph</b></td>")) << html.toStdString();
    EXPECT_EQ(html.count("<ul>"), html.count("</ul>"));
}

TEST(LookupReport, DeepChainsStopAtTheDepthLimit)
{
    std::vector<Lookup> chain;
    for (uint16_t i = 0; i < 20; ++i)
        chain.push_back({6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, uint16_t(i + 1)}})}});
    chain.push_back({1, 0, {singleSubstArray({10}, {20})}});
    ReportFixture f(layoutTable(chain));
    const QString html = f.report(0);
    EXPECT_EQ(html.count("are not expanded"), 1) << html.toStdString();
    EXPECT_FALSE(html.contains("replace glyph"));
}

// A chaining lookup's subtables that the report does not show are named in
// their place: a glyph-based one (not read), a class-based one (the sub-view
// shows it).
TEST(LookupReport, SubtablesLeftOutAreNamedInTheirPlace)
{
    ReportFixture f(layoutTable({
        {6, 0,
         {chainCoverageContext({}, {{10}}, {}, {{0, 1}}), formatOnly(1),
          chainClassContext({10}, {}, {{10, 10, 1}}, {}, {{}, {ClassRule{{}, {}, {}, {{0, 1}}}}}),
          chainCoverageContext({}, {{11}}, {}, {{0, 1}})}},
        {1, 0, {singleSubstArray({10, 11}, {20, 21})}},
    }));
    const QString html = f.report(0);
    EXPECT_TRUE(html.contains("<li><b>context 0:</b><br /></li>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<li><b>context 1:</b> <i>left out: glyph-based (format 1) contexts are not read by "
                              "this program</i><br /></li>"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<li><b>context 2:</b> <i>class-based (format 2) rules, shown in the sub-view, not in "
                              "this report</i><br /></li>"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<li><b>context 3:</b><br /></li>")) << html.toStdString();
}

TEST(LookupReport, NoTableAndNothingSelected)
{
    ReportFixture f(layoutTable({{1, 0, {singleSubstArray({10}, {20})}}}));
    QString html;
    makeLookupReport(html, nullptr, f.main, f.scripts, f.features, f.lookups, f.langSystems, -1, -1, -1, -1);
    EXPECT_EQ(html, "<html>\n<head>\n<title>no layout table selected</title>\n</head>\n<body>\n<h1>no layout table "
                    "selected</h1>\n</body>\n</html>\n");
    html = f.report(-1);
    EXPECT_EQ(html.count("<i>not specified</i>"), 4);
}

TEST(LookupReport, PositioningTables)
{
    using gpos_test::Value;
    const Value xAdv{0, 0, -40, 0, 0, 0, 0, 0};
    const Value xPlc{10, 0, 0, 0, 0, 0, 0, 0};
    ReportFixture f(layoutTable({
                        {1, 0, {gpos_test::singlePos1({10, 11, 12}, 0x0004, xAdv), gpos_test::singlePos1({13, 14}, 0x0001, xPlc)}},
                        {2, 0, {gpos_test::pairPos1(0x0004, 0x0001, {{10, {{11, xAdv, xPlc}, {12, xAdv, {}}}}})}},
                        {3, 0, {gpos_test::cursivePos({{10, {1, 0, 0}, {1, 500, 0}}})}},
                    }),
                    "GPOS");
    // Rows numbered on over both subtables.
    const QString single = f.report(0);
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(single.contains(QStringLiteral("<tr><td><b>%1</b></td><td>(%2) GID%2</td>").arg(r).arg(10 + r)))
            << single.toStdString();
    EXPECT_TRUE(single.contains("<td>XAdv=-40</td>"));
    EXPECT_TRUE(single.contains("<td>XPlc=10</td>"));
    // One list of the non-zero values of both glyphs of a pair.
    const QString pair = f.report(1);
    EXPECT_TRUE(pair.contains("<td>(10) GID10</td><td>(11) GID11</td><td>XAdv1=-40, XPlc2=10</td>")) << pair.toStdString();
    EXPECT_TRUE(pair.contains("<td>(12) GID12</td><td>XAdv1=-40</td>")) << pair.toStdString();
    EXPECT_TRUE(f.report(2).contains("<li><i>Sorry, no report available for GPOS lookup type 3.</i></li></ul>\n"));
}

TEST(LookupReport, BacktrackPositionsRunFromTheFarthest)
{
    ReportFixture f(layoutTable({
        {6, 0, {chainCoverageContext({{1}, {2}, {3}}, {{10}}, {}, {{0, 1}})}},
        {1, 0, {singleSubstArray({10}, {20})}},
    }));
    const QString html = f.report(0);
    const int p2 = int(html.indexOf("position 2"));
    const int p0 = int(html.indexOf("position 0"));
    EXPECT_GE(p2, 0);
    EXPECT_LT(p2, p0);
    EXPECT_TRUE(html.contains("<td>(3) GID3</td><td>(2) GID2</td><td>(1) GID1</td>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<li><i>lookahead sequence is empty</i><br /></li>"));
    EXPECT_TRUE(html.contains("at input position 0 apply lookup:</i><br /> (index=1,type=1) "));
}

} // namespace

namespace {

TEST(LookupReport, LookupsThatFanOutAreShownOnceEach)
{
    // Eight chaining lookups (as deep as the page expands), each applying
    // the next at three records, the last a single substitution: every path
    // through them is a different sequence of records, 3^8 of them, but the
    // page shows each lookup once.
    constexpr uint16_t kChain = 8;
    std::vector<Lookup> lookups;
    for (uint16_t i = 0; i < kChain; ++i) {
        const uint16_t next = uint16_t(i + 1);
        lookups.push_back({6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, next}, {0, next}, {0, next}})}});
    }
    lookups.push_back({1, 0, {singleSubstArray({10}, {20})}});
    ReportFixture f(layoutTable(lookups));
    const QString html = f.report(0);
    EXPECT_EQ(html.count("<td><b>replace glyph</b></td>"), 1);
    EXPECT_EQ(html.count("is shown above"), 2 * kChain);
    EXPECT_TRUE(html.contains("lookup 8 is shown above, where it is applied first; not repeated."));
    EXPECT_LT(html.size(), 50'000);
    EXPECT_EQ(html.count("<ul>"), html.count("</ul>"));
}

TEST(LookupReport, ALargeLookupIsCutWithANoteAtTheTopAndTheEnd)
{
    using lookupreport::kMaxReportRows;
    const auto glyphs = [](int count, int first) {
        std::vector<uint16_t> g(size_t(count), 0);
        for (int i = 0; i < count; ++i)
            g[size_t(i)] = uint16_t(first + i);
        return g;
    };
    const int fits = kMaxReportRows * 4 / 5;
    const int many = kMaxReportRows * 3 / 2;
    // 0 fits the page; 1 does not, nor does 2, a chaining lookup applying 1
    // behind an input coverage of as many glyphs.
    ReportFixture f(layoutTable({
                        {1, 0, {singleSubstArray(glyphs(fits, 10), glyphs(fits, 10))}},
                        {1, 0, {singleSubstArray(glyphs(many, 10), glyphs(many, 2000))}},
                        {6, 0, {chainCoverageContext({}, {glyphs(many, 10)}, {}, {{0, 1}})}},
                    }),
                    "GSUB", 4000);
    const QString small = f.report(0);
    EXPECT_EQ(small.count("<tr>"), fits + 1);
    EXPECT_FALSE(small.contains("The report stops here.")) << small.left(2000).toStdString();

    const QString note = QStringLiteral("This report shows the first %1 rows of the lookup only; the sub-view "
                                        "shows every entry.")
                             .arg(kMaxReportRows);
    const QString large = f.report(1);
    EXPECT_EQ(large.count("<tr>"), kMaxReportRows + 1); // the header and the rows that fit
    EXPECT_TRUE(large.contains(QStringLiteral("<tr><td><b>%1</b></td>").arg(kMaxReportRows - 1)));
    EXPECT_FALSE(large.contains(QStringLiteral("<tr><td><b>%1</b></td>").arg(kMaxReportRows)));
    EXPECT_TRUE(large.contains("</h1>\n<p><i>" + note + "</i></p>\n<ul>\n")) << large.left(500).toStdString();
    EXPECT_TRUE(large.contains("<li><i>The report stops here. " + note + "</i></li>\n</ul>\n"));

    // The coverage fills the page: the nested lookup is not expanded.
    const QString chain = f.report(2);
    EXPECT_FALSE(chain.contains("replace glyph"));
    EXPECT_TRUE(chain.contains("<p><i>" + note));
    EXPECT_EQ(chain.count("<br />("), kMaxReportRows - 1);

    // Lookup records fill a page as well: subtables that share one rule of
    // many records (a few bytes in the font) are not written out record by
    // record past the limit.
    const std::vector<uint8_t> recordsRule =
        chainCoverageContext({}, {{10}}, {}, std::vector<LookupRecord>(size_t(many), {0, 0}));
    ReportFixture records(layoutTable({{1, 0, {singleSubstArray({10}, {20})}},
                                       {6, 0, std::vector<std::vector<uint8_t>>(40, recordsRule)}}),
                          "GSUB", 4000);
    const QString applying = records.report(1);
    EXPECT_TRUE(applying.contains("<p><i>" + note));
    EXPECT_LE(applying.count("apply lookup:"), kMaxReportRows);
    EXPECT_LT(applying.size(), 200'000);
}

} // namespace
